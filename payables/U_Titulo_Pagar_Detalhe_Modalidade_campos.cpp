// The fields every bank tab repeats: the coded radio groups (one table of
// column, items and the groups that show them), the payee-bank and
// slip-bank exits and searches, the social-security payment code, the
// Citibank branch, the slip layout labels, the FGTS boxes, the Banrisul
// clearing channel, the key blockers of the two older lists and the bank
// register buttons of the slip sub-tabs.
#include <algorithm>
#include <map>

#include "banking/U_Banco.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/dataset.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

using TF = TF_Titulo_Pagar_Detalhe_Modalidade;
using Itens = std::vector<std::pair<const char*, const char*>>;  // caption, stored text

struct Grupo {
    ui::TabSheet* TF::*aba;
    const char* nome;
};

// A coded column: its items and every radio group that shows it.
struct Lista {
    const char* coluna;
    const char* titulo;
    Itens itens;
    std::vector<Grupo> grupos;
    int colunas;
};

const Itens kContribuinte12 = {{"CNPJ", "1"}, {"CPF", "2"}, {"NIT / PIS / PASEP", "3"}, {"CEI", "4"},
                               {"NB", "6"},   {"Nº do Título", "7"}, {"DEBCAD", "8"}, {"REFERÊNCIA", "9"}};
const Itens kContribuinte21 = {{"CNPJ", "2"}, {"CPF", "1"}, {"NIT / PIS / PASEP", "3"}, {"CEI", "4"},
                               {"NB", "6"},   {"Nº do Título", "7"}, {"DEBCAD", "8"}, {"REFERÊNCIA", "9"}};
const Itens kParcelas = {{"Parcela Única com Desconto", "1"}, {"Parcela Única sem Desconto", "2"},
                         {"Parcela Nº 1", "3"}, {"Parcela Nº 2", "4"}, {"Parcela Nº 3", "5"},
                         {"Parcela Nº 4", "6"}, {"Parcela Nº 5", "7"}, {"Parcela Nº 6", "8"}};

const std::vector<Lista>& Listas() {
    static const std::vector<Lista> l = [] {
        Itens parcelasDpvat = {{"Pagamento de DPVAT", "0"}};
        parcelasDpvat.insert(parcelasDpvat.end(), kParcelas.begin(), kParcelas.end());
        return std::vector<Lista>{
            {"CODIGO_COMPENSACAO", "Câmara de Compensação", {{"DOC", "700"}, {"TED", "018"}},
             {{&TF::TabCreditoCCBB, "rgCamaraCompensacaoBB"},
              {&TF::TabCreditoCCReal, "rgCamaraCompensacaoReal"},
              {&TF::TbSCreditoCCSicoob, "cxDBRadioGroup28"},
              {&TF::tabSofisaContaCorrente, "rgpSofisaCamaraCompensacao"},
              {&TF::TbSCreditoCCSicredi, "RGCompensacaoSicredi"}},
             2},
            {"CODIGO_COMPENSACAO", "Câmara de Compensação", {{"DOC", "5"}, {"TED", "7"}, {"TED Especial", "8"}},
             {{&TF::TabCreditoCCUnb, "rgCamaraCompensacaoUnb"}},
             3},
            {"CODIGO_COMPENSACAO", "Câmara de Compensação",
             {{"TED CIP", "018"}, {"TED STR", "810"}, {"DOC", "700"}, {"TED CIP ou STR", "888"}},
             {{&TF::TabCreditoCCSantander, "rgCamaraCompensacaoSantander"}},
             4},
            {"CODIGO_COMPENSACAO", "Câmara de Compensação", {{"DOC", "01"}, {"TED", "02"}, {"CC", "03"}},
             {{&TF::tabSafraContaCorrente, "rgpSafraCamaraCompensacao"}},
             3},
            {"FINALIDADE_DOC", "Tipo de Serviço",
             {{"Pagamento Fornecedor", "20"}, {"Pagamento Salários", "30"}, {"Pagamento Sinistros Segurados", "50"},
              {"Pagamento Despesas Viajante em Trânsito", "60"}, {"Pagamento Autorizado", "70"},
              {"Pagamento Credenciados", "75"}, {"Pagto Representantes/Vendedores Autorizados", "80"},
              {"Pagamento Benefícios", "90"}, {"Pagamento Diversos", "98"},
              {"Pagamento de Contas, Tributos e Impostos", "22"}},
             {{&TF::TabCreditoCCBB, "rgTipoServicoBB"}},
             2},
            {"FINALIDADE_DOC", "Tipo de Serviço",
             {{"Consulta de Tributos a pagar", "14"}, {"Pagamento de Contas, Tributos e Impostos", "22"},
              {"Pagamento Benefícios", "90"}, {"Pagamentos Diversos", "98"}},
             {{&TF::TabDupBancariaBB, "rgTipoServicoDupBB"},
              {&TF::TabTributoBB, "cxDBRadioGroup6"},
              {&TF::TabDupBancariaReal, "rgTipoServicoDupReal"},
              {&TF::TabTributoReal, "cxDBRadioGroup2"},
              {&TF::TabTributoUnb, "cxDBRadioGroup7"},
              {&TF::TabTributoSantander, "cxDBRadioGroup14"}},
             2},
            {"FINALIDADE_DOC", "Tipo de Serviço",
             {{"Bloqueto Eletrônico", "03"}, {"Pagamento Dividendos", "10"}, {"Consulta de Tributos a pagar", "14"},
              {"Pagamento Fornecedor", "20"}, {"Pagamento de Contas, Tributos e Impostos", "22"},
              {"Alegação do Sacado", "29"}, {"Pagamento Salários", "30"}, {"Pagamento Sinistros Segurados", "50"},
              {"Pagamento Despesas Viajante em Trânsito", "60"}, {"Pagamento Autorizado", "70"},
              {"Pagamento Credenciados", "75"}, {"Pagamento Representantes/Vendedores Autorizados", "80"},
              {"Pagamento Benefícios", "90"}, {"Pagamentos Diversos", "98"}},
             {{&TF::TabCreditoCCReal, "rgTipoServicoReal"}},
             2},
            {"FINALIDADE_DOC", "Tipo de Serviço",
             {{"Pagamento Salários", "1"}, {"Pagamento de Fornecedores", "2"}, {"Pagamento de Terceiros", "3"},
              {"Seviços", "4"}, {"Ordem de Pagamento", "7"}, {"Cheque Administrativo", "8"}},
             {{&TF::TabCreditoCCUnb, "rgTipoServicoUnb"}},
             2},
            {"FINALIDADE_DOC", "Tipo de Serviço",
             {{"Dividendos", "10"}, {"Debêntures ", "15"}, {"Fornecedores", "20"}, {"Tributos", "22"},
              {"Salários", "30"}, {"Fundos De Investimentos", "40"}, {"Sinistros De Seguros", "50"},
              {"Despesas Viajante Em Trânsito", "60"}, {"Representantes Autorizados", "80"}, {"Benefícios", "90"},
              {"Diversos", "98"}},
             {{&TF::TabCreditoCCItau, "rgTipoServicoItau"}, {&TF::tbPIX, "cxDBRG_itau_pix"}},
             2},
            {"FINALIDADE_DOC", "Tipo de Serviço",
             {{"Pagamento Fornecedores", "20"}, {"Pagamentos Diversos", "98"}, {"Tributos", "22"}},
             {{&TF::TabDupBancariaItau, "rgTipoServicoDupItau"},
              {&TF::TabDupBancariaBradesco, "rgTipoServicoDupBradesco"}},
             3},
            {"FINALIDADE_DOC", "Tipo de Serviço",
             {{"Pagamento de Tributos", "22"}, {"Pagamento Benefícios", "90"}, {"Pagamentos Diversos", "98"}},
             {{&TF::TabTributoItau, "cxDBRadioGroup11"}, {&TF::TabTributoBradesco, "cxDBRadioGroup25"}},
             3},
            {"FINALIDADE_DOC", "Tipo de Serviço",
             {{"Bloqueto Eletrônico", "03"}, {"Pagamento Dividendos", "10"}, {"Consulta de Tributos a Pagar", "14"},
              {"Pagamento Fornecedor", "20"}, {"Pagamento de Contas, Tributos e Impostos", "22"},
              {"Alegação do Sacado", "29"}, {"Pagamento Sinistros Segurados", "50"},
              {"Pagamento Despesas Viajante em Trânsito", "60"}, {"Pagamento Autorizado", "70"},
              {"Pagamento Credenciados", "75"}, {"Pagamento Representantes/Vendedores ", "80"},
              {"Pagamento Benefícios", "90"}, {"Pagamentos Diversos", "98"}},
             {{&TF::TabCreditoCCSantander, "rgTipoServicoSantander"},
              {&TF::TabDupBancariaSantander, "cxDBRadioGroup16"}},
             2},
            {"FINALIDADE_DOC", "Tipo de Serviço",
             {{" Crédito em Conta", "01"}, {"Pagamento de Aluguel/Condomínio", "02"},
              {"Pagamento de Duplicata/Títulos", "03"}, {"Pagamento de Dividendos", "04"},
              {"Pagamento de Mensalidade Escolar", "05"}, {"Pagamento de Salários", "06"},
              {"Pagamento a Fornecedores", "07"}, {"Operações de Câmbios/Fundos/Bolsa de Valores", "08"},
              {"Repasse de Arrecadação/Pagamento de Tributos", "09"}, {"Transferência Internacional em Real", "10"},
              {"DOC para Poupança", "11"}, {"DOC para Depósito Judicial", "12"}, {"Outros", "13"},
              {"Pagamento de bolsa auxílio", "16"}, {"Remuneração à cooperado", "17"},
              {"Pagamento de honorários", "18"},
              {"Pagamento de prebenda (Remuneração a padres e sacerdotes)", "19"}},
             {{&TF::TabCreditoCCBradesco, "rgTipoServicoBradesco"},
              {&TF::TabPix, "cxDBRG_tipo_do_pagamento"},
              {&TF::tabSofisaPIX, "ckb_sofisa_tipo_do_pagamento"}},
             2},
            {"INDICATIVO_FORMA_PAGAMENTO", "Forma de Pagamento",
             {{"Débito em Conta Corrente", "01"}, {"Débito Empréstimo/Financiamento", "02"},
              {"Débito Cartão de Crédito", "03"}},
             {{&TF::TbSCreditoCCSicoob, "cxDBRadioGroup29"}, {&TF::tabSofisaContaCorrente, "cxDBRadioGroup32"}},
             3},
            {"INDICATIVO_FORMA_PAGAMENTO", "Código de Ocorrência",
             {{"Inclusão", "01"}, {"Alteração", "02"}, {"Exclusão", "03"}, {"Autorização", "04"},
              {"Bloqueio", "05"}, {"Desbloqueio", "06"}},
             {{&TF::tabSafraContaCorrente, "rgSafraCodigoOcorrencia"},
              {&TF::tabSafraTitulo, "rgSafraCodigoOcorrenciaTT"}},
             3},
            {"TIPO_DOCUMENTO", "Tipo de Documento",
             {{"Duplicata", "DUP"}, {"Nota Fiscal", "NF"}, {"Recibo", "REC"}, {"NFF", "NFF"}, {"Bloqueto", "BLQ"},
              {"Outros", "OUT"}, {"Nota Promissória", "NP"}},
             {{&TF::tabSafraContaCorrente, "rgSafraTipoDocumento"}, {&TF::tabSafraTitulo, "rgSafraTipoDocumentoTT"}},
             4},
            {"TIPO_CONTA", "Tipo de Conta", {{"1 - Conta Corrente", "CC"}, {"2 - Poupança", "PP"}},
             {{&TF::TabCreditoCCSantander, "cxDBRadioGroup21"}},
             2},
            {"TIPO_CONTRIBUINTE", "Tipo de Contribuinte", kContribuinte12,
             {{&TF::TabTributoBB, "cxDBRadioGroup5"},
              {&TF::TabTributoReal, "cxDBRadioGroup1"},
              {&TF::TabIpvaReal, "cxDBRadioGroup3"},
              {&TF::TabIpvaItau, "cxDBRadioGroup12"},
              {&TF::TabIpvaSantander, "cxDBRadioGroup17"},
              {&TF::TabTributoBradesco, "cxDBRadioGroup24"},
              {&TF::TabIpvaBradeco, "cxDBRadioGroup26"}},
             4},
            {"TIPO_CONTRIBUINTE", "Tipo de Contribuinte", kContribuinte21,
             {{&TF::TabTributoUnb, "cxDBRadioGroup8"},
              {&TF::TabTributoItau, "cxDBRadioGroup9"},
              {&TF::TabTributoSantander, "cxDBRadioGroup15"},
              {&TF::TbSTributoSicoob, "cxDBRadioGroup30"},
              {&TF::tabSofisaTributo, "cxDBRadioGroup33"},
              {&TF::tabBanrisulTributo, "rgpBanrisulTributoTipo"},
              {&TF::TbSTributoSicredi, "RgSicrediTributoTipo"}},
             4},
            {"NUMERO_PARCELA_NOTIFICACAO", "Parcela", kParcelas, {{&TF::TabIpvaReal, "cxDBRadioGroup4"}}, 2},
            {"NUMERO_PARCELA_NOTIFICACAO", "Parcela", parcelasDpvat,
             {{&TF::TabIpvaItau, "cxDBRadioGroup13"}, {&TF::TabIpvaBradeco, "cxDBRadioGroup27"}},
             3},
        };
    }();
    return l;
}

// The Citibank branches: code (three digits) and name, as the bank lists them.
const std::pair<const char*, const char*> kFiliaisCitiBank[] = {
    {"001", "SÃO PAULO"}, {"003", "RIO DE JANEIRO"}, {"004", "CAMPINAS"},     {"006", "RECIFE"},
    {"007", "SALVADOR"},  {"008", "BRASILIA"},       {"009", "BELO HORIZONTE"}, {"010", "CURITUBA"},
    {"011", "PORTO ALEGRE"}, {"016", "RIBEIRÃO PRETO"}, {"021", "CAMPO GRANDE"},
};

// The slip sub-tabs' own names: bank-name label, bank search, the label of
// the bar-code edit, and the bank-register button where there is one.
struct NomesBoleto {
    const char* codigo;  // the bar-code edit, which identifies the block
    const char* nomeBanco;
    const char* pesquisaBanco;
    const char* rotuloCodigo;
    const char* cadastro;
};
constexpr NomesBoleto kNomesBoleto[] = {
    {"edtCodBarBB", "lblBancoForn", "psqBancoBB", "lblCodBarBB", "cadBanco"},
    {"edtCodBarSantander", "lblBancoFornSantander", "psqBancoSantander", "lblCodBarSantander", "SpeedButton14"},
    {"edtBanrisulCodBarraTT", "LblBancoFornBanrisul", "btnBanrisulBancoTT", "lblBanrisulCodBarras", ""},
    {"ed_Codigo_Barra", "lbbanco", "B_Banco_Pagfor", "lb_Linha_Barra", ""},
    {"edtCodBarBradesco", "lblBancoFornBradesco", "psqBancoBradesco1", "Label230", "SpeedButton25"},
    {"edtCodBarItau", "lblBancoFornItau", "psqBancoItau", "lblCodBarItau", "SpeedButton21"},
    {"edtCodBarReal", "lblBancoFornReal", "psqBancoReal", "lblCodBarReal", "SpeedButton15"},
    {"edtCodBarHSBC", "lblBancoFornHSBC", "SpeedButton10", "Label20", ""},
    {"edtCodBarUnb", "lblBancoFornUnb", "psqBancoUnb", "lblCodBarUnb", "SpeedButton17"},
    {"edtSafraCodBarraTT", "LblBancoFornSafra", "btnSafraBancoTT", "lblSafraCodBarras", ""},
    {"edtSofisaCodBarraTT", "LblBancoFornSofisa", "btnSofisaBancoTT", "lblSofisaCodBarras", ""},
    {"edtCodBarCtb", "lblBancoFornCtb", "psqBancoCtb", "lblCodBarCtb", "SpeedButton19"},
    {"Edt_CodBarraSicredi", "LblBancoFornSicredi", "SpB_BancoFornSicredi", "Lbl_CodigoBarraSicredi", ""},
    {"EdtCodBarraSicoob", "LblBancoFornSicoob", "SpBBancoFornSicoob", "Label296", ""},
};

// The tax sub-tabs with a social-security payment code.
struct DefCodigoPagamento {
    ui::TabSheet* TF::*aba;
    const char* codigo;
    const char* pesquisa;
};
const DefCodigoPagamento kCodigosPagamento[] = {
    {&TF::TabTributoItau, "dbtCodigoPagamentoItau", "psqCodigoPagamentoItau"},
    {&TF::TabTributoBradesco, "dbtCodigoPagamentoBradesco", "psqCodigoPagamentoBradesco"},
    {&TF::TbSTributoSicoob, "Edt_CodigoPagamentoSicoob", "SpBCodigoPagamentoSicoob"},
    {&TF::tabSofisaTributo, "edtSofisaTributoCodPagamento", "btnSofisaTributoCodPagamento"},
    {&TF::tabBanrisulTributo, "edtBanrisulTributoCodPagamento", "btnBanrisulTributoCodPagamento"},
    {&TF::TbSTributoSicredi, "EdtSicrediTributoCodPagamento", "SpbSicrediTributoCodPagamento"},
};

// The FGTS boxes: the slip sub-tabs of Banco do Brasil and Real, the bills
// sub-tabs of the newer banks.
const Grupo kCaixasFGTS[] = {
    {&TF::TabDupBancariaBB, "ckPagFGTSBB"},
    {&TF::TabDupBancariaReal, "ckPagFGTSReal"},
    {&TF::TbSContasTributosComCodigoBarrasSicoob, "CkBPgtoFGTSSicoob"},
    {&TF::tabSofisaContasTributosComCodigoBarras, "cxDBCheckBox1"},
    {&TF::tabBanrisulContasTributosComCodigoBarras, "cxDBCheckBox2"},
    {&TF::TbSContasTributosComCodigoBarrasSicredi, "CkBPgtoFGTSSicredi"},
};

// Credit-bank edits whose missing bank is refused, with their message.
struct Estrita {
    const char* edit;
    const char* mensagem;
};
constexpr Estrita kEstritas[] = {
    {"edtBanrisulBancoFornecedor", "Banco do Fornecedor não Localizado! Por favor, verifique!"},
    {"edtSafraBancoFornecedor", "Banco do Fornecedor não Localizado! Por favor, verifique!"},
    {"edtSofisaBancoFornecedor", "Banco do Fornecedor não Localizado! Por favor, verifique!"},
    {"DBEdit156", "Banco do Fornecedor não Localizado! Por favor, verifique!"},
    {"Edt_CredioBancoFornecedorSicredi", "Banco do fornecedor não localizado! Por favor, verifique."},
};

std::string NomeDoBanco(const db::Field& banco) {
    if (banco.IsNull()) return {};
    return Texto(ValorConsulta("SELECT /*PRG #6018 */ NOME FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = :banco",
                               {{"banco", banco.AsFloat()}}));
}

}  // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::MontaCampos() {
    db::DataSource* ds = titulo_.DS_Titulo_Modalidade;
    // The coded groups stand in a column of their own at the right of each sub-tab.
    std::map<ui::TabSheet*, int> topo;
    for (const Lista& l : Listas()) {
        std::vector<std::string> itens, valores;
        for (const auto& [caption, valor] : l.itens) {
            itens.push_back(caption);
            valores.push_back(valor);
        }
        for (const Grupo& g : l.grupos) {
            if (FindComponent(g.nome)) continue;  // built with its own sub-tab (PIX)
            ui::TabSheet* aba = this->*g.aba;
            int& y = topo.try_emplace(aba, 4).first->second;
            ui::DBRadioGroup* r =
                desenho::Opcoes(this, aba, g.nome, l.titulo, ds, l.coluna, itens, valores, 640, y, 330);
            r->Columns = 1;
            r->Height = 22 + 19 * static_cast<int>(itens.size());
            y += r->Height() + 4;
        }
    }

    // The Citibank branch.
    SQL_FilialCitiBank.clear();
    for (const auto& [codigo, filial] : kFiliaisCitiBank)
        SQL_FilialCitiBank += std::string(SQL_FilialCitiBank.empty() ? "SELECT /*PRG #6018 */ " : " UNION ALL SELECT ") +
                              "'" + codigo + "' \"Código\", '" + filial + "' \"Filial\" FROM DUAL";
    dbeFilialCitiBank =
        desenho::CampoRotulado(this, TabCreditoCCCtb, "dbeFilialCitiBank", "Filial", ds, "CODIGO_FILIAL", 8, 110, 50);
    psqFilialCitiBank = desenho::BotaoPesquisa(this, dbeFilialCitiBank, "psqFilialCitiBank", "Pesquisa Filial");
    lblFilialCitiBank = desenho::Rotulo(this, TabCreditoCCCtb, "lblFilialCitiBank", "", 90, 130);
    lblFilialCitiBank->Width = 250;
    dbeFilialCitiBank->OnExit = [this](ui::Component* s) { dbeFilialCitiBankExit(s); };
    psqFilialCitiBank->OnClick = [this](ui::Component* s) { psqFilialCitiBankClick(s); };

    // Payee banks of the credit sub-tabs.
    for (Favorecido& f : Favorecidos) {
        f.banco->OnExit = [this](ui::Component* s) { CreditoBancoExit(s); };
        f.pesquisaBanco->OnClick = [this](ui::Component* s) { CreditoBancoClick(s); };
    }

    // Slip banks, their names, searches, layout labels and bank-register buttons.
    for (Boleto& b : Boletos) {
        const NomesBoleto* n = nullptr;
        for (const NomesBoleto& x : kNomesBoleto)
            if (b.codigo->Name() == x.codigo) n = &x;
        if (!n) continue;
        b.nomeBanco = desenho::Rotulo(this, b.aba, n->nomeBanco, "", 100, 24);
        b.nomeBanco->Width = 170;
        b.pesquisaBanco = desenho::BotaoPesquisa(this, b.bancoBoleto, n->pesquisaBanco, "Pesquisa Banco");
        b.rotuloCodigo = static_cast<ui::Label*>(FindComponent("lbl" + b.codigo->Name()));
        b.rotuloCodigo->Name = n->rotuloCodigo;
        b.rotuloCodigo->Caption = "Código de Barra";
        b.bancoBoleto->OnExit = [this](ui::Component* s) { BancoBoletoExit(s); };
        b.pesquisaBanco->OnClick = [this](ui::Component* s) { BancoBoletoClick(s); };
        Boleto* bp = &b;
        b.layout->OnClick = [this, bp](ui::Component*) {
            bp->rotuloCodigo->Caption = bp->layout->ItemIndex() >= 0 ? bp->layout->Items[bp->layout->ItemIndex()]
                                                                      : std::string();
            // The PAG-FOR slip goes through its bank's exit, which ends in the type check.
            if (bp->banco == 237 && bp->cnab240 == 0 && MainTable &&
                !MainTable->FieldByName("CODIGO_BANCO_FORNECEDOR").IsNull())
                BancoBoletoExit(bp->bancoBoleto);
            else
                MontaGradeCamposBoleto();
        };
        if (*n->cadastro) {
            ui::SpeedButton* c = desenho::Botao(this, b.aba, n->cadastro, "+", "", 500, 66, 23, 25);
            c->Hint = "Cadastrar Bancos";
            c->ShowHint = true;
            c->OnClick = [this](ui::Component* s) { cadBancoClick(s); };
        }
    }

    // Social-security payment codes.
    for (const DefCodigoPagamento& d : kCodigosPagamento) {
        ui::TabSheet* aba = this->*d.aba;
        CodigoPagamento c;
        c.codigo = desenho::CampoRotulado(this, aba, d.codigo, "Código de Pagamento", ds, "CODIGO_PARAMETRO_PAG_INSS",
                                          8, 4, 60);
        c.pesquisa = desenho::BotaoPesquisa(this, c.codigo, d.pesquisa, "Pesquisa Código de Pagamento");
        c.erroAoUsuario = std::string(d.codigo) == "EdtSicrediTributoCodPagamento";
        auto* descricao = new ui::DBText(this);
        descricao->Parent = aba;
        descricao->Name = std::string("txt") + d.codigo;
        descricao->SetBounds(100, 24, 500, 13);
        descricao->DataSource = ds;
        descricao->DataField = "DESCRICAO_PARAMETRO_PAG_INSS";
        c.codigo->OnExit = [this](ui::Component* s) { CodigoPagamentoExit(s); };
        c.pesquisa->OnClick = [this](ui::Component* s) { CodigoPagamentoClick(s); };
        CodigosPagamento.push_back(c);
    }

    // FGTS.
    for (const Grupo& g : kCaixasFGTS) {
        // On a slip sub-tab the layout choice holds the top row: the box goes
        // beside the bar-code type.
        const bool boleto =
            std::any_of(Boletos.begin(), Boletos.end(), [&](const Boleto& b) { return b.aba == this->*g.aba; });
        ui::DBCheckBox* c = desenho::Marca(this, this->*g.aba, g.nome, "Pagamento de FGTS", ds, "PAGAMENTO_FGTS", 440,
                                           boleto ? 114 : 8, 150);
        c->OnClick = [this](ui::Component* s) { PagamentoFGTSChange(s); };
    }

    rgpBanrisulCamaraCompensacao->OnClick = [this](ui::Component* s) { rgpBanrisulCamaraCompensacaoClick(s); };
    if (auto* safra = dynamic_cast<ui::DBRadioGroup*>(FindComponent("rgpSafraCamaraCompensacao")))
        safra->OnClick = [this](ui::Component* s) { rgpBanrisulCamaraCompensacaoClick(s); };

    // The two older lists change by the mouse only.
    for (ui::DBComboBox* c : {DBComboBox1, DBComboBox2}) {
        c->OnKeyDown = [](ui::Component*, ui::Word& k, ui::ShiftState) { k = 0; };
        c->OnKeyPress = [](ui::Component*, char32_t& k) { k = 0; };
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CreditoBancoExit(ui::Component* Sender) {
    auto* edit = dynamic_cast<ui::DBEdit*>(Sender);
    db::Dataset* m = MainTable;
    if (!edit || !(m && m->Editing())) return;
    const db::Field& banco = m->FieldByName("CODIGO_BANCO_FORNECEDOR");
    db::Field& nome = m->FieldByName("BANCO_CREDITO");
    for (const Estrita& e : kEstritas) {
        if (edit->Name() != e.edit) continue;
        if (rtl::Trim(edit->Text()).empty()) return;
        const std::string achado = NomeDoBanco(banco);
        if (achado.empty()) {
            nome.Clear();
            Recusa(e.mensagem, ui::MsgDlgType::mtError, edit);
        }
        nome.SetAsString(achado);
        return;
    }
    if (edit->Name() == "dbeCodBancoForn") {
        // Banco do Brasil: an empty bank keeps the name shown; its own bank needs no clearing channel.
        if (banco.IsNull()) return;
        nome.SetAsString(NomeDoBanco(banco));
        if (banco.AsFloat() == 1) m->FieldByName("CODIGO_COMPENSACAO").Clear();
        return;
    }
    if (banco.IsNull()) {
        nome.Clear();
        return;
    }
    nome.SetAsString(NomeDoBanco(banco));
    if (edit->Name() == "dbeCodBancoFornBradesco" && nome.AsString().empty())
        Recusa("Banco não encontrado. Verifique!", ui::MsgDlgType::mtError, edit);
}

namespace {

// The bank search dialog over KORVA_FIN.BANCO; Null when cancelled.
rtl::Variant PesquisaBanco(const char* sql) {
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL.SetText(sql);
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    return F_PesquisaGlobal->Open();
}

}  // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::CreditoBancoClick(ui::Component* Sender) {
    Favorecido* f = nullptr;
    for (Favorecido& x : Favorecidos)
        if (x.pesquisaBanco == Sender) f = &x;
    if (!f || !MainTable) return;
    if (f->banco->CanFocus()) FocaControle(f->banco);
    const rtl::Variant v = PesquisaBanco(
        "SELECT /*PRG #6018 */ NOME \"Nome\", CODIGO_BANCO \"Código\" FROM KORVA_FIN.BANCO WHERE Nome Like "
        ":WordSearch");
    if (v.IsNullOrEmpty()) return;
    if (!MainTable->Editing()) MainTable->Edit();
    MainTable->FieldByName("CODIGO_BANCO_FORNECEDOR").SetAsFloat(v.AsFloat());
    CreditoBancoExit(f->banco);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::BancoBoletoExit(ui::Component* Sender) {
    Boleto* b = nullptr;
    for (Boleto& x : Boletos)
        if (x.bancoBoleto == Sender) b = &x;
    db::Dataset* m = MainTable;
    if (!b || !m || emSaida_) return;
    const bool novos = b->avisaBanco && b->banco != 748;  // Banrisul, Safra, Sofisa, Sicoob let the error through
    const db::Field& banco = m->FieldByName("CODIGO_BANCO_FORNECEDOR");
    try {
        const std::string nome = NomeDoBanco(banco);
        const bool pagFor = b->banco == 237 && b->cnab240 == 0;
        if (!(pagFor && nome.empty())) b->nomeBanco->Caption = nome;
        if (b->banco == 237 && b->cnab240 == 1 && nome.empty() && !banco.IsNull()) {
            ui::MessageDlg("Banco não encontrado. Verifique!", ui::MsgDlgType::mtError, ui::mbOK);
            if (b->bancoBoleto->CanFocus()) b->bancoBoleto->SetFocus();
        }
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception&) {
        if (novos || b->banco == 748) throw;
    }
    const double atual = banco.IsNull() ? 0 : banco.AsFloat();
    const bool mudou = !rtl::Trim(b->bancoBoleto->Text()).empty() && atual != NovoCodBanco;
    if (!mudou) {
        if (!rtl::Trim(m->FieldByName("ID_TIPO_CODBAR").AsString()).empty()) TipoCodBarExit(b->tipo);
        return;
    }
    const double padrao = BuscaTipoCodBarPadrao(atual);
    NovoCodBanco = atual;
    if (!m->Editing()) m->Edit();
    if (padrao > 0) {
        m->FieldByName("ID_TIPO_CODBAR").SetAsFloat(padrao);
    } else if (b->banco == 748 && !b->tipo->Text().empty() && !b->rotuloTipo->Caption().empty()) {
        m->FieldByName("ID_TIPO_CODBAR").Clear();
        b->rotuloTipo->Caption = "";
        MontaGradeCamposBoleto();
    }
    TipoCodBarExit(b->tipo);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::BancoBoletoClick(ui::Component* Sender) {
    Boleto* b = nullptr;
    for (Boleto& x : Boletos)
        if (x.pesquisaBanco == Sender) b = &x;
    if (!b || !MainTable) return;
    if (b->bancoBoleto->CanFocus()) FocaControle(b->bancoBoleto);
    const rtl::Variant v = PesquisaBanco(
        "SELECT /*PRG #6018 */ Nome \"Nome\", Codigo_Banco \"Código\" FROM Korva_Fin.Banco WHERE Nome like "
        ":wordsearch");
    if (v.IsNullOrEmpty()) return;
    if (!MainTable->Editing()) MainTable->Edit();
    MainTable->FieldByName("CODIGO_BANCO_FORNECEDOR").SetAsFloat(v.AsFloat());
    BancoBoletoExit(b->bancoBoleto);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodigoPagamentoExit(ui::Component* Sender) {
    const CodigoPagamento* c = nullptr;
    for (const CodigoPagamento& x : CodigosPagamento)
        if (x.codigo == Sender) c = &x;
    db::Dataset* m = MainTable;
    if (!c || !(m && m->Editing())) return;
    const db::Field& codigo = m->FieldByName("CODIGO_PARAMETRO_PAG_INSS");
    if (codigo.IsNull() || codigo.AsInteger() == 0) return;
    bool achou = false;
    try {
        auto q = ConsultaAberta(
            "SELECT /*PRG #6018 */ ID_PARAMETRO_PAGAMENTO_INSS, SUBSTR(DESCRICAO, 1, 250) DESCRICAO  FROM"
            " KORVA_RH.PARAMETRO_PAGAMENTO_INSS WHERE CODIGO = :codigo",
            {{"codigo", codigo.AsInteger()}});
        achou = !q->IsEmpty();
        if (achou) {
            m->FieldByName("ID_PARAMETRO_PAGAMENTO_INSS").SetValue(q->FieldByName("ID_PARAMETRO_PAGAMENTO_INSS").Value());
            m->FieldByName("DESCRICAO_PARAMETRO_PAG_INSS").SetValue(q->FieldByName("DESCRICAO").Value());
        }
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception&) {
        if (c->erroAoUsuario) throw;
        return;
    }
    if (achou) return;
    m->FieldByName("ID_PARAMETRO_PAGAMENTO_INSS").Clear();
    m->FieldByName("DESCRICAO_PARAMETRO_PAG_INSS").Clear();
    ui::MessageDlg("Atenção! \rCódigo de Pagamento não localizado!", ui::MsgDlgType::mtError, ui::mbOK);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodigoPagamentoClick(ui::Component* Sender) {
    const CodigoPagamento* c = nullptr;
    for (const CodigoPagamento& x : CodigosPagamento)
        if (x.pesquisa == Sender) c = &x;
    if (!c || !MainTable) return;
    if (c->codigo->CanFocus()) FocaControle(c->codigo);
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL.SetText(
        "SELECT /*PRG #6018 */ CODIGO \"Código\", SUBSTR(DESCRICAO, 1, 250) \"Descrição\""
        "  FROM KORVA_RH.PARAMETRO_PAGAMENTO_INSS WHERE DESCRICAO LIKE :wordsearch");
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = true;
    const rtl::Variant v = F_PesquisaGlobal->Open();
    if (v.IsNullOrEmpty()) return;
    if (!MainTable->Editing()) MainTable->Edit();
    MainTable->FieldByName("CODIGO_PARAMETRO_PAG_INSS").SetAsFloat(v.AsFloat());
    CodigoPagamentoExit(c->codigo);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::dbeFilialCitiBankExit(ui::Component*) {
    db::Dataset* m = MainTable;
    if (!m || !m->Active()) {
        lblFilialCitiBank->Caption = "";
        return;
    }
    const db::Field& filial = m->FieldByName("CODIGO_FILIAL");
    if (filial.IsNull()) {
        lblFilialCitiBank->Caption = "";
        return;
    }
    // The stored code is a number: the branch list's codes have three digits.
    rtl::Variant v = ValorConsulta(
        "SELECT \"Filial\" FROM (" + SQL_FilialCitiBank + ") WHERE \"Código\" = LPAD(:codigo_filial, 3, '0')",
        {{"codigo_filial", filial.AsString()}});
    lblFilialCitiBank->Caption = Texto(v);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::psqFilialCitiBankClick(ui::Component*) {
    if (dbeFilialCitiBank->CanFocus()) FocaControle(dbeFilialCitiBank);
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL.SetText(SQL_FilialCitiBank);
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = false;
    const rtl::Variant v = F_PesquisaGlobal->Open();
    if (v.IsNullOrEmpty() || !MainTable) return;
    if (!MainTable->Editing()) MainTable->Edit();
    MainTable->FieldByName("CODIGO_FILIAL").SetAsString(v.AsString());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PagamentoFGTSChange(ui::Component*) {
    db::Dataset* m = MainTable;
    if (!(m && m->Editing())) return;
    const db::Field& fgts = m->FieldByName("PAGAMENTO_FGTS");
    if (m->State() == db::dsInsert && !fgts.IsNull() && fgts.AsInteger() == 1)
        m->FieldByName("TIPO_CONTRIBUINTE").SetAsString("2");
    AjustaLayoutModalidade();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::rgpBanrisulCamaraCompensacaoClick(ui::Component*) {
    ui::DBRadioGroup* g = rgpBanrisulCamaraCompensacao;
    const bool pix = g->ItemIndex() == 2;
    if (g->Enabled()) {
        for (ui::Control* c : std::initializer_list<ui::Control*>{pnlBanrisulPix, ckb_Banrisul_tipo_chave_pix,
                                                                  ckb_Banrisul_tipo_conta_pix, edt_Banrisul_chave_pix})
            c->Enabled = pix;
        HabilitaEdicaoCampo(edt_Banrisul_chave_pix, pix ? 1 : 0);
    }
    db::Dataset* m = MainTable;
    if (!m || !m->Active()) return;
    const bool transferenciaPix = m->FieldByName("MODALIDADE_PAGAMENTO").AsString() == "45";
    if (!transferenciaPix && (m && m->Editing())) {
        m->FieldByName("CHAVE_PIX").Clear();
        m->FieldByName("TIPO_CHAVE").Clear();
    }
    if (pix && !transferenciaPix)
        Recusa("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\"",
               ui::MsgDlgType::mtInformation, ".:: Opção Não Disponível ::.");
}

void TF_Titulo_Pagar_Detalhe_Modalidade::cadBancoClick(ui::Component*) { CadastraBancos(); }

}  // namespace korva

namespace korva {

namespace {

// The edits whose search button F3 clicks; by the form's rule only while
// the button is enabled and shown, as each bank's tab asks.
struct TeclaF3 {
    const char* edit;
    const char* botao;
};
constexpr TeclaF3 kTeclasF3[] = {
    {"DBEdit2", "SpeedButton6"},
    {"edBanco", "B_Banco_Pagfor"},
    {"DBEdit19", "SpeedButton2"},
    {"DBEdit26", "SpeedButton3"},
    {"DBEdit115", "SpeedButton4"},
    {"DBEdit6", "SpeedButton8"},
    {"DBEdit11", "SpeedButton9"},
    {"DBEdit13", "SpeedButton10"},
    {"dbeCodBancoForn", "psqBancoBB1"},
    {"dbeCodBancoFornUnb", "psqBancoUnb1"},
    {"dbeCodBancoFornCtb", "psqBancoCtb1"},
    {"dbeCodBancoFornItau", "psqBancoItau1"},
    {"dbeCodBancoFornSantander", "psqBancoSantander1"},
    {"dbeCodBancoFornBradesco", "psqBancoBradesco"},
    {"dbeCodBancoFornReal", "psqBancoReal1"},
    {"dbtCodBancoFornBB", "psqBancoBB"},
    {"dbtCodBancoFornReal", "psqBancoReal"},
    {"dbtCodBancoFornUnb", "psqBancoUnb"},
    {"dbtCodBancoFornCtb", "psqBancoCtb"},
    {"dbtCodBancoFornItau", "psqBancoItau"},
    {"dbtCodBancoFornSantander", "psqBancoSantander"},
    {"dbtCodBancoFornBradesco", "psqBancoBradesco1"},
    {"dbeFilialCitiBank", "psqFilialCitiBank"},
    {"DBEdit156", "SpeedButton29"},
    {"DBEdtCodBancoFornSicoob", "SpBBancoFornSicoob"},
    {"edtBanrisulBancoFornecedor", "btnBanrisulBancoFornecedor"},
    {"edtBanrisulBancoFornecedorTT", "btnBanrisulBancoTT"},
    {"edtSafraBancoFornecedor", "btnSafraBancoFornecedor"},
    {"edtSafraBancoFornecedorTT", "btnSafraBancoTT"},
    {"edtSofisaBancoFornecedor", "btnSofisaBancoFornecedor"},
    {"edtSofisaBancoFornecedorTT", "btnSofisaBancoTT"},
    {"dbtCodigoPagamentoItau", "psqCodigoPagamentoItau"},
    {"dbtCodigoPagamentoBradesco", "psqCodigoPagamentoBradesco"},
    {"Edt_CodigoPagamentoSicoob", "SpBCodigoPagamentoSicoob"},
    {"edtSofisaTributoCodPagamento", "btnSofisaTributoCodPagamento"},
    {"edtBanrisulTributoCodPagamento", "btnBanrisulTributoCodPagamento"},
    {"dbeCodReceitaUnb", "psqCodPagGPSUnb"},
    {"dbeTipoDocUnb", "psqTipoDocUnb"},
    {"DBEdt_CodBancoFornSicredi", "SpB_BancoFornSicredi"},
    {"Edt_CredioBancoFornecedorSicredi", "SpB_CredioBancoFornecedorSicredi"},
    {"EdtSicrediTributoCodPagamento", "SpbSicrediTributoCodPagamento"},
};

// The GPS payment codes with the kind of identifier each is paid with
// (1 DEBCAD, 2 reference, 3 CNPJ, 6 CEI, 7 NIT/PIS/PASEP, 8 NB, 9 title number).
constexpr const char* kSqlTipoDocUnb =
    "SELECT /*PRG #6018 */ CODIGO \"Código\", DESCRICAO \"Descrição\", TIPO_DOCUMENTO \"Tipo documento\""
    "  FROM KORVA_FIN.CODIGO_PAGAMENTO_GPS ORDER BY 3";

}  // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::MontaTeclasF3() {
    SQL_TipoDocUnb = kSqlTipoDocUnb;
    for (const TeclaF3& t : kTeclasF3) {
        auto* edit = dynamic_cast<ui::Control*>(FindComponent(t.edit));
        auto* botao = dynamic_cast<ui::SpeedButton*>(FindComponent(t.botao));
        if (!edit) continue;
        edit->SearchButton = botao;
    }
}

// The GPS list in the search dialog: the chosen code's column `resultado` into `coluna`.
void TF_Titulo_Pagar_Detalhe_Modalidade::PesquisaGps(const char* edit, int resultado, const char* coluna) {
    auto* e = dynamic_cast<ui::Control*>(FindComponent(edit));
    if (e && e->CanFocus()) FocaControle(e);
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL.SetText(SQL_TipoDocUnb);
    F_PesquisaGlobal->ResultField = resultado;
    F_PesquisaGlobal->WordSearch = false;
    const rtl::Variant v = F_PesquisaGlobal->Open();
    if (v.IsNullOrEmpty() || !MainTable) return;
    if (!MainTable->Editing()) MainTable->Edit();
    MainTable->FieldByName(coluna).SetAsString(v.AsString());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::psqCodPagGPSUnbClick(ui::Component*) {
    PesquisaGps("dbeCodReceitaUnb", 1, "CODIGO_RECEITA_TRIBUTO");
}

void TF_Titulo_Pagar_Detalhe_Modalidade::psqTipoDocUnbClick(ui::Component*) {
    PesquisaGps("dbeTipoDocUnb", 3, "TIPO_DOCUMENTO");
}

}  // namespace korva
