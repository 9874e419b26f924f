// xmlsec signing and verification. xmlsec and its OpenSSL back-end are
// initialised once per process; its error output is captured per thread so
// that failures read as a sentence and nothing goes to stderr.
#include "platform/xml/signature.h"

#include <libxml/tree.h>
#include <libxml/valid.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/keysmngr.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <cctype>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>

namespace xml {

namespace {

thread_local std::string g_lastError;

void CaptureError(const char*, int, const char* func, const char* errorObject, const char* errorSubject, int reason,
                  const char* msg) {
    (void)errorObject;
    std::string text;
    for (xmlSecSize i = 0; i < XMLSEC_ERRORS_MAX_NUMBER && xmlSecErrorsGetMsg(i); ++i)
        if (xmlSecErrorsGetCode(i) == reason) {
            text = xmlSecErrorsGetMsg(i);
            break;
        }
    if (errorSubject && *errorSubject) text += std::string(text.empty() ? "" : " ") + "(" + errorSubject + ")";
    if (msg && *msg) text += std::string(text.empty() ? "" : ": ") + msg;
    if (text.empty() && func) text = func;
    g_lastError = text;
}

void InitXmlSec() {
    static std::once_flag once;
    static std::string failure;
    std::call_once(once, [] {
        Initialize();
        if (xmlSecInit() < 0) failure = "xmlsec initialisation failed";
        else if (xmlSecCheckVersion() != 1) failure = "xmlsec library version mismatch";
        else if (xmlSecCryptoAppInit(nullptr) < 0) failure = "xmlsec crypto initialisation failed";
        else if (xmlSecCryptoInit() < 0) failure = "xmlsec crypto back-end initialisation failed";
        // After xmlSecInit, which installs its own printing callback.
        xmlSecErrorsSetCallback(CaptureError);
    });
    if (!failure.empty()) throw ESignatureError(failure);
}

std::string LastError() {
    std::string e = g_lastError;
    g_lastError.clear();
    return e.empty() ? "unknown error" : e;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ESignatureError("Cannot read " + file.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const xmlSecByte* B(const std::string& s) { return reinterpret_cast<const xmlSecByte*>(s.data()); }

struct DSigCtx {
    xmlSecDSigCtxPtr ctx = nullptr;
    xmlSecKeysMngrPtr mngr = nullptr;
    ~DSigCtx() {
        if (ctx) xmlSecDSigCtxDestroy(ctx);
        if (mngr) xmlSecKeysMngrDestroy(mngr);
    }
};

// Only the transforms the fiscal documents use: no XSLT, no XPath filters,
// no references outside the document.
void Restrict(xmlSecDSigCtxPtr ctx) {
    ctx->enabledReferenceUris = xmlSecTransformUriTypeEmpty | xmlSecTransformUriTypeSameDocument;
    for (xmlSecTransformId t : {xmlSecTransformEnvelopedId, xmlSecTransformInclC14NId,
                                xmlSecTransformInclC14NWithCommentsId, xmlSecTransformExclC14NId,
                                xmlSecTransformSha1Id, xmlSecTransformSha256Id})
        xmlSecDSigCtxEnableReferenceTransform(ctx, t);
    for (xmlSecTransformId t : {xmlSecTransformInclC14NId, xmlSecTransformInclC14NWithCommentsId,
                                xmlSecTransformExclC14NId, xmlSecTransformRsaSha1Id, xmlSecTransformRsaSha256Id})
        xmlSecDSigCtxEnableSignatureTransform(ctx, t);
    ctx->keyInfoReadCtx.maxRetrievalMethodLevel = 0;
    xmlSecPtrListAdd(&ctx->keyInfoReadCtx.enabledKeyData, const_cast<void*>(static_cast<const void*>(xmlSecKeyDataX509Id)));
    xmlSecPtrListAdd(&ctx->keyInfoReadCtx.enabledKeyData, const_cast<void*>(static_cast<const void*>(xmlSecKeyDataRsaId)));
}

// Registers the Id attributes as XML IDs so "#..." references resolve.
// Refuses duplicate values, which would let a reference point elsewhere
// than the element a reader looks at.
void RegisterIds(xmlDocPtr doc, const std::string& idAttribute) {
    std::set<std::string> seen;
    xmlNodePtr root = xmlDocGetRootElement(doc);
    for (xmlNodePtr n = root; n;) {
        if (n->type == XML_ELEMENT_NODE) {
            if (xmlAttrPtr a = xmlHasProp(n, reinterpret_cast<const xmlChar*>(idAttribute.c_str()))) {
                xmlChar* v = xmlNodeListGetString(doc, a->children, 1);
                std::string value = v ? reinterpret_cast<char*>(v) : "";
                if (v) xmlFree(v);
                if (!seen.insert(value).second) throw ESignatureError("Duplicate " + idAttribute + " \"" + value + "\"");
                xmlAttrPtr existing = xmlGetID(doc, reinterpret_cast<const xmlChar*>(value.c_str()));
                if (!existing) xmlAddID(nullptr, doc, reinterpret_cast<const xmlChar*>(value.c_str()), a);
            }
        }
        if (n->children && n->type == XML_ELEMENT_NODE) {
            n = n->children;
            continue;
        }
        while (n && !n->next) {
            n = n->parent;
            if (n == root || (n && n->type == XML_DOCUMENT_NODE)) n = nullptr;
        }
        if (n) n = n->next;
    }
}

// The Id of one element registered in its document: a copy made for
// signing or checking one element (see CopiaDoPai) needs only the Id its
// reference names, and the duplicates were looked for in the whole document.
void RegisterIdOf(xmlDocPtr doc, xmlNodePtr element, const std::string& idAttribute) {
    xmlAttrPtr a = element ? xmlHasProp(element, reinterpret_cast<const xmlChar*>(idAttribute.c_str())) : nullptr;
    if (!a) return;
    xmlChar* v = xmlNodeListGetString(doc, a->children, 1);
    if (v && !xmlGetID(doc, v)) xmlAddID(nullptr, doc, v, a);
    if (v) xmlFree(v);
}

// Whether the element and a Signature beside it canonicalise the same in
// a copy of their parent made a document of its own. Inclusive C14N
// renders on the signed element every namespace and xml: attribute it
// inherits; the copy carries its parent's own declarations and declares on
// its root only the namespaces its nodes use. So what lies above the parent
// may declare the default namespace and nothing else, and no xml: attribute.
// Canonicalising in place walks the whole document, which makes signing or
// checking each note of a lot cost as much as the lot.
bool CopiaDoPaiEquivale(xmlNodePtr parent) {
    if (!parent || parent->type != XML_ELEMENT_NODE) return false;
    for (xmlNodePtr a = parent->parent; a && a->type == XML_ELEMENT_NODE; a = a->parent) {
        for (xmlNsPtr ns = a->nsDef; ns; ns = ns->next)
            if (ns->prefix) return false;
        for (xmlAttrPtr at = a->properties; at; at = at->next)
            if (at->ns && at->ns->prefix && xmlStrEqual(at->ns->prefix, BAD_CAST "xml")) return false;
    }
    return true;
}

// The parent of `node` copied as the root of a document of its own, and
// the copy of `node` in it.
struct CopiaDoPai {
    xmlDocPtr doc = nullptr;
    xmlNodePtr no = nullptr;
    CopiaDoPai(xmlNodePtr node) {
        xmlNodePtr parent = node->parent;
        doc = xmlNewDoc(BAD_CAST "1.0");
        if (!doc) return;
        xmlNodePtr raiz = xmlDocCopyNode(parent, doc, 1);
        if (!raiz) return;
        xmlDocSetRootElement(doc, raiz);
        for (xmlNodePtr o = parent->children, c = raiz->children; o && c; o = o->next, c = c->next)
            if (o == node) {
                no = c;
                break;
            }
    }
    ~CopiaDoPai() {
        if (doc) xmlFreeDoc(doc);
    }
    CopiaDoPai(const CopiaDoPai&) = delete;
    CopiaDoPai& operator=(const CopiaDoPai&) = delete;
};

}  // namespace

// ---- keys

SigningKey::~SigningKey() {
    if (key_) xmlSecKeyDestroy(static_cast<xmlSecKeyPtr>(key_));
}
SigningKey::SigningKey(SigningKey&& o) noexcept : key_(std::exchange(o.key_, nullptr)) {}
SigningKey& SigningKey::operator=(SigningKey&& o) noexcept {
    if (this != &o) {
        if (key_) xmlSecKeyDestroy(static_cast<xmlSecKeyPtr>(key_));
        key_ = std::exchange(o.key_, nullptr);
    }
    return *this;
}

SigningKey SigningKey::FromPkcs12(const std::string& data, const std::string& password) {
    InitXmlSec();
    xmlSecKeyPtr key = xmlSecCryptoAppKeyLoadMemory(B(data), static_cast<xmlSecSize>(data.size()),
                                                    xmlSecKeyDataFormatPkcs12, password.c_str(), nullptr, nullptr);
    if (!key) {
        g_lastError.clear();
        throw ESignatureError("Cannot open the PKCS#12 certificate (wrong password or damaged file)");
    }
    return SigningKey(key);
}

SigningKey SigningKey::FromPkcs12File(const std::filesystem::path& file, const std::string& password) {
    return FromPkcs12(ReadFile(file), password);
}

SigningKey SigningKey::FromPem(const std::string& keyPem, const std::string& certPem, const std::string& password) {
    InitXmlSec();
    xmlSecKeyPtr key = xmlSecCryptoAppKeyLoadMemory(B(keyPem), static_cast<xmlSecSize>(keyPem.size()),
                                                    xmlSecKeyDataFormatPem,
                                                    password.empty() ? nullptr : password.c_str(), nullptr, nullptr);
    if (!key) {
        g_lastError.clear();
        throw ESignatureError("Cannot read the private key (wrong password or not a PEM key)");
    }
    if (xmlSecCryptoAppKeyCertLoadMemory(key, B(certPem), static_cast<xmlSecSize>(certPem.size()),
                                         xmlSecKeyDataFormatPem) < 0) {
        xmlSecKeyDestroy(key);
        g_lastError.clear();
        throw ESignatureError("Cannot read the certificate (not a PEM certificate)");
    }
    return SigningKey(key);
}

SigningKey SigningKey::FromPemFiles(const std::filesystem::path& keyFile, const std::filesystem::path& certFile,
                                    const std::string& password) {
    return FromPem(ReadFile(keyFile), ReadFile(certFile), password);
}

// ---- signing

namespace {

// registrar: whether the document's Ids still have to be registered (signing
// adds none, so one registration serves every element of a document).
Node AssinaEnvelopada(Document& doc, Node target, const SigningKey& key, SignatureAlgorithm alg,
                      const std::string& idAttribute, bool registrar) {
    InitXmlSec();
    if (!doc || !target.IsElement()) throw ESignatureError("Nothing to sign");
    if (!key.Raw()) throw ESignatureError("No signing key");
    std::string id = target.Attribute(idAttribute);
    if (id.empty()) throw ESignatureError("The element " + std::string(target.Name()) + " has no " + idAttribute);
    xmlNodePtr parent = target.Raw()->parent;
    if (!parent || parent->type != XML_ELEMENT_NODE) throw ESignatureError("The signed element needs a parent");
    if (registrar) RegisterIds(doc.Raw(), idAttribute);
    // Signed on a copy of the parent where that gives the same bytes; the
    // signature is then put beside the original element.
    std::unique_ptr<CopiaDoPai> copia;
    xmlNodePtr alvo = target.Raw();
    if (CopiaDoPaiEquivale(parent)) {
        copia = std::make_unique<CopiaDoPai>(alvo);
        if (!copia->no) throw ESignatureError("Cannot copy the signed element");
        RegisterIdOf(copia->doc, copia->no, idAttribute);
        alvo = copia->no;
    }
    xmlDocPtr onde = copia ? copia->doc : doc.Raw();
    xmlNodePtr pai = alvo->parent;

    bool sha256 = alg == SignatureAlgorithm::RsaSha256;
    xmlNodePtr sig = xmlSecTmplSignatureCreate(onde, xmlSecTransformInclC14NId,
                                               sha256 ? xmlSecTransformRsaSha256Id : xmlSecTransformRsaSha1Id, nullptr);
    if (!sig) throw ESignatureError("Cannot build the signature: " + LastError());
    xmlAddChild(pai, sig);
    std::string uri = "#" + id;
    xmlNodePtr ref = xmlSecTmplSignatureAddReference(sig, sha256 ? xmlSecTransformSha256Id : xmlSecTransformSha1Id,
                                                     nullptr, reinterpret_cast<const xmlChar*>(uri.c_str()), nullptr);
    xmlNodePtr keyInfo = ref ? xmlSecTmplSignatureEnsureKeyInfo(sig, nullptr) : nullptr;
    xmlNodePtr x509 = keyInfo ? xmlSecTmplKeyInfoAddX509Data(keyInfo) : nullptr;
    if (!ref || !xmlSecTmplReferenceAddTransform(ref, xmlSecTransformEnvelopedId) ||
        !xmlSecTmplReferenceAddTransform(ref, xmlSecTransformInclC14NId) || !x509 ||
        !xmlSecTmplX509DataAddCertificate(x509)) {
        xmlUnlinkNode(sig);
        xmlFreeNode(sig);
        throw ESignatureError("Cannot build the signature: " + LastError());
    }

    DSigCtx d;
    d.ctx = xmlSecDSigCtxCreate(nullptr);
    if (!d.ctx) throw ESignatureError("Cannot create the signing context");
    Restrict(d.ctx);
    // The key is lent to the context, not copied: a copy decodes the whole
    // key again, which costs a good part of a signature. Signing only reads it.
    d.ctx->signKey = static_cast<xmlSecKeyPtr>(key.Raw());
    const int assinou = xmlSecDSigCtxSign(d.ctx, sig);
    d.ctx->signKey = nullptr;
    if (assinou < 0) {
        std::string err = LastError();
        xmlUnlinkNode(sig);
        xmlFreeNode(sig);
        throw ESignatureError("Signing failed: " + err);
    }
    if (copia) {
        xmlNodePtr feita = xmlDocCopyNode(sig, doc.Raw(), 1);
        if (!feita) throw ESignatureError("Cannot copy the signature");
        xmlAddChild(parent, feita);
        sig = feita;
    }
    return Node(sig);
}

}  // namespace

Node SignEnveloped(Document& doc, Node target, const SigningKey& key, SignatureAlgorithm alg,
                   const std::string& idAttribute) {
    return AssinaEnvelopada(doc, target, key, alg, idAttribute, true);
}

std::vector<Node> SignEnveloped(Document& doc, const std::vector<Node>& targets, const SigningKey& key,
                                SignatureAlgorithm alg, const std::string& idAttribute) {
    std::vector<Node> feitas;
    for (const Node& t : targets) feitas.push_back(AssinaEnvelopada(doc, t, key, alg, idAttribute, feitas.empty()));
    return feitas;
}

// ---- verification

// A key manager per set of trusted certificates, made once per process:
// xmlsec's manager loads the system's certificate store when it is made,
// which costs far more than checking a signature.
struct GerenteChaves {
    xmlSecKeysMngrPtr mngr = nullptr;
    std::string erro;
    std::mutex uso;
    // The key of each certificate (its base64 text) a signature checked
    // under these trusted certificates carried, with the certificate's
    // validity: decoding and checking the certificate of every signature
    // costs as much as the signature itself.
    struct Conhecida {
        xmlSecKeyPtr chave = nullptr;
        std::time_t de = 0, ate = 0;
    };
    std::map<std::string, Conhecida> conhecidas;
};

// The base64 text of the signature's only certificate, when its KeyInfo
// holds just that (X509Data with one X509Certificate); "" otherwise.
std::string CertificadoUnico(xmlNodePtr signature) {
    auto unicoFilho = [](xmlNodePtr pai, const char* nome) -> xmlNodePtr {
        xmlNodePtr achado = nullptr;
        for (xmlNodePtr c = pai ? pai->children : nullptr; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE) continue;
            if (achado || !xmlStrEqual(c->name, BAD_CAST nome) || !c->ns ||
                !xmlStrEqual(c->ns->href, BAD_CAST kDSigNamespace))
                return nullptr;
            achado = c;
        }
        return achado;
    };
    xmlNodePtr keyInfo = nullptr;
    for (xmlNodePtr c = signature->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, BAD_CAST "KeyInfo")) keyInfo = c;
    xmlNodePtr cert = unicoFilho(unicoFilho(keyInfo, "X509Data"), "X509Certificate");
    if (!cert) return {};
    for (xmlNodePtr c = cert->children; c; c = c->next)
        if (c->type != XML_TEXT_NODE) return {};
    xmlChar* texto = xmlNodeGetContent(cert);
    std::string b64;
    for (const xmlChar* p = texto; p && *p; ++p)
        if (!std::isspace(*p)) b64 += static_cast<char>(*p);
    if (texto) xmlFree(texto);
    return b64;
}

// The validity of the certificate of that base64 text; false when it does not read.
bool ValidadeCertificado(const std::string& b64, std::time_t& de, std::time_t& ate) {
    std::string der(b64.size(), '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(der.data()),
                                  reinterpret_cast<const unsigned char*>(b64.data()), static_cast<int>(b64.size()));
    if (n <= 0) return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
    X509* x = d2i_X509(nullptr, &p, n);
    if (!x) return false;
    std::tm a{}, b{};
    const bool ok = ASN1_TIME_to_tm(X509_get0_notBefore(x), &a) == 1 && ASN1_TIME_to_tm(X509_get0_notAfter(x), &b) == 1;
    X509_free(x);
    if (!ok) return false;
    de = timegm(&a);
    ate = timegm(&b);
    return true;
}

GerenteChaves& GerenteDaConfianca(const std::string& pem, std::string& erro) {
    static std::mutex m;
    // Never freed: the managers live as long as the process.
    static auto* feitos = new std::map<std::string, std::unique_ptr<GerenteChaves>>;
    std::lock_guard<std::mutex> trava(m);
    auto& g = (*feitos)[pem];
    if (!g) {
        g = std::make_unique<GerenteChaves>();
        g->mngr = xmlSecKeysMngrCreate();
        if (!g->mngr || xmlSecCryptoAppDefaultKeysMngrInit(g->mngr) < 0) {
            g->erro = "cannot create the key manager";
        } else if (!pem.empty()) {
            // The PEM text may hold several certificates; each is trusted.
            const std::string end = "-----END CERTIFICATE-----";
            size_t pos = 0;
            int loaded = 0;
            while (g->erro.empty() && (pos = pem.find("-----BEGIN CERTIFICATE-----", pos)) != std::string::npos) {
                size_t stop = pem.find(end, pos);
                if (stop == std::string::npos) break;
                std::string one = pem.substr(pos, stop + end.size() - pos) + "\n";
                if (xmlSecCryptoAppKeysMngrCertLoadMemory(g->mngr, B(one), static_cast<xmlSecSize>(one.size()),
                                                          xmlSecKeyDataFormatPem, xmlSecKeyDataTypeTrusted) < 0)
                    g->erro = "cannot read a trusted certificate";
                ++loaded;
                pos = stop;
            }
            if (g->erro.empty() && !loaded) g->erro = "no trusted certificate in the given text";
        }
    }
    erro = g->erro;
    return *g;
}

namespace {

// One signature of a document whose Ids are registered.
// gerente, erro: the key manager of options' trusted certificates and why it is not usable.
VerifyResult VerificaRegistrada(Node signature, const VerifyOptions& options, GerenteChaves& gerente,
                                const std::string& erro) {
    VerifyResult r;
    // The reference must name the signed sibling (or the signature's own
    // parent), so a valid signature over some other element is not taken
    // for a signature of this one.
    Node reference = signature.SelectFirst("ds:SignedInfo/ds:Reference", {{"ds", kDSigNamespace}});
    std::string uri = reference ? reference.Attribute("URI") : "";
    if (reference.Next() && reference.Next().Name() == "Reference") {
        r.Error = "more than one reference";
        return r;
    }
    if (uri.size() < 2 || uri[0] != '#') {
        r.Error = "the signature does not reference an element by its " + options.IdAttribute;
        return r;
    }
    Node parent = signature.Parent();
    bool placed = parent && parent.Attribute(options.IdAttribute) == uri.substr(1);
    for (Node s = parent.FirstChild(); s && !placed; s = s.Next())
        if (s != signature && s.Attribute(options.IdAttribute) == uri.substr(1)) placed = true;
    if (!placed) {
        r.Error = "the signature references an element outside its own place";
        return r;
    }

    if (!erro.empty()) {
        r.Error = erro;
        return r;
    }
    // One verification at a time per manager: xmlsec does not promise that
    // a key manager can be read from two threads at once.
    std::lock_guard<std::mutex> uso(gerente.uso);
    DSigCtx d;
    d.ctx = xmlSecDSigCtxCreate(gerente.mngr);
    if (!d.ctx) {
        r.Error = "cannot create the verification context";
        return r;
    }
    Restrict(d.ctx);
    if (options.TrustedCertificatesPem.empty())
        d.ctx->keyInfoReadCtx.flags |= XMLSEC_KEYINFO_FLAGS_X509DATA_DONT_VERIFY_CERTS;
    // Checked on a copy of the parent where that gives the same bytes (see
    // CopiaDoPaiEquivale); the placement above was checked in the document.
    xmlNodePtr alvo = signature.Raw();
    std::unique_ptr<CopiaDoPai> copia;
    if (CopiaDoPaiEquivale(alvo->parent)) {
        copia = std::make_unique<CopiaDoPai>(alvo);
        if (!copia->no) {
            r.Error = "cannot copy the signed element";
            return r;
        }
        // The referenced element is the copy's root or a child of it (placement above).
        xmlNodePtr referido = nullptr;
        const std::string id = uri.substr(1);
        xmlNodePtr raiz = xmlDocGetRootElement(copia->doc);
        if (Node(raiz).Attribute(options.IdAttribute) == id) referido = raiz;
        for (xmlNodePtr c = raiz->children; c && !referido; c = c->next)
            if (c != copia->no && c->type == XML_ELEMENT_NODE && Node(c).Attribute(options.IdAttribute) == id)
                referido = c;
        RegisterIdOf(copia->doc, referido, options.IdAttribute);
        alvo = copia->no;
    }
    // A certificate already checked under these trusted certificates, and
    // still within its validity, lends its key; any other is read and
    // checked from the KeyInfo.
    const std::string certificado = CertificadoUnico(alvo);
    const std::time_t agora = std::time(nullptr);
    const auto conhecida = certificado.empty() ? gerente.conhecidas.end() : gerente.conhecidas.find(certificado);
    const bool emprestada =
        conhecida != gerente.conhecidas.end() && agora >= conhecida->second.de && agora <= conhecida->second.ate;
    if (emprestada) d.ctx->signKey = conhecida->second.chave;
    const int verificou = xmlSecDSigCtxVerify(d.ctx, alvo);
    if (emprestada) d.ctx->signKey = nullptr;
    if (verificou < 0) {
        r.Error = "cannot verify: " + LastError();
        return r;
    }
    if (d.ctx->status != xmlSecDSigStatusSucceeded) {
        g_lastError.clear();
        r.Error = "the signature does not match the signed content";
        return r;
    }
    GerenteChaves::Conhecida nova;
    if (!emprestada && !certificado.empty() && d.ctx->signKey &&
        ValidadeCertificado(certificado, nova.de, nova.ate) && (nova.chave = xmlSecKeyDuplicate(d.ctx->signKey))) {
        auto& lugar = gerente.conhecidas[certificado];
        if (lugar.chave) xmlSecKeyDestroy(lugar.chave);
        lugar = nova;
    }
    r.Valid = true;
    return r;
}

// The document's Ids registered for its checks; false, with the reason in
// `r`, when two elements share one.
bool RegistraIdsParaVerificar(const Document& doc, const VerifyOptions& options, VerifyResult& r) {
    try {
        RegisterIds(doc.Raw(), options.IdAttribute);
        return true;
    } catch (const ESignatureError& e) {
        r.Error = e.Message;
        return false;
    }
}

bool EhAssinatura(const Document& doc, Node signature) {
    return doc && signature.IsElement() && signature.Name() == "Signature" &&
           signature.NamespaceUri() == kDSigNamespace;
}

}  // namespace

VerifyResult VerifySignature(const Document& doc, Node signature, const VerifyOptions& options) {
    InitXmlSec();
    VerifyResult r;
    if (!EhAssinatura(doc, signature)) {
        r.Error = "not a signature element";
        return r;
    }
    if (!RegistraIdsParaVerificar(doc, options, r)) return r;
    std::string erro;
    GerenteChaves& gerente = GerenteDaConfianca(options.TrustedCertificatesPem, erro);
    return VerificaRegistrada(signature, options, gerente, erro);
}

VerifyResult VerifySignatures(const Document& doc, const VerifyOptions& options) {
    InitXmlSec();
    VerifyResult r;
    auto sigs = doc.Select("//ds:Signature", {{"ds", kDSigNamespace}});
    if (sigs.empty()) {
        r.Error = "the document has no signature";
        return r;
    }
    // The Ids registered (and checked for duplicates) once for all of them.
    if (!RegistraIdsParaVerificar(doc, options, r)) return r;
    std::string erro;
    GerenteChaves& gerente = GerenteDaConfianca(options.TrustedCertificatesPem, erro);
    for (Node s : sigs) {
        if (!EhAssinatura(doc, s)) {
            r.Error = "not a signature element";
            return r;
        }
        r = VerificaRegistrada(s, options, gerente, erro);
        if (!r.Valid) return r;
    }
    return r;
}

}  // namespace xml
