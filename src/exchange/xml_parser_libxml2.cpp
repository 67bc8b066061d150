// Parsing with libxml2 (Linux and macOS), then copying its tree into ours.
// Entity references are left as references by the parser and expanded while
// copying, where what they add is counted and bounded.
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <memory>
#include <optional>
#include <string>

#include "exchange/xml_parser.h"
#include "files/file_io.h"

namespace exchange {
namespace {

// No network, and none of the options that would read external entities,
// load a DTD or follow XInclude: an exchange document is read on its own.
// Entity references stay references in libxml2's tree, and libxml2's own
// limits (no XML_PARSE_HUGE) refuse entity loops while parsing.
constexpr int kParseOptions = XML_PARSE_NONET;

// Entities nested deeper than this are not an exchange document; treating
// them as over the bound also ends any cycle.
constexpr int kMaxEntityDepth = 40;

void EnsureLibxmlReady() {
  static const bool ready = [] {
    LIBXML_TEST_VERSION
    xmlInitParser();
    return true;
  }();
  (void)ready;
}

// A parser message on one line, without its trailing newline and period.
std::string OneLine(const char* message) {
  std::string line = message != nullptr ? message : "";
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!line.empty() && (line.back() == ' ' || line.back() == '.')) line.pop_back();
  return line;
}

constexpr const char* kWrongEncoding =
    "sus caracteres no están en la codificación que declara (o en UTF-8, si no declara ninguna)";

std::string NameOrEmpty(const char* name) { return name != nullptr ? " " + files::Quoted(name) : std::string(); }

// Why the document could not be read, in Spanish for what users meet: a file
// cut short, a hand edit that broke a tag, a stray character, text saved in
// another encoding than the one declared, something that is no XML at all.
// Anything rarer keeps the parser's own words, which a technician can look up.
std::string Reason(const xmlError& error) {
  switch (error.code) {
    case XML_ERR_TAG_NOT_FINISHED:
    case XML_ERR_LTSLASH_REQUIRED:
    case XML_ERR_GT_REQUIRED:
      return "el documento termina antes de cerrar el elemento" + NameOrEmpty(error.str1) +
             " (puede estar cortado)";
    case XML_ERR_TAG_NAME_MISMATCH:
      return "el elemento" + NameOrEmpty(error.str1) + " se cierra con otra etiqueta" +
             (error.str2 != nullptr ? " (" + files::Quoted(error.str2) + ")" : std::string());
    case XML_ERR_INVALID_CHAR:
    case XML_ERR_INVALID_CHARREF:
      // libxml2 reports bytes that are not UTF-8 under this code too, telling
      // them apart only by its text.
      if (error.message != nullptr && std::string_view(error.message).find("not proper UTF-8") != std::string_view::npos)
        return kWrongEncoding;
      return "contiene un carácter que un documento XML no admite";
    case XML_ERR_INVALID_ENCODING:
      return kWrongEncoding;
    case XML_ERR_DOCUMENT_EMPTY:
    case XML_ERR_DOCUMENT_START:
      return "no empieza como un documento XML (no hay ningún elemento)";
    case XML_ERR_DOCUMENT_END:
      return "hay texto después del final del documento";
    default:
      return OneLine(error.message);
  }
}

// Collects libxml2's errors while alive instead of letting them reach stderr,
// and restores whatever handlers were there before.
class LibxmlErrorCapture {
 public:
  explicit LibxmlErrorCapture(std::string documentName)
      : documentName_(std::move(documentName)),
        oldStructured_(xmlStructuredError),
        oldStructuredContext_(xmlStructuredErrorContext),
        oldGeneric_(xmlGenericError),
        oldGenericContext_(xmlGenericErrorContext) {
    xmlSetStructuredErrorFunc(this, &LibxmlErrorCapture::OnError);
    xmlSetGenericErrorFunc(nullptr, &LibxmlErrorCapture::Discard);
  }
  ~LibxmlErrorCapture() {
    xmlSetStructuredErrorFunc(oldStructuredContext_, oldStructured_);
    xmlSetGenericErrorFunc(oldGenericContext_, oldGeneric_);
  }
  LibxmlErrorCapture(const LibxmlErrorCapture&) = delete;
  LibxmlErrorCapture& operator=(const LibxmlErrorCapture&) = delete;

  // The error worth showing: the first one located in the document itself
  // (errors inside an entity's text carry the entity's own line numbers), or
  // else the first error of all.
  const std::optional<ParseProblem>& Problem() const { return problem_; }

 private:
  static void OnError(void* self, xmlErrorPtr error) {
    if (error == nullptr || error->level < XML_ERR_ERROR) return;  // warnings do not stop a run
    auto* capture = static_cast<LibxmlErrorCapture*>(self);
    const bool located = error->file != nullptr && capture->documentName_ == error->file;
    if (capture->problem_ && (capture->problemLocated_ || !located)) return;
    capture->problem_ = ParseProblem{error->code == XML_ERR_UNSUPPORTED_ENCODING, error->line, error->int2,
                                     Reason(*error)};
    capture->problemLocated_ = located;
  }
  static void Discard(void*, const char*, ...) {}

  std::string documentName_;
  std::optional<ParseProblem> problem_;
  bool problemLocated_ = false;
  xmlStructuredErrorFunc oldStructured_;
  void* oldStructuredContext_;
  xmlGenericErrorFunc oldGeneric_;
  void* oldGenericContext_;
};

// Belt and braces beside the parse options: should the parser ever ask for
// an external entity or DTD, it gets nothing.
class ExternalEntitiesRefused {
 public:
  ExternalEntitiesRefused() : old_(xmlGetExternalEntityLoader()) { xmlSetExternalEntityLoader(&Refuse); }
  ~ExternalEntitiesRefused() { xmlSetExternalEntityLoader(old_); }
  ExternalEntitiesRefused(const ExternalEntitiesRefused&) = delete;
  ExternalEntitiesRefused& operator=(const ExternalEntitiesRefused&) = delete;

 private:
  static xmlParserInputPtr Refuse(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }
  xmlExternalEntityLoader old_;
};

struct ParserContextDeleter {
  void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};
struct DocDeleter {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct BufferDeleter {
  void operator()(xmlBuffer* buffer) const { xmlBufferFree(buffer); }
};

std::string_view Utf8(const xmlChar* text) {
  return text != nullptr ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

std::string Qualified(const xmlNs* ns, const xmlChar* name) {
  if (ns == nullptr || ns->prefix == nullptr) return std::string(Utf8(name));
  return std::string(Utf8(ns->prefix)) + ":" + std::string(Utf8(name));
}

// Copies libxml2's tree into ours, expanding entity references on the way.
class TreeCopier {
 public:
  TreeCopier(xmlDoc* doc, XmlTree& tree, std::string_view name) : doc_(doc), tree_(tree), name_(name) {}

  void Copy() { CopyChildren(doc_->children, XmlTree::kDocumentNode, 0); }

 private:
  // What an expansion adds is counted; past the bound the document is refused.
  void Count(std::size_t added) {
    expansion_ += added;
    if (expansion_ > kMaxEntityExpansion) ThrowEntityExpansion(name_);
  }

  void CopyChildren(const xmlNode* first, NodeId parent, int entityDepth) {
    for (const xmlNode* node = first; node != nullptr; node = node->next) {
      const bool expanded = entityDepth > 0;
      switch (node->type) {
        case XML_ELEMENT_NODE: {
          const NodeId element = tree_.Add(NodeKind::kElement, Qualified(node->ns, node->name));
          for (const xmlNs* ns = node->nsDef; ns != nullptr; ns = ns->next) {
            const std::string name = ns->prefix != nullptr ? "xmlns:" + std::string(Utf8(ns->prefix)) : "xmlns";
            tree_.AddAttribute(element, name, Utf8(ns->href));
          }
          for (const xmlAttr* attr = node->properties; attr != nullptr; attr = attr->next) {
            tree_.AddAttribute(element, Qualified(attr->ns, attr->name), AttributeValue(attr->children));
          }
          tree_.Append(parent, element);
          if (expanded) Count(1);
          CopyChildren(node->children, element, entityDepth);
          break;
        }
        case XML_TEXT_NODE:
          if (expanded) Count(Utf8(node->content).size());
          tree_.Append(parent, tree_.Add(NodeKind::kText, {}, Utf8(node->content)));
          break;
        case XML_CDATA_SECTION_NODE:
          if (expanded) Count(Utf8(node->content).size());
          tree_.Append(parent, tree_.Add(NodeKind::kCData, {}, Utf8(node->content)));
          break;
        case XML_COMMENT_NODE:
          tree_.Append(parent, tree_.Add(NodeKind::kComment, {}, Utf8(node->content)));
          break;
        case XML_PI_NODE: {
          // Data, when there is any, follows the target after one blank.
          const std::string data = node->content != nullptr ? " " + std::string(Utf8(node->content)) : "";
          tree_.Append(parent, tree_.Add(NodeKind::kProcessingInstruction, Utf8(node->name), data));
          break;
        }
        case XML_ENTITY_REF_NODE: CopyEntity(node->name, parent, entityDepth); break;
        case XML_DTD_NODE: tree_.Append(parent, tree_.Add(NodeKind::kDocumentType, {}, DocumentTypeLine(node))); break;
        default: break;  // XInclude markers and the like, which this parse never makes
      }
    }
  }

  const xmlEntity* EntityToExpand(const xmlChar* name, int entityDepth) {
    const xmlEntity* entity = xmlGetDocEntity(doc_, name);
    if (entity == nullptr) return nullptr;
    if (entityDepth >= kMaxEntityDepth) ThrowEntityExpansion(name_);
    Count(1);
    return entity;
  }

  void CopyEntity(const xmlChar* name, NodeId parent, int entityDepth) {
    const xmlEntity* entity = EntityToExpand(name, entityDepth);
    if (entity == nullptr) return;
    if (entity->children != nullptr) {
      CopyChildren(entity->children, parent, entityDepth + 1);
    } else if (entity->etype == XML_INTERNAL_GENERAL_ENTITY || entity->etype == XML_INTERNAL_PREDEFINED_ENTITY) {
      // An entity libxml2 has not parsed into nodes holds text only.
      const std::string text = EntityText(entity, entityDepth + 1);
      tree_.Append(parent, tree_.Add(NodeKind::kText, {}, text));
    }
    // An external entity is never read: it stands for nothing.
  }

  // An attribute's value: its text, with its entity references expanded.
  std::string AttributeValue(const xmlNode* first) {
    std::string value;
    AppendNodesText(first, value, 0);
    return value;
  }

  void AppendNodesText(const xmlNode* first, std::string& value, int entityDepth) {
    for (const xmlNode* node = first; node != nullptr; node = node->next) {
      if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
        if (entityDepth > 0) Count(Utf8(node->content).size());
        value += Utf8(node->content);
      } else if (node->type == XML_ENTITY_REF_NODE) {
        if (const xmlEntity* entity = EntityToExpand(node->name, entityDepth)) {
          if (entity->children != nullptr) {
            AppendNodesText(entity->children, value, entityDepth + 1);
          } else {
            value += EntityText(entity, entityDepth + 1);
          }
        }
      } else if (node->type == XML_ELEMENT_NODE) {
        AppendNodesText(node->children, value, entityDepth);
      }
    }
  }

  // The replacement text of an entity that has no nodes: its literal value,
  // in which references to other entities are expanded in turn.
  std::string EntityText(const xmlEntity* entity, int entityDepth) {
    const std::string_view content = Utf8(entity->content);
    if (entity->etype == XML_INTERNAL_PREDEFINED_ENTITY) return std::string(content);
    if (entity->etype != XML_INTERNAL_GENERAL_ENTITY) return "";
    std::string text;
    std::size_t pos = 0;
    while (pos < content.size()) {
      const std::size_t amp = content.find('&', pos);
      const std::size_t semicolon = amp == std::string_view::npos ? amp : content.find(';', amp);
      if (semicolon == std::string_view::npos) {
        Count(content.size() - pos);
        text += content.substr(pos);
        break;
      }
      Count(amp - pos);
      text += content.substr(pos, amp - pos);
      const std::string name(content.substr(amp + 1, semicolon - amp - 1));
      if (const xmlEntity* inner = EntityToExpand(reinterpret_cast<const xmlChar*>(name.c_str()), entityDepth)) {
        text += EntityText(inner, entityDepth + 1);
      }
      pos = semicolon + 1;
    }
    return text;
  }

  // The document type line as libxml2 writes it, internal subset included.
  std::string DocumentTypeLine(const xmlNode* dtd) {
    std::unique_ptr<xmlBuffer, BufferDeleter> buffer(xmlBufferCreate());
    if (!buffer) throw std::bad_alloc();
    xmlNodeDump(buffer.get(), doc_, const_cast<xmlNode*>(dtd), 0, 0);
    return std::string(Utf8(xmlBufferContent(buffer.get())));
  }

  xmlDoc* doc_;
  XmlTree& tree_;
  std::string_view name_;
  std::size_t expansion_ = 0;
};

}  // namespace

void ParseXml(std::string_view bytes, std::string_view name, XmlTree& tree) {
  EnsureLibxmlReady();
  std::unique_ptr<xmlParserCtxt, ParserContextDeleter> context(xmlNewParserCtxt());
  if (!context) throw std::bad_alloc();
  const std::string nameText(name);
  std::unique_ptr<xmlDoc, DocDeleter> doc;
  {
    LibxmlErrorCapture capture(nameText);
    ExternalEntitiesRefused noExternalEntities;
    doc.reset(xmlCtxtReadMemory(context.get(), bytes.data(), static_cast<int>(bytes.size()), nameText.c_str(),
                                nullptr, kParseOptions));
    if (!doc) ThrowUnreadable(name, capture.Problem());
  }
  tree.Reserve(bytes.size());
  TreeCopier(doc.get(), tree, name).Copy();
}

}  // namespace exchange
