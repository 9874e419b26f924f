// The demo's load 8124 on the in-process screen, saved as PNGs for a person
// to look at: the trip tab with the load's two CT-e, the first page of
// their freight letters (the CIOT transport contract, three copies) and the
// page of the trip's fuel orders.
#include <gtest/gtest.h>

#include <string>

#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/render.h"
#include "platform/ui/qt/qt.h"
#include "printing/U_eDocImpressaoDocumentos.h"
#include "support/telas_qt.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace {

class TelaCartaFrete : public base_nativa::BaseNativa {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_edoc_native_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }

    // "Documentos" on the trip tab with both CT-e ticked and one box; the
    // preview's first page saved as `nome`.
    std::string Documento(bool carta, const std::string& nome, std::string* tela = nullptr) {
        std::string arquivo;
        runner.OnForm("TF_Preview", [&](ui::Form& f) {
            const auto& paginas = static_cast<TF_Preview&>(f).GetDocument().Pages();
            if (!paginas.empty()) {
                arquivo = teste::ArquivoTela(nome);
                report::SavePagePng(paginas.front(), 110, arquivo);
            }
            f.ModalResult = ui::mrCancel;
        });
        runner.OnForm("TF_eDocImpressaoDocumentos", [&](ui::Form& f) {
            auto& d = static_cast<TF_eDocImpressaoDocumentos&>(f);
            d.chkContrato->Checked = false;
            d.chkDeclaracao->Checked = false;
            d.chkCartaFrete->Checked = carta;
            d.chkAbastecimento->Checked = !carta;
            ui::Application->UserClick(d.B_Visualiza);
            f.Close();
        });
        NoRomaneio(81240, [&](TF_eDoc_Nativo& t) {
            ASSERT_TRUE(t.PageControl1->SelectPage(t.TabSheetViagem));
            for (t.Q_Viagem->First(); !t.Q_Viagem->Eof(); t.Q_Viagem->Next()) {
                t.Q_Viagem->Edit();
                t.Q_Viagem->FieldByName("SEL").SetValue(rtl::Variant(1));
                t.Q_Viagem->Post();
            }
            if (tela) *tela = teste::SalvaTela(t, "edoc_nativo_viagem_romaneio.png");
            ui::Application->UserClick(t.btnDocumentos);
        });
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
        return arquivo;
    }
};

TEST_F(TelaCartaFrete, TheLoadsFreightLettersAndFuelOrders) {
    std::string tela;
    EXPECT_FALSE(Documento(true, "edoc_nativo_carta_frete.png", &tela).empty());
    EXPECT_FALSE(tela.empty());
    EXPECT_FALSE(Documento(false, "edoc_nativo_abastecimento_viagem.png").empty());
}

}  // namespace
