// The continuous layouts: an incoming invoice on continuous pre-printed
// forms that never refuse an invoice for its number of items. When a form's
// item area is full the page closes with a carry line, its total and carrier
// boxes are voided with asterisks, and the next form repeats the header and
// opens with a brought-forward line. Totals and the carrier block print once,
// on the last form. The four members run one algorithm over a table of their
// positions; the three Cormeva members first hand companies 4 and 5 to the
// full-page layouts of those plants.
#include <memory>
#include <string>
#include <vector>

#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "platform/db/driver.h"
#include "platform/db/query.h"
#include "platform/report/dotmatrix.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "printing/U_ImpressaoNotaEntrada.h"
#include "printing/U_LayoutNotaEntrada.h"

namespace korva {

namespace {

// One voided box: the asterisks printed over a total or carrier box of a
// page that continues.
struct Caixa {
    int linha, coluna;
    const char* texto;
};

struct MembroContinuo {
    const char* nome;
    int colunas;
    bool usaGerenciadorImpr;
    int linhaInicial;    // the current line right after a page header
    int itensPorPagina;  // item lines a page takes, the brought-forward line included
    int colunaObservacao;
    bool despachaEmpresas;  // companies 4 and 5 go to the full-page layouts

    // Page header, and the number's second place on it.
    CabecalhoNota cabecalho;
    PosicaoNota notaSegunda;
    // Item columns.
    int cMaterial, cDescricao, cUnidade, cQuantidade, cUnitario, cTotal, cAliquota;
    // Totals and carrier block of the last page.
    TotaisNota totais;
    TransporteNota transporte;
    // Extra closing fields.
    PosicaoNota cliente, valorTotalTexto, notaRodape;
    std::vector<Caixa> caixasInutilizadas;
};

const MembroContinuo kTremoska{
    "Tremoska", 165, true, 23, 32, 11, false,
    // header
    CabecalhoNota{{3, 126}, {2, 147, {report::negrito, report::comp12}}, {9, 1, {report::comp17}}, {9, 61}, {12, 1}, {12, 108}, {12, 142}, {14, 1}, {14, 84}, {14, 120}, {14, 142}, {16, 1}, {16, 72}, {16, 101}, {16, 107}, {16, 142}},
    {83, 147, {report::comp12}},
    2, 11, 79, 86, 105, 137, 149,
    TotaisNota{{59, 17}, {59, 45}, {59, 83}, {59, 115}, {59, 145}, {61, 17}, {61, 45}, {61, 83}, {61, 115}, {61, 145}},
    TransporteNota{{64, 3}, {64, 101}, {64, 107, {report::comp12}}, {64, 135}, {66, 3}, {66, 76}, {66, 129}, {66, 135}, {68, 11}, {68, 27}, {68, 123}, {68, 149}},
    // extras
    {83, 35}, {83, 100}, {},
    {{59, 17, "********"}, {59, 50, "********"}, {59, 82, "********"}, {59, 115, "********"}, {59, 150, "********"},
     {61, 17, "********"}, {61, 50, "********"}, {61, 115, "********"}, {61, 150, "********"},
     {64, 3, "********"}, {64, 101, "*"}, {64, 107, "********"}, {64, 135, "********"},
     {66, 3, "********"}, {66, 76, "********"}, {66, 129, "**"}, {66, 135, "********"},
     {68, 5, "********"}, {68, 27, "********"}, {68, 55, "*****"}, {68, 76, "*****"}, {68, 125, "********"},
     {68, 150, "********"}},
};

const MembroContinuo kCormevaContinuo{
    "CormevaContinuo", 160, true, 27, 25, 11, true,
    CabecalhoNota{{3, 122}, {4, 147, {report::expandido}}, {10, 2}, {10, 55}, {13, 2}, {13, 104}, {13, 150}, {15, 2}, {}, {15, 119}, {15, 150}, {17, 2}, {17, 64}, {17, 93}, {17, 103}, {17, 150}},
    {84, 147, {report::expandido}},
    2, 14, 89, 100, 120, 140, 153,
    TotaisNota{{57, 17}, {57, 50}, {57, 85}, {57, 115}, {57, 145}, {59, 17}, {59, 50}, {59, 85}, {59, 115}, {59, 145}},
    TransporteNota{{63, 3}, {63, 99}, {63, 107, {report::comp12}}, {63, 133}, {65, 2}, {65, 96}, {65, 126}, {65, 133}, {67, 11}, {67, 23}, {67, 125}, {67, 149}},
    {}, {}, {},
    {{57, 17, "********"}, {57, 50, "********"}, {57, 85, "********"}, {57, 115, "********"}, {57, 145, "********"},
     {59, 17, "********"}, {59, 50, "********"}, {59, 85, "********"}, {59, 115, "********"}, {59, 145, "********"},
     {63, 2, "********"}, {63, 99, "*"}, {63, 107, "********"}, {63, 133, "********"},
     {65, 2, "********"}, {65, 96, "********"}, {65, 126, "**"}, {65, 133, "********"},
     {67, 5, "********"}, {67, 23, "********"}, {67, 126, "********"}, {67, 151, "********"}},
};

const MembroContinuo kCormevaOlmira{
    "CormevaOlmira", 165, true, 27, 24, 10, true,
    CabecalhoNota{{3, 122}, {1, 147, {report::expandido}}, {9, 2, {report::comp20}}, {9, 48}, {13, 3}, {13, 104}, {13, 150}, {16, 3}, {}, {16, 119}, {16, 150}, {19, 3}, {19, 66}, {19, 95}, {19, 103}, {19, 150}},
    {81, 147, {report::expandido}},
    1, 10, 75, 79, 88, 110, 132,
    TotaisNota{{53, 18}, {53, 45}, {53, 80}, {53, 110}, {53, 145}, {56, 19}, {56, 45}, {56, 80}, {56, 110}, {56, 145}},
    TransporteNota{{60, 3}, {60, 92}, {60, 98, {report::comp12}}, {60, 135}, {62, 3}, {62, 80}, {62, 119}, {62, 133}, {65, 11}, {65, 23}, {65, 117}, {65, 145}},
    {}, {}, {},
    {{53, 18, "********"}, {53, 45, "********"}, {53, 80, "********"}, {53, 110, "********"}, {53, 145, "********"},
     {56, 19, "********"}, {56, 45, "********"}, {56, 80, "********"}, {56, 110, "********"}, {56, 145, "********"},
     {60, 2, "********"}, {60, 92, "*"}, {60, 98, "********"}, {60, 133, "********"},
     {62, 3, "********"}, {62, 80, "********"}, {62, 119, "**"}, {62, 133, "********"},
     {65, 5, "********"}, {65, 23, "********"}, {65, 117, "********"}, {65, 145, "********"}},
};

const MembroContinuo kCormevaPradelo{
    "CormevaPradelo", 165, false, 25, 25, 11, true,
    CabecalhoNota{{2, 122}, {3, 147, {report::expandido}}, {9, 3}, {9, 55}, {12, 3}, {12, 108}, {12, 150}, {14, 3}, {}, {14, 119}, {14, 150}, {16, 3}, {16, 64}, {16, 93}, {16, 103}, {16, 150}},
    {83, 147, {report::expandido}},
    2, 14, 89, 61, 120, 140, 153,
    TotaisNota{{52, 19}, {52, 50}, {52, 85}, {52, 115}, {52, 145}, {54, 19}, {54, 50}, {54, 85}, {54, 115}, {54, 145}},
    TransporteNota{{58, 3}, {58, 99}, {58, 107, {report::comp12}}, {58, 133}, {60, 2}, {60, 100}, {60, 132}, {60, 138}, {62, 11}, {62, 23}, {62, 125}, {62, 149}},
    {}, {}, {69, 108},
    {{52, 19, "********"}, {52, 50, "********"}, {52, 85, "********"}, {52, 115, "********"}, {52, 145, "********"},
     {54, 19, "********"}, {54, 50, "********"}, {54, 85, "********"}, {54, 115, "********"}, {54, 145, "********"},
     {58, 2, "********"}, {58, 99, "*"}, {58, 107, "********"}, {58, 133, "********"},
     {60, 2, "********"}, {60, 96, "********"}, {60, 126, "**"}, {60, 133, "********"},
     {62, 5, "********"}, {62, 23, "********"}, {62, 125, "********"}, {62, 149, "********"}},
};

const char* const kTagContinua = "/*PRG #7955*/";

// One run of a member: the working values of the invoice being printed and
// the steps that write it.
class ImpressaoContinua {
public:
    ImpressaoContinua(const MembroContinuo& m, report::TRDprint& rd) : m_(m), rd_(rd) {}

    void Executa(double SequencialNotaEntrada);

private:
    void Escreve(const PosicaoNota& p, const std::string& texto) { EscreveEm(rd_, p, texto); }
    void Cabecalho();
    void InutilizaTotais();
    void Item(const db::Query& it);
    void Totais();
    void Nota(double SequencialNotaEntrada);

    const MembroContinuo& m_;
    report::TRDprint& rd_;
    std::unique_ptr<db::Query> cab_;
    int linha_ = 0;
    int itensPagina_ = 0;
};

// The page header routine (imprimeCabecalho<member>): the header fields,
// then the current line back to the start line and no item on the page.
void ImpressaoContinua::Cabecalho() {
    const db::Query& c = *cab_;
    std::string nota = FormataNumeroNota(NumeroCampo(c, "NOTA_ENTRADA"));
    EscreveCabecalhoNota(rd_, m_.cabecalho, c, nota);
    Escreve(m_.notaSegunda, nota);
    linha_ = m_.linhaInicial;
    itensPagina_ = 0;
}

// The voiding routine (inutilizaTotais<member>): asterisks over the total
// and carrier boxes of the page being closed.
void ImpressaoContinua::InutilizaTotais() {
    for (const Caixa& c : m_.caixasInutilizadas) rd_.Imp(c.linha, c.coluna, c.texto);
}

void ImpressaoContinua::Item(const db::Query& it) {
    double quantidade = NumeroCampo(it, "QUANTIDADE_UND");
    double unitario = NumeroCampo(it, "VALOR_UNITARIO");
    double total = NumeroCampo(it, "VALOR_TOTAL");
    double aliquota = NumeroCampo(it, "ALIQUOTA_ICMS");
    rd_.Imp(linha_, m_.cMaterial, TextoCampo(it, "CODIGO_MATERIAL"));
    rd_.Imp(linha_, m_.cDescricao, TrechoTexto(TextoCampo(it, "DESCRICAO"), 1, 40));
    rd_.Imp(linha_, m_.cUnidade, TextoCampo(it, "UNIDADE_ENTRADA"));
    rd_.Imp(linha_, m_.cQuantidade, SeMaiorQueZero(quantidade, FormataQuantidade(quantidade)));
    rd_.Imp(linha_, m_.cUnitario, SeMaiorQueZero(unitario, ValorAlinhado(unitario)));
    rd_.Imp(linha_, m_.cTotal, SeMaiorQueZero(total, ValorAlinhado(total)));
    rd_.Imp(linha_, m_.cAliquota, SeMaiorQueZero(aliquota, FormataAliquota(aliquota)));
}

void ImpressaoContinua::Totais() {
    const db::Query& c = *cab_;
    EscreveTotaisNota(rd_, m_.totais, c);
    EscreveTransporteNota(rd_, m_.transporte, c);
    Escreve(m_.cliente, TrechoTexto("Cliente: " + TextoCampo(c, "RAZAO_SOCIAL_FORNECEDOR"), 1, 60));
    Escreve(m_.valorTotalTexto, "Valor Total: " + FormataValor(NumeroCampo(c, "VALOR_TOTAL")));
    Escreve(m_.notaRodape, FormataNumeroNota(NumeroCampo(c, "NOTA_ENTRADA")));
}

// One invoice: its pages with the carry lines between them, the
// observation under the last item, then the closing fields.
void ImpressaoContinua::Nota(double SequencialNotaEntrada) {
    Cabecalho();
    std::vector<std::string> sql = SqlItensNotaEntrada(kTagContinua);
    // The number of item rows on every row, so the last item is known
    // before it is written.
    sql.insert(sql.begin() + 1, "       COUNT(1) OVER() QTD_ITENS,");
    auto itens = NovaConsultaNota(sql);
    AbreConsultaNota(*itens, SequencialNotaEntrada);
    int impressos = 0;
    double total = 0;
    std::string observacao = TextoEmUmaLinha(TextoCampo(*cab_, "OBSERVACOES"));
    const int fatias = (rtl::Length(observacao) + 129) / 130;
    while (!itens->Eof()) {
        ++linha_;
        ++impressos;
        ++itensPagina_;
        const bool ultimo = NumeroCampo(*itens, "QTD_ITENS") == impressos;
        if (itensPagina_ > m_.itensPorPagina || (ultimo && itensPagina_ + fatias > m_.itensPorPagina)) {
            rd_.Imp(linha_, 10, "A TRANSPORTAR....           " + rtl::FormatFloat("##,###,##0.00", total));
            InutilizaTotais();
            rd_.Novapagina();
            Cabecalho();
            ++linha_;
            rd_.Imp(linha_, 10, "DE TRANSPORTE....           " + rtl::FormatFloat("##,###,##0.00", total));
            itensPagina_ = 2;
            ++linha_;
        }
        Item(*itens);
        // Added after the write, so that a carry line shows the items above it.
        total += NumeroCampo(*itens, "VALOR_TOTAL");
        itens->Next();
        if (itens->Eof()) {
            std::string resto = observacao;
            while (!rtl::Trim(resto).empty()) {
                ++linha_;
                rd_.Imp(linha_, m_.colunaObservacao, rtl::Copy(resto, 1, 130));
                resto = rtl::Copy(resto, 131);
            }
        }
    }
    Totais();
}

void ImpressaoContinua::Executa(double SequencialNotaEntrada) {
    OpcoesCabecalhoNota opcoes;
    opcoes.Tag = kTagContinua;
    cab_ = NovaConsultaNota(SqlCabecalhoNotaEntrada(opcoes));
    AbreConsultaNota(*cab_, SequencialNotaEntrada);
    PaginaNota pagina;
    pagina.Colunas = m_.colunas;
    pagina.Linhas = 88;
    pagina.LPP = report::Oito;
    pagina.Fonte = report::S20cpp;
    pagina.UsaGerenciadorImpr = m_.usaGerenciadorImpr;
    ConfiguraPagina(rd_, pagina);
    rd_.Abrir();
    // However the invoices end, the set-up dialog once per component and
    // the job closed: a key without a header row closes an empty job.
    rtl::ScopeExit fecha([this] {
        SetupUmaVez(rd_);
        rd_.Fechar();
    });
    while (!cab_->Eof()) {
        Nota(SequencialNotaEntrada);
        MarcaNotaImpressa(SequencialNotaEntrada, kTagContinua);
        cab_->Next();
        if (!cab_->Eof()) rd_.Novapagina();
    }
}

// The company decides for the Cormeva members; Tremoska reads it and goes
// on. A failing read warns and prints as for any other company.
void ImprimeContinuo(const MembroContinuo& m, ui::Component* AOwner, report::TRDprint* RDprint,
                     double SequencialNotaEntrada) {
    rtl::Variant empresa;
    try {
        empresa = EmpresaNotaEntrada(SequencialNotaEntrada, kTagContinua);
    } catch (const db::EDatabaseError&) {
        ui::Application->MessageBox("Nota Fiscal não encontrada para impressão.", ".:: Advertência ::.",
                                    ui::MB_ICONWARNING);
    }
    if (m.despachaEmpresas && !empresa.IsNullOrEmpty()) {
        const int64_t codigo = empresa.AsInteger();
        if (codigo == 4 || codigo == 5) {
            (codigo == 4 ? ImprimeNotaEntradaCormevaVastiga : ImprimeNotaEntradaCormevaSemuro)(AOwner, RDprint,
                                                                                               SequencialNotaEntrada);
            rtl::Abort();
        }
    }
    ImpressaoContinua(m, *RDprint).Executa(SequencialNotaEntrada);
}

}  // namespace

KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaTremoska) {
    ImprimeContinuo(kTremoska, AOwner, RDprint, SequencialNotaEntrada);
}

KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaCormevaContinuo) {
    ImprimeContinuo(kCormevaContinuo, AOwner, RDprint, SequencialNotaEntrada);
}

KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaCormevaOlmira) {
    ImprimeContinuo(kCormevaOlmira, AOwner, RDprint, SequencialNotaEntrada);
}

KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaCormevaPradelo) {
    ImprimeContinuo(kCormevaPradelo, AOwner, RDprint, SequencialNotaEntrada);
}

}  // namespace korva
