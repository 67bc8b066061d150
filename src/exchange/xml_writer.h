// Writes XML as bytes, the same bytes on every system: the declaration line
// with the version, encoding and standalone flag the document was read with;
// the template's comments, processing instructions, CDATA sections and blanks
// as they were; elements without content closed as <name/>; each node at the
// top level on a line of its own.
//
// Text escapes <, >, & and the carriage return; attribute values also the
// double quote, tab and line feed, so that they read back the same. A
// character the encoding cannot hold is written as a decimal character
// reference (&#8364;), which every XML reader turns back into it.
//
// A document can be written whole from its tree, or piece by piece as its
// content is made, so that a large output never has to be held in memory.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "exchange/xml_declaration.h"
#include "exchange/xml_tree.h"

namespace exchange {

// An attribute as it is written: name and value, UTF-8.
struct XmlAttribute {
  std::string_view name;
  std::string_view value;
};

// The bytes of a document in its encoding, written in document order. The
// encodings it writes: UTF-8, ISO-8859-1, windows-1252, ISO-8859-15 and
// US-ASCII, under their usual names and spellings.
class XmlWriter {
 public:
  enum class Encoding { kUtf8, kLatin1, kLatin9, kWindows1252, kAscii };

  // Throws UserError naming the document (`nameForErrors`) and the encoding
  // when the encoding is not one of those above.
  XmlWriter(std::string_view encoding, std::string_view nameForErrors);

  // A writer of the same encoding gathering its own bytes: for a part whose
  // start tag waits on something only its end tells (a count of records).
  XmlWriter Buffer() const;

  // From now on the bytes go to `sink` in pieces of some hundred kilobytes,
  // and at Flush(), instead of gathering in memory.
  void SendTo(std::function<void(std::string_view)> sink);
  // Hands what has gathered to the sink.
  void Flush();
  // What has gathered (all of it, without a sink), leaving the writer empty.
  std::string Take();

  void Declaration(const XmlDeclaration& declaration);
  // <name a="v"> or, when `empty`, <name a="v"/>.
  void StartTag(std::string_view name, std::initializer_list<XmlAttribute> attributes, bool empty = false);
  void EndTag(std::string_view name);
  // Character data, escaped.
  void Text(std::string_view utf8);
  // Bytes already in this writer's encoding, taken from a Buffer() of it.
  void Encoded(std::string_view bytes);

 private:
  friend class XmlTreeWriter;
  explicit XmlWriter(Encoding encoding) : encoding_(encoding) {}

  // Markup and already escaped text, UTF-8, turned into the encoding.
  void Write(std::string_view utf8);
  void WriteEscaped(std::string_view utf8, const char* (*escape)(char));
  void Attribute(std::string_view name, std::string_view value);
  void SendIfLarge();

  Encoding encoding_;
  std::string bytes_;
  std::function<void(std::string_view)> sink_;
};

// Writes a tree in document order through a writer: the declaration, then
// each node at the top level on a line of its own. With `openElement`, that
// element is written with a start tag even if it has no children, and the
// writing stops at the end of its content, so that more children can be
// written into it; WriteRest() then writes its end tag and the rest.
class XmlTreeWriter {
 public:
  XmlTreeWriter(const XmlTree& tree, XmlWriter& out, NodeId openElement = kNoNode);

  // From the declaration to the end of the open element's content, or to the
  // end of the document when no element is kept open.
  void WriteStart(const XmlDeclaration& declaration);
  // From the open element's end tag to the end of the document.
  void WriteRest();

 private:
  bool WrittenOpen(NodeId node) const;
  void Walk();
  void Open(NodeId node);
  void Attributes(NodeId element, bool namespaceDeclarations);
  void CData(std::string_view text);

  const XmlTree& tree_;
  XmlWriter& out_;
  NodeId openElement_;
  NodeId node_;           // where the walk stands
  bool entering_ = true;  // about to write node_, or done with its content
  bool paused_ = false;   // the walk has stopped once at the open element
};

// The whole document as bytes, written from its tree.
std::string WriteXml(const XmlTree& tree, const XmlDeclaration& declaration, std::string_view nameForErrors);

// Windows-1252 text as XML content (UTF-8). The control characters XML 1.0
// cannot carry at all, not even as references, become "?" like any other
// character the document cannot hold, so the saved file stays readable.
std::string XmlTextFromCp1252(std::string_view cp1252);

}  // namespace exchange
