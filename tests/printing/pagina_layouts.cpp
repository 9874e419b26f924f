// Each full-page form through its export, on the demo invoices: the page
// set-up, every field at its place in its font, one job, the printed mark;
// and the company dispatch between forms.
#include "tests/printing/pagina_apoio.h"

#include <ostream>

#include "platform/rtl/exception.h"

namespace pagina_teste {
namespace {

struct Caso {
    const char* exportacao;
    double nota;
    const char* pagina;  // expected page
    int colunas, linhas;
    report::TTamanhoLPP lpp;
    bool despacha = false;  // handed to another form: the export ends with the silent abort
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.exportacao << "(" << c.nota << ")"; }

class Formularios : public PaginaTeste, public ::testing::WithParamInterface<Caso> {};

TEST_P(Formularios, PrintTheInvoiceOnTheFormAndMarkIt) {
    const Caso& c = GetParam();
    if (c.despacha)
        EXPECT_THROW(Imprime(c.exportacao, c.nota), rtl::EAbort);
    else
        Imprime(c.exportacao, c.nota);
    EXPECT_TRUE(runner->Messages().empty());
    ASSERT_EQ(rd.QuantidadePaginas(), 1);
    EXPECT_EQ(impressoes, 1);
    EXPECT_EQ(rd.TamanhoQteColunas, c.colunas);
    EXPECT_EQ(rd.TamanhoQteLinhas, c.linhas);
    EXPECT_EQ(rd.TamanhoQteLPP, c.lpp);
    EXPECT_EQ(rd.FonteTamanhoPadrao, report::S20cpp);
    EXPECT_TRUE(rd.UsaGerenciadorImpr);
    EXPECT_FALSE(rd.Aberto());
    ComparaPagina(0, c.pagina);
    EXPECT_EQ(UsoInterno(c.nota), "I");
}

INSTANTIATE_TEST_SUITE_P(
    PaginaInteira, Formularios,
    ::testing::Values(
        Caso{"ex_imprime_nota_entrada_cormeva_vastiga", 20001, "vastiga_20001.txt", 150, 96, report::Oito},
        Caso{"ex_imprime_nota_entrada_cormeva_semuro", 20001, "semuro_20001.txt", 150, 96, report::Oito},
        Caso{"ex_ImpressaoNotaEntradaGoltrevo", 20001, "goltrevo_20001.txt", 160, 66, report::Seis},
        Caso{"ex_imprime_nota_entrada_cormeva", 20001, "cormeva_20001.txt", 160, 86, report::Oito},
        Caso{"ex_imprime_nota_entrada_dorlesta", 20001, "dorlesta_20001.txt", 160, 86, report::Oito},
        Caso{"ex_ImprimeNotaEntradaOskeda", 20001, "oskeda_20001.txt", 160, 100, report::Oito},
        // Company dispatch: 4 and 5 go to their own forms, 3 to the producer form.
        Caso{"ex_imprime_nota_entrada_cormeva", 20002, "vastiga_20002.txt", 150, 96, report::Oito, true},
        Caso{"ex_imprime_nota_entrada_cormeva", 20003, "semuro_20003.txt", 150, 96, report::Oito, true},
        Caso{"ex_imprime_nota_entrada_dorlesta", 20004, "plenduro_20004.txt", 160, 86, report::Oito, true},
        Caso{"ex_ImprimeNotaEntradaOskeda", 20004, "plenduro_20004.txt", 160, 86, report::Oito, true}));

}  // namespace
}  // namespace pagina_teste
