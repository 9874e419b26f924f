// The tax-row dialog of the invoice editor's tax summary.
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Tributacao_Novo.h"

#include "frame/forms/U_Desenho.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/db/query.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace korva {

TF_Nota_Entrada_Detalhe_Tributacao_Novo* F_Nota_Entrada_Detalhe_Tributacao_Novo = nullptr;

using desenho::Cria;
using desenho::Liga;
using desenho::Rotulo;

TF_Nota_Entrada_Detalhe_Tributacao_Novo::TF_Nota_Entrada_Detalhe_Tributacao_Novo(ui::Component* owner)
    : TF_DetailGrid2(owner) {
    Name = "F_Nota_Entrada_Detalhe_Tributacao_Novo";
    Caption = "Nota Entrada Tributação Detalhe ";
    SetBounds(0, 0, 470, 300);
    auto* editor = static_cast<TF_Nota_Entrada_Detalhe_Novo*>(owner);
    db::DataSource* ds = editor->ds_grid_tributacao;
    PnlTributacao = Cria<ui::Panel>(this, this, "PnlTributacao", 0, 0, 470, 250);
    PnlTributacao->Align = ui::Align::alClient;
    PnlTributacao->Caption = "";
    auto edita = [&](const char* nome, const char* campo, const char* rotulo, int l, int t, int w) {
        Rotulo(this, PnlTributacao, (std::string("lbl") + nome).c_str(), rotulo, l, t);
        auto* e = Cria<ui::DBEdit>(this, PnlTributacao, nome, l, t + 14, w, 21);
        e->DataSource = ds;
        e->DataField = campo;
        return e;
    };
    DBEdit1 = edita("DBEdit1", "BASE_CALCULO", "Base Cálculo", 8, 8, 110);
    Liga(DBEdit1, false);
    rtipoimposto = Cria<ui::DBRadioGroup>(this, PnlTributacao, "rtipoimposto", 130, 4, 120, 72);
    rtipoimposto->Caption = "Tipo Imposto";
    rtipoimposto->Items = std::vector<std::string>{"ICMS", "IPI"};
    rtipoimposto->Values = std::vector<std::string>{"1", "2"};
    rtipoimposto->DataSource = ds;
    rtipoimposto->DataField = "CODIGO_TIPO_IMPOSTO";
    cx = Cria<ui::DBRadioGroup>(this, PnlTributacao, "cx", 260, 4, 190, 120);
    cx->Caption = "Tipo";
    cx->Items = std::vector<std::string>{"Tributado", "Isentas", "Outras", "Diferença", "Substituição Tributária"};
    cx->Values = std::vector<std::string>{"1", "2", "3", "4", "5"};
    cx->DataSource = ds;
    cx->DataField = "CODIGO_TIPO_TRIBUTACAO";
    DBEdit2 = edita("DBEdit2", "ALIQUOTA", "Alíquota", 8, 50, 70);
    Rotulo(this, PnlTributacao, "lblPercentual1", "%", 82, 68);
    DBEdit3 = edita("DBEdit3", "IMPOSTO_CREDITADO", "Valor Imposto", 8, 92, 110);
    DBEdit4 = edita("DBEdit4", "ALIQUOTA_ICMS_CORRESP", "Alíquota Correspondente", 130, 92, 70);
    Rotulo(this, PnlTributacao, "lblPercentual2", "%", 204, 110);
    DBEdit5 = edita("DBEdit5", "OBSERVACOES", "Observações", 8, 134, 440);
    PnlTributacao->OnExit = [this](ui::Component* s) { B_GravaClick(s); };
    rtipoimposto->OnClick = [this](ui::Component* s) { rtipoimpostoClick(s); };
    cx->OnExit = [this](ui::Component* s) { cxExit(s); };
}

TF_Nota_Entrada_Detalhe_Tributacao_Novo::~TF_Nota_Entrada_Detalhe_Tributacao_Novo() {
    if (F_Nota_Entrada_Detalhe_Tributacao_Novo == this) F_Nota_Entrada_Detalhe_Tributacao_Novo = nullptr;
}

void TF_Nota_Entrada_Detalhe_Tributacao_Novo::FormShow(ui::Component* Sender) {
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow(Sender);
    const double tipo = MainTable->FieldByName("CODIGO_TIPO_IMPOSTO").IsNull()
                            ? 0
                            : MainTable->FieldByName("CODIGO_TIPO_IMPOSTO").AsFloat();
    if (tipo != 1 && tipo != 2) {
        MainTable->FieldByName("CODIGO_TIPO_IMPOSTO").SetAsFloat(1);
        MainTable->FieldByName("CODIGO_TIPO_TRIBUTACAO").SetAsFloat(1);
    }
    HabilitaDesabilita();
}

void TF_Nota_Entrada_Detalhe_Tributacao_Novo::HabilitaDesabilita() {
    db::Dataset& cabecalho = *static_cast<TF_Nota_Entrada_Detalhe_Novo*>(Owner())->MainTable;
    const bool frete = cabecalho.FindField("EH_FRETE") && cabecalho.FieldByName("EH_FRETE").AsFloat() != 0;
    const db::DataSetState estado = MainTable->State();
    const bool editavel = !frete && (estado == db::dsInsert ||
                                     (estado == db::dsEdit && MainTable->FieldByName("ORIGEM").AsString() == "M"));
    if (editavel) {
        Liga(DBEdit1, true);
        rtipoimposto->Enabled = true;
        cx->Enabled = true;
        cx->ReadOnly = false;
        if (estado == db::dsInsert) MainTable->FieldByName("CODIGO_TIPO_TRIBUTACAO").SetAsFloat(2);
        // A manual row carries no tax of its own.
        for (int i = 0; i < 5; ++i) cx->SetItemEnabled(i, i == 1 || i == 2);
        Liga(DBEdit2, false);
        Liga(DBEdit3, false);
        Liga(DBEdit4, true);
        Liga(DBEdit5, true);
        return;
    }
    for (ui::Control* c : std::initializer_list<ui::Control*>{DBEdit1, DBEdit2, DBEdit3, DBEdit4}) Liga(c, false);
    rtipoimposto->Enabled = false;
    cx->Enabled = false;
}

void TF_Nota_Entrada_Detalhe_Tributacao_Novo::rtipoimpostoClick(ui::Component*) { HabilitaDesabilita(); }

void TF_Nota_Entrada_Detalhe_Tributacao_Novo::B_NovoClick(ui::Component* Sender) {
    TF_DetailGrid2::B_NovoClick(Sender);
    rtipoimposto->Enabled = true;
}

void TF_Nota_Entrada_Detalhe_Tributacao_Novo::cxExit(ui::Component*) {
    if (MainTable->State() != db::dsInsert) return;
    auto* editor = static_cast<TF_Nota_Entrada_Detalhe_Novo*>(Owner());
    const double empresa = editor->MainTable->FieldByName("CODIGO_EMPRESA").AsFloat();
    const double natureza = rtl::StrToFloatDef(rtl::Trim(editor->Edit1->Text()), 0);
    const rtl::Variant observacao =
        editor->Observacao_Imposto(empresa, rtl::StrToFloatDef(cx->Value(), 0), rtl::StrToFloatDef(rtipoimposto->Value(), 0),
                                   natureza);
    MainTable->FieldByName("OBSERVACOES").SetValue(observacao.IsNullOrEmpty() ? rtl::Null() : observacao);
}

}  // namespace korva
