// The taker's CT-e exchanges against the loopback authority: what the
// disagreement and its cancellation carry, the distribution by NSU, and the
// messages that never leave because their own check fails (a key of
// another model, an observation the layout refuses, no NSU); and the
// distribution's docZip that is no XML.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/fiscal/servicos.h"
#include "platform/fiscal/servicos_cte.h"
#include "platform/xml/xml.h"
#include "platform/zip/zip.h"
#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"

namespace fs = std::filesystem;

namespace {

// A CT-e a carrier issued to the company (11222333000181), its taker.
const std::string kChaveCTe = "43261112345678000195570010000123451000123456";

class ServicosCTe : public ::testing::Test {
protected:
    void SetUp() override {
        std::string modelo = (fs::temp_directory_path() / "korva-sefaz-cte-XXXXXX").string();
        pasta = mkdtemp(modelo.data());
        sefaz.Start();
        sefaz.EscreveConfiguracao((pasta / "cteConfig.ini").string(), "CTe", "SC");
        cte = std::make_unique<fiscal::TspdCTe>(nullptr);
        cte->LoadConfig((pasta / "cteConfig.ini").string());
        cte->SenhaCertificado = peers::SharedPki().P12Password;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }
    fs::path pasta;
    peers::SefazTeste sefaz{KORVA_TEST_DATA "/fiscal/esquemas"};
    std::unique_ptr<fiscal::TspdCTe> cte;
};

TEST_F(ServicosCTe, DisagreementAndItsCancellationGoSignedAndValid) {
    const std::string resposta = fiscal::EnviarDesacordo(*cte, kChaveCTe, "2026-11-20T10:00:00-03:00",
                                                         "  Serviço prestado em desacordo  ", "01");
    const std::string cancelamento =
        fiscal::CancelarDesacordo(*cte, kChaveCTe, "143260000000001", "2026-11-20T11:00:00-03:00", "1");
    const auto eventos = sefaz.Eventos();
    ASSERT_EQ(eventos.size(), 2u);
    for (const auto& e : eventos) {
        EXPECT_TRUE(e.ErrosEsquema.empty()) << e.ErrosEsquema.front();
        EXPECT_TRUE(e.AssinaturaValida) << e.ErroAssinatura;
        EXPECT_EQ(e.Chave, kChaveCTe);
        EXPECT_EQ(e.Orgao, "43");  // the key's state
        // The taker's events are the taker's, not the carrier's the key names.
        EXPECT_EQ(e.CNPJ, "11222333000181");
    }
    EXPECT_EQ(eventos[0].TipoEvento, "610110");
    EXPECT_EQ(eventos[0].Justificativa, "Serviço prestado em desacordo");
    EXPECT_NE(eventos[0].Xml.find("Id=\"ID610110" + kChaveCTe + "001\""), std::string::npos);
    EXPECT_EQ(eventos[1].TipoEvento, "610111");
    EXPECT_EQ(eventos[1].Protocolo, "143260000000001");
    EXPECT_NE(sefaz.Pedidos()[0].ClientCertificateSubject, "");
    // The authority's own message comes back.
    EXPECT_EQ(xml::Document::Parse(resposta).Root().Name(), "retEventoCTe");
    EXPECT_EQ(xml::Document::Parse(cancelamento).Root().Child("infEvento").ChildText("tpEvento"), "610111");
}

TEST_F(ServicosCTe, MessagesThatFailTheirOwnCheckAreNeverSent) {
    // An NF-e key, an observation under the layout's 15 characters, a
    // sequence out of range, a distribution without NSU.
    EXPECT_THROW(fiscal::EnviarDesacordo(*cte, "42261111222333000181550010000123451000123456",
                                         "2026-11-20T10:00:00-03:00", "Serviço em desacordo", "1"),
                 fiscal::EFiscalError);
    EXPECT_THROW(fiscal::EnviarDesacordo(*cte, kChaveCTe, "2026-11-20T10:00:00-03:00", "curta", "1"),
                 fiscal::EFiscalError);
    EXPECT_THROW(fiscal::EnviarDesacordo(*cte, kChaveCTe, "2026-11-20T10:00:00-03:00", "Serviço em desacordo", "0"),
                 fiscal::EFiscalError);
    EXPECT_THROW(fiscal::ConsultarDistribuicaoDFe(*cte, "42", "11222333000181", "", fiscal::nkEspecifico),
                 fiscal::EFiscalError);
    EXPECT_EQ(sefaz.Pedidos().size(), 0u);
}

TEST_F(ServicosCTe, DistributionOfOneNsu) {
    sefaz.DocumentoDistribuicao = "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"/>";
    const std::string resposta =
        fiscal::ConsultarDistribuicaoDFe(*cte, "42", "11.222.333/0001-81", "1234", fiscal::nkEspecifico);
    const std::string corpo = sefaz.peer.LastRequest().Body;
    EXPECT_NE(corpo.find("<consNSU><NSU>000000000001234</NSU></consNSU>"), std::string::npos) << corpo;
    EXPECT_NE(corpo.find("<cUFAutor>42</cUFAutor>"), std::string::npos);
    EXPECT_NE(corpo.find("<CNPJ>11222333000181</CNPJ>"), std::string::npos);
    const xml::Document doc = xml::Document::Parse(resposta);
    EXPECT_EQ(doc.Root().ChildText("cStat"), "138");
    EXPECT_EQ(fiscal::DescompactarXMLZip(doc.Value("string(//cte:docZip)", {{"cte", xml::kCTeNamespace}})),
              sefaz.DocumentoDistribuicao);
}

TEST(DocZip, ADocumentThatIsNoXmlIsRefused) {
    EXPECT_THROW(fiscal::DescompactarXMLZip(zipx::EncodeDocZip("não é XML <")), fiscal::EFiscalError);
    EXPECT_THROW(fiscal::DescompactarXMLZip("%%%"), std::exception);
}

}  // namespace
