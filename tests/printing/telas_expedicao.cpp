// The loading screen and the three printed outputs as a person sees them:
// the screen on the demo loads with both selected, a page of the loading
// report, the summary of the two loads and a page of the delivery stubs,
// saved as PNGs.
#include "expedicao_apoio.h"
#include "platform/report/render.h"
#include "platform/ui/grids.h"
#include "printing/U_RRelacaoCanhotoMotorista.h"
#include "printing/U_Rel_Expedicao.h"
#include "support/telas_qt.h"

namespace expedicao_teste {
namespace {

class TelasExpedicao : public ExpedicaoTeste {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_printing_expedicao_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

TEST_F(TelasExpedicao, TheLoadingScreenAndItsReports) {
    auto* tela = ui::Create<korva::TF_Rel_Expedicao>(ui::Application);
    tela->Show();
    ASSERT_EQ(tela->DBGrid1->RowCount(), 2);
    tela->b_selecionaClick(tela->b_seleciona);
    teste::SalvaTela(*tela, "rel_expedicao.png");
    GuardaPreviews();
    ui::Application->UserClick(tela->B_Visualiza);
    ASSERT_EQ(vistos.size(), 2u);
    report::SavePagePng(vistos[0].documento.GetPage(0), 100, teste::ArquivoTela("romaneio_carregamento.png"));
    report::SavePagePng(vistos[1].documento.GetPage(0), 100, teste::ArquivoTela("resumo_expedicao.png"));
    tela->Hide();
    tela->Free();
}

TEST_F(TelasExpedicao, APageOfDeliveryStubs) {
    auto* tela = ui::Create<korva::TF_RRelacaoCanhotoMotorista>(ui::Application);
    tela->Show();
    teste::SalvaTela(*tela, "relacao_canhotos_tela.png");
    GuardaPreviews();
    ui::Application->UserClick(tela->B_Visualiza);
    ASSERT_EQ(vistos.size(), 1u);
    report::SavePagePng(vistos[0].documento.GetPage(0), 100, teste::ArquivoTela("relacao_canhotos.png"));
    tela->Hide();
    tela->Free();
}

}  // namespace
}  // namespace expedicao_teste
