// The manager screen's MDF-e tab on the demo load 2002 of company 2, shown
// by the Qt renderer and saved as PNG files for a person to look at: the
// load's two manifests as listed, and after the typed one was sent through
// the loopback manager.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/sandbox/gerenciador_edoc_mdfe.h"
#include "platform/ui/qt/qt.h"
#include "support/telas_qt.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

class TelasMDFe : public gerenciador_teste::TelaGerenciador {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_edoc_manager_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
    void SetUp() override {
        TelaGerenciador::SetUp();
        Executa("UPDATE KORVA_NFE.PARAMETROS SET EDOC_PORTA = " + std::to_string(gerenciador.Porta()) +
                " WHERE CODIGO_EMPRESA = 2");
        Executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(2); END;");
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 86001)");
    }
    peers::GerenciadorMDFeTeste mdfe{gerenciador};
};

}  // namespace

TEST_F(TelasMDFe, TheDemoLoadsManifestsBeforeAndAfterTheSend) {
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        ASSERT_TRUE(e.TabSheetMDFe->TabVisible());
        ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(e.TabSheetMDFe); });
        EXPECT_EQ(e.Q_MDFe->RecordCount(), 2);
        teste::SalvaTela(f, "edoc_mdfe_romaneio_2002.png");
        // The typed one ticked and sent.
        for (e.Q_MDFe->First(); !e.Q_MDFe->Eof(); e.Q_MDFe->Next()) {
            e.Q_MDFe->Edit();
            e.Q_MDFe->FieldByName("SEL").SetValue(rtl::Variant(e.Q_MDFe->FieldByName("ID_MDFE").AsInteger() == 86101 ? 1 : 0));
            e.Q_MDFe->Post();
        }
        ui::Application->UserClick(e.btnEnvia);
        teste::SalvaTela(f, "edoc_mdfe_romaneio_2002_enviado.png");
        f.Close();
    });
    Tela()->gerenciarRomaneio();
    EXPECT_TRUE(runner.MessageTexts().empty());
    EXPECT_EQ(Valor("SELECT SITUACAO_MDFE FROM KORVA_FIS.MDFE WHERE ID_MDFE = 86101"), "A");
    EXPECT_EQ(mdfe.Lotes().size(), 1u);
}

// The tick column of the manager's lists, by a person's mouse and keyboard:
// a click ticks the row and a second clears it, the space bar turns the
// focused row over, a double click counts once; "Envia" then sends the one
// manifest ticked.
TEST_F(TelasMDFe, TheTickColumnTicksOneRowByClickSpaceAndDoubleClick) {
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        f.Show();
        ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(e.TabSheetMDFe); });
        ui::qt::ProcessEvents();
        ui::DBGrid* g = e.grdMDFe;
        ASSERT_EQ(g->RowCount(), 2);
        const int digitado = g->RowValue(0, "ID_MDFE").AsInteger() == 86101 ? 0 : 1;
        const int outro = 1 - digitado;
        auto marcas = [&] {
            return g->RowValue(0, "SEL").AsString() + g->RowValue(1, "SEL").AsString();
        };
        auto mostradas = [&] {
            return std::string(teste::CelulaMarcada(g, 0, 0) ? "1" : "0") + (teste::CelulaMarcada(g, 1, 0) ? "1" : "0");
        };
        const std::string so = digitado == 0 ? "10" : "01";
        ASSERT_TRUE(teste::CelulaTemCaixa(g, digitado, 0));
        EXPECT_EQ(marcas(), "00");
        struct Passo {
            const char* gesto;
            std::function<void()> faz;
            std::string espera;
        };
        const Passo passos[] = {
            {"click", [&] { teste::ClicaCelula(g, digitado, 0); }, so},
            {"second click", [&] { teste::ClicaCelula(g, digitado, 0); }, "00"},
            {"space bar", [&] { teste::Tecla(g, Qt::Key_Space); }, so},
            {"click on another cell of the row", [&] { teste::ClicaCelula(g, digitado, 3); }, so},
            {"double click", [&] { teste::CliqueDuploCelula(g, outro, 0); }, "11"},
            {"space bar on the other row", [&] { teste::Tecla(g, Qt::Key_Space); }, so},
        };
        for (const Passo& p : passos) {
            SCOPED_TRACE(p.gesto);
            p.faz();
            EXPECT_EQ(marcas(), p.espera);
            EXPECT_EQ(mostradas(), p.espera);
        }
        teste::SalvaTela(f, "edoc_mdfe_marcado_por_clique.png");
        teste::Clica(e.btnEnvia);
        f.Close();
    });
    Tela()->gerenciarRomaneio();
    EXPECT_TRUE(runner.MessageTexts().empty()) << (runner.MessageTexts().empty() ? "" : runner.MessageTexts()[0]);
    ASSERT_EQ(mdfe.Lotes().size(), 1u);
    EXPECT_EQ(peers::GerenciadorMDFeTeste::Chaves(mdfe.Lotes()[0]).size(), 1u);
    EXPECT_EQ(Valor("SELECT SITUACAO_MDFE FROM KORVA_FIS.MDFE WHERE ID_MDFE = 86101"), "A");
}
