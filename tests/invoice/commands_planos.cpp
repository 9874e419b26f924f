// The plans of the statements the register runs, read from SQLite as the
// screen builds them: the list as it opens, each field of the search bar,
// the queue of documents (and its ignored view) and the MultiCT-e tab. None
// may read a table that grows with the company's work once for every row
// of another: that is what made a year's register take half a minute.
#include "tests/invoice/commands_apoio.h"
#include "tests/support/planos.h"

namespace comandos_teste {
namespace {

class PlanosRegistro : public RegistroTeste {
protected:
    void SetUp() override {
        RegistroTeste::SetUp();
        // Twenty invoices with access keys in the list; the demo store
        // brings the queue's documents and the MultiCT-e.
        for (int i = 0; i < 20; ++i) {
            NotaTeste n = Nota(9500 + i, 700 + i);
            n.chave = "4226114598732100010655001000009" + std::to_string(100 + i) + "1000099015";
            NovaNota(n);
        }
        ASSERT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA"), "20");
    }

};

TEST_F(PlanosRegistro, TheListItsSearchesTheQueueAndTheMultiCteTabReadEveryLargeTableThroughAnIndex) {
    teste::Planos planos(*conn);
    ASSERT_NE(Abre(), nullptr);
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    EXPECT_EQ(NumerosListados().size(), 20u);
    planos.ConfereLeituras("lista ao abrir");

    // Each field of the search bar, as typed by the clerk.
    const std::pair<int, std::string> buscas[] = {
        {0, "705"},
        {1, "42261145987321000106550010000091051000099015"},
        {2, "301"},
        {3, "45987321000106"},
        {4, "METALURGICA"},
    };
    for (const auto& [campo, valor] : buscas) {
        planos.Esquece();
        Localiza(campo, valor);
        ASSERT_TRUE(falhas.empty()) << falhas.front();
        planos.ConfereLeituras("busca pelo campo " + std::to_string(campo));
    }
    planos.Esquece();
    Localiza(1, "42261145987321000106550010000091051000099015");
    EXPECT_EQ(NumerosListados(), std::vector<int>{705});

    planos.Esquece();
    ui::Application->UserAct(registro->pgPrincipal,
                             [&] { registro->pgPrincipal->SelectPage(registro->tsImportacaoXML); });
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    planos.ConfereLeituras("fila de documentos");
    planos.Esquece();
    registro->cbExibiDocumentosImportacaoXmllgnorada->Checked = true;
    ui::Application->UserClick(registro->btnLocaliza);
    planos.ConfereLeituras("fila de documentos ignorados");

    planos.Esquece();
    ui::Application->UserAct(registro->pgPrincipal, [&] { registro->pgPrincipal->SelectPage(registro->tsMultiCte); });
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    planos.ConfereLeituras("aba MultiCT-e");
}

}  // namespace
}  // namespace comandos_teste
