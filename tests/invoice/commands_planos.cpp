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
        // Rows in every list the register shows: invoices with keys, their
        // documents in the queue and a manifestation history.
        for (int i = 0; i < 20; ++i) {
            NotaTeste n = Nota(9500 + i, 700 + i);
            n.chave = "4226114598732100010655001000009" + std::to_string(100 + i) + "1000099015";
            NovaNota(n);
        }
        ASSERT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA"), "20");
    }

    // Every query recorded, with the reads its plan makes per row.
    void ConfereLeituras(const teste::Planos& planos, const std::string& onde) {
        int consultas = 0;
        for (const std::string& sql : planos.Textos()) {
            if (sql.rfind("SELECT", 0) != 0 && sql.rfind("WITH", 0) != 0) continue;
            ++consultas;
            for (const std::string& r : planos.LeiturasPorLinha(sql, teste::TabelasGrandes()))
                ADD_FAILURE() << onde << ": " << r << "\n  em: " << sql.substr(0, 400);
        }
        EXPECT_GT(consultas, 0) << onde;
    }
};

TEST_F(PlanosRegistro, TheListItsSearchesTheQueueAndTheMultiCteTabReadEveryLargeTableThroughAnIndex) {
    teste::Planos planos(*conn);
    ASSERT_NE(Abre(), nullptr);
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    EXPECT_EQ(NumerosListados().size(), 20u);
    ConfereLeituras(planos, "lista ao abrir");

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
        ConfereLeituras(planos, "busca pelo campo " + std::to_string(campo));
    }
    planos.Esquece();
    Localiza(1, "42261145987321000106550010000091051000099015");
    EXPECT_EQ(NumerosListados(), std::vector<int>{705});

    planos.Esquece();
    ui::Application->UserAct(registro->pgPrincipal,
                             [&] { registro->pgPrincipal->SelectPage(registro->tsImportacaoXML); });
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    ConfereLeituras(planos, "fila de documentos");
    planos.Esquece();
    registro->cbExibiDocumentosImportacaoXmllgnorada->Checked = true;
    ui::Application->UserClick(registro->btnLocaliza);
    ConfereLeituras(planos, "fila de documentos ignorados");

    planos.Esquece();
    ui::Application->UserAct(registro->pgPrincipal, [&] { registro->pgPrincipal->SelectPage(registro->tsMultiCte); });
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    ConfereLeituras(planos, "aba MultiCT-e");
}

}  // namespace
}  // namespace comandos_teste
