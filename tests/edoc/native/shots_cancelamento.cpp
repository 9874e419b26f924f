// The in-process cancellation dialog on the demo load 6301 of company 1,
// shown by the Qt renderer and saved as PNG files for a person to look at:
// for one reader invoice, "Novo Faturamento" with the free destination
// order and its boxes moved; for both of the load's reader invoices, the
// list with each invoice's closed reception typed in; for both again,
// "Novo Faturamento" with the first invoice's boxes moved to the free order.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "edoc/native/U_eDocNFeCancelamento.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/forms/U_Campos.h"
#include "logistics/U_ExportacaoProdutosExpedidos.h"
#include "platform/rtl/exception.h"
#include "platform/ui/application.h"
#include "platform/ui/qt/qt.h"
#include "support/telas_qt.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace telas_cancelamento_nativo {

class TelasCancelamentoNativo : public base_nativa::BaseNativa {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_edoc_native_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }

    // "Cancela" on the load's marked invoices; the dialog handled by `dialogo`.
    void CancelaNaCarga(int so, const std::function<void(TF_eDocNFeCancelamento&)>& dialogo) {
        runner.Answer("Deseja realmente Cancelar esta(s) NFe(s)?", ui::mrYes);
        runner.OnForm("TF_eDocNFeCancelamento",
                      [&](ui::Form& f) { dialogo(static_cast<TF_eDocNFeCancelamento&>(f)); });
        runner.OnForm("TF_ExportacaoProdutosExpedidos", [](ui::Form& f) { f.Close(); });
        NoRomaneio(63001, [&](TF_eDoc_Nativo& t) {
            ui::Application->UserClick(t.b_SelecionarTodos);
            // Only invoice `so` stays marked, when one is named.
            for (t.Q_Romaneio->First(); so > 0 && !t.Q_Romaneio->Eof(); t.Q_Romaneio->Next()) {
                if (Numero(t.Q_Romaneio->FieldByName("ID_NOTA_FISCAL")) == so) continue;
                t.Q_Romaneio->Edit();
                t.Q_Romaneio->FieldByName("SEL").SetValue(rtl::Variant(0));
                t.Q_Romaneio->Post();
            }
            try {
                ui::Application->UserClick(t.btnCancela);
            } catch (const rtl::EAbort&) {
            }
        });
    }
};

}  // namespace telas_cancelamento_nativo

using telas_cancelamento_nativo::TelasCancelamentoNativo;

TEST_F(TelasCancelamentoNativo, OneReaderInvoiceWithItsNewOrder) {
    bool mostrou = false;
    CancelaNaCarga(63001, [&](TF_eDocNFeCancelamento& d) {
        mostrou = d.pnlMotivoCancelamento->Visible() && !d.pnlDocumentosItensLeitor->Visible();
        ui::Application->UserType(d.MemoJustificativaCancelamento, "Mercadoria será faturada em novo pedido");
        ui::Application->UserClick(d.rdbNovoFaturamento);
        ui::Application->UserType(d.edtPedidoDestino, "63003");
        d.edtPedidoDestino->OnExit(d.edtPedidoDestino);
        ui::Application->UserClick(d.btnTranferenciaExpedicao);
        teste::SalvaTela(d, "edoc_nativo_cancelamento_uma_nota.png");
        ui::Application->UserClick(d.SpeedButton3);
    });
    EXPECT_TRUE(mostrou);
    // "&Sair" put the boxes back on the invoice's order.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE WHERE SEQUENCIAL_ITEM_PEDIDO = 630011"), "2");
}

TEST_F(TelasCancelamentoNativo, BothReaderInvoicesWithTheirReceptions) {
    bool grade = false;
    CancelaNaCarga(0, [&](TF_eDocNFeCancelamento& d) {
        grade = d.pnlDocumentosItensLeitor->Visible() && d.grpBoxVariasNotasSelecionadas->Visible();
        ui::Application->UserType(d.MemoJustificativaCancelamento, "Cliente desistiu da compra no recebimento");
        d.cxGrid2Level1NotasFat->EditCell(0, d.cxGrid2Level1NotasFatRecepcaoFisica, "63001");
        d.cxGrid2Level1NotasFat->EditCell(1, d.cxGrid2Level1NotasFatRecepcaoFisica, "63002");
        teste::SalvaTela(d, "edoc_nativo_cancelamento_varias_notas.png");
        ui::Application->UserClick(d.SpeedButton3);
    });
    EXPECT_TRUE(grade);
}

TEST_F(TelasCancelamentoNativo, BothReaderInvoicesWithTheFirstOnesBoxesMoved) {
    std::string marcas;
    CancelaNaCarga(0, [&](TF_eDocNFeCancelamento& d) {
        ui::Application->UserType(d.MemoJustificativaCancelamento, "Mercadoria será faturada em novo pedido");
        ui::Application->UserClick(d.rdbNovoFaturamento);
        ui::GridTableView* v = d.cxGrid2Level1NotasFat;
        v->EditCell(0, d.cxGrid2Level1NotasFatPedidoDestino, "63003");
        ui::Application->UserKey(ui::VK_RETURN);
        v->ClickCellButton(0, d.cxGrid2Level1NotasFatBotaoTransferencia);
        v->EditCell(1, d.cxGrid2Level1NotasFatPedidoDestino, "63003");
        teste::SalvaTela(d, "edoc_nativo_cancelamento_varias_notas_novo_faturamento.png");
        for (int r : {0, 1}) marcas += v->Value(r, d.cxGrid2Level1NotasFatTransferencia).AsString();
        ui::Application->UserClick(d.SpeedButton3);
    });
    EXPECT_EQ(marcas, "10");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE WHERE SEQUENCIAL_ITEM_PEDIDO = 630011"), "2");
}
