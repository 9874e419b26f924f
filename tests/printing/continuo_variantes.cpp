// The full-page variants through their exports: Fonvarel's goods and
// services sections with their page turns, ISS and service total;
// ZentravaVN's next number on a first print; Tulbane's entry mark by the
// company's parameters and its one instalment line; the item limit of the
// last two, and the set-up dialog and printed mark of each.
#include <string>
#include <vector>

#include "platform/rtl/exception.h"
#include "printing/continuo_apoio.h"

namespace continuo_teste {
namespace {

class Variantes : public ContinuoTeste {
protected:
    void SetUp() override {
        ContinuoTeste::SetUp();
        rd.OnPreview = [this](report::TRDprint&) { ++previews; };
    }

    NotaTeste Nota(int itens, const std::string& observacoes = "", double sequencial = 30001) {
        NotaTeste n;
        n.sequencial = sequencial;
        n.itens = itens;
        n.observacoes = observacoes;
        n.valorTotal = 10.0 * itens * (itens + 1) / 2;
        return n;
    }
    // Materials 9001.. of the goods kind up to `produtos`, services after them.
    void TiposMaterial(int produtos) {
        Executa("UPDATE KORVA_MAT.MATERIAL SET TIPO_MATERIAL = CASE WHEN CODIGO_MATERIAL <= " +
                std::to_string(9000 + produtos) + " THEN 'M' ELSE 'S' END WHERE CODIGO_MATERIAL > 9000");
    }
    void Empresa(int codigo) {
        Executa("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) VALUES (" + std::to_string(codigo) +
                ", 'Empresa de teste', 'SC')");
    }
    void NumeroNota(double sequencial, int numero, const std::string& especie = "NF", const std::string& origem = "M") {
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET NOTA_ENTRADA = " + std::to_string(numero) + ", ESPECIE = '" +
                especie + "', ORIGEM = '" + origem +
                "' WHERE SEQUENCIAL_NOTA_ENTRADA = " + std::to_string(static_cast<long long>(sequencial)));
    }
    void EsperaLimite() { runner->Answer("A nota possui mais itens que o permitido!", ui::mrOk); }

    int previews = 0;
};

std::string Repete(const std::string& texto, int vezes, size_t tamanho) {
    std::string s;
    for (int i = 0; i < vezes; ++i) s += texto;
    return s.substr(0, tamanho);
}

// ---------------------------------------------------------------- Fonvarel

TEST_F(Variantes, FonvarelPrintsGoodsAndServicesInTheirSectionsWithIssAndServiceTotal) {
    NovaNota(Nota(7, "Linha um.\r\n\r\nLinha tres."));
    TiposMaterial(4);
    Executa("INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,"
            " CODIGO_TIPO_IMPOSTO, IMPOSTO_CREDITADO) VALUES (1, 30001, 11, 5)");
    Executa("INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,"
            " CODIGO_TIPO_IMPOSTO, IMPOSTO_CREDITADO) VALUES (2, 30001, 11, 2.5)");
    Executa("INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,"
            " CODIGO_TIPO_IMPOSTO, IMPOSTO_CREDITADO) VALUES (3, 30001, 1, 99)");
    Imprime("ex_imprime_nota_entrada_fonvarel", 30001);
    ASSERT_EQ(rd.QuantidadePaginas(), 1);
    Compara(0, "Fonvarel_4produtos_3servicos_p1.txt");
    EXPECT_EQ(rd.TamanhoQteColunas, 166);
    EXPECT_EQ(rd.FonteTamanhoPadrao, report::S12cpp);
    // Shown in the preview; this form never offers the set-up dialog.
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(setups, 0);
    EXPECT_EQ(rd.Tag, 0);
    EXPECT_EQ(UsoInterno(30001), "I");
}

TEST_F(Variantes, FonvarelTurnsThePageAfterTenGoodsWithItsNumberBoxUnpaddedOnTheContinuedPage) {
    NovaNota(Nota(12, "Obs."));
    TiposMaterial(12);
    NumeroNota(30001, 1234);
    Imprime("ex_imprime_nota_entrada_fonvarel", 30001);
    ASSERT_EQ(rd.QuantidadePaginas(), 2);
    Compara(0, "Fonvarel_12produtos_p1.txt");
    Compara(1, "Fonvarel_12produtos_p2.txt");
}

// Goods without values carry no total: the continued page has no
// brought-forward line and takes the remaining goods from line 26, each
// page up to ten of them, instead of a page per row.
TEST_F(Variantes, FonvarelGoodsWithoutValuesFillTheContinuedPageToo) {
    NovaNota(Nota(12));
    TiposMaterial(12);
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_UNITARIO_ITEM = 0, VALOR_TOTAL = 0");
    Imprime("ex_imprime_nota_entrada_fonvarel", 30001);
    ASSERT_EQ(rd.QuantidadePaginas(), 2);
    EXPECT_EQ(LinhasNaColuna(0, 11), (std::vector<int>{26, 27, 28, 29, 30, 31, 32, 33, 34, 35}));
    EXPECT_EQ(LinhasNaColuna(1, 11), (std::vector<int>{26, 27}));
    EXPECT_EQ(Contem(0, "A TRANSPORTAR"), 0);
    EXPECT_EQ(Contem(1, "DE TRANSPORTE"), 0);
    EXPECT_EQ(EscritoEm(1, 84, 87), "000777");
}

TEST_F(Variantes, FonvarelLeavesZeroServiceAmountsBlankAndEndsWhenTheLastGoodsRowWaits) {
    // One goods row and 14 services: the goods row waits for the services,
    // which go first (13, a page turn, then the last with the goods row).
    NovaNota(Nota(15));
    TiposMaterial(1);
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_UNITARIO_ITEM = 0, VALOR_TOTAL = 0"
            " WHERE SEQUENCIAL_ITEM_ENTRADA = 3000102");
    Imprime("ex_imprime_nota_entrada_fonvarel", 30001);
    ASSERT_EQ(rd.QuantidadePaginas(), 2);
    // Services (description at column 5): 13 rows and their carry line on
    // page 1; on page 2 the brought-forward line and the last service.
    EXPECT_EQ(LinhasNaColuna(0, 5).size(), 13u);
    EXPECT_EQ(EscritoEm(0, 55, 28), "A TRANSPORTAR....    1.020,00");
    // The ISS and service total boxes of the continued page are voided too.
    EXPECT_EQ(EscritoEm(0, 48, 86), "******");
    EXPECT_EQ(EscritoEm(0, 53, 86), "******");
    EXPECT_EQ(EscritoEm(1, 48, 86), "");
    EXPECT_EQ(LinhasNaColuna(1, 5), std::vector<int>{43});
    EXPECT_EQ(EscritoEm(1, 42, 2).rfind("DE TRANSPORTE ..... ", 0), 0u);
    EXPECT_EQ(EscritoEm(1, 26, 11), "PRODUTO 01");  // the goods row, with the last service
    EXPECT_EQ(EscritoEm(1, 43, 5), "PRODUTO 15");
    // Service 02: quantity printed, zero unit value and total left blank.
    EXPECT_EQ(EscritoEm(0, 42, 5), "PRODUTO 02");
    EXPECT_EQ(EscritoEm(0, 42, 50), "   2,00");
    EXPECT_EQ(EscritoEm(0, 42, 65), "");
    EXPECT_EQ(EscritoEm(0, 42, 74), "");
    EXPECT_EQ(UsoInterno(30001), "I");
}

// ---------------------------------------------------------------- ZentravaVN

TEST_F(Variantes, ZentravaVNPrintsTheNextNumberOnAFirstPrintAndItsOwnAfterwards) {
    Empresa(7);
    NotaTeste n = Nota(3, Repete("Observacao da nota de entrada para o formulario. ", 6, 230));
    n.empresa = 7;
    NovaNota(n);
    NumeroNota(30001, 50);
    // The highest "NF" of the company is 100; a returned invoice (origin "D")
    // and another species do not count.
    for (auto [seq, numero, especie, origem] : {std::tuple{30002, 100, "NF", "M"}, std::tuple{30003, 900, "NF", "D"},
                                                std::tuple{30004, 500, "NFE", "M"}}) {
        NotaTeste outra = Nota(0, "", seq);
        outra.empresa = 7;
        NovaNota(outra);
        NumeroNota(seq, numero, especie, origem);
    }
    Imprime("ex_imprime_nota_entrada_zentravaVN", 30001);
    ASSERT_EQ(rd.QuantidadePaginas(), 1);
    Compara(0, "ZentravaVN_primeira_p1.txt");
    EXPECT_FALSE(rd.UsaGerenciadorImpr);
    EXPECT_EQ(Valor("SELECT NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 30001"), "50");
    EXPECT_EQ(UsoInterno(30001), "I");

    // Printed once: its own number from now on.
    Imprime("ex_imprime_nota_entrada_zentravaVN", 30001);
    EXPECT_EQ(EscritoEm(0, 4, 144), "000050");
    EXPECT_EQ(EscritoEm(0, 62, 144), "000050");
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(impressoes, 2);

    // A company that controls its series' numbering counts its own species and series.
    Executa("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, CONTROLA_NUMERACAO_NOTA, ESPECIE, SERIE)"
            " VALUES (7, 1, 'NFE', '1')");
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET USO_INTERNO = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 30001");
    Imprime("ex_imprime_nota_entrada_zentravaVN", 30001);
    EXPECT_EQ(EscritoEm(0, 4, 144), "000501");
}

TEST_F(Variantes, ZentravaVNStartsAtOneForACompanyWithoutEarlierInvoices) {
    Empresa(8);
    NotaTeste n = Nota(1);
    n.empresa = 8;
    NovaNota(n);
    NumeroNota(30001, 40, "NFP");
    Imprime("ex_imprime_nota_entrada_zentravaVN", 30001);
    EXPECT_EQ(EscritoEm(0, 4, 144), "000001");
    EXPECT_EQ(EscritoEm(0, 62, 144), "000001");
}

// ---------------------------------------------------------------- Tulbane

TEST_F(Variantes, TulbanePrintsEveryInstalmentOnOneLineAndEveryItemColumn) {
    NotaTeste n = Nota(3, "Primeira linha.\r\nSegunda linha.");
    n.titulos = {{"T1", "10/01/2027", 100}, {"T2", "10/02/2027", 2200}};
    NovaNota(n);
    Executa("DELETE FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1");
    Executa("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, IMPRIME_TIPO_NOTA) VALUES (1, 2)");
    rd.UsaGerenciadorImpr = false;
    Imprime("ex_imprime_nota_entrada_tulbane", 30001);
    ASSERT_EQ(rd.QuantidadePaginas(), 1);
    Compara(0, "Tulbane_parcelas_p1.txt");
    EXPECT_FALSE(rd.UsaGerenciadorImpr);  // left as the caller set it
    // The dialog right after opening, and once more before the first close.
    EXPECT_EQ(setups, 2);
    EXPECT_EQ(UsoInterno(30001), "I");
    Imprime("ex_imprime_nota_entrada_tulbane", 30001);
    EXPECT_EQ(setups, 3);
    EXPECT_EQ(impressoes, 2);
}

TEST_F(Variantes, TulbanePrintsTheEntryMarkOnlyForPrintTypes2And3) {
    NovaNota(Nota(1));
    struct Caso {
        const char* tipo;  // null: no parameters row
        bool marca;
    };
    for (const Caso& c : {Caso{nullptr, false}, Caso{"NULL", false}, Caso{"1", false}, Caso{"2", true},
                          Caso{"3", true}}) {
        SCOPED_TRACE(c.tipo ? c.tipo : "no row");
        Executa("DELETE FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1");
        if (c.tipo)
            Executa(std::string("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, IMPRIME_TIPO_NOTA) VALUES (1, ") +
                    c.tipo + ")");
        Imprime("ex_imprime_nota_entrada_tulbane", 30001);
        ASSERT_EQ(rd.QuantidadePaginas(), 1);
        EXPECT_EQ(EscritoEm(0, 8, 119), c.marca ? "XX" : "");
        // Without "TIT" payables the instalment line stays empty.
        EXPECT_EQ(LinhasNaColuna(0, 9), (std::vector<int>{17, 19, 21, 50, 52}));
    }
}

// ---------------------------------------------------------------- item limit

TEST_F(Variantes, ThirteenItemsPrintAndAFourteenthStopsWithTheMessage) {
    for (const char* exportacao : {"ex_imprime_nota_entrada_zentravaVN", "ex_imprime_nota_entrada_tulbane"}) {
        SCOPED_TRACE(exportacao);
        Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA IN (30001, 30002)");
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA IN (30001, 30002)");
        impressoes = 0;
        runner->ClearRecord();
        NovaNota(Nota(13));
        NovaNota(Nota(14, "", 30002));

        Imprime(exportacao, 30001);
        EXPECT_EQ(rd.QuantidadePaginas(), 1);
        EXPECT_EQ(impressoes, 1);
        EXPECT_EQ(UsoInterno(30001), "I");

        EsperaLimite();
        EXPECT_THROW(Imprime(exportacao, 30002), rtl::EAbort);
        ASSERT_EQ(runner->Messages().size(), 1u);
        EXPECT_EQ(runner->Messages()[0].Text, "A nota possui mais itens que o permitido!");
        EXPECT_EQ(runner->Messages()[0].Kind, ui::MsgDlgType::mtInformation);
        EXPECT_EQ(impressoes, 1);  // nothing reached the printer
        EXPECT_FALSE(rd.Aberto());
        EXPECT_EQ(UsoInterno(30002), "");

        // The component prints its next job.
        Imprime(exportacao, 30001);
        EXPECT_EQ(impressoes, 2);
    }
}

TEST_F(Variantes, AKeyWithoutHeaderRowPrintsNothingAndLeavesTheComponentReady) {
    struct Caso {
        const char* exportacao;
        int setups;  // Tulbane offers the dialog right after opening
        int previews;
    };
    for (const Caso& c : {Caso{"ex_imprime_nota_entrada_zentravaVN", 0, 0}, Caso{"ex_imprime_nota_entrada_tulbane", 1, 0},
                          Caso{"ex_imprime_nota_entrada_fonvarel", 0, 0}}) {
        SCOPED_TRACE(c.exportacao);
        setups = previews = 0;
        Imprime(c.exportacao, 99999);
        EXPECT_FALSE(rd.Aberto());
        EXPECT_EQ(rd.QuantidadePaginas(), 0);
        EXPECT_EQ(impressoes, 0);
        EXPECT_EQ(previews, c.previews);
        EXPECT_EQ(setups, c.setups);
    }
    // An invoice without supplier has no header row either, and stays unmarked.
    NotaTeste n = Nota(2);
    n.fornecedor = rtl::Null();
    NovaNota(n);
    Imprime("ex_imprime_nota_entrada_zentravaVN", 30001);
    EXPECT_EQ(rd.QuantidadePaginas(), 0);
    EXPECT_EQ(UsoInterno(30001), "");
}

}  // namespace
}  // namespace continuo_teste
