/*
 * Implements the element handles and the document over a tree held in one Content block, with
 * names and text converted between Windows-1252 at the interface and UTF-8 in the tree. An XmlNode
 * pairs a tree pointer with a node id, and every operation reaches the tree through Tree(), which
 * refuses a no-node handle. Load and Parse build a fresh Content, fill its tree and read the
 * declaration from the same bytes, so saving reuses the document's encoding. Absolute paths with a
 * seq predicate go through the document's SeqIndex, and every save streams one writer into a file
 * writer that replaces the file last.
 */
#include "exchange/xml_document.h"

#include <climits>
#include <stdexcept>

#include "exchange/document_file.h"
#include "exchange/location_path.h"
#include "exchange/seq_index.h"
#include "exchange/xml_declaration.h"
#include "exchange/xml_parser.h"
#include "exchange/xml_tree.h"
#include "exchange/xml_writer.h"
#include "files/file_io.h"
#include "text/cp1252.h"

namespace exchange {

struct XmlDocument::Content {
  XmlTree tree;
  XmlDeclaration declaration;
  // Documents from the default constructor keep this name; Parse replaces it with the caller's
  // name.
  std::string name = "en memoria";  // the file it came from, for messages
  // What the paths with a [@seq] predicate found, kept until the tree changes.
  mutable SeqIndex seqIndex;
};

namespace {

constexpr const char* kCheckDocumentAdvice =
    "Compruebe que es un documento de intercambio completo y sin modificar.";

// Keeps the order of ids, so results stay in the order WalkSteps produced them.
std::vector<XmlNode> Handles(XmlTree& tree, const std::vector<NodeId>& ids) {
  std::vector<XmlNode> nodes;
  nodes.reserve(ids.size());
  for (const NodeId id : ids) nodes.emplace_back(&tree, id);
  return nodes;
}

// Follows parent links until kNoNode, so node itself counts. With kDocumentNode as candidate, it
// tells whether an element hangs under the document at all.
bool IsAncestorOrSelf(const XmlTree& tree, NodeId candidate, NodeId node) {
  for (; node != kNoNode; node = tree.Parent(node)) {
    if (node == candidate) return true;
  }
  return false;
}

// The document written to the file as it is made, replaced at the end; see
// XmlDocument::SaveWithChildren.
void SaveTree(const XmlTree& tree, const XmlDeclaration& declaration, const std::filesystem::path& file,
              NodeId openElement, const std::function<void(XmlWriter&)>& writeChildren) {
  // The sink is set before anything is written, so every byte goes to the file writer.
  XmlWriter out(declaration.encoding, files::PathText(file));
  DocumentFileWriter target(file);
  out.SendTo([&](std::string_view bytes) { target.Write(bytes); });
  XmlTreeWriter document(tree, out, openElement);
  document.WriteStart(declaration);
  writeChildren(out);
  document.WriteRest();
  // Flush comes before Commit so no buffered bytes are missing when the file is replaced; if
  // writeChildren or any earlier step throws, Commit is never reached.
  out.Flush();
  target.Commit();
}

}  // namespace

// XmlNode

XmlTree& XmlNode::Tree() const {
  // Every member goes through here, so a default handle throws instead of dereferencing null.
  if (tree_ == nullptr) throw std::logic_error("XmlNode: operation on no node");
  return *tree_;
}

std::string XmlNode::Name() const { return text::Utf8ToCp1252(Tree().Name(id_)); }

std::vector<XmlNode> XmlNode::SelectNodes(std::string_view path) const {
  const LocationPath parsed = ParseLocationPath(path);
  XmlTree& tree = Tree();
  // Walks step by step without the document's SeqIndex: an absolute path starts at the document
  // node, a relative one at this element.
  return Handles(tree, WalkSteps(tree, {parsed.absolute ? XmlTree::kDocumentNode : id_}, parsed.steps));
}

std::vector<XmlNode> XmlNode::ChildElements(std::string_view name) const {
  XmlTree& tree = Tree();
  // Converted once so each child's UTF-8 name is compared directly.
  const std::string utf8Name = text::Cp1252ToUtf8(name);
  std::vector<XmlNode> children;
  for (NodeId node = tree.FirstChild(id_); node != kNoNode; node = tree.NextSibling(node)) {
    if (tree.Kind(node) == NodeKind::kElement && tree.Name(node) == utf8Name) children.emplace_back(tree_, node);
  }
  return children;
}

XmlNode XmlNode::SelectSingleNode(std::string_view path) const {
  const std::vector<XmlNode> nodes = SelectNodes(path);
  return nodes.empty() ? XmlNode() : nodes.front();
}

std::string XmlNode::Text() const { return text::Utf8ToCp1252(Tree().TextContent(id_)); }

void XmlNode::SetText(std::string_view cp1252) {
  XmlTree& tree = Tree();
  // Children go first, so an empty text leaves the element with no content at all.
  tree.RemoveChildren(id_);
  if (cp1252.empty()) return;
  tree.Append(id_, tree.Add(NodeKind::kText, {}, XmlTextFromCp1252(cp1252)));
}

void XmlNode::SetAttribute(std::string_view name, std::string_view cp1252) {
  const std::string utf8Name = text::Cp1252ToUtf8(name);
  if (utf8Name.empty()) throw std::invalid_argument("XmlNode::SetAttribute: empty name");
  Tree().SetAttribute(id_, utf8Name, XmlTextFromCp1252(cp1252));
}

std::string XmlNode::Attribute(std::string_view name) const {
  // An absent attribute and an empty value both give an empty string.
  return text::Utf8ToCp1252(Tree().Attribute(id_, text::Cp1252ToUtf8(name)).value_or(std::string_view()));
}

void XmlNode::AppendChild(XmlNode child) {
  XmlTree& tree = Tree();
  // Called only so a no-node child throws.
  child.Tree();
  if (child.tree_ != tree_) throw std::invalid_argument("XmlNode::AppendChild: child of another document");
  // Appending A under its own descendant B would make a cycle: walking up from B meets A, so this
  // throws.
  if (IsAncestorOrSelf(tree, child.id_, id_)) throw std::invalid_argument("XmlNode::AppendChild: child contains parent");
  // Detaching first moves a node already in the tree instead of linking it twice.
  tree.Detach(child.id_);
  tree.Append(id_, child.id_);
}

// XmlDocument

XmlDocument::XmlDocument() : content_(std::make_unique<Content>()) {}
XmlDocument::XmlDocument(std::unique_ptr<Content> content) : content_(std::move(content)) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

XmlDocument XmlDocument::Load(const std::filesystem::path& file) {
  return Parse(ReadDocumentFile(file), files::PathText(file));
}

XmlDocument XmlDocument::Parse(std::string_view bytes, std::string_view name) {
  if (bytes.empty()) {
    throw UserError("El archivo " + files::Quoted(name) + " está vacío y no es un documento XML. " + kCheckDocumentAdvice);
  }
  // The parser takes the length as an int, so larger inputs are refused here.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    throw UserError("El archivo " + files::Quoted(name) + " es demasiado grande para ser un documento de intercambio.");
  }
  auto content = std::make_unique<Content>();
  // Content is local until the end, so a throwing ParseXml leaves nothing half-built; the
  // declaration is read only from bytes that parsed.
  ParseXml(bytes, name, content->tree);
  content->declaration = ReadXmlDeclaration(bytes);
  content->name = std::string(name);
  return XmlDocument(std::move(content));
}

XmlNode XmlDocument::DocumentElement() const {
  const NodeId root = content_->tree.DocumentElement();
  return root == kNoNode ? XmlNode() : XmlNode(&content_->tree, root);
}

std::vector<XmlNode> XmlDocument::SelectNodes(std::string_view path) const {
  const LocationPath parsed = ParseLocationPath(path);
  if (!parsed.absolute) throw std::invalid_argument("XmlDocument::SelectNodes: path must be absolute");
  XmlTree& tree = content_->tree;
  const std::vector<LocationStep>& steps = parsed.steps;
  // Paths with a predicate go through the index up to it, and walk the rest.
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (!steps[i].seq) continue;
    const std::vector<LocationStep> upToPredicate(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    const std::vector<LocationStep> rest(steps.begin() + static_cast<std::ptrdiff_t>(i) + 1, steps.end());
    return Handles(tree, WalkSteps(tree, content_->seqIndex.Matching(tree, XmlTree::kDocumentNode, upToPredicate), rest));
  }
  return Handles(tree, WalkSteps(tree, {XmlTree::kDocumentNode}, steps));
}

XmlNode XmlDocument::CreateElement(std::string_view name) {
  const std::string utf8Name = text::Cp1252ToUtf8(name);
  if (utf8Name.empty()) throw std::invalid_argument("XmlDocument::CreateElement: empty name");
  // The node is added to the tree but not attached; AppendChild places it.
  return XmlNode(&content_->tree, content_->tree.Add(NodeKind::kElement, utf8Name));
}

void XmlDocument::Save(const std::filesystem::path& file) const {
  // kNoNode opens no element, and the empty callback writes nothing extra.
  SaveTree(content_->tree, content_->declaration, file, kNoNode, [](XmlWriter&) {});
}

void XmlDocument::SaveWithChildren(const std::filesystem::path& file, XmlNode element,
                                   const std::function<void(XmlWriter&)>& writeChildren) const {
  const XmlTree& tree = content_->tree;
  // The handle must belong to this tree and its chain of parents must reach the document node; a
  // created but unattached element fails the second test.
  if (element.tree_ != &tree || !IsAncestorOrSelf(tree, XmlTree::kDocumentNode, element.id_)) {
    throw std::invalid_argument("XmlDocument::SaveWithChildren: element outside the document");
  }
  SaveTree(tree, content_->declaration, file, element.id_, writeChildren);
}

std::string XmlDocument::ToBytes() const {
  return WriteXml(content_->tree, content_->declaration, content_->name);
}

}  // namespace exchange
