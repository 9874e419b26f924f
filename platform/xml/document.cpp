// The DOM over libxml2: parsing with every external access closed,
// navigation, XPath, building and serialisation.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/xml/internal.h"
#include "platform/xml/parse_error.h"
#include "platform/xml/xml.h"

namespace xml {

namespace {

thread_local int g_localFiles = 0;

// Every external entity, DTD or schema part goes through here. Only local
// files, and only inside a LocalFilesAllowed scope (schema loading), pass.
xmlParserInputPtr GuardedLoader(const char* url, const char* id, xmlParserCtxtPtr ctxt) {
    std::string u = url ? url : "";
    bool local = u.find("://") == std::string::npos || u.rfind("file://", 0) == 0;
    if (g_localFiles > 0 && local) return xmlNoNetExternalEntityLoader(url, id, ctxt);
    return nullptr;
}

const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

std::string Str(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : std::string(); }

std::string TakeStr(xmlChar* s) {
    std::string out = Str(s);
    if (s) xmlFree(s);
    return out;
}

constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES;

// libxml2's own text and line of the last parse error ("" when it has none).
std::string ParseErrorCause(const xmlError* err) {
    if (!err || !err->message) return {};
    std::string m = err->message;
    while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
    if (err->line > 0) m += " (line " + std::to_string(err->line) + ")";
    return m;
}

// What a clerk reads of a text that is no well-formed XML: the usual faults
// of a file that came cut, empty or in another encoding, and its line.
std::string ParseErrorText(const xmlError* err) {
    std::string what = "o texto não é um XML bem formado";
    if (err) {
        switch (err->code) {
            case XML_ERR_DOCUMENT_EMPTY: what = "o arquivo está vazio"; break;
            case XML_ERR_TAG_NOT_FINISHED:
            case XML_ERR_LTSLASH_REQUIRED:
            case XML_ERR_GT_REQUIRED: what = "o documento termina antes do fim (arquivo incompleto)"; break;
            case XML_ERR_DOCUMENT_END: what = "há conteúdo depois do fim do documento"; break;
            case XML_ERR_TAG_NAME_MISMATCH: what = "uma marca de fechamento não corresponde à de abertura"; break;
            case XML_ERR_INVALID_CHAR:
            case XML_ERR_INVALID_ENCODING:
            case XML_ERR_UNSUPPORTED_ENCODING: what = "caractere inválido ou codificação diferente da declarada"; break;
            default: break;
        }
    }
    std::string msg = "XML inválido: " + what;
    if (err && err->line > 0 && err->code != XML_ERR_DOCUMENT_EMPTY) msg += " (linha " + std::to_string(err->line) + ")";
    return msg + ".";
}

struct XPathResult {
    xmlXPathContextPtr ctx = nullptr;
    xmlXPathObjectPtr obj = nullptr;
    ~XPathResult() {
        if (obj) xmlXPathFreeObject(obj);
        if (ctx) xmlXPathFreeContext(ctx);
    }
};

void SilentXPathError(void*, const xmlError*) {}

void Evaluate(XPathResult& r, xmlDocPtr doc, xmlNodePtr node, const std::string& expr, const Namespaces& ns) {
    if (!doc) throw EXmlError("XPath on an empty document");
    r.ctx = xmlXPathNewContext(doc);
    if (!r.ctx) throw EXmlError("Cannot create an XPath context");
    r.ctx->error = reinterpret_cast<xmlStructuredErrorFunc>(SilentXPathError);
    r.ctx->node = node ? node : xmlDocGetRootElement(doc);
    for (const auto& [prefix, uri] : ns)
        if (xmlXPathRegisterNs(r.ctx, X(prefix), X(uri)) != 0)
            throw EXmlError("Cannot register the XPath prefix " + prefix);
    r.obj = xmlXPathEvalExpression(X(expr), r.ctx);
    if (!r.obj) throw EXmlError("Invalid XPath expression: " + expr);
}

std::vector<Node> NodesOf(const XPathResult& r) {
    std::vector<Node> out;
    if (r.obj->type == XPATH_NODESET && r.obj->nodesetval)
        for (int i = 0; i < r.obj->nodesetval->nodeNr; ++i) out.emplace_back(r.obj->nodesetval->nodeTab[i]);
    return out;
}

xmlNodePtr NextElement(xmlNodePtr n) {
    while (n && n->type != XML_ELEMENT_NODE) n = n->next;
    return n;
}

}  // namespace

namespace detail {
LocalFilesAllowed::LocalFilesAllowed() {
    Initialize();
    ++g_localFiles;
}
LocalFilesAllowed::~LocalFilesAllowed() { --g_localFiles; }
}  // namespace detail

void Initialize() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(GuardedLoader);
    });
}

std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

// ---- Node

bool Node::IsElement() const { return node_ && node_->type == XML_ELEMENT_NODE; }

std::string_view Node::Name() const {
    if (!node_ || !node_->name) return {};
    return reinterpret_cast<const char*>(node_->name);
}

std::string Node::QualifiedName() const {
    if (!node_) return {};
    std::string n(Name());
    if (node_->type == XML_ELEMENT_NODE && node_->ns && node_->ns->prefix) return Str(node_->ns->prefix) + ":" + n;
    return n;
}

std::string Node::NamespaceUri() const {
    if (!node_ || (node_->type != XML_ELEMENT_NODE && node_->type != XML_ATTRIBUTE_NODE) || !node_->ns) return {};
    return Str(node_->ns->href);
}

bool Node::SameNamespace(const Node& other) const {
    const auto href = [](xmlNodePtr n) -> const char* {
        if (!n || (n->type != XML_ELEMENT_NODE && n->type != XML_ATTRIBUTE_NODE) || !n->ns || !n->ns->href) return "";
        return reinterpret_cast<const char*>(n->ns->href);
    };
    const char* a = href(node_);
    const char* b = href(other.node_);
    return a == b || std::strcmp(a, b) == 0;
}

namespace {

// A leaf element's one text, where it lies; nullptr for any other content.
const char* LeafText(const xmlNode* n) {
    const xmlNode* c = n->children;
    if (n->type == XML_ELEMENT_NODE && c && !c->next && c->content &&
        (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE))
        return reinterpret_cast<const char*>(c->content);
    return nullptr;
}

}  // namespace

std::string Node::Text() const {
    if (!node_) return {};
    // A leaf element's one text, straight from the document: no buffer in between.
    if (const char* t = LeafText(node_)) return t;
    return TakeStr(xmlNodeGetContent(node_));
}

std::string_view Node::TextView(std::string& copy) const {
    if (!node_) return {};
    if (const char* t = LeafText(node_)) return t;
    copy = TakeStr(xmlNodeGetContent(node_));
    return copy;
}

void Node::SetText(std::string_view text) {
    if (!node_) throw EXmlError("SetText on an empty node");
    xmlNodeSetContent(node_, nullptr);
    if (!text.empty())
        xmlAddChild(node_, xmlNewDocTextLen(node_->doc, reinterpret_cast<const xmlChar*>(text.data()),
                                            static_cast<int>(text.size())));
}

bool Node::HasAttribute(const std::string& name) const {
    return IsElement() && xmlHasProp(node_, X(name)) != nullptr;
}

std::string Node::Attribute(const std::string& name, const std::string& def) const {
    if (!IsElement()) return def;
    xmlChar* v = xmlGetProp(node_, X(name));
    return v ? TakeStr(v) : def;
}

void Node::SetAttribute(const std::string& name, const std::string& value) {
    if (!IsElement()) throw EXmlError("SetAttribute on something that is not an element");
    xmlSetProp(node_, X(name), X(value));
}

void Node::RemoveAttribute(const std::string& name) {
    if (!IsElement()) return;
    if (xmlAttrPtr a = xmlHasProp(node_, X(name))) xmlRemoveProp(a);
}

std::vector<std::pair<std::string, std::string>> Node::Attributes() const {
    std::vector<std::pair<std::string, std::string>> out;
    if (!IsElement()) return out;
    for (xmlAttrPtr a = node_->properties; a; a = a->next)
        out.emplace_back(Str(a->name), TakeStr(xmlNodeListGetString(node_->doc, a->children, 1)));
    return out;
}

Node Node::Parent() const {
    if (!node_ || !node_->parent || node_->parent->type != XML_ELEMENT_NODE) return Node();
    return Node(node_->parent);
}

Node Node::FirstChild() const { return node_ ? Node(NextElement(node_->children)) : Node(); }

Node Node::Next() const { return node_ ? Node(NextElement(node_->next)) : Node(); }

Node Node::Child(std::string_view localName) const {
    for (Node c = FirstChild(); c; c = c.Next())
        if (c.Name() == localName) return c;
    return Node();
}

std::vector<Node> Node::Children(std::string_view localName) const {
    std::vector<Node> out;
    for (Node c = FirstChild(); c; c = c.Next())
        if (localName.empty() || c.Name() == localName) out.push_back(c);
    return out;
}

std::string Node::ChildText(std::string_view localName) const {
    Node c = Child(localName);
    return c ? c.Text() : std::string();
}

void Node::Walk(const std::function<void(Node)>& visit) const {
    if (!IsElement()) return;
    xmlNodePtr root = node_;
    xmlNodePtr n = root;
    while (n) {
        visit(Node(n));
        if (xmlNodePtr c = NextElement(n->children)) {
            n = c;
            continue;
        }
        while (n && n != root) {
            if (xmlNodePtr s = NextElement(n->next)) {
                n = s;
                break;
            }
            n = n->parent;
        }
        if (n == root) break;
    }
}

Node Node::AddChild(const std::string& localName, std::string_view text) {
    if (!IsElement()) throw EXmlError("AddChild on something that is not an element");
    xmlNodePtr c = xmlNewDocNode(node_->doc, node_->ns, X(localName), nullptr);
    xmlAddChild(node_, c);
    Node child(c);
    if (!text.empty()) child.SetText(text);
    return child;
}

Node Node::AddChildNs(const std::string& localName, const std::string& nsUri, std::string_view text) {
    if (!IsElement()) throw EXmlError("AddChild on something that is not an element");
    if (node_->ns && Str(node_->ns->href) == nsUri) return AddChild(localName, text);
    xmlNodePtr c = xmlNewDocNode(node_->doc, nullptr, X(localName), nullptr);
    xmlAddChild(node_, c);
    xmlSetNs(c, xmlNewNs(c, X(nsUri), nullptr));
    Node child(c);
    if (!text.empty()) child.SetText(text);
    return child;
}

Node Node::AppendCopy(Node other) {
    if (!IsElement() || !other) throw EXmlError("AppendCopy needs two elements");
    xmlNodePtr copy = xmlDocCopyNode(other.node_, node_->doc, 1);
    if (!copy) throw EXmlError("Cannot copy the node");
    xmlAddChild(node_, copy);
    xmlReconciliateNs(node_->doc, copy);
    return Node(copy);
}

void Node::Remove() {
    if (!node_) return;
    xmlUnlinkNode(node_);
    xmlFreeNode(node_);
    node_ = nullptr;
}

std::vector<Node> Node::Select(const std::string& xpath, const Namespaces& ns) const {
    if (!node_) return {};
    XPathResult r;
    Evaluate(r, node_->doc, node_, xpath, ns);
    return NodesOf(r);
}

Node Node::SelectFirst(const std::string& xpath, const Namespaces& ns) const {
    auto nodes = Select(xpath, ns);
    return nodes.empty() ? Node() : nodes.front();
}

std::string Node::Value(const std::string& xpath, const Namespaces& ns) const {
    if (!node_) return {};
    XPathResult r;
    Evaluate(r, node_->doc, node_, xpath, ns);
    return TakeStr(xmlXPathCastToString(r.obj));
}

std::string Node::ToString() const {
    if (!node_) return {};
    xmlBufferPtr buf = xmlBufferCreate();
    xmlNodeDump(buf, node_->doc, node_, 0, 0);
    std::string out(reinterpret_cast<const char*>(xmlBufferContent(buf)), static_cast<size_t>(xmlBufferLength(buf)));
    xmlBufferFree(buf);
    return out;
}

// ---- Document

Document::~Document() {
    if (doc_) xmlFreeDoc(doc_);
}

Document& Document::operator=(Document&& o) noexcept {
    if (this != &o) {
        if (doc_) xmlFreeDoc(doc_);
        doc_ = std::exchange(o.doc_, nullptr);
    }
    return *this;
}

Document Document::Parse(std::string_view text) {
    Initialize();
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) throw EXmlError("Cannot create an XML parser");
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, text.data(), static_cast<int>(text.size()), nullptr, nullptr, kParseOptions);
    if (!doc || !ctxt->wellFormed) {
        const xmlError* err = xmlCtxtGetLastError(ctxt);
        std::string msg = ParseErrorText(err), causa = ParseErrorCause(err);
        if (doc) xmlFreeDoc(doc);
        xmlFreeParserCtxt(ctxt);
        throw EXmlParseError(std::move(msg), std::move(causa));
    }
    xmlFreeParserCtxt(ctxt);
    if (!xmlDocGetRootElement(doc)) {
        xmlFreeDoc(doc);
        throw EXmlParseError("XML inválido: o documento não tem elemento raiz.", "no root element");
    }
    return Document(doc);
}

std::optional<std::string> FirstElementText(std::string_view text, const std::string& nsUri,
                                            const std::string& localName, const std::string& stopAt) {
    Initialize();
    xmlTextReaderPtr r = xmlReaderForMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                            kParseOptions);
    if (!r) return std::nullopt;
    auto e = [&](const std::string& nome) {
        return !nome.empty() && xmlStrEqual(xmlTextReaderConstLocalName(r), BAD_CAST nome.c_str()) &&
               xmlStrEqual(xmlTextReaderConstNamespaceUri(r), BAD_CAST nsUri.c_str());
    };
    std::optional<std::string> achado;
    while (xmlTextReaderRead(r) == 1) {
        if (xmlTextReaderNodeType(r) != XML_READER_TYPE_ELEMENT) continue;
        if (e(stopAt)) break;
        if (e(localName)) {
            xmlChar* v = xmlTextReaderReadString(r);
            if (v) achado = std::string(reinterpret_cast<const char*>(v));
            xmlFree(v);
            break;
        }
    }
    xmlFreeTextReader(r);
    return achado;
}

Document Document::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw EXmlParseError("Não foi possível ler o arquivo XML " + file.string() + ".", "cannot open " + file.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    try {
        return Parse(ss.str());
    } catch (const EXmlParseError& e) {
        throw EXmlParseError(file.filename().string() + ": " + e.Message, e.Causa);
    }
}

Document Document::Create(const std::string& rootName, const std::string& nsUri) {
    Initialize();
    xmlDocPtr doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    xmlNodePtr root = xmlNewDocNode(doc, nullptr, X(rootName), nullptr);
    xmlDocSetRootElement(doc, root);
    if (!nsUri.empty()) xmlSetNs(root, xmlNewNs(root, X(nsUri), nullptr));
    return Document(doc);
}

Document Document::Adopt(_xmlDoc* doc) { return Document(doc); }

Node Document::Root() const { return doc_ ? Node(xmlDocGetRootElement(doc_)) : Node(); }

std::string Document::DeclaredEncoding() const { return doc_ ? Str(doc_->encoding) : std::string(); }

std::vector<Node> Document::Select(const std::string& xpath, const Namespaces& ns) const {
    XPathResult r;
    Evaluate(r, doc_, reinterpret_cast<xmlNodePtr>(doc_), xpath, ns);
    return NodesOf(r);
}

Node Document::SelectFirst(const std::string& xpath, const Namespaces& ns) const {
    auto nodes = Select(xpath, ns);
    return nodes.empty() ? Node() : nodes.front();
}

std::string Document::Value(const std::string& xpath, const Namespaces& ns) const {
    XPathResult r;
    Evaluate(r, doc_, reinterpret_cast<xmlNodePtr>(doc_), xpath, ns);
    return TakeStr(xmlXPathCastToString(r.obj));
}

std::string Document::ToString(Encoding enc, bool indent, bool declaration) const {
    if (!doc_) return {};
    xmlBufferPtr buf = xmlBufferCreate();
    int opts = (indent ? XML_SAVE_FORMAT : 0) | (declaration ? 0 : XML_SAVE_NO_DECL);
    const char* encName = enc == Encoding::Latin1 ? "ISO-8859-1" : "UTF-8";
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buf, encName, opts);
    if (!save) {
        xmlBufferFree(buf);
        throw EXmlError("Cannot serialise the document");
    }
    long rc = xmlSaveDoc(save, doc_);
    xmlSaveClose(save);
    std::string out(reinterpret_cast<const char*>(xmlBufferContent(buf)), static_cast<size_t>(xmlBufferLength(buf)));
    xmlBufferFree(buf);
    if (rc < 0) throw EXmlError("Cannot serialise the document");
    return out;
}

void Document::SaveFile(const std::filesystem::path& file, Encoding enc, bool indent) const {
    std::string text = ToString(enc, indent);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) throw EXmlError("Cannot write the XML file " + file.string());
}

}  // namespace xml
