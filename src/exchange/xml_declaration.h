// What the first line of a document says about itself: its XML version, the
// encoding its bytes are in, and whether it stands alone. Read from the bytes
// by the same code on every system, so that a saved copy declares and uses
// the encoding of the document it came from wherever it is written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace exchange {

struct XmlDeclaration {
  std::string version = "1.0";
  // The encoding as the document spells it; without a declared one, a byte
  // order mark names it ("UTF-16"), else the document is UTF-8.
  std::string encoding = "UTF-8";
  // The standalone declaration, when present.
  std::optional<bool> standalone;
};

// The declaration at the start of the bytes (after a byte order mark), or the
// defaults when there is none. Never fails: whether the document is
// well-formed is the parser's concern.
XmlDeclaration ReadXmlDeclaration(std::string_view bytes);

}  // namespace exchange
