/*
 * Builds the spreadsheet list of upload problems and either writes it to a file it is given or
 * keeps it beside the document for Séneca. ProblemListCsv turns each UploadProblem into a line
 * through CsvLine, which converts the Windows-1252 PROF and code to UTF-8 and quotes them with
 * CsvField. KeepProblemListBeside derives the list's path from summary.Output, then either removes
 * a stale list or writes a fresh one and builds the message for the user. Every UserError thrown
 * here starts with the sentence saying the document was saved, so these calls belong after the
 * document is written.
 */
#include "export/problem_list.h"

#include <system_error>

#include "exchange/document_file.h"
#include "export/horalia_to_seneca.h"
#include "files/file_io.h"
#include "text/cp1252.h"
#include "text/user_error.h"

namespace exporting {
namespace {

constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kLineEnd = "\r\n";

// A field as a spreadsheet reads it back unchanged.
std::string CsvField(const std::string& utf8) {
  // A field with no separator, quote or line end goes out as it is. Otherwise it is wrapped in
  // quotes with each quote doubled: a"b becomes "a""b".
  if (utf8.find_first_of(";\"\r\n") == std::string::npos) return utf8;
  std::string quoted = "\"";
  for (const char c : utf8) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string CsvLine(const UploadProblem& p) {
  // Only PROF and the code can hold a separator. DIA and HORA are numbers and FALTA is a fixed
  // word, so a lesson gives a line such as JGP;2;4;materia;MAT followed by CRLF.
  return CsvField(text::Cp1252ToUtf8(p.Prof)) + ";" + std::to_string(p.Dia) + ";" + std::to_string(p.Hora) +
         ";" + FaltaWord(p.What) + ";" + CsvField(text::Cp1252ToUtf8(p.Codigo)) + kLineEnd;
}

std::string DocumentSavedPrefix(const ExportSummary& summary) {
  return "El documento para Séneca se ha guardado en " + files::Quoted(files::PathText(summary.Output)) + ". ";
}

// The error_code overload keeps a failure from throwing filesystem_error. A list that is already
// gone is no failure; any other error becomes a UserError.
void RemoveStaleList(const ExportSummary& summary, const std::filesystem::path& list) {
  std::error_code ec;
  std::filesystem::remove(list, ec);
  if (ec && !files::IsNotFound(ec)) {
    throw UserError(DocumentSavedPrefix(summary) + "No se ha podido borrar la lista de problemas de una "
                    "transformación anterior " + files::Quoted(files::PathText(list)) + ": " +
                    files::SystemErrorText(ec) + ". Bórrela a mano: ya no corresponde a ese documento.");
  }
}

std::string ListMessage(const ExportSummary& summary, const std::filesystem::path& list) {
  return "ATENCIÓN: códigos de sesiones que no se han encontrado en las tablas de trabajo: " +
         std::to_string(summary.Problems.size()) +
         ". Esas sesiones llegarían a Séneca incompletas, o no llegarían.\n\n"
         "Antes de importar el documento en Séneca, revise la lista:\n" +
         files::PathText(list) +
         "\n\nCorrija esos códigos en Horalia (o, si han cambiado en Séneca, transforme de nuevo de "
         "Séneca a Horalia) y repita la transformación.";
}

}  // namespace

std::string ProblemListCsv(const std::vector<UploadProblem>& problems) {
  std::string csv = std::string(kByteOrderMark) + "PROF;DIA;HORA;FALTA;CODIGO" + kLineEnd;
  for (const UploadProblem& p : problems) csv += CsvLine(p);
  return csv;
}

void WriteProblemList(const std::filesystem::path& file, const ExportSummary& summary) {
  try {
    // The write's UserError is thrown again with its text after the saved-document prefix, so the
    // user learns that the document is fine even though the list is not.
    exchange::ReplaceDocumentFile(file, ProblemListCsv(summary.Problems));
  } catch (const UserError& e) {
    throw UserError(DocumentSavedPrefix(summary) + e.what());
  }
}

std::filesystem::path ProblemListPathFor(const std::filesystem::path& output) {
  // Joined as paths, not as narrow text, which on Windows would pass the
  // name through the ANSI code page.
  std::filesystem::path name = output.stem();
  name += ".problemas.csv";
  // Only the last extension is dropped: "x/Resultado.xml" gives "x/Resultado.problemas.csv". A
  // bare "Resultado.xml" gives a bare list name in the same relative folder.
  return output.parent_path() / name;
}

std::optional<std::string> KeepProblemListBeside(const ExportSummary& summary) {
  const std::filesystem::path list = ProblemListPathFor(summary.Output);
  if (summary.Problems.empty()) {
    RemoveStaleList(summary, list);
    return std::nullopt;
  }
  // The list is written before the message is built, so a failed write throws and no message names
  // a list that is not there.
  WriteProblemList(list, summary);
  return ListMessage(summary, list);
}

}  // namespace exporting
