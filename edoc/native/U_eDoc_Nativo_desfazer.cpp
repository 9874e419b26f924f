// "Desfazer Faturamento" on the load tab of the in-process screen: while the
// load's notes are still in typing, each marked order goes back through the
// server's reversal as its own unit (desfazerFaturamentoPedido): a failure
// stops the run at that order and the orders before it stay undone.
#include <string>

#include "edoc/common/U_eDocDesfaturamento.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

bool nativoAbaAtiva(TF_eDoc_Nativo& f, ui::TabSheet* aba) {
    return aba && aba->TabVisible() && f.PageControl1->ActivePage() == aba;
}

}  // namespace

void TF_eDoc_Nativo::ConstroiDesfazer() {
    // On the second row of the commands, where the MDF-e tab has its own.
    btnDesfazer = desenho::Botao(this, Panel1, "btnDesfazer", "Desfazer Faturamento", "", 105, 50, 150, 25);
    btnDesfazer->Visible = false;
    btnDesfazer->OnClick = ui::Bind(this, &TF_eDoc_Nativo::btnDesfazerClick);
    // The CT-e and trip tabs' own command of that row, shown with their list.
    btnAverbarSeguro = desenho::Botao(this, Panel1, "btnAverbarSeguro", "Averbar Seguro", "", 105, 50, 95, 25);
    btnAverbarSeguro->Visible = false;
    btnAverbarSeguro->OnClick = [this](ui::Component* s) { btnAverbarSeguroClick(s); };
}

void TF_eDoc_Nativo::verificaSelecaoFaturamento(db::Dataset& selecao) {
    verificarSelecaoDesfazer(selecao, nativoAbaAtiva(*this, TabSheetMDFe),
                             nativoAbaAtiva(*this, TabSheetCTe) || nativoAbaAtiva(*this, TabSheetViagem));
}

void TF_eDoc_Nativo::btnDesfazerClick(ui::Component*) {
    verificaSelecaoFaturamento(*selecionarNFe());
    if (!confirmarDesfazerFaturamento(*Q_Romaneio, V_QtdeReentradaSelecionado)) return;
    habilitarBotoes(false, false);
    {
        // A failure gives the buttons back and marks the rows again; the
        // marking's own error would hide the one that stopped the run.
        rtl::ScopeFail volta([&] {
            habilitarBotoes(true, true);
            remarcarSelecionados(*selecionarNFe());
        });
        db::Dataset* lista = datasetAtivo();
        if (!lista) lista = Q_Romaneio;
        for (lista->First(); !lista->Eof(); lista->Next()) {
            if (Numero(lista->FieldByName("SEL")) != 1) continue;
            TPedidoDesfazer linha;
            linha.romaneio = Numero(lista->FieldByName("SEQUENCIAL_ROMANEIO"));
            linha.pedido = lista->FieldByName("SEQUENCIAL_PEDIDO").Value();
            linha.notaSaida = Numero(lista->FieldByName("SEQUENCIAL_NOTA_SAIDA"));
            // Only a row that says it is no redelivery gives back its controls.
            db::Field* reentrega = lista->FindField("REENTREGA");
            linha.reentrega = !reentrega || TextoAparado(*reentrega) != "Não";
            desfazerFaturamentoPedido(linha);
        }
    }
    ui::MessageDlg("Processamento Concluído!", ui::MsgDlgType::mtInformation, ui::mbOK);
    remarcarSelecionados(*selecionarNFe());
    habilitarBotoes(true, false);
}

}  // namespace korva
