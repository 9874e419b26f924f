// The components' document e-mail against the loopback mail server: what
// the recipient gets (one message, the PDF and the XML by their names), the
// installation's security settings, and the failures that send nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/sandbox/pki.h"
#include "host/sandbox/smtp.h"
#include "platform/fiscal/email.h"

namespace fs = std::filesystem;

namespace {

const std::string kChaveEmail = "42260111222333000181550010000001231000001234";

}  // namespace

class EmailComponente : public ::testing::Test {
protected:
    void SetUp() override {
        std::string modelo = (fs::temp_directory_path() / "korva-email-XXXXXX").string();
        pasta = mkdtemp(modelo.data());
        pdf = (pasta / (kChaveEmail + ".pdf")).string();
        xml = (pasta / (kChaveEmail + ".xml")).string();
        std::ofstream(pdf, std::ios::binary) << "%PDF-1.4 danfe";
        std::ofstream(xml, std::ios::binary) << "<nfeProc>nota</nfeProc>";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }
    void Configura(fiscal::TspdComponenteFiscal& c, const peers::SmtpTeste& servidor) {
        auto& e = c.EmailSettings;
        e.ServidorSmtp = "127.0.0.1";
        e.Porta = servidor.Port();
        e.EmailRemetente = "nfe@frigorifico.test";
        e.Usuario = servidor.Usuario;
        e.Senha = servidor.Senha;
        e.EmailDestinatario = "a@x.com";
        e.Assunto = "NOTA FISCAL ELETRÔNICA : 123";
        e.Mensagem = "Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica";
        e.CadeiaCertificados = peers::SharedPki().CaCert.string();
    }
    fs::path pasta;
    std::string pdf, xml;
};

TEST_F(EmailComponente, TheNoteGoesWithItsPdfAndXmlToEveryAddress) {
    peers::SmtpTeste servidor;
    servidor.Start();
    fiscal::TspdNFe nfe(nullptr);
    Configura(nfe, servidor);
    nfe.EmailSettings.EmailDestinatario = "a@x.com;b@x.com";
    nfe.EmailSettings.CCo = "arquivo@frigorifico.test";
    fiscal::EnviarNotaDestinatarioAnexos(nfe, pdf, xml, "");

    const auto recebidas = servidor.Mensagens();
    ASSERT_EQ(recebidas.size(), 1u);
    EXPECT_TRUE(recebidas[0].Tls);
    EXPECT_EQ(recebidas[0].Para, (std::vector<std::string>{"a@x.com", "b@x.com", "arquivo@frigorifico.test"}));
    const auto mime = peers::ReadMime(recebidas[0].Dados);
    EXPECT_EQ(mime.Assunto(), "NOTA FISCAL ELETRÔNICA : 123");
    ASSERT_EQ(mime.Partes.size(), 3u);
    EXPECT_EQ(mime.Partes[0].Conteudo, "Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica");
    EXPECT_EQ(mime.Partes[1].NomeArquivo, kChaveEmail + ".pdf");
    EXPECT_EQ(mime.Partes[1].Conteudo, "%PDF-1.4 danfe");
    EXPECT_EQ(mime.Partes[2].NomeArquivo, kChaveEmail + ".xml");
    EXPECT_EQ(mime.Partes[2].Conteudo, "<nfeProc>nota</nfeProc>");

    // The CT-e's taker gets its message the same way.
    fiscal::TspdCTe cte(nullptr);
    Configura(cte, servidor);
    fiscal::EnviarConhecimentoTomadorAnexos(cte, pdf, xml, "");
    EXPECT_EQ(servidor.Mensagens().size(), 2u);
}

TEST_F(EmailComponente, TheManifestGoesAsItsXmlWithTheDamdfeToTheAddressGiven) {
    peers::SmtpTeste servidor;
    servidor.Start();
    fiscal::TspdMDFe mdfe(nullptr);
    Configura(mdfe, servidor);
    mdfe.EmailSettings.EmailDestinatario = "outro@x.com";
    mdfe.EmailSettings.Assunto = "Envio de Manifesto Eletrônico de Documentos Fiscais";
    fiscal::EnviaEmailXMLMDFe(mdfe, xml, pdf, "c@x.com");

    const auto recebidas = servidor.Mensagens();
    ASSERT_EQ(recebidas.size(), 1u);
    EXPECT_TRUE(recebidas[0].Tls);
    EXPECT_EQ(recebidas[0].Para, std::vector<std::string>{"c@x.com"});
    const auto mime = peers::ReadMime(recebidas[0].Dados);
    EXPECT_EQ(mime.Assunto(), "Envio de Manifesto Eletrônico de Documentos Fiscais");
    ASSERT_EQ(mime.Partes.size(), 3u);
    EXPECT_EQ(mime.Partes[1].NomeArquivo, kChaveEmail + ".xml");
    EXPECT_EQ(mime.Partes[2].NomeArquivo, kChaveEmail + ".pdf");
}

TEST_F(EmailComponente, FailuresSendNothingAndSayWhyInPortuguese) {
    const peers::TestPki& pki = peers::SharedPki();
    struct Caso {
        const char* nome;
        bool servidorNaoConfiavel;
        std::function<void(fiscal::ConfiguracaoEmail&, std::string& pdf)> ajusta;
        const char* trecho;
    } casos[] = {
        {"servidor não confiável", true, [](fiscal::ConfiguracaoEmail&, std::string&) {}, "conexão segura"},
        {"senha errada", false, [](fiscal::ConfiguracaoEmail& e, std::string&) { e.Senha = "errada-7731"; },
         "recusou"},
        {"anexo ausente", false, [&](fiscal::ConfiguracaoEmail&, std::string& p) { p = (pasta / "nada.pdf").string(); },
         "Anexo do e-mail não encontrado"},
        {"sem servidor", false, [](fiscal::ConfiguracaoEmail& e, std::string&) { e.ServidorSmtp = ""; },
         "Servidor SMTP não configurado"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        peers::SmtpTeste servidor(peers::SmtpTeste::Modo::StartTls,
                                  caso.servidorNaoConfiavel ? pki.RogueServerCert.string() : "",
                                  caso.servidorNaoConfiavel ? pki.RogueServerKey.string() : "");
        servidor.Start();
        fiscal::TspdNFe nfe(nullptr);
        Configura(nfe, servidor);
        std::string arquivoPdf = pdf;
        caso.ajusta(nfe.EmailSettings, arquivoPdf);
        try {
            fiscal::EnviarNotaDestinatarioAnexos(nfe, arquivoPdf, xml, "");
            ADD_FAILURE() << "sent";
        } catch (const fiscal::EFiscalError& e) {
            EXPECT_NE(std::string(e.what()).find(caso.trecho), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find(servidor.Senha), std::string::npos);
            EXPECT_EQ(std::string(e.what()).find("errada-7731"), std::string::npos);
        }
        EXPECT_TRUE(servidor.Mensagens().empty());
    }
}

TEST_F(EmailComponente, TheSettingsFileNamesThePlainFormAndTheWarningIsGiven) {
    peers::SmtpTeste servidor(peers::SmtpTeste::Modo::SemTls);
    servidor.Start();
    const std::string ini = (pasta / "nfeConfig.ini").string();
    std::ofstream(ini) << "[NFe]\nAmbiente=2\n[Email]\nSeguranca=NENHUMA\n";
    fiscal::TspdNFe nfe(nullptr);
    nfe.LoadConfig(ini);
    Configura(nfe, servidor);
    std::vector<std::string> avisos;
    nfe.EmailSettings.OnAviso = [&](const std::string& a) { avisos.push_back(a); };
    fiscal::EnviarNotaDestinatarioAnexos(nfe, pdf, xml, "");
    ASSERT_EQ(servidor.Mensagens().size(), 1u);
    EXPECT_FALSE(servidor.Mensagens()[0].Tls);
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_NE(avisos[0].find("sem criptografia"), std::string::npos);

    // Without the key the mail goes over TLS only; an unknown value is refused.
    std::ofstream(ini) << "[NFe]\nAmbiente=2\n[Email]\nSeguranca=talvez\n";
    fiscal::TspdNFe outra(nullptr);
    EXPECT_THROW(outra.LoadConfig(ini), fiscal::EFiscalError);
    EXPECT_EQ(outra.EmailSettings.Seguranca, fiscal::SegurancaEmail::Automatica);
    std::ofstream(ini) << "[NFe]\nAmbiente=2\n";
    outra.LoadConfig(ini);
    Configura(outra, servidor);
    EXPECT_THROW(fiscal::EnviarNotaDestinatarioAnexos(outra, pdf, xml, ""), fiscal::EFiscalError);
    EXPECT_EQ(servidor.Mensagens().size(), 1u);
}
