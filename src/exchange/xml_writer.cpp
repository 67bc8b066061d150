/*
 * Turns UTF-8 text and whole trees into the bytes of a saved document. XmlWriter encodes into one
 * of five encodings, writing a numeric character reference for any character the encoding lacks,
 * escapes text and attribute values, and gathers bytes that it hands to a sink once they pass a
 * threshold, or keeps for Take when there is no sink. XmlTreeWriter walks an XmlTree without
 * recursion and writes each node through an XmlWriter; it can stop after the children of one open
 * element, so the caller can write more content there before WriteRest writes that element's end
 * tag and the rest. XmlTextFromCp1252 prepares Windows-1252 text for the writer.
 */
#include "exchange/xml_writer.h"

#include <array>
#include <cctype>
#include <optional>
#include <utility>

#include "files/file_io.h"
#include "text/cp1252.h"
#include "text/user_error.h"

namespace exchange {
namespace {

using Encoding = XmlWriter::Encoding;

// Bytes gather up to about this many before they go to the sink: few writes,
// little memory.
constexpr std::size_t kSendSize = 256 * 1024;

// Upper case without the separators that spellings of a name differ by.
std::string Canonical(std::string_view name) {
  // "ISO-8859-1", "iso_8859_1" and "ISO 8859 1" all become "ISO88591".
  std::string canonical;
  for (const char c : name) {
    if (c != '-' && c != '_' && c != ' ') canonical += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return canonical;
}

// A name not in the list gives nullopt, which the constructor turns into an error for the user.
std::optional<Encoding> EncodingNamed(std::string_view name) {
  const struct {
    const char* canonical;
    Encoding encoding;
  } names[] = {
      {"UTF8", Encoding::kUtf8},           {"ISO88591", Encoding::kLatin1},      {"LATIN1", Encoding::kLatin1},
      {"L1", Encoding::kLatin1},           {"CP819", Encoding::kLatin1},         {"IBM819", Encoding::kLatin1},
      {"ISO885915", Encoding::kLatin9},    {"LATIN9", Encoding::kLatin9},        {"WINDOWS1252", Encoding::kWindows1252},
      {"CP1252", Encoding::kWindows1252},  {"USASCII", Encoding::kAscii},        {"ASCII", Encoding::kAscii},
  };
  const std::string canonical = Canonical(name);
  for (const auto& n : names) {
    if (canonical == n.canonical) return n.encoding;
  }
  return std::nullopt;
}

// Windows-1252 bytes 0x80 to 0x9F; 0 where the code page leaves a byte
// undefined, so that the control character of that value has no byte.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// ISO-8859-15 replaces eight characters of ISO-8859-1.
constexpr struct {
  unsigned char byte;
  char32_t character;
} kLatin9Changes[] = {{0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161}, {0xB4, 0x017D},
                      {0xB8, 0x017E}, {0xBC, 0x0152}, {0xBD, 0x0153}, {0xBE, 0x0178}};

std::optional<unsigned char> SingleByte(Encoding encoding, char32_t c) {
  switch (encoding) {
    case Encoding::kAscii: return c < 0x80 ? std::optional<unsigned char>(c) : std::nullopt;
    case Encoding::kLatin1: return c < 0x100 ? std::optional<unsigned char>(c) : std::nullopt;
    // Each of the eight new characters maps to its byte, and each of the eight ISO-8859-1
    // characters it displaced has no byte: U+20AC gives 0xA4, while U+00A4 is written as "&#164;".
    case Encoding::kLatin9:
      for (const auto& change : kLatin9Changes) {
        if (c == change.character) return change.byte;
        if (c == change.byte) return std::nullopt;
      }
      return c < 0x100 ? std::optional<unsigned char>(c) : std::nullopt;
    case Encoding::kWindows1252:
      // Characters below 0x80 and from 0xA0 to 0xFF are their own byte; others are looked up in
      // the table, so U+2014 (entry 0x17) becomes 0x97, and U+0080 to U+009F match no entry and
      // become references.
      if (c < 0x80 || (c >= 0xA0 && c < 0x100)) return static_cast<unsigned char>(c);
      for (std::size_t i = 0; i < kWindows1252High.size(); ++i) {
        if (kWindows1252High[i] != 0 && kWindows1252High[i] == c) return static_cast<unsigned char>(0x80 + i);
      }
      return std::nullopt;
    case Encoding::kUtf8: break;
  }
  return std::nullopt;
}

// The next character of UTF-8 text; a malformed byte stands for itself so
// that nothing is lost silently.
char32_t NextCharacter(std::string_view utf8, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(utf8[pos]);
  const int length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // A lead byte whose sequence would run past the end is returned as its own value, consuming one
  // byte.
  if (lead < 0x80 || pos + length > utf8.size()) {
    ++pos;
    return lead;
  }
  // The lead keeps its payload bits; for example 0xC3 0xA9 gives 0xC3 & 0x1F = 3, then (3 << 6) |
  // 0x29 = 0xE9.
  char32_t c = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(utf8[pos + i]) & 0x3F);
  pos += length;
  return c;
}

const char* TextEscape(char c) {
  switch (c) {
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '&': return "&amp;";
    // XML parsers turn a literal carriage return into a line feed, so only a reference keeps it.
    case '\r': return "&#13;";
    default: return nullptr;
  }
}

const char* AttributeEscape(char c) {
  switch (c) {
    // Attribute-value normalization turns a literal line feed or tab into a space; the double
    // quote would end the value, which is always written in double quotes.
    case '\n': return "&#10;";
    case '\t': return "&#9;";
    case '"': return "&quot;";
    default: return TextEscape(c);
  }
}

bool IsNamespaceDeclaration(std::string_view name) { return name == "xmlns" || name.rfind("xmlns:", 0) == 0; }

}  // namespace

// XmlWriter

XmlWriter::XmlWriter(std::string_view encoding, std::string_view nameForErrors) {
  const std::optional<Encoding> named = EncodingNamed(encoding);
  if (!named) {
    throw UserError("No se ha podido escribir el documento " + files::Quoted(nameForErrors) +
                    " en la codificación " + files::Quoted(encoding) +
                    ": el programa no escribe esa codificación. Guarde la plantilla en ISO-8859-1, UTF-8 o "
                    "windows-1252.");
  }
  encoding_ = *named;
}

// A writer with the same encoding and no sink; bytes it gathers can be added here unchanged with
// Encoded.
XmlWriter XmlWriter::Buffer() const { return XmlWriter(encoding_); }

void XmlWriter::SendTo(std::function<void(std::string_view)> sink) { sink_ = std::move(sink); }

void XmlWriter::Flush() {
  if (!sink_ || bytes_.empty()) return;
  sink_(bytes_);
  bytes_.clear();
}

std::string XmlWriter::Take() { return std::exchange(bytes_, std::string()); }

// Called after each tag, text or node rather than each byte, so a chunk handed to the sink can
// exceed kSendSize by one piece; without a sink nothing is sent.
void XmlWriter::SendIfLarge() {
  if (bytes_.size() >= kSendSize) Flush();
}

void XmlWriter::Declaration(const XmlDeclaration& declaration) {
  // The encoding name is written as given, which in WriteXml is the name the writer was built
  // from.
  Write("<?xml version=\"" + declaration.version + "\" encoding=\"" + declaration.encoding + "\"");
  if (declaration.standalone) Write(*declaration.standalone ? " standalone=\"yes\"" : " standalone=\"no\"");
  Write("?>\n");
}

void XmlWriter::StartTag(std::string_view name, std::initializer_list<XmlAttribute> attributes, bool empty) {
  Write("<");
  Write(name);
  for (const XmlAttribute& attribute : attributes) Attribute(attribute.name, attribute.value);
  Write(empty ? "/>" : ">");
  SendIfLarge();
}

void XmlWriter::EndTag(std::string_view name) {
  Write("</");
  Write(name);
  Write(">");
  SendIfLarge();
}

void XmlWriter::Text(std::string_view utf8) {
  WriteEscaped(utf8, TextEscape);
  SendIfLarge();
}

// Bytes already in this writer's encoding, added without conversion.
void XmlWriter::Encoded(std::string_view bytes) {
  bytes_ += bytes;
  SendIfLarge();
}

void XmlWriter::Attribute(std::string_view name, std::string_view value) {
  Write(" ");
  Write(name);
  Write("=\"");
  WriteEscaped(value, AttributeEscape);
  Write("\"");
}

void XmlWriter::Write(std::string_view utf8) {
  if (encoding_ == Encoding::kUtf8) {
    bytes_ += utf8;
    return;
  }
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t start = pos;
    while (pos < utf8.size() && static_cast<unsigned char>(utf8[pos]) < 0x80) ++pos;
    bytes_.append(utf8.substr(start, pos - start));
    if (pos == utf8.size()) break;
    const char32_t c = NextCharacter(utf8, pos);
    if (const auto byte = SingleByte(encoding_, c)) {
      bytes_ += static_cast<char>(*byte);
    } else {
      // For example "€" in ISO-8859-1 has no byte and becomes "&#8364;".
      bytes_ += "&#" + std::to_string(static_cast<unsigned long>(c)) + ";";
    }
  }
}

// Writes the text with each character that has a replacement replaced.
void XmlWriter::WriteEscaped(std::string_view utf8, const char* (*escape)(char)) {
  std::size_t start = 0;
  // Escapable characters are all ASCII and bytes of multibyte UTF-8 sequences are all 0x80 or
  // above, so splitting here never cuts a character; "a<b" is written as "a", "&lt;", "b".
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (const char* escaped = escape(utf8[i])) {
      Write(utf8.substr(start, i - start));
      Write(escaped);
      start = i + 1;
    }
  }
  Write(utf8.substr(start));
}

// XmlTreeWriter

XmlTreeWriter::XmlTreeWriter(const XmlTree& tree, XmlWriter& out, NodeId openElement)
    : tree_(tree), out_(out), openElement_(openElement), node_(tree.FirstChild(XmlTree::kDocumentNode)) {}

void XmlTreeWriter::WriteStart(const XmlDeclaration& declaration) {
  out_.Declaration(declaration);
  Walk();
}

void XmlTreeWriter::WriteRest() { Walk(); }

// An element with children, or the open element even when empty, gets separate start and end tags;
// any other element is written as "/>".
bool XmlTreeWriter::WrittenOpen(NodeId node) const {
  return tree_.Kind(node) == NodeKind::kElement && (tree_.FirstChild(node) != kNoNode || node == openElement_);
}

// Depth first without recursion, so that nesting depth costs no stack; the
// walk's place is kept in node_ so that it can stop at the open element and
// go on from there.
void XmlTreeWriter::Walk() {
  while (node_ != kNoNode) {
    if (entering_) {
      Open(node_);
      if (WrittenOpen(node_) && tree_.FirstChild(node_) != kNoNode) {
        node_ = tree_.FirstChild(node_);
        continue;
      }
      entering_ = false;
    }
    // node_'s content is written.
    if (node_ == openElement_ && !paused_) {
      paused_ = true;
      return;
    }
    if (WrittenOpen(node_)) out_.EndTag(tree_.Name(node_));
    const NodeId parent = tree_.Parent(node_);
    // Each child of the document node is followed by a line end, so the declaration, a comment
    // outside the root and the root each end their own line.
    if (parent == XmlTree::kDocumentNode) out_.Write("\n");
    if (tree_.NextSibling(node_) != kNoNode) {
      node_ = tree_.NextSibling(node_);
      entering_ = true;
    } else {
      // Returning to the parent with entering_ false makes the next pass write the parent's end
      // tag and move on from it.
      node_ = parent == XmlTree::kDocumentNode ? kNoNode : parent;
    }
  }
}

void XmlTreeWriter::Open(NodeId node) {
  const std::string_view value = tree_.Value(node);
  switch (tree_.Kind(node)) {
    case NodeKind::kElement:
      out_.Write("<");
      out_.Write(tree_.Name(node));
      Attributes(node, true);
      Attributes(node, false);
      out_.Write(WrittenOpen(node) ? ">" : "/>");
      break;
    case NodeKind::kText: out_.WriteEscaped(value, TextEscape); break;
    case NodeKind::kCData: CData(value); break;
    case NodeKind::kComment:
      out_.Write("<!--");
      out_.Write(value);
      out_.Write("-->");
      break;
    case NodeKind::kProcessingInstruction:
      out_.Write("<?");
      out_.Write(tree_.Name(node));
      // The stored data already begins with its separating space, as the parser adds one before
      // non-empty data.
      out_.Write(value);
      out_.Write("?>");
      break;
    case NodeKind::kDocumentType: out_.Write(value); break;
    case NodeKind::kDocument: break;
  }
  out_.SendIfLarge();
}

// Namespace declarations first, then the other attributes, each group in
// the order the attributes were set.
void XmlTreeWriter::Attributes(NodeId element, bool namespaceDeclarations) {
  for (auto a = tree_.FirstAttribute(element); a != kNoNode; a = tree_.NextAttribute(a)) {
    if (IsNamespaceDeclaration(tree_.AttributeName(a)) != namespaceDeclarations) continue;
    out_.Attribute(tree_.AttributeName(a), tree_.AttributeValue(a));
  }
}

// A section cannot hold its own end marker: text holding "]]>" is split
// into two sections between "]]" and ">".
void XmlTreeWriter::CData(std::string_view text) {
  std::size_t start = 0;
  // For example "a]]>b" is written as "<![CDATA[a]]]]><![CDATA[>b]]>".
  for (std::size_t end = text.find("]]>"); end != std::string_view::npos; end = text.find("]]>", end + 1)) {
    out_.Write("<![CDATA[");
    out_.Write(text.substr(start, end + 2 - start));
    out_.Write("]]>");
    start = end + 2;
  }
  out_.Write("<![CDATA[");
  out_.Write(text.substr(start));
  out_.Write("]]>");
}

std::string WriteXml(const XmlTree& tree, const XmlDeclaration& declaration, std::string_view nameForErrors) {
  // With no sink set, every byte stays in the writer until Take.
  XmlWriter out(declaration.encoding, nameForErrors);
  XmlTreeWriter(tree, out).WriteStart(declaration);
  return out.Take();
}

std::string XmlTextFromCp1252(std::string_view cp1252) {
  std::string safe(cp1252);
  for (char& c : safe) {
    const auto byte = static_cast<unsigned char>(c);
    // XML 1.0 allows no control character below 0x20 other than tab, line feed and carriage
    // return, not even as a reference, so each becomes "?".
    if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') c = '?';
  }
  return text::Cp1252ToUtf8(safe);
}

}  // namespace exchange
