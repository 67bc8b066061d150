// The in-memory form of a loaded document: every node of the file that must
// reach the saved copy (elements with their attributes in order, text, CDATA,
// comments, processing instructions, the document type line), held the same
// way whichever system's XML service parsed it.
//
// Nodes live in one vector and are named by index; every name and value is a
// slice of one growing character pool. A document of several megabytes thus
// costs a few large allocations rather than one per node. Nothing is ever
// freed before the whole tree: text replaced by the run simply stays unused.
// All text is UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

using NodeId = std::uint32_t;
constexpr NodeId kNoNode = UINT32_MAX;

enum class NodeKind : std::uint8_t {
  kDocument,               // the single root of the tree, id 0
  kElement,                // name: qualified name
  kText,                   // value: the characters
  kCData,                  // value: the section's characters
  kComment,                // value: what lies between the markers
  kProcessingInstruction,  // name: target; value: the data, if any
  kDocumentType,           // value: the whole line, as it is written out
};

class XmlTree {
 public:
  static constexpr NodeId kDocumentNode = 0;

  XmlTree();

  // A new node outside the tree.
  NodeId Add(NodeKind kind, std::string_view name, std::string_view value = {});
  // Makes `child` (outside the tree) the last child of `parent`.
  void Append(NodeId parent, NodeId child);
  // Appends text (or CDATA) as the last child of `parent`, joined to a last
  // child of the same kind: parsers hand text over in pieces, and a loaded
  // text is one node however it was delivered. Returns that node.
  NodeId AppendText(NodeId parent, NodeKind kind, std::string_view text);
  // Takes the node out of its parent's children; it keeps its own.
  void Detach(NodeId node);
  void RemoveChildren(NodeId node);

  // Adds an attribute after the existing ones, not looking for a namesake:
  // for filling the tree from a parser, which has already refused doubles.
  void AddAttribute(NodeId element, std::string_view name, std::string_view value);
  // Replaces the value of the attribute of that name where it stands, or adds it last.
  void SetAttribute(NodeId element, std::string_view name, std::string_view value);
  // The value of the attribute of that name, valid until the tree next changes.
  std::optional<std::string_view> Attribute(NodeId element, std::string_view name) const;

  NodeKind Kind(NodeId node) const { return nodes_[node].kind; }
  std::string_view Name(NodeId node) const { return Slice(nodes_[node].name); }
  std::string_view Value(NodeId node) const { return Slice(nodes_[node].value); }
  NodeId Parent(NodeId node) const { return nodes_[node].parent; }
  NodeId FirstChild(NodeId node) const { return nodes_[node].firstChild; }
  NodeId NextSibling(NodeId node) const { return nodes_[node].nextSibling; }
  // The first element among the document's children, or kNoNode.
  NodeId DocumentElement() const;

  // The attributes of an element in order: walk with FirstAttribute/NextAttribute.
  using AttributeId = std::uint32_t;
  AttributeId FirstAttribute(NodeId element) const { return nodes_[element].firstAttribute; }
  AttributeId NextAttribute(AttributeId attribute) const { return attributes_[attribute].next; }
  std::string_view AttributeName(AttributeId attribute) const { return Slice(attributes_[attribute].name); }
  std::string_view AttributeValue(AttributeId attribute) const { return Slice(attributes_[attribute].value); }

  // The text content: all text and CDATA below the node, in document order.
  std::string TextContent(NodeId node) const;

  // Room for a document of about this many bytes, so that filling the tree
  // does not keep moving it.
  void Reserve(std::size_t documentBytes);

  // Changes whenever an element gains or loses a child or an attribute, so
  // that what was found in the tree can be known to be still true.
  std::uint64_t Version() const { return version_; }

 private:
  struct Span {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
  };
  struct Node {
    NodeKind kind = NodeKind::kDocument;
    NodeId parent = kNoNode;
    NodeId firstChild = kNoNode;
    NodeId lastChild = kNoNode;
    NodeId nextSibling = kNoNode;
    NodeId previousSibling = kNoNode;
    AttributeId firstAttribute = kNoNode;
    AttributeId lastAttribute = kNoNode;
    Span name;
    Span value;
  };
  struct AttributeSlot {
    Span name;
    Span value;
    AttributeId next = kNoNode;
  };

  Span Store(std::string_view text);
  std::string_view Slice(Span span) const { return std::string_view(pool_).substr(span.offset, span.size); }
  std::optional<AttributeId> FindAttribute(NodeId element, std::string_view name) const;

  std::vector<Node> nodes_;
  std::vector<AttributeSlot> attributes_;
  std::string pool_;
  std::uint64_t version_ = 0;
};

}  // namespace exchange
