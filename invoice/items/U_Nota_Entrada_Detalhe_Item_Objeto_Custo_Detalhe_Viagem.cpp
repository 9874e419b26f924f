// The trip distribution-line dialog of an item.
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem.h"

#include "frame/U_KORVA.h"
#include "invoice/U_Montagem_Dialogo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem* F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem =
    nullptr;

using montagem::Cria;
using montagem::Liga;
using montagem::Rotulo;

namespace {
double Num(const db::Field* f) { return !f || f->IsNull() ? 0.0 : f->AsFloat(); }
}  // namespace

TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem::TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem(
    TF_Nota_Entrada_Detalhe_Item_Novo* item, db::DataSource* linhas, db::DataSource* totais)
    : TF_DetailGrid2(nullptr), item_(item) {
    Name = "F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem";
    Caption = "Detalhes da Distribuição Financeira";
    SetBounds(0, 0, 560, 300);
    auto edita = [&](const char* nome, const char* campo, const char* rotulo, int l, int t, int w) {
        Rotulo(this, this, (std::string("lbl") + nome).c_str(), rotulo, l, t);
        auto* e = Cria<ui::DBEdit>(this, this, nome, l, t + 14, w, 21);
        e->DataSource = linhas;
        e->DataField = campo;
        return e;
    };
    auto marca = [&](const char* nome, const char* campo, const char* rotulo, int l, int t) {
        auto* c = Cria<ui::DBCheckBox>(this, this, nome, l, t, 260, 17);
        c->Caption = rotulo;
        c->DataSource = linhas;
        c->DataField = campo;
        c->ValueChecked = "1";
        c->ValueUnchecked = "0";
        return c;
    };
    Rotulo(this, this, "lblDistribuido", "Distribuído R$ ", 8, 40);
    auto* distribuido = Cria<ui::DBText>(this, this, "DBTextDistribuido", 100, 40, 100, 17);
    distribuido->DataSource = totais;
    distribuido->DataField = "VALOR_DISTRIBUIDO";
    Rotulo(this, this, "lblADistribuir", "A Distribuir R$ ", 210, 40);
    auto* aDistribuir = Cria<ui::DBText>(this, this, "DBTextADistribuir", 310, 40, 100, 17);
    aDistribuir->DataSource = totais;
    aDistribuir->DataField = "A_DISTRIBUIR";
    DBEdit3 = edita("DBEdit3", "VALOR", "Valor", 8, 60, 100);
    dbeIdViagem = edita("dbeIdViagem", "ID_VIAGEM", "Viagem", 120, 60, 80);
    btnViagem = Cria<ui::SpeedButton>(this, this, "btnViagem", 202, 73, 23, 22);
    btnViagem->Caption = "...";
    lblViagem = Cria<ui::Label>(this, this, "lblViagem", 230, 78, 320, 13);
    lblViagem->Caption = std::string();
    DBEdit2 = edita("DBEdit2", "CODIGO_EMPENHO", "Conta Contábil", 8, 100, 90);
    DBEdit1 = edita("DBEdit1", "CODIGO_OBJETO_CUSTO", "Objeto Custo", 110, 100, 90);
    DBEdit4 = edita("DBEdit4", "CODIGO_BEM", "Bem", 212, 100, 90);
    dbeQuantidade = edita("dbeQuantidade", "QUANTIDADE_OS_MANUTENCAO", "Quantidade", 314, 100, 90);
    DBCheckBox1 = marca("DBCheckBox1", "VIAGEM_DESCONTAR_ADIANTAMENTO", "Descontar Adiantamento", 8, 150);
    DBCheckBox2 = marca("DBCheckBox2", "VIAGEM_DESCONTAR_COMISSAO", "Deduzir da Comissão do Motorista", 8, 172);
    FirstTabField = DBEdit3;
    dbeIdViagem->OnExit = [this](ui::Component* s) { dbeIdViagemExit(s); };
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem::LigaViagem(bool ligado) {
    for (ui::Control* c : std::initializer_list<ui::Control*>{DBEdit4, dbeQuantidade}) Liga(c, ligado);
    DBCheckBox1->Enabled = ligado;
    DBCheckBox2->Enabled = ligado;
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem::FormShow(ui::Component* Sender) {
    if (MainTable->State() == db::dsInsert) lblViagem->Caption = std::string();
    TF_DetailGrid2::FormShow(Sender);
    if (dbeIdViagem->CanFocus()) dbeIdViagem->SetFocus();
    item_->Q_Total_Custo->Close();
    item_->Q_Total_Custo->Open();
    for (ui::Control* c : std::initializer_list<ui::Control*>{DBEdit1, DBEdit2, DBEdit3, DBEdit4, dbeQuantidade,
                                                              dbeIdViagem})
        Liga(c, !ModoConsulta);
    btnViagem->Enabled = !ModoConsulta;
    const bool viagem = !MainTable->FieldByName("ID_VIAGEM").IsNull();
    DBCheckBox1->Enabled = !ModoConsulta && viagem;
    DBCheckBox2->Enabled = !ModoConsulta && viagem;
    B_Novo->Visible = !ModoConsulta;
    B_Grava->Visible = !ModoConsulta;
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem::B_NovoClick(ui::Component* Sender) {
    db::Query& t = *item_->Q_Total_Custo;
    if (Num(t.FindField("A_DISTRIBUIR")) == 0 && Num(t.FindField("VALOR_DISTRIBUIDO")) > 0) {
        ui::MessageDlg("Não há mais Saldo a ser Distribuído!", ui::MsgDlgType::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    TF_DetailGrid2::B_NovoClick(Sender);
}

// An open trip ("P") only: its dates are shown and the vehicle, quantity and deductions open.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem::dbeIdViagemExit(ui::Component*) {
    if (!dbeIdViagem->CanFocus()) return;
    lblViagem->Caption = std::string();
    const std::string codigo = rtl::Trim(dbeIdViagem->Text());
    if (codigo.empty()) return;
    const rtl::Variant datas = BuscaValorCampo(
        "KORVA_FIS.CTE_VIAGEM",
        "'Emissão: '||TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY') ||' - Entrega: '|| TO_CHAR(DATA_ENTREGA, 'DD/MM/YYYY')",
        "ID_CTE_VIAGEM", "SITUACAO <> 'C'", rtl::Variant(codigo));
    if (datas.IsNullOrEmpty()) {
        ui::MessageDlg("Viagem inválida ou não cadastrada.", ui::MsgDlgType::mtWarning, ui::mbOK);
        LigaViagem(false);
        dbeIdViagem->SetFocus();
        rtl::Abort();
    }
    const rtl::Variant situacao =
        BuscaValorCampo("KORVA_FIS.CTE_VIAGEM", "SITUACAO", "ID_CTE_VIAGEM", "", rtl::Variant(codigo));
    if (situacao.IsNullOrEmpty() || situacao.AsString() != "P") {
        ui::MessageDlg("Atenção! Viagem " + codigo + " está fechada,  por favor verifique!", ui::MsgDlgType::mtWarning,
                       ui::mbOK);
        MainTable->FieldByName("ID_VIAGEM").Clear();
        dbeIdViagem->SetFocus();
        rtl::Abort();
    }
    lblViagem->Caption = datas.AsString();
    LigaViagem(true);  // the focus goes on to where the user moved it (setting it here would re-enter this exit)
}

}  // namespace korva
