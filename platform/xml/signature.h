// Enveloped XML-DSig signatures with an X.509 certificate (xmlsec over
// OpenSSL), in the layout the tax authority's documents and events use:
// the Signature element follows the signed element (infNFe, infEvento...)
// as its sibling, references it by its Id attribute, and carries the
// signer's certificate. Verification only follows same-document
// references and a fixed set of algorithms, so a signature cannot make us
// run XSLT or fetch anything.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/xml/xml.h"

namespace xml {

class ESignatureError : public EXmlError {
public:
    using EXmlError::EXmlError;
};

// A private key with its certificate. Passwords are used to open the
// material and are never kept nor written into error texts.
class SigningKey {
public:
    static SigningKey FromPkcs12(const std::string& data, const std::string& password);
    static SigningKey FromPkcs12File(const std::filesystem::path& file, const std::string& password);
    static SigningKey FromPem(const std::string& keyPem, const std::string& certPem, const std::string& password = "");
    static SigningKey FromPemFiles(const std::filesystem::path& keyFile, const std::filesystem::path& certFile,
                                   const std::string& password = "");
    ~SigningKey();
    SigningKey(SigningKey&&) noexcept;
    SigningKey& operator=(SigningKey&&) noexcept;
    void* Raw() const { return key_; }  // xmlSecKeyPtr

private:
    explicit SigningKey(void* key) : key_(key) {}
    void* key_ = nullptr;
};

enum class SignatureAlgorithm {
    RsaSha1,    // what the NF-e, CT-e and event schemas fix
    RsaSha256,
};

// Signs `target` (an element with the attribute idAttribute) and appends
// the Signature as the last child of target's parent. Returns the Signature.
Node SignEnveloped(Document& doc, Node target, const SigningKey& key,
                   SignatureAlgorithm alg = SignatureAlgorithm::RsaSha1, const std::string& idAttribute = "Id");
// Each of the targets, in order, as above; the signatures made.
std::vector<Node> SignEnveloped(Document& doc, const std::vector<Node>& targets, const SigningKey& key,
                                SignatureAlgorithm alg = SignatureAlgorithm::RsaSha1,
                                const std::string& idAttribute = "Id");

struct VerifyOptions {
    // PEM certificates trusted as issuers of the signer's certificate. Empty:
    // the embedded certificate's key is used without a chain check (it
    // proves the document is intact, not who signed it).
    std::string TrustedCertificatesPem;
    std::string IdAttribute = "Id";
};

struct VerifyResult {
    bool Valid = false;
    std::string Error;  // why it is not valid
};

// Verifies one ds:Signature element of the document.
VerifyResult VerifySignature(const Document& doc, Node signature, const VerifyOptions& options = {});
// Verifies every ds:Signature of the document; not valid when there is none.
VerifyResult VerifySignatures(const Document& doc, const VerifyOptions& options = {});

}  // namespace xml
