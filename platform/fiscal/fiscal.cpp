// The settings part of the fiscal-document components: the settings file,
// the service URLs per state and environment, and the PKCS#12 certificate
// (opened and checked with OpenSSL). The certificate password lives only in
// the component's Segredo and in OpenSSL's call; no message carries it.
#include "platform/fiscal/fiscal.h"

#include <openssl/pem.h>
#include <openssl/sha.h>

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "platform/fiscal/certificado.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ini.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/strings.h"

namespace fiscal {

// ---------------------------------------------------------------- Segredo

Segredo::~Segredo() { Limpa(); }

Segredo& Segredo::operator=(const std::string& texto) {
    Limpa();
    texto_ = texto;
    return *this;
}

void Segredo::Limpa() {
    if (!texto_.empty()) OPENSSL_cleanse(texto_.data(), texto_.size());
    texto_.clear();
    texto_.shrink_to_fit();
}

// ---------------------------------------------------------------- settings

namespace {

using Servidores = std::map<std::string, std::string>;

constexpr const char* kSecaoServidores[2] = {"Servidores.Producao", "Servidores.Homologacao"};

int IndiceAmbiente(int ambiente) { return ambiente == static_cast<int>(TipoAmbiente::Producao) ? 0 : 1; }

const char* NomeAmbiente(int ambiente) {
    return ambiente == static_cast<int>(TipoAmbiente::Producao) ? "produção" : "homologação";
}

void LeSecao(const rtl::TCustomIniFile& ini, const std::string& secao, Servidores& destino) {
    rtl::TStringList chaves;
    ini.ReadSection(secao, chaves);
    for (int i = 0; i < chaves.Count(); ++i) {
        const std::string url = rtl::Trim(ini.ReadString(secao, chaves[i], ""));
        if (!url.empty()) destino[rtl::UpperCase(rtl::Trim(chaves[i]))] = url;
    }
}

std::unique_ptr<rtl::TMemIniFile> AbreIni(const std::string& arquivo) {
    try {
        return std::make_unique<rtl::TMemIniFile>(arquivo);
    } catch (const std::exception&) {
        throw EFiscalError("Não foi possível ler o arquivo de configuração: " + arquivo);
    }
}

// A key's text when the file has it, else the value the component holds.
std::string TextoIni(const rtl::TCustomIniFile& ini, const std::string& secao, const char* chave,
                  const std::string& atual) {
    return ini.ValueExists(secao, chave) ? rtl::Trim(ini.ReadString(secao, chave, "")) : atual;
}

int InteiroIni(const rtl::TCustomIniFile& ini, const std::string& secao, const char* chave, int atual) {
    return ini.ValueExists(secao, chave) ? ini.ReadInteger(secao, chave, atual) : atual;
}

// A servers file named in the settings: an absolute name as given, a
// relative one beside the settings file and never outside its folder.
std::string CaminhoServidores(const std::string& nome, const std::string& configuracao) {
    const std::string n = rtl::Trim(nome);
    if (n.empty()) return "";
    if (n.front() == '/') return n;
    const std::string base = configuracao.empty() ? rtl::ExeFolder() : rtl::ExtractFilePath(configuracao);
    return rtl::SafeJoin(base, n);
}

Servidores LeServidores(const std::string& arquivo) {
    Servidores lidos;
    if (arquivo.empty() || !rtl::FileExists(arquivo)) return lidos;
    LeSecao(*AbreIni(arquivo), "Servidores", lidos);
    return lidos;
}

}  // namespace

void TspdComponenteFiscal::LoadConfig(const std::string& arquivo) {
    if (!rtl::FileExists(arquivo)) throw EFiscalError("Arquivo de configuração não encontrado: " + arquivo);
    const std::unique_ptr<rtl::TMemIniFile> lido = AbreIni(arquivo);
    const rtl::TCustomIniFile& ini = *lido;
    const std::string secao = SecaoConfiguracao();
    const std::string impressao = SecaoImpressao();

    // Everything is read and checked before the component changes: a file
    // that fails leaves it as it was.
    const int ambiente = InteiroIni(ini, secao, "Ambiente", Ambiente());
    if (ambiente != static_cast<int>(TipoAmbiente::Producao) && ambiente != static_cast<int>(TipoAmbiente::Homologacao))
        throw EFiscalError("Ambiente " + std::to_string(ambiente) + " inválido em " + arquivo +
                           " (1 produção, 2 homologação).");
    const std::string configuracao = rtl::ExpandFileName(arquivo);
    const std::string servidoresHom = TextoIni(ini, secao, "ArquivoServidoresHom", ArquivoServidoresHom());
    const std::string servidoresProd = TextoIni(ini, secao, "ArquivoServidoresProd", ArquivoServidoresProd());
    // The mail server's security and trust, from the installation's [Email].
    const std::string seguranca = rtl::UpperCase(rtl::Trim(TextoIni(ini, "Email", "Seguranca", "")));
    SegurancaEmail segurancaEmail = EmailSettings.Seguranca;
    if (seguranca == "STARTTLS") segurancaEmail = SegurancaEmail::StartTls;
    else if (seguranca == "SSL" || seguranca == "SMTPS") segurancaEmail = SegurancaEmail::Ssl;
    else if (seguranca == "NENHUMA") segurancaEmail = SegurancaEmail::SemCriptografia;
    else if (seguranca == "AUTOMATICA") segurancaEmail = SegurancaEmail::Automatica;
    else if (!seguranca.empty())
        throw EFiscalError("Seguranca " + seguranca + " inválida na seção [Email] de " + arquivo +
                           " (STARTTLS, SSL, NENHUMA).");
    Servidores config[2], doArquivo[2];
    for (int i = 0; i < 2; ++i) LeSecao(ini, kSecaoServidores[i], config[i]);
    // The servers file as it is now; read again at each lookup when the
    // component updates it on its own.
    doArquivo[0] = LeServidores(CaminhoServidores(servidoresProd, configuracao));
    doArquivo[1] = LeServidores(CaminhoServidores(servidoresHom, configuracao));

    Ambiente = ambiente;
    UF = TextoIni(ini, secao, "UF", UF());
    CNPJ = TextoIni(ini, secao, "CNPJ", CNPJ());
    CaminhoCertificado = TextoIni(ini, secao, "CaminhoCertificado", CaminhoCertificado());
    DiretorioEsquemas = TextoIni(ini, secao, "DiretorioEsquemas", DiretorioEsquemas());
    DiretorioTemplates = TextoIni(ini, secao, "DiretorioTemplates", DiretorioTemplates());
    DiretorioLog = TextoIni(ini, secao, "DiretorioLog", DiretorioLog());
    DiretorioXmlDestinatario = TextoIni(ini, secao, "DiretorioXmlDestinatario", DiretorioXmlDestinatario());
    if (auto* cte = dynamic_cast<TspdCTe*>(this))
        cte->DiretorioXmlTomadorServico =
            TextoIni(ini, secao, "DiretorioXmlTomadorServico", cte->DiretorioXmlTomadorServico());
    ArquivoServidoresHom = servidoresHom;
    ArquivoServidoresProd = servidoresProd;
    TimeOut = InteiroIni(ini, secao, "TimeOut", TimeOut());
    TimeOutConexao = InteiroIni(ini, secao, "TimeOutConexao", TimeOutConexao());
    CadeiaCertificados = TextoIni(ini, secao, "CadeiaCertificados", CadeiaCertificados());
    Impressao().LogotipoEmitente = TextoIni(ini, impressao, "LogotipoEmitente", Impressao().LogotipoEmitente);
    EmailSettings.Seguranca = segurancaEmail;
    EmailSettings.CadeiaCertificados = TextoIni(ini, "Email", "CadeiaCertificados", EmailSettings.CadeiaCertificados);
    for (int i = 0; i < 2; ++i) {
        servidoresConfig_[i] = std::move(config[i]);
        servidoresArquivo_[i] = std::move(doArquivo[i]);
    }
    ArquivoConfiguracao = configuracao;
}

TspdComponenteFiscal::Servidores TspdComponenteFiscal::ServidoresDoArquivo(int indice) const {
    return LeServidores(
        CaminhoServidores(indice == 0 ? ArquivoServidoresProd() : ArquivoServidoresHom(), ArquivoConfiguracao()));
}

std::string TspdComponenteFiscal::UrlServico(const std::string& servico) const {
    const int i = IndiceAmbiente(Ambiente);
    const Servidores arquivo = AtualizarArquivoServidores ? ServidoresDoArquivo(i) : servidoresArquivo_[i];
    const std::string nome = rtl::UpperCase(rtl::Trim(servico));
    const std::string autorizador = rtl::UpperCase(AutorizadorContingencia());
    const std::string primeiro = autorizador.empty() ? rtl::UpperCase(rtl::Trim(UF())) : autorizador;
    for (const std::string& uf : {primeiro, std::string("AN")}) {
        const std::string chave = uf + "." + nome;
        if (auto it = arquivo.find(chave); it != arquivo.end()) return it->second;
        if (auto it = servidoresConfig_[i].find(chave); it != servidoresConfig_[i].end()) return it->second;
    }
    if (!autorizador.empty())
        throw EFiscalError("Serviço " + servico + " não configurado para o autorizador de contingência " + autorizador +
                           " no ambiente de " + NomeAmbiente(Ambiente) + ".");
    throw EFiscalError("Serviço " + servico + " não configurado para a UF " + UF() + " no ambiente de " +
                       NomeAmbiente(Ambiente) + ".");
}

std::string TspdNFe::AutorizadorContingencia() const {
    switch (ModoOperacao()) {
        case ModoOperacaoNFe::moSVCAN: return "SVCAN";
        case ModoOperacaoNFe::moSVCRS: return "SVCRS";
        default: return {};
    }
}

std::string TspdCTe::AutorizadorContingencia() const {
    switch (ModoOperacao()) {
        case ModoOperacaoCTe::moSVCRS: return "SVCRS";
        case ModoOperacaoCTe::moSVCSP: return "SVCSP";
        default: return {};
    }
}

// ---------------------------------------------------------------- certificate

namespace {

struct Pkcs12Free {
    void operator()(PKCS12* p) const { PKCS12_free(p); }
};
struct PKeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct X509Free {
    void operator()(X509* p) const { X509_free(p); }
};
struct ChainFree {
    void operator()(STACK_OF(X509) * p) const { sk_X509_pop_free(p, X509_free); }
};

// Certificates exported by older tools use the legacy PKCS#12 ciphers
// (RC2), which OpenSSL 3 keeps in its legacy provider: loaded only when a
// bundle needs it.
void CarregaProvedoresLegados() {
    static std::once_flag once;
    std::call_once(once, [] {
        OSSL_PROVIDER_try_load(nullptr, "legacy", 1);
        OSSL_PROVIDER_try_load(nullptr, "default", 1);
    });
}

std::string NomeComum(const X509_NAME* nome) {
    if (!nome) return "";
    const int i = X509_NAME_get_index_by_NID(nome, NID_commonName, -1);
    if (i < 0) return "";
    const ASN1_STRING* dado = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(nome, i));
    unsigned char* utf8 = nullptr;
    const int n = ASN1_STRING_to_UTF8(&utf8, dado);
    if (n < 0) return "";
    std::string texto(reinterpret_cast<char*>(utf8), static_cast<size_t>(n));
    OPENSSL_free(utf8);
    return texto;
}

rtl::TDateTime DataHora(const ASN1_TIME* t) {
    std::tm tm{};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1) return 0;
    return rtl::EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 0);
}

rtl::TDateTime AgoraUTC() {
    const rtl::TDateTime agora = rtl::GetClock().Now();
    return agora - rtl::LocalUtcOffsetMinutes(agora) / 1440.0;
}

std::string CnpjDoTitular(const std::string& titular) {
    const auto p = titular.rfind(':');
    if (p == std::string::npos) return "";
    const std::string digitos = rtl::Trim(titular.substr(p + 1));
    return digitos.size() == 14 && rtl::OnlyDigits(digitos) == digitos ? digitos : "";
}

}  // namespace

namespace {

// The PEM text of what `escreve` writes.
template <typename F>
std::string Pem(F escreve) {
    BIO* b = BIO_new(BIO_s_mem());
    escreve(b);
    char* dados = nullptr;
    const long n = BIO_get_mem_data(b, &dados);
    std::string texto(dados, static_cast<size_t>(n));
    BIO_free(b);
    return texto;
}

std::shared_ptr<const CertificadoAberto> Abre(const std::string& caminho, const std::string& senha) {
    if (caminho.empty()) throw ECertificadoError("Caminho do certificado digital não informado.");
    if (!rtl::FileExists(caminho)) throw ECertificadoError("Certificado digital não encontrado: " + caminho);
    std::string dados;
    try {
        dados = rtl::ReadFileBytes(caminho);
    } catch (const std::exception&) {
        throw ECertificadoError("Não foi possível ler o certificado digital: " + caminho);
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(dados.data());
    std::unique_ptr<PKCS12, Pkcs12Free> p12(d2i_PKCS12(nullptr, &p, static_cast<long>(dados.size())));
    if (!p12) {
        ERR_clear_error();
        throw ECertificadoError("O arquivo não é um certificado digital PKCS#12 válido: " + caminho);
    }
    // An empty password may have been written as no password at all.
    const char* pass = senha.c_str();
    if (!PKCS12_verify_mac(p12.get(), pass, static_cast<int>(senha.size()))) {
        if (!(senha.empty() && PKCS12_verify_mac(p12.get(), nullptr, 0))) {
            ERR_clear_error();
            throw ECertificadoError("Senha do certificado digital inválida: " + caminho);
        }
        pass = nullptr;
    }
    EVP_PKEY* chaveBruta = nullptr;
    X509* certBruto = nullptr;
    STACK_OF(X509)* cadeiaBruta = nullptr;
    int ok = PKCS12_parse(p12.get(), pass, &chaveBruta, &certBruto, &cadeiaBruta);
    if (!ok) {
        ERR_clear_error();
        CarregaProvedoresLegados();
        ok = PKCS12_parse(p12.get(), pass, &chaveBruta, &certBruto, &cadeiaBruta);
    }
    std::unique_ptr<EVP_PKEY, PKeyFree> chave(chaveBruta);
    std::unique_ptr<X509, X509Free> cert(certBruto);
    std::unique_ptr<STACK_OF(X509), ChainFree> cadeia(cadeiaBruta);
    ERR_clear_error();
    if (!ok) throw ECertificadoError("Não foi possível abrir o certificado digital: " + caminho);
    if (!chave || !cert)
        throw ECertificadoError("O certificado digital não contém a chave privada e o certificado: " + caminho);
    if (X509_check_private_key(cert.get(), chave.get()) != 1) {
        ERR_clear_error();
        throw ECertificadoError("A chave privada não corresponde ao certificado digital: " + caminho);
    }

    CertificadoInfo info;
    info.Titular = NomeComum(X509_get_subject_name(cert.get()));
    info.Emissor = NomeComum(X509_get_issuer_name(cert.get()));
    info.CNPJ = CnpjDoTitular(info.Titular);
    if (BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(cert.get()), nullptr)) {
        if (char* hex = BN_bn2hex(bn)) {
            info.NumeroSerie = hex;
            OPENSSL_free(hex);
        }
        BN_free(bn);
    }
    info.ValidoDe = DataHora(X509_get0_notBefore(cert.get()));
    info.ValidoAte = DataHora(X509_get0_notAfter(cert.get()));

    auto aberto = std::make_shared<CertificadoAberto>();
    aberto->Info = info;
    std::string chavePem = Pem([&](BIO* b) { PEM_write_bio_PrivateKey(b, chave.get(), nullptr, nullptr, 0, nullptr, nullptr); });
    const std::string certPem = Pem([&](BIO* b) { PEM_write_bio_X509(b, cert.get()); });
    std::string cadeiaPem;
    for (int i = 0; cadeia && i < sk_X509_num(cadeia.get()); ++i)
        cadeiaPem += Pem([&](BIO* b) { PEM_write_bio_X509(b, sk_X509_value(cadeia.get(), i)); });
    aberto->Assinatura = std::make_shared<const xml::SigningKey>(xml::SigningKey::FromPem(chavePem, certPem));
    aberto->Tls = net::ClientCertificate::FromPem(certPem + cadeiaPem, chavePem);
    OPENSSL_cleanse(chavePem.data(), chavePem.size());
    return aberto;
}

}  // namespace

std::shared_ptr<const CertificadoAberto> AbreCertificado(const std::string& caminhoDado, const std::string& senha) {
    const std::string caminho = rtl::Trim(caminhoDado);
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto quando = fs::last_write_time(caminho, ec).time_since_epoch().count();
    const auto tamanho = ec ? 0 : fs::file_size(caminho, ec);
    if (ec || caminho.empty()) return Abre(caminho, senha);  // its own messages
    // The password enters the key only as its digest.
    unsigned char resumo[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(senha.data()), senha.size(), resumo);
    std::string chave = fs::weakly_canonical(caminho, ec).string() + '|' + std::to_string(quando) + '|' +
                        std::to_string(tamanho) + '|' + std::string(reinterpret_cast<char*>(resumo), sizeof resumo);
    static std::mutex m;
    static auto* abertos = new std::map<std::string, std::shared_ptr<const CertificadoAberto>>;  // for the whole process
    {
        std::lock_guard<std::mutex> trava(m);
        auto it = abertos->find(chave);
        if (it != abertos->end()) return it->second;
    }
    auto aberto = Abre(caminho, senha);
    std::lock_guard<std::mutex> trava(m);
    return abertos->emplace(std::move(chave), std::move(aberto)).first->second;
}

net::HttpClient& TspdComponenteFiscal::ConexaoSefaz() const {
    if (!conexao_) conexao_ = std::make_shared<net::HttpClient>();
    return *conexao_;
}

CertificadoInfo TspdComponenteFiscal::LerCertificado() const {
    return AbreCertificado(CaminhoCertificado(), SenhaCertificado.Texto())->Info;
}

CertificadoInfo TspdComponenteFiscal::CarregarCertificado() const {
    return AbreCertificadoValido(CaminhoCertificado(), SenhaCertificado.Texto())->Info;
}

std::shared_ptr<const CertificadoAberto> AbreCertificadoValido(const std::string& caminho, const std::string& senha) {
    auto aberto = AbreCertificado(caminho, senha);
    const CertificadoInfo& info = aberto->Info;
    const rtl::TDateTime agora = AgoraUTC();
    const char* mascara = "dd/mm/yyyy hh:nn:ss";
    if (agora > info.ValidoAte)
        throw ECertificadoError("Certificado digital vencido em " + rtl::FormatDateTime(mascara, info.ValidoAte) +
                                " (UTC): " + info.Titular);
    if (agora < info.ValidoDe)
        throw ECertificadoError("Certificado digital válido somente a partir de " +
                                rtl::FormatDateTime(mascara, info.ValidoDe) + " (UTC): " + info.Titular);
    return aberto;
}

rtl::TDateTime TspdComponenteFiscal::VencimentoCertificado() const {
    const rtl::TDateTime ate = LerCertificado().ValidoAte;
    return ate + rtl::LocalUtcOffsetMinutes(ate) / 1440.0;
}

}  // namespace fiscal
