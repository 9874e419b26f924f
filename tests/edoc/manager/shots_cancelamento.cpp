// The cancellation dialog and the box-transfer form on the demo load 2002
// of company 2, shown by the Qt renderer and saved as PNG files for a person
// to look at: the dialog with "Novo Faturamento" and the destination order,
// and the form with the order's three boxes moved, read only.
#include <gtest/gtest.h>

#include <string>

#include "edoc/manager/U_eDocCancelamento.h"
#include "logistics/U_ExportacaoProdutosExpedidos.h"
#include "platform/rtl/exception.h"
#include "platform/ui/qt/qt.h"
#include "support/telas_qt.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

class TelasCancelamento : public gerenciador_teste::TelaGerenciador {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_edoc_manager_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
    void SetUp() override {
        TelaGerenciador::SetUp();
        Executa("UPDATE KORVA_NFE.PARAMETROS SET EDOC_PORTA = " + std::to_string(gerenciador.Porta()) +
                " WHERE CODIGO_EMPRESA = 2");
        Executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(2); END;");
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 92002)");
    }
};

}  // namespace

TEST_F(TelasCancelamento, TheDialogAndTheTransferFormOnTheDemoLoad) {
    runner.Answer("Deseja realmente Cancelar esta(s) NFe(s)?", ui::mrYes);
    runner.OnForm("TF_ExportacaoProdutosExpedidos", [&](ui::Form& f) {
        teste::SalvaTela(f, "edoc_transferencia_expedicao_2002.png");
        f.Close();
    });
    runner.OnForm("TF_eDocCancelamento", [&](ui::Form& f) {
        auto& d = static_cast<TF_eDocCancelamento&>(f);
        ui::Application->UserType(d.MemoJustificativaCancelamento, "Mercadoria será faturada em novo pedido");
        ui::Application->UserClick(d.rdbNovoFaturamento);
        ui::Application->UserType(d.edtPedidoDestino, "92202");
        d.edtPedidoDestino->OnExit(d.edtPedidoDestino);
        ui::Application->UserClick(d.btnTranferenciaExpedicao);
        teste::SalvaTela(f, "edoc_cancelamento_novo_faturamento.png");
        ui::Application->UserClick(d.SpeedButton3);
    });
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        ui::Application->UserClick(e.b_SelecionarTodos);
        ui::Application->UserClick(e.btnCancela);
        f.Close();
    });
    Tela()->gerenciarRomaneio();
    // "&Sair" put the boxes back on the cancelled invoice's order.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE WHERE SEQUENCIAL_ITEM_PEDIDO = 922011"), "3");
}
