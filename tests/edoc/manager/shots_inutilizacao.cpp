// The void dialog of the demo company 2, opened by "Inutiliza" on its
// authorised NF-e and shown by the Qt renderer with a range being typed over
// the company's void history, saved as a PNG for a person to look at.
#include <gtest/gtest.h>

#include "edoc/common/U_Inutilizacao_eDoc.h"
#include "platform/ui/qt/qt.h"
#include "support/telas_qt.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

class TelaInutilizacao : public gerenciador_teste::TelaGerenciador {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_edoc_manager_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
    void SetUp() override {
        TelaGerenciador::SetUp();
        Executa("UPDATE KORVA_NFE.PARAMETROS SET EDOC_PORTA = " + std::to_string(gerenciador.Porta()) +
                " WHERE CODIGO_EMPRESA = 2");
        Executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(2); END;");
    }
};

}  // namespace

TEST_F(TelaInutilizacao, TheDialogOverTheDemoHistory) {
    int linhas = -1;
    runner.OnForm("TF_Inutilizacao_eDoc", [&](ui::Form& f) {
        auto& d = static_cast<TF_Inutilizacao_eDoc&>(f);
        linhas = d.Q_Inutilizacoes->RecordCount();
        ui::Application->UserType(d.SERIE, "1");
        ui::Application->UserType(d.NUMERO_INICIAL, "108");
        ui::Application->UserType(d.NUMERO_FINAL, "110");
        ui::Application->UserType(d.MOTIVO, "Numeracao saltada na troca de servidor");
        teste::SalvaTela(f, "edoc_inutilizacao_nfe.png");
        f.Close();
    });
    korva::IImplementsEdoc* motor = korva::obterImplementacaoEdoc(0, 2);
    ASSERT_EQ(motor, static_cast<korva::IImplementsEdoc*>(korva::F_eDoc));
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        ui::Application->UserClick(static_cast<TF_eDoc&>(f).btnInutiliza);
        f.Close();
    });
    korva::F_eDoc->gerenciarNFe(9203);
    // NF-e voids list every range of the company, the NFS-e one included.
    EXPECT_EQ(linhas, 3);
}
