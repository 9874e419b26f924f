// Generation of the sandbox PKI with OpenSSL's API: RSA keys, X.509 v3
// certificates with the extensions TLS peers check, PKCS#12 bundles.
#include "host/sandbox/pki.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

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
// are RSA); elsewhere P-256, which is made in a fraction of the time.
Issued Make(const std::string& cn, const Issued* issuer, bool ca, bool server, long serial, bool rsa = false) {
    Issued out;
    out.key = rsa ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256");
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
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Korva Test"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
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
        AddExt(out.cert, issuerCert, NID_ext_key_usage, server ? "serverAuth" : "clientAuth");
        if (server) AddExt(out.cert, issuerCert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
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

void WriteP12(const std::filesystem::path& p, const Issued& who, const Issued& ca, const std::string& password) {
    STACK_OF(X509)* chain = sk_X509_new_null();
    sk_X509_push(chain, ca.cert);
    PKCS12* p12 = PKCS12_create(password.c_str(), "Korva Test Client", who.key, who.cert, chain, 0, 0, 0, 0, 0);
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

// The files of a PKI in `dir`.
TestPki PathsIn(const std::filesystem::path& dir, const std::string& p12Password = {}) {
    TestPki p;
    p.Dir = dir;
    if (!p12Password.empty()) p.P12Password = p12Password;
    p.CaCert = p.Dir / "ca.pem";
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
    const std::string lockName = dir.string() + ".lock";
    int fd = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    Check(fd >= 0, "lock");
    while (::flock(fd, LOCK_EX) != 0) Check(errno == EINTR, "lock");
    struct Unlock {
        int fd;
        ~Unlock() { ::close(fd); }
    } unlock{fd};
    std::error_code ec;
    const auto age = fs::file_time_type::clock::now() - fs::last_write_time(made, ec);
    if (!ec && age < std::chrono::hours(24)) return PathsIn(dir);
    std::string tmpl = dir.string() + "-XXXXXX";
    Check(::mkdtemp(tmpl.data()) != nullptr, "temp folder");
    Build(PathsIn(tmpl));
    std::ofstream(fs::path(tmpl) / "made") << "test PKI\n";
    fs::remove_all(dir, ec);
    fs::rename(tmpl, dir);
    return PathsIn(dir);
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

}  // namespace peers
