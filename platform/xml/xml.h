// XML documents over libxml2. Parsing never touches the network, never
// loads a DTD and never expands entities, so a document cannot make us read
// a file or a URL (XXE). Nodes are light handles into their document and
// are valid while it lives. XPath is namespace-aware through prefixes the
// caller registers; serialisation writes UTF-8 or ISO-8859-1.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/exception.h"

struct _xmlNode;
struct _xmlDoc;

namespace xml {

class EXmlError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

// The namespace of NF-e, its events and the distribution service, and of CT-e.
inline constexpr const char* kNFeNamespace = "http://www.portalfiscal.inf.br/nfe";
inline constexpr const char* kCTeNamespace = "http://www.portalfiscal.inf.br/cte";
inline constexpr const char* kDSigNamespace = "http://www.w3.org/2000/09/xmldsig#";

// Prefix -> namespace URI pairs for XPath.
using Namespaces = std::vector<std::pair<std::string, std::string>>;

enum class Encoding { Utf8, Latin1 };

class Node {
public:
    Node() = default;
    explicit Node(_xmlNode* n) : node_(n) {}
    explicit operator bool() const { return node_ != nullptr; }
    bool operator==(const Node& o) const { return node_ == o.node_; }
    _xmlNode* Raw() const { return node_; }

    bool IsElement() const;
    // Local name; valid while the document lives.
    std::string_view Name() const;
    std::string QualifiedName() const;  // prefix:name as written
    std::string NamespaceUri() const;
    // Whether both are in one namespace (or both in none), without a copy of either URI.
    bool SameNamespace(const Node& other) const;
    // Text content of the node and its descendants.
    std::string Text() const;
    // The same uncopied: a leaf's one text as it lies in the document (valid
    // while it lives), any other content copied into `copy` and viewed there.
    std::string_view TextView(std::string& copy) const;
    // Replaces the content with one text node (escaped when written).
    void SetText(std::string_view text);

    bool HasAttribute(const std::string& name) const;
    std::string Attribute(const std::string& name, const std::string& def = "") const;
    void SetAttribute(const std::string& name, const std::string& value);
    void RemoveAttribute(const std::string& name);
    std::vector<std::pair<std::string, std::string>> Attributes() const;

    // Element navigation (text, comments and the like are skipped).
    Node Parent() const;
    Node FirstChild() const;
    Node Next() const;
    Node Child(std::string_view localName) const;  // first child element of that name
    std::vector<Node> Children(std::string_view localName = {}) const;
    // Text of the first child element of that name, "" when absent.
    std::string ChildText(std::string_view localName) const;

    // Visits this element and every element under it in document order.
    void Walk(const std::function<void(Node)>& visit) const;

    // A new last child element in this element's namespace (or in nsUri,
    // declared on it as default namespace when it differs).
    Node AddChild(const std::string& localName, std::string_view text = {});
    Node AddChildNs(const std::string& localName, const std::string& nsUri, std::string_view text = {});
    // Moves a copy of the other document's element (and its subtree) under this one.
    // The copy means the same, but namespaces declared inside it may come out
    // declared again on it under made-up prefixes (xmlns:default): never copy
    // a signed element this way, its signature would no longer verify.
    Node AppendCopy(Node other);
    void Remove();  // unlinks and frees this node

    std::vector<Node> Select(const std::string& xpath, const Namespaces& ns = {}) const;
    Node SelectFirst(const std::string& xpath, const Namespaces& ns = {}) const;
    // string() of the XPath expression: "" when nothing matches.
    std::string Value(const std::string& xpath, const Namespaces& ns = {}) const;

    // The subtree as text, without an XML declaration.
    std::string ToString() const;

private:
    _xmlNode* node_ = nullptr;
};

class Document {
public:
    Document() = default;
    ~Document();
    Document(Document&& o) noexcept : doc_(std::exchange(o.doc_, nullptr)) {}
    Document& operator=(Document&& o) noexcept;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Raises EXmlError with libxml2's message and line on malformed text.
    static Document Parse(std::string_view text);
    static Document LoadFile(const std::filesystem::path& file);
    // An empty document with its root element (in nsUri as default namespace when given).
    static Document Create(const std::string& rootName, const std::string& nsUri = "");
    // Adopts a libxml2 document.
    static Document Adopt(_xmlDoc* doc);

    explicit operator bool() const { return doc_ != nullptr; }
    _xmlDoc* Raw() const { return doc_; }
    Node Root() const;
    // The encoding the text declared ("" when none).
    std::string DeclaredEncoding() const;

    std::vector<Node> Select(const std::string& xpath, const Namespaces& ns = {}) const;
    Node SelectFirst(const std::string& xpath, const Namespaces& ns = {}) const;
    std::string Value(const std::string& xpath, const Namespaces& ns = {}) const;

    // With the declaration for the chosen encoding unless declaration is false.
    std::string ToString(Encoding enc = Encoding::Utf8, bool indent = false, bool declaration = true) const;
    void SaveFile(const std::filesystem::path& file, Encoding enc = Encoding::Utf8, bool indent = false) const;

private:
    explicit Document(_xmlDoc* d) : doc_(d) {}
    _xmlDoc* doc_ = nullptr;
};

// The text of the first element `localName` of namespace `nsUri`, read as a
// stream up to it: what follows it is neither read nor checked. Nothing when
// an element `stopAt` of that namespace comes first, when there is no such
// element, or when the text up to it is not well formed.
std::optional<std::string> FirstElementText(std::string_view text, const std::string& nsUri,
                                            const std::string& localName, const std::string& stopAt = "");

// Escapes &, <, >, " and ' for text written by hand into XML.
std::string Escape(std::string_view text);

// Installs the process-wide libxml2 settings (no network, no external
// entities); every entry point calls it, callers of raw libxml2 may too.
void Initialize();

}  // namespace xml
