// The other-tax row dialog of the invoice editor.
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo.h"

#include "frame/U_Consultas.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo* F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo = nullptr;

std::string SqlTiposImpostoPermitidos(const std::string& colunas) {
    return "SELECT /*PRG #1754*/ " + colunas +
           "  FROM KORVA_FIS.PAIS P"
           " INNER JOIN KORVA_FIS.PAIS_TIPO_IMPOSTO PT ON PT.ID_PAIS = P.ID_PAIS"
           " INNER JOIN KORVA_FIS.TIPO_IMPOSTO T ON T.CODIGO_TIPO_IMPOSTO = PT.CODIGO_TIPO_IMPOSTO"
           " WHERE P.CODIGO_PAIS = :codigo_pais AND NVL(T.ENTRADA, 0) = 1"
           "   AND (NVL(T.PERMITIR_TODAS_CATEGORIAS, 1) = 1"
           "        OR EXISTS (SELECT 1 FROM KORVA_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA C"
           "                    WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :categoria"
           "                      AND C.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO))"
           "   AND (NVL(:codigo_pais, 0) <> 55"
           "        OR (NVL(:frete, 0) <> 0 AND T.CODIGO_TIPO_IMPOSTO NOT IN (1, 2, 3, 4, 8))"
           "        OR (NVL(:frete, 0) = 0 AND T.CODIGO_TIPO_IMPOSTO NOT IN (1, 2, 3, 4, 8, 11)))";
}

namespace {

using desenho::Cria;
using desenho::Liga;

ui::Panel* Painel(ui::Component* dono, ui::Control* pai, const char* nome, int altura) {
    auto* p = Cria<ui::Panel>(dono, pai, nome, 0, 0, 460, altura);
    p->Align = ui::Align::alTop;
    p->Caption = "";
    p->BevelOuter = ui::BevelCut::bvNone;
    return p;
}

void Foca(ui::Control* c) {
    if (c->CanFocus()) c->SetFocus();
}

void Aviso(const std::string& texto) {
    ui::MessageDlg(texto, ui::MsgDlgType::mtWarning, ui::mbOK);
    rtl::Abort();
}


}  // namespace

TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo(ui::Component* owner)
    : TF_DetailGrid2(owner) {
    Name = "F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo";
    Caption = "Detalhes Imposto";
    SetBounds(0, 0, 480, 260);
    db::DataSource* ds = static_cast<TF_Nota_Entrada_Detalhe_Novo*>(owner)->DS_Outra_Tributacao;
    Panel1 = Painel(this, this, "Panel1", 46);
    PanelCodigoRetencao = Painel(this, this, "PanelCodigoRetencao", 46);
    Panel3 = Painel(this, this, "Panel3", 60);
    desenho::Rotulo(this, Panel1, "lblImposto", "Imposto", 8, 4);
    DBEdit4 = desenho::Campo(this, Panel1, "DBEdit4", ds, "CODIGO_TIPO_IMPOSTO", 8, 18, 60);
    b_imposto = desenho::BotaoPesquisa(this, Panel1, "b_imposto", 70, 17);
    DBText3 = desenho::Texto(this, Panel1, "DBText3", ds, "NOME_IMPOSTO", 98, 21, 300);
    desenho::Rotulo(this, PanelCodigoRetencao, "lblCodigoRetencao", "Código Retenção", 8, 4);
    DBEdit5 = desenho::Campo(this, PanelCodigoRetencao, "DBEdit5", ds, "CODIGO_RETENCAO", 8, 18, 60);
    b_CodigoRetencao = desenho::BotaoPesquisa(this, PanelCodigoRetencao, "b_CodigoRetencao", 70, 17);
    DBText1 = desenho::Texto(this, PanelCodigoRetencao, "DBText1", ds, "DESCRICAO_CODIGO_RETENCAO", 98, 21, 300);
    desenho::CamposRotulados(this, Panel3, ds,
                    {{"lblBase", "Base Cálculo", 8, 4, "DBEdit1", &DBEdit1, "BASE_CALCULO", 110, 14},
                     {"lblAliquota", "Alíquota", 126, 4, "DBEdit2", &DBEdit2, "ALIQUOTA", 70, 14}});
    desenho::Rotulo(this, Panel3, "lblPercentual", "%", 200, 22);
    desenho::Rotulo(this, Panel3, "lblValor", "Valor", 216, 4);
    DBEdit3 = desenho::Campo(this, Panel3, "DBEdit3", ds, "IMPOSTO_CREDITADO", 216, 18, 110);
    chkLiberadoImposto =
        desenho::Marca(this, Panel3, "chkLiberadoImposto", "", ds, "LIBERADO_IMPOSTO_CREDITADO", 330, 20, 20);
    chkLiberadoImposto->Hint = "Alterar o valor do imposto";
    chkLiberadoImposto->ShowHint = true;
    chkLiberadoImposto->TabStop = false;
    DBEdit1->OnExit = [this](ui::Component* s) { DBEdit1Exit(s); };
    DBEdit2->OnExit = [this](ui::Component* s) { DBEdit2Exit(s); };
    DBEdit4->OnExit = [this](ui::Component* s) { DBEdit4Exit(s); };
    DBEdit5->OnExit = [this](ui::Component* s) { DBEdit5Exit(s); };
    b_imposto->OnClick = [this](ui::Component* s) { b_impostoClick(s); };
    b_CodigoRetencao->OnClick = [this](ui::Component* s) { b_CodigoRetencaoClick(s); };
    chkLiberadoImposto->OnClick = [this](ui::Component* s) { chkLiberadoImpostoClick(s); };
    // F3 opens the searches.
    DBEdit4->OnKeyDown = [this](ui::Component*, uint16_t& key, ui::ShiftState) {
        if (key == 114 && b_imposto->Enabled()) b_imposto->Click();
    };
    DBEdit5->OnKeyDown = [this](ui::Component*, uint16_t& key, ui::ShiftState) {
        if (key == 114) b_CodigoRetencao->Click();
    };
}

TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::~TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo() {
    if (F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo == this) F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo = nullptr;
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::FormShow(ui::Component* Sender) {
    FirstTabField = DBEdit4;
    TF_DetailGrid2::FormShow(Sender);
    db::Dataset& t = *MainTable;
    if (Numero(t.FieldByName("CODIGO_TIPO_IMPOSTO")) > 0) {
        try {
            DBEdit4Exit(DBEdit4);
        } catch (const rtl::EAbort&) {
            // The refusal has been shown; the row is still shown.
        }
    }
    const std::string situacao = static_cast<TF_Nota_Entrada_Detalhe_Novo*>(Owner())->MainTable->FieldByName("SITUACAO").AsString();
    const bool travada = situacao == "F" || situacao == "C";
    for (ui::MenuItem* m : {Adiciona1, Novo1, Grava1, Modifica1}) m->Enabled = !travada;
    B_Novo->Enabled = !travada;
    B_Grava->Enabled = !travada;
    if (travada) {
        for (ui::Control* c : std::initializer_list<ui::Control*>{DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5}) Liga(c, false);
        b_imposto->Enabled = false;
        b_CodigoRetencao->Enabled = false;
        chkLiberadoImposto->Enabled = false;
    } else {
        for (ui::Control* c : std::initializer_list<ui::Control*>{DBEdit1, DBEdit2, DBEdit3}) Liga(c, true);
        chkLiberadoImposto->Enabled = true;
        const bool novo = t.State() == db::dsInsert;
        Liga(DBEdit4, novo);
        Liga(DBEdit5, novo);
        b_imposto->Enabled = novo;
        b_CodigoRetencao->Enabled = novo;
        if (!novo && t.FieldByName("TIPO_ALIQUOTA_IMP_RETENCAO").AsString() == "F") Liga(DBEdit2, false);
    }
    if (DBEdit4->CanFocus())
        DBEdit4->SetFocus();
    else
        Foca(DBEdit1);
    baseCalculo_Old = Numero(t.FieldByName("BASE_CALCULO"));
    aliquota_Old = Numero(t.FieldByName("ALIQUOTA"));
    baseCalculo_New = 0;
    aliquota_New = 0;
    chkLiberadoImpostoClick(chkLiberadoImposto);
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit4Exit(ui::Component*) {
    if (saindo_) return;
    saindo_ = true;
    rtl::ScopeExit fim([this] { saindo_ = false; });
    db::Dataset& t = *MainTable;
    db::Dataset& cabecalho = *static_cast<TF_Nota_Entrada_Detalhe_Novo*>(Owner())->MainTable;
    db::Query q("Data_Base");
    q.SQL.SetText(
        "SELECT /*PRG #1754*/ T.DESCRICAO, T.RETENCAO_FONTE, T.INCLUIR_DIRF, T.TIPO_ALIQUOTA_IMP_RETENCAO,\n"
        "       T.ALIQUOTA_FIXA_IMP_RETENCAO, NVL(T.PERMITIR_TODAS_CATEGORIAS, 1) PERMITIR_TODAS_CATEGORIAS,\n"
        "       (SELECT COUNT(*) FROM KORVA_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA C\n"
        "         WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :categoria\n"
        "           AND C.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO) POSSUI_CATEGORIA\n"
        "  FROM KORVA_FIS.TIPO_IMPOSTO T\n"
        " WHERE T.CODIGO_TIPO_IMPOSTO = :tipo");
    q.SQL.Add(cabecalho.FieldByName("EH_FRETE").AsFloat() != 0 ? "   AND T.CODIGO_TIPO_IMPOSTO NOT IN (1, 2)"
                                                               : "   AND T.CODIGO_TIPO_IMPOSTO NOT IN (1, 2, 3, 4, 8, 11)");
    q.ParamByName("categoria").SetValue(cabecalho.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").Value());
    q.ParamByName("tipo").SetAsFloat(Numero(t.FieldByName("CODIGO_TIPO_IMPOSTO")));
    q.Open();
    bool dirf = false;
    if (!q.IsEmpty()) {
        t.FieldByName("NOME_IMPOSTO").SetValue(q.FieldByName("DESCRICAO").Value());
        if (q.FieldByName("PERMITIR_TODAS_CATEGORIAS").AsFloat() == 0 && q.FieldByName("POSSUI_CATEGORIA").AsFloat() <= 0)
            Aviso("Atenção! Este tipo de imposto não é permitido para esta operação de entrada! Verifique o cadastro "
                  "de Tipo Imposto!");
        const std::string situacao = cabecalho.FieldByName("SITUACAO").AsString();
        if (q.FieldByName("TIPO_ALIQUOTA_IMP_RETENCAO").AsString() != "F") {
            if (situacao != "F" && situacao != "C") Liga(DBEdit2, true);
        } else {
            Liga(DBEdit2, false);
            t.FieldByName("ALIQUOTA").SetValue(q.FieldByName("ALIQUOTA_FIXA_IMP_RETENCAO").Value());
        }
        dirf = Numero(q.FieldByName("INCLUIR_DIRF")) == 1;
    }
    PanelCodigoRetencao->Visible = dirf;
    if (dirf) {
        Foca(DBEdit5);
    } else {
        t.FieldByName("CODIGO_RETENCAO").Clear();
        Foca(DBEdit1);
    }
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit5Exit(ui::Component*) {
    if (saindo_) return;
    saindo_ = true;
    rtl::ScopeExit fim([this] { saindo_ = false; });
    db::Dataset& t = *MainTable;
    if (Numero(t.FieldByName("CODIGO_RETENCAO")) <= 0) Aviso("Atenção! Código Retenção não localizado. Por favor verifique.");
    auto q = ConsultaAberta(
        "SELECT /*PRG #1754*/ R.DESCRICAO FROM KORVA_FIS.TIPO_RETENCAO_IRRF R\n"
        " INNER JOIN KORVA_FIS.TIPO_IMPOSTO_RET_PERMITIDO P ON P.ID_TIPO_RETENCAO_IRRF = R.ID_TIPO_RETENCAO_IRRF\n"
        " WHERE R.CODIGO_RETENCAO = :codigo AND P.CODIGO_TIPO_IMPOSTO = :tipo",
        {{"codigo", Numero(t.FieldByName("CODIGO_RETENCAO"))}, {"tipo", Numero(t.FieldByName("CODIGO_TIPO_IMPOSTO"))}});
    if (q->IsEmpty())
        Aviso("Atenção! Este tipo de retenção não é permitido para este imposto! Verifique o cadastro de Tipo Imposto!");
    t.FieldByName("DESCRICAO_CODIGO_RETENCAO").SetValue(q->FieldByName("DESCRICAO").Value());
    Foca(DBEdit1);
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::SaidaValor(ui::DBEdit* campo, double& antigo, double& novo) {
    novo = rtl::StrToFloatDef(rtl::Trim(campo->Text()), 0);
    if (novo != antigo) chkLiberadoImposto->Checked = false;
    db::Dataset& t = *MainTable;
    if (t.Editing() && Numero(t.FieldByName("ALIQUOTA")) != 0 &&
        !chkLiberadoImposto->Checked())
        t.FieldByName("IMPOSTO_CREDITADO")
            .SetAsFloat(Numero(t.FieldByName("ALIQUOTA")) / 100 * Numero(t.FieldByName("BASE_CALCULO")));
    antigo = novo;
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit1Exit(ui::Component*) {
    SaidaValor(DBEdit1, baseCalculo_Old, baseCalculo_New);
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit2Exit(ui::Component*) {
    SaidaValor(DBEdit2, aliquota_Old, aliquota_New);
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::chkLiberadoImpostoClick(ui::Component*) {
    if (!MainTable || !MainTable->Editing()) return;
    db::Dataset& t = *MainTable;
    const bool liberado = chkLiberadoImposto->Checked();
    t.FieldByName("LIBERADO_IMPOSTO_CREDITADO").SetAsFloat(liberado ? 1 : 0);
    DBEdit3->ReadOnly = !liberado;
    DBEdit3->Color = liberado ? ui::TColor(0x80FFFF) : ui::clBtnFace;
    if (liberado)
        Foca(DBEdit3);
    else
        DBEdit2Exit(DBEdit2);
}

namespace {

// A whole number of the row or the header for a search statement (read from
// the database, never typed).
std::string InteiroSql(const rtl::Variant& v) {
    return std::to_string(v.IsNullOrEmpty() ? 0LL : static_cast<long long>(v.AsFloat()));
}

}  // namespace

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::b_impostoClick(ui::Component*) {
    Foca(DBEdit4);
    auto* editor = static_cast<TF_Nota_Entrada_Detalhe_Novo*>(Owner());
    db::Dataset& cabecalho = *editor->MainTable;
    std::string sql = SqlTiposImpostoPermitidos("T.CODIGO_TIPO_IMPOSTO \"Código\", T.DESCRICAO \"Nome\"") +
                      " ORDER BY T.CODIGO_TIPO_IMPOSTO";
    // The search runs its statement as it is: the three values go in as numbers.
    const std::pair<const char*, std::string> valores[] = {
        {":codigo_pais", InteiroSql(editor->Q_Outra_Tributacao->ParamByName("codigo_pais").Value)},
        {":categoria", InteiroSql(cabecalho.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").Value())},
        {":frete", InteiroSql(cabecalho.FieldByName("EH_FRETE").Value())}};
    for (const auto& [nome, valor] : valores) sql = rtl::StringReplace(sql, nome, valor, rtl::rfReplaceAll);
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL.SetText(sql);
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = false;
    const rtl::Variant escolhido = F_PesquisaGlobal->Open();
    if (escolhido.IsNullOrEmpty()) return;
    MainTable->FieldByName("CODIGO_TIPO_IMPOSTO").SetValue(escolhido);
    DBEdit4Exit(DBEdit4);
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::b_CodigoRetencaoClick(ui::Component*) {
    Foca(DBEdit5);
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL.SetText(
        "SELECT /*PRG #1754*/ R.CODIGO_RETENCAO \"Código Retenção\", R.DESCRICAO \"Descrição\"\n"
        "  FROM KORVA_FIS.TIPO_IMPOSTO_RET_PERMITIDO P\n"
        " INNER JOIN KORVA_FIS.TIPO_RETENCAO_IRRF R ON R.ID_TIPO_RETENCAO_IRRF = P.ID_TIPO_RETENCAO_IRRF\n"
        " WHERE P.CODIGO_TIPO_IMPOSTO = " + InteiroSql(MainTable->FieldByName("CODIGO_TIPO_IMPOSTO").Value()) +
        "\n ORDER BY R.CODIGO_RETENCAO");
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = false;
    const rtl::Variant escolhido = F_PesquisaGlobal->Open();
    if (escolhido.IsNullOrEmpty()) return;
    MainTable->FieldByName("CODIGO_RETENCAO").SetValue(escolhido);
    DBEdit5Exit(DBEdit5);
}

}  // namespace korva
