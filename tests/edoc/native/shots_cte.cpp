// The CT-e sheet as gerenciarCTe opens it on the demo's two typed CT-e of
// company 2, and its progress log after "Envia" sent the layout 4.00 one
// to the loopback authority, saved as PNGs for a person to look at.
#include <gtest/gtest.h>

#include <string>

#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_KORVA.h"
#include "host/sandbox/pki.h"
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

}  // namespace
