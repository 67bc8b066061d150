// The check before upload as a file the user opens in a spreadsheet: one line
// per code that matched nothing, PROF;DIA;HORA;FALTA;CODIGO. The batch tool
// writes it where it is told (--informe); the desktop programs write it
// beside the document for Séneca and tell the user where it is.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "export/upload_check.h"

namespace exporting {

struct ExportSummary;

// The list's bytes: UTF-8 after a byte order mark (so that a spreadsheet on
// Windows does not take it for its ANSI code page), fields separated by ";"
// (the list separator of a Spanish Windows), the header
// "PROF;DIA;HORA;FALTA;CODIGO", and every line, the last too, ended by CRLF,
// the line end of every Windows program. A field holding ";", a quote or a
// line end is quoted, its quotes doubled.
std::string ProblemListCsv(const std::vector<UploadProblem>& problems);

// Writes the list of the run `summary` to `file` at once: the old file or
// the new one, never half. Written with the header alone when there are no
// problems, so that a script can rely on it. Throws UserError naming the file
// and saying that the document itself was saved.
void WriteProblemList(const std::filesystem::path& file, const ExportSummary& summary);

// Where the desktop programs keep the list of a document for Séneca: beside
// it, "ResultadoOrvanocentro.problemas.csv" for "ResultadoOrvanocentro.xml".
std::filesystem::path ProblemListPathFor(const std::filesystem::path& output);

// After a desktop run: with problems, writes the list beside summary.Output
// and returns what to tell the user (how many codes, the list's path, what to
// do) in the message shown after "Proceso finalizado". Without problems,
// removes the list an earlier run left there, which would no longer describe
// the document beside it, and returns nothing. Throws UserError, saying that
// the document itself was saved, when the list cannot be written or removed.
std::optional<std::string> KeepProblemListBeside(const ExportSummary& summary);

}  // namespace exporting
