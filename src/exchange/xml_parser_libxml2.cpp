// Parsing with libxml2 (Linux and macOS), straight into our tree: libxml2
// reads the document and reports what it meets (elements, text, comments...),
// and each report becomes a node, with no libxml2 tree in between. Entity
// references are expanded by libxml2 as it reads them, and what they add is
// counted there and then and bounded.
#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exchange/xml_parser.h"
#include "files/file_io.h"

namespace exchange {
namespace {

// No network, and none of the options that would read external entities,
// load a DTD or follow XInclude: an exchange document is read on its own.
// Entity references are not replaced by their text in libxml2's own sense
// (so an external entity is never loaded), and libxml2's own limits (no
// XML_PARSE_HUGE) refuse entity loops while parsing.
constexpr int kParseOptions = XML_PARSE_NONET;

// Entities nested deeper than this are not an exchange document; treating
// them as over the bound also ends any cycle.
constexpr int kMaxEntityDepth = 40;

// The longest text between two tags libxml2 accepts without XML_PARSE_HUGE;
// its own tree builder enforces it, so ours does too.
constexpr std::size_t kMaxTextLength = XML_MAX_TEXT_LENGTH;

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
std::string_view Utf8(const xmlChar* text, int length) {
  return std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}

std::string Qualified(const xmlChar* prefix, const xmlChar* name) {
  if (prefix == nullptr) return std::string(Utf8(name));
  return std::string(Utf8(prefix)) + ":" + std::string(Utf8(name));
}

// Builds our tree from libxml2's reports as the document is read. libxml2
// calls back through C, which no exception may cross: a failure is kept and
// the parser stopped, and ParseXml raises it once libxml2 has returned.
//
// libxml2 reads the text of an internal entity each time the document refers
// to it, in a parser context of its own whose depth is one more than the
// referring one: whatever arrives at a depth above zero was brought by an
// entity, and counts towards the bound.
class TreeBuilder {
 public:
  TreeBuilder(xmlParserCtxt* document, XmlTree& tree) : document_(document), tree_(tree) {
    open_.push_back(XmlTree::kDocumentNode);
  }

  // The callbacks that fill our tree, over libxml2's defaults for the rest
  // (the document type and its declarations, entity lookup).
  static void Install(xmlSAXHandler& sax) {
    sax.startElementNs = &StartElement;
    sax.endElementNs = &EndElement;
    sax.characters = &Characters;
    sax.ignorableWhitespace = &Characters;
    sax.cdataBlock = &CData;
    sax.comment = &Comment;
    sax.processingInstruction = &ProcessingInstruction;
    sax.reference = &Reference;
    sax.externalSubset = &DocumentTypeEnd;
    sax.startElement = nullptr;
    sax.endElement = nullptr;
  }

  // Raises what stopped the parse, if anything did.
  void RethrowFailure(std::string_view name) const {
    if (failure_) std::rethrow_exception(failure_);
    if (tooMuchExpansion_) ThrowEntityExpansion(name);
  }
  // A text past the length libxml2 allows, where it was found.
  const std::optional<ParseProblem>& Problem() const { return problem_; }

 private:
  static TreeBuilder* Of(void* context) {
    return static_cast<TreeBuilder*>(static_cast<xmlParserCtxt*>(context)->_private);
  }

  // Runs one report's work; a failure stops this parse and the document's.
  template <typename Work>
  static void Guarded(void* context, Work work) {
    auto* ctxt = static_cast<xmlParserCtxt*>(context);
    TreeBuilder* self = Of(context);
    if (self->Stopped()) return;
    try {
      work(*self, ctxt->depth > 0);
    } catch (...) {
      self->failure_ = std::current_exception();
    }
    if (self->Stopped()) self->Stop(ctxt);
  }

  bool Stopped() const { return failure_ || tooMuchExpansion_ || problem_; }
  void Stop(xmlParserCtxt* ctxt) {
    xmlStopParser(ctxt);
    if (ctxt != document_) xmlStopParser(document_);
  }

  void Count(std::size_t added) {
    expansion_ += added;
    if (expansion_ > kMaxEntityExpansion) tooMuchExpansion_ = true;
  }

  static void StartElement(void* context, const xmlChar* localname, const xmlChar* prefix, const xmlChar*,
                           int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaultedCount,
                           const xmlChar** attributes) {
    Guarded(context, [&](TreeBuilder& self, bool expanded) {
      XmlTree& tree = self.tree_;
      const NodeId element = tree.Add(NodeKind::kElement, Qualified(prefix, localname));
      for (int i = 0; i < namespaceCount; ++i) {
        const xmlChar* nsPrefix = namespaces[2 * i];
        const std::string name = nsPrefix != nullptr ? "xmlns:" + std::string(Utf8(nsPrefix)) : "xmlns";
        tree.AddAttribute(element, name, Utf8(namespaces[2 * i + 1]));
      }
      // Values a document type supplies for attributes the element leaves
      // out come last; like libxml2's own tree, ours keeps only those written.
      for (int i = 0; i < attributeCount - defaultedCount; ++i) {
        const xmlChar** attribute = attributes + 5 * i;
        const std::string_view raw = Utf8(attribute[3], static_cast<int>(attribute[4] - attribute[3]));
        tree.AddAttribute(element, Qualified(attribute[1], attribute[0]), self.AttributeValue(raw));
      }
      tree.Append(self.open_.back(), element);
      self.open_.push_back(element);
      if (expanded) self.Count(1);
    });
  }

  static void EndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    // The document node stays open whatever a broken entity reports.
    Guarded(context, [](TreeBuilder& self, bool) {
      if (self.open_.size() > 1) self.open_.pop_back();
    });
  }

  static void Characters(void* context, const xmlChar* text, int length) {
    AddText(context, NodeKind::kText, text, length);
  }
  static void CData(void* context, const xmlChar* text, int length) {
    AddText(context, NodeKind::kCData, text, length);
  }
  static void AddText(void* context, NodeKind kind, const xmlChar* text, int length) {
    Guarded(context, [&](TreeBuilder& self, bool expanded) {
      if (expanded) self.Count(static_cast<std::size_t>(length));
      const NodeId node = self.tree_.AppendText(self.open_.back(), kind, Utf8(text, length));
      if (self.tree_.Value(node).size() > kMaxTextLength) self.RefuseHugeText(static_cast<xmlParserCtxt*>(context));
    });
  }

  void RefuseHugeText(xmlParserCtxt* ctxt) {
    problem_ = ParseProblem{false, xmlSAX2GetLineNumber(ctxt), xmlSAX2GetColumnNumber(ctxt),
                            "un texto pasa de " + std::to_string(kMaxTextLength) +
                                " bytes, más de lo que un documento de intercambio lleva"};
  }

  // Comments and processing instructions inside the document type belong to
  // it, which libxml2's defaults keep; the others are nodes of ours.
  static void Comment(void* context, const xmlChar* text) {
    if (static_cast<xmlParserCtxt*>(context)->inSubset != 0) return xmlSAX2Comment(context, text);
    Guarded(context, [&](TreeBuilder& self, bool) {
      self.tree_.Append(self.open_.back(), self.tree_.Add(NodeKind::kComment, {}, Utf8(text)));
    });
  }
  static void ProcessingInstruction(void* context, const xmlChar* target, const xmlChar* data) {
    if (static_cast<xmlParserCtxt*>(context)->inSubset != 0) return xmlSAX2ProcessingInstruction(context, target, data);
    Guarded(context, [&](TreeBuilder& self, bool) {
      // Data, when there is any, follows the target after one blank.
      const std::string value = data != nullptr ? " " + std::string(Utf8(data)) : "";
      self.tree_.Append(self.open_.back(), self.tree_.Add(NodeKind::kProcessingInstruction, Utf8(target), value));
    });
  }

  // An entity reference in text, told after libxml2 has reported its content.
  static void Reference(void* context, const xmlChar*) {
    Guarded(context, [](TreeBuilder& self, bool) { self.Count(1); });
  }

  // The document type is complete (its internal part read, the external one
  // never loaded): its line as libxml2 writes it takes its place.
  static void DocumentTypeEnd(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    Guarded(context, [](TreeBuilder& self, bool) {
      xmlDoc* doc = self.document_->myDoc;
      if (doc == nullptr || doc->intSubset == nullptr) return;
      std::unique_ptr<xmlBuffer, BufferDeleter> buffer(xmlBufferCreate());
      if (!buffer) throw std::bad_alloc();
      xmlNodeDump(buffer.get(), doc, reinterpret_cast<xmlNode*>(doc->intSubset), 0, 0);
      self.tree_.Append(XmlTree::kDocumentNode,
                        self.tree_.Add(NodeKind::kDocumentType, {}, Utf8(xmlBufferContent(buffer.get()))));
    });
  }

  // An attribute's value as libxml2 hands it over while it keeps references:
  // character references already replaced, but "&#38;" for an ampersand and
  // "&name;" for each entity, which is expanded here.
  std::string AttributeValue(std::string_view raw) {
    if (raw.find('&') == std::string_view::npos) return std::string(raw);
    std::string value;
    std::size_t pos = 0;
    while (pos < raw.size()) {
      const std::size_t amp = raw.find('&', pos);
      const std::size_t semicolon = amp == std::string_view::npos ? amp : raw.find(';', amp);
      if (semicolon == std::string_view::npos) {
        value += raw.substr(pos);
        break;
      }
      value += raw.substr(pos, amp - pos);
      const std::string_view reference = raw.substr(amp + 1, semicolon - amp - 1);
      if (reference == "#38") {
        value += '&';
      } else if (const xmlEntity* entity = EntityToExpand(std::string(reference), 0)) {
        value += EntityText(entity, 1);
      }
      pos = semicolon + 1;
    }
    return value;
  }

  const xmlEntity* EntityToExpand(const std::string& name, int entityDepth) {
    const xmlEntity* entity = xmlGetDocEntity(document_->myDoc, reinterpret_cast<const xmlChar*>(name.c_str()));
    if (entity == nullptr) return nullptr;
    if (entityDepth >= kMaxEntityDepth) {
      tooMuchExpansion_ = true;
      return nullptr;
    }
    Count(1);
    return entity;
  }

  // The replacement text of an entity: its literal value, in which references
  // to other entities are expanded in turn. An external entity is never read:
  // it stands for nothing.
  std::string EntityText(const xmlEntity* entity, int entityDepth) {
    const std::string_view content = Utf8(entity->content);
    if (entity->etype == XML_INTERNAL_PREDEFINED_ENTITY) return std::string(content);
    if (entity->etype != XML_INTERNAL_GENERAL_ENTITY) return "";
    std::string text;
    std::size_t pos = 0;
    while (pos < content.size() && !tooMuchExpansion_) {
      const std::size_t amp = content.find('&', pos);
      const std::size_t semicolon = amp == std::string_view::npos ? amp : content.find(';', amp);
      if (semicolon == std::string_view::npos) {
        Count(content.size() - pos);
        text += content.substr(pos);
        break;
      }
      Count(amp - pos);
      text += content.substr(pos, amp - pos);
      if (const xmlEntity* inner = EntityToExpand(std::string(content.substr(amp + 1, semicolon - amp - 1)), entityDepth)) {
        text += EntityText(inner, entityDepth + 1);
      }
      pos = semicolon + 1;
    }
    return text;
  }

  xmlParserCtxt* document_;
  XmlTree& tree_;
  std::vector<NodeId> open_;  // the element being filled, innermost last
  std::size_t expansion_ = 0;
  bool tooMuchExpansion_ = false;
  std::optional<ParseProblem> problem_;
  std::exception_ptr failure_;
};

}  // namespace

void ParseXml(std::string_view bytes, std::string_view name, XmlTree& tree) {
  EnsureLibxmlReady();
  std::unique_ptr<xmlParserCtxt, ParserContextDeleter> context(xmlNewParserCtxt());
  if (!context) throw std::bad_alloc();
  TreeBuilder::Install(*context->sax);
  tree.Reserve(bytes.size());
  TreeBuilder builder(context.get(), tree);
  context->_private = &builder;
  const std::string nameText(name);
  LibxmlErrorCapture capture(nameText);
  ExternalEntitiesRefused noExternalEntities;
  // libxml2 hands back the bare document it kept the document type in.
  const std::unique_ptr<xmlDoc, DocDeleter> doc(xmlCtxtReadMemory(
      context.get(), bytes.data(), static_cast<int>(bytes.size()), nameText.c_str(), nullptr, kParseOptions));
  builder.RethrowFailure(name);
  if (builder.Problem()) ThrowUnreadable(name, builder.Problem());
  if (!doc) ThrowUnreadable(name, capture.Problem());
}

}  // namespace exchange
