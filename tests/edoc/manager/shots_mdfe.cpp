// The manager screen's MDF-e tab on the demo load 2002 of company 2, shown
// by the Qt renderer and saved as PNG files for a person to look at: the
// load's two manifests as listed, and after the typed one was sent through
// the loopback manager.
#include <gtest/gtest.h>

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
