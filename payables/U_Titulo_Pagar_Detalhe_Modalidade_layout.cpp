// The payment-form layout of the bank tabs: from the row's bank and
// payment form, the page of the bank's sub-tabs shown (the others' tabs
// hidden), the payee, payer and tax panels, the period captions, the
// service-type options a form allows, the Sicredi set-up, and at the end
// the payee and payer defaults taken from the payable. It is the one place
// where a stored row becomes its screen again; it writes a setting the
// user can change (the purpose "98" of the bills forms) only on a new row
// or when the payment form has just been changed, never on a mere showing.
#include <algorithm>
#include <map>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

using TF = TF_Titulo_Pagar_Detalhe_Modalidade;

bool Em(const std::string& forma, std::initializer_list<const char*> lista) {
    return std::any_of(lista.begin(), lista.end(), [&](const char* c) { return forma == c; });
}

bool Vazio(const db::Field* f) { return !f || f->IsNull() || f->AsString().empty(); }

ui::Panel* NovoPainel(ui::Component* owner, ui::Control* pai, const std::string& nome, int top, int height) {
    auto* p = new ui::Panel(owner);
    p->Parent = pai;
    p->Name = nome;
    p->Caption = "";
    p->BevelOuter = ui::BevelCut::bvNone;
    p->SetBounds(4, top, 620, height);
    return p;
}

// Moves a control (and what sits beside it: its label, search button,
// description) into a panel, keeping their places relative to each other.
void Reparenta(const std::vector<ui::Control*>& controles, ui::Control* pai, int left, int top) {
    int x0 = 1 << 20, y0 = 1 << 20;
    for (ui::Control* c : controles)
        if (c) {
            x0 = std::min(x0, c->Left());
            y0 = std::min(y0, c->Top());
        }
    for (ui::Control* c : controles)
        if (c) {
            const int l = c->Left() - x0 + left, t = c->Top() - y0 + top;
            c->Parent = pai;
            c->Left = l;
            c->Top = t;
        }
}

// The fields of a tax panel.
struct CampoTributo {
    const char* edit;   // name of the edit, the bank's suffix appended
    const char* rotulo;
    const char* coluna;
    int largura;
};

const std::map<std::string, std::vector<CampoTributo>>& CamposTributo() {
    static const std::map<std::string, std::vector<CampoTributo>> c = {
        {"FGTS",
         {{"dbeIdFGTS", "Identificador FGTS", "ID_FGTS", 160},
          {"dbeLacre", "Lacre Conectividade Social", "NUMERO_LACRE_CONECT_SOCIAL", 140},
          {"dbeDigitoLacre", "Dígito", "DIGITO_LACRE_CONECT_SOCIAL", 40}}},
        {"Parcela", {{"dbeParcela", "Nº Parcela / Notificação", "NUMERO_PARCELA_NOTIFICACAO", 80}}},
        {"Receita", {{"dbeReceitaBruta", "Receita Bruta Acumulada", "VALOR_RECEITA_BRUTA_ACUMULADA", 120}}},
        {"ValorOutras", {{"dbeOutrasEntidades", "Valor Outras Entidades", "VALOR_OUTRAS_ENTIDADES", 120}}},
        {"Ie", {{"dbeInscricaoEstadual", "Inscrição Estadual", "INSCRICAO_ESTADUAL", 140}}},
        {"DividaAtiva", {{"dbeDividaAtiva", "Dívida Ativa / Nº Etiqueta", "CODIGO_DIVIDA_ATIVA", 160}}},
        {"Honorario", {{"dbeHonorario", "Valor Honorários", "VALOR_HONORARIO", 120}}},
        {"NumReferencia", {{"dbeNumReferencia", "Número de Referência", "NUMERO_REFERENCIA_TRIBUTO", 160}}},
    };
    return c;
}

std::string NomePainelTributo(const std::string& tipo, const std::string& s) {
    if (tipo == "FGTS") return "pnlFGTS" + s;
    if (tipo == "DataExercicio") return s == "Real" ? "pnlDataExercicio" : "pnlDataExercicio" + s;
    if (tipo == "Parcela") return "pnlParcelaTributo" + s;
    if (tipo == "Receita") return "pnlReceitaTributo" + s;
    if (tipo == "ValorOutras") return "pnlValorOutrasEntidades" + s;
    if (tipo == "Ie") return "pnlIeTributo" + s;
    if (tipo == "DividaAtiva") return "pnlDividaAtivaTributo" + s;
    if (tipo == "Honorario") return "pnlHonorario" + s;
    if (tipo == "CodigoPagamento") return s == "Itau" ? "pnlCodigoPagamento" : "pnlCodigoPagamento" + s;
    if (tipo == "NumReferencia") return "pnlNumReferencia" + s;
    if (tipo == "TipoServico") return "pnlTipoServicoTributo" + s;
    return "pnlTipoDocumentoTrib" + s;
}

// The tax page of each older bank: its panels in their order, the
// service-type group and, where there is one, the reference of the period.
struct DefTributo {
    ui::TabSheet* TF::*aba;
    const char* sufixo;
    const char* grupoServico;
    const char* referencia;  // "" none
    std::vector<const char*> paineis;
};

const std::vector<DefTributo>& Tributos() {
    static const std::vector<DefTributo> t = {
        {&TF::TabTributoBB, "BB", "cxDBRadioGroup6", "",
         {"FGTS", "DataExercicio", "Parcela", "Receita", "ValorOutras", "Ie", "DividaAtiva", "TipoServico"}},
        {&TF::TabTributoReal, "Real", "cxDBRadioGroup2", "dbeReferenciaTributo",
         {"FGTS", "DataExercicio", "Parcela", "Receita", "ValorOutras", "Ie", "DividaAtiva", "TipoServico"}},
        {&TF::TabTributoUnb, "Unb", "cxDBRadioGroup7", "dbeReferenciaTributoUnb",
         {"FGTS", "DataExercicio", "Parcela", "Receita", "ValorOutras", "Ie", "DividaAtiva", "TipoServico",
          "TipoDocumento"}},
        {&TF::TabTributoItau, "Itau", "cxDBRadioGroup11", "",
         {"CodigoPagamento", "NumReferencia", "DataExercicio", "Parcela", "Ie", "DividaAtiva", "Honorario", "Receita",
          "ValorOutras", "TipoServico"}},
        {&TF::TabTributoSantander, "Santander", "cxDBRadioGroup14", "dbeReferenciaTributoSantander",
         {"FGTS", "DataExercicio", "Parcela", "Receita", "ValorOutras", "Ie", "DividaAtiva", "TipoServico"}},
        {&TF::TabTributoBradesco, "Bradesco", "cxDBRadioGroup25", "",
         {"CodigoPagamento", "NumReferencia", "DataExercicio", "Parcela", "Ie", "DividaAtiva", "Honorario", "Receita",
          "ValorOutras", "TipoServico"}},
    };
    return t;
}

// The service-type options a payment form allows (by position).
struct OpcaoServico {
    const char* grupo;
    int opcao;
    std::initializer_list<const char*> formas;
};
const OpcaoServico kOpcoesServico[] = {
    {"rgTipoServicoBradesco", 0, {"01", "02", "03", "05", "10", "41"}},
    {"rgTipoServicoBradesco", 1, {"01", "02", "03", "10", "41"}},
    {"rgTipoServicoBradesco", 2, {"01", "02", "03", "05", "10", "30", "31", "41", "43"}},
    {"rgTipoServicoBradesco", 3, {"16", "17", "18", "19", "21", "22", "25", "27"}},
    {"rgTipoServicoBradesco", 4, {"01", "02", "03", "04", "10", "41"}},
    {"rgTipoServicoBradesco", 5, {"01", "02", "03", "05", "10", "41"}},
    {"rgTipoServicoBradesco", 6, {"01", "02", "03", "10", "41"}},
    {"rgTipoServicoBradesco", 7, {"01", "02", "03", "10", "41"}},
    {"rgTipoServicoBradesco", 8, {"01", "02", "03", "05", "06", "10", "30", "31", "41", "43"}},
    {"rgTipoServicoDupBradesco", 0, {"30", "31"}},
    {"rgTipoServicoDupBradesco", 1, {"13", "30", "31"}},
    {"rgTipoServicoDupBradesco", 2, {"19", "28"}},
    {"rgTipoServicoItau", 0, {"01", "02", "03", "05", "10", "41"}},
    {"rgTipoServicoItau", 1, {"01", "02", "03", "10", "41"}},
    {"rgTipoServicoItau", 2, {"01", "02", "03", "05", "06", "07", "10", "13", "30", "31", "41", "43"}},
    {"rgTipoServicoItau", 3, {"16", "17", "18", "19", "21", "22", "25", "27", "28", "29"}},
    {"rgTipoServicoItau", 4, {"01", "02", "03", "10", "41", "60"}},
    {"rgTipoServicoItau", 5, {"01", "02", "03", "05", "10", "41"}},
    {"rgTipoServicoItau", 6, {"01", "02", "03", "10", "41"}},
    {"rgTipoServicoItau", 7, {"01", "02", "03", "10", "41"}},
    {"rgTipoServicoItau", 8, {"01", "02", "03", "05", "06", "07", "10", "13", "30", "31", "41", "43"}},
    {"rgTipoServicoDupItau", 0, {"13", "30", "31"}},
    {"rgTipoServicoDupItau", 1, {"13", "30", "31"}},
    {"rgTipoServicoDupItau", 2, {"19", "28"}},
};

// The holder of each bank's payee name and document: a panel, or the bank
// tab itself (its tab shown) for PAG-FOR and HSBC.
struct Titular {
    int banco;
    int cnab240;  // 237 only
    const char* nome;
    const char* dados;
};
constexpr Titular kTitulares[] = {
    {1, -1, "pnlFavorecidoBB", "pnlDadosFavorecidoBB"},
    {33, -1, "pnlFavorecidoSantander", "pnlDadosFavorecidoSantander"},
    {41, -1, "PnlBanrisulFavorecido", "PnlBanrisulFavorecido"},
    {237, 0, "TabBradesco", "TabBradesco"},
    {237, 1, "pnlFavorecidoBradesco", "pnlDadosFavorecidoBradesco"},
    {341, -1, "pnlFavorecidoItau", "pnlDadosFavorecidoItau"},
    {356, -1, "pnlFavorecidoReal", "pnlDadosFavorecidoReal"},
    {399, -1, "TabHSBC", "TabHSBC"},
    {409, -1, "pnlFavorecidoUnb", "pnlDadosFavorecidoUnb"},
    {422, -1, "PnlSafraFavorecido", "PnlSafraFavorecido"},
    {637, -1, "pnlSofisaFavorecido", "pnlSofisaFavorecido"},
    {745, -1, "pnlFavorecidoCtb", "pnlDadosFavorecidoCtb"},
    {756, -1, "PnlFavorecidoCPF_CNPJSicoob", "PnlFavorecidoCPF_CNPJSicoob"},
};

// The tax page of each newer bank: reference-number label and edit,
// payment-code label, edit, search and description (shown for the DARF
// Normal only), and the period's label and edit.
struct Periodo {
    const char* banco;
    ui::TabSheet* TF::*aba;
    const char* controles[6];
    const char* rotulo;
    const char* edit;
};
const Periodo kPeriodos[] = {
    {"Banrisul", &TF::tabBanrisulTributo,
     {"lblBanrisulTributoNumeroReferencia", "edtBanrisulTributoNumeroReferencia", "lblBanrisulTributoCodPagamento",
      "edtBanrisulTributoCodPagamento", "btnBanrisulTributoCodPagamento", "ettBanrisulTributoCodPagamento"},
     "LblExercicioBanrisul", "edtExercicioBanrisul"},
    {"Sofisa", &TF::tabSofisaTributo,
     {"lblSofisaTributoNumeroReferencia", "edtSofisaTributoNumeroReferencia", "lblSofisaTributoCodPagamento",
      "edtSofisaTributoCodPagamento", "btnSofisaTributoCodPagamento", "ettSofisaTributoCodPagamento"},
     "LblExercicioSofisa", "edtExercicioSofisa"},
    {"Sicoob", &TF::TbSTributoSicoob,
     {"Label310", "DBEdit189", "Label320", "Edt_CodigoPagamentoSicoob", "SpBCodigoPagamentoSicoob", "DBText25"},
     "LblExercicioSicoob", "DBEditExercicioSicoob"},
    {"Sicredi", &TF::TbSTributoSicredi,
     {"LblSicrediTributoNumeroReferencia", "EdtSicrediTributoNumeroReferencia", "LblSicrediTributoCodPagamento",
      "EdtSicrediTributoCodPagamento", "SpbSicrediTributoCodPagamento", "TxtSicrediTributoCodPagamento"},
     "LblExercicioSicredi", "EdtExercicioSicredi"},
};

void Mostra(ui::TabSheet* pagina, std::initializer_list<ui::TabSheet*> escondidas) {
    for (ui::TabSheet* e : escondidas) e->TabVisible = false;
    pagina->TabVisible = true;
    pagina->PageControl()->ActivePage = pagina;
}

}  // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::MontaLayout() {
    db::DataSource* ds = titulo_.DS_Titulo_Modalidade;
    auto acha = [this](const std::string& nome) { return dynamic_cast<ui::Control*>(FindComponent(nome)); };
    auto renomeia = [&](const std::string& antigo, const std::string& novo) {
        if (ui::Component* c = FindComponent(antigo)) c->Name = novo;
    };

    // The account edits by the names the layout uses.
    struct Contas {
        const char* sufixo;
        const char* nomes[4];
        const char* rotulos[4];
    };
    const Contas contas[] = {
        {"BB", {"dbAgFornBB", "dbDigAgFornBB", "dbCcFornBB", "dbDigCcFornBB"}, {}},
        {"Real", {"dbAgFornReal", "dbDigAgFornReal", "dbCcFornReal", "dbDigCcFornReal"}, {}},
        {"Itau",
         {"dbAgFornItau", "dbDigAgFornItau", "dbCcFornItau", "dbDigCcFornItau"},
         {"lblAgFornItau", "lblDigAgFornItau", "lblContaFornItau", "lblDigContaFornItau"}},
        {"Bradesco240",
         {"dbAgFornBradesco", "dbDigAgFornBradesco", "dbCcFornBradesco", "dbDigCcFornBradesco"},
         {"lblAgFornBradesco", "lblDigAgFornBradesco", "lblContaFornBradesco", "lblDigContaFornBradesco"}},
    };
    for (const Contas& c : contas) {
        const std::string s = c.sufixo;
        const std::string antigos[4] = {"edtAgenciaFornecedor" + s, "edtDigitoAgenciaFornecedor" + s,
                                        "edtContaCorrenteFornecedor" + s, "edtDigitoContaCorrenteFornecedor" + s};
        for (int i = 0; i < 4; ++i) {
            renomeia("lbl" + antigos[i], c.rotulos[i] ? c.rotulos[i] : "lbl" + std::string(c.nomes[i]));
            renomeia(antigos[i], c.nomes[i]);
        }
    }

    // The tax pages of the older banks.
    for (const DefTributo& d : Tributos()) {
        ui::TabSheet* aba = this->*d.aba;
        const std::string s = d.sufixo;
        const std::string receita = s == "Unb" ? "dbeCodReceitaUnb" : "dbeCodReceita" + s;
        ui::DBEdit* codigo =
            desenho::CampoRotulado(this, aba, receita, "Código da Receita", ds, "CODIGO_RECEITA_TRIBUTO", 8, 2, 80);
        if (s == "Unb") {
            ui::SpeedButton* b = desenho::BotaoPesquisa(this, codigo, "psqCodPagGPSUnb", "Pesquisa Código GPS");
            b->OnClick = [this](ui::Component* c) { psqCodPagGPSUnbClick(c); };
        }
        desenho::CampoRotulado(this, aba, "dbeIdContribuinte" + s, "Identificador do Contribuinte", ds,
                               "ID_CONTRIBUINTE", 130, 2, 160);
        desenho::CampoRotulado(this, aba, "dbeNomeContribuinte" + s, "Nome do Contribuinte", ds, "NOME_CONTRIBUINTE",
                               300, 2, 320);
        auto& paineis = paineisTributo_[s];
        int y = 44;
        for (const char* tipo : d.paineis) {
            const std::string nome = NomePainelTributo(tipo, s);
            ui::Panel* p = NovoPainel(this, aba, nome, y, 40);
            const std::string t = tipo;
            if (t == "DataExercicio") {
                desenho::CampoRotulado(this, p, "dbeExercicio" + s, "Exercício", ds, "EXERCICIO", 4, 0, 100);
                renomeia("lbldbeExercicio" + s, s == "Real" ? "lblExercicio" : "lblExercicio" + s);
                if (*d.referencia) {
                    desenho::CampoRotulado(this, p, d.referencia, "Referência", ds, "NUMERO_REFERENCIA_TRIBUTO", 220, 0,
                                           150);
                    renomeia(std::string("lbl") + d.referencia,
                             s == "Real" ? "lblReferenciaTributo" : "lblReferenciaTributo" + s);
                }
            } else if (t == "TipoServico") {
                auto* g = dynamic_cast<ui::Control*>(FindComponent(d.grupoServico));
                if (g) {
                    Reparenta({g}, p, 0, 0);
                    p->Height = g->Height();
                }
            } else if (t == "CodigoPagamento") {
                for (const CodigoPagamento& c : CodigosPagamento)
                    if (c.codigo->Parent() == aba)
                        Reparenta({c.codigo, acha("lbl" + c.codigo->Name()), c.pesquisa, acha("txt" + c.codigo->Name())},
                                  p, 4, 0);
            } else if (t == "TipoDocumento") {
                ui::DBEdit* e =
                    desenho::CampoRotulado(this, p, "dbeTipoDocUnb", "Tipo Documento", ds, "TIPO_DOCUMENTO", 4, 0, 40);
                ui::SpeedButton* b = desenho::BotaoPesquisa(this, e, "psqTipoDocUnb", "Pesquisa Tipo Documento");
                b->OnClick = [this](ui::Component* c) { psqTipoDocUnbClick(c); };
            } else {
                int x = 4;
                for (const CampoTributo& c : CamposTributo().at(t)) {
                    desenho::CampoRotulado(this, p, c.edit + s, c.rotulo, ds, c.coluna, x, 0, c.largura);
                    x += c.largura + 12;
                }
            }
            paineis.emplace_back(t, p);
            y += p->Height() + 2;
        }
    }

    // Credit and other pages' panels around existing controls.
    struct Envolve {
        ui::TabSheet* TF::*aba;
        const char* painel;
        std::vector<const char*> controles;
    };
    const Envolve envolve[] = {
        {&TF::TabCreditoCCBB, "pnlTipoServPagBB", {"rgTipoServicoBB"}},
        {&TF::TabIpvaReal, "pnlParcelaIpvaReal", {"cxDBRadioGroup4"}},
        {&TF::TabCreditoCCSantander, "pnlTipoContaSantander", {"cxDBRadioGroup21"}},
        {&TF::TabCreditoCCSantander, "pnlCamaraCompensacaoSantander", {"rgCamaraCompensacaoSantander"}},
        {&TF::TabCreditoCCSantander, "pnlTipoServicoSantander", {"rgTipoServicoSantander"}},
        {&TF::TabCreditoCCSantander, "pnlObservacao", {"lbledtObservacaoPagFor", "edtObservacaoPagFor"}},
        {&TF::TabCreditoCCCtb, "pnlFilialCCCtb",
         {"lbldbeFilialCitiBank", "dbeFilialCitiBank", "psqFilialCitiBank", "lblFilialCitiBank"}},
        {&TF::TabTributoSantander, "pnlFGTSSantanderCredito", {}},
    };
    for (const Envolve& e : envolve) {
        if (e.controles.empty()) continue;
        std::vector<ui::Control*> cs;
        for (const char* n : e.controles) cs.push_back(acha(n));
        if (!cs.front()) continue;
        int l = 1 << 20, t = 1 << 20, r = 0, b = 0;
        for (ui::Control* c : cs)
            if (c) {
                l = std::min(l, c->Left());
                t = std::min(t, c->Top());
                r = std::max(r, c->Left() + c->Width());
                b = std::max(b, c->Top() + c->Height());
            }
        ui::Panel* p = NovoPainel(this, this->*e.aba, e.painel, t, b - t);
        p->Left = l;
        p->Width = r - l;
        Reparenta(cs, p, 0, 0);
    }

    Q_EmpresaLocal = CriaConsulta(this, "Q_EmpresaLocal");
    Q_EmpresaLocal->SQL.SetText(
        "SELECT /*PRG #6018 */ cgc, razao_social, tipo_pessoa FROM korva_fis.empresa WHERE codigo_empresa = "
        ":codigo_empresa");

    // The tax pages of the newer banks: reference number and period beside the payment code.
    for (const Periodo& p : kPeriodos) {
        ui::TabSheet* aba = this->*p.aba;
        desenho::CampoRotulado(this, aba, p.controles[1], "Número de Referência", ds, "NUMERO_REFERENCIA_TRIBUTO", 8,
                               48, 150);
        renomeia(std::string("lbl") + p.controles[1], p.controles[0]);
        renomeia(std::string("lbl") + p.controles[3], p.controles[2]);
        renomeia(std::string("txt") + p.controles[3], p.controles[5]);
        desenho::CampoRotulado(this, aba, p.edit, "Exercício", ds, "EXERCICIO", 200, 48, 100);
        renomeia(std::string("lbl") + p.edit, p.rotulo);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PeriodoTributo(const std::string& banco, const std::string& forma) {
    for (const Periodo& p : kPeriodos) {
        if (banco != p.banco) continue;
        for (const char* n : p.controles)
            if (auto* c = dynamic_cast<ui::Control*>(FindComponent(n))) c->Visible = forma == "16";
        const bool dia = forma == "16" || forma == "18";
        static_cast<ui::Label*>(FindComponent(p.rotulo))->Caption = dia ? "Exercício (DDMMAAAA)" : "Exercício (MMAAAA)";
        static_cast<ui::DBEdit*>(FindComponent(p.edit))->MaxLength = dia ? 8 : 6;
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PaginaTributo(int, const std::string& s,
                                                       const std::vector<std::string>& mostrados) {
    int y = 44;
    for (auto& [tipo, p] : paineisTributo_[s]) {
        p->Visible = std::find(mostrados.begin(), mostrados.end(), tipo) != mostrados.end();
        if (!p->Visible()) continue;
        p->Top = y;
        y += p->Height() + 2;
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaLayoutModalidade() {
    db::Dataset* m = MainTable;
    if (!m || !m->Active()) return;
    TabPix->TabVisible = false;
    if (ui::Control* o = dynamic_cast<ui::Control*>(FindComponent("pnlObservacao"))) o->Visible = false;
    const std::string forma = m->FieldByName("MODALIDADE_PAGAMENTO").AsString();
    switch (static_cast<int>(m->FieldByName("CODIGO_BANCO_MODALIDADE").AsFloat())) {
        case 1: LayoutBancoBrasil(forma); break;
        case 33: LayoutSantander(forma); break;
        case 341: LayoutItau(forma); break;
        case 356: LayoutReal(forma); break;
        case 409: LayoutUnibanco(forma); break;
        case 237:
            if (leiaute_pagfor != "CNAB 240")
                LayoutPagFor();
            else
                LayoutBradesco240(forma);
            break;
        case 41: MostraBanrisul(); NovaLinhaBanrisul(); break;
        case 422: MostraSafra(); NovaLinhaSafra(); break;
        case 637: MostraSofisaSicoob(false); NovaLinhaSofisaSicoob(false); break;
        case 745: LayoutCitibank(forma); break;
        case 756: MostraSofisaSicoob(true); NovaLinhaSofisaSicoob(true); break;
        case 748: MostraSicredi(); NovaLinhaSicredi(); break;
        default: break;
    }
    FavorecidoPadrao();
}

namespace {

// The payee panels of a bank tab: 2 both, 1 the name only, 0 none.
void Favorecido(TF::Favorecido& f, int quais) {
    f.painelNome->Visible = quais >= 1;
    f.painelDados->Visible = quais == 2;
}

void Habilita(ui::Component* dono, std::initializer_list<const char*> nomes, bool sim) {
    for (const char* n : nomes)
        if (auto* c = dynamic_cast<ui::Control*>(dono->FindComponent(n))) c->Enabled = sim;
}

}  // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::LayoutBancoBrasil(const std::string& forma) {
    db::Dataset* m = MainTable;
    Favorecido& f = Favorecidos[2];
    const db::Field& fgtsCampo = m->FieldByName("PAGAMENTO_FGTS");
    const bool fgts = !fgtsCampo.IsNull() && fgtsCampo.AsInteger() == 1;
    if (Em(forma, {"01", "02", "03", "04", "05", "10"})) {
        Mostra(TabCreditoCCBB, {TabDupBancariaBB, TabTributoBB});
        korva::Favorecido(f, 2);
    } else if (Em(forma, {"30", "31"})) {
        Mostra(TabDupBancariaBB, {TabCreditoCCBB, TabTributoBB});
        MontaGradeCamposBoleto();
        korva::Favorecido(f, 2);
    } else if (forma == "11") {
        Mostra(TabDupBancariaBB, {TabCreditoCCBB});
        TabTributoBB->TabVisible = fgts;
        MontaGradeCamposBoleto();
        if (!fgts && (m && m->Editing()) && (m->State() == db::dsInsert || formaMudou_))
            m->FieldByName("FINALIDADE_DOC").SetAsString("98");
        korva::Favorecido(f, 1);
        PaginaTributo(1, "BB", fgts ? std::vector<std::string>{"FGTS"} : std::vector<std::string>{});
    } else if (Em(forma, {"16", "17", "18", "21", "22", "23", "24"})) {
        Mostra(TabTributoBB, {TabCreditoCCBB, TabDupBancariaBB});
        korva::Favorecido(f, 0);
        std::vector<std::string> p;
        if (Em(forma, {"16", "17"})) p = {"DataExercicio", "ValorOutras"};
        else if (forma == "18") p = {"DataExercicio", "Receita", "ValorOutras"};
        else if (forma == "21") p = {"DataExercicio", "Ie"};
        else p = {"DataExercicio", "Parcela", "ValorOutras", "Ie", "DividaAtiva"};
        PaginaTributo(1, "BB", p);
        auto* l = static_cast<ui::Label*>(FindComponent("lblExercicioBB"));
        l->Caption = forma == "16" ? "Exercício (DDMMAAAA)" : forma == "21" ? "Exercício (MMAAAA) / N° Parcela"
                                                                             : "Exercício (MMAAAA)";
    }
    Habilita(this, {"dbeCodBancoForn"}, forma != "10");
    Habilita(this, {"dbAgFornBB", "dbDigAgFornBB", "dbCcFornBB", "dbDigCcFornBB"}, forma != "02" && forma != "10");
    if (auto* g = dynamic_cast<ui::RadioGroup*>(FindComponent("rgTipoServicoBB"))) g->SetItemEnabled(0, forma != "05");
    Habilita(this, {"rgTipoServicoDupBB"}, forma != "30" && forma != "31");
    if (auto* p = dynamic_cast<ui::Control*>(FindComponent("pnlTipoServPagBB"))) p->Visible = forma != "04";
    if (auto* c = dynamic_cast<ui::Control*>(FindComponent("ckPagFGTSBB"))) c->Visible = forma == "11";
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LayoutReal(const std::string& forma) {
    db::Dataset* m = MainTable;
    Favorecido& f = Favorecidos[3];
    const db::Field& fgtsCampo = m->FieldByName("PAGAMENTO_FGTS");
    const bool fgts = !fgtsCampo.IsNull() && fgtsCampo.AsInteger() == 1;
    auto* rotulo = static_cast<ui::Label*>(FindComponent("lblExercicio"));
    auto referencia = [&](bool sim) { Habilita(this, {"lblReferenciaTributo", "dbeReferenciaTributo"}, sim); };
    const std::initializer_list<ui::TabSheet*> naoCredito = {TabDupBancariaReal, TabTributoReal, TabIpvaReal};
    if (Em(forma, {"01", "02", "03", "10", "20", "41", "43"})) {
        Mostra(TabCreditoCCReal, naoCredito);
        korva::Favorecido(f, 2);
        if (Em(forma, {"01", "02", "03", "10"})) PaginaTributo(356, "Real", {});
    } else if (forma == "11") {
        Mostra(TabDupBancariaReal, {TabCreditoCCReal, TabIpvaReal});
        TabTributoReal->TabVisible = fgts;
        if (!fgts && (m && m->Editing()) && (m->State() == db::dsInsert || formaMudou_))
            m->FieldByName("FINALIDADE_DOC").SetAsString("98");
        MontaGradeCamposBoleto();
        korva::Favorecido(f, 1);
        PaginaTributo(356, "Real", fgts ? std::vector<std::string>{"FGTS"} : std::vector<std::string>{});
    } else if (Em(forma, {"16", "17", "18", "19", "22", "23", "24"})) {
        Mostra(TabTributoReal, {TabCreditoCCReal, TabDupBancariaReal, TabIpvaReal});
        korva::Favorecido(f, 0);
        if (Em(forma, {"16", "17"})) {
            PaginaTributo(356, "Real", {"DataExercicio", "ValorOutras", "TipoServico"});
            referencia(forma == "16");
            rotulo->Caption = forma == "16" ? "Exercício (\"DDMMAAAA\")" : "Exercício (\"MMAAAA\")";
        } else if (forma == "18") {
            PaginaTributo(356, "Real", {"DataExercicio", "Receita", "ValorOutras", "TipoServico"});
            rotulo->Caption = "Exercício (\"DDMMAAAA\")";
        } else if (forma == "19") {
            PaginaTributo(356, "Real", {"TipoServico"});
        } else {
            PaginaTributo(356, "Real", {"DataExercicio", "Parcela", "Ie", "DividaAtiva", "TipoServico"});
            rotulo->Caption = "Exercício (\"MMAAAA\")";
        }
    } else if (Em(forma, {"25", "26", "27"})) {
        Mostra(TabIpvaReal, {TabCreditoCCReal, TabDupBancariaReal, TabTributoReal});
        korva::Favorecido(f, 0);
    } else if (Em(forma, {"30", "31"})) {
        Mostra(TabDupBancariaReal, {TabCreditoCCReal, TabTributoReal, TabIpvaReal});
        MontaGradeCamposBoleto();
        korva::Favorecido(f, 2);
    }
    Habilita(this, {"pnlParcelaIpvaReal"}, true);
    if (auto* p = dynamic_cast<ui::Control*>(FindComponent("pnlParcelaIpvaReal"))) p->Visible = forma != "27";
    Habilita(this, {"dbeCodBancoFornReal", "psqBancoReal1"}, forma != "01");
    Habilita(this, {"dbCcFornReal", "dbDigCcFornReal"}, forma != "02" && forma != "10");
    Habilita(this, {"rgTipoServicoDupReal"}, forma != "30" && forma != "31");
    if (auto* c = dynamic_cast<ui::Control*>(FindComponent("ckPagFGTSReal"))) c->Visible = forma == "11";
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LayoutUnibanco(const std::string& forma) {
    Favorecido& f = Favorecidos[4];
    if (Em(forma, {"01", "02", "03", "04"})) {
        Mostra(TabCreditoCCUnb, {TabDupBancariaUnb, TabTributoUnb});
        korva::Favorecido(f, 2);
    } else if (Em(forma, {"30", "31"})) {
        Mostra(TabDupBancariaUnb, {TabCreditoCCUnb, TabTributoUnb});
        MontaGradeCamposBoleto();
        korva::Favorecido(f, 2);
    } else if (Em(forma, {"05", "06", "07"})) {
        Mostra(TabTributoUnb, {TabCreditoCCUnb, TabDupBancariaUnb});
        korva::Favorecido(f, 1);
        if (forma == "05")
            PaginaTributo(409, "Unb", {"DataExercicio", "Receita", "ValorOutras", "TipoServico"});
        else if (forma == "06")
            PaginaTributo(409, "Unb", {"DataExercicio", "ValorOutras", "TipoServico"});
        else
            PaginaTributo(409, "Unb", {"DataExercicio", "ValorOutras", "TipoServico", "TipoDocumento"});
        static_cast<ui::Label*>(FindComponent("lblExercicioUnb"))->Caption =
            forma == "07" ? "Exercício (AAAAMM)" : "Exercício (AAAAMMDD)";
        Habilita(this, {"lblReferenciaTributoUnb", "dbeReferenciaTributoUnb"}, forma != "05");
    }
    for (auto& [tipo, p] : paineisTributo_["Unb"])
        if (tipo == "Receita") p->Visible = forma == "05";
    if (auto* b = dynamic_cast<ui::Control*>(FindComponent("psqCodPagGPSUnb"))) b->Visible = forma == "07";
    if (auto* g = dynamic_cast<ui::RadioGroup*>(FindComponent("rgCamaraCompensacaoUnb"))) g->SetItemEnabled(2, forma == "01");
    if (auto* g = dynamic_cast<ui::RadioGroup*>(FindComponent("rgTipoServicoUnb"))) {
        for (int i = 0; i < 4; ++i) g->SetItemEnabled(i, forma == "01" || forma == "02");
        for (int i = 4; i < 6; ++i) g->SetItemEnabled(i, forma == "04" || forma.empty());
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LayoutCitibank(const std::string& forma) {
    Favorecido& f = Favorecidos[5];
    if (Em(forma, {"071", "072", "073", "083"})) {
        Mostra(TabCreditoCCCtb, {TabDupBancariaCtb});
        korva::Favorecido(f, 2);
    } else if (forma == "081") {
        Mostra(TabDupBancariaCtb, {TabCreditoCCCtb});
        MontaGradeCamposBoleto();
        korva::Favorecido(f, 2);
    }
    if (auto* p = dynamic_cast<ui::Control*>(FindComponent("pnlFilialCCCtb"))) p->Visible = forma == "073";
    if (TabCreditoCCCtb->TabVisible()) dbeFilialCitiBankExit(dbeFilialCitiBank);
}

namespace {

void OpcoesServico(ui::Component* dono, const std::string& grupo, const std::string& forma) {
    auto* g = dynamic_cast<ui::RadioGroup*>(dono->FindComponent(grupo));
    if (!g) return;
    for (const OpcaoServico& o : kOpcoesServico)
        if (grupo == o.grupo) g->SetItemEnabled(o.opcao, Em(forma, o.formas));
}

// Itaú and Bradesco CNAB 240 lay their tax pages out alike.
void TributoItauBradesco(TF* f, const std::string& sufixo, const std::string& forma) {
    std::vector<std::string> p = {"DataExercicio", "TipoServico"};
    if (forma == "22") p.insert(p.end(), {"Parcela", "Ie", "DividaAtiva", "Honorario"});
    if (forma == "18") p.push_back("Receita");
    if (forma != "22") p.push_back("ValorOutras");
    if (forma == "16") p.insert(p.end(), {"CodigoPagamento", "NumReferencia"});
    f->PaginaTributo(0, sufixo, p);
    static_cast<ui::Label*>(f->FindComponent("lblExercicio" + sufixo))->Caption =
        forma == "16" || forma == "18" ? "Exercício (DDMMAAAA)" : "Exercício (MMAAAA)";
}

}  // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::LayoutItau(const std::string& forma) {
    Favorecido& f = Favorecidos[6];
    if (Em(forma, {"01", "02", "03", "05", "06", "07", "10", "41", "43", "60"})) {
        Mostra(TabCreditoCCItau, {TabDupBancariaItau, TabTributoItau, TabIpvaItau, tbPIX});
        korva::Favorecido(f, 2);
    } else if (Em(forma, {"13", "19", "28", "30", "31"})) {
        Mostra(TabDupBancariaItau, {TabCreditoCCItau, TabTributoItau, TabIpvaItau, tbPIX});
        MontaGradeCamposBoleto();
        korva::Favorecido(f, 2);
        pnlPagadorItau->Visible = forma == "30" || forma == "31";
    } else if (Em(forma, {"16", "17", "18", "22"})) {
        Mostra(TabTributoItau, {TabDupBancariaItau, TabIpvaItau, tbPIX});
        korva::Favorecido(f, 1);
        TributoItauBradesco(this, "Itau", forma);
    } else if (Em(forma, {"25", "27"})) {
        Mostra(TabIpvaItau, {TabCreditoCCItau, TabDupBancariaItau, TabTributoItau, tbPIX});
        korva::Favorecido(f, 1);
    } else if (Em(forma, {"45", "47"})) {
        Mostra(tbPIX, {TabDupBancariaItau, TabTributoItau, TabIpvaItau});
        const bool chave = forma == "45";
        cxTipoChave->Enabled = chave;
        memoChave->Enabled = chave;
        if (ui::Control* qr = dynamic_cast<ui::Control*>(FindComponent("memoQRCode"))) qr->Enabled = !chave;
        if (auto* g = dynamic_cast<ui::DBRadioGroup*>(FindComponent("cxDBRG_itau_pix"));
            g && (MainTable && MainTable->Editing()))
            g->ItemIndex = 2;
    }
    Habilita(this,
             {"dbAgFornItau", "dbDigAgFornItau", "dbCcFornItau", "dbDigCcFornItau", "lblAgFornItau", "lblDigAgFornItau",
              "lblContaFornItau", "lblDigContaFornItau"},
             forma != "02" && forma != "10");
    OpcoesServico(this, "rgTipoServicoItau", forma);
    OpcoesServico(this, "rgTipoServicoDupItau", forma);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LayoutSantander(const std::string& forma) {
    db::Dataset* m = MainTable;
    Favorecido& f = Favorecidos[7];
    std::string caption = dbFormaLancamentoSantander->Text();
    if (caption.empty()) {
        const db::Field* d = m->FindField("DESCRICAO_MODALIDADE");
        caption = d ? d->AsString() : std::string();
    }
    PageControl1->ActivePage = TabSantander;
    auto painel = [this](const char* n) { return dynamic_cast<ui::Control*>(FindComponent(n)); };
    auto* rotulo = static_cast<ui::Label*>(FindComponent("lblExercicioSantander"));
    bool observacao = false;
    const std::initializer_list<ui::TabSheet*> outras = {TabDupBancariaSantander, TabTributoSantander,
                                                         TabIpvaSantander, TabContasTributosComCodigoBarrasSantander};
    if (Em(forma, {"01", "03", "05", "10", "20", "35"})) {
        Mostra(TabCreditoCCSantander, outras);
        TabCreditoCCSantander->Caption = caption;
        korva::Favorecido(f, 2);
        const bool doc = forma == "03";
        painel("pnlTipoContaSantander")->Visible = doc;
        painel("pnlCamaraCompensacaoSantander")->Visible = doc;
        painel("pnlTipoServicoSantander")->Visible = true;
        observacao = forma != "35";
        PaginaTributo(33, "Santander", {});
    } else if (forma == "11") {
        Mostra(TabContasTributosComCodigoBarrasSantander,
               {TabCreditoCCSantander, TabDupBancariaSantander, TabTributoSantander, TabIpvaSantander});
        TabContasTributosComCodigoBarrasSantander->Caption = caption;
        korva::Favorecido(f, 2);
        AlternaLayoutContasTributos("B");
        if ((m && m->Editing()) && (m->State() == db::dsInsert || formaMudou_))
            m->FieldByName("FINALIDADE_DOC").SetAsString("98");
        MontaGradeCamposBoleto();
    } else if (Em(forma, {"16", "17", "18", "22", "23"})) {
        Mostra(TabTributoSantander, {TabCreditoCCSantander, TabDupBancariaSantander, TabIpvaSantander,
                                     TabContasTributosComCodigoBarrasSantander});
        TabTributoSantander->Caption = "Tributos e Impostos SEM código de barras - " + caption;
        korva::Favorecido(f, 0);
        if (Em(forma, {"16", "17"})) {
            PaginaTributo(33, "Santander", {"DataExercicio", "ValorOutras", "TipoServico"});
            Habilita(this, {"lblReferenciaTributoSantander", "dbeReferenciaTributoSantander"}, forma == "16");
            rotulo->Caption = forma == "16" ? "Exercício (\"DDMMAAAA\")" : "Exercício (\"MMAAAA\")";
        } else if (forma == "18") {
            PaginaTributo(33, "Santander", {"DataExercicio", "Receita", "ValorOutras", "TipoServico"});
            rotulo->Caption = "Exercício (\"DDMMAAAA\")";
        } else {
            PaginaTributo(33, "Santander", {"DataExercicio", "Parcela", "Ie", "DividaAtiva", "TipoServico"});
            rotulo->Caption = "Exercício (\"MMAAAA\")";
        }
    } else if (Em(forma, {"24", "25", "26", "27"})) {
        Mostra(TabIpvaSantander, {TabCreditoCCSantander, TabDupBancariaSantander, TabTributoSantander,
                                  TabContasTributosComCodigoBarrasSantander});
        TabIpvaSantander->Caption = "Tributos e Impostos SEM código de barras - " + caption;
        korva::Favorecido(f, 0);
    } else if (Em(forma, {"30", "31"})) {
        Mostra(TabDupBancariaSantander, {TabCreditoCCSantander, TabTributoSantander, TabIpvaSantander,
                                         TabContasTributosComCodigoBarrasSantander});
        TabDupBancariaSantander->Caption = caption;
        korva::Favorecido(f, 2);
        MontaGradeCamposBoleto();
    }
    const db::Field& favorecido = titulo_.Q_TituloPagar->FieldByName("CODIGO_FAVORECIDO");
    const bool semFavorecido = favorecido.IsNull() || favorecido.AsFloat() == 0;
    Habilita(this, {"dbeCodBancoFornSantander", "psqBancoSantander1"}, forma != "01" && semFavorecido);
    painel("pnlObservacao")->Visible = observacao;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LayoutBradesco240(const std::string& forma) {
    Favorecido& f = Favorecidos[8];
    auto so = [this](ui::TabSheet* p) {
        Mostra(p, {});
        for (ui::TabSheet* t : {TabCreditoCCBradesco, TabDupBancariaBradesco, TabTributoBradesco, TabIpvaBradeco,
                                TabContasTributosComCodigoBarras, TabPix})
            if (t != p) t->TabVisible = false;
    };
    if (Em(forma, {"01", "02", "03", "04", "05", "10", "41", "43"})) {
        so(TabCreditoCCBradesco);
        korva::Favorecido(f, 2);
    } else if (forma == "11") {
        so(TabContasTributosComCodigoBarras);
        korva::Favorecido(f, 2);
        AlternaLayoutContasTributos("B");
    } else if (Em(forma, {"19", "30", "31"})) {
        so(TabDupBancariaBradesco);
        korva::Favorecido(f, 2);
        MontaGradeCamposBoleto();
    } else if (Em(forma, {"16", "17", "18", "22"})) {
        so(TabTributoBradesco);
        korva::Favorecido(f, 1);
        TributoItauBradesco(this, "Bradesco", forma);
    } else if (Em(forma, {"25", "27"})) {
        so(TabIpvaBradeco);
        korva::Favorecido(f, 1);
    } else if (Em(forma, {"45", "47"})) {
        so(TabPix);
        const bool chave = forma == "45";
        cxDBRG_tipo_chave_pix->Enabled = chave;
        DBM_chave_pix->Enabled = chave;
        DBM_pix_qrcode->Enabled = !chave;
        if (auto* g = dynamic_cast<ui::DBRadioGroup*>(FindComponent("cxDBRG_tipo_do_pagamento"));
            g && (MainTable && MainTable->Editing()))
            g->ItemIndex = 0;
    }
    Habilita(this,
             {"dbAgFornBradesco", "dbDigAgFornBradesco", "dbCcFornBradesco", "dbDigCcFornBradesco",
              "lblAgFornBradesco", "lblDigAgFornBradesco", "lblContaFornBradesco", "lblDigContaFornBradesco"},
             forma != "02" && forma != "10");
    OpcoesServico(this, "rgTipoServicoBradesco", forma);
    OpcoesServico(this, "rgTipoServicoDupBradesco", forma);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LayoutPagFor() {
    db::Dataset* m = MainTable;
    struct Pagina {
        const char* forma;
        ui::TabSheet* TF::*pagina;
        const char* caption;
    };
    static const Pagina paginas[] = {
        {"01", &TF::TabSheet_cc, "Crédito em Conta Corrente"},
        {"02", &TF::TabSheet_ChequeOp, ""},
        {"03", &TF::TabSheet_doc, "DOC - Documento de Ordem de Crédito"},
        {"05", &TF::TabSheet_cc, "Crédito em Conta Corrente Real Time"},
        {"07", &TF::TabSheet_doc, "TED CIP"},
        {"08", &TF::TabSheet_doc, "TED STR"},
        {"31", &TF::TabSheet_terceiro, ""},
        {"30", &TF::TabDDA, "Rastreamento de Titulos (DDA)"},
    };
    const std::string forma = m->FieldByName("MODALIDADE_PAGAMENTO").AsString();
    const bool novo = m->State() == db::dsInsert;
    for (const Pagina& p : paginas) {
        if (forma != p.forma) continue;
        ui::TabSheet* pagina = this->*p.pagina;
        PageControl2->Visible = true;
        for (ui::TabSheet* t : {TabSheet_cc, TabSheet_doc, TabSheet_terceiro, TabSheet_ChequeOp, TabDDA})
            t->TabVisible = t == pagina;
        PageControl2->ActivePage = pagina;
        if (*p.caption) pagina->Caption = p.caption;
        if (novo && forma == "01") m->FieldByName("TIPO_DOCUMENTO").SetAsString("05");
        if (novo && forma == "07") m->FieldByName("CAMPO_LIVRE").SetAsString("C");
        if (forma == "30") {
            const db::Field& b = m->FieldByName("CODIGO_BANCO_FORNECEDOR");
            Panel14->Visible = !b.IsNull() && b.AsFloat() != 237;
        }
    }
}

// Sicredi: the page of the payment form, then a new row's defaults.
void TF_Titulo_Pagar_Detalhe_Modalidade::MostraSicredi() {
    db::Dataset* m = MainTable;
    const std::string forma = m->FieldByName("MODALIDADE_PAGAMENTO").AsString();
    ui::PageControl* pc = TbSCreditoCCSicredi->PageControl();
    pc->Visible = false;
    for (ui::TabSheet* t : {TbSCreditoCCSicredi, TbSDupBancariaSicredi, TbSContasTributosComCodigoBarrasSicredi,
                            TbSTributoSicredi})
        t->TabVisible = false;
    Favorecido& f = Favorecidos[13];
    f.painelDados->Visible = true;
    auto mostra = [pc](ui::TabSheet* t) {
        pc->Visible = true;
        Mostra(t, {});
    };
    auto* camara = dynamic_cast<ui::Control*>(FindComponent("RGCompensacaoSicredi"));
    if (Em(forma, {"01", "03", "05", "10", "41", "43"})) {
        mostra(TbSCreditoCCSicredi);
        camara->Enabled = true;
        const db::Field& banco = m->FieldByName("CODIGO_BANCO_FORNECEDOR");
        if (!banco.IsNull() && banco.AsFloat() > 0) CreditoBancoExit(f.banco);
        if (Em(forma, {"03", "41"})) {
            camara->Enabled = false;
            if (m->State() == db::dsEdit) m->FieldByName("CODIGO_COMPENSACAO").SetAsString(forma == "03" ? "700" : "018");
        } else if ((m && m->Editing())) {
            m->FieldByName("CODIGO_COMPENSACAO").Clear();
        }
    } else if (Em(forma, {"30", "31"})) {
        mostra(TbSDupBancariaSicredi);
        MontaGradeCamposBoleto();
        if (Boleto* b = BoletoDoBanco(748); b && !rtl::Trim(b->bancoBoleto->Text()).empty())
            BancoBoletoExit(b->bancoBoleto);
    } else if (forma == "11") {
        mostra(TbSContasTributosComCodigoBarrasSicredi);
        Conta* c = ContaDoBanco(748);
        AlternaLayoutContasTributos(c && c->layout && c->layout->ItemIndex() != 0 ? "L" : "B");
    } else if (Em(forma, {"16", "17", "18"})) {
        mostra(TbSTributoSicredi);
        f.painelDados->Visible = false;
        PeriodoTributo("Sicredi", forma);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::NovaLinhaSicredi() {
    db::Dataset* m = MainTable;
    if (m->State() != db::dsInsert) return;
    NovaLinhaComum();
    const std::string forma = m->FieldByName("MODALIDADE_PAGAMENTO").AsString();
    auto limpa = [m](std::initializer_list<const char*> colunas) {
        for (const char* c : colunas)
            if (db::Field* f = m->FindField(c)) f->Clear();
    };
    const auto barras = {"CODIGO_BARRA_BOLETO",    "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2",
                         "LINHA_DIGITAVEL_BLOCO3", "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO",
                         "DATA_PAGAMENTO_BOLETO"};
    const auto tributo = {"CODIGO_RECEITA_TRIBUTO", "NUMERO_REFERENCIA_TRIBUTO", "TIPO_CONTRIBUINTE",
                          "ID_CONTRIBUINTE",        "NOME_CONTRIBUINTE",         "EXERCICIO",
                          "VALOR_OUTRAS_ENTIDADES"};
    const auto parametro = {"CODIGO_PARAMETRO_PAG_INSS", "DESCRICAO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"};
    const auto fgts = {"ID_FGTS", "NUMERO_LACRE_CONECT_SOCIAL", "DIGITO_LACRE_CONECT_SOCIAL"};
    auto* camara = dynamic_cast<ui::Control*>(FindComponent("RGCompensacaoSicredi"));
    auto esvaziaRotulos = [this] {
        for (const char* n : {"LblBancoFornSicredi", "LblTipoCodigoBarraSicredi"})
            if (auto* l = dynamic_cast<ui::Label*>(FindComponent(n))) l->Caption = "";
    };
    if (Em(forma, {"01", "03", "10", "41"})) {
        camara->Enabled = true;
        limpa(barras);
        limpa(fgts);
        limpa({"INDICATIVO_FORMA_PAGAMENTO", "VALOR_DOCUMENTO"});
        limpa(tributo);
        limpa(parametro);
        EsvaziaBoleto(748, false);
        if (!V_ModalidadePagamento.empty() && !Em(V_ModalidadePagamento, {"01", "03", "10", "41"})) {
            limpa({"ID_TIPO_CODBAR"});
            esvaziaRotulos();
        }
        Q_Grid->Close();
        m->FieldByName("FINALIDADE_TED").SetAsString("5");
        m->FieldByName("FINALIDADE_DOC").SetAsString("20");
        m->FieldByName("COMP_TIPO_SERVICO").SetAsString("01");
        m->FieldByName("INDICATIVO_FORMA_PAGAMENTO").SetAsString("01");
        if (Em(forma, {"03", "41"})) {
            camara->Enabled = false;
            m->FieldByName("CODIGO_COMPENSACAO").SetAsString(forma == "03" ? "700" : "018");
        } else {
            limpa({"CODIGO_COMPENSACAO"});
        }
        V_ModalidadePagamento = forma;
    } else if (Em(forma, {"30", "31"})) {
        limpa({"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED", "INDICATIVO_FORMA_PAGAMENTO"});
        limpa(fgts);
        limpa(tributo);
        limpa(parametro);
        limpa(barras);
        m->FieldByName("FINALIDADE_DOC").SetAsString("20");
        V_ModalidadePagamento = forma;
    } else if (Em(forma, {"11", "17", "18"})) {
        limpa({"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED", "INDICATIVO_FORMA_PAGAMENTO"});
        limpa(barras);
        limpa({"ID_TIPO_CODBAR", "VALOR_DOCUMENTO"});
        EsvaziaBoleto(748, false);
        esvaziaRotulos();
        Q_Grid->Close();
        if (forma != "11") {
            limpa({"NUMERO_REFERENCIA_TRIBUTO"});
            limpa(parametro);
        }
        m->FieldByName("FINALIDADE_DOC").SetAsString("20");
        V_ModalidadePagamento = forma;
    }
}

// The payee and payer a new row takes from the payable, for the panels
// the form shows; and what it must not carry for the panels it hides.
void TF_Titulo_Pagar_Detalhe_Modalidade::FavorecidoPadrao() {
    db::Dataset* m = MainTable;
    db::Dataset* t = titulo_.Q_TituloPagar;
    if (!(m && m->Editing())) return;
    const bool novo = m->State() == db::dsInsert;
    auto visivel = [this](const char* nome) {
        auto* c = dynamic_cast<ui::Control*>(FindComponent(nome));
        if (auto* aba = dynamic_cast<ui::TabSheet*>(c)) return aba->TabVisible();
        return c && c->Visible();
    };
    auto copia = [&](const char* destino, const char* origem) {
        const db::Field* o = t->FindField(origem);
        if (o) m->FieldByName(destino).SetAsString(Texto(*o));
    };
    db::Field& nome = m->FieldByName("RAZAO_SOCIAL_FAVORECIDO");
    db::Field& documento = m->FieldByName("CNPJ_CPF_FAVORECIDO");
    const bool itau = Favorecidos[6].painelNome->Visible();

    const char* const nomes[] = {"pnlFavorecidoBradesco", "pnlFavorecidoBB",  "pnlFavorecidoReal",
                                 "pnlFavorecidoSantander", "pnlFavorecidoUnb", "pnlFavorecidoCtb",
                                 "PnlFavorecidoSicoob",   "TabBradesco",      "TabBradescoCNAB240", "TabHSBC"};
    if (novo && Vazio(&nome) && std::any_of(std::begin(nomes), std::end(nomes), visivel))
        copia("RAZAO_SOCIAL_FAVORECIDO", "RAZAO_SOCIAL_FORNECEDOR");
    if (itau) {
        Q_EmpresaLocal->Close();
        Q_EmpresaLocal->ParamByName("codigo_empresa").SetValue(t->FieldByName("CODIGO_EMPRESA_LOCAL").Value());
        Q_EmpresaLocal->Open();
        if (Vazio(m->FindField("RAZAO_SOCIAL_SACADOR")))
            m->FieldByName("RAZAO_SOCIAL_SACADOR").SetValue(nome.Value());
        if (!Q_EmpresaLocal->IsEmpty() && Vazio(m->FindField("RAZAO_SOCIAL_PAGADOR"))) {
            m->FieldByName("RAZAO_SOCIAL_PAGADOR").SetValue(Q_EmpresaLocal->FieldByName("RAZAO_SOCIAL").Value());
            m->FieldByName("TIPO_PESSOA_PAGADOR").SetValue(Q_EmpresaLocal->FieldByName("TIPO_PESSOA").Value());
            m->FieldByName("CNPJ_CPF_PAGADOR").SetValue(Q_EmpresaLocal->FieldByName("CGC").Value());
        }
    }
    const char* const dados[] = {"TabHSBC",          "TabBradesco",            "pnlDadosFavorecidoBB",
                                 "pnlDadosFavorecidoReal", "pnlDadosFavorecidoUnb", "pnlDadosFavorecidoCtb",
                                 "pnlFavorecidoSantander", "pnlFavorecidoBradesco", "PnlFavorecidoSicoob"};
    if (novo && Vazio(&documento) && std::any_of(std::begin(dados), std::end(dados), visivel)) {
        copia("TIPO_PESSOA_FAVORECIDO", "TIPO_PESSOA_FORNECEDOR");
        copia("CNPJ_CPF_FAVORECIDO", "CGC_FORNECEDOR");
    }
    if (itau && Vazio(m->FindField("CNPJ_CPF_SACADOR"))) {
        m->FieldByName("TIPO_PESSOA_SACADOR").SetValue(m->FieldByName("TIPO_PESSOA_FAVORECIDO").Value());
        m->FieldByName("CNPJ_CPF_SACADOR").SetValue(documento.Value());
    }
    if (!novo) return;
    const db::Field* favorecido = t->FindField("CODIGO_FAVORECIDO");
    if (favorecido && !favorecido->IsNull() && favorecido->AsFloat() != 0) {
        copia("TIPO_PESSOA_FAVORECIDO", "TIPO_PESSOA_FORNECEDOR");
        copia("CNPJ_CPF_FAVORECIDO", "CGC_FAVORECIDO");
        for (const auto& [destino, origem] : {std::pair<const char*, const char*>{"CODIGO_BANCO_FORNECEDOR",
                                                                                 "CODIGO_BANCO_FAVORECIDO_CCE"},
                                             {"CODIGO_AGENCIA_FORNECEDOR", "AGENCIA_FAVORECIDO_CCE"},
                                             {"CONTA_CORRENTE_FORNECEDOR", "CONTA_FAVORECIDO_CCE"},
                                             {"DIGITO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_CCE"},
                                             {"DIGITO_CONTA_FORNECEDOR", "DIGITO_CONTA_FAVORECIDO_CCE"},
                                             {"RAZAO_SOCIAL_FAVORECIDO", "RAZAO_FAVORECIDO"}}) {
            const db::Field* o = t->FindField(origem);
            if (o) m->FieldByName(destino).SetValue(o->Value());
        }
    }
    // A bank whose holder is hidden carries no payee name or document.
    const int banco = static_cast<int>(m->FieldByName("CODIGO_BANCO_MODALIDADE").AsFloat());
    const bool cnab240 = leiaute_pagfor == "CNAB 240";
    for (const Titular& h : kTitulares) {
        if (h.banco != banco || (h.cnab240 >= 0 && (h.cnab240 == 1) != cnab240)) continue;
        if (!Vazio(&nome) && !visivel(h.nome)) nome.Clear();
        if (!Vazio(&documento) && !visivel(h.dados)) {
            m->FieldByName("TIPO_PESSOA_FAVORECIDO").Clear();
            documento.Clear();
        }
    }
}

}  // namespace korva
