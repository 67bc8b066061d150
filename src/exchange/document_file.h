// Document files read whole and written as they are made. Reading refuses what is not a plain
// file (a folder, a pipe) rather than blocking or failing obscurely; writing
// replaces the target at once, so that a failure at any point leaves the old
// file as it was and no temporary file behind. Errors are UserError in
// Spanish naming the file.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace files {
class AtomicReplacement;
}

namespace exchange {

// The whole content of a regular file.
std::string ReadDocumentFile(const std::filesystem::path& file);

// Writes the bytes as a DocumentFileWriter does, all at once.
void ReplaceDocumentFile(const std::filesystem::path& target, std::string_view bytes);

// A document file written in pieces as the document is made: a temporary file
// in the target's folder takes them, is flushed to disk at Commit() and
// renamed over the target. A new file gets the permissions the process would
// give any new file; a replaced file keeps its own. The target changes only
// at Commit(); an object destroyed before it (an error while the document was
// being made) leaves the old file and no temporary file.
class DocumentFileWriter {
 public:
  explicit DocumentFileWriter(const std::filesystem::path& target);
  ~DocumentFileWriter();
  DocumentFileWriter(const DocumentFileWriter&) = delete;
  DocumentFileWriter& operator=(const DocumentFileWriter&) = delete;

  void Write(std::string_view bytes);
  void Commit();

 private:
  std::filesystem::path target_;
  std::unique_ptr<files::AtomicReplacement> replacement_;
};

}  // namespace exchange
