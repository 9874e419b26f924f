// Sandbox certificates, made with OpenSSL when a test (or the host's demo)
// first asks for them. Nothing here is a real credential: every key is
// generated on the spot (a company's once per run, see CertificadoEmpresa).
//   CA ........ "Korva Test CA", trusted by the tests
//   Server .... 127.0.0.1 / localhost, issued by the CA
//   Client .... "Korva Test Client", RSA (it also signs XML), issued by the CA
//               (PEM, encrypted PEM, PKCS#12)
//   Rogue CA .. a second CA nobody trusts, with its own server and client
//   Companies . on demand, one e-CNPJ certificate per CNPJ, issued by the CA
//               (CertificadoEmpresa)
#pragma once

#include <filesystem>
#include <string>

namespace peers {

struct TestPki {
    std::filesystem::path Dir;
    std::filesystem::path CaCert, CaKey;
    std::filesystem::path ServerCert, ServerKey;
    std::filesystem::path ClientCert, ClientKey;
    std::filesystem::path ClientKeyEncrypted;  // PEM key under KeyPassword
    std::filesystem::path ClientP12;           // PKCS#12 under P12Password
    std::filesystem::path RogueCaCert;
    std::filesystem::path RogueServerCert, RogueServerKey;
    std::filesystem::path RogueClientCert, RogueClientKey;
    std::string KeyPassword = "pem-key-pass-7731";
    std::string P12Password = "p12-pass-9054";
};

// Made once for the test programs of a run (see pki.cpp).
const TestPki& SharedPki();

// A new PKI written into `dir` (created when missing; files already there
// are replaced), its bundle under `p12Password` when one is given. The
// host's demo makes its authority's certificates this way.
TestPki MakePki(const std::filesystem::path& dir, const std::string& p12Password = {});

std::string ReadFileText(const std::filesystem::path& file);

// A company's certificate as ICP-Brasil issues an e-CNPJ: RSA (it signs
// XML), "NAME:CNPJ" as its common name, the CNPJ in the subjectAltName's
// otherName 2.16.76.1.3.3, client authentication; its PEM files and its
// PKCS#12 bundle under the PKI's P12Password.
struct CertificadoEmpresaTeste {
    std::string CNPJ;
    std::filesystem::path Cert, Key, P12;
};
// The certificate of the company `cnpj` (14 digits) named `nome`, issued by
// the PKI's CA into its folder ("empresas/"), or the one the CA issued there
// before (another test program of the run may have asked first). Its RSA
// key is made once per run (once per folder for the host's demo) and kept
// by CNPJ, as a key takes a good part of a second to make.
CertificadoEmpresaTeste CertificadoEmpresa(const TestPki& pki, const std::string& cnpj, const std::string& nome);

// The CNPJ an ICP-Brasil certificate carries in its subjectAltName's
// otherName 2.16.76.1.3.3 ("" when it carries none): of the certificate
// given as DER, PEM, or the Base64 of its DER (an XML signature's
// X509Certificate).
std::string CnpjDoCertificado(const std::string& certificado);

}  // namespace peers
