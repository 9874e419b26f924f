// The social-security retention of a service item (tab "Previdência"): the
// tax and service types, the principal and additional retentions the server
// computes from the bases and rates, the amounts suspension processes leave
// unretained, and the totals.
#include <string>
#include <typeinfo>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "invoice/U_ImpostoItem.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Processos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

using desenho::Cria;
using desenho::Rotulo;

namespace {

const ui::TColor kLiberado = static_cast<ui::TColor>(0xAEFFFF);

void Digitavel(ui::DBEdit* e, bool sim) {
    e->ReadOnly = !sim;
    e->Color = sim ? ui::clWindow : ui::clBtnFace;
}

// The tax types of social-security retention on entry that the category allows.
std::string CondicaoTipoImposto(double categoria) {
    return " FROM KORVA_FIS.TIPO_IMPOSTO T WHERE NVL(T.ENTRADA, 0) = 1 AND NVL(T.REINF_RETENCAO_PREVIDENCIARIA, 0) = 1"
           " AND (NVL(T.PERMITIR_TODAS_CATEGORIAS, 1) = 1 OR (T.PERMITIR_TODAS_CATEGORIAS = 0 AND EXISTS ("
           "SELECT 1 FROM KORVA_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA C WHERE C.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO"
           " AND C.SEQUENCIAL_CATEGORIA_ENTRADA = " +
           rtl::FormatFloat("0", categoria) + ")))";
}

}  // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaPrevidencia() {
    db::DataSource* ds = Nota().DS_Item_Entrada;
    auto chave = [&](ui::Control* pai, const char* nome, const char* campo, int l, int t) {
        auto* c = desenho::Marca(this, pai, nome, "", ds, campo, l, t, 18);
        c->Hint = "Alterar o valor do imposto";
        c->ShowHint = true;
        c->TabStop = false;
        return c;
    };
    auto fixo = [](ui::DBEdit* e) {
        e->ReadOnly = true;
        e->Color = ui::clBtnFace;
        return e;
    };
    pnlPrevClient = Cria<ui::Panel>(this, tbPrevidencia, "pnlPrevClient", 0, 0, 560, 154);
    pnlPrevClient->Caption = std::string();
    chkPossuiContribuicao = Cria<ui::DBCheckBox>(this, pnlPrevClient, "chkPossuiContribuicao", 6, 0, 330, 17);
    chkPossuiContribuicao->Caption = "Possui Retenção da Contribuição Previdenciária";
    chkPossuiContribuicao->DataSource = ds;
    chkPossuiContribuicao->DataField = "PREV_POSSUI_CONTRIBUICAO";
    chkPossuiContribuicao->ValueChecked = "1";
    chkPossuiContribuicao->ValueUnchecked = "0";
    edtTipoImposto = EditaCampo(pnlPrevClient, "edtTipoImposto", "CODIGO_TIPO_IMPOSTO", "Tipo Imposto", 6, 16, 60);
    btnTipoImposto = Cria<ui::SpeedButton>(this, pnlPrevClient, "btnTipoImposto", 68, 30, 22, 22);
    btnTipoImposto->Caption = "...";
    txtTipoImposto = desenho::Texto(this, pnlPrevClient, "txtTipoImposto", ds, "DESCRICAO_TIPO_IMPOSTO", 94, 34, 190);
    edtTipoServico = EditaCampo(pnlPrevClient, "edtTipoServico", "CODIGO_TIPO_SERVICO", "Tipo Serviço", 290, 16, 80);
    btnTipoServico = Cria<ui::SpeedButton>(this, pnlPrevClient, "btnTipoServico", 372, 30, 22, 22);
    btnTipoServico->Caption = "...";
    txtTipoServico = desenho::Texto(this, pnlPrevClient, "txtTipoServico", ds, "DESCRICAO_TIPO_SERVICO", 398, 34, 160);
    for (ui::DBEdit* e : {edtTipoImposto, edtTipoServico}) e->Tag = 1;

    pgctrlPrevidRetencoes = Cria<ui::PageControl>(this, pnlPrevClient, "pgctrlPrevidRetencoes", 6, 52, 550, 100);
    tbPrincipal = desenho::Aba(this, pgctrlPrevidRetencoes, "tbPrincipal", "Retenção Principal");
    tbAdicional = desenho::Aba(this, pgctrlPrevidRetencoes, "tbAdicional", "Retenção Adicional");

    edtPrevBaseCalculo = EditaCampo(tbPrincipal, "edtPrevBaseCalculo", "PREV_BASE_CALCULO", "Base Retenção", 4, 0, 80);
    edtPrincipalAliq = fixo(EditaCampo(tbPrincipal, "edtPrincipalAliq", "PREV_ALIQUOTA", "%", 90, 0, 40));
    edtPrincipalRetApurada = fixo(EditaCampo(tbPrincipal, "edtPrincipalRetApurada", "PREV_RETENCAO_PRINCIPAL",
                                             "Retenção Apurada (+)", 136, 0, 90));
    chkLiberaRetencaoPrincipal = chave(tbPrincipal, "chkLiberaRetencaoPrincipal", "LIBERA_RETENCAO_PRINCIPAL", 228, 16);
    edtPrincipalSub = EditaCampo(tbPrincipal, "edtPrincipalSub", "PREV_RETENCAO_SUBCONTRATADO",
                                 "Ret. Subcontratados (-)", 4, 34, 100);
    edtPrincipalRetido = fixo(EditaCampo(tbPrincipal, "edtPrincipalRetido", "PREV_VALOR_PROCESSO_PRINCIPAL",
                                         "Não Retidos por Processos (-)", 136, 34, 100));
    lblPrevProcessoPrincipal = Cria<ui::Label>(this, tbPrincipal, "lblPrevProcessoPrincipal", 240, 52, 50, 13);
    lblPrevProcessoPrincipal->Caption = "Detalhes";
    edtPrincipalTotal =
        fixo(EditaCampo(tbPrincipal, "edtPrincipalTotal", "PREV_TOTAL_PRINCIPAL", "TOTAL   = ", 300, 34, 90));
    for (ui::DBEdit* e : {edtPrevBaseCalculo, edtPrincipalSub}) e->Tag = 1;

    struct Linha {
        ui::DBEdit* TF_Nota_Entrada_Detalhe_Item_Novo::*base;
        ui::DBEdit* TF_Nota_Entrada_Detalhe_Item_Novo::*aliquota;
        const char *nomeBase, *nomeAliquota, *campoBase, *campoAliquota, *rotulo;
    };
    using E = TF_Nota_Entrada_Detalhe_Item_Novo;
    int l = 4;
    for (const Linha& x : {Linha{&E::edt15Anos, &E::edtAliq15Anos, "edt15Anos", "edtAliq15Anos", "PREV_BASE_15_ANOS",
                                 "PREV_ALIQUOTA_15_ANOS", "15 anos"},
                           Linha{&E::edt20anos, &E::edtAliq20Anos, "edt20anos", "edtAliq20Anos", "PREV_BASE_20_ANOS",
                                 "PREV_ALIQUOTA_20_ANOS", "20 anos"},
                           Linha{&E::edt25Anos, &E::edtAliq25Anos, "edt25Anos", "edtAliq25Anos", "PREV_BASE_25_ANOS",
                                 "PREV_ALIQUOTA_25_ANOS", "25 anos"}}) {
        this->*x.base = EditaCampo(tbAdicional, x.nomeBase, x.campoBase, x.rotulo, l, 0, 70);
        (this->*x.base)->Tag = 1;
        this->*x.aliquota = fixo(EditaCampo(tbAdicional, x.nomeAliquota, x.campoAliquota, "%", l + 72, 0, 40));
        l += 118;
    }
    edtAdicionalApurada = fixo(
        EditaCampo(tbAdicional, "edtAdicionalApurada", "PREV_RETENCAO_ADICIONAL", "Retenção Apurada (+)", 4, 34, 80));
    chkLiberaRetencaoAdicional = chave(tbAdicional, "chkLiberaRetencaoAdicional", "LIBERA_RETENCAO_ADICIONAL", 86, 50);
    edtValorProcessoAdicional =
        fixo(EditaCampo(tbAdicional, "edtValorProcessoAdicional", "PREV_VALOR_PROCESSO_ADICIONAL",
                        "Não Retido por Processo (-)", 110, 34, 80));
    lblPrevProcessoAdicional = Cria<ui::Label>(this, tbAdicional, "lblPrevProcessoAdicional", 194, 52, 50, 13);
    lblPrevProcessoAdicional->Caption = "Detalhes";
    edtAdicionalTotal =
        fixo(EditaCampo(tbAdicional, "edtAdicionalTotal", "PREV_TOTAL_ADICIONAL", "TOTAL    =", 250, 34, 80));

    pnlTotalPrev = Cria<ui::Panel>(this, tbPrevidencia, "pnlTotalPrev", 562, 52, 104, 100);
    pnlTotalPrev->Caption = std::string();
    edtTotalGeralPrevidencia =
        fixo(EditaCampo(pnlTotalPrev, "edtTotalGeralPrevidencia", "PREV_TOTAL_GERAL", "Total Retenção", 6, 10, 90));

    strprcdCalculaPrevidencia = std::make_unique<db::StoredProc>("Data_Base");
    strprcdCalculaPrevidencia->Name = "strprcdCalculaPrevidencia";
    strprcdCalculaPrevidencia->StoredProcName = "KORVA_MAT.PKG_ITEM_ENTRADA.CALCULAR_IMPOSTOS_PREVIDENCIA";
    for (auto [nome, dir] : {std::pair{"p_prev_base_calculo", db::ParamDir::Input},
                             std::pair{"p_prev_aliquota", db::ParamDir::Input},
                             std::pair{"p_valor_principal", db::ParamDir::InputOutput},
                             std::pair{"p_prev_base_15_anos", db::ParamDir::Input},
                             std::pair{"p_prev_aliquota_15_anos", db::ParamDir::Input},
                             std::pair{"p_prev_base_20_anos", db::ParamDir::Input},
                             std::pair{"p_prev_aliquota_20_anos", db::ParamDir::Input},
                             std::pair{"p_prev_base_25_anos", db::ParamDir::Input},
                             std::pair{"p_prev_aliquota_25_anos", db::ParamDir::Input},
                             std::pair{"p_valor_adicional", db::ParamDir::InputOutput}})
        strprcdCalculaPrevidencia->Params.CreateParam(db::FieldType::Float, nome, dir);

    // Handlers.
    chkPossuiContribuicao->OnClick = [this](ui::Component* s) { chkPossuiContribuicaoClick(s); };
    chkLiberaRetencaoPrincipal->OnClick = [this](ui::Component* s) { chkLiberaRetencaoPrincipalClick(s); };
    chkLiberaRetencaoAdicional->OnClick = [this](ui::Component* s) { chkLiberaRetencaoAdicionalClick(s); };
    edtTipoImposto->OnExit = [this](ui::Component* s) { edtTipoImpostoExit(s); };
    edtTipoServico->OnExit = [this](ui::Component* s) { edtTipoServicoExit(s); };
    edtTipoImposto->SearchButton = btnTipoImposto;
    edtTipoServico->SearchButton = btnTipoServico;
    for (ui::DBEdit* e : {edtPrevBaseCalculo, edtPrincipalSub, edt15Anos, edt20anos, edt25Anos})
        e->OnExit = [this](ui::Component* s) { edtPrevBaseCalculoExit(s); };
    for (ui::DBEdit* e : {edtPrincipalAliq, edtAliq15Anos, edtAliq20Anos, edtAliq25Anos})
        e->OnExit = [this](ui::Component* s) { edtPrincipalAliqExit(s); };
    edtPrincipalRetApurada->OnExit = [this](ui::Component*) { TotalizaRetencaoPrevidencia(); };
    edtAdicionalApurada->OnExit = [this](ui::Component*) { TotalizaRetencaoPrevidencia(); };
}

void TF_Nota_Entrada_Detalhe_Item_Novo::AbrePrevidencia() {
    TotalizaRetencaoPrevidencia();
    pgctrlPrevidRetencoes->ActivePage = tbPrincipal;
    chkPossuiContribuicaoClick(chkPossuiContribuicao);
    HabilitaCamposPrevidencia(chkPossuiContribuicao->Checked() && TextoAparado(Cabecalho().FindField("SITUACAO")) != "F");
    for (ui::CheckBox* c : {static_cast<ui::CheckBox*>(chkLiberaRetencaoPrincipal),
                            static_cast<ui::CheckBox*>(chkLiberaRetencaoAdicional)})
        c->Enabled = chkPossuiContribuicao->Checked();
    chkLiberaRetencaoPrincipalClick(nullptr);
    chkLiberaRetencaoAdicionalClick(nullptr);
    tbPrevidenciaShow(tbPrevidencia);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::btnTipoImpostoClick(ui::Component* Sender) {
    const rtl::Variant codigo = F_PesquisaGlobal2->Open(
        "SELECT /*PRG #1757*/ T.CODIGO_TIPO_IMPOSTO \"Código\", T.DESCRICAO \"Nome\"" +
            CondicaoTipoImposto(Numero(Cabecalho().FindField("SEQUENCIAL_CATEGORIA_ENTRADA"))) +
            " ORDER BY T.CODIGO_TIPO_IMPOSTO",
        1, 2, 1, pgWordSearch);
    if (codigo.IsNullOrEmpty() || !Item().Editing()) return;
    Item().FieldByName("CODIGO_TIPO_IMPOSTO").SetValue(codigo);
    edtTipoImpostoExit(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtTipoImpostoExit(ui::Component*) {
    db::Dataset& item = Item();
    if (!item.Editing()) return;
    // 1.
    if (rtl::Trim(edtTipoImposto->Text()).empty()) {
        item.FieldByName("DESCRICAO_TIPO_IMPOSTO").Clear();
        return;
    }
    // 2.
    const double codigo = rtl::StrToFloatDef(rtl::Trim(edtTipoImposto->Text()), -1);
    db::Query q("Data_Base");
    q.SQL.Add("SELECT /*PRG #1757*/ T.DESCRICAO, T.REINF_ALIQUOTA_PRINCIPAL, T.REINF_ALIQUOTA_CPRB,"
              " T.REINF_ALIQUOTA_15_ANOS, T.REINF_ALIQUOTA_20_ANOS, T.REINF_ALIQUOTA_25_ANOS,"
              " T.PERMITIR_ALIQUOTAS_DIVERSAS" +
              CondicaoTipoImposto(Numero(Cabecalho().FindField("SEQUENCIAL_CATEGORIA_ENTRADA"))) +
              " AND T.CODIGO_TIPO_IMPOSTO = :codigo");
    q.ParamByName("codigo").SetAsFloat(codigo);
    q.Open();
    if (q.IsEmpty()) {
        item.FieldByName("DESCRICAO_TIPO_IMPOSTO").Clear();
        ui::MessageDlg("Código tipo imposto informado não foi encontrado.\r Verifique o cadastro de Tipo Imposto!",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        // The focus stays on the code: the exit is refused silently.
        if (edtTipoImposto->CanFocus()) edtTipoImposto->SetFocus();
        rtl::Abort();
    }
    // 3.
    item.FieldByName("DESCRICAO_TIPO_IMPOSTO").SetValue(q.FieldByName("DESCRICAO").Value());
    const rtl::Variant cprb = BuscaValorCampo("KORVA_MAT.FORNECEDOR", "PREVIDENCIA_SOBRE_RECEITA_BRU",
                                              "CODIGO_FORNECEDOR", "", Cabecalho().FieldByName("CODIGO_FORNECEDOR").Value());
    const bool receitaBruta = !cprb.IsNullOrEmpty() && cprb.AsFloat() == 1;
    item.FieldByName("PREV_ALIQUOTA")
        .SetAsFloat(Numero(q.FindField(receitaBruta ? "REINF_ALIQUOTA_CPRB" : "REINF_ALIQUOTA_PRINCIPAL")));
    item.FieldByName("PREV_ALIQUOTA_15_ANOS").SetAsFloat(Numero(q.FindField("REINF_ALIQUOTA_15_ANOS")));
    item.FieldByName("PREV_ALIQUOTA_20_ANOS").SetAsFloat(Numero(q.FindField("REINF_ALIQUOTA_20_ANOS")));
    item.FieldByName("PREV_ALIQUOTA_25_ANOS").SetAsFloat(Numero(q.FindField("REINF_ALIQUOTA_25_ANOS")));
    if (db::Field* f = item.FindField("PERMITIR_ALIQUOTAS_DIVERSAS"))
        f->SetAsFloat(Numero(q.FindField("PERMITIR_ALIQUOTAS_DIVERSAS")));
    // 4.
    for (const char* c : {"PREV_BASE_CALCULO", "PREV_RETENCAO_SUBCONTRATADO", "PREV_BASE_15_ANOS", "PREV_BASE_20_ANOS",
                          "PREV_BASE_25_ANOS", "PREV_RETENCAO_ADICIONAL"})
        if (item.FieldByName(c).IsNull()) item.FieldByName(c).SetAsFloat(0);
    // 5-6.
    CalculaRetencaoPrevidencia();
    const bool diversas = Numero(q.FindField("PERMITIR_ALIQUOTAS_DIVERSAS")) != 0;
    for (ui::DBEdit* e : {edtPrincipalAliq, edtAliq15Anos, edtAliq20Anos, edtAliq25Anos}) Digitavel(e, diversas);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::btnTipoServicoClick(ui::Component* Sender) {
    const rtl::Variant codigo = F_PesquisaGlobal2->Open(
        "SELECT /*PRG #1757*/ CODIGO \"Código\", DESCRICAO \"Descrição\" FROM KORVA_FIS.V_REINF_CLASSIFICACAO_SERVICOS"
        " ORDER BY CODIGO",
        1, 2, 1, pgWordSearch);
    if (codigo.IsNullOrEmpty() || !Item().Editing()) return;
    Item().FieldByName("CODIGO_TIPO_SERVICO").SetValue(codigo);
    edtTipoServicoExit(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtTipoServicoExit(ui::Component*) {
    db::Dataset& item = Item();
    if (!item.Editing()) return;
    const std::string codigo = rtl::Trim(edtTipoServico->Text());
    if (codigo.empty()) {
        item.FieldByName("DESCRICAO_TIPO_SERVICO").Clear();
        return;
    }
    const rtl::Variant d =
        BuscaValorCampo("KORVA_FIS.V_REINF_CLASSIFICACAO_SERVICOS", "DESCRICAO", "CODIGO", "", rtl::Variant(codigo));
    if (d.IsNullOrEmpty()) {
        item.FieldByName("DESCRICAO_TIPO_SERVICO").Clear();
        ui::MessageDlg("Código tipo serviço informado não foi encontrado.", ui::MsgDlgType::mtWarning, ui::mbOK);
        if (edtTipoServico->CanFocus()) edtTipoServico->SetFocus();
        rtl::Abort();
    }
    item.FieldByName("DESCRICAO_TIPO_SERVICO").SetValue(d);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::chkPossuiContribuicaoClick(ui::Component*) {
    if (!MainTable || !Item().Editing()) return;
    db::Dataset& item = Item();
    // 1.
    if (TextoAparado(Cabecalho().FindField("SITUACAO")) == "F") return;
    const bool ligado = chkPossuiContribuicao->Checked();
    // 2.
    HabilitaCamposPrevidencia(ligado);
    // 3.
    if (ligado && Numero(item.FindField("PREV_BASE_CALCULO")) == 0) {
        double base = Numero(item.FindField("VALOR_MERCADORIA")) + Numero(item.FindField("DESPESAS_ACESSORIAS"));
        if (!cbNaoConsideraDesconto->Checked()) base -= Numero(item.FindField("DESCONTO_NOTA"));
        item.FieldByName("PREV_BASE_CALCULO").SetAsFloat(base);
    }
    // 4.
    chkLiberaRetencaoPrincipal->Enabled = ligado;
    chkLiberaRetencaoAdicional->Enabled = ligado;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::HabilitaCamposPrevidencia(bool habilita) {
    // 1.
    if (habilita) {
        btnTipoImposto->OnClick = [this](ui::Component* s) { btnTipoImpostoClick(s); };
        btnTipoServico->OnClick = [this](ui::Component* s) { btnTipoServicoClick(s); };
        lblPrevProcessoPrincipal->OnClick = [this](ui::Component* s) { lblPrevProcessoPrincipalClick(s); };
        lblPrevProcessoAdicional->OnClick = [this](ui::Component* s) { lblPrevProcessoAdicionalClick(s); };
    } else {
        for (ui::Control* c : {static_cast<ui::Control*>(btnTipoImposto), static_cast<ui::Control*>(btnTipoServico),
                               static_cast<ui::Control*>(lblPrevProcessoPrincipal),
                               static_cast<ui::Control*>(lblPrevProcessoAdicional)})
            c->OnClick = nullptr;
    }
    // 2: labels, buttons and edits of the tab's panels; the switches are left alone.
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* c = dynamic_cast<ui::Control*>(Components(i));
        if (!c) continue;
        ui::Control* pai = c->Parent();
        if (pai != pnlPrevClient && pai != pnlTotalPrev && pai != tbPrincipal && pai != tbAdicional) continue;
        // Exactly these kinds: a DBText is no Label here.
        if (typeid(*c) != typeid(ui::Label) && typeid(*c) != typeid(ui::SpeedButton) &&
            typeid(*c) != typeid(ui::DBEdit))
            continue;
        c->Enabled = habilita;
        if (auto* e = dynamic_cast<ui::DBEdit*>(c); e && e->Tag() == 1) {
            e->Color = habilita ? ui::clWhite : ui::clBtnFace;
            e->ReadOnly = !habilita;
        }
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaRetencaoPrevidencia() {
    db::Dataset& item = Item();
    db::StoredProc& p = *strprcdCalculaPrevidencia;
    auto n = [&item](const char* c) { return Numero(item.FindField(c)); };
    // 1.
    p.ParamByName("p_prev_base_calculo").SetAsFloat(n("PREV_BASE_CALCULO"));
    p.ParamByName("p_prev_aliquota").SetAsFloat(n("PREV_ALIQUOTA"));
    p.ParamByName("p_valor_principal").SetAsFloat(0);
    p.ParamByName("p_prev_base_15_anos").SetAsFloat(n("PREV_BASE_15_ANOS"));
    p.ParamByName("p_prev_aliquota_15_anos").SetAsFloat(n("PREV_ALIQUOTA_15_ANOS"));
    p.ParamByName("p_prev_base_20_anos").SetAsFloat(n("PREV_BASE_20_ANOS"));
    p.ParamByName("p_prev_aliquota_20_anos").SetAsFloat(n("PREV_ALIQUOTA_20_ANOS"));
    p.ParamByName("p_prev_base_25_anos").SetAsFloat(n("PREV_BASE_25_ANOS"));
    p.ParamByName("p_prev_aliquota_25_anos").SetAsFloat(n("PREV_ALIQUOTA_25_ANOS"));
    p.ParamByName("p_valor_adicional").SetAsFloat(0);
    p.ExecProc();
    const bool editando = item.Editing();
    auto devolvido = [&p](const char* nome) {
        const rtl::Variant v = p.ParamByName(nome).Value;
        return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
    };
    // 2-3.
    if (!chkLiberaRetencaoPrincipal->Checked() && editando)
        item.FieldByName("PREV_RETENCAO_PRINCIPAL").SetAsFloat(devolvido("p_valor_principal"));
    if (!chkLiberaRetencaoAdicional->Checked() && editando)
        item.FieldByName("PREV_RETENCAO_ADICIONAL").SetAsFloat(devolvido("p_valor_adicional"));
    // 4.
    if (editando) TotalizaRetencaoPrevidencia();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::TotalizaRetencaoPrevidencia() {
    db::Dataset& item = Item();
    if (!item.Editing()) return;
    auto n = [&item](const char* c) { return Numero(item.FindField(c)); };
    const double principal = n("PREV_RETENCAO_PRINCIPAL") - n("PREV_RETENCAO_SUBCONTRATADO") -
                             n("PREV_VALOR_PROCESSO_PRINCIPAL");
    const double adicional = n("PREV_RETENCAO_ADICIONAL") - n("PREV_VALOR_PROCESSO_ADICIONAL");
    item.FieldByName("PREV_TOTAL_PRINCIPAL").SetAsFloat(principal);
    item.FieldByName("PREV_TOTAL_ADICIONAL").SetAsFloat(adicional);
    item.FieldByName("PREV_TOTAL_GERAL").SetAsFloat(principal + adicional);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::chkLiberaRetencaoPrincipalClick(ui::Component* Sender) {
    LiberaRetencao(chkLiberaRetencaoPrincipal, edtPrincipalRetApurada, Sender != nullptr);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::chkLiberaRetencaoAdicionalClick(ui::Component* Sender) {
    LiberaRetencao(chkLiberaRetencaoAdicional, edtAdicionalApurada, Sender != nullptr);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::LiberaRetencao(ui::CheckBox* chave, ui::DBEdit* valor, bool clicado) {
    const bool ligado = chave->Checked();
    valor->Enabled = ligado;
    valor->ReadOnly = !ligado;
    valor->Color = ligado ? kLiberado : ui::clBtnFace;
    valor->Font.Color = ligado ? ui::clBlack : ui::clGray;
    if (clicado && !ligado && MainTable && Item().Editing()) CalculaRetencaoPrevidencia();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtPrevBaseCalculoExit(ui::Component*) {
    if (Item().Editing()) CalculaRetencaoPrevidencia();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edtPrincipalAliqExit(ui::Component*) {
    if (Item().Editing()) CalculaRetencaoPrevidencia();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::tbPrevidenciaShow(ui::Component*) {
    const bool diversas = Numero(Item().FindField("PERMITIR_ALIQUOTAS_DIVERSAS")) != 0;
    for (ui::DBEdit* e : {edtPrincipalAliq, edtAliq15Anos, edtAliq20Anos, edtAliq25Anos}) Digitavel(e, diversas);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::lblPrevProcessoPrincipalClick(ui::Component*) {
    AbreProcessosRetencao(0, "PREV_VALOR_PROCESSO_PRINCIPAL", Numero(Cabecalho().FindField("CODIGO_EMPRESA")),
                          Numero(Item().FindField("SEQUENCIAL_ITEM_ENTRADA")));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::lblPrevProcessoAdicionalClick(ui::Component*) {
    AbreProcessosRetencao(1, "PREV_VALOR_PROCESSO_ADICIONAL", Numero(Cabecalho().FindField("CODIGO_EMPRESA")),
                          Numero(Item().FindField("SEQUENCIAL_ITEM_ENTRADA")));
}

std::string TF_Nota_Entrada_Detalhe_Item_Novo::TipoProcessoRetencao(int tipo) { return tipo == 0 ? "P" : "A"; }

void TF_Nota_Entrada_Detalhe_Item_Novo::AbreProcessosRetencao(int tipo, const std::string& coluna, double empresa,
                                                              double item) {
    // The process rows hang on the stored item: it is saved first.
    SalvaItemParaLinha(true);
    if (item == 0) item = Numero(Item().FindField("SEQUENCIAL_ITEM_ENTRADA"));
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Item_Processos> dialogo(
        new TF_Nota_Entrada_Detalhe_Item_Processos(ui::Application, item, TipoProcessoRetencao(tipo), empresa));
    dialogo->ShowModal();
    if (Item().Editing()) Item().FieldByName(coluna).SetAsFloat(dialogo->valorTotalDosProcessos());
    CalculaRetencaoPrevidencia();
}

}  // namespace korva
