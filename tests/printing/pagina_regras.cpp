// The rules the full-page forms share, through their exports: the item
// limit and its message, the payables slots, the amount in words, blank
// zero columns, the set-up dialog of a first print, and the printed mark
// set only once the job has been handed over.
#include <string>
#include <vector>

#include "platform/rtl/exception.h"
#include "platform/rtl/extenso.h"
#include "platform/rtl/strings.h"
#include "tests/printing/pagina_apoio.h"

namespace pagina_teste {
namespace {

const char* const kLimite = "A nota possui mais itens que o permitido!";

struct CasoLimite {
    const char* exportacao;
    int itens;
    int tamanhoObservacao;  // characters of a one-line observation
    bool imprime;
    int primeiraLinha, colunaCodigo;
};

void PrintTo(const CasoLimite& c, std::ostream* os) {
    *os << c.exportacao << " " << c.itens << " items, observation " << c.tamanhoObservacao;
}

class LimiteItens : public PaginaTeste, public ::testing::WithParamInterface<CasoLimite> {};

// Items plus observation slices are counted; the limit itself still prints.
TEST_P(LimiteItens, CountsItemAndObservationLines) {
    const CasoLimite& c = GetParam();
    NotaTeste n;
    n.itens = c.itens;
    n.observacoes = std::string(static_cast<size_t>(c.tamanhoObservacao), 'x');
    NovaNota(n);
    if (c.imprime) {
        Imprime(c.exportacao, n.sequencial);
        EXPECT_TRUE(runner->Messages().empty());
        ASSERT_EQ(impressoes, 1);
        // The item lines: the material codes (9001...) in the code column
        // (above the lower list of the model).
        std::vector<int> linhas;
        for (const auto& s : rd.Paginas()[0].segments)
            if (s.column == c.colunaCodigo && s.line < 60 && s.text.rfind("90", 0) == 0 && s.text.size() == 4)
                linhas.push_back(s.line);
        ASSERT_EQ(static_cast<int>(linhas.size()), c.itens);
        EXPECT_EQ(linhas.front(), c.primeiraLinha);
        EXPECT_EQ(linhas.back(), c.primeiraLinha + c.itens - 1);
        EXPECT_EQ(UsoInterno(n.sequencial), "I");
    } else {
        runner->Answer(kLimite, ui::mrOk);
        EXPECT_THROW(Imprime(c.exportacao, n.sequencial), rtl::EAbort);
        ASSERT_EQ(runner->Messages().size(), 1u);
        EXPECT_EQ(runner->Messages()[0].Text, kLimite);
        EXPECT_EQ(runner->Messages()[0].Kind, ui::MsgDlgType::mtInformation);
        EXPECT_EQ(runner->Messages()[0].Buttons, ui::mbOK);
        EXPECT_EQ(impressoes, 0);
        EXPECT_EQ(setups, 0);
        EXPECT_FALSE(rd.Aberto());  // the job was dropped: the component prints again
        EXPECT_EQ(UsoInterno(n.sequencial), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    PaginaInteira, LimiteItens,
    ::testing::Values(
        // Vastiga: 20 lines; a slice of observation is one more line.
        CasoLimite{"ex_imprime_nota_entrada_cormeva_vastiga", 20, 0, true, 22, 9},
        CasoLimite{"ex_imprime_nota_entrada_cormeva_vastiga", 20, 1, false, 0, 0},
        CasoLimite{"ex_imprime_nota_entrada_cormeva_vastiga", 17, 400, true, 22, 9},
        CasoLimite{"ex_imprime_nota_entrada_cormeva_vastiga", 18, 400, false, 0, 0},
        // Goltrevo: 13 lines; 12 items and two slices of 80 are 14.
        CasoLimite{"ex_ImpressaoNotaEntradaGoltrevo", 13, 0, true, 22, 1},
        CasoLimite{"ex_ImpressaoNotaEntradaGoltrevo", 12, 81, false, 0, 0},
        CasoLimite{"ex_imprime_nota_entrada_cormeva_semuro", 20, 0, true, 21, 6},
        CasoLimite{"ex_imprime_nota_entrada_cormeva", 20, 0, true, 33, 1},
        CasoLimite{"ex_imprime_nota_entrada_cormeva", 19, 81, false, 0, 0},
        CasoLimite{"ex_imprime_nota_entrada_dorlesta", 21, 0, false, 0, 0},
        CasoLimite{"ex_ImprimeNotaEntradaOskeda", 20, 0, true, 26, 11}));

// A 400-character observation: three slices of 122 from the line after the
// last item, the last 34 characters dropped; the totals stay on line 43.
TEST_F(PaginaTeste, ObservationIsCutIntoThreeSlicesOf122) {
    NotaTeste n;
    n.itens = 2;
    std::string obs;
    for (int i = 0; i < 400; ++i) obs += static_cast<char>('a' + i % 26);
    n.observacoes = obs.substr(0, 150) + "\r\n" + obs.substr(150);  // lines are joined by one blank
    NovaNota(n);
    Imprime("ex_imprime_nota_entrada_cormeva_vastiga", n.sequencial);
    std::string junto = obs.substr(0, 150) + " " + obs.substr(150);
    EXPECT_EQ(TextoEm(0, 24, 16), junto.substr(0, 122));
    EXPECT_EQ(TextoEm(0, 25, 16), junto.substr(122, 122));
    EXPECT_EQ(TextoEm(0, 26, 16), junto.substr(244, 122));
    EXPECT_EQ(TextoEm(0, 27, 16), "");
    EXPECT_EQ(TextoEm(0, 43, 126), "     60,00");
}

TEST_F(PaginaTeste, FiveOfSixPayablesFillTheSlotsOfTheModel) {
    NotaTeste n;
    for (int i = 1; i <= 6; ++i) n.titulos.push_back({"T" + std::to_string(i), "0" + std::to_string(i) + "/01/2027", i * 100.0});
    NovaNota(n);
    Imprime("ex_imprime_nota_entrada_cormeva_vastiga", n.sequencial);
    struct Slot {
        int linha, numero, vencimento, valor;
    };
    const Slot slots[] = {{17, 12, 38, 57}, {17, 79, 104, 123}, {18, 12, 38, 57}, {18, 79, 104, 123}, {19, 79, 104, 123}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(TextoEm(0, slots[i].linha, slots[i].numero), "T" + std::to_string(i + 1));
        EXPECT_EQ(TextoEm(0, slots[i].linha, slots[i].vencimento), "0" + std::to_string(i + 1) + "/01/2027");
        EXPECT_EQ(TextoEm(0, slots[i].linha, slots[i].valor), "    " + std::to_string(i + 1) + "00,00");
    }
    EXPECT_EQ(TextoEm(0, 19, 12), "");
    for (const auto& s : rd.Paginas()[0].segments) EXPECT_NE(s.text, "T6");
}

// Goltrevo lists every payable: 30-character entries at 1, 41 and 81; the
// fourth would pass column 146 and starts the next line.
TEST_F(PaginaTeste, PayablesFlowAcrossTheLinesOfTheSupplierForm) {
    NotaTeste n;
    for (int i = 1; i <= 4; ++i) n.titulos.push_back({"NF-1234" + std::to_string(i), "15/01/2027", 1234.56});
    NovaNota(n);
    Imprime("ex_ImpressaoNotaEntradaGoltrevo", n.sequencial);
    EXPECT_EQ(TextoEm(0, 18, 1), "NF-12341  15/01/2027  1.234,56");
    EXPECT_EQ(TextoEm(0, 18, 41), "NF-12342  15/01/2027  1.234,56");
    EXPECT_EQ(TextoEm(0, 18, 81), "NF-12343  15/01/2027  1.234,56");
    EXPECT_EQ(TextoEm(0, 19, 1), "NF-12344  15/01/2027  1.234,56");
    EXPECT_EQ(TextoEm(0, 18, 121), "");
}

// Cormeva: the amount in words in slices of 80 from line 27; the payables
// start on the line of the last slice, three at most.
TEST_F(PaginaTeste, PayablesFollowTheLastSliceOfTheAmountInWords) {
    NotaTeste n;
    n.valorTotal = 987654.32;
    for (int i = 1; i <= 4; ++i) n.titulos.push_back({"P" + std::to_string(i), "10/02/2027", 10.0 * i});
    NovaNota(n);
    std::string extenso = rtl::UpperCase(rtl::ValorPorExtenso(987654.32));
    ASSERT_GT(rtl::Length(extenso), 80);
    ASSERT_LE(rtl::Length(extenso), 160);
    Imprime("ex_imprime_nota_entrada_cormeva", n.sequencial);
    EXPECT_EQ(TextoEm(0, 27, 14), rtl::Copy(extenso, 1, 80));
    EXPECT_EQ(TextoEm(0, 28, 14), rtl::Copy(extenso, 81, 80));
    EXPECT_EQ(TextoEm(0, 29, 14), "");
    EXPECT_EQ(TextoEm(0, 28, 101), "P1");
    EXPECT_EQ(TextoEm(0, 29, 101), "P2");
    EXPECT_EQ(TextoEm(0, 30, 101), "P3");
    EXPECT_EQ(TextoEm(0, 30, 123), "10/02/2027");
    EXPECT_EQ(TextoEm(0, 30, 145), "     30,00");
    EXPECT_EQ(TextoEm(0, 31, 101), "");
}

TEST_F(PaginaTeste, ZeroQuantityAndValueLeaveTheirColumnsBlank) {
    NotaTeste n;
    n.itens = 1;
    NovaNota(n);
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET QUANTIDADE_UND = 0, VALOR_UNITARIO_ITEM = 0, ICMS = NULL"
            " WHERE SEQUENCIAL_NOTA_ENTRADA = 30001");
    Imprime("ex_imprime_nota_entrada_cormeva_vastiga", n.sequencial);
    EXPECT_EQ(TextoEm(0, 22, 9), "9001");
    EXPECT_EQ(TextoEm(0, 22, 16), "PRODUTO 01");
    EXPECT_EQ(TextoEm(0, 22, 82), "UN");
    EXPECT_EQ(TextoEm(0, 22, 91), "");
    EXPECT_EQ(TextoEm(0, 22, 104), "");
    EXPECT_EQ(TextoEm(0, 22, 122), "     10,00");
    EXPECT_EQ(TextoEm(0, 22, 134), "");
}

// The set-up dialog comes with the first print through a component only;
// printing again is allowed and marks again.
TEST_F(PaginaTeste, FirstPrintThroughAComponentShowsTheSetUpDialog) {
    EXPECT_EQ(rd.Tag, 0);
    Imprime("ex_imprime_nota_entrada_cormeva", 20001);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(rd.Tag, 1);
    EXPECT_EQ(impressoes, 1);
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET USO_INTERNO = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 20001");
    Imprime("ex_imprime_nota_entrada_cormeva", 20001);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(impressoes, 2);
    EXPECT_EQ(UsoInterno(20001), "I");
}

// Cancelling the dialog prints nothing, is not asked again, and still marks.
TEST_F(PaginaTeste, CancelledSetUpPrintsNothingAndStillMarks) {
    setupConfirma = false;
    Imprime("ex_ImprimeNotaEntradaOskeda", 20001);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(impressoes, 0);
    EXPECT_EQ(rd.Tag, 1);
    EXPECT_EQ(UsoInterno(20001), "I");
}

// A print that fails when the job is handed over leaves the invoice unmarked.
TEST_F(PaginaTeste, FailedPrintLeavesTheInvoiceUnmarked) {
    rd.OnImprimir = [](report::TRDprint&) { throw rtl::Exception("Impressora desligada"); };
    EXPECT_THROW(Imprime("ex_imprime_nota_entrada_dorlesta", 20001), rtl::Exception);
    EXPECT_EQ(UsoInterno(20001), "");
    rd.OnImprimir = [this](report::TRDprint&) { ++impressoes; };
    Imprime("ex_imprime_nota_entrada_dorlesta", 20001);
    EXPECT_EQ(impressoes, 1);
    EXPECT_EQ(UsoInterno(20001), "I");
}

// The counterparty joins are inner: without the customer (or the supplier,
// on the supplier forms) there is no header row, no page and no mark.
TEST_F(PaginaTeste, InvoiceWithoutTheCounterpartyPrintsNothing) {
    struct Caso {
        const char* exportacao;
        bool semCliente;
    };
    const Caso casos[] = {{"ex_imprime_nota_entrada_cormeva", true},
                          {"ex_imprime_nota_entrada_cormeva_vastiga", true},
                          {"ex_ImpressaoNotaEntradaGoltrevo", false},
                          {"ex_imprime_nota_entrada_dorlesta", false}};
    double seq = 30100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.exportacao);
        NotaTeste n;
        n.sequencial = ++seq;
        if (c.semCliente) n.cliente = rtl::Null();
        else n.fornecedor = rtl::Null();
        NovaNota(n);
        Imprime(c.exportacao, n.sequencial);
        EXPECT_EQ(impressoes, 0);
        EXPECT_FALSE(rd.Aberto());
        EXPECT_EQ(UsoInterno(n.sequencial), "");
    }
    Imprime("ex_imprime_nota_entrada_cormeva", 99999);  // no such invoice
    EXPECT_EQ(impressoes, 0);
    EXPECT_EQ(setups, 0);
    // The component is free for the next invoice.
    Imprime("ex_imprime_nota_entrada_cormeva", 20001);
    EXPECT_EQ(impressoes, 1);
}

// A dispatched invoice runs one job, the called form's, and is marked by it.
TEST_F(PaginaTeste, DispatchedInvoiceRunsOnlyTheCalledFormsJob) {
    EXPECT_THROW(Imprime("ex_imprime_nota_entrada_cormeva", 20002), rtl::EAbort);
    EXPECT_EQ(impressoes, 1);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(rd.TamanhoQteColunas, 150);
    EXPECT_EQ(UsoInterno(20002), "I");
    // Company 1 stays on the form itself.
    Imprime("ex_imprime_nota_entrada_cormeva", 20001);
    EXPECT_EQ(impressoes, 2);
    EXPECT_EQ(rd.TamanhoQteColunas, 160);
}

// The printed page as the host would keep it: a PDF of its grid.
TEST_F(PaginaTeste, PageRendersToPdf) {
    Imprime("ex_imprime_nota_entrada_cormeva_vastiga", 20001);
    std::string arquivo = ::testing::TempDir() + "vastiga_20001.pdf";
    rd.SavePdf(arquivo);
    std::string pdf = LeArquivo(arquivo);
    ASSERT_GT(pdf.size(), 1000u);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
}

}  // namespace
}  // namespace pagina_teste
