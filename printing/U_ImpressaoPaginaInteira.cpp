// The full-page layouts: one pre-printed invoice form per customer firm, all
// written by one run over a table of positions. The model is the
// CormevaVastiga form; the others differ in page size, counterparty, the
// payables block, the amount in words, the observation slices and the
// company dispatch.
#include <string>
#include <vector>

#include "platform/db/query.h"
#include "platform/report/dotmatrix.h"
#include "platform/rtl/strings.h"
#include "printing/U_ImpressaoNotaEntrada.h"
#include "printing/U_LayoutNotaEntrada.h"

namespace korva {

namespace {

using Pos = PosicaoNota;

// One payable's slot: its line and the columns of number, due date and
// amount (right-aligned to 10).
struct SlotTitulo {
    // The line is absolute under BlocoTitulos::Slots and an offset from the last amount-in-words
    // line under AposExtenso, where 0 means that same line.
    int linha, colNumero, colVencimento, colValor;
};

enum class BlocoTitulos {
    Slots,        // fixed slots; payables beyond them are not printed
    AposExtenso,  // slots whose lines count from the last amount-in-words line
    Corrido,      // every payable, as a list flowing across the lines
    Nenhum,       // read, never printed
};

// Filled by position in every form, so the order of these members is part of each table below. A
// column of 0 means that the form does not print the value.
struct ColunasItem {
    int codigo, descricao, classificacao, situacao, unidade, quantidade, unitario, total, aliquota;
};

// Everything that tells one form from another; ImprimePaginaInteira has no test on a form's name.
// All seven definitions fill it by position, so a member added or moved here must be added or
// moved in each. Neighbours of the same type, such as the four tags or the two flags, can be
// swapped without a compile error.
struct DefinicaoLayout {
    PaginaNota pagina;
    ContraparteNota contraparte;
    const char* tagCabecalho;
    const char* tagItens;
    const char* tagTitulos;
    const char* tagMarca;
    bool horaEntrada;
    bool codigoClassificacao;
    CabecalhoNota cab;  // the number in its font
    int primeiraLinhaItem;
    ColunasItem item;
    // A distance of 1 is the line right after the last item, 2 leaves one line blank between them.
    int larguraObservacao, colunaObservacao, distanciaObservacao;
    // Compared with the item lines and the observation slices taken together, not with the items
    // alone.
    int limite;
    TotaisNota tot;
    TransporteNota tra;
    BlocoTitulos titulos;
    std::vector<SlotTitulo> slots;
    // Left empty on forms without the amount in words; EscreveExtenso then writes nothing.
    Pos extenso;
    int fatiasExtenso;
    // The lower part of the form (the model only): the number again and the
    // items a second time, without unit, rate or limit of their own.
    Pos numeroInferior;
    // 0 means that the items are not repeated. It is independent of numeroInferior: Semuro gives a
    // lower number but no lower items.
    int linhaItensInferior;
    ColunasItem itemInferior;
};

// For forms whose linhaItensInferior is 0 and which therefore never reach the second item loop.
const ColunasItem kSemItem{0, 0, 0, 0, 0, 0, 0, 0, 0};

// An item column at a line; column 0: the form has no such column.
void EscreveColuna(report::TRDprint& rd, int linha, int coluna, const std::string& texto) {
    // The text is worked out by the caller before this test, so the item query must supply the
    // situation, unit and rate columns even for forms that set them to 0.
    if (coluna > 0) rd.Imp(linha, coluna, texto);
}

// One item line: the code, the description's first 40 characters, and the
// unit, quantity, unit value, total and rate where the form has them; the
// numbers only when above zero.
void EscreveItem(report::TRDprint& rd, const db::Dataset& itens, int linha, const ColunasItem& col,
                 bool classificacao) {
    EscreveColuna(rd, linha, col.codigo, TextoCampo(itens, "CODIGO_MATERIAL"));
    EscreveColuna(rd, linha, col.descricao, TrechoTexto(TextoCampo(itens, "DESCRICAO"), 1, 40));
    // The same flag built the item statement, so the column is read only where it was asked for.
    if (classificacao) EscreveColuna(rd, linha, col.classificacao, TextoCampo(itens, "CODIGO_CLASSIFICACAO"));
    EscreveColuna(rd, linha, col.situacao, TextoCampo(itens, "CODIGO_SITUACAO_TRIBUTARIA"));
    EscreveColuna(rd, linha, col.unidade, TextoCampo(itens, "UNIDADE_ENTRADA"));
    double quantidade = NumeroCampo(itens, "QUANTIDADE_UND");
    double unitario = NumeroCampo(itens, "VALOR_UNITARIO");
    double total = NumeroCampo(itens, "VALOR_TOTAL");
    double aliquota = NumeroCampo(itens, "ALIQUOTA_ICMS");
    EscreveColuna(rd, linha, col.quantidade, SeMaiorQueZero(quantidade, FormataQuantidade(quantidade)));
    EscreveColuna(rd, linha, col.unitario, SeMaiorQueZero(unitario, ValorAlinhado(unitario)));
    EscreveColuna(rd, linha, col.total, SeMaiorQueZero(total, ValorAlinhado(total)));
    EscreveColuna(rd, linha, col.aliquota, SeMaiorQueZero(aliquota, FormataAliquota(aliquota)));
}

// The amount in words; gives the line of the last slice written (the
// form's first line when none was).
int EscreveExtenso(report::TRDprint& rd, const DefinicaoLayout& d, const db::Dataset& cab) {
    // The 0 returned here is never used as a base: the one form with AposExtenso, Cormeva, has a
    // position for the amount in words.
    if (!d.extenso.Existe()) return 0;
    int linha = d.extenso.Linha;
    int ultima = d.extenso.Linha;
    for (const std::string& fatia : FatiasExtenso(NumeroCampo(cab, "VALOR_TOTAL"), d.fatiasExtenso)) {
        rd.Imp(linha, d.extenso.Coluna, fatia);
        // Keeps the line just written before moving on. On Cormeva, starting at 27, three slices
        // return 29 and two return 28.
        ultima = linha++;
    }
    return ultima;
}

void EscreveTitulos(report::TRDprint& rd, const DefinicaoLayout& d, db::Dataset& titulos, int linhaExtenso) {
    switch (d.titulos) {
        case BlocoTitulos::Nenhum:
            return;
        case BlocoTitulos::Corrido: {
            // Goltrevo: from line 18, column 1; an entry that would pass
            // column 146 starts the next line; ten blanks between entries.
            int linha = 18, coluna = 1;
            for (titulos.First(); !titulos.Eof(); titulos.Next()) {
                std::string entrada = TextoCampo(titulos, "NUMERO_TITULO") + "  " +
                                      TextoCampo(titulos, "DATA_VENCIMENTO") + "  " +
                                      FormataValor(NumeroCampo(titulos, "VALOR"));
                int tamanho = rtl::Length(entrada);
                if (tamanho + coluna > 146) {
                    ++linha;
                    coluna = 1;
                }
                rd.Imp(linha, coluna, entrada);
                coluna += tamanho + 10;
            }
            return;
        }
        case BlocoTitulos::Slots:
        case BlocoTitulos::AposExtenso: {
            const int base = d.titulos == BlocoTitulos::AposExtenso ? linhaExtenso : 0;
            titulos.First();
            // Slots are filled in table order, not in order of position on the paper. With fewer
            // payables than slots the rest stay blank; with more, the loop ends with the slots.
            for (const SlotTitulo& s : d.slots) {
                if (titulos.Eof()) break;
                int linha = base + s.linha;
                rd.Imp(linha, s.colNumero, TextoCampo(titulos, "NUMERO_TITULO"));
                rd.Imp(linha, s.colVencimento, TextoCampo(titulos, "DATA_VENCIMENTO"));
                rd.Imp(linha, s.colValor, ValorAlinhado(NumeroCampo(titulos, "VALOR")));
                titulos.Next();
            }
            return;
        }
    }
}

// The common run of a full-page layout for one invoice.
void ImprimePaginaInteira(const DefinicaoLayout& d, report::TRDprint* RDprint, double SequencialNotaEntrada) {
    // RDprint must not be null. The three statements are built from the definition's tags and
    // flags; the header and the payables are opened here, before the job starts, so an error in
    // either query comes before any output.
    report::TRDprint& rd = *RDprint;
    auto cab = NovaConsultaNota(SqlCabecalhoNotaEntrada({d.tagCabecalho, d.contraparte, d.horaEntrada}));
    auto titulos = NovaConsultaNota(SqlTitulosNotaEntrada(d.tagTitulos));
    auto itens = NovaConsultaNota(SqlItensNotaEntrada(d.tagItens, d.codigoClassificacao));
    AbreConsultaNota(*cab, SequencialNotaEntrada);
    AbreConsultaNota(*titulos, SequencialNotaEntrada);

    ConfiguraPagina(rd, d.pagina);
    // Opened after the page has been configured. If anything below throws before the job is
    // closed, its destructor drops the job.
    TrabalhoNota trabalho(rd);
    while (!cab->Eof()) {
        EscreveCabecalhoNota(rd, d.cab, *cab, FormataNumeroNota(NumeroCampo(*cab, "NOTA_ENTRADA")));
        // Must run before the payables, because the forms with AposExtenso place them by the line
        // it returns.
        int linhaExtenso = EscreveExtenso(rd, d, *cab);
        EscreveTitulos(rd, d, *titulos, linhaExtenso);

        // Closed and opened again for each header row, so the item loop starts on the first item
        // and not where the previous pass ended.
        itens->Close();
        AbreConsultaNota(*itens, SequencialNotaEntrada);
        int linha = d.primeiraLinhaItem;
        int linhasContadas = 0;
        for (; !itens->Eof(); itens->Next()) {
            EscreveItem(rd, *itens, linha++, d.item, d.codigoClassificacao);
            ++linhasContadas;
        }

        // The observation from the line after the last item (two lines
        // after it on some forms); its slices count against the limit.
        int linhaObs = linha + d.distanciaObservacao - 1;
        for (const std::string& fatia :
             FatiasObservacao(TextoCampo(*cab, "OBSERVACOES"), d.larguraObservacao, 3)) {
            rd.Imp(linhaObs++, d.colunaObservacao, fatia);
            ++linhasContadas;
        }
        // Checked after the lines are written. On Vastiga 18 items and three slices count as 21
        // against the limit of 20. The lower copy of the items is not counted.
        VerificaLimiteItens(rd, linhasContadas, d.limite);

        EscreveTotaisNota(rd, d.tot, *cab);
        EscreveTransporteNota(rd, d.tra, *cab);

        EscreveEm(rd, d.numeroInferior, FormataNumeroNota(NumeroCampo(*cab, "NOTA_ENTRADA")), {report::expandido});
        // Reads the same dataset again from its first row, with a line counter of its own, so the
        // lower block always starts on its fixed line however long the upper one was. The
        // classification flag is false because the lower block has no such column.
        if (d.linhaItensInferior > 0) {
            int linhaInferior = d.linhaItensInferior;
            for (itens->First(); !itens->Eof(); itens->Next())
                EscreveItem(rd, *itens, linhaInferior++, d.itemInferior, false);
        }

        cab->Next();
        FechaTrabalho(rd);
        // Comes after the job has been closed: an exception while writing or closing skips it and
        // the invoice is not marked as printed.
        MarcaNotaImpressa(SequencialNotaEntrada, d.tagMarca);
    }
}

// ---- the forms

const PaginaNota k150x96{150, 96, report::Oito, report::S20cpp, true, std::nullopt};
// Shared by Cormeva, Plenduro and Dorlesta, so a change of size here moves all three forms.
const PaginaNota k160x86{160, 86, report::Oito, report::S20cpp, true, std::nullopt};

const DefinicaoLayout& Vastiga() {
    static const DefinicaoLayout d{
        k150x96, ContraparteNota::Cliente, "/*PRG#7783*/", "/*PRG#7783*/", "", "/*PRG#7783*/", true, false,
        CabecalhoNota{{3, 100}, {3, 120, {report::expandido}}, {8, 5}, {8, 48},
                  {11, 5}, {11, 92}, {11, 123},
                  {13, 5}, {}, {13, 104}, {13, 123},
                  {15, 5}, {15, 61}, {15, 83}, {15, 92}, {15, 123}},
        22, ColunasItem{9, 16, 0, 0, 82, 91, 104, 122, 134},
        122, 16, 1, 20,
        TotaisNota{{43, 21}, {43, 46}, {43, 75}, {43, 101}, {43, 126},
               {45, 21}, {45, 46}, {45, 75}, {45, 101}, {45, 126}},
        TransporteNota{{48, 5}, {48, 89}, {48, 92}, {48, 120},
                   {50, 5}, {50, 74}, {50, 102}, {50, 120},
                   {52, 11}, {52, 32}, {52, 100}, {52, 120}},
        BlocoTitulos::Slots,
        {{17, 12, 38, 57}, {17, 79, 104, 123}, {18, 12, 38, 57}, {18, 79, 104, 123}, {19, 79, 104, 123}},
        {}, 0,
        {66, 118}, 72, ColunasItem{9, 17, 0, 0, 0, 101, 108, 122, 0},
    };
    return d;
}

// Close to Vastiga but with lines of its own, four payable slots in place of five, and the
// quantity at column 72 to the left of the unit at 87. Only the number is repeated at the bottom.
const DefinicaoLayout& Semuro() {
    static const DefinicaoLayout d{
        k150x96, ContraparteNota::Cliente, "/*PRG#7921*/", "/*PRG#7921*/", "/*PRG#7921*/", "/*PRG#7921*/", true, false,
        CabecalhoNota{{2, 85}, {2, 120, {report::expandido}}, {7, 5}, {7, 47},
                  {10, 5}, {11, 88}, {11, 123},
                  {12, 5}, {13, 81}, {13, 104}, {13, 123},
                  {14, 5}, {15, 61}, {15, 81}, {15, 92}, {15, 123}},
        21, ColunasItem{6, 16, 0, 0, 87, 72, 100, 118, 133},
        122, 16, 1, 20,
        TotaisNota{{39, 21}, {39, 46}, {39, 75}, {39, 101}, {39, 126},
               {41, 21}, {41, 46}, {41, 75}, {41, 101}, {41, 126}},
        TransporteNota{{44, 5}, {45, 89}, {45, 92}, {45, 118},
                   {46, 5}, {47, 74}, {47, 102}, {47, 120},
                   {48, 11}, {48, 32}, {49, 100}, {49, 120}},
        BlocoTitulos::Slots,
        {{17, 12, 38, 57}, {17, 79, 104, 123}, {18, 12, 38, 57}, {18, 79, 104, 123}},
        {}, 0,
        {64, 118}, 0, kSemItem,
    };
    return d;
}

const DefinicaoLayout& Goltrevo() {
    static const DefinicaoLayout d{
        PaginaNota{160, 66, report::Seis, report::S20cpp, true, std::nullopt},
        ContraparteNota::Fornecedor, "/*PRG#7783*/", "/*PRG#7783*/", "", "/*PRG#7783*/", false, false,
        CabecalhoNota{{4, 111}, {4, 128, {report::expandido}}, {9, 1}, {9, 52},
                  {12, 1}, {12, 96}, {12, 138},
                  {14, 1}, {14, 83}, {14, 111}, {14, 138},
                  {16, 1}, {16, 68}, {16, 89}, {21, 96}, {}},
        22, ColunasItem{1, 9, 0, 0, 93, 97, 108, 127, 145},
        80, 9, 1, 13,
        TotaisNota{{41, 19}, {41, 50}, {41, 85}, {41, 115}, {41, 140},
               {43, 19}, {43, 50}, {43, 85}, {43, 115}, {43, 140}},
        TransporteNota{{46, 2}, {46, 73}, {46, 79}, {46, 105},
                   {48, 2}, {48, 70}, {48, 97}, {48, 105},
                   {50, 11}, {50, 20}, {50, 105}, {50, 138}},
        BlocoTitulos::Corrido, {},
        {}, 0,
        {}, 0, kSemItem,
    };
    return d;
}

const DefinicaoLayout& Cormeva() {
    static const DefinicaoLayout d{
        k160x86, ContraparteNota::Cliente, "/*PRG#7783*/", "/*PRG#7783*/", "", "/*PRG#7783*/", true, false,
        CabecalhoNota{{6, 116}, {4, 117, {report::expandido}}, {12, 1}, {12, 51},
                  {16, 1}, {16, 96}, {16, 140},
                  {19, 1}, {}, {19, 112}, {19, 140},
                  {21, 1}, {21, 61}, {21, 89}, {21, 96}, {21, 140}},
        33, ColunasItem{1, 11, 0, 0, 84, 97, 113, 135, 149},
        80, 11, 1, 20,
        TotaisNota{{56, 19}, {56, 50}, {56, 85}, {56, 115}, {56, 145},
               {59, 19}, {59, 50}, {59, 85}, {59, 115}, {59, 145}},
        TransporteNota{{63, 2}, {63, 95}, {63, 100}, {63, 126},
                   {65, 2}, {65, 90}, {65, 120}, {65, 126},
                   {68, 11}, {68, 20}, {68, 120}, {68, 146}},
        BlocoTitulos::AposExtenso, {{0, 101, 123, 145}, {1, 101, 123, 145}, {2, 101, 123, 145}},
        {27, 14}, 3,
        {}, 0, kSemItem,
    };
    return d;
}

// The only form that asks for the classification code and prints it, at column 65, with the tax
// situation at 70. In its slots the amount at column 22 stands between the number and the due date
// at 40.
const DefinicaoLayout& Plenduro() {
    static const DefinicaoLayout d{
        k160x86, ContraparteNota::Fornecedor, "/*PRG#7783*/", "/*PRG#7783*/", "", "/*PRG#7783*/", false, true,
        CabecalhoNota{{7, 116}, {5, 116, {report::expandido}}, {12, 6}, {12, 1},
                  {15, 1}, {15, 96}, {15, 136},
                  {17, 1}, {}, {17, 112}, {17, 136},
                  {19, 1}, {19, 63}, {19, 89}, {19, 96}, {}},
        30, ColunasItem{1, 11, 65, 70, 77, 87, 97, 119, 131},
        80, 11, 1, 20,
        TotaisNota{{66, 19}, {66, 48}, {66, 77}, {66, 104}, {66, 133},
               {68, 19}, {68, 48}, {68, 77}, {68, 104}, {68, 133}},
        TransporteNota{{71, 2}, {71, 85}, {71, 90}, {71, 126},
                   {73, 2}, {73, 90}, {73, 105}, {73, 126},
                   {75, 11}, {75, 20}, {75, 106}, {75, 133}},
        BlocoTitulos::Slots, {{22, 1, 40, 22}, {23, 1, 40, 22}},
        {22, 58}, 1,
        {}, 0, kSemItem,
    };
    return d;
}

// Has neither payables nor the amount in words, and leaves a blank line before the observation.
// The item limit of 20 also covers the observation slices.
const DefinicaoLayout& Dorlesta() {
    static const DefinicaoLayout d{
        k160x86, ContraparteNota::Fornecedor, "/*PRG#7873*/", "/*PRG#7783*/", "", "/*PRG#7873*/", false, false,
        CabecalhoNota{{}, {6, 113, {report::expandido}}, {14, 12}, {14, 56},
                  {18, 12}, {18, 101}, {18, 140},
                  {20, 12}, {}, {20, 112}, {20, 140},
                  {23, 12}, {23, 65}, {23, 91}, {23, 98}, {}},
        29, ColunasItem{12, 22, 0, 0, 91, 96, 109, 133, 147},
        133, 22, 2, 20,
        TotaisNota{{57, 23}, {57, 52}, {57, 83}, {57, 111}, {57, 141},
               {59, 23}, {59, 52}, {59, 83}, {59, 111}, {59, 141}},
        TransporteNota{{63, 12}, {63, 93}, {63, 100}, {63, 126},
                   {65, 12}, {65, 85}, {65, 118}, {65, 124},
                   {68, 15}, {68, 38}, {68, 120}, {68, 141}},
        BlocoTitulos::Nenhum, {},
        {}, 0,
        {}, 0, kSemItem,
    };
    return d;
}

// Like Dorlesta in what it prints and leaves out, on a page of 100 lines with positions of its
// own.
const DefinicaoLayout& Oskeda() {
    static const DefinicaoLayout d{
        PaginaNota{160, 100, report::Oito, report::S20cpp, true, std::nullopt},
        ContraparteNota::Fornecedor, "/*PRG#7873*/", "/*PRG#7783*/", "", "/*PRG#7873*/", false, false,
        CabecalhoNota{{}, {1, 127, {report::expandido}}, {11, 12}, {11, 59},
                  {15, 12}, {15, 114}, {15, 149},
                  {17, 12}, {17, 89}, {17, 121}, {17, 149},
                  {20, 12}, {20, 66}, {20, 98}, {20, 106}, {}},
        26, ColunasItem{11, 21, 0, 0, 99, 109, 124, 145, 157},
        133, 22, 2, 20,
        TotaisNota{{58, 23}, {58, 52}, {58, 83}, {58, 111}, {58, 141},
               {61, 23}, {61, 52}, {61, 83}, {61, 111}, {61, 141}},
        TransporteNota{{65, 12}, {65, 102}, {65, 107}, {65, 133},
                   {67, 12}, {67, 87}, {67, 128}, {67, 133},
                   {70, 15}, {70, 28}, {70, 120}, {70, 145}},
        BlocoTitulos::Nenhum, {},
        {}, 0,
        {}, 0, kSemItem,
    };
    return d;
}

}  // namespace

KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaCormevaVastiga) {
    (void)AOwner;
    ImprimePaginaInteira(Vastiga(), RDprint, SequencialNotaEntrada);
}

KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaCormevaSemuro) {
    (void)AOwner;
    ImprimePaginaInteira(Semuro(), RDprint, SequencialNotaEntrada);
}

KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaGoltrevo) {
    (void)AOwner;
    ImprimePaginaInteira(Goltrevo(), RDprint, SequencialNotaEntrada);
}

KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaCormeva) {
    // Runs before this form writes anything. Company 4 is paired with the Vastiga form and 5 with
    // Semuro. Both share the signature given by the macro, so their addresses fit the table, and
    // neither dispatches further, so the calls cannot go round in a circle.
    DespachaPorEmpresa(AOwner, RDprint, SequencialNotaEntrada,
                       {{4, &ImprimeNotaEntradaCormevaVastiga}, {5, &ImprimeNotaEntradaCormevaSemuro}});
    ImprimePaginaInteira(Cormeva(), RDprint, SequencialNotaEntrada);
}

KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaPlenduro) {
    (void)AOwner;
    ImprimePaginaInteira(Plenduro(), RDprint, SequencialNotaEntrada);
}

KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaDorlesta) {
    // Company 3 is paired with the Plenduro form, which does no dispatch of its own.
    DespachaPorEmpresa(AOwner, RDprint, SequencialNotaEntrada, {{3, &ImprimeNotaEntradaPlenduro}});
    ImprimePaginaInteira(Dorlesta(), RDprint, SequencialNotaEntrada);
}

KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaOskeda) {
    // The same pairing as in Dorlesta; a change of company 3's form has to be made in both places.
    DespachaPorEmpresa(AOwner, RDprint, SequencialNotaEntrada, {{3, &ImprimeNotaEntradaPlenduro}});
    ImprimePaginaInteira(Oskeda(), RDprint, SequencialNotaEntrada);
}

}  // namespace korva
