// The one job each system's XML service does for the document service: turn
// the bytes of a file into our own tree. Linux and macOS parse with libxml2,
// Windows with its own MSXML; both refuse to read anything outside the
// document (no network, no external entities or DTD), refuse entities that
// expand without measure, and report a document that is not well-formed in
// the same Spanish words, with the line and column where the service gives
// them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "exchange/xml_tree.h"

namespace exchange {

// What entity references may add to a document when it is read, in bytes of
// text (plus one per reference expanded and per element they bring). Séneca
// writes none; a document of nested or repeated references made to exhaust
// memory adds gigabytes.
constexpr std::size_t kMaxEntityExpansion = 1 << 20;

// Fills the empty tree from the bytes of a document. `name` stands for the
// file in messages. Throws UserError when the document cannot be read.
void ParseXml(std::string_view bytes, std::string_view name, XmlTree& tree);

// Why a parser gave up, in its own words, and where when it knows.
struct ParseProblem {
  bool unknownEncoding = false;
  int line = 0;  // 0 when unknown
  int column = 0;
  std::string message;  // one line, no final period
};

// The user's message for a document that could not be parsed.
[[noreturn]] void ThrowUnreadable(std::string_view name, const std::optional<ParseProblem>& problem);
// The user's message for a document whose entities expand past the bound.
[[noreturn]] void ThrowEntityExpansion(std::string_view name);

}  // namespace exchange
