// The XML document service: an exchange document (or the template) loaded
// into memory, queried by the location paths the runs use, extended with new
// elements, and saved safely. The document is held in a tree of our own,
// filled by each system's XML service (libxml2 on Linux and macOS, MSXML on
// Windows) and written by our own writer, so that both systems read the same
// tree and write the same bytes. Nothing outside the document is ever read:
// no network, no external entities, no DTD; entity expansion is bounded.
//
// Every text that crosses this interface is Windows-1252 (see text/cp1252.h);
// the document itself keeps whatever encoding its declaration gives.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/user_error.h"

namespace exchange {

class XmlTree;
class XmlWriter;

// A handle on an element of an XmlDocument. Cheap to copy; valid while its
// document lives. A default-constructed handle is "no node".
class XmlNode {
 public:
  XmlNode() = default;
  XmlNode(XmlTree* tree, std::uint32_t id) : tree_(tree), id_(id) {}

  explicit operator bool() const { return tree_ != nullptr; }
  std::string Name() const;  // the element's name

  // Elements selected by a relative path of child steps ("dato",
  // "BLOQUE_DATOS"), in document order; empty when nothing matches.
  std::vector<XmlNode> SelectNodes(std::string_view path) const;
  // The first element the path selects, or no node.
  XmlNode SelectSingleNode(std::string_view path) const;
  // The child elements of that name, in document order: SelectNodes of a
  // single step, without reading a path.
  std::vector<XmlNode> ChildElements(std::string_view name) const;

  // The element's text content, as Windows-1252.
  std::string Text() const;
  // Replaces the content with the text; an empty text leaves no content.
  void SetText(std::string_view cp1252);

  // Sets or replaces an attribute; new attributes go after existing ones.
  void SetAttribute(std::string_view name, std::string_view cp1252);
  // The attribute's value as Windows-1252; empty when absent.
  std::string Attribute(std::string_view name) const;

  // Makes child the last child of this element.
  void AppendChild(XmlNode child);

 private:
  friend class XmlDocument;
  XmlTree& Tree() const;

  XmlTree* tree_ = nullptr;
  std::uint32_t id_ = 0;
};

class XmlDocument {
 public:
  // A new, empty document (no root element).
  XmlDocument();
  ~XmlDocument();
  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Reads and parses the whole file. A file that cannot be read, or is not a
  // well-formed document, throws UserError naming the file, the line, the
  // column and the parser's message; nothing is left half-loaded.
  static XmlDocument Load(const std::filesystem::path& file);
  // Same from bytes in memory; `name` stands for the file in messages.
  static XmlDocument Parse(std::string_view bytes, std::string_view name);

  // The root element, or no node.
  XmlNode DocumentElement() const;
  // Elements selected by an absolute location path of child steps, at most
  // one of them with a predicate [@seq="..."] compared exactly (letter case
  // included), e.g. /SERVICIO/BLOQUE_DATOS/grupo_datos[@seq="MATERIAS"]/grupo_datos.
  // A path outside that grammar throws std::invalid_argument (a bug, not input).
  // The elements a predicate chooses among are indexed by seq the first time
  // and the index kept until the document changes, so that asking for one
  // group after another does not walk the document again each time.
  std::vector<XmlNode> SelectNodes(std::string_view path) const;

  // A new element outside the tree, owned by this document.
  XmlNode CreateElement(std::string_view name);

  // Writes the document to the file, replacing it atomically: a temporary file
  // in the same folder is written, flushed and renamed over the target. On any
  // failure the old file is intact, no temporary file remains, and UserError
  // names the file. The declaration and encoding of the loaded document are
  // kept; characters that encoding cannot hold become character references.
  void Save(const std::filesystem::path& file) const;
  // Save for a document whose new content is too large to build in memory
  // first: the document as Save writes it, with what `writeChildren` writes
  // through the writer placed at the end of `element`'s content, as its last
  // children (`element` gets a start and an end tag even if nothing is
  // written). The bytes reach the file as they are made, but the file is
  // replaced only once `writeChildren` has returned: whatever it throws
  // leaves the old file and no temporary file. `element` must be in the tree.
  void SaveWithChildren(const std::filesystem::path& file, XmlNode element,
                        const std::function<void(XmlWriter&)>& writeChildren) const;

  // The document serialised as Save would write it (for tests).
  std::string ToBytes() const;

 private:
  struct Content;
  explicit XmlDocument(std::unique_ptr<Content> content);
  std::unique_ptr<Content> content_;
};

}  // namespace exchange
