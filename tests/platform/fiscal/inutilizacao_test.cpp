// The NF-e number-range void against the loopback authority: the signed,
// schema-valid inutNFe and the answers (granted, refused), the entries
// refused before anything goes, and the CT-e void that no longer exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"
#include "platform/fiscal/inutilizacao.h"
#include "platform/xml/xml.h"

namespace {
// A field of the retInutNFe.
std::string CampoInut(const std::string& resposta, const std::string& campo) {
    return xml::Document::Parse(resposta).Value("//nfe:retInutNFe/nfe:infInut/nfe:" + campo, {{"nfe", xml::kNFeNamespace}});
}
}  // namespace

namespace fs = std::filesystem;

class InutilizacaoNF : public ::testing::Test {
protected:
    void SetUp() override {
        std::string modelo = (fs::temp_directory_path() / "korva-inutilizacao-XXXXXX").string();
        pasta = mkdtemp(modelo.data());
        sefaz.Start();
        sefaz.EscreveConfiguracao((pasta / "nfeConfig.ini").string(), "NFe", "SC");
        nfe = std::make_unique<fiscal::TspdNFe>(nullptr);
        nfe->LoadConfig((pasta / "nfeConfig.ini").string());
        nfe->SenhaCertificado = peers::SharedPki().P12Password;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }
    std::string Inutiliza(const std::string& ini, const std::string& fin,
                          const std::string& justificativa = "Numeracao pulada por falha do sistema") {
        return fiscal::InutilizarNF(*nfe, "", "26", "11.222.333/0001-81", "55", "1", ini, fin, justificativa);
    }
    fs::path pasta;
    peers::SefazTeste sefaz{std::string(KORVA_TEST_DATA) + "/../../platform/fiscal/esquemas"};
    std::unique_ptr<fiscal::TspdNFe> nfe;
};

TEST_F(InutilizacaoNF, ARangeGoesSignedAndValidAndItsGrantIsRead) {
    const std::string resposta = Inutiliza("010", "12");
    const auto recebidas = sefaz.Inutilizacoes();
    ASSERT_EQ(recebidas.size(), 1u);
    const auto& r = recebidas[0];
    EXPECT_TRUE(r.ErrosEsquema.empty()) << r.ErrosEsquema[0];
    EXPECT_TRUE(r.AssinaturaValida) << r.ErroAssinatura;
    // cUF, year, CNPJ, model, series and numbers, zero-padded in the Id only.
    EXPECT_EQ(r.Id, "ID42261122233300018155001000000010000000012");
    EXPECT_EQ(r.Serie, "1");
    EXPECT_EQ(r.Inicial, "10");
    EXPECT_EQ(r.Final, "12");
    EXPECT_EQ(r.CNPJ, "11222333000181");
    EXPECT_EQ(r.Justificativa, "Numeracao pulada por falha do sistema");

    EXPECT_EQ(CampoInut(resposta, "cStat"), "102");
    EXPECT_EQ(CampoInut(resposta, "nProt"), "142260000099001");
}

TEST_F(InutilizacaoNF, TheAuthoritysRefusalsComeBackAsTheirCodes) {
    Inutiliza("20", "25");
    struct Caso {
        const char* oQue;
        const char *ini, *fin;
        const char* statusForcado;
        const char* esperado;
    } casos[] = {
        {"a range overlapping a voided one", "24", "30", nullptr, "256"},
        {"a number already used", "40", "40", "241", "241"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oQue);
        if (c.statusForcado) sefaz.Inutilizacao.Status = c.statusForcado;
        const std::string resposta = Inutiliza(c.ini, c.fin);
        EXPECT_EQ(CampoInut(resposta, "cStat"), c.esperado);
        EXPECT_EQ(CampoInut(resposta, "nProt"), "");
        EXPECT_NE(CampoInut(resposta, "xMotivo").find("Rejeicao"), std::string::npos);
    }
}

TEST_F(InutilizacaoNF, EntriesTheLayoutRefusesAndTheCTeVoidSendNothing) {
    const struct {
        const char* oQue;
        std::function<void()> inutiliza;
    } casos[] = {
        {"a short justification", [&] { Inutiliza("1", "2", "curta"); }},
        {"a reversed range", [&] { Inutiliza("9", "2"); }},
        {"a series of four digits", [&] { fiscal::InutilizarNF(*nfe, "", "26", "11222333000181", "55", "1000", "1", "2", "Numeracao pulada por falha"); }},
        {"a CT-e", [&] {
             fiscal::TspdCTe cte(nullptr);
             fiscal::InutilizarCT(cte, "26", "11222333000181", "57", "1", "1", "2", "Numeracao pulada por falha");
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.oQue);
        EXPECT_THROW(c.inutiliza(), fiscal::EFiscalError);
    }
    EXPECT_TRUE(sefaz.Inutilizacoes().empty());
    try {
        fiscal::TspdCTe cte(nullptr);
        fiscal::InutilizarCT(cte, "26", "11222333000181", "57", "1", "1", "2", "Numeracao pulada por falha");
    } catch (const fiscal::EFiscalError& e) {
        EXPECT_NE(std::string(e.what()).find("Norma Técnica 2023.001"), std::string::npos);
    }
}
