// Certificate request and renewal of the Itaú PSP, with the CSR made by OpenSSL.
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <filesystem>
#include <memory>

#include "banking/pix/pixPSP.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/strings.h"

namespace pix {

namespace {

// One deleter for the three OpenSSL types, so that each object is freed on the early exits through
// Falhar too.
struct Liberar {
    void operator()(BIO* b) const { BIO_free(b); }
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    void operator()(X509_REQ* r) const { X509_REQ_free(r); }
};

std::string Fmt(int status, const std::string& metodo, const std::string& url) {
    return "Erro HTTP: " + std::to_string(status) + ", Metodo: " + metodo + ", URL: " + url;
}

}  // namespace

// The path also steers the TLS set-up: UsaCertificado withholds the PEM certificate from addresses
// with "/solicitacao", while a renewal in production presents it.
std::string TPixCDPSPItau::URLCertificado(bool renovacao) const {
    std::string caminho = renovacao ? "/seguranca/v1/certificado/renovacao" : "/seguranca/v1/certificado/solicitacao";
    if (Producao()) return HostsPix().ItauTokenHost + caminho;
    return HostsPix().ItauPortalHost + "/sandboxapi" + caminho;
}

std::string TPixCDPSPItau::GerarCertificadoCSR() {
    TPixCDLoc& c = Cliente();
    std::string pem;
    // The key file wins when it exists. The setters keep either a file name or a content, so a
    // missing file leaves pem empty and ends in the "não carregada" error below.
    if (!arqKey_.empty() && std::filesystem::exists(arqKey_)) pem = rtl::ReadFileBytes(arqKey_);
    else pem = key_;
    struct Campo {
        std::string valor;
        const char* nome;
    } campos[] = {{clientId_, "ClientID"},
                  {c.Recebedor.Nome(), "ACBrPixCD.Recebedor.Nome"},
                  {c.Recebedor.Cidade(), "ACBrPixCD.Recebedor.Cidade"},
                  {c.Recebedor.UF(), "ACBrPixCD.Recebedor.UF"},
                  {c.DadosAutomacao.NomeAplicacao, "ACBrPixCD.DadosAutomacao.NomeAplicacao"}};
    for (const Campo& f : campos)
        if (rtl::Trim(f.valor).empty())
            Falhar(EACBrPSPException(std::string("Propriedade ") + f.nome + " não atribuida"));

    // The BIO reads pem in place without copying, so pem must outlive it.
    std::unique_ptr<BIO, Liberar> in(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    // With no callback given, OpenSSL takes the last argument as the passphrase of an encrypted
    // key.
    std::unique_ptr<EVP_PKEY, Liberar> key(
        pem.empty() ? nullptr
                    : PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, const_cast<char*>(SenhaPFX.c_str())));
    if (!key) Falhar(EACBrPSPException("Chave privada não carregada"));

    std::unique_ptr<X509_REQ, Liberar> req(X509_REQ_new());
    X509_REQ_set_version(req.get(), 0);
    // The name belongs to the request and is freed with it.
    X509_NAME* nome = X509_REQ_get_subject_name(req.get());
    auto add = [&](const char* campo, const std::string& v) {
        // The -1 values mean a zero-terminated text and appending at the end, so the subject keeps
        // the order of the calls below.
        X509_NAME_add_entry_by_txt(nome, campo, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(v.c_str()),
                                   -1, -1, 0);
    };
    add("CN", rtl::Trim(clientId_));
    add("O", c.Recebedor.Nome());
    add("OU", c.DadosAutomacao.NomeAplicacao);
    add("L", c.Recebedor.Cidade());
    add("ST", c.Recebedor.UF());
    add("C", "BR");
    if (X509_REQ_set_pubkey(req.get(), key.get()) != 1 || X509_REQ_sign(req.get(), key.get(), EVP_sha512()) <= 0)
        Falhar(EACBrPSPException("Falha ao assinar o pedido de certificado"));
    std::unique_ptr<BIO, Liberar> out(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509_REQ(out.get(), req.get());
    char* data = nullptr;
    long n = BIO_get_mem_data(out.get(), &data);
    // The bytes belong to the BIO, so they are copied before it is freed.
    return std::string(data, static_cast<size_t>(n));
}

std::string TPixCDPSPItau::EnviarCSR(const std::string& url, const std::string& bearer) {
    // Built before the HTTP fields are touched, so that a missing property or key leaves them as
    // they were.
    std::string csr = GerarCertificadoCSR();
    LimparHTTP();
    // TransmitirHttp is called directly, without AcessarEndPoint, so the bearer header has to be
    // added here.
    if (!bearer.empty()) headers_.insert(headers_.begin(), {"Authorization", "Bearer " + bearer});
    body_ = csr;
    contentType_ = "text/plain";
    std::string resposta;
    int status = 0;
    TransmitirHttp("POST", url, resposta, status);
    // A failed connection arrives as status 0 and is raised here as well.
    if (status != 200) Falhar(EACBrPixHttpException(Fmt(status, "POST", url)));
    return resposta;
}

std::string TPixCDPSPItau::SolicitarCertificado(const std::string& tokenTemporario) {
    Cliente();
    if (!Producao()) VerificarAutenticacao();
    // A temporary token takes precedence over the session token, which production does not obtain
    // here.
    std::string bearer = rtl::Trim(tokenTemporario).empty() ? token_ : rtl::Trim(tokenTemporario);
    return EnviarCSR(URLCertificado(false), bearer);
}

std::string TPixCDPSPItau::RenovarCertificado() {
    Cliente();
    if (!Producao()) VerificarAutenticacao();
    // Authenticates in production too, renewing an expired token before token_ is used.
    PrepararHTTP();
    return EnviarCSR(URLCertificado(true), token_);
}

}  // namespace pix
