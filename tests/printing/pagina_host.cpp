// The host's print command: the export found by its exact name, the pages
// of the job written as text or PDF, nothing written when nothing printed.
#include <cstdio>
#include <filesystem>
#include <string>

#include "host/print.h"
#include "tests/printing/pagina_apoio.h"

namespace pagina_teste {
namespace {

class ComandoImpressao : public PaginaTeste {
protected:
    std::string Arquivo(const std::string& nome) {
        std::string caminho = ::testing::TempDir() + nome;
        std::remove(caminho.c_str());
        return caminho;
    }
};

TEST_F(ComandoImpressao, WritesThePageGridOfTheJob) {
    std::string saida = Arquivo("comando_vastiga.txt");
    ASSERT_EQ(korva_host::PrintInvoice(Biblioteca(), {"ex_imprime_nota_entrada_cormeva_vastiga", 20001, saida}), 0);
    std::string texto = LeArquivo(saida);
    // Line 3: the mark at column 100, the number expanded (one blank after
    // each digit) from column 120.
    size_t inicio = 0;
    for (int i = 1; i < 3; ++i) inicio = texto.find('\n', inicio) + 1;
    std::string linha3 = texto.substr(inicio, texto.find('\n', inicio) - inicio);
    EXPECT_EQ(linha3, std::string(99, ' ') + "XX" + std::string(18, ' ') + "0 0 4 5 2 1");
    EXPECT_EQ(UsoInterno(20001), "I");
}

TEST_F(ComandoImpressao, FollowsTheDispatchAndWritesPdf) {
    std::string saida = Arquivo("comando_cormeva.pdf");
    ASSERT_EQ(korva_host::PrintInvoice(Biblioteca(), {"ex_imprime_nota_entrada_cormeva", 20002, saida}), 0);
    EXPECT_EQ(LeArquivo(saida).substr(0, 5), "%PDF-");
    EXPECT_EQ(UsoInterno(20002), "I");
}

TEST_F(ComandoImpressao, WritesNothingWhenNothingIsPrinted) {
    NotaTeste n;
    n.itens = 14;
    NovaNota(n);
    struct Caso {
        const char* exportacao;
        double nota;
    };
    for (const Caso& c : {Caso{"ex_ImpressaoNotaEntradaGoltrevo", n.sequencial},  // item limit
                          Caso{"ex_imprime_nota_entrada_cormeva", 99999},        // no invoice
                          Caso{"ex_imprime_nota_entrada_Cormeva", 20001}}) {     // no such export
        SCOPED_TRACE(c.exportacao);
        std::string saida = Arquivo("comando_nada.txt");
        EXPECT_EQ(korva_host::PrintInvoice(Biblioteca(), {c.exportacao, c.nota, saida}), 1);
        EXPECT_FALSE(std::filesystem::exists(saida)) << "a file was written";
    }
    EXPECT_EQ(UsoInterno(n.sequencial), "");
    EXPECT_EQ(UsoInterno(20001), "");
}

}  // namespace
}  // namespace pagina_teste
