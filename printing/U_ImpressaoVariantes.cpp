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
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "printing/U_ImpressaoNotaEntrada.h"
#include "printing/U_LayoutNotaEntrada.h"

namespace korva {

namespace {

using report::TFontes;

const char* const kMascaraValorVariantes = "###,###,##0.00";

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

struct CaixaVariantes {
    int linha, coluna;
    const char* texto;
};

// The total and carrier boxes of a page that continues.
const CaixaVariantes kCaixasFonvarel[] = {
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

const CabecalhoNota kCabecalhoFonvarel{{4, 74}, {3, 86}, {11, 1}, {11, 33}, {14, 2}, {14, 63}, {14, 86}, {16, 2},
                                       {16, 49}, {16, 73}, {16, 86}, {18, 2}, {18, 45}, {18, 59}, {18, 63}, {}};
const TotaisNota kTotaisFonvarel{{58, 8}, {58, 24}, {58, 50}, {58, 70}, {58, 82},
                                 {60, 8}, {60, 24}, {}, {60, 70}, {60, 82}};
const TransporteNota kTransporteFonvarel{{63, 4}, {63, 56}, {}, {63, 75}, {65, 4}, {65, 48},
                                         {65, 70}, {65, 75}, {67, 10}, {67, 20}, {67, 72}, {67, 85}};

void ImpressaoFonvarel::Cabecalho() {
    EscreveCabecalhoNota(rd_, kCabecalhoFonvarel, *cab_, FormataNumeroNota(NumeroCampo(*cab_, "NOTA_ENTRADA")));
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
    rd_.Imp(l, 74, SeMaiorQueZero(unitario, completaEsquerda(rtl::FormatFloat(kMascaraValorVariantes, unitario), 7)));
    rd_.Imp(l, 84, SeMaiorQueZero(total, completaEsquerda(rtl::FormatFloat(kMascaraValorVariantes, total), 10)));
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
    rd_.Imp(l, 65, SeMaiorQueZero(unitario, completaEsquerda(rtl::FormatFloat(kMascaraValorVariantes, unitario), 7)));
    rd_.Imp(l, 74, SeMaiorQueZero(total, completaEsquerda(rtl::FormatFloat(kMascaraValorVariantes, total), 10)));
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
    for (const CaixaVariantes& c : kCaixasFonvarel) rd_.Imp(c.linha, c.coluna, c.texto);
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
    // The new page starts without goods rows: left at the count of the page
    // just closed, goods whose values are all zero (no brought-forward
    // line) would turn the page after every row.
    produtosPagina_ = 0;
    if (totalProdutos_ > 0) {
        rd_.Imp(linhaProduto_, 2, "DE TRANSPORTE ..... " + rtl::FormatFloat(kMascaraValorVariantes, totalProdutos_));
        produtosPagina_ = 1;
        ++linhaProduto_;
    }
    if (totalServicos_ > 0) {
        rd_.Imp(linhaServico_, 2, "DE TRANSPORTE ..... " + rtl::FormatFloat(kMascaraValorVariantes, totalServicos_));
        ++linhaServico_;
    }
}

void ImpressaoFonvarel::Fechamento(double SequencialNotaEntrada) {
    const db::Query& c = *cab_;
    // The observation as stored, one printed line per stored line.
    int linha = 26 + produtosPagina_;
    for (const std::string& l : LinhasObservacao(TextoCampo(c, "OBSERVACOES"))) rd_.Imp(linha++, 2, l);
    if (temServicos_) {
        auto iss = NovaConsultaNota(kSqlValorIss);
        AbreConsultaNota(*iss, SequencialNotaEntrada);
        auto servico = NovaConsultaNota(kSqlTotalServico);
        AbreConsultaNota(*servico, SequencialNotaEntrada);
        rd_.Imp(48, 84, ValorAlinhado(NumeroCampo(*iss, "VALOR_ISS")));
        rd_.Imp(53, 84, ValorAlinhado(NumeroCampo(*servico, "TOTAL_SERVICO")));
    }
    EscreveTotaisNota(rd_, kTotaisFonvarel, c);
    EscreveTransporteNota(rd_, kTransporteFonvarel, c);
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
    rtl::ScopeExit fecha([this] { rd_.Fechar(); });
    while (!cab_->Eof()) {
        Nota(SequencialNotaEntrada);
        cab_->Next();
        MarcaNotaImpressa(SequencialNotaEntrada, kTagFonvarel);
    }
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

const CabecalhoNota kCabecalhoZentrava{{4, 124}, {4, 144, {report::comp12}}, {9, 2}, {9, 49}, {12, 2}, {12, 104},
                                       {12, 148}, {14, 4}, {}, {14, 124}, {14, 148}, {16, 4}, {16, 66}, {16, 95},
                                       {16, 106}, {}};
const TotaisNota kTotaisZentrava{{39, 12}, {39, 44}, {39, 80}, {39, 110}, {39, 138},
                                 {41, 12}, {41, 44}, {41, 80}, {41, 110}, {41, 138}};
const TransporteNota kTransporteZentrava{{44, 2}, {44, 99}, {44, 102}, {44, 128}, {46, 2}, {46, 82},
                                         {46, 120}, {46, 128}, {48, 12}, {48, 20}, {48, 116}, {48, 142}};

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
        EscreveCabecalhoNota(rd, kCabecalhoZentrava, c, impresso);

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

        EscreveObservacaoTresLinhas(rd, 33, 7, TextoEmUmaLinha(TextoCampo(c, "OBSERVACOES")));

        EscreveTotaisNota(rd, kTotaisZentrava, c);
        EscreveTransporteNota(rd, kTransporteZentrava, c);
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
                 rtl::FormatFloat(kMascaraValorVariantes, NumeroCampo(titulos, "VALOR"));
    }
    return linha;
}

const CabecalhoNota kCabecalhoTulbane{{8, 119}, {7, 150, {report::comp12}}, {14, 8}, {14, 52}, {17, 9}, {17, 115},
                                      {17, 150}, {19, 9}, {}, {19, 128}, {19, 150}, {21, 9}, {21, 70}, {21, 98},
                                      {21, 120}, {}};
const TotaisNota kTotaisTulbane{{45, 26}, {45, 60}, {45, 90}, {45, 120}, {45, 148},
                                {47, 26}, {47, 60}, {47, 90}, {47, 120}, {47, 148}};
const TransporteNota kTransporteTulbane{{50, 9}, {50, 92}, {50, 103}, {50, 138}, {52, 9}, {52, 79},
                                        {52, 122}, {52, 138}, {54, 20}, {54, 34}, {54, 130}, {54, 152}};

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

        // The entry mark only when the company's parameters ask for it.
        CabecalhoNota cabecalho = kCabecalhoTulbane;
        if (tipoNota != 2 && tipoNota != 3) cabecalho.Marca = {};
        EscreveCabecalhoNota(rd, cabecalho, c, FormataNumeroNota(NumeroCampo(c, "NOTA_ENTRADA")));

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

        // Sliced as stored.
        EscreveObservacaoTresLinhas(rd, 41, 7, ObservacaoSemQuebras(TextoCampo(c, "OBSERVACOES")));

        EscreveTotaisNota(rd, kTotaisTulbane, c);
        EscreveTransporteNota(rd, kTransporteTulbane, c);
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
