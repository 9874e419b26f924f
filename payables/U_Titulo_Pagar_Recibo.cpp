// "&Recibo" of the payables list: the selected payables go to key list 0,
// the layout comes from IMPRIME_RECIBO_PAGAR, layouts C and D ask for the
// payment date (proposing the current payable's latest), layouts B to F
// need something paid to the first party, and the receipt is shown in the
// report preview, from which it is printed or saved as PDF.
#include <cmath>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Preview.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_DataPagamento.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// The latest title or invoice payment of a payable by a settlement type that pays.
rtl::Variant UltimoPagamento(const rtl::Variant& chave) {
    return ValorConsulta(
        "SELECT /*PRG #4043*/ MAX(D.DATA_PAGAMENTO) FROM (\n"
        "  SELECT P.DATA_PAGAMENTO FROM KORVA_FIN.PAGAMENTO_TITULO P\n"
        "    JOIN KORVA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA\n"
        "   WHERE P.SEQUENCIAL_TITULO_PAGAR = :chave AND B.PAGAR = 1 AND B.TIPO IN ('B', 'C', 'D')\n"
        "  UNION ALL\n"
        "  SELECT F.DATA_PAGAMENTO FROM KORVA_FIN.PAGAMENTO_FATURA F\n"
        "    JOIN KORVA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA\n"
        "   WHERE F.SEQUENCIAL_TITULO_PAGAR = :chave AND B.PAGAR = 1 AND B.TIPO IN ('B', 'C', 'D')) D",
        {{"chave", chave}});
}

}  // namespace

void TF_Titulo_Pagar::B_ReciboClick(ui::Component*) {
    db::Query& q = *Q_TituloPagar;
    if (!q.Active() || q.IsEmpty()) return;
    const int atual = DBGrid1->CurrentRow();
    if (DBGrid1->SelectedRows().empty() || !DBGrid1->RowSelected(atual)) {
        ui::MessageDlg("ATENÇÃO: É necessário selecionar o(s) Título(s) !", ui::MsgDlgType::mtInformation, ui::mbOK);
        if (DBGrid1->CanFocus()) DBGrid1->SetFocus();
        return;
    }
    LimpaClausulaIn(0);
    for (int i = 0; i < DBGrid1->RowCount(); ++i)
        if (DBGrid1->RowSelected(i)) InsereClausulaIn(0, DBGrid1->RowValue(i, "SEQUENCIAL_TITULO_PAGAR"));

    TF_Titulo_Pagar_DataPagamento& f = *F_Titulo_Pagar_DataPagamento;
    f.Q_Empresa_Report->Close();
    f.Q_Empresa_Report->ParamByName("CODIGO_EMPRESA").Value = q.FieldByName("CODIGO_EMPRESA").Value();
    f.Q_Empresa_Report->Open();
    f.Q_Firma->Close();
    f.Q_Firma->ParamByName("CODIGO_EMPRESA").Value = f.Q_Empresa_Report->FieldByName("CODIGO_EMPRESA").Value();
    f.Q_Firma->Open();

    const rtl::Variant configuracao = BuscaConfiguracao("IMPRIME_RECIBO_PAGAR");
    f.layout = LayoutDoRecibo(TextoAparado(configuracao));
    if (f.layout == LayoutRecibo::C || f.layout == LayoutRecibo::D) {
        const rtl::Variant ultimo = UltimoPagamento(q.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value());
        if (ultimo.IsNullOrEmpty()) {
            ui::MessageDlg("Não existe Pagamento nesta data!", ui::MsgDlgType::mtWarning, ui::mbOK);
            return;
        }
        f.data_pagamento->Date = rtl::TDateTime(std::floor(ultimo.AsFloat()));
        if (f.ShowModal() != ui::mrOk) return;
    }
    if (f.layout == LayoutRecibo::A) {
        f.Q_Recibo_layoutA->Close();
        f.Q_Recibo_layoutA->Open();
    } else {
        f.Q_Recibo->Close();
        f.Q_Recibo->Open();
        const bool vazio = f.Q_Recibo->IsEmpty();
        const double pago =
            f.ReabrePagamento(vazio ? rtl::Variant(0) : f.Q_Recibo->FieldByName("CODIGO_FORNECEDOR").Value(),
                              vazio ? rtl::Variant() : f.Q_Recibo->FieldByName("TIPO_PARTE").Value());
        if (!(pago > 0)) {
            ui::MessageDlg("Não existe pagamento para o título " + q.FieldByName("NUMERO_TITULO").AsString() + "!",
                           ui::MsgDlgType::mtWarning, ui::mbOK);
            return;
        }
    }
    TppReport* relatorio = f.Relatorio(f.layout);
    auto* preview = new TF_Preview(this);
    rtl::ScopeExit libera([preview] { preview->Free(); });
    preview->Execute(relatorio);
}

}  // namespace korva
