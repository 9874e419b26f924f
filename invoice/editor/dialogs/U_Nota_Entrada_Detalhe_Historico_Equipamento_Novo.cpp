// The equipment-history row dialog: the asset is one the invoice's items
// were charged to (their cost distribution by asset); nothing is written
// to the row before such an asset is found.
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Historico_Equipamento_Novo.h"

#include <string>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo* F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo = nullptr;

namespace {

// The assets charged by the invoice's items.
constexpr const char* kBensDaNota =
    "  FROM KORVA_FIS.BEM B"
    " WHERE EXISTS (SELECT 1 FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O"
    "                INNER JOIN KORVA_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_ITEM_ENTRADA = O.SEQUENCIAL_ITEM_ENTRADA"
    "                WHERE I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND O.ID_BEM = B.ID_BEM)";

}  // namespace

TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo::TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo(
    ui::Component* owner, TF_Nota_Entrada_Detalhe_Novo* editor)
    : TF_DetailGrid2(owner), editor_(editor) {
    using namespace desenho;
    Name = "F_Nota_Entrada_Detalhe_Historico_Equipamento_Novo";
    Caption = "Detalhes Histórico do Equipamento";
    SetBounds(0, 0, 560, 300);
    db::DataSource* ds = editor->FonteDe(editor->Q_HistoricoEquip);
    ui::Panel* painel = Painel(this, this, "Panel1", ui::Align::alClient, 0);
    Pesquisas(this, painel, ds,
              {{"Label1", "Bem", 12, 12, "DBEdit4", &DBEdit4, "CODIGO_BEM", 90, "b_equipamento", &b_equipamento,
                "Pesquisa bem", "DBText5", &DBText5, "DESCRICAO", 134, 380}});
    Rotulo(this, painel, "Label2", "Observações", 12, 60);
    DBMemo1 = Cria<ui::DBMemo>(this, painel, "DBMemo1");
    DBMemo1->DataSource = ds;
    DBMemo1->DataField = "OBSERVACOES";
    DBMemo1->MaxLength = 512;
    DBMemo1->WantTabs = true;
    DBMemo1->SetBounds(12, 76, 520, 150);
    DBEdit4->OnExit = [this](ui::Component* s) { DBEdit4Exit(s); };
    DBEdit4->SearchButton = b_equipamento;
    b_equipamento->OnClick = [this](ui::Component* s) { b_equipamentoClick(s); };
}

void TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo::FormCreate(ui::Component* Sender) {
    FirstTabField = DBEdit4;
    TF_DetailGrid2::FormCreate(Sender);
}

void TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo::b_equipamentoClick(ui::Component*) {
    if (DBEdit4->CanFocus()) DBEdit4->SetFocus();
    db::Query& q = *F_PesquisaGlobal->Query;
    q.Close();
    q.SQL.Clear();
    q.SQL.Add("SELECT /*PRG #1754*/ B.CODIGO_BEM \"Código\", B.DESCRICAO \"Descrição\", B.ID_BEM \"Código Identificador\"");
    q.SQL.Add(kBensDaNota);
    q.SQL.Add("   AND B.DESCRICAO like :wordsearch");
    q.ParamByName("sequencial_nota_entrada").Value = editor_->MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value();
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = true;
    const rtl::Variant escolhido = F_PesquisaGlobal->Open();
    if (escolhido.IsNullOrEmpty()) return;
    if (MainTable->State() == db::dsBrowse) MainTable->Edit();
    MainTable->FieldByName("CODIGO_BEM").SetValue(escolhido);
    DBEdit4Exit(b_equipamento);
}

void TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo::DBEdit4Exit(ui::Component*) {
    db::Query q("Data_Base");
    q.SQL.Add("SELECT /*PRG #1754*/ B.CODIGO_BEM, B.ID_BEM, B.DESCRICAO");
    q.SQL.Add(kBensDaNota);
    q.SQL.Add("   AND B.CODIGO_BEM = :codigo_bem");
    q.ParamByName("sequencial_nota_entrada").Value = editor_->MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value();
    const std::string digitado = rtl::Trim(DBEdit4->Text());
    q.ParamByName("codigo_bem").Value = digitado.empty() ? rtl::Null() : rtl::Variant(digitado);
    q.Open();
    if (q.IsEmpty()) {
        ui::MessageDlg("Bem Inválido! Não existe lançamento para o mesmo nesta nota !", ui::MsgDlgType::mtInformation,
                       ui::mbOK);
        if (DBEdit4->CanFocus()) DBEdit4->SetFocus();
        rtl::Abort();
    }
    if (MainTable->State() == db::dsBrowse) MainTable->Edit();
    for (const char* c : {"CODIGO_BEM", "ID_BEM", "DESCRICAO"}) MainTable->FieldByName(c).SetValue(q.FieldByName(c).Value());
}

}  // namespace korva
