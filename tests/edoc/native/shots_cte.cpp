// The CT-e sheet as gerenciarCTe opens it on the demo's two typed CT-e of
// company 2, and its progress log after "Envia" sent the layout 4.00 one
// to the loopback authority, saved as PNGs for a person to look at.
#include <gtest/gtest.h>

#include <string>

#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Preview.h"
#include "host/sandbox/pki.h"
#include "platform/report/render.h"
#include "platform/ui/application.h"
#include "platform/ui/qt/qt.h"
#include "support/telas_qt.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace {

class TelaCTe : public base_nativa::BaseMDFe {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_edoc_native_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
    void SetUp() override {
        BaseMDFe::SetUp();
        sefaz.EscreveConfiguracao((pasta / "cteConfig.ini").string(), "CTe", "PR");
    }
    std::string Folha(const std::vector<int>& ids, const char* png, bool envia) {
        IImplementsEdoc* motor = obterImplementacaoEdoc(0, 1);
        F_eDoc_Nativo->spdCTe->LoadConfig((pasta / "cteConfig.ini").string());
        F_eDoc_Nativo->spdCTe->SenhaCertificado = peers::SharedPki().P12Password;
        F_eDoc_Nativo->spdCTe->DiretorioXmlTomadorServico = (pasta / "xml").string();
        LimpaClausulaIn(15);
        for (int id : ids) InsereClausulaIn(15, rtl::Variant(id));
        std::string arquivo;
        runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& f) {
            if (envia) ui::Application->UserClick(static_cast<TF_eDoc_Nativo&>(f).btnEnvia);
            arquivo = teste::SalvaTela(f, png);
            f.Close();
        });
        motor->gerenciarCTe();
        return arquivo;
    }
};

TEST_F(TelaCTe, TheSheetOpenedOnTheDemoCTe) {
    EXPECT_FALSE(Folha({68201, 68202}, "edoc_nativo_cte_folha.png", false).empty());
}

TEST_F(TelaCTe, TheLogAfterTheSend) {
    EXPECT_FALSE(Folha({68202}, "edoc_nativo_cte_envio.png", true).empty());
}

// "Preview" on the typed CT-e 68201: its conference DACTE, every page
// saved as edoc_nativo_cte_conferencia-N.png.
TEST_F(TelaCTe, TheConferenceDacteOfTheTypedCTe) {
    int paginas = 0;
    runner.OnForm("TF_Preview", [&](ui::Form& f) {
        report::Document doc = static_cast<TF_Preview&>(f).Report()->Prepare();
        for (const report::Page& p : doc.Pages())
            report::SavePagePng(p, 96,
                                teste::ArquivoTela("edoc_nativo_cte_conferencia-" + std::to_string(++paginas) + ".png"));
        f.Close();
    });
    IImplementsEdoc* motor = obterImplementacaoEdoc(0, 1);
    F_eDoc_Nativo->spdCTe->LoadConfig((pasta / "cteConfig.ini").string());
    LimpaClausulaIn(15);
    InsereClausulaIn(15, rtl::Variant(68201));
    runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& f) {
        ui::Application->UserClick(static_cast<TF_eDoc_Nativo&>(f).btnPreview);
        f.Close();
    });
    motor->gerenciarCTe();
    EXPECT_GT(paginas, 0);
}

// The trip sheet of trip 68100 with a closed MDF-e: the MDF-e tab beside it.
TEST_F(TelaCTe, TheTripSheetWithItsManifestsTab) {
    Executa("UPDATE KORVA_FIS.MDFE SET ID_CTE_VIAGEM = 68100, SITUACAO_FECHAMENTO = 'F' WHERE ID_MDFE = 43755");
    IImplementsEdoc* motor = obterImplementacaoEdoc(0, 1);
    F_eDoc_Nativo->spdCTe->LoadConfig((pasta / "cteConfig.ini").string());
    LimpaClausulaIn(14);
    InsereClausulaIn(14, rtl::Variant(68100));
    std::string viagem, mdfe;
    runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& t) {
        auto& f = static_cast<TF_eDoc_Nativo&>(t);
        viagem = teste::SalvaTela(f, "edoc_nativo_viagem_mdfe.png");
        f.PageControl1->SelectPage(f.TabSheetMDFe);
        mdfe = teste::SalvaTela(f, "edoc_nativo_viagem_mdfe_aba.png");
        f.Close();
    });
    motor->gerenciarViagem();
    EXPECT_FALSE(viagem.empty());
    EXPECT_FALSE(mdfe.empty());
}

}  // namespace
