// The social-security retention of a service item, tab "Previdência": the
// tax type and service type, the switch that turns the retention on, the
// principal retention (base x rate) and the additional one (15, 20 and 25
// years of special retirement), computed by the server procedure unless
// unlocked, less the subcontractors' retention and the amounts that
// suspension processes cover (dialog TF_Nota_Entrada_Detalhe_Item_Processos),
// and the totals.
#include <memory>
#include <typeinfo>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "invoice/U_ImpostoItem.h"
#include "invoice/U_Montagem_Dialogo.h"
#include "invoice/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/U_Nota_Entrada_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Processos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

using montagem::Cria;
using montagem::Rotulo;

namespace {

double Num(const db::Field* f) { return !f || f->IsNull() ? 0.0 : f->AsFloat(); }
std::string Texto(const db::Field* f) { return !f || f->IsNull() ? std::string() : rtl::Trim(f->AsString()); }
bool Editando(db::Dataset& d) { return d.State() == db::dsEdit || d.State() == db::dsInsert; }

void Foca(ui::Control* c) {
    if (c && c->CanFocus()) c->SetFocus();
}

// The tax types of social-security retention on entry that the invoice's
// category allows.
std::string TiposImposto(const std::string& colunas) {
    return "SELECT /*PRG #1757*/ " + colunas +
           " FROM KORVA_FIS.TIPO_IMPOSTO T"
           " WHERE T.ENTRADA = 1 AND T.REINF_RETENCAO_PREVIDENCIARIA = 1"
           "   AND (NVL(T.PERMITIR_TODAS_CATEGORIAS, 1) = 1"
           "        OR (NVL(T.PERMITIR_TODAS_CATEGORIAS, 1) = 0 AND EXISTS (SELECT 1"
           "              FROM KORVA_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA C"
           "             WHERE C.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO"
           "               AND C.SEQUENCIAL_CATEGORIA_ENTRADA = :categoria)))";
}

}  // namespace

// ---------------------------------------------------------------- the controls

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaPrevidencia() {
    db::DataSource* ds = Nota().DS_Item_Entrada;
    auto edita = [this](ui::Control* pai, const char* nome, const char* campo, const char* rotulo, int l, int t,
                        int w, bool aberta) {
        ui::DBEdit* e = EditaCampo(pai, nome, campo, rotulo, l, t, w);
        e->Tag = aberta ? 1 : 0;
        if (!aberta) {
            e->ReadOnly = true;
            e->Color = ui::clBtnFace;
        }
        return e;
    };
    auto texto = [&](ui::Control* pai, const char* nome, const char* campo, int l, int t, int w) {
        return desenho::Texto(this, pai, nome, ds, campo, l, t, w);
    };
    auto marca = [&](ui::Control* pai, const char* nome, const char* campo, const char* caption, int l, int t, int w) {
        auto* c = Cria<ui::DBCheckBox>(this, pai, nome, l, t, w, 17);
        c->Caption = caption;
        c->DataSource = ds;
        c->DataField = campo;
        c->ValueChecked = "1";
        c->ValueUnchecked = "0";
        return c;
    };
    auto link = [&](ui::Control* pai, const char* nome, int l, int t) {
        auto* r = Cria<ui::Label>(this, pai, nome, l, t, 50, 13);
        r->Caption = "Detalhes";
        r->Font.Color = ui::clBlue;
        return r;
    };
    pnlPrevClient = Cria<ui::Panel>(this, tbPrevidencia, "pnlPrevClient", 0, 0, 530, 150);
    pnlPrevClient->Caption = "";
    pnlPrevClient->BevelOuter = ui::BevelCut::bvNone;
    chkPossuiContribuicao = marca(pnlPrevClient, "chkPossuiContribuicao", "PREV_POSSUI_CONTRIBUICAO",
                                  "Possui Retenção da Contribuição Previdenciária", 6, 0, 320);
    edtTipoImposto = edita(pnlPrevClient, "edtTipoImposto", "CODIGO_TIPO_IMPOSTO", "Tipo Imposto", 6, 16, 50, true);
    btnTipoImposto = Cria<ui::SpeedButton>(this, pnlPrevClient, "btnTipoImposto", 58, 30, 22, 22);
    btnTipoImposto->Caption = "...";
    txtTipoImposto = texto(pnlPrevClient, "txtTipoImposto", "DESCRICAO_TIPO_IMPOSTO", 84, 34, 150);
    edtTipoServico = edita(pnlPrevClient, "edtTipoServico", "CODIGO_TIPO_SERVICO", "Tipo Serviço", 240, 16, 80, true);
    btnTipoServico = Cria<ui::SpeedButton>(this, pnlPrevClient, "btnTipoServico", 322, 30, 22, 22);
    btnTipoServico->Caption = "...";
    txtTipoServico = texto(pnlPrevClient, "txtTipoServico", "DESCRICAO_TIPO_SERVICO", 348, 34, 180);

    pgctrlPrevidRetencoes = Cria<ui::PageControl>(this, pnlPrevClient, "pgctrlPrevidRetencoes", 4, 52, 524, 98);
    tbPrincipal = desenho::Aba(this, pgctrlPrevidRetencoes, "tbPrincipal", "Retenção Principal");
    tbAdicional = desenho::Aba(this, pgctrlPrevidRetencoes, "tbAdicional", "Retenção Adicional");
    edtPrevBaseCalculo = edita(tbPrincipal, "edtPrevBaseCalculo", "PREV_BASE_CALCULO", "Base Retenção", 6, 0, 80, true);
    edtPrincipalAliq = edita(tbPrincipal, "edtPrincipalAliq", "PREV_ALIQUOTA", "Alíquota", 92, 0, 50, false);
    edtPrincipalRetApurada =
        edita(tbPrincipal, "edtPrincipalRetApurada", "PREV_RETENCAO_PRINCIPAL", "Retenção Apurada (+)", 150, 0, 90, false);
    chkLiberaRetencaoPrincipal = marca(tbPrincipal, "chkLiberaRetencaoPrincipal", "LIBERA_RETENCAO_PRINCIPAL", "", 242,
                                       16, 18);
    edtPrincipalTotal = edita(tbPrincipal, "edtPrincipalTotal", "PREV_TOTAL_PRINCIPAL", "TOTAL   = ", 380, 0, 90, false);
    edtPrincipalSub = edita(tbPrincipal, "edtPrincipalSub", "PREV_RETENCAO_SUBCONTRATADO", "Ret. Subcontratados (-)",
                            6, 32, 110, true);
    edtPrincipalRetido = edita(tbPrincipal, "edtPrincipalRetido", "PREV_VALOR_PROCESSO_PRINCIPAL",
                               "Não Retidos por Processos (-)", 150, 32, 90, false);
    lblPrevProcessoPrincipal = link(tbPrincipal, "lblPrevProcessoPrincipal", 244, 50);

    Rotulo(this, tbAdicional, "lbl15Anos", "15 anos", 6, 0);
    edt15Anos = edita(tbAdicional, "edt15Anos", "PREV_BASE_15_ANOS", nullptr, 6, 0, 70, true);
    edtAliq15Anos = edita(tbAdicional, "edtAliq15Anos", "PREV_ALIQUOTA_15_ANOS", nullptr, 80, 0, 40, false);
    Rotulo(this, tbAdicional, "lbl20Anos", "20 anos", 126, 0);
    edt20anos = edita(tbAdicional, "edt20anos", "PREV_BASE_20_ANOS", nullptr, 126, 0, 70, true);
    edtAliq20Anos = edita(tbAdicional, "edtAliq20Anos", "PREV_ALIQUOTA_20_ANOS", nullptr, 200, 0, 40, false);
    Rotulo(this, tbAdicional, "lbl25Anos", "25 anos", 246, 0);
    edt25Anos = edita(tbAdicional, "edt25Anos", "PREV_BASE_25_ANOS", nullptr, 246, 0, 70, true);
    edtAliq25Anos = edita(tbAdicional, "edtAliq25Anos", "PREV_ALIQUOTA_25_ANOS", nullptr, 320, 0, 40, false);
    edtAdicionalApurada = edita(tbAdicional, "edtAdicionalApurada", "PREV_RETENCAO_ADICIONAL", "Retenção Apurada (+)",
                                6, 32, 90, false);
    chkLiberaRetencaoAdicional =
        marca(tbAdicional, "chkLiberaRetencaoAdicional", "LIBERA_RETENCAO_ADICIONAL", "", 98, 48, 18);
    edtValorProcessoAdicional = edita(tbAdicional, "edtValorProcessoAdicional", "PREV_VALOR_PROCESSO_ADICIONAL",
                                      "Não Retido por Processo (-)", 150, 32, 90, false);
    lblPrevProcessoAdicional = link(tbAdicional, "lblPrevProcessoAdicional", 244, 50);
    edtAdicionalTotal =
        edita(tbAdicional, "edtAdicionalTotal", "PREV_TOTAL_ADICIONAL", "TOTAL    =", 380, 32, 90, false);

    pnlTotalPrev = Cria<ui::Panel>(this, tbPrevidencia, "pnlTotalPrev", 536, 0, 132, 60);
    pnlTotalPrev->Caption = "";
    pnlTotalPrev->BevelOuter = ui::BevelCut::bvNone;
    edtTotalGeralPrevidencia =
        edita(pnlTotalPrev, "edtTotalGeralPrevidencia", "PREV_TOTAL_GERAL", "Total Retenção", 6, 16, 110, false);

    // The handlers.
    for (ui::DBEdit* e : {edtTipoImposto, edtTipoServico})
        e->OnKeyDown = [this, e](ui::Component*, ui::Word& k, ui::ShiftState) {
            ui::SpeedButton* b = e == edtTipoImposto ? btnTipoImposto : btnTipoServico;
            if (k == ui::VK_F3 && b->Enabled() && b->OnClick) b->OnClick(b);
        };
    edtTipoImposto->OnExit = [this](ui::Component* s) { edtTipoImpostoExit(s); };
    edtTipoServico->OnExit = [this](ui::Component* s) { edtTipoServicoExit(s); };
    chkPossuiContribuicao->OnClick = [this](ui::Component* s) { chkPossuiContribuicaoClick(s); };
    chkLiberaRetencaoPrincipal->OnClick = [this](ui::Component* s) { chkLiberaRetencaoPrincipalClick(s); };
    chkLiberaRetencaoAdicional->OnClick = [this](ui::Component* s) { chkLiberaRetencaoAdicionalClick(s); };
    for (ui::DBEdit* e : {edtPrevBaseCalculo, edtPrincipalSub, edt15Anos, edt20anos, edt25Anos, edtPrincipalAliq,
                          edtAliq15Anos, edtAliq20Anos, edtAliq25Anos})
        e->OnExit = [this](ui::Component* s) { edtPrevBaseCalculoExit(s); };
    edtPrincipalRetApurada->OnExit = [this](ui::Component*) {
        if (MainTable && Editando(Item())) TotalizaRetencaoPrevidencia();
    };
    edtAdicionalApurada->OnExit = edtPrincipalRetApurada->OnExit;

    strprcdCalculaPrevidencia = std::make_unique<db::StoredProc>("Data_Base");
    strprcdCalculaPrevidencia->Name = "strprcdCalculaPrevidencia";
    strprcdCalculaPrevidencia->StoredProcName = "KORVA_MAT.PKG_ITEM_ENTRADA.CALCULAR_IMPOSTOS_PREVIDENCIA";
    for (const char* p : {"p_prev_base_calculo", "p_prev_aliquota", "p_valor_principal", "p_prev_base_15_anos",
                          "p_prev_aliquota_15_anos", "p_prev_base_20_anos", "p_prev_aliquota_20_anos",
                          "p_prev_base_25_anos", "p_prev_aliquota_25_anos", "p_valor_adicional"}) {
        const std::string nome = p;
        const bool volta = nome == "p_valor_principal" || nome == "p_valor_adicional";
        strprcdCalculaPrevidencia->Params.CreateParam(db::FieldType::Float, nome,
                                                      volta ? db::ParamDir::InputOutput : db::ParamDir::Input);
    }
    HabilitaCamposPrevidencia(false);
}

// ---------------------------------------------------------------- the types

void TF_Nota_Entrada_Detalhe_Item_Novo::btnTipoImpostoClick(ui::Component* Sender) {
    Foca(edtTipoImposto);
    std::string sql = TiposImposto("T.CODIGO_TIPO_IMPOSTO \"Código\", T.DESCRICAO \"Nome\"");
    const std::string categoria = rtl::FormatFloat("0", Num(Cabecalho().FindField("SEQUENCIAL_CATEGORIA_ENTRADA")));
    // The shared dialog takes statement text: the category goes in as its digits.
    const std::string::size_type p = sql.find(":categoria");
    sql.replace(p, 10, categoria);
    const rtl::Variant codigo = F_PesquisaGlobal2->Open(sql + " ORDER BY T.DESCRICAO", 1, 2, 1, pgWordSearch);
    if (codigo.IsNullOrEmpty() || !Editando(Item())) return;
    Item().FieldByName("CODIGO_TIPO_IMPOSTO").SetValue(codigo);
    edtTipoImpostoExit(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtTipoImpostoExit(ui::Component*) {
    db::Dataset& item = Item();
    if (!MainTable || !Editando(item)) return;
    // 1.
    if (rtl::Trim(edtTipoImposto->Text()).empty()) {
        item.FieldByName("DESCRICAO_TIPO_IMPOSTO").Clear();
        return;
    }
    // 2.
    db::Query q("Data_Base");
    q.SQL.Add(TiposImposto("T.DESCRICAO, T.REINF_ALIQUOTA_PRINCIPAL, T.REINF_ALIQUOTA_CPRB, T.REINF_ALIQUOTA_15_ANOS,"
                           " T.REINF_ALIQUOTA_20_ANOS, T.REINF_ALIQUOTA_25_ANOS, NVL(T.PERMITIR_ALIQUOTAS_DIVERSAS, 0)"
                           " PERMITIR_ALIQUOTAS_DIVERSAS") +
              " AND T.CODIGO_TIPO_IMPOSTO = :codigo");
    q.ParamByName("categoria").SetAsFloat(Num(Cabecalho().FindField("SEQUENCIAL_CATEGORIA_ENTRADA")));
    q.ParamByName("codigo").SetAsFloat(Num(item.FindField("CODIGO_TIPO_IMPOSTO")));
    q.Open();
    if (q.IsEmpty()) {
        item.FieldByName("DESCRICAO_TIPO_IMPOSTO").Clear();
        ui::MessageDlg("Código tipo imposto informado não foi encontrado.\r Verifique o cadastro de Tipo Imposto!",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        Foca(edtTipoImposto);
        return;
    }
    // 3: the gross-revenue supplier's rate, or the principal one.
    item.FieldByName("DESCRICAO_TIPO_IMPOSTO").SetValue(q.FieldByName("DESCRICAO").Value());
    const rtl::Variant receita = BuscaValorCampo("KORVA_MAT.FORNECEDOR", "PREVIDENCIA_SOBRE_RECEITA_BRU",
                                                 "CODIGO_FORNECEDOR", "",
                                                 Cabecalho().FieldByName("CODIGO_FORNECEDOR").Value());
    const bool bruta = !receita.IsNullOrEmpty() && receita.AsFloat() == 1;
    item.FieldByName("PREV_ALIQUOTA")
        .SetValue(q.FieldByName(bruta ? "REINF_ALIQUOTA_CPRB" : "REINF_ALIQUOTA_PRINCIPAL").Value());
    item.FieldByName("PREV_ALIQUOTA_15_ANOS").SetValue(q.FieldByName("REINF_ALIQUOTA_15_ANOS").Value());
    item.FieldByName("PREV_ALIQUOTA_20_ANOS").SetValue(q.FieldByName("REINF_ALIQUOTA_20_ANOS").Value());
    item.FieldByName("PREV_ALIQUOTA_25_ANOS").SetValue(q.FieldByName("REINF_ALIQUOTA_25_ANOS").Value());
    if (db::Field* f = item.FindField("PERMITIR_ALIQUOTAS_DIVERSAS"))
        f->SetValue(q.FieldByName("PERMITIR_ALIQUOTAS_DIVERSAS").Value());
    // 4.
    for (const char* c : {"PREV_BASE_CALCULO", "PREV_RETENCAO_SUBCONTRATADO", "PREV_BASE_15_ANOS", "PREV_BASE_20_ANOS",
                          "PREV_BASE_25_ANOS", "PREV_RETENCAO_ADICIONAL"})
        if (item.FieldByName(c).IsNull()) item.FieldByName(c).SetAsFloat(0);
    // 5-6.
    CalculaRetencaoPrevidencia();
    const bool diversas = Num(&q.FieldByName("PERMITIR_ALIQUOTAS_DIVERSAS")) != 0;
    for (ui::DBEdit* e : {edtPrincipalAliq, edtAliq15Anos, edtAliq20Anos, edtAliq25Anos}) {
        e->ReadOnly = !diversas;
        e->Color = diversas ? ui::clWindow : ui::clBtnFace;
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::btnTipoServicoClick(ui::Component* Sender) {
    Foca(edtTipoServico);
    const rtl::Variant codigo = F_PesquisaGlobal2->Open(
        "SELECT /*PRG #1757*/ CODIGO \"Código\", DESCRICAO \"Descrição\" FROM KORVA_FIS.V_REINF_CLASSIFICACAO_SERVICOS"
        " ORDER BY CODIGO",
        1, 2, 1, pgWordSearch);
    if (codigo.IsNullOrEmpty() || !Editando(Item())) return;
    Item().FieldByName("CODIGO_TIPO_SERVICO").SetValue(codigo);
    edtTipoServicoExit(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtTipoServicoExit(ui::Component*) {
    db::Dataset& item = Item();
    if (!MainTable || !Editando(item)) return;
    const std::string codigo = rtl::Trim(edtTipoServico->Text());
    if (codigo.empty()) {
        item.FieldByName("DESCRICAO_TIPO_SERVICO").Clear();
        return;
    }
    const rtl::Variant descricao =
        BuscaValorCampo("KORVA_FIS.V_REINF_CLASSIFICACAO_SERVICOS", "DESCRICAO", "CODIGO", "", rtl::Variant(codigo));
    if (descricao.IsNullOrEmpty()) {
        item.FieldByName("DESCRICAO_TIPO_SERVICO").Clear();
        ui::MessageDlg("Código tipo serviço informado não foi encontrado.", ui::MsgDlgType::mtWarning, ui::mbOK);
        Foca(edtTipoServico);
        return;
    }
    item.FieldByName("DESCRICAO_TIPO_SERVICO").SetValue(descricao);
}

// ---------------------------------------------------------------- the switch

void TF_Nota_Entrada_Detalhe_Item_Novo::chkPossuiContribuicaoClick(ui::Component*) {
    db::Dataset& item = Item();
    if (!MainTable || !Editando(item)) return;
    // 1.
    if (Texto(Cabecalho().FindField("SITUACAO")) == "F") return;
    const bool ligado = chkPossuiContribuicao->Checked();
    // 2-3.
    HabilitaCamposPrevidencia(ligado);
    if (ligado && Num(item.FindField("PREV_BASE_CALCULO")) == 0) {
        const double mercadoria = Num(item.FindField("VALOR_MERCADORIA")) + Num(item.FindField("DESPESAS_ACESSORIAS"));
        item.FieldByName("PREV_BASE_CALCULO")
            .SetAsFloat(cbNaoConsideraDesconto->Checked() ? mercadoria
                                                          : mercadoria - Num(item.FindField("DESCONTO_NOTA")));
    }
    // 4.
    chkLiberaRetencaoPrincipal->Enabled = ligado;
    chkLiberaRetencaoAdicional->Enabled = ligado;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaCamposPrevidencia(bool habilita) {
    // 1: the searches and the process links answer only while it is on.
    btnTipoImposto->OnClick = habilita ? ui::NotifyEvent([this](ui::Component* s) { btnTipoImpostoClick(s); })
                                       : ui::NotifyEvent();
    btnTipoServico->OnClick = habilita ? ui::NotifyEvent([this](ui::Component* s) { btnTipoServicoClick(s); })
                                       : ui::NotifyEvent();
    lblPrevProcessoPrincipal->OnClick =
        habilita ? ui::NotifyEvent([this](ui::Component* s) { lblPrevProcessoPrincipalClick(s); }) : ui::NotifyEvent();
    lblPrevProcessoAdicional->OnClick =
        habilita ? ui::NotifyEvent([this](ui::Component* s) { lblPrevProcessoAdicionalClick(s); }) : ui::NotifyEvent();
    // 2: labels, buttons and edits of the four areas (the switches untouched).
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* c = dynamic_cast<ui::Control*>(Components(i));
        if (!c) continue;
        ui::Control* pai = c->Parent();
        if (pai != pnlPrevClient && pai != pnlTotalPrev && pai != tbPrincipal && pai != tbAdicional) continue;
        const std::type_info& tipo = typeid(*c);
        const bool edicao = tipo == typeid(ui::DBEdit);
        if (tipo != typeid(ui::Label) && tipo != typeid(ui::SpeedButton) && !edicao) continue;
        c->Enabled = habilita;
        if (edicao && c->Tag() == 1) {
            c->Color = habilita ? ui::clWhite : ui::clBtnFace;
            static_cast<ui::DBEdit*>(c)->ReadOnly = !habilita;
        }
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::chkLiberaRetencaoPrincipalClick(ui::Component*) {
    LiberaRetencao(chkLiberaRetencaoPrincipal, edtPrincipalRetApurada);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::chkLiberaRetencaoAdicionalClick(ui::Component*) {
    LiberaRetencao(chkLiberaRetencaoAdicional, edtAdicionalApurada);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::LiberaRetencao(ui::CheckBox* chave, ui::DBEdit* edicao) {
    AparenciaRetencao(chave, edicao);
    // Unticked, the computed value comes back.
    if (!chave->Checked() && MainTable) CalculaRetencaoPrevidencia();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::AparenciaRetencao(ui::CheckBox* chave, ui::DBEdit* edicao) {
    const bool marcado = chave->Checked();
    edicao->Enabled = marcado;
    edicao->ReadOnly = !marcado;
    edicao->Color = marcado ? kCorEdicaoLiberada : ui::clBtnFace;
    edicao->Font.Color = marcado ? ui::clBlack : ui::clGray;
}

// ---------------------------------------------------------------- the amounts

void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaRetencaoPrevidencia() {
    db::Dataset& item = Item();
    db::StoredProc& sp = *strprcdCalculaPrevidencia;
    auto num = [&item](const char* c) { return Num(item.FindField(c)); };
    const std::pair<const char*, double> entradas[] = {
        {"p_prev_base_calculo", num("PREV_BASE_CALCULO")},
        {"p_prev_aliquota", num("PREV_ALIQUOTA")},
        {"p_valor_principal", 0},
        {"p_prev_base_15_anos", num("PREV_BASE_15_ANOS")},
        {"p_prev_aliquota_15_anos", num("PREV_ALIQUOTA_15_ANOS")},
        {"p_prev_base_20_anos", num("PREV_BASE_20_ANOS")},
        {"p_prev_aliquota_20_anos", num("PREV_ALIQUOTA_20_ANOS")},
        {"p_prev_base_25_anos", num("PREV_BASE_25_ANOS")},
        {"p_prev_aliquota_25_anos", num("PREV_ALIQUOTA_25_ANOS")},
        {"p_valor_adicional", 0}};
    rtl::ScopeExit fecha([&sp] { sp.Close(); });
    for (const auto& [nome, valor] : entradas) sp.ParamByName(nome).SetAsFloat(valor);
    sp.ExecProc();
    if (!Editando(item)) return;
    auto retorno = [&sp](const char* nome) {
        const rtl::Variant v = sp.ParamByName(nome).Value;
        return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
    };
    if (!chkLiberaRetencaoPrincipal->Checked())
        item.FieldByName("PREV_RETENCAO_PRINCIPAL").SetAsFloat(retorno("p_valor_principal"));
    if (!chkLiberaRetencaoAdicional->Checked())
        item.FieldByName("PREV_RETENCAO_ADICIONAL").SetAsFloat(retorno("p_valor_adicional"));
    TotalizaRetencaoPrevidencia();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::TotalizaRetencaoPrevidencia() {
    db::Dataset& item = Item();
    if (!Editando(item)) return;
    auto num = [&item](const char* c) { return Num(item.FindField(c)); };
    const double principal =
        num("PREV_RETENCAO_PRINCIPAL") - num("PREV_RETENCAO_SUBCONTRATADO") - num("PREV_VALOR_PROCESSO_PRINCIPAL");
    const double adicional = num("PREV_RETENCAO_ADICIONAL") - num("PREV_VALOR_PROCESSO_ADICIONAL");
    item.FieldByName("PREV_TOTAL_PRINCIPAL").SetAsFloat(principal);
    item.FieldByName("PREV_TOTAL_ADICIONAL").SetAsFloat(adicional);
    item.FieldByName("PREV_TOTAL_GERAL").SetAsFloat(principal + adicional);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtPrevBaseCalculoExit(ui::Component*) {
    if (MainTable && Editando(Item())) CalculaRetencaoPrevidencia();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::tbPrevidenciaShow(ui::Component*) {
    const bool diversas = Num(Item().FindField("PERMITIR_ALIQUOTAS_DIVERSAS")) != 0;
    for (ui::DBEdit* e : {edtPrincipalAliq, edtAliq15Anos, edtAliq20Anos, edtAliq25Anos}) {
        e->ReadOnly = !diversas;
        e->Color = diversas ? ui::clWindow : ui::clBtnFace;
    }
}

// ---------------------------------------------------------------- the processes

void TF_Nota_Entrada_Detalhe_Item_Novo::lblPrevProcessoPrincipalClick(ui::Component*) {
    AbreProcessosRetencao(0, "PREV_VALOR_PROCESSO_PRINCIPAL", Num(Cabecalho().FindField("CODIGO_EMPRESA")),
                          Num(Item().FindField("SEQUENCIAL_ITEM_ENTRADA")));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::lblPrevProcessoAdicionalClick(ui::Component*) {
    AbreProcessosRetencao(1, "PREV_VALOR_PROCESSO_ADICIONAL", Num(Cabecalho().FindField("CODIGO_EMPRESA")),
                          Num(Item().FindField("SEQUENCIAL_ITEM_ENTRADA")));
}

std::string TF_Nota_Entrada_Detalhe_Item_Novo::TipoProcessoRetencao(int tipo) { return tipo == 0 ? "P" : "A"; }

void TF_Nota_Entrada_Detalhe_Item_Novo::AbreProcessosRetencao(int tipo, const std::string& coluna, double empresa,
                                                             double itemEntrada) {
    // 1-2: the item stored first (with the invoice editor's check), its row back in edit.
    {
        db::Query& item = *MainTable;
        auto antes = item.BeforePost;
        item.BeforePost = nullptr;
        rtl::ScopeExit volta([&] {
            item.BeforePost = antes;
            if (item.State() == db::dsBrowse) item.Edit();
        });
        Nota().BeforePostItemEntrada();
        Grava();
    }
    // 3.
    auto dialogo = std::make_unique<TF_Nota_Entrada_Detalhe_Item_Processos>(nullptr, itemEntrada,
                                                                           TipoProcessoRetencao(tipo), empresa);
    dialogo->ShowModal();
    Item().FieldByName(coluna).SetAsFloat(dialogo->valorTotalDosProcessos());
    CalculaRetencaoPrevidencia();
}

}  // namespace korva
