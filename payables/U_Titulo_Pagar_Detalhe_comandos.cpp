// The payable detail's commands that act on other screens and datasets:
// "G&erar Parcelas" through the instalment generator, the reload of the
// stored payable after the server changed it, and the drawing of the
// payment-history grid.
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "payables/U_GerarParcelasContasPagar.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/query.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

void DefineSeExiste(db::Query& q, const char* nome, const rtl::Variant& valor) {
    if (db::Param* p = q.Params.FindParam(nome)) p->SetValue(valor);
}

// The cost rows of the payable `chave`, when their statement is there.
void ReabreCustos(db::Query& custos, double chave) {
    if (rtl::Trim(custos.SQL.Text()).empty()) return;
    custos.Close();
    DefineSeExiste(custos, "SEQUENCIAL_TITULO_PAGAR", rtl::Variant(chave));
    custos.Open();
}


}  // namespace

namespace {

// The modality editor on this payable's datasets: the one the dialog's show
// made, or a new one.
TF_Titulo_Pagar_Detalhe_Modalidade* EditorModalidade(TF_Titulo_Pagar_Detalhe& d) {
    if (F_Titulo_Pagar_Detalhe_Modalidade && F_Titulo_Pagar_Detalhe_Modalidade->Owner() == &d)
        return F_Titulo_Pagar_Detalhe_Modalidade;
    TituloPagarEmEdicao t;
    t.Q_TituloPagar = d.MainTable;
    t.DS_TituloPagar = d.DS_TituloPagar;
    t.Q_Titulo_Modalidade = d.Q_Titulo_Modalidade;
    t.DS_Titulo_Modalidade = d.DS_Titulo_Modalidade.get();
    t.Q_Custo_Titulo_Pagar = d.Q_Custo_Titulo_Pagar;
    t.DS_Custo_Titulo_Pagar = d.DS_Custo_Titulo_Pagar.get();
    t.Q_Total_Custo = d.Q_Total_Custo;
    t.DS_Total_Custo = d.DS_Total_Custo.get();
    t.ModoDevolucao = [] { return F_Titulo_Pagar && F_Titulo_Pagar->utiliza_devolucao == 1; };
    t.NotaEntradaFechada = [&d] { return d.v_nota_entrada_fechado; };
    return CriaEditorModalidade(&d, t);
}

void Reabre(db::Query* q) {
    if (!q || rtl::Trim(q->SQL.Text()).empty()) return;
    q->Close();
    q->Open();
}

}  // namespace

void TF_Titulo_Pagar_Detalhe::SpeedButton1Click(ui::Component*) {
    if (!b_adiciona_modalidade->Enabled() || !MainTable || !EmEdicao()) return;
    Grava();
    if (!EmEdicao()) MainTable->Edit();
    EditorModalidade(*this)->NovoRegistro(Q_Titulo_Modalidade);
    Reabre(Q_Titulo_Modalidade);
    Reabre(Q_Total_Modalidade);
    if (!v_nota_entrada_fechado && !EmEdicao()) MainTable->Edit();
}

void TF_Titulo_Pagar_Detalhe::SpeedButton2Click(ui::Component*) {
    if (!MainTable) return;
    if (MainTable->State() == db::dsInsert) {
        Grava();
        if (!EmEdicao()) MainTable->Edit();
    }
    EditorModalidade(*this)->AlteraRegistro(Q_Titulo_Modalidade);
    Reabre(Q_Titulo_Modalidade);
    Reabre(Q_Total_Modalidade);
}

void TF_Titulo_Pagar_Detalhe::SpeedButton3Click(ui::Component*) {
    if (!b_exclui_modalidade->Enabled()) return;
    EditorModalidade(*this)->ExcluiRegistro(Q_Titulo_Modalidade);
    Reabre(Q_Titulo_Modalidade);
    Reabre(Q_Total_Modalidade);
}

void TF_Titulo_Pagar_Detalhe::b_parcelaClick(ui::Component*) {
    if (!MainTable) return;
    db::Field& valor = MainTable->FieldByName("VALOR");
    if (valor.IsNull() || rtl::Trim(valor.AsString()).empty()) {
        ui::MessageDlg("Valor deve ser digitado !", ui::MsgDlgType::mtError, ui::mbOK);
        if (DBEdit7->Visible() && DBEdit7->Enabled()) DBEdit7->SetFocus();
        return;
    }
    // The instalments split the payable's value: none of them may be negative.
    if (valor.AsFloat() < 0)
        Recusa("O campo \"Valor\" do título não pode ser negativo! As parcelas não foram geradas.",
               ui::MsgDlgType::mtError, DBEdit7);
    GeraCustoTituloPagar();
    if (AtivaOuDesativa && MainTable->FieldByName("DATA_BAIXA").IsNull() &&
        MainTable->Editing())
        Grava();

    // One generator for the dialog's life, created at first use.
    if (!F_GerarParcelasContasPagar) new TF_GerarParcelasContasPagar(ui::Application);
    TF_GerarParcelasContasPagar& g = *F_GerarParcelasContasPagar;
    g.Detalhe = this;
    g.Edit1->Text = "1";
    g.Label7->Caption = rtl::FormatFloat("##,###,##0.00", MainTable->FieldByName("VALOR").AsFloat());
    g.cxDateEdit1->Date = MainTable->FieldByName("DATA_VENCIMENTO_ORIGINAL").IsNull()
                              ? 0
                              : MainTable->FieldByName("DATA_VENCIMENTO_ORIGINAL").AsDateTime();
    for (ui::Label* l : {g.Label5, g.Label8, g.Label6, g.DBText1}) l->Visible = false;
    g.AdrockRadioGroup1->ItemIndex = 2;
    g.AdrockRadioGroup1Click(g.AdrockRadioGroup1);
    g.ShowModal();

    const double chave = g.v_new_sequencial != 0 ? g.v_new_sequencial
                                                 : MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR").AsFloat();
    MainTable->Close();
    // The payables form's selection text, when this dialog edits its dataset.
    if (F_Titulo_Pagar && F_Titulo_Pagar->Q_TituloPagar == MainTable && !F_Titulo_Pagar->GetSQLPrincipal().empty())
        MainTable->SQL.SetText(F_Titulo_Pagar->GetSQLPrincipal());
    DefineSeExiste(*MainTable, "empresa", rtl::Variant(0));
    DefineSeExiste(*MainTable, "Usuario", rtl::Variant(UsuarioBanco()));
    DefineSeExiste(*MainTable, "chave", rtl::Variant(chave));
    for (const char* s : {"aberto", "liquidado", "vencido"}) DefineSeExiste(*MainTable, s, rtl::Variant("S"));
    MainTable->Open();
    MainTable->Edit();
    ReabreCustos(*Q_Custo_Titulo_Pagar, chave);
    PageControl1->ActivePage = TabSheet1;
    if (DBDateEdit2->Visible() && DBDateEdit2->Enabled()) DBDateEdit2->SetFocus();
    gerou_parcela = 1;
}

void TF_Titulo_Pagar_Detalhe::RecarregaTitulo() {
    if (!MainTable) return;
    const double chave = MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR").AsFloat();
    // Whatever happens, the cost rows show the stored ones again.
    rtl::ScopeExit custos([&] { ReabreCustos(*Q_Custo_Titulo_Pagar, chave); });
    auto q = ConsultaAberta(
        "SELECT /*PRG #4043*/ T.*, E.CODIGO_ESPECIE,\n"
        "       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE)) VALOR_LIQUIDO,\n"
        "       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE))"
        " VALOR_ATUALIZADO\n"
        "  FROM KORVA_FIN.TITULO_PAGAR T\n"
        "  LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
        " WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL",
        {{"SEQUENCIAL", chave}});
    if (q->IsEmpty()) return;
    // The stored values become the record's own: edited, posted and taken
    // as unchanged, so no statement goes back to the server for them.
    if (!MainTable->Editing()) MainTable->Edit();
    for (int i = 0; i < q->FieldCount(); ++i) {
        db::Field& origem = q->Fields(i);
        db::Field* destino = MainTable->FindField(origem.FieldName());
        if (destino && !destino->ReadOnly) destino->SetValue(origem.Value());
    }
    MainTable->Post();
    MainTable->CommitUpdates();
}

void TF_Titulo_Pagar_Detalhe::DBGrid4DrawColumnCell(ui::Component*, ui::Canvas& Canvas, const ui::TRect&, int,
                                                    ui::Column*, ui::GridDrawState State) {
    if ((State & ui::gdSelected) && DBGrid4->Focused())
        Canvas.Font.Color = ui::clWhite;
    else if (DBGrid4->DrawingValue("ESTORNO").AsInteger() == 1)
        Canvas.Font.Color = ui::clRed;
    else
        Canvas.Font.Color = ui::clBlack;
}

}  // namespace korva
