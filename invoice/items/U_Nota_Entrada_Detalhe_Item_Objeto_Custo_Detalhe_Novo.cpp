// The standard distribution-line dialog of an item.
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"

#include "frame/U_KORVA.h"
#include "invoice/U_Montagem_Dialogo.h"
#include "invoice/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo* F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo = nullptr;

using montagem::Cria;
using montagem::Liga;
using montagem::Rotulo;

namespace {
double Num(const db::Field* f) { return !f || f->IsNull() ? 0.0 : f->AsFloat(); }
}  // namespace

TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo(
    TF_Nota_Entrada_Detalhe_Item_Novo* item, db::DataSource* linhas, db::DataSource* totais)
    : TF_DetailGrid2(nullptr), item_(item) {
    Name = "F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo";
    Caption = "Detalhes da Distribuição Financeira";
    SetBounds(0, 0, 560, 276);
    auto edita = [&](const char* nome, const char* campo, const char* rotulo, int l, int t, int w) {
        Rotulo(this, this, (std::string("lbl") + nome).c_str(), rotulo, l, t);
        auto* e = Cria<ui::DBEdit>(this, this, nome, l, t + 14, w, 21);
        e->DataSource = linhas;
        e->DataField = campo;
        return e;
    };
    auto texto = [&](const char* nome, db::DataSource* fonte, const char* campo, int l, int t, int w) {
        auto* e = Cria<ui::DBText>(this, this, nome, l, t, w, 17);
        e->DataSource = fonte;
        e->DataField = campo;
        return e;
    };
    auto botao = [&](const char* nome, int l, int t) {
        auto* b = Cria<ui::SpeedButton>(this, this, nome, l, t, 23, 22);
        b->Caption = "...";
        return b;
    };
    Rotulo(this, this, "lblDistribuido", "Distribuído R$ ", 8, 40);
    DBTextDistribuido = texto("DBTextDistribuido", totais, "VALOR_DISTRIBUIDO", 100, 40, 100);
    Rotulo(this, this, "lblADistribuir", "A Distribuir R$ ", 210, 40);
    DBTextADistribuir = texto("DBTextADistribuir", totais, "A_DISTRIBUIR", 310, 40, 100);
    DBEdit3 = edita("DBEdit3", "VALOR", "Valor", 8, 60, 100);
    DBEdit2 = edita("DBEdit2", "CODIGO_EMPENHO", "Conta Contábil", 8, 100, 90);
    b_empenho = botao("b_empenho", 100, 113);
    DBText2 = texto("DBText2", linhas, "DESCRICAO_EMPENHO", 128, 117, 400);
    DBEdit1 = edita("DBEdit1", "CODIGO_OBJETO_CUSTO", "Objeto Custo", 8, 140, 90);
    b_objeto_custo = botao("b_objeto_custo", 100, 153);
    DBText1 = texto("DBText1", linhas, "DESCRICAO_OBJETO_CUSTO", 128, 157, 400);
    DBEdit4 = edita("DBEdit4", "CODIGO_BEM", "Bem", 8, 180, 90);
    b_equipamento = botao("b_equipamento", 100, 193);
    DBText5 = texto("DBText5", linhas, "DESCRICAO_BEM", 128, 197, 400);
    gpbFrotas = Cria<ui::GroupBox>(this, this, "gpbFrotas", 8, 222, 540, 46);
    gpbFrotas->Caption = "Frotas";
    gpbFrotas->Visible = false;
    edtQuantidadeComb = Cria<ui::DBEdit>(this, gpbFrotas, "edtQuantidadeComb", 8, 18, 90, 21);
    edtQuantidadeComb->DataSource = linhas;
    edtQuantidadeComb->DataField = "QUANTIDADE_COMBUSTIVEL";
    edtKMAtual = Cria<ui::DBEdit>(this, gpbFrotas, "edtKMAtual", 110, 18, 90, 21);
    edtKMAtual->DataSource = linhas;
    edtKMAtual->DataField = "KM_ATUAL";
    Q_ContaContabil = CriaConsulta(this, "Q_ContaContabil");
    for (const char* l :
         {"SELECT /*PRG# 5049*/ E.CODIGO_EMPENHO, NVL(C.POSSUI_CENTRO_CUSTO, 0) POSSUI_CENTRO_CUSTO,",
          "       (SELECT COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X WHERE X.CODIGO_CONTA_CONTABIL = C.CONTA)",
          "         POSSUI_OBJETO_CUSTO,",
          "       (SELECT CASE WHEN COUNT(*) = 1 THEN MIN(X.CODIGO_OBJETO_CUSTO) END",
          "          FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X WHERE X.CODIGO_CONTA_CONTABIL = C.CONTA) CODIGO_OBJETO_CUSTO,",
          "       C.CONTA CODIGO_CONTA_CONTABIL, C.CONTA",
          "  FROM KORVA_FIS.CONTA_CONTABIL C",
          " INNER JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CONTA",
          " WHERE C.CONTA = :codigo_empenho",
          "   AND (C.CODIGO_EMPRESA = :codigo_empresa OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA",
          "        FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :codigo_empresa))"})
        Q_ContaContabil->SQL.Add(l);
    FirstTabField = DBEdit3;
    DBEdit2->OnExit = [this](ui::Component* s) { DBEdit2Exit(s); };
    DBEdit1->OnExit = [this](ui::Component* s) { DBEdit1Exit(s); };
    DBEdit3->OnExit = [this](ui::Component*) {
        if (DBEdit3->CanFocus()) Atualiza_Valores();
    };
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::Atualiza_Valores() {
    item_->Q_Total_Custo->Close();
    item_->Q_Total_Custo->Open();
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::FormShow(ui::Component* Sender) {
    plano_contas_unificado = static_cast<int>(rtl::StrToFloatDef(BuscaConfiguracao("plano_contas_unificado").AsString(), 0));
    TF_DetailGrid2::FormShow(Sender);
    Atualiza_Valores();
    const bool equipamento = item_->CategoriaInformaEquipamento();
    DBEdit4->Visible = b_equipamento->Visible = DBText5->Visible = equipamento;
    gpbFrotas->Visible = equipamento && item_->MaterialFamiliaCombustivel();
    if (MainTable->State() == db::dsEdit && plano_contas_unificado == 1)
        verifica_conta_contabil(Num(MainTable->FindField("CODIGO_EMPENHO")));
    // A line that came from a trip expense keeps its account, cost object, asset and value.
    const bool viagem = item_->Q_Viagem_Despesa->Active() && !item_->Q_Viagem_Despesa->IsEmpty();
    for (ui::Control* c : std::initializer_list<ui::Control*>{DBEdit1, DBEdit2, DBEdit3, DBEdit4, edtQuantidadeComb,
                                                              edtKMAtual})
        Liga(c, !viagem);
    for (ui::SpeedButton* b : {b_empenho, b_objeto_custo, b_equipamento}) b->Enabled = !viagem;
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::B_NovoClick(ui::Component* Sender) {
    db::Query& t = *item_->Q_Total_Custo;
    if (Num(t.FindField("A_DISTRIBUIR")) == 0 && Num(t.FindField("VALOR_DISTRIBUIDO")) > 0) {
        ui::MessageDlg("Não há mais Saldo a ser Distribuído!!!", ui::MsgDlgType::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    TF_DetailGrid2::B_NovoClick(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::verifica_conta_contabil(double codigo_empenho) {
    Q_ContaContabil->Close();
    Q_ContaContabil->ParamByName("codigo_empenho").SetAsFloat(codigo_empenho);
    Q_ContaContabil->ParamByName("codigo_empresa")
        .SetValue(item_->Nota().MainTable->FieldByName("CODIGO_EMPRESA").Value());
    Q_ContaContabil->Open();
    db::Query& linha = *MainTable;
    if (linha.State() == db::dsBrowse) linha.Edit();
    const bool achou = !Q_ContaContabil->IsEmpty();
    possui_centro_custo = achou ? static_cast<int>(Num(Q_ContaContabil->FindField("POSSUI_CENTRO_CUSTO"))) : 0;
    possui_objeto_custo = achou ? static_cast<int>(Num(Q_ContaContabil->FindField("POSSUI_OBJETO_CUSTO"))) : 0;
    codigo_conta_contabil = achou ? Num(Q_ContaContabil->FindField("CODIGO_CONTA_CONTABIL")) : 0;
    if (possui_centro_custo == 1 && possui_objeto_custo == 1) {
        linha.FieldByName("CODIGO_OBJETO_CUSTO").SetValue(Q_ContaContabil->FieldByName("CODIGO_OBJETO_CUSTO").Value());
        linha.FieldByName("DESCRICAO_OBJETO_CUSTO")
            .SetValue(BuscaValorCampo("KORVA_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO", "",
                                      Q_ContaContabil->FieldByName("CODIGO_OBJETO_CUSTO").Value()));
        b_objeto_custo->Enabled = false;
        DBEdit1->ReadOnly = true;
        return;
    }
    if (possui_centro_custo != 0) {
        b_objeto_custo->Enabled = true;
        DBEdit1->ReadOnly = false;
        return;
    }
    linha.FieldByName("CODIGO_OBJETO_CUSTO").Clear();
    linha.FieldByName("DESCRICAO_OBJETO_CUSTO").Clear();
    b_objeto_custo->Enabled = false;
    DBEdit1->ReadOnly = true;
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit2Exit(ui::Component*) {
    if (!DBEdit2->CanFocus() || rtl::Trim(DBEdit2->Text()).empty()) return;
    db::Query& linha = *MainTable;
    if (plano_contas_unificado == 1) verifica_conta_contabil(Num(linha.FindField("CODIGO_EMPENHO")));
    const rtl::Variant descricao = BuscaValorCampo("KORVA_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO", "ATIVO = 1",
                                                   linha.FieldByName("CODIGO_EMPENHO").Value());
    if (descricao.IsNullOrEmpty()) {
        ui::MessageDlg("Esta conta contábil pode não estar cadastrada, pode não estar ativa ou pode não estar no grupo "
                       "familia deste material! Verifique o cadastro de Conta Contábil!",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        if (DBEdit2->CanFocus()) DBEdit2->SetFocus();
        rtl::Abort();
    }
    if (linha.State() == db::dsBrowse) linha.Edit();
    linha.FieldByName("DESCRICAO_EMPENHO").SetValue(descricao);
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit1Exit(ui::Component*) {
    db::Query& linha = *MainTable;
    if (linha.FieldByName("CODIGO_OBJETO_CUSTO").IsNull()) return;
    if (linha.State() == db::dsBrowse) linha.Edit();
    linha.FieldByName("DESCRICAO_OBJETO_CUSTO")
        .SetValue(BuscaValorCampo("KORVA_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO", "ATIVO = 1",
                                  linha.FieldByName("CODIGO_OBJETO_CUSTO").Value()));
}

}  // namespace korva
