/*
 * Wraps files::ReadWholeFile and files::AtomicReplacement so that a std::system_error becomes a
 * Spanish UserError naming the file. Writing goes through DocumentFileWriter: construction creates
 * the replacement, Write adds bytes and Commit makes them the target. ReplaceDocumentFile is those
 * three calls in one.
 */
#include "exchange/document_file.h"

#include <system_error>

#include "files/file_io.h"
#include "text/user_error.h"

namespace exchange {
namespace {

[[noreturn]] void ThrowReadError(const std::filesystem::path& file, const std::string& reason) {
  throw UserError("No se puede leer el archivo " + files::Quoted(files::PathText(file)) + ": " + reason + ".");
}

[[noreturn]] void ThrowWriteError(const std::filesystem::path& file, const std::string& reason) {
  throw UserError("No se ha podido guardar el archivo " + files::Quoted(files::PathText(file)) + ": " + reason +
                  ". Si el archivo ya existía, queda como estaba.");
}

// One step of a save; a refusal of the system becomes the message naming the file.
template <typename Step>
void SavingStep(const std::filesystem::path& target, Step step) {
  // Only std::system_error is turned into the message; any other exception passes through
  // unchanged.
  try {
    step();
  } catch (const std::system_error& e) {
    ThrowWriteError(target, files::SystemErrorText(e.code()));
  }
}

}  // namespace

std::string ReadDocumentFile(const std::filesystem::path& file) {
  try {
    return files::ReadWholeFile(file);
  } catch (const std::system_error& e) {
    // ThrowReadError never returns, so control cannot fall off the end of this function.
    ThrowReadError(file, files::SystemErrorText(e.code()));
  }
}

void ReplaceDocumentFile(const std::filesystem::path& target, std::string_view bytes) {
  DocumentFileWriter writer(target);
  writer.Write(bytes);
  writer.Commit();
}

DocumentFileWriter::DocumentFileWriter(const std::filesystem::path& target) : target_(target) {
  // A path such as one ending in a separator is refused before any replacement is created.
  if (!target.has_filename()) ThrowWriteError(target, "la ruta no nombra un archivo");
  SavingStep(target, [&] { replacement_ = std::make_unique<files::AtomicReplacement>(target); });
}

DocumentFileWriter::~DocumentFileWriter() = default;

void DocumentFileWriter::Write(std::string_view bytes) {
  SavingStep(target_, [&] { replacement_->Write(bytes); });
}

void DocumentFileWriter::Commit() {
  SavingStep(target_, [&] { replacement_->Commit(); });
}

}  // namespace exchange
