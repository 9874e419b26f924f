// The manager screen's transport tabs and prints on the demo data of
// company 2, shown by the Qt renderer and saved as PNG files for a person
// to look at: the load 2001 with its trip and MDF-e tabs, the CT-e list,
// a freight letter and the stub list.
#include <gtest/gtest.h>

#include <string>

#include "frame/forms/U_Preview.h"
#include "platform/report/render.h"
#include "platform/ui/qt/qt.h"
#include "printing/U_eDocImpressaoDocumentos.h"
#include "support/telas_qt.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

class TelasTransporte : public gerenciador_teste::TelaGerenciador {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_edoc_manager_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
    void SetUp() override {
        TelaGerenciador::SetUp();
        Executa("UPDATE KORVA_NFE.PARAMETROS SET EDOC_PORTA = " + std::to_string(gerenciador.Porta()) +
                " WHERE CODIGO_EMPRESA = 2");
        Executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(2); END;");
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 92001)");
    }
    // Every page of the report the viewer gets, saved as `nome`-N.png.
    void SalvaPrevia(const std::string& nome) {
        runner.OnForm("TF_Preview", [nome](ui::Form& f) {
            report::Document doc = static_cast<TF_Preview&>(f).Report()->Prepare();
            int n = 0;
            for (const report::Page& p : doc.Pages())
                report::SavePagePng(p, 96, teste::ArquivoTela(nome + "-" + std::to_string(++n) + ".png"));
            EXPECT_GT(n, 0);
            f.Close();
        });
    }
};

}  // namespace

TEST_F(TelasTransporte, TheDemoLoadWithItsTripAndMdfeTabs) {
    SalvaPrevia("edoc_carta_frete_9601");
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        teste::SalvaTela(f, "edoc_romaneio_2001.png");
        ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(e.TabSheetViagem); });
        teste::SalvaTela(f, "edoc_viagem_2001.png");
        // The authorised CT-e's freight letter.
        for (e.Q_Viagem->First(); !e.Q_Viagem->Eof(); e.Q_Viagem->Next()) {
            e.Q_Viagem->Edit();
            e.Q_Viagem->FieldByName("SEL").SetValue(rtl::Variant(e.Q_Viagem->FieldByName("ID_CTE").AsInteger() == 9401 ? 1 : 0));
            e.Q_Viagem->Post();
        }
        e.imprimeCartaFrete(false);
        ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(e.TabSheetMDFe); });
        teste::SalvaTela(f, "edoc_mdfe_2001.png");
        f.Close();
    });
    Tela()->gerenciarRomaneio();
    EXPECT_TRUE(runner.MessageTexts().empty());
}

TEST_F(TelasTransporte, TheStubListOfTheDemoLoad) {
    SalvaPrevia("edoc_relacao_canhotos_2001");
    runner.OnForm("TF_eDoc_Impressao_Comprovantes", [&](ui::Form& f) {
        auto& o = static_cast<TF_eDoc_Impressao_Comprovantes&>(f);
        ui::Application->UserClick(o.cbxComprovanteEntrega);
        teste::SalvaTela(f, "edoc_opcoes_comprovantes.png");
        ui::Application->UserClick(o.B_Visualiza);
    });
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        ui::Application->UserClick(e.b_SelecionarTodos);
        ui::Application->UserClick(e.btnComprovante);
        f.Close();
    });
    Tela()->gerenciarRomaneio();
    EXPECT_TRUE(runner.MessageTexts().empty());
}

TEST_F(TelasTransporte, TheCteListOfTheDemo) {
    Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (15, 9401)");
    Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (15, 9402)");
    TF_eDoc* e = Tela();
    for (ui::TabSheet* aba : {e->TabSheetNFe, e->TabSheetRomaneio, e->TabSheetViagem, e->TabSheetMDFe, e->TabSheetNFSe,
                              e->TabSheetOrdemCompra})
        aba->TabVisible = false;
    e->TabSheetCTe->TabVisible = true;
    e->PageControl1->ActivePage = e->TabSheetCTe;
    e->Q_Cte->Open();
    EXPECT_EQ(e->Q_Cte->RecordCount(), 2);
    teste::SalvaTela(*e, "edoc_cte_lista.png");
    e->Close();
}

TEST_F(TelasTransporte, TheDeliveryReceiptOfTheDemoLoad) {
    SalvaPrevia("edoc_comprovante_entrega_2001");
    runner.OnForm("TF_eDoc_Impressao_Comprovantes", [&](ui::Form& f) {
        auto& o = static_cast<TF_eDoc_Impressao_Comprovantes&>(f);
        ui::Application->UserClick(o.cbxRelacaoCanhotos);
        ui::Application->UserClick(o.B_Visualiza);
    });
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        ui::Application->UserClick(e.b_SelecionarTodos);
        ui::Application->UserClick(e.btnComprovante);
        f.Close();
    });
    Tela()->gerenciarRomaneio();
    EXPECT_TRUE(runner.MessageTexts().empty());
}
