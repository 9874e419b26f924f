// Generation of the sandbox PKI with OpenSSL's API: RSA keys, X.509 v3
// certificates with the extensions TLS peers check, PKCS#12 bundles.
#include "host/sandbox/pki.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace peers {

namespace {

struct Issued {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
};

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test PKI: ") + what);
}

void AddExt(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    Check(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// RSA only where a signature needs it (the tax authority's XML signatures
// are RSA); elsewhere P-256, which is made in a fraction of the time. A
// company's certificate comes with its key (`chave`, taken over) and its
// CNPJ, which goes into the subjectAltName as ICP-Brasil puts it.
Issued Make(const std::string& cn, const Issued* issuer, bool ca, bool server, long serial, bool rsa = false,
            EVP_PKEY* chave = nullptr, const std::string& cnpj = {}) {
    Issued out;
    out.key = chave ? chave : rsa ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256");
    Check(out.key != nullptr, "key");
    out.cert = X509_new();
    X509_set_version(out.cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(out.cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(out.cert), -3600);
    // A year: the demo keeps its folder, and its screens warn of a certificate
    // that expires within weeks.
    X509_gmtime_adj(X509_getm_notAfter(out.cert), 365L * 24 * 3600);
    X509_set_pubkey(out.cert, out.key);
    X509_NAME* name = X509_get_subject_name(out.cert);
    if (!cnpj.empty())
        X509_NAME_add_entry_by_txt(name, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("BR"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Korva Test"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
    X509* issuerCert = issuer ? issuer->cert : out.cert;
    X509_set_issuer_name(out.cert, X509_get_subject_name(issuerCert));
    AddExt(out.cert, issuerCert, NID_subject_key_identifier, "hash");
    if (ca) {
        AddExt(out.cert, issuerCert, NID_basic_constraints, "critical,CA:TRUE");
        AddExt(out.cert, issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        AddExt(out.cert, issuerCert, NID_authority_key_identifier, "keyid");
        AddExt(out.cert, issuerCert, NID_basic_constraints, "CA:FALSE");
        AddExt(out.cert, issuerCert, NID_key_usage,
               rsa ? "critical,digitalSignature,keyEncipherment,nonRepudiation" : "critical,digitalSignature");
        AddExt(out.cert, issuerCert, NID_ext_key_usage,
               server ? "serverAuth" : cnpj.empty() ? "clientAuth" : "clientAuth,emailProtection");
        if (server) AddExt(out.cert, issuerCert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        if (!cnpj.empty())
            AddExt(out.cert, issuerCert, NID_subject_alt_name, ("otherName:2.16.76.1.3.3;OCTETSTRING:" + cnpj).c_str());
    }
    Check(X509_sign(out.cert, issuer ? issuer->key : out.key, EVP_sha256()) > 0, "sign");
    return out;
}

void WriteCert(const std::filesystem::path& p, X509* cert) {
    FILE* f = std::fopen(p.c_str(), "wb");
    Check(f != nullptr, "write certificate");
    PEM_write_X509(f, cert);
    std::fclose(f);
}

void WriteKey(const std::filesystem::path& p, EVP_PKEY* key, const std::string& password = "") {
    FILE* f = std::fopen(p.c_str(), "wb");
    Check(f != nullptr, "write key");
    if (password.empty())
        PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
    else
        PEM_write_PKCS8PrivateKey(f, key, EVP_aes_256_cbc(), const_cast<char*>(password.data()),
                                  static_cast<int>(password.size()), nullptr, nullptr);
    std::fclose(f);
}

void WriteP12(const std::filesystem::path& p, const Issued& who, const Issued& ca, const std::string& password,
              const char* friendlyName = "Korva Test Client") {
    STACK_OF(X509)* chain = sk_X509_new_null();
    sk_X509_push(chain, ca.cert);
    PKCS12* p12 = PKCS12_create(password.c_str(), friendlyName, who.key, who.cert, chain, 0, 0, 0, 0, 0);
    sk_X509_free(chain);
    Check(p12 != nullptr, "pkcs12");
    FILE* f = std::fopen(p.c_str(), "wb");
    Check(f != nullptr, "write pkcs12");
    i2d_PKCS12_fp(f, p12);
    std::fclose(f);
    PKCS12_free(p12);
}

void Free(Issued& i) {
    EVP_PKEY_free(i.key);
    X509_free(i.cert);
}

// Held while the test programs of a run, which share the file, wait for each other.
class ExclusiveLock {
public:
    explicit ExclusiveLock(const std::string& file) : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        Check(fd_ >= 0, "lock");
        while (::flock(fd_, LOCK_EX) != 0) Check(errno == EINTR, "lock");
    }
    ~ExclusiveLock() { ::close(fd_); }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

private:
    int fd_;
};

// The files of a PKI in `dir`.
TestPki PathsIn(const std::filesystem::path& dir, const std::string& p12Password = {}) {
    TestPki p;
    p.Dir = dir;
    if (!p12Password.empty()) p.P12Password = p12Password;
    p.CaCert = p.Dir / "ca.pem";
    p.CaKey = p.Dir / "ca.key";
    p.ServerCert = p.Dir / "server.pem";
    p.ServerKey = p.Dir / "server.key";
    p.ClientCert = p.Dir / "client.pem";
    p.ClientKey = p.Dir / "client.key";
    p.ClientKeyEncrypted = p.Dir / "client-encrypted.key";
    p.ClientP12 = p.Dir / "client.p12";
    p.RogueCaCert = p.Dir / "rogue-ca.pem";
    p.RogueServerCert = p.Dir / "rogue-server.pem";
    p.RogueServerKey = p.Dir / "rogue-server.key";
    p.RogueClientCert = p.Dir / "rogue-client.pem";
    p.RogueClientKey = p.Dir / "rogue-client.key";
    return p;
}

void Build(const TestPki& p) {
    Issued ca = Make("Korva Test CA", nullptr, true, false, 1);
    Issued server = Make("localhost", &ca, false, true, 2);
    Issued client = Make("Korva Test Client", &ca, false, false, 3, true);
    Issued rogue = Make("Rogue Test CA", nullptr, true, false, 11);
    Issued rogueServer = Make("localhost", &rogue, false, true, 12);
    Issued rogueClient = Make("Rogue Test Client", &rogue, false, false, 13);
    WriteCert(p.CaCert, ca.cert);
    WriteKey(p.CaKey, ca.key);
    WriteCert(p.ServerCert, server.cert);
    WriteKey(p.ServerKey, server.key);
    WriteCert(p.ClientCert, client.cert);
    WriteKey(p.ClientKey, client.key);
    WriteKey(p.ClientKeyEncrypted, client.key, p.KeyPassword);
    WriteP12(p.ClientP12, client, ca, p.P12Password);
    WriteCert(p.RogueCaCert, rogue.cert);
    WriteCert(p.RogueServerCert, rogueServer.cert);
    WriteKey(p.RogueServerKey, rogueServer.key);
    WriteCert(p.RogueClientCert, rogueClient.cert);
    WriteKey(p.RogueClientKey, rogueClient.key);
    for (Issued* i : {&ca, &server, &client, &rogue, &rogueServer, &rogueClient}) Free(*i);
}

// The PKI the test programs of a run share, in the temporary folder they
// share (KORVA_RUN_TMPDIR, each build tree's own under ctest; else the
// temporary folder): the first program that finds none, or one older than
// a day (its certificates last a week), makes it while the others wait,
// then moves it into place whole.
TestPki Shared() {
    namespace fs = std::filesystem;
    const char* run = std::getenv("KORVA_RUN_TMPDIR");
    const fs::path dir = (run && *run ? fs::path(run) : fs::temp_directory_path()) / "korva-test-pki";
    const fs::path made = dir / "made";
    const ExclusiveLock lock(dir.string() + ".lock");
    std::error_code ec;
    const auto age = fs::file_time_type::clock::now() - fs::last_write_time(made, ec);
    // A PKI of an earlier build that kept no CA key cannot issue the companies' certificates.
    if (!ec && age < std::chrono::hours(24) && fs::exists(dir / "ca.key", ec)) return PathsIn(dir);
    std::string tmpl = dir.string() + "-XXXXXX";
    Check(::mkdtemp(tmpl.data()) != nullptr, "temp folder");
    Build(PathsIn(tmpl));
    std::ofstream(fs::path(tmpl) / "made") << "test PKI\n";
    fs::remove_all(dir, ec);
    fs::rename(tmpl, dir);
    return PathsIn(dir);
}

// What the PEM reader (PEM_read_X509, PEM_read_PrivateKey) finds in the file; null for none.
template <typename T>
T* ReadPem(const std::filesystem::path& p, T* (*read)(FILE*, T**, pem_password_cb*, void*)) {
    FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return nullptr;
    T* found = read(f, nullptr, nullptr, nullptr);
    std::fclose(f);
    return found;
}

X509* ReadCert(const std::filesystem::path& p) { return ReadPem(p, PEM_read_X509); }

EVP_PKEY* ReadKey(const std::filesystem::path& p) { return ReadPem(p, PEM_read_PrivateKey); }

// Written beside its place and moved into it, so that no reader finds half a file.
template <typename Write>
void WriteWhole(const std::filesystem::path& p, Write write) {
    const std::filesystem::path tmp = p.string() + ".tmp";
    write(tmp);
    std::filesystem::rename(tmp, p);
}

// Where the companies' keys are kept between PKIs: the folder the test
// programs of a run share, else the PKI's own.
std::filesystem::path CompanyKeysDir(const TestPki& pki) {
    const char* run = std::getenv("KORVA_RUN_TMPDIR");
    return run && *run ? std::filesystem::path(run) / "korva-test-pki-chaves" : pki.Dir / "empresas" / "chaves";
}

// The company's RSA key, made the first time its CNPJ asks.
EVP_PKEY* CompanyKey(const std::filesystem::path& dir, const std::string& cnpj) {
    std::filesystem::create_directories(dir);
    const ExclusiveLock lock((dir / "chaves.lock").string());
    const std::filesystem::path file = dir / (cnpj + ".key");
    if (EVP_PKEY* kept = ReadKey(file)) return kept;
    EVP_PKEY* key = EVP_RSA_gen(2048);
    Check(key != nullptr, "key");
    WriteWhole(file, [&](const std::filesystem::path& p) { WriteKey(p, key); });
    return key;
}

bool CnpjDigits(const std::string& cnpj) {
    return cnpj.size() == 14 && cnpj.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

TestPki MakePki(const std::filesystem::path& dir, const std::string& p12Password) {
    std::filesystem::create_directories(dir);
    TestPki p = PathsIn(dir, p12Password);
    Build(p);
    return p;
}

const TestPki& SharedPki() {
    static const TestPki pki = Shared();
    return pki;
}

std::string ReadFileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

CertificadoEmpresaTeste CertificadoEmpresa(const TestPki& pki, const std::string& cnpj, const std::string& nome) {
    namespace fs = std::filesystem;
    Check(CnpjDigits(cnpj), "a company certificate needs a CNPJ of 14 digits");
    const fs::path dir = pki.Dir / "empresas";
    fs::create_directories(dir);
    CertificadoEmpresaTeste out;
    out.CNPJ = cnpj;
    out.Cert = dir / (cnpj + ".pem");
    out.Key = dir / (cnpj + ".key");
    out.P12 = dir / (cnpj + ".p12");
    const ExclusiveLock lock((dir / "emissao.lock").string());
    Issued ca;
    ca.cert = ReadCert(pki.CaCert);
    ca.key = ReadKey(pki.CaKey);
    struct FreeCa {
        Issued& ca;
        ~FreeCa() { Free(ca); }
    } freeCa{ca};
    Check(ca.cert != nullptr && ca.key != nullptr, "the CA's certificate and key");
    // One this CA issued before serves; one of an earlier CA of the folder does not.
    {
        Issued kept;
        kept.cert = ReadCert(out.Cert);
        kept.key = ReadKey(out.Key);
        const bool serves = kept.cert && kept.key && fs::exists(out.P12) &&
                            X509_verify(kept.cert, X509_get0_pubkey(ca.cert)) == 1 &&
                            X509_check_private_key(kept.cert, kept.key) == 1;
        Free(kept);
        if (serves) return out;
    }
    // A common name of at most 64 characters: the name cut, the CNPJ whole.
    std::string cn = nome.substr(0, 64 - 15) + ":" + cnpj;
    Issued company = Make(cn, &ca, false, false, std::stol(cnpj), true, CompanyKey(CompanyKeysDir(pki), cnpj), cnpj);
    WriteWhole(out.Cert, [&](const fs::path& p) { WriteCert(p, company.cert); });
    WriteWhole(out.Key, [&](const fs::path& p) { WriteKey(p, company.key); });
    WriteWhole(out.P12, [&](const fs::path& p) { WriteP12(p, company, ca, pki.P12Password, cn.c_str()); });
    Free(company);
    return out;
}

std::string CnpjDoCertificado(const std::string& certificado) {
    X509* cert = nullptr;
    if (certificado.find("-----BEGIN") != std::string::npos) {
        BIO* b = BIO_new_mem_buf(certificado.data(), static_cast<int>(certificado.size()));
        cert = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
        BIO_free(b);
    } else {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(certificado.data());
        cert = d2i_X509(nullptr, &p, static_cast<long>(certificado.size()));
        if (!cert) {
            std::string b64;
            for (char c : certificado)
                if (!std::isspace(static_cast<unsigned char>(c))) b64 += c;
            std::vector<unsigned char> der(b64.size() / 4 * 3 + 3);
            const int n = EVP_DecodeBlock(der.data(), reinterpret_cast<const unsigned char*>(b64.data()),
                                          static_cast<int>(b64.size()));
            if (n > 0) {
                const unsigned char* q = der.data();
                cert = d2i_X509(nullptr, &q, n);
            }
        }
    }
    ERR_clear_error();
    if (!cert) return {};
    std::string cnpj;
    auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
    ASN1_OBJECT* oid = OBJ_txt2obj("2.16.76.1.3.3", 1);
    for (int i = 0; names && i < sk_GENERAL_NAME_num(names) && cnpj.empty(); ++i) {
        const GENERAL_NAME* g = sk_GENERAL_NAME_value(names, i);
        if (g->type != GEN_OTHERNAME || OBJ_cmp(g->d.otherName->type_id, oid) != 0) continue;
        // ICP-Brasil keeps the field as an OCTET STRING or a PrintableString.
        const ASN1_TYPE* v = g->d.otherName->value;
        if (v->type == V_ASN1_OCTET_STRING || v->type == V_ASN1_PRINTABLESTRING || v->type == V_ASN1_UTF8STRING ||
            v->type == V_ASN1_IA5STRING)
            cnpj.assign(reinterpret_cast<const char*>(ASN1_STRING_get0_data(v->value.asn1_string)),
                        static_cast<size_t>(ASN1_STRING_length(v->value.asn1_string)));
    }
    ASN1_OBJECT_free(oid);
    GENERAL_NAMES_free(names);
    X509_free(cert);
    return cnpj;
}

}  // namespace peers
