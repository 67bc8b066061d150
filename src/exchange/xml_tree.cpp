/*
 * Keeps a document in flat arrays: nodes and attribute slots are appended to two vectors and named
 * by index, and every name and value is appended to one character pool and named by offset and
 * length. Add makes an unlinked node; Append, Detach and RemoveChildren keep each parent's first
 * and last child and each node's two sibling links in step, while each element's attributes form a
 * singly linked list. Nothing is removed from the vectors or the pool, so ids stay valid as long
 * as the tree exists.
 */
#include "exchange/xml_tree.h"

#include <new>

namespace exchange {

// The default Node has kind kDocument and no links, so slot 0 becomes the root, kDocumentNode,
// before any other node is added.
XmlTree::XmlTree() { nodes_.emplace_back(); }

void XmlTree::Reserve(std::size_t documentBytes) {
  // An exchange document holds a node (an element, or the text between two
  // tags) for about every 20 bytes and an attribute for every 60; room for
  // more costs only address space, while growing copies the whole vector
  // into fresh memory.
  nodes_.reserve(documentBytes / 12 + 16);
  // For a 1,200,000-byte document this reserves 100,016 nodes, 37,516 attributes and a pool of
  // 1,500,000 characters.
  attributes_.reserve(documentBytes / 32 + 16);
  pool_.reserve(documentBytes + documentBytes / 4);
}

XmlTree::Span XmlTree::Store(std::string_view text) {
  // Offsets are 32 bits: far more than any exchange document needs, and
  // half the size of the tree.
  if (pool_.size() + text.size() > UINT32_MAX) throw std::bad_alloc();
  // The span starts at the pool's current end; empty text gives a span of size 0 and leaves the
  // pool as it is.
  const Span span{static_cast<std::uint32_t>(pool_.size()), static_cast<std::uint32_t>(text.size())};
  pool_.append(text);
  return span;
}

NodeId XmlTree::Add(NodeKind kind, std::string_view name, std::string_view value) {
  // kNoNode marks a missing link, so ids must stay below it.
  if (nodes_.size() >= kNoNode) throw std::bad_alloc();
  Node node;
  node.kind = kind;
  node.name = Store(name);
  // The value is stored after the name, so it ends the pool until the next store, which is what
  // lets AppendText grow text in place.
  node.value = Store(value);
  nodes_.push_back(node);
  return static_cast<NodeId>(nodes_.size() - 1);
}

// Runs in constant time by linking after lastChild. The child is not unlinked from a former
// parent, so a node already in the tree must be detached first.
void XmlTree::Append(NodeId parent, NodeId child) {
  ++version_;
  Node& p = nodes_[parent];
  Node& c = nodes_[child];
  c.parent = parent;
  c.previousSibling = p.lastChild;
  c.nextSibling = kNoNode;
  if (p.lastChild == kNoNode) {
    p.firstChild = child;
  } else {
    nodes_[p.lastChild].nextSibling = child;
  }
  p.lastChild = child;
}

NodeId XmlTree::AppendText(NodeId parent, NodeKind kind, std::string_view text) {
  const NodeId last = nodes_[parent].lastChild;
  // A new node is made when the parent has no children or its last child is of another kind: text
  // after a CDATA section starts a new text node.
  if (last == kNoNode || nodes_[last].kind != kind) {
    const NodeId added = Add(kind, {}, text);
    Append(parent, added);
    return added;
  }
  Span& value = nodes_[last].value;
  // For example, a value at offset 40 of size 5 in a 45-character pool grows to size 8 when "abc"
  // arrives. Otherwise the joined text is copied to the end and the old characters stay unused;
  // neither path changes the version.
  if (value.offset + value.size == pool_.size()) {
    // The usual case while parsing: the text so far ends the pool, and
    // grows where it stands.
    if (pool_.size() + text.size() > UINT32_MAX) throw std::bad_alloc();
    pool_.append(text);
    value.size += static_cast<std::uint32_t>(text.size());
  } else {
    std::string joined(Slice(value));
    joined += text;
    value = Store(joined);
  }
  return last;
}

void XmlTree::Detach(NodeId node) {
  Node& n = nodes_[node];
  // A node without a parent is left alone and the version does not change.
  if (n.parent == kNoNode) return;
  ++version_;
  Node& p = nodes_[n.parent];
  if (n.previousSibling == kNoNode) {
    p.firstChild = n.nextSibling;
  } else {
    nodes_[n.previousSibling].nextSibling = n.nextSibling;
  }
  if (n.nextSibling == kNoNode) {
    p.lastChild = n.previousSibling;
  } else {
    nodes_[n.nextSibling].previousSibling = n.previousSibling;
  }
  n.parent = n.previousSibling = n.nextSibling = kNoNode;
}

// Each Detach makes the next sibling the first child; the children leave with their own subtrees
// intact.
void XmlTree::RemoveChildren(NodeId node) {
  while (nodes_[node].firstChild != kNoNode) Detach(nodes_[node].firstChild);
}

void XmlTree::AddAttribute(NodeId element, std::string_view name, std::string_view value) {
  if (attributes_.size() >= kNoNode) throw std::bad_alloc();
  ++version_;
  attributes_.push_back(AttributeSlot{Store(name), Store(value)});
  const auto added = static_cast<AttributeId>(attributes_.size() - 1);
  Node& e = nodes_[element];
  if (e.lastAttribute == kNoNode) {
    e.firstAttribute = added;
  } else {
    attributes_[e.lastAttribute].next = added;
  }
  e.lastAttribute = added;
}

std::optional<XmlTree::AttributeId> XmlTree::FindAttribute(NodeId element, std::string_view name) const {
  for (AttributeId a = nodes_[element].firstAttribute; a != kNoNode; a = attributes_[a].next) {
    if (Slice(attributes_[a].name) == name) return a;
  }
  return std::nullopt;
}

// The new value goes to the end of the pool; the attribute keeps its place among the others, and
// the old value's characters stay unused.
void XmlTree::SetAttribute(NodeId element, std::string_view name, std::string_view value) {
  if (const auto existing = FindAttribute(element, name)) {
    const Span stored = Store(value);
    attributes_[*existing].value = stored;
    ++version_;
  } else {
    AddAttribute(element, name, value);
  }
}

std::optional<std::string_view> XmlTree::Attribute(NodeId element, std::string_view name) const {
  if (const auto found = FindAttribute(element, name)) return AttributeValue(*found);
  return std::nullopt;
}

NodeId XmlTree::DocumentElement() const {
  for (NodeId n = FirstChild(kDocumentNode); n != kNoNode; n = NextSibling(n)) {
    if (Kind(n) == NodeKind::kElement) return n;
  }
  return kNoNode;
}

std::string XmlTree::TextContent(NodeId node) const {
  const NodeKind kind = Kind(node);
  if (kind != NodeKind::kElement && kind != NodeKind::kDocument) return std::string(Value(node));
  std::string text;
  // Depth-first through the descendants without recursion: a deeply nested
  // document must not exhaust the stack.
  NodeId n = FirstChild(node);
  while (n != kNoNode) {
    if (Kind(n) == NodeKind::kText || Kind(n) == NodeKind::kCData) text += Value(n);
    if (Kind(n) == NodeKind::kElement && FirstChild(n) != kNoNode) {
      n = FirstChild(n);
      continue;
    }
    while (n != node && NextSibling(n) == kNoNode) n = Parent(n);
    n = n == node ? kNoNode : NextSibling(n);
  }
  return text;
}

}  // namespace exchange
