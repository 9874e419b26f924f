// The fiscal-document components' settings: the settings file, service URLs
// per state and environment with the servers file, and the PKCS#12
// certificate checked with OpenSSL (good, wrong password, expired, not yet
// valid, not a PKCS#12, missing), whose password never reaches a message.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "platform/fiscal/fiscal.h"
#include "platform/rtl/datetime.h"
#include "host/sandbox/pki.h"

namespace fs = std::filesystem;

namespace {

const std::string kDados = KORVA_TEST_DATA "/fiscal/";

// A folder of its own per test, removed afterwards.
class Pasta {
public:
    Pasta() {
        std::string modelo = (fs::temp_directory_path() / "korva-fiscal-XXXXXX").string();
        dir_ = mkdtemp(modelo.data());
    }
    ~Pasta() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Arquivo(const std::string& nome, const std::string& conteudo) const {
        const fs::path p = dir_ / nome;
        std::ofstream(p, std::ios::binary) << conteudo;
        return p.string();
    }
    std::string Copia(const std::string& nome) const {
        fs::copy_file(kDados + nome, dir_ / nome);
        return (dir_ / nome).string();
    }
    fs::path Dir() const { return dir_; }

private:
    fs::path dir_;
};

// A self-signed PKCS#12 with an ICP-Brasil style common name, valid from
// `inicio` to `fim` seconds around now.
std::string Pkcs12(const Pasta& pasta, const std::string& nome, const std::string& senha, long inicio, long fim,
                   bool legado = false) {
    EVP_PKEY* chave = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 4242);
    X509_gmtime_adj(X509_getm_notBefore(cert), inicio);
    X509_gmtime_adj(X509_getm_notAfter(cert), fim);
    X509_set_pubkey(cert, chave);
    X509_NAME* n = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>("EMPRESA TESTE LTDA:11222333000181"), -1, -1, 0);
    X509_set_issuer_name(cert, n);
    X509_sign(cert, chave, EVP_sha256());
    PKCS12* p12 = nullptr;
    if (legado) {
        // RC2-40 as older exporters write it, made in a context of its own
        // so that the code under test must find the legacy cipher by itself.
        OSSL_LIB_CTX* ctx = OSSL_LIB_CTX_new();
        OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(ctx, "legacy");
        OSSL_PROVIDER* padrao = OSSL_PROVIDER_load(ctx, "default");
        if (legacy && padrao)
            p12 = PKCS12_create_ex(senha.c_str(), "teste", chave, cert, nullptr, NID_pbe_WithSHA1And40BitRC2_CBC,
                                   NID_pbe_WithSHA1And40BitRC2_CBC, 2048, 1, 0, ctx, nullptr);
        if (legacy) OSSL_PROVIDER_unload(legacy);
        if (padrao) OSSL_PROVIDER_unload(padrao);
        OSSL_LIB_CTX_free(ctx);
    } else {
        p12 = PKCS12_create(senha.c_str(), "teste", chave, cert, nullptr, 0, 0, 0, 0, 0);
    }
    if (!p12) {
        X509_free(cert);
        EVP_PKEY_free(chave);
        return "";
    }
    unsigned char* der = nullptr;
    const int tam = i2d_PKCS12(p12, &der);
    std::string dados(reinterpret_cast<char*>(der), static_cast<size_t>(tam));
    OPENSSL_free(der);
    PKCS12_free(p12);
    X509_free(cert);
    EVP_PKEY_free(chave);
    return pasta.Arquivo(nome, dados);
}

std::string Erro(const std::function<void()>& f) {
    try {
        f();
    } catch (const fiscal::ECertificadoError& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("(outro erro) ") + e.what();
    }
    return "(sem erro)";
}

}  // namespace

TEST(ComponenteFiscal, EachKindNamesItsSectionsModelAndPrintedDocument) {
    fiscal::TspdNFe nfe(nullptr);
    fiscal::TspdCTe cte(nullptr);
    fiscal::TspdMDFe mdfe(nullptr);
    fiscal::TspdNFCe nfce(nullptr);
    struct Caso {
        fiscal::TspdComponenteFiscal& c;
        fiscal::DocumentoImpressoSettings& impresso;
        const char *classe, *secao, *impressao;
        int modelo;
    } casos[] = {
        {nfe, nfe.DanfeSettings, "TspdNFe", "NFe", "DANFE", 55},
        {cte, cte.DacteSettings, "TspdCTe", "CTe", "DACTE", 57},
        {mdfe, mdfe.DamdfeSettings, "TspdMDFe", "MDFe", "DAMDFE", 58},
        {nfce, nfce.DanfceSettings, "TspdNFCe", "NFCe", "DANFCE", 65},
    };
    for (auto& c : casos) {
        SCOPED_TRACE(c.classe);
        EXPECT_STREQ(c.c.ClassName(), c.classe);
        EXPECT_STREQ(c.c.SecaoConfiguracao(), c.secao);
        EXPECT_STREQ(c.c.SecaoImpressao(), c.impressao);
        EXPECT_EQ(c.c.Modelo(), c.modelo);
        EXPECT_EQ(&c.c.Impressao(), &c.impresso);
        EXPECT_TRUE(c.c.AtualizarArquivoServidores());
        EXPECT_EQ(c.c.Ambiente(), 2);
    }
}

TEST(ComponenteFiscal, LoadConfigReadsItsSectionAndKeepsWhatTheFileLacks) {
    Pasta pasta;
    const std::string ini = pasta.Copia("nfeConfig.ini");
    fiscal::TspdNFe nfe(nullptr);
    nfe.CaminhoCertificado = "/antes/cert.pfx";  // the file has no such key
    nfe.LoadConfig(ini);
    EXPECT_EQ(nfe.Ambiente(), 2);
    EXPECT_EQ(nfe.UF(), "SC");
    EXPECT_EQ(nfe.CNPJ(), "99888777000166");
    EXPECT_EQ(nfe.CaminhoCertificado(), "/antes/cert.pfx");
    EXPECT_EQ(nfe.DiretorioEsquemas(), "/opt/korva/esquemas/nfe");
    EXPECT_EQ(nfe.DiretorioTemplates(), "/opt/korva/templates/nfe");
    EXPECT_EQ(nfe.DiretorioLog(), "/var/log/korva/nfe");
    EXPECT_EQ(nfe.DiretorioXmlDestinatario(), "/srv/korva/xml");
    EXPECT_EQ(nfe.TimeOut(), 45000);
    EXPECT_EQ(nfe.TimeOutConexao(), 5000);
    EXPECT_EQ(nfe.DanfeSettings.LogotipoEmitente, "/opt/korva/logo_config.bmp");
    EXPECT_EQ(nfe.ArquivoConfiguracao(), ini);

    // Another kind reads only its own sections of the same file.
    fiscal::TspdCTe cte(nullptr);
    cte.LoadConfig(ini);
    EXPECT_EQ(cte.UF(), "");
    EXPECT_EQ(cte.TimeOut(), 30000);
    EXPECT_EQ(cte.DacteSettings.LogotipoEmitente, "");
}

TEST(ComponenteFiscal, LoadConfigOfAMissingFileFailsAndChangesNothing) {
    fiscal::TspdNFe nfe(nullptr);
    nfe.UF = "PR";
    EXPECT_THROW(nfe.LoadConfig("/nao/existe/nfeConfig.ini"), fiscal::EFiscalError);
    EXPECT_EQ(nfe.UF(), "PR");
    EXPECT_EQ(nfe.ArquivoConfiguracao(), "");
}

TEST(ComponenteFiscal, ServiceUrlsFollowStateEnvironmentAndTheServersFile) {
    Pasta pasta;
    const std::string ini = pasta.Copia("nfeConfig.ini");
    pasta.Copia("servidores_hom.ini");
    fiscal::TspdNFe nfe(nullptr);
    nfe.AtualizarArquivoServidores = false;
    nfe.LoadConfig(ini);
    // The state's own entry; the servers file wins over the settings file.
    EXPECT_EQ(nfe.UrlServico("NFeAutorizacao"),
              "https://nfe-homologacao.svrs.rs.gov.br/ws/NfeAutorizacao/NFeAutorizacao4.asmx");
    EXPECT_EQ(nfe.UrlServico("NFeStatusServico"),
              "https://nfe-homologacao.svrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4-v2.asmx");
    // A national service for any state.
    nfe.UF = "PR";
    EXPECT_EQ(nfe.UrlServico("nfedistribuicaodfe"),
              "https://hom1.nfe.fazenda.gov.br/NFeDistribuicaoDFe/NFeDistribuicaoDFe.asmx");
    EXPECT_THROW(nfe.UrlServico("NFeAutorizacao"), fiscal::EFiscalError);
    nfe.UF = "SC";
    nfe.Ambiente = 1;
    EXPECT_EQ(nfe.UrlServico("NFeAutorizacao"), "https://nfe.svrs.rs.gov.br/ws/NfeAutorizacao/NFeAutorizacao4.asmx");
    try {
        nfe.UrlServico("NFeStatusServico");
        ADD_FAILURE() << "no error";
    } catch (const fiscal::EFiscalError& e) {
        EXPECT_STREQ(e.what(), "Serviço NFeStatusServico não configurado para a UF SC no ambiente de produção.");
    }
}

TEST(ComponenteFiscal, TheServersFileIsReadAgainOnlyWhenTheComponentUpdatesIt) {
    Pasta pasta;
    const std::string ini = pasta.Copia("nfeConfig.ini");
    const std::string servidores = pasta.Copia("servidores_hom.ini");
    fiscal::TspdNFe fixo(nullptr), atualizado(nullptr);
    fixo.AtualizarArquivoServidores = false;
    fixo.LoadConfig(ini);
    atualizado.LoadConfig(ini);
    pasta.Arquivo("servidores_hom.ini", "[Servidores]\r\nSC.NFeStatusServico=https://novo.example/status\r\n");
    EXPECT_EQ(fixo.UrlServico("NFeStatusServico"),
              "https://nfe-homologacao.svrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4-v2.asmx");
    EXPECT_EQ(atualizado.UrlServico("NFeStatusServico"), "https://novo.example/status");
}

TEST(ComponenteFiscal, AFileThatFailsLeavesTheComponentAsItWas) {
    Pasta pasta;
    // A servers file may not leave the settings folder; the environment is 1 or 2.
    const std::string fora =
        pasta.Arquivo("fora.ini", "[NFe]\r\nUF=SC\r\nArquivoServidoresHom=../../etc/servidores.ini\r\n");
    const std::string ambiente = pasta.Arquivo("ambiente.ini", "[NFe]\r\nUF=SC\r\nAmbiente=3\r\n");
    fiscal::TspdNFe nfe(nullptr);
    nfe.UF = "PR";
    EXPECT_THROW(nfe.LoadConfig(fora), rtl::EPathError);
    try {
        nfe.LoadConfig(ambiente);
        ADD_FAILURE() << "no error";
    } catch (const fiscal::EFiscalError& e) {
        EXPECT_EQ(std::string(e.what()), "Ambiente 3 inválido em " + ambiente + " (1 produção, 2 homologação).");
    }
    EXPECT_EQ(nfe.UF(), "PR");
    EXPECT_EQ(nfe.Ambiente(), 2);
    EXPECT_EQ(nfe.ArquivoServidoresHom(), "");
    EXPECT_EQ(nfe.ArquivoConfiguracao(), "");
}

TEST(Certificado, AValidPkcs12OpensWithItsPasswordAndTellsItsHolder) {
    Pasta pasta;
    const std::string arquivo = Pkcs12(pasta, "valido.pfx", "segredo-123", -3600, 86400);
    fiscal::TspdNFe nfe(nullptr);
    nfe.CaminhoCertificado = arquivo;
    nfe.SenhaCertificado = "segredo-123";
    const fiscal::CertificadoInfo info = nfe.CarregarCertificado();
    EXPECT_EQ(info.Titular, "EMPRESA TESTE LTDA:11222333000181");
    EXPECT_EQ(info.CNPJ, "11222333000181");
    EXPECT_EQ(info.NumeroSerie, "1092");
    EXPECT_LT(info.ValidoDe, info.ValidoAte);

    // The shared test client's bundle too (a common name without a CNPJ).
    const peers::TestPki& pki = peers::SharedPki();
    nfe.CaminhoCertificado = pki.ClientP12.string();
    nfe.SenhaCertificado = pki.P12Password;
    const fiscal::CertificadoInfo cliente = nfe.CarregarCertificado();
    EXPECT_EQ(cliente.Titular, "Korva Test Client");
    EXPECT_EQ(cliente.Emissor, "Korva Test CA");
    EXPECT_EQ(cliente.CNPJ, "");
}

TEST(Certificado, ABundleWithLegacyCiphersOpensToo) {
    Pasta pasta;
    const std::string arquivo = Pkcs12(pasta, "legado.pfx", "senha-antiga", -3600, 86400, true);
    if (arquivo.empty()) GTEST_SKIP() << "OpenSSL without its legacy provider";
    fiscal::TspdNFe nfe(nullptr);
    nfe.CaminhoCertificado = arquivo;
    nfe.SenhaCertificado = "senha-antiga";
    EXPECT_EQ(nfe.CarregarCertificado().CNPJ, "11222333000181");
    nfe.SenhaCertificado = "errada";
    EXPECT_THROW(nfe.CarregarCertificado(), fiscal::ECertificadoError);
}

TEST(Certificado, EveryFailureIsClearAndNeverShowsThePassword) {
    Pasta pasta;
    const std::string senha = "senha-secreta-771";
    const std::string valido = Pkcs12(pasta, "valido.pfx", senha, -3600, 86400);
    const std::string vencido = Pkcs12(pasta, "vencido.pfx", senha, -10 * 86400, -86400);
    const std::string futuro = Pkcs12(pasta, "futuro.pfx", senha, 5 * 86400, 30 * 86400);
    const std::string texto = pasta.Arquivo("texto.pfx", "isto nao e um PKCS#12");
    struct Caso {
        std::string caminho, senha, inicioMensagem;
    } casos[] = {
        {"", senha, "Caminho do certificado digital não informado."},
        {(pasta.Dir() / "sumiu.pfx").string(), senha, "Certificado digital não encontrado: "},
        {valido, "outra-senha", "Senha do certificado digital inválida: " + valido},
        {valido, "", "Senha do certificado digital inválida: "},
        {texto, senha, "O arquivo não é um certificado digital PKCS#12 válido: " + texto},
        {vencido, senha, "Certificado digital vencido em "},
        {futuro, senha, "Certificado digital válido somente a partir de "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caminho + " / " + c.inicioMensagem);
        fiscal::TspdNFe nfe(nullptr);
        nfe.CaminhoCertificado = c.caminho;
        nfe.SenhaCertificado = c.senha;
        const std::string msg = Erro([&] { nfe.CarregarCertificado(); });
        EXPECT_EQ(msg.rfind(c.inicioMensagem, 0), 0u) << msg;
        EXPECT_EQ(msg.find(senha), std::string::npos) << msg;
        if (!c.senha.empty() && c.senha != senha) {
            EXPECT_EQ(msg.find(c.senha), std::string::npos) << msg;
        }
    }
    fiscal::TspdNFe nfe(nullptr);
    nfe.CaminhoCertificado = vencido;
    nfe.SenhaCertificado = senha;
    EXPECT_NE(Erro([&] { nfe.CarregarCertificado(); }).find("(UTC): EMPRESA TESTE LTDA:11222333000181"),
              std::string::npos);
}

// The file is opened once for as long as its bytes and the password stay
// the same; another file under the same name, or another password, is
// opened and judged again.
TEST(Certificado, AChangedFileOrPasswordIsOpenedAgain) {
    Pasta pasta;
    const std::string senha = "senha-secreta-773";
    const std::string vencido = Pkcs12(pasta, "vencido.pfx", senha, -10 * 86400, -86400);
    const std::string arquivo = Pkcs12(pasta, "certificado.pfx", senha, -3600, 86400);
    fiscal::TspdNFe nfe(nullptr);
    nfe.CaminhoCertificado = arquivo;
    nfe.SenhaCertificado = senha;
    EXPECT_EQ(nfe.CarregarCertificado().CNPJ, "11222333000181");
    const auto [chave, cert] = nfe.ChaveECertificadoPem();
    EXPECT_EQ(chave.rfind("-----BEGIN PRIVATE KEY-----", 0), 0u);
    EXPECT_EQ(cert.rfind("-----BEGIN CERTIFICATE-----", 0), 0u);
    EXPECT_EQ(nfe.ChaveECertificadoPem().second, cert);

    nfe.SenhaCertificado = "outra-senha";
    EXPECT_EQ(Erro([&] { nfe.CarregarCertificado(); }).rfind("Senha do certificado digital inválida: ", 0), 0u);
    EXPECT_ANY_THROW(nfe.ChaveECertificadoPem());
    nfe.SenhaCertificado = senha;
    EXPECT_NO_THROW(nfe.CarregarCertificado());

    std::filesystem::copy_file(vencido, arquivo, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(Erro([&] { nfe.CarregarCertificado(); }).rfind("Certificado digital vencido em ", 0), 0u);
    EXPECT_NE(nfe.ChaveECertificadoPem().second, cert);
    std::filesystem::remove(arquivo);
    EXPECT_EQ(Erro([&] { nfe.CarregarCertificado(); }).rfind("Certificado digital não encontrado: ", 0), 0u);
}

// The expiry is read from an expired or not yet valid certificate as well
// (screens warn of it); the file's own faults raise as for the loading.
TEST(Certificado, TheExpiryIsReadWhateverTheValidity) {
    Pasta pasta;
    const std::string senha = "senha-secreta-772";
    const rtl::TDateTime agora = rtl::Now();
    struct Caso {
        long inicio, fim;
    } casos[] = {{-3600, 20 * 86400}, {-10 * 86400, -86400}, {5 * 86400, 30 * 86400}};
    for (const Caso& c : casos) {
        fiscal::TspdNFe nfe(nullptr);
        nfe.CaminhoCertificado = Pkcs12(pasta, std::to_string(c.fim) + ".pfx", senha, c.inicio, c.fim);
        nfe.SenhaCertificado = senha;
        // Local time, to the minute around now plus the certificate's end.
        EXPECT_NEAR(nfe.VencimentoCertificado(), agora + c.fim / 86400.0, 2.0 / 1440) << c.fim;
    }
    fiscal::TspdNFe nfe(nullptr);
    nfe.CaminhoCertificado = Pkcs12(pasta, "valido.pfx", senha, -3600, 86400);
    nfe.SenhaCertificado = "outra-senha";
    const std::string msg = Erro([&] { nfe.VencimentoCertificado(); });
    EXPECT_EQ(msg.rfind("Senha do certificado digital inválida: ", 0), 0u) << msg;
    EXPECT_EQ(msg.find("outra-senha"), std::string::npos);
}

TEST(Certificado, ThePasswordIsNoPublishedProperty) {
    fiscal::TspdNFe nfe(nullptr);
    nfe.SenhaCertificado = "nao-listar-5521";
    EXPECT_EQ(nfe.SenhaCertificado.Texto(), "nao-listar-5521");
    for (const ui::PropertyBase* p : nfe.Properties()) {
        EXPECT_STRNE(p->Name(), "SenhaCertificado");
        EXPECT_EQ(p->Value().AsString().find("nao-listar-5521"), std::string::npos) << p->Name();
    }
    EXPECT_NE(nfe.FindProperty("CaminhoCertificado"), nullptr);
    nfe.SenhaCertificado = "";
    EXPECT_TRUE(nfe.SenhaCertificado.Vazio());
}
