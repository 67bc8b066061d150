// Parsing with MSXML 6 (Windows), the platform's own XML service, then
// copying its tree into ours. The bytes are read by our files layer and handed
// over as a stream in memory, so that MSXML decodes the encoding the document
// declares. Document type declarations are refused outright, which also
// refuses every entity a document could define: nothing outside the document
// is read and nothing expands without measure.
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <shlwapi.h>
#include <msxml2.h>

#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "exchange/xml_declaration.h"
#include "exchange/xml_parser.h"
#include "files/file_io.h"
#include "text/user_error.h"

namespace exchange {
namespace {

// MinGW's import libraries do not carry the document interface's identifier.
constexpr IID kIidXmlDomDocument2 = {0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

// What Wine's MSXML reports for every load error: no line, no useful reason.
constexpr HRESULT kUnspecifiedFailure = static_cast<HRESULT>(0x80004005L);

// Elements nested deeper than this are not an exchange document.
constexpr int kMaxDepth = 1000;

// COM is started once on each thread that loads a document, in the apartment
// a window's thread uses, and stopped when the thread ends.
class ComApartment {
 public:
  ComApartment() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

  // A thread already in another apartment can still use MSXML.
  bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

// Owns one reference to a COM interface.
template <typename T>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() { Reset(); }
  ComRef(ComRef&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComRef& operator=(ComRef&& other) noexcept {
    if (this != &other) {
      Reset();
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;

  T* operator->() const { return p_; }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For a call that hands over a new reference.
  T** Out() {
    Reset();
    return &p_;
  }
  void Reset() {
    if (p_ != nullptr) std::exchange(p_, nullptr)->Release();
  }

 private:
  T* p_ = nullptr;
};

// Owns a BSTR.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(const wchar_t* text) : b_(::SysAllocString(text)) {
    if (b_ == nullptr) throw std::bad_alloc();
  }
  ~Bstr() { ::SysFreeString(b_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;

  BSTR get() const { return b_; }
  BSTR* Out() {
    ::SysFreeString(b_);
    b_ = nullptr;
    return &b_;
  }

 private:
  BSTR b_ = nullptr;
};

// Owns a VARIANT.
class Variant {
 public:
  Variant() { ::VariantInit(&v_); }
  ~Variant() { ::VariantClear(&v_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;

  VARIANT& get() { return v_; }
  VARIANT* Out() {
    ::VariantClear(&v_);
    return &v_;
  }

 private:
  VARIANT v_;
};

std::string Utf8(const wchar_t* text, int length) {
  if (text == nullptr || length == 0) return "";
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::string Utf8(BSTR text) { return Utf8(text, text != nullptr ? static_cast<int>(::SysStringLen(text)) : 0); }

[[noreturn]] void ThrowServiceFailure(HRESULT result) {
  throw UserError("No se puede usar el servicio XML de Windows (MSXML 6, error 0x" +
                  [result] {
                    char hex[9];
                    std::snprintf(hex, sizeof hex, "%08lX", static_cast<unsigned long>(result));
                    return std::string(hex);
                  }() +
                  "). Compruebe que MSXML 6 está instalado.");
}

void Check(HRESULT result) {
  if (FAILED(result)) ThrowServiceFailure(result);
}

ComRef<IXMLDOMDocument2> NewDocument() {
  CLSID clsid;
  Check(::CLSIDFromProgID(L"Msxml2.DOMDocument.6.0", &clsid));
  ComRef<IXMLDOMDocument2> document;
  Check(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, kIidXmlDomDocument2,
                           reinterpret_cast<void**>(document.Out())));
  Check(document->put_async(VARIANT_FALSE));
  Check(document->put_validateOnParse(VARIANT_FALSE));
  Check(document->put_resolveExternals(VARIANT_FALSE));
  // The template's blanks between elements are part of the saved copy.
  Check(document->put_preserveWhiteSpace(VARIANT_TRUE));
  Bstr prohibitDtd(L"ProhibitDTD");
  Variant yes;
  yes.get().vt = VT_BOOL;
  yes.get().boolVal = VARIANT_TRUE;
  Check(document->setProperty(prohibitDtd.get(), yes.get()));
  return document;
}

// The encodings MSXML reads that a declaration may name; any other name is
// what made the load fail.
bool IsKnownEncoding(std::string encoding) {
  for (char& c : encoding) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const char* known[] = {"UTF-8",      "UTF-16",     "UCS-2",      "ISO-8859-1",   "ISO-8859-15",  "WINDOWS-1252",
                         "CP1252",     "US-ASCII",   "ASCII",      "LATIN1",       "ISO-8859-2",   "ISO-8859-3",
                         "ISO-8859-4", "ISO-8859-5", "ISO-8859-6", "ISO-8859-7",   "ISO-8859-8",   "ISO-8859-9",
                         "WINDOWS-1250", "WINDOWS-1251", "WINDOWS-1253", "WINDOWS-1254", "IBM850", "IBM437"};
  for (const char* name : known) {
    if (encoding == name) return true;
  }
  return false;
}

std::optional<ParseProblem> ProblemOf(IXMLDOMDocument2* document, std::string_view bytes) {
  const XmlDeclaration declaration = ReadXmlDeclaration(bytes);
  if (!IsKnownEncoding(declaration.encoding)) {
    return ParseProblem{true, 0, 0, "el servicio XML de Windows no lee la codificación " + files::Quoted(declaration.encoding)};
  }
  ComRef<IXMLDOMParseError> error;
  if (FAILED(document->get_parseError(error.Out())) || !error) return std::nullopt;
  long code = 0, line = 0, column = 0;
  Bstr reason;
  error->get_errorCode(&code);
  error->get_line(&line);
  error->get_linepos(&column);
  error->get_reason(reason.Out());
  std::string message = Utf8(reason.get());
  for (char& c : message) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!message.empty() && (message.back() == ' ' || message.back() == '.')) message.pop_back();
  // Wine's MSXML says only "error", with no place: nothing worth showing.
  if (code == kUnspecifiedFailure && line == 0 && (message.empty() || message == "error")) return std::nullopt;
  return ParseProblem{false, static_cast<int>(line), static_cast<int>(column), message};
}

// Copies MSXML's tree into ours.
class TreeCopier {
 public:
  TreeCopier(XmlTree& tree, std::string_view name) : tree_(tree), name_(name) {}

  void CopyChildren(IXMLDOMNode* parentNode, NodeId parent, int depth) {
    if (depth > kMaxDepth) ThrowUnreadable(name_, ParseProblem{false, 0, 0, "elementos anidados a demasiada profundidad"});
    ComRef<IXMLDOMNode> node;
    Check(parentNode->get_firstChild(node.Out()));
    while (node) {
      CopyNode(node.get(), parent, depth);
      ComRef<IXMLDOMNode> next;
      Check(node->get_nextSibling(next.Out()));
      node = std::move(next);
    }
  }

 private:
  static std::string NameOf(IXMLDOMNode* node) {
    Bstr name;
    Check(node->get_nodeName(name.Out()));
    return Utf8(name.get());
  }

  static std::string ValueOf(IXMLDOMNode* node) {
    Variant value;
    Check(node->get_nodeValue(value.Out()));
    return value.get().vt == VT_BSTR ? Utf8(value.get().bstrVal) : "";
  }

  void CopyNode(IXMLDOMNode* node, NodeId parent, int depth) {
    DOMNodeType type = NODE_INVALID;
    Check(node->get_nodeType(&type));
    switch (type) {
      case NODE_ELEMENT: {
        const NodeId element = tree_.Add(NodeKind::kElement, NameOf(node));
        CopyAttributes(node, element);
        tree_.Append(parent, element);
        CopyChildren(node, element, depth + 1);
        break;
      }
      case NODE_TEXT: tree_.Append(parent, tree_.Add(NodeKind::kText, {}, ValueOf(node))); break;
      case NODE_CDATA_SECTION: tree_.Append(parent, tree_.Add(NodeKind::kCData, {}, ValueOf(node))); break;
      case NODE_COMMENT: tree_.Append(parent, tree_.Add(NodeKind::kComment, {}, ValueOf(node))); break;
      case NODE_PROCESSING_INSTRUCTION: {
        const std::string target = NameOf(node);
        if (target == "xml") break;  // the declaration, which the writer makes anew
        const std::string data = ValueOf(node);
        tree_.Append(parent, tree_.Add(NodeKind::kProcessingInstruction, target, data.empty() ? "" : " " + data));
        break;
      }
      case NODE_ENTITY_REFERENCE: CopyChildren(node, parent, depth + 1); break;
      default: break;  // no document type can be read; nothing else belongs in content
    }
  }

  void CopyAttributes(IXMLDOMNode* node, NodeId element) {
    ComRef<IXMLDOMNamedNodeMap> attributes;
    Check(node->get_attributes(attributes.Out()));
    if (!attributes) return;
    long count = 0;
    Check(attributes->get_length(&count));
    std::vector<std::pair<std::string, std::string>> copied;
    bool declarationsLost = false;
    for (long i = 0; i < count; ++i) {
      ComRef<IXMLDOMNode> attribute;
      if (FAILED(attributes->get_item(i, attribute.Out()))) {
        declarationsLost = true;
        continue;
      }
      if (!attribute) continue;
      Bstr value;
      Check(attribute->get_text(value.Out()));
      copied.emplace_back(NameOf(attribute.get()), Utf8(value.get()));
    }
    if (declarationsLost) {
      // Wine's MSXML counts an element's namespace declarations among its
      // attributes but fails to hand some of them over. They are all taken
      // instead from the element's start tag as MSXML writes it.
      std::erase_if(copied, [](const auto& attribute) { return IsNamespaceDeclaration(attribute.first); });
      for (auto& declaration : NamespaceDeclarationsOf(node)) copied.push_back(std::move(declaration));
    }
    for (const auto& [attributeName, value] : copied) tree_.AddAttribute(element, attributeName, value);
  }

  static bool IsNamespaceDeclaration(std::string_view attributeName) {
    return attributeName == "xmlns" || attributeName.rfind("xmlns:", 0) == 0;
  }

  // The namespace declarations of an element's start tag, in order, read
  // from the markup of a copy of the element without its content.
  static std::vector<std::pair<std::string, std::string>> NamespaceDeclarationsOf(IXMLDOMNode* node) {
    ComRef<IXMLDOMNode> bare;
    Check(node->cloneNode(VARIANT_FALSE, bare.Out()));
    Bstr markup;
    Check(bare->get_xml(markup.Out()));
    const std::string tag = Utf8(markup.get());
    std::vector<std::pair<std::string, std::string>> declarations;
    std::size_t pos = tag.find_first_of(" \t\r\n");
    while (pos != std::string::npos && pos < tag.size()) {
      const std::size_t nameStart = tag.find_first_not_of(" \t\r\n", pos);
      if (nameStart == std::string::npos || tag[nameStart] == '>' || tag[nameStart] == '/') break;
      const std::size_t equals = tag.find('=', nameStart);
      const std::size_t open = equals == std::string::npos ? equals : tag.find_first_of("\"'", equals);
      const std::size_t close = open == std::string::npos ? open : tag.find(tag[open], open + 1);
      if (close == std::string::npos) break;
      const std::string attributeName = tag.substr(nameStart, tag.find_first_of(" \t\r\n=", nameStart) - nameStart);
      if (IsNamespaceDeclaration(attributeName)) {
        declarations.emplace_back(attributeName, Unescaped(tag.substr(open + 1, close - open - 1)));
      }
      pos = close + 1;
    }
    return declarations;
  }

  static std::string Unescaped(const std::string& value) {
    static const std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
      bool replaced = false;
      for (const auto& [entity, character] : kEntities) {
        if (value.compare(i, entity.size(), entity) == 0) {
          text += character;
          i += entity.size() - 1;
          replaced = true;
          break;
        }
      }
      if (!replaced) text += value[i];
    }
    return text;
  }

  XmlTree& tree_;
  std::string_view name_;
};

}  // namespace

void ParseXml(std::string_view bytes, std::string_view name, XmlTree& tree) {
  thread_local const ComApartment apartment;
  if (!apartment.Usable()) ThrowServiceFailure(E_FAIL);
  ComRef<IXMLDOMDocument2> document = NewDocument();

  ComRef<IStream> stream;
  stream = [&] {
    ComRef<IStream> made;
    *made.Out() = ::SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    if (!made) throw std::bad_alloc();
    return made;
  }();
  Variant source;
  source.get().vt = VT_UNKNOWN;
  source.get().punkVal = stream.get();
  stream->AddRef();  // the variant holds its own reference, released when it is cleared
  VARIANT_BOOL loaded = VARIANT_FALSE;
  const HRESULT result = document->load(source.get(), &loaded);
  if (FAILED(result) || loaded != VARIANT_TRUE) ThrowUnreadable(name, ProblemOf(document.get(), bytes));
  // Windows' MSXML refuses a document type declaration while loading; Wine's
  // loads it, so it is refused here the same way.
  ComRef<IXMLDOMDocumentType> documentType;
  Check(document->get_doctype(documentType.Out()));
  if (documentType) {
    ThrowUnreadable(name, ParseProblem{false, 0, 0, "declara un tipo de documento (<!DOCTYPE>), que no se admite"});
  }

  tree.Reserve(bytes.size());
  TreeCopier(tree, name).CopyChildren(document.get(), XmlTree::kDocumentNode, 0);
}

}  // namespace exchange
