// The continuous layouts through their exports, as the host calls them: the
// pages of each member with the carry lines, voided total boxes and the
// repeated header when the item area fills; the observation that moves the
// last item; blank columns, the company dispatch of the Cormeva members, the
// set-up dialog once per component and the printed mark.
#include <string>
#include <vector>

#include "platform/rtl/exception.h"
#include "printing/continuo_apoio.h"

namespace continuo_teste {
namespace {

// The observation of 200 characters (two slices of 130) and of 140.
std::string Observacao(size_t tamanho) {
    std::string o;
    for (int i = 0; i < 4; ++i) o += "Entrega conforme pedido 778, conferida na portaria por Joao. ";
    return o.substr(0, tamanho - 1) + ".";
}

class Continuo : public ContinuoTeste {
protected:
    NotaTeste Nota(int itens, const std::string& observacoes = "") {
        NotaTeste n;
        n.itens = itens;
        n.observacoes = observacoes;
        n.valorTotal = 10.0 * itens * (itens + 1) / 2;
        return n;
    }
};

TEST_F(Continuo, EachMemberTurnsThePageWithCarryLinesVoidedBoxesAndTheHeaderAgain) {
    struct Caso {
        const char* exportacao;
        int itens;
        std::string observacoes;
        const char* fixture;
    };
    const Caso casos[] = {
        // 33 items on 32 lines: the 33rd opens page 2 after the brought-forward line.
        {"ex_ImpressaoNotaEntradaTremoska", 33, "Obs curta.", "Tremoska_33itens"},
        // 25 items fit, but not with the two observation slices: item 25 moves.
        {"ex_imprime_nota_entrada_cormeva_continuo", 25, Observacao(200), "CormevaContinuo_25itens"},
        {"ex_imprime_nota_entrada_cormeva_olmira", 25, "", "CormevaOlmira_25itens"},
        {"ex_imprime_nota_entrada_cormeva_pradelo", 26, Observacao(140), "CormevaPradelo_26itens"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.exportacao);
        NotaTeste n = Nota(c.itens, c.observacoes);
        NovaNota(n);
        Imprime(c.exportacao, n.sequencial);
        ASSERT_EQ(rd.QuantidadePaginas(), 2);
        Compara(0, std::string(c.fixture) + "_p1.txt");
        Compara(1, std::string(c.fixture) + "_p2.txt");
        EXPECT_EQ(UsoInterno(n.sequencial), "I");
        EXPECT_EQ(impressoes, 1);
        Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 30001");
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 30001");
        impressoes = 0;
    }
    // One component: the set-up dialog only before its first job.
    EXPECT_EQ(setups, 1);
}

TEST_F(Continuo, AFullItemAreaAloneStaysOnOnePage) {
    NovaNota(Nota(32));
    Imprime("ex_ImpressaoNotaEntradaTremoska", 30001);
    ASSERT_EQ(rd.QuantidadePaginas(), 1);
    std::vector<int> linhas = LinhasNaColuna(0, 2);  // the material code column
    ASSERT_EQ(linhas.size(), 32u);
    EXPECT_EQ(linhas.front(), 24);
    EXPECT_EQ(linhas.back(), 55);
    EXPECT_EQ(Contem(0, "A TRANSPORTAR"), 0);
    EXPECT_EQ(Contem(0, "DE TRANSPORTE"), 0);
    EXPECT_EQ(Contem(0, "********"), 0);
    EXPECT_EQ(EscritoEm(0, 61, 145), "  5.280,00");
}

TEST_F(Continuo, ABlankObservationTakesNoSliceAndAnInvoiceWithoutItemsPrintsNone) {
    // Blank lines only: no slice, so 25 items still fit on the first form.
    NovaNota(Nota(25, "   \r\n  \r\n"));
    Imprime("ex_imprime_nota_entrada_cormeva_continuo", 30001);
    ASSERT_EQ(rd.QuantidadePaginas(), 1);
    // Column 11 holds the observation slices; only the volumes box is there.
    EXPECT_EQ(LinhasNaColuna(0, 11), std::vector<int>{67});

    NotaTeste vazia = Nota(0, "Sem itens nesta nota.");
    vazia.sequencial = 30002;
    NovaNota(vazia);
    Imprime("ex_imprime_nota_entrada_cormeva_continuo", 30002);
    ASSERT_EQ(rd.QuantidadePaginas(), 1);
    EXPECT_EQ(Contem(0, "Sem itens"), 0);
    EXPECT_EQ(EscritoEm(0, 13, 2), " 00000502 - COOPERATIVA VALE DO RIO");
    EXPECT_EQ(EscritoEm(0, 63, 3), "TRANSPORTES RAPIDO SUL LTDA");
    EXPECT_EQ(EscritoEm(0, 57, 145), "      0,00");
    EXPECT_EQ(UsoInterno(30002), "I");
}

TEST_F(Continuo, ZeroAmountsOfAnItemLeaveTheirColumnsBlank) {
    NovaNota(Nota(2));
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET QUANTIDADE_UND = 0, VALOR_UNITARIO_ITEM = 0, VALOR_TOTAL = 0,"
            " ICMS = 0 WHERE SEQUENCIAL_ITEM_ENTRADA = 3000101");
    Imprime("ex_imprime_nota_entrada_cormeva_pradelo", 30001);
    ASSERT_EQ(rd.QuantidadePaginas(), 1);
    std::vector<std::string> linha26;
    for (const auto& s : rd.Paginas()[0].segments)
        if (s.line == 26) linha26.push_back(std::to_string(s.column) + "=" + s.text);
    EXPECT_EQ(linha26, (std::vector<std::string>{"2=9001", "14=PRODUTO 01", "89=UN"}));
    EXPECT_EQ(EscritoEm(0, 27, 61), "002");
    EXPECT_EQ(EscritoEm(0, 27, 153), "12,0");
    // The invoice number of this form's closing box.
    EXPECT_EQ(EscritoEm(0, 69, 108), "000777");
}

TEST_F(Continuo, CormevaMembersHandCompanies4And5ToTheirFullPageForms) {
    struct Caso {
        int empresa;
        const char* direta;
    };
    const Caso casos[] = {{4, "ex_imprime_nota_entrada_cormeva_vastiga"},
                          {5, "ex_imprime_nota_entrada_cormeva_semuro"}};
    const char* membros[] = {"ex_imprime_nota_entrada_cormeva_continuo", "ex_imprime_nota_entrada_cormeva_olmira",
                             "ex_imprime_nota_entrada_cormeva_pradelo"};
    double seq = 30010;
    for (const Caso& c : casos) {
        NotaTeste n = Nota(3, "Nota da unidade.");
        n.sequencial = seq++;
        n.empresa = c.empresa;
        NovaNota(n);
        report::TRDprint direto;
        direto.OnImprimir = [](report::TRDprint&) {};
        direto.Tag = 1;
        pagina_teste::Exportacao(c.direta)(nullptr, &direto, n.sequencial);
        ASSERT_EQ(direto.QuantidadePaginas(), 1);
        for (const char* membro : membros) {
            SCOPED_TRACE(std::string(membro) + " company " + std::to_string(c.empresa));
            Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET USO_INTERNO = NULL");
            impressoes = 0;
            // The member's own print ends with the silent abort, which
            // passes to the caller.
            EXPECT_THROW(Imprime(membro, n.sequencial), rtl::EAbort);
            EXPECT_EQ(impressoes, 1);
            EXPECT_EQ(rd.TamanhoQteColunas, 150);
            ASSERT_EQ(rd.QuantidadePaginas(), 1);
            EXPECT_EQ(Escritas(rd.Paginas()[0]), Escritas(direto.Paginas()[0]));
            EXPECT_EQ(UsoInterno(n.sequencial), "I");
        }
        // Tremoska reads the company and prints its own form.
        impressoes = 0;
        Imprime("ex_ImpressaoNotaEntradaTremoska", n.sequencial);
        EXPECT_EQ(rd.TamanhoQteColunas, 165);
        EXPECT_EQ(impressoes, 1);
    }
}

TEST_F(Continuo, SetupOncePerComponentAndTheMarkEvenWhenTheUserCancels) {
    NovaNota(Nota(3));
    setupConfirma = false;
    Imprime("ex_imprime_nota_entrada_cormeva_olmira", 30001);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(rd.Tag, 1);
    EXPECT_EQ(impressoes, 0);  // cancelled: nothing reaches the printer
    EXPECT_EQ(UsoInterno(30001), "I");
    EXPECT_FALSE(rd.Aberto());

    Imprime("ex_imprime_nota_entrada_cormeva_olmira", 30001);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(impressoes, 1);
    EXPECT_EQ(rd.QuantidadePaginas(), 1);
}

TEST_F(Continuo, AnUnknownKeyClosesAnEmptyJobAndMarksNothing) {
    Imprime("ex_ImpressaoNotaEntradaTremoska", 99999);
    EXPECT_FALSE(rd.Aberto());
    EXPECT_EQ(rd.QuantidadePaginas(), 0);
    EXPECT_EQ(impressoes, 0);
    EXPECT_EQ(setups, 1);
    // An invoice without customer has no header row either.
    NotaTeste n = Nota(2);
    n.cliente = rtl::Null();
    NovaNota(n);
    Imprime("ex_imprime_nota_entrada_cormeva_continuo", 30001);
    EXPECT_EQ(rd.QuantidadePaginas(), 0);
    EXPECT_EQ(UsoInterno(30001), "");
}

}  // namespace
}  // namespace continuo_teste
