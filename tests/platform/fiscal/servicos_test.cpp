// The fiscal components' exchanges with the tax authority, played by a
// loopback HTTPS peer: the recipient's manifestation (signed, valid against
// its schema, sent with the company's certificate, its answer read back),
// the distribution of one key with its docZip, the CT-e query, and a
// message that fails its schema never leaving the machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/fiscal/servicos.h"
#include "platform/xml/xml.h"
#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"

namespace fs = std::filesystem;

namespace {

const std::string kChave = "42261111222333000181550010000123451000123456";

class Servicos : public ::testing::Test {
protected:
    void SetUp() override {
        std::string modelo = (fs::temp_directory_path() / "korva-sefaz-XXXXXX").string();
        pasta = mkdtemp(modelo.data());
        sefaz.Start();
        sefaz.EscreveConfiguracao((pasta / "nfeConfig.ini").string(), "NFe", "SC");
        sefaz.EscreveConfiguracao((pasta / "cteConfig.ini").string(), "CTe", "SC");
        nfe = std::make_unique<fiscal::TspdNFe>(nullptr);
        nfe->LoadConfig((pasta / "nfeConfig.ini").string());
        nfe->SenhaCertificado = peers::SharedPki().P12Password;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }
    fs::path pasta;
    peers::SefazTeste sefaz{KORVA_TEST_DATA "/fiscal/esquemas"};
    std::unique_ptr<fiscal::TspdNFe> nfe;
};

TEST_F(Servicos, TheConfirmationGoesSignedValidAndWithTheCompanysCertificateAndItsAnswerComesBack) {
    const std::string resposta = fiscal::EnviarManifestacaoDestinatario(
        *nfe, 1, kChave, "11.222.333/0001-81", "Confirmação Manifesto", "2026-11-20T10:00:00", 1, "-03:00", "91");
    const auto eventos = sefaz.Eventos();
    ASSERT_EQ(eventos.size(), 1u);
    const auto& e = eventos[0];
    EXPECT_TRUE(e.ErrosEsquema.empty()) << e.ErrosEsquema[0];
    EXPECT_TRUE(e.AssinaturaValida) << e.ErroAssinatura;
    EXPECT_EQ(e.TipoEvento, "210200");
    EXPECT_EQ(e.Descricao, "Confirmacao da Operacao");
    EXPECT_EQ(e.Chave, kChave);
    EXPECT_EQ(e.Orgao, "91");
    EXPECT_EQ(e.CNPJ, "11222333000181");
    EXPECT_EQ(e.DataHora, "2026-11-20T10:00:00-03:00");
    // The confirmation says nothing of why: only "operation not realised" does.
    EXPECT_EQ(e.Xml.find("xJust"), std::string::npos);
    const peers::RecordedRequest pedido = sefaz.peer.LastRequest();
    EXPECT_NE(pedido.Header("Content-Type").find("application/soap+xml"), std::string::npos);
    EXPECT_NE(pedido.Header("Content-Type").find("NFeRecepcaoEvento4/nfeRecepcaoEvento"), std::string::npos);
    EXPECT_NE(pedido.ClientCertificateSubject.find("Korva Test Client"), std::string::npos);
    // The event's own answer, with its status at the top.
    const xml::Document d = xml::Document::Parse(resposta);
    EXPECT_EQ(d.Root().Name(), "infEvento");
    EXPECT_EQ(d.Root().ChildText("cStat"), "135");
    EXPECT_EQ(d.Root().ChildText("nProt"), "891260000000001");
}

TEST_F(Servicos, ARejectedLotOrEventComesBackWithItsOwnStatus) {
    sefaz.StatusEvento = "573";
    sefaz.MotivoEvento = "Rejeicao: Duplicidade de evento";
    const xml::Document d = xml::Document::Parse(fiscal::EnviarManifestacaoDestinatario(
        *nfe, 4, kChave, "11222333000181", "Mercadoria nao foi entregue", "2026-11-20T10:00:00", 1, "-03:00", "91"));
    EXPECT_EQ(d.Root().ChildText("cStat"), "573");
    ASSERT_EQ(sefaz.Eventos().size(), 1u);
    EXPECT_TRUE(sefaz.Eventos()[0].ErrosEsquema.empty()) << sefaz.Eventos()[0].ErrosEsquema[0];
    EXPECT_EQ(sefaz.Eventos()[0].TipoEvento, "210240");
    EXPECT_NE(sefaz.Eventos()[0].Xml.find("<xJust>Mercadoria nao foi entregue</xJust>"), std::string::npos);
}

TEST_F(Servicos, AMessageThatFailsItsSchemaIsNeverSent) {
    // A key one digit short, and an operation not realised without its reason.
    EXPECT_THROW(fiscal::EnviarManifestacaoDestinatario(*nfe, 1, kChave.substr(1), "11222333000181", "",
                                                         "2026-11-20T10:00:00", 1, "-03:00", "91"),
                 fiscal::EFiscalError);
    EXPECT_THROW(fiscal::EnviarManifestacaoDestinatario(*nfe, 4, kChave, "11222333000181", "curta",
                                                         "2026-11-20T10:00:00", 1, "-03:00", "91"),
                 fiscal::EFiscalError);
    EXPECT_THROW(fiscal::ConsultarDistribuicaoDFeChave(*nfe, "42", "11222333000181", "123"), fiscal::EFiscalError);
    EXPECT_EQ(sefaz.peer.RequestCount(), 0u);
    // Without a schema folder nothing is sent either.
    nfe->DiretorioEsquemas = "";
    EXPECT_THROW(fiscal::ConsultarDistribuicaoDFeChave(*nfe, "42", "11222333000181", kChave), fiscal::EFiscalError);
    EXPECT_EQ(sefaz.peer.RequestCount(), 0u);
}

TEST_F(Servicos, TheDistributionOfAKeyBringsItsDocumentInADocZip) {
    sefaz.DocumentoDistribuicao = peers::NfeProcTeste(kChave, "100");
    const std::string resposta = fiscal::ConsultarDistribuicaoDFeChave(*nfe, "42", "11222333000181", kChave);
    const xml::Document d = xml::Document::Parse(resposta);
    EXPECT_EQ(d.Root().Name(), "retDistDFeInt");
    EXPECT_EQ(d.Root().ChildText("cStat"), "138");
    const auto zips = d.Select("//nfe:docZip", {{"nfe", xml::kNFeNamespace}});
    ASSERT_EQ(zips.size(), 1u);
    EXPECT_EQ(fiscal::DescompactarXMLZip(zips[0].Text()), sefaz.DocumentoDistribuicao);
    const std::string corpo = sefaz.peer.LastRequest().Body;
    EXPECT_NE(corpo.find("<consChNFe><chNFe>" + kChave + "</chNFe></consChNFe>"), std::string::npos);
    EXPECT_NE(corpo.find("<cUFAutor>42</cUFAutor>"), std::string::npos);
}

TEST_F(Servicos, TheCTeQueryAsksTheCarriersAuthority) {
    fiscal::TspdCTe cte(nullptr);
    cte.LoadConfig((pasta / "cteConfig.ini").string());
    cte.SenhaCertificado = peers::SharedPki().P12Password;
    sefaz.StatusCTe = "101";
    const xml::Document d = xml::Document::Parse(fiscal::ConsultarCT(cte, "42261111222333000181570010000000011000000019"));
    EXPECT_EQ(d.Root().Name(), "retConsSitCTe");
    EXPECT_EQ(d.Root().ChildText("cStat"), "101");
    EXPECT_EQ(sefaz.peer.LastRequest().Path, "/CTeConsultaV4");
}

TEST_F(Servicos, AnAuthorityWeDoNotTrustIsNotTalkedTo) {
    nfe->CadeiaCertificados = peers::SharedPki().RogueCaCert.string();
    EXPECT_ANY_THROW(fiscal::ConsultarDistribuicaoDFeChave(*nfe, "42", "11222333000181", kChave));
    EXPECT_EQ(sefaz.peer.RequestCount(), 0u);
}

}  // namespace

namespace {

// The issuer of a key: its digits 7 to 20 as a CNPJ, or the CPF after three
// zeros when those digits are no CNPJ; a CNPJ that begins with zeros stays one.
TEST(EmitenteDaChave, TheKeysIssuerIsItsCNPJOrTheCPFAfterThreeZeros) {
    struct {
        const char* caso;
        const char* emitente;  // the key's digits 7 to 20
        const char* esperado;
    } casos[] = {
        {"CNPJ", "76676436000167", "76676436000167"},
        {"CPF de um produtor", "00012345678909", "12345678909"},
        {"CNPJ que começa por zeros e também lido como CPF", "00000000000191", "00000000000191"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const std::string chave = std::string("412612") + c.emitente + "550010000123451000123456";
        EXPECT_EQ(fiscal::EmitenteDaChave(chave), c.esperado);
    }
    EXPECT_EQ(fiscal::EmitenteDaChave("../../etc/passwd"), "");
}

}  // namespace
