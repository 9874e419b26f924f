// Undoing a billing from the manager screen while its documents are still
// in typing: "Desfazer Faturamento" on the load tab hands each marked order
// of the load to the server's reversal, one transaction per order (a
// failure undoes only the order being processed; the orders before it stay
// undone; desfazerFaturamentoPedido); "Desfazer
// Manifestação" on the trip tab reverses each marked CT-e, by the load
// variant when the shown load has a trip CT-e.
#include <string>

#include "edoc/common/U_eDocDesfaturamento.h"
#include "edoc/common/U_eDocDesfaturamentoCTe.h"
#include "edoc/manager/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/db/database.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

bool desfazerAbaMostrada(TF_eDoc& f, ui::TabSheet* aba) {
    return aba && aba->TabVisible() && f.PageControl1->ActivePage() == aba;
}

// Yes to a question of the row's column that may be missing.
bool desfazerSim(db::Dataset& d, const char* coluna, const char* sim) {
    db::Field* f = d.FindField(coluna);
    return f && TextoAparado(*f) == sim;
}

}  // namespace

void TF_eDoc::ConstroiDesfazer() {
    // On the second row of the commands, where the MDF-e tab has its own.
    btnDesfazer = desenho::Botao(this, Panel1, "btnDesfazer", "Desfazer Faturamento", "", 105, 50, 150, 25);
    btnDesfazer->Visible = false;
    btnDesfazer->OnClick = ui::Bind(this, &TF_eDoc::btnDesfazerClick);
    ConstroiComandosViagem(105, 481);

    // The retained ICMS-ST control rows of the load list's current exit note.
    Q_VerificaControle = CriaConsulta(this, "Q_VerificaControle");
    Q_VerificaControle->SQL.SetText(
        "SELECT C.ID_CONTROLE_ICMSST_RETIDO, C.SEQUENCIAL_NOTA_ENTRADA, C.CODIGO_MATERIAL, C.UNIDADES_UTILIZADAS"
        "  FROM KORVA_VEN.CONTROLE_ICMSST_RETIDO C"
        " WHERE C.SEQUENCIAL_NOTA_SAIDA = :P_NOTA_SAIDA"
        " ORDER BY C.ID_CONTROLE_ICMSST_RETIDO");
    Q_VerificaControle->BeforeOpen = [this](db::Dataset& d) { Q_VerificaControleBeforeOpen(d); };
}

// The commands that belong to one tab: the undo of its billing and the
// observations of its documents.
void TF_eDoc::mostrarBotoesDesfazer() {
    if (!btnDesfazer) return;
    btnDesfazer->Visible = desfazerAbaMostrada(*this, TabSheetRomaneio);
    btnDesfazerFaturamentoCTe->Visible = desfazerAbaMostrada(*this, TabSheetViagem);
    btnObservacoesViagem->Visible = desfazerAbaMostrada(*this, TabSheetViagem);
    btnObservacoesRomaneio->Visible = desfazerAbaMostrada(*this, TabSheetRomaneio);
    btnObservacoesCompraGado->Visible = desfazerAbaMostrada(*this, TabSheetOrdemCompra);
    if (btnAverbarSeguro)
        btnAverbarSeguro->Visible =
            desfazerAbaMostrada(*this, TabSheetViagem) || desfazerAbaMostrada(*this, TabSheetCTe);
}

void TF_eDoc::habilitarBotoesDesfazer(bool habilitar) {
    if (!btnDesfazer) return;
    btnDesfazer->Enabled = habilitar;
    btnDesfazerFaturamentoCTe->Enabled = habilitar;
}

void TF_eDoc::Q_VerificaControleBeforeOpen(db::Dataset&) {
    const rtl::Variant nota = Q_Romaneio->Active() && !Q_Romaneio->IsEmpty()
                                  ? Q_Romaneio->FieldByName("SEQUENCIAL_NOTA_SAIDA").Value()
                                  : rtl::Variant();
    Q_VerificaControle->ParamByName("P_NOTA_SAIDA").SetValue(nota);
}

// ---- the selection check

void TF_eDoc::verificaSelecaoFaturamento(db::Dataset& selecao) {
    verificarSelecaoDesfazer(selecao, desfazerAbaMostrada(*this, TabSheetMDFe),
                             desfazerAbaMostrada(*this, TabSheetCTe) || desfazerAbaMostrada(*this, TabSheetViagem));
}

// ---- "Desfazer Faturamento"

void TF_eDoc::btnDesfazerClick(ui::Component*) {
    verificaSelecaoFaturamento(*selecionarNFe());
    if (!confirmarDesfazerFaturamento(*Q_Romaneio, V_QtdeReentradaSelecionado)) return;
    habilitarBotoes(false, false);
    {
        // Each row is undone in a unit of its own; a failure gives the
        // buttons back and marks the selection again, each on its own.
        rtl::ScopeFail remarca([&] { remarcarNotasProcessadas(*selecionarNFe()); });
        rtl::ScopeFail botoes([&] { habilitarBotoes(true, true); });
        for (Q_Romaneio->First(); !Q_Romaneio->Eof(); Q_Romaneio->Next()) {
            if (Numero(Q_Romaneio->FieldByName("SEL")) != 1) continue;
            TPedidoDesfazer linha;
            linha.romaneio = Numero(Q_Romaneio->FieldByName("SEQUENCIAL_ROMANEIO"));
            linha.pedido = Q_Romaneio->FieldByName("SEQUENCIAL_PEDIDO").Value();
            linha.notaSaida = Numero(Q_Romaneio->FieldByName("SEQUENCIAL_NOTA_SAIDA"));
            // Only a row that says it is no redelivery gives back its controls.
            linha.reentrega = !desfazerSim(*Q_Romaneio, "REENTREGA", "Não");
            desfazerFaturamentoPedido(linha);
        }
    }
    ui::MessageDlg("Processamento Concluído!", ui::MsgDlgType::mtInformation, ui::mbOK);
    remarcarNotasProcessadas(*selecionarNFe());
    habilitarBotoes(true, false);
}

// ---- "Desfazer Manifestação"

void TF_eDoc::btnDesfazerFaturamentoCTeClick(ui::Component*) {
    db::Query* selecao = selecaoDesfazerCTe();
    if (!selecao) return;
    habilitarBotoes(false);
    {
        rtl::ScopeFail volta([&] {
            habilitarBotoes(true);
            remarcarSelecaoCTe(*selecao);
        });
        // The shown CT-e list: with a load on the screen the first list with
        // a row is the load's, which has no CT-e.
        db::Dataset* lista = desfazerAbaMostrada(*this, TabSheetViagem) ? static_cast<db::Dataset*>(Q_Viagem)
                             : desfazerAbaMostrada(*this, TabSheetCTe) ? static_cast<db::Dataset*>(Q_Cte)
                                                                        : datasetDocumentoAtual();
        if (!lista || !lista->FindField("ID_CTE")) lista = Q_Viagem;
        for (lista->First(); !lista->Eof(); lista->Next()) {
            if (Numero(lista->FieldByName("SEL")) != 1) continue;
            // Each CT-e goes back with its own trip: the list may hold several.
            db::Field* viagem = lista->FindField("ID_CTE_VIAGEM");
            if (!viagem && Q_Viagem->Active() && !Q_Viagem->IsEmpty()) viagem = &Q_Viagem->FieldByName("ID_CTE_VIAGEM");
            desfaturarCTe(viagem ? Numero(*viagem) : 0, Numero(lista->FieldByName("ID_CTE")));
        }
    }
    ui::MessageDlg("Processamento Concluído!", ui::MsgDlgType::mtInformation, ui::mbOK);
    remarcarNotasProcessadas(*selecionarNFe());
    habilitarBotoes(true);
}

void TF_eDoc::desfaturarCTe(double idViagem, double idCte) {
    desfaturarCTeViagem(Q_VerificaFat_NFe_CTe->Active() && !Q_VerificaFat_NFe_CTe->IsEmpty(), idViagem, idCte);
}

}  // namespace korva
