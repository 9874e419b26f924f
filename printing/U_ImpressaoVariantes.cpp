// The full-page variants: three customer forms that follow the full-page
// model but each depart from it in one decision of its own.
//   Fonvarel    goods and services in two sections of the form, each with its
//               running total, turning the page as often as the rows need
//               (carry lines, voided total boxes, the header again); adds the
//               service total and the ISS credited on the invoice.
//   ZentravaVN  on an invoice's first print, the number the company's next
//               invoice would take in place of its own (printed, never stored).
//   Tulbane     the entry mark only when the company's sales parameters ask
//               for it, and every payable instalment on one line.
#include <memory>
#include <string>
#include <vector>

#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "platform/db/query.h"
#include "platform/report/dotmatrix.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "printing/U_ImpressaoNotaEntrada.h"
#include "printing/U_LayoutNotaEntrada.h"

namespace korva {

namespace {

using report::TFontes;

const char* const kMascaraValor = "###,###,##0.00";

// The header query of the variants: the reference one with the supplier as
// counterparty and without the time of printing.
std::unique_ptr<db::Query> CabecalhoFornecedor(const std::string& tag, double SequencialNotaEntrada) {
    OpcoesCabecalhoNota opcoes;
    opcoes.Tag = tag;
    opcoes.Contraparte = ContraparteNota::Fornecedor;
    opcoes.HoraEntrada = false;
    auto cab = NovaConsultaNota(SqlCabecalhoNotaEntrada(opcoes));
    AbreConsultaNota(*cab, SequencialNotaEntrada);
    return cab;
}

// Blanks on the left up to the width (this unit's completaEsquerda).
std::string completaEsquerda(const std::string& texto, int largura) { return CompletaEsquerda(texto, largura); }

// ======================================================== Fonvarel

const char* const kTagFonvarel = "/*PRG #8153*/";

// The goods (types "P" and "M") or the services ("S") of the invoice: the
// items query plus the material's type and the fiscal classification of its
// product; a service is described by the material's name alone.
std::vector<std::string> SqlItensFonvarel(bool servicos) {
    return {
        std::string("SELECT ") + kTagFonvarel + " I.QUANTIDADE_UND,",
        "       I.UNIDADE_ENTRADA,",
        "       I.VALOR_UNITARIO_ITEM VALOR_UNITARIO,",
        "       I.VALOR_TOTAL,",
        "       I.CODIGO_MATERIAL,",
        servicos ? "       M.NOME DESCRICAO," : "       NVL(I.DETALHES, M.NOME) DESCRICAO,",
        "       C.CODIGO_NCM,",
        "       I.CODIGO_SITUACAO_TRIBUTARIA,",
        "       0 DESCONTO,",
        "       I.ICMS ALIQUOTA_ICMS,",
        "       M.TIPO_MATERIAL,",
        "       C.CODIGO_CLASSIFICACAO",
        "  FROM KORVA_MAT.ITEM_ENTRADA I,",
        "       KORVA_MAT.MATERIAL M,",
        "       KORVA_VEN.PRODUTO P,",
        "       KORVA_FIS.CLASSIFICACAO_FISCAL C",
        " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
        "   AND M.CODIGO_MATERIAL = I.CODIGO_MATERIAL",
        "   AND P.CODIGO_MATERIAL (+) = M.CODIGO_MATERIAL",
        "   AND C.ID_CLASSIFICACAO_FISCAL (+) = P.ID_CLASSIFICACAO_FISCAL",
        servicos ? "   AND M.TIPO_MATERIAL = 'S'" : "   AND M.TIPO_MATERIAL IN ('P', 'M')",
        " ORDER BY M.NOME",
    };
}

const std::vector<std::string> kSqlTotalServico = {
    std::string("SELECT ") + kTagFonvarel + " SUM(I.VALOR_TOTAL) TOTAL_SERVICO",
    "  FROM KORVA_MAT.ITEM_ENTRADA I,",
    "       KORVA_MAT.MATERIAL M",
    " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
    "   AND M.CODIGO_MATERIAL = I.CODIGO_MATERIAL",
    "   AND M.TIPO_MATERIAL = 'S'",
};

const std::vector<std::string> kSqlValorIss = {
    std::string("SELECT ") + kTagFonvarel + " SUM(NVL(T.IMPOSTO_CREDITADO,0)) VALOR_ISS",
    "  FROM KORVA_MAT.TRIBUTACAO_ENTRADA T",
    " WHERE T.CODIGO_TIPO_IMPOSTO = 11",
    "   AND T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
};

struct Caixa {
    int linha, coluna;
    const char* texto;
};

// The total and carrier boxes of a page that continues.
const Caixa kCaixasFonvarel[] = {
    {58, 8, "******"},  {58, 24, "******"}, {58, 50, "******"}, {58, 70, "******"}, {58, 82, "******"},
    {60, 8, "******"},  {60, 24, "******"}, {60, 50, "******"}, {60, 70, "******"}, {60, 82, "******"},
    {63, 4, "****************"}, {63, 56, "*"}, {63, 60, "********"}, {63, 75, "********"},
    {65, 4, "****************"}, {65, 48, "****************"}, {65, 70, "**"}, {65, 75, "*********"},
    {67, 10, "***"}, {67, 20, "*****"}, {67, 72, "*******"}, {67, 85, "*******"},
};

class ImpressaoFonvarel {
public:
    explicit ImpressaoFonvarel(report::TRDprint& rd) : rd_(rd) {}
    void Executa(double SequencialNotaEntrada);

private:
    void Cabecalho();
    void LinhaProduto();
    void LinhaServico();
    void imprimeServicosQuebraPagina();
    void QuebraPagina();
    void Fechamento(double SequencialNotaEntrada);
    void Nota(double SequencialNotaEntrada);

    report::TRDprint& rd_;
    std::unique_ptr<db::Query> cab_, produtos_, servicos_;
    int produtosRestantes_ = 0, servicosRestantes_ = 0;
    int linhaProduto_ = 26, linhaServico_ = 42;
    int produtosPagina_ = 0, servicosImpressos_ = 0;
    double totalProdutos_ = 0, totalServicos_ = 0;
    bool quebraPagina_ = false;
    bool temServicos_ = false;
};

void ImpressaoFonvarel::Cabecalho() {
    const db::Query& c = *cab_;
    rd_.Imp(3, 86, FormataNumeroNota(NumeroCampo(c, "NOTA_ENTRADA")));
    rd_.Imp(4, 74, "XX");
    rd_.Imp(11, 1, TrechoTexto(TextoCampo(c, "DESCRICAO_NATUREZA_OPERACAO"), 1, 40));
    rd_.Imp(11, 33, TextoCampo(c, "CODIGO_NATUREZA_OPERACAO"));
    rd_.Imp(14, 2, TextoCampo(c, "RAZAO_SOCIAL_FORNECEDOR"));
    rd_.Imp(14, 63, FormataCpfCnpj(TextoCampo(c, "CGC_FORNECEDOR")));
    rd_.Imp(14, 86, TextoCampo(c, "DATA_EMISSAO"));
    rd_.Imp(16, 2, TextoCampo(c, "ENDERECO_FORNECEDOR"));
    rd_.Imp(16, 49, TextoCampo(c, "BAIRRO_FORNECEDOR"));
    rd_.Imp(16, 73, TextoCampo(c, "CEP_FORNECEDOR"));
    rd_.Imp(16, 86, TextoCampo(c, "DATA_ENTRADA"));
    rd_.Imp(18, 2, TextoCampo(c, "CIDADE_FORNECEDOR"));
    rd_.Imp(18, 45, TextoCampo(c, "FONE_FORNECEDOR"));
    rd_.Imp(18, 59, TextoCampo(c, "UF_FORNECEDOR"));
    rd_.Imp(18, 63, TextoCampo(c, "IE_FORNECEDOR"));
}

void ImpressaoFonvarel::LinhaProduto() {
    const db::Query& p = *produtos_;
    const int l = linhaProduto_;
    double quantidade = NumeroCampo(p, "QUANTIDADE_UND");
    double unitario = NumeroCampo(p, "VALOR_UNITARIO");
    double total = NumeroCampo(p, "VALOR_TOTAL");
    double aliquota = NumeroCampo(p, "ALIQUOTA_ICMS");
    rd_.Imp(l, 1, completaEsquerda(TextoCampo(p, "CODIGO_MATERIAL"), 5));
    rd_.Imp(l, 11, TrechoTexto(TextoCampo(p, "DESCRICAO"), 1, 28));
    rd_.Imp(l, 57, TextoCampo(p, "CODIGO_SITUACAO_TRIBUTARIA"));
    rd_.Imp(l, 62, TextoCampo(p, "UNIDADE_ENTRADA"));
    rd_.Imp(l, 65, SeMaiorQueZero(quantidade, completaEsquerda(rtl::FormatFloat("#,##0.00", quantidade), 7)));
    rd_.Imp(l, 74, SeMaiorQueZero(unitario, completaEsquerda(rtl::FormatFloat(kMascaraValor, unitario), 7)));
    rd_.Imp(l, 84, SeMaiorQueZero(total, completaEsquerda(rtl::FormatFloat(kMascaraValor, total), 10)));
    rd_.Imp(l, 95, SeMaiorQueZero(aliquota, rtl::FormatFloat("#0", aliquota)));
}

void ImpressaoFonvarel::LinhaServico() {
    const db::Query& s = *servicos_;
    const int l = linhaServico_;
    double quantidade = NumeroCampo(s, "QUANTIDADE_UND");
    double unitario = NumeroCampo(s, "VALOR_UNITARIO");
    double total = NumeroCampo(s, "VALOR_TOTAL");
    rd_.Imp(l, 5, TrechoTexto(TextoCampo(s, "DESCRICAO"), 1, 28));
    rd_.Imp(l, 50, SeMaiorQueZero(quantidade, completaEsquerda(rtl::FormatFloat("#,##0.00", quantidade), 7)));
    rd_.Imp(l, 65, SeMaiorQueZero(unitario, completaEsquerda(rtl::FormatFloat(kMascaraValor, unitario), 7)));
    rd_.Imp(l, 74, SeMaiorQueZero(total, completaEsquerda(rtl::FormatFloat(kMascaraValor, total), 10)));
}

// At most 13 service rows each time; the last one waits while goods remain,
// so that it prints together with the last goods row.
void ImpressaoFonvarel::imprimeServicosQuebraPagina() {
    servicosImpressos_ = 0;
    while (servicosRestantes_ > 0 && servicosImpressos_ <= 12) {
        if (produtosRestantes_ > 0 && servicosRestantes_ == 1) break;
        totalServicos_ += NumeroCampo(*servicos_, "VALOR_TOTAL");
        LinhaServico();
        ++servicosImpressos_;
        servicos_->Next();
        ++linhaServico_;
        --servicosRestantes_;
    }
    quebraPagina_ = produtosRestantes_ > 0 || servicosRestantes_ > 0;
}

void ImpressaoFonvarel::QuebraPagina() {
    if (totalProdutos_ > 0)
        rd_.Imp(linhaProduto_, 28, "A TRANSPORTAR....    " + rtl::FormatFloat("##,###,##0.00", totalProdutos_));
    if (totalServicos_ > 0)
        rd_.Imp(linhaServico_, 28, "A TRANSPORTAR....    " + rtl::FormatFloat("##,###,##0.00", totalServicos_));
    if (temServicos_) {
        rd_.Imp(48, 86, "******");
        rd_.Imp(53, 86, "******");
    }
    for (const Caixa& c : kCaixasFonvarel) rd_.Imp(c.linha, c.coluna, c.texto);
    // The number box of a continued page: the plain number, at most its
    // last six digits.
    std::string numero = rtl::FormatFloat("0", NumeroCampo(*cab_, "NOTA_ENTRADA"));
    if (rtl::Length(numero) > 6) numero = rtl::RightStr(numero, 6);
    rd_.Imp(84, 87, numero);
    rd_.Novapagina();
    Cabecalho();
    linhaProduto_ = 26;
    linhaServico_ = 42;
    quebraPagina_ = false;
    if (totalProdutos_ > 0) {
        rd_.Imp(linhaProduto_, 2, "DE TRANSPORTE ..... " + rtl::FormatFloat(kMascaraValor, totalProdutos_));
        produtosPagina_ = 1;
        ++linhaProduto_;
    }
    if (totalServicos_ > 0) {
        rd_.Imp(linhaServico_, 2, "DE TRANSPORTE ..... " + rtl::FormatFloat(kMascaraValor, totalServicos_));
        ++linhaServico_;
    }
}

void ImpressaoFonvarel::Fechamento(double SequencialNotaEntrada) {
    const db::Query& c = *cab_;
    // The observation as stored, one printed line per stored line.
    std::string observacao = rtl::StringReplace(TextoCampo(c, "OBSERVACOES"), "\r\n", "\n", rtl::rfReplaceAll);
    if (!observacao.empty()) {
        int linha = 26 + produtosPagina_;
        size_t inicio = 0;
        while (true) {
            size_t fim = observacao.find('\n', inicio);
            rd_.Imp(linha++, 2, observacao.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio));
            if (fim == std::string::npos) break;
            inicio = fim + 1;
        }
    }
    if (temServicos_) {
        auto iss = NovaConsultaNota(kSqlValorIss);
        AbreConsultaNota(*iss, SequencialNotaEntrada);
        auto servico = NovaConsultaNota(kSqlTotalServico);
        AbreConsultaNota(*servico, SequencialNotaEntrada);
        rd_.Imp(48, 84, ValorAlinhado(NumeroCampo(*iss, "VALOR_ISS")));
        rd_.Imp(53, 84, ValorAlinhado(NumeroCampo(*servico, "TOTAL_SERVICO")));
    }
    rd_.Imp(58, 8, FormataValor(NumeroCampo(c, "BASE_CALCULO_ICMS")));
    rd_.Imp(58, 24, FormataValor(NumeroCampo(c, "VALOR_ICMS")));
    rd_.Imp(58, 50, "0,00");
    rd_.Imp(58, 70, "0,00");
    rd_.Imp(58, 82, ValorAlinhado(NumeroCampo(c, "TOTAL_PRODUTOS")));
    rd_.Imp(60, 8, FormataValor(NumeroCampo(c, "FRETE")));
    rd_.Imp(60, 24, "0,00");
    rd_.Imp(60, 70, FormataValor(NumeroCampo(c, "VALOR_IPI")));
    rd_.Imp(60, 82, ValorAlinhado(NumeroCampo(c, "VALOR_TOTAL")));
    rd_.Imp(63, 4, TextoCampo(c, "RAZAO_SOCIAL_TRANSPORTADORA"));
    rd_.Imp(63, 56, TextoCampo(c, "TIPO_FRETE"));
    rd_.Imp(63, 75, FormataCpfCnpj(TextoCampo(c, "CGC_TRANSPORTADORA")));
    rd_.Imp(65, 4, TextoCampo(c, "ENDERECO_TRANSPORTADORA"));
    rd_.Imp(65, 48, TextoCampo(c, "CIDADE_TRANSPORTADORA"));
    rd_.Imp(65, 70, TextoCampo(c, "UF_TRANSPORTADORA"));
    rd_.Imp(65, 75, TextoCampo(c, "IE_TRANSPORTADORA"));
    rd_.Imp(67, 10, TextoCampo(c, "QUANTIDADE_VOLUMES"));
    rd_.Imp(67, 20, TextoCampo(c, "ESPECIE_VOLUMES"));
    rd_.Imp(67, 72, ValorAlinhado(NumeroCampo(c, "PESO_BRUTO")));
    rd_.Imp(67, 85, ValorAlinhado(NumeroCampo(c, "PESO_LIQUIDO")));
    rd_.Imp(84, 87, FormataNumeroNota(NumeroCampo(c, "NOTA_ENTRADA")));
}

int ContaLinhas(db::Query& q) {
    int n = 0;
    for (q.First(); !q.Eof(); q.Next()) ++n;
    q.First();
    return n;
}

void ImpressaoFonvarel::Nota(double SequencialNotaEntrada) {
    Cabecalho();
    produtos_ = NovaConsultaNota(SqlItensFonvarel(false));
    AbreConsultaNota(*produtos_, SequencialNotaEntrada);
    servicos_ = NovaConsultaNota(SqlItensFonvarel(true));
    AbreConsultaNota(*servicos_, SequencialNotaEntrada);
    produtosRestantes_ = ContaLinhas(*produtos_);
    servicosRestantes_ = ContaLinhas(*servicos_);
    temServicos_ = servicosRestantes_ > 0;
    linhaProduto_ = 26;
    linhaServico_ = 42;
    produtosPagina_ = 0;
    totalProdutos_ = totalServicos_ = 0;
    quebraPagina_ = false;
    while (produtosRestantes_ > 0 || servicosRestantes_ > 0) {
        bool andou = false;
        if (produtosRestantes_ > 0 && (produtosRestantes_ > 1 || servicosRestantes_ <= 12)) {
            totalProdutos_ += NumeroCampo(*produtos_, "VALOR_TOTAL");
            LinhaProduto();
            ++produtosPagina_;
            produtos_->Next();
            ++linhaProduto_;
            --produtosRestantes_;
            andou = true;
        }
        // With the goods down to their last row, more than 12 services
        // waiting and the goods area not yet full, neither step would move:
        // the services then go first, as they do when the goods area fills.
        if (produtosRestantes_ == 0 || produtosPagina_ >= 10 || !andou) imprimeServicosQuebraPagina();
        if (quebraPagina_) QuebraPagina();
    }
    Fechamento(SequencialNotaEntrada);
}

void ImpressaoFonvarel::Executa(double SequencialNotaEntrada) {
    cab_ = CabecalhoFornecedor(kTagFonvarel, SequencialNotaEntrada);
    PaginaNota pagina;
    pagina.Colunas = 166;
    pagina.Linhas = 88;
    pagina.LPP = report::Oito;
    pagina.Fonte = report::S12cpp;
    pagina.UsaGerenciadorImpr = true;
    pagina.Preview = true;
    ConfiguraPagina(rd_, pagina);
    rd_.Abrir();
    // The job is closed however the print ends; this form never shows the
    // set-up dialog.
    try {
        while (!cab_->Eof()) {
            Nota(SequencialNotaEntrada);
            cab_->Next();
            MarcaNotaImpressa(SequencialNotaEntrada, kTagFonvarel);
        }
    } catch (...) {
        rd_.Fechar();
        throw;
    }
    rd_.Fechar();
}

// ======================================================== ZentravaVN and Tulbane

const char* const kTagZentrava = "/*PRG #7591*/";

// The number the company's next invoice would take: after the highest of
// its series when it controls the series' numbering, else after the highest
// "NF" invoice; 1 when there is none. Invoices of origin "D" do not count.
const std::vector<std::string> kSqlProximaNota = {
    std::string("SELECT ") + kTagZentrava + " DECODE(NVL(P.CONTROLA_NUMERACAO_NOTA, 0), 1, NVL(B.NOTA_ENTRADA, 0),",
    "              NVL(A.NOTA_ENTRADA, 0)) + 1 NOTA_ENTRADA,",
    "       DECODE(NVL(P.CONTROLA_NUMERACAO_NOTA, 0), 1, NVL(B.DATA_EMISSAO, TRUNC(SYSDATE)),",
    "              NVL(A.DATA_EMISSAO, TRUNC(SYSDATE))) ULTIMA_DATA_FATURAMENTO",
    "  FROM (SELECT MAX(N.NOTA_ENTRADA) NOTA_ENTRADA, MAX(N.DATA_EMISSAO) DATA_EMISSAO",
    "          FROM KORVA_MAT.NOTA_ENTRADA N",
    "         WHERE N.CODIGO_EMPRESA = :empresa",
    "           AND N.ESPECIE = 'NF'",
    "           AND NVL(N.ORIGEM, ' ') <> 'D') A,",
    "       (SELECT MAX(N.NOTA_ENTRADA) NOTA_ENTRADA, MAX(N.DATA_EMISSAO) DATA_EMISSAO",
    "          FROM KORVA_MAT.NOTA_ENTRADA N, KORVA_VEN.PARAMETROS PP",
    "         WHERE N.CODIGO_EMPRESA = :empresa",
    "           AND PP.CODIGO_EMPRESA = N.CODIGO_EMPRESA",
    "           AND N.ESPECIE = PP.ESPECIE",
    "           AND N.SERIE = PP.SERIE",
    "           AND NVL(N.ORIGEM, ' ') <> 'D') B,",
    "       (SELECT MAX(CONTROLA_NUMERACAO_NOTA) CONTROLA_NUMERACAO_NOTA",
    "          FROM KORVA_VEN.PARAMETROS",
    "         WHERE CODIGO_EMPRESA = :empresa) P",
};

// The items one per line from `linha`, as many as the invoice has; the
// count goes to the item limit.
template <typename EscreveItem>
int ImprimeItens(db::Query& itens, int linha, EscreveItem escreve) {
    int n = 0;
    for (; !itens.Eof(); itens.Next()) escreve(linha + n++, itens);
    return n;
}

void ImprimeZentravaVN(report::TRDprint& rd, double SequencialNotaEntrada) {
    auto cab = CabecalhoFornecedor(kTagZentrava, SequencialNotaEntrada);
    PaginaNota pagina;
    // The form's fields run to column 157: the page is as wide as its map.
    pagina.Colunas = 160;
    pagina.Linhas = 66;
    pagina.LPP = report::Seis;
    pagina.Fonte = report::S20cpp;
    pagina.UsaGerenciadorImpr = false;
    ConfiguraPagina(rd, pagina);
    TrabalhoNota trabalho(rd);
    const TFontes comp12{report::comp12};
    while (!cab->Eof()) {
        const db::Query& c = *cab;
        // A first print shows the number the next invoice of the company
        // would take; the invoice itself keeps its own.
        double numero = NumeroCampo(c, "NOTA_ENTRADA");
        if (TextoCampo(c, "USO_INTERNO") != "I") {
            auto proxima = NovaConsultaNota(kSqlProximaNota);
            proxima->ParamByName("empresa").SetAsFloat(NumeroCampo(c, "CODIGO_EMPRESA"));
            proxima->Open();
            numero = NumeroCampo(*proxima, "NOTA_ENTRADA");
        }
        const std::string impresso = FormataNumeroNota(numero);
        rd.Imp(4, 124, "XX");
        rd.ImpF(4, 144, impresso, comp12);
        rd.Imp(9, 2, TrechoTexto(TextoCampo(c, "DESCRICAO_NATUREZA_OPERACAO"), 1, 40));
        rd.Imp(9, 49, TextoCampo(c, "CODIGO_NATUREZA_OPERACAO"));
        rd.Imp(12, 2, TextoCampo(c, "RAZAO_SOCIAL_FORNECEDOR"));
        rd.Imp(12, 104, FormataCpfCnpj(TextoCampo(c, "CGC_FORNECEDOR")));
        rd.Imp(12, 148, TextoCampo(c, "DATA_EMISSAO"));
        rd.Imp(14, 4, TextoCampo(c, "ENDERECO_FORNECEDOR"));
        rd.Imp(14, 124, TextoCampo(c, "CEP_FORNECEDOR"));
        rd.Imp(14, 148, TextoCampo(c, "DATA_ENTRADA"));
        rd.Imp(16, 4, TextoCampo(c, "CIDADE_FORNECEDOR"));
        rd.Imp(16, 66, TextoCampo(c, "FONE_FORNECEDOR"));
        rd.Imp(16, 95, TextoCampo(c, "UF_FORNECEDOR"));
        rd.Imp(16, 106, TextoCampo(c, "IE_FORNECEDOR"));

        auto itens = NovaConsultaNota(SqlItensNotaEntrada(kTagZentrava));
        AbreConsultaNota(*itens, SequencialNotaEntrada);
        int n = ImprimeItens(*itens, 19, [&](int l, const db::Query& i) {
            double quantidade = NumeroCampo(i, "QUANTIDADE_UND");
            double unitario = NumeroCampo(i, "VALOR_UNITARIO");
            double total = NumeroCampo(i, "VALOR_TOTAL");
            double aliquota = NumeroCampo(i, "ALIQUOTA_ICMS");
            rd.Imp(l, 2, TextoCampo(i, "CODIGO_MATERIAL"));
            rd.Imp(l, 12, TrechoTexto(TextoCampo(i, "DESCRICAO"), 1, 40));
            rd.Imp(l, 81, TextoCampo(i, "UNIDADE_ENTRADA"));
            rd.Imp(l, 87, SeMaiorQueZero(quantidade, FormataQuantidade(quantidade)));
            rd.Imp(l, 100, SeMaiorQueZero(unitario, ValorAlinhado(unitario)));
            rd.Imp(l, 120, SeMaiorQueZero(total, ValorAlinhado(total)));
            rd.Imp(l, 136, SeMaiorQueZero(aliquota, FormataAliquota(aliquota)));
        });
        VerificaLimiteItens(rd, n, 13);

        std::string observacao = TextoEmUmaLinha(TextoCampo(c, "OBSERVACOES"));
        rd.Imp(33, 7, TrechoTexto(observacao, 1, 80));
        rd.Imp(34, 7, TrechoTexto(observacao, 81, 80));
        rd.Imp(35, 7, rtl::Trim(TrechoTexto(observacao, 161, 80)));

        rd.Imp(39, 12, FormataValor(NumeroCampo(c, "BASE_CALCULO_ICMS")));
        rd.Imp(39, 44, FormataValor(NumeroCampo(c, "VALOR_ICMS")));
        rd.Imp(39, 80, "0,00");
        rd.Imp(39, 110, "0,00");
        rd.Imp(39, 138, ValorAlinhado(NumeroCampo(c, "TOTAL_PRODUTOS")));
        rd.Imp(41, 12, FormataValor(NumeroCampo(c, "FRETE")));
        rd.Imp(41, 44, "0,00");
        rd.Imp(41, 80, "0,00");
        rd.Imp(41, 110, FormataValor(NumeroCampo(c, "VALOR_IPI")));
        rd.Imp(41, 138, ValorAlinhado(NumeroCampo(c, "VALOR_TOTAL")));
        rd.Imp(44, 2, TextoCampo(c, "RAZAO_SOCIAL_TRANSPORTADORA"));
        rd.Imp(44, 99, TextoCampo(c, "TIPO_FRETE"));
        rd.ImpF(44, 102, TextoCampo(c, "PLACA_CAMINHAO"), comp12);
        rd.Imp(44, 128, FormataCpfCnpj(TextoCampo(c, "CGC_TRANSPORTADORA")));
        rd.Imp(46, 2, TextoCampo(c, "ENDERECO_TRANSPORTADORA"));
        rd.Imp(46, 82, TextoCampo(c, "CIDADE_TRANSPORTADORA"));
        rd.Imp(46, 120, TextoCampo(c, "UF_TRANSPORTADORA"));
        rd.Imp(46, 128, TextoCampo(c, "IE_TRANSPORTADORA"));
        rd.Imp(48, 12, TextoCampo(c, "QUANTIDADE_VOLUMES"));
        rd.Imp(48, 20, TextoCampo(c, "ESPECIE_VOLUMES"));
        rd.Imp(48, 116, ValorAlinhado(NumeroCampo(c, "PESO_BRUTO")));
        rd.Imp(48, 142, ValorAlinhado(NumeroCampo(c, "PESO_LIQUIDO")));
        rd.ImpF(62, 144, impresso, comp12);

        cab->Next();
        FechaTrabalho(rd);
        MarcaNotaImpressa(SequencialNotaEntrada, kTagZentrava);
    }
}

// Entries of the instalment line: number, due date and amount of each
// payable, one after the other with a gap between entries.
std::string LinhaParcelas(db::Query& titulos) {
    std::string linha;
    for (; !titulos.Eof(); titulos.Next()) {
        if (!linha.empty()) linha += "   ";
        linha += TextoCampo(titulos, "NUMERO_TITULO") + " - " + TextoCampo(titulos, "DATA_VENCIMENTO") + " - " +
                 rtl::FormatFloat(kMascaraValor, NumeroCampo(titulos, "VALOR"));
    }
    return linha;
}

void ImprimeTulbane(report::TRDprint& rd, double SequencialNotaEntrada) {
    auto cab = CabecalhoFornecedor("", SequencialNotaEntrada);
    PaginaNota pagina;
    pagina.Colunas = 170;
    pagina.Linhas = 72;
    pagina.LPP = report::Seis;
    pagina.Fonte = report::S20cpp;
    ConfiguraPagina(rd, pagina);
    TrabalhoNota trabalho(rd);
    rd.Setup();
    const TFontes comp12{report::comp12};
    while (!cab->Eof()) {
        const db::Query& c = *cab;
        auto parametros = NovaConsultaNota({"SELECT * FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
        parametros->ParamByName("CODIGO_EMPRESA").SetAsFloat(NumeroCampo(c, "CODIGO_EMPRESA"));
        parametros->Open();
        const double tipoNota = parametros->Eof() ? 0 : NumeroCampo(*parametros, "IMPRIME_TIPO_NOTA");

        rd.ImpF(7, 150, FormataNumeroNota(NumeroCampo(c, "NOTA_ENTRADA")), comp12);
        if (tipoNota == 2 || tipoNota == 3) rd.Imp(8, 119, "XX");
        rd.Imp(14, 8, TrechoTexto(TextoCampo(c, "DESCRICAO_NATUREZA_OPERACAO"), 1, 40));
        rd.Imp(14, 52, TextoCampo(c, "CODIGO_NATUREZA_OPERACAO"));
        rd.Imp(17, 9, TextoCampo(c, "RAZAO_SOCIAL_FORNECEDOR"));
        rd.Imp(17, 115, FormataCpfCnpj(TextoCampo(c, "CGC_FORNECEDOR")));
        rd.Imp(17, 150, TextoCampo(c, "DATA_EMISSAO"));
        rd.Imp(19, 9, TextoCampo(c, "ENDERECO_FORNECEDOR"));
        rd.Imp(19, 128, TextoCampo(c, "CEP_FORNECEDOR"));
        rd.Imp(19, 150, TextoCampo(c, "DATA_ENTRADA"));
        rd.Imp(21, 9, TextoCampo(c, "CIDADE_FORNECEDOR"));
        rd.Imp(21, 70, TextoCampo(c, "FONE_FORNECEDOR"));
        rd.Imp(21, 98, TextoCampo(c, "UF_FORNECEDOR"));
        rd.Imp(21, 120, TextoCampo(c, "IE_FORNECEDOR"));

        auto titulos = NovaConsultaNota(SqlTitulosNotaEntrada());
        AbreConsultaNota(*titulos, SequencialNotaEntrada);
        rd.Imp(24, 9, LinhaParcelas(*titulos));

        std::vector<std::string> sql = SqlItensNotaEntrada("");
        for (std::string& linha : sql)
            if (linha == "       I.VALOR_UNITARIO_ITEM VALOR_UNITARIO,") linha = "       I.VALOR_UNITARIO,";
        auto itens = NovaConsultaNota(sql);
        AbreConsultaNota(*itens, SequencialNotaEntrada);
        int n = ImprimeItens(*itens, 28, [&](int l, const db::Query& i) {
            rd.Imp(l, 6, TextoCampo(i, "CODIGO_MATERIAL"));
            rd.Imp(l, 18, TrechoTexto(TextoCampo(i, "DESCRICAO"), 1, 40));
            rd.Imp(l, 91, TextoCampo(i, "CODIGO_SITUACAO_TRIBUTARIA"));
            rd.Imp(l, 99, TextoCampo(i, "UNIDADE_ENTRADA"));
            rd.Imp(l, 110, FormataQuantidade(NumeroCampo(i, "QUANTIDADE_UND")));
            rd.Imp(l, 122, ValorAlinhado(NumeroCampo(i, "VALOR_UNITARIO")));
            rd.Imp(l, 148, ValorAlinhado(NumeroCampo(i, "VALOR_TOTAL")));
            rd.Imp(l, 159, rtl::FormatFloat("##0.00", NumeroCampo(i, "ALIQUOTA_ICMS")));
        });
        VerificaLimiteItens(rd, n, 13);

        // Sliced as stored; a line break would move the paper, so it prints
        // as a blank in its place.
        std::string observacao = TextoCampo(c, "OBSERVACOES");
        for (char& ch : observacao)
            if (ch == '\r' || ch == '\n') ch = ' ';
        rd.Imp(41, 7, TrechoTexto(observacao, 1, 80));
        rd.Imp(42, 7, TrechoTexto(observacao, 81, 80));
        rd.Imp(43, 7, rtl::Trim(TrechoTexto(observacao, 161, 80)));

        rd.Imp(45, 26, FormataValor(NumeroCampo(c, "BASE_CALCULO_ICMS")));
        rd.Imp(45, 60, FormataValor(NumeroCampo(c, "VALOR_ICMS")));
        rd.Imp(45, 90, "0,00");
        rd.Imp(45, 120, "0,00");
        rd.Imp(45, 148, ValorAlinhado(NumeroCampo(c, "TOTAL_PRODUTOS")));
        rd.Imp(47, 26, FormataValor(NumeroCampo(c, "FRETE")));
        rd.Imp(47, 60, "0,00");
        rd.Imp(47, 90, "0,00");
        rd.Imp(47, 120, FormataValor(NumeroCampo(c, "VALOR_IPI")));
        rd.Imp(47, 148, ValorAlinhado(NumeroCampo(c, "VALOR_TOTAL")));
        rd.Imp(50, 9, TextoCampo(c, "RAZAO_SOCIAL_TRANSPORTADORA"));
        rd.Imp(50, 92, TextoCampo(c, "TIPO_FRETE"));
        rd.ImpF(50, 103, TextoCampo(c, "PLACA_CAMINHAO"), comp12);
        rd.Imp(50, 138, FormataCpfCnpj(TextoCampo(c, "CGC_TRANSPORTADORA")));
        rd.Imp(52, 9, TextoCampo(c, "ENDERECO_TRANSPORTADORA"));
        rd.Imp(52, 79, TextoCampo(c, "CIDADE_TRANSPORTADORA"));
        rd.Imp(52, 122, TextoCampo(c, "UF_TRANSPORTADORA"));
        rd.Imp(52, 138, TextoCampo(c, "IE_TRANSPORTADORA"));
        rd.Imp(54, 20, TextoCampo(c, "QUANTIDADE_VOLUMES"));
        rd.Imp(54, 34, TextoCampo(c, "ESPECIE_VOLUMES"));
        rd.Imp(54, 130, ValorAlinhado(NumeroCampo(c, "PESO_BRUTO")));
        rd.Imp(54, 152, ValorAlinhado(NumeroCampo(c, "PESO_LIQUIDO")));
        rd.ImpF(68, 107, FormataNumeroNota(NumeroCampo(c, "NOTA_ENTRADA")), comp12);

        cab->Next();
        FechaTrabalho(rd);
        MarcaNotaImpressa(SequencialNotaEntrada, "");
    }
}

}  // namespace

KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaFonvarel) {
    (void)AOwner;
    ImpressaoFonvarel(*RDprint).Executa(SequencialNotaEntrada);
}

KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaZentravaVN) {
    (void)AOwner;
    ImprimeZentravaVN(*RDprint, SequencialNotaEntrada);
}

KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaTulbane) {
    (void)AOwner;
    ImprimeTulbane(*RDprint, SequencialNotaEntrada);
}

}  // namespace korva
