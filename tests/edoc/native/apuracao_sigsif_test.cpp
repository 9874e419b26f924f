// The in-process screen opened on a cattle purchase order: a slaughter
// batch of the order's settlement listed in a closed SIGSIF slaughter
// report of its slaughter date keeps the order's invoices from being
// cancelled while the screen is open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_KORVA.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace {

// Seeds one settled cattle order, then opens the in-process screen on it once per variant of a
// SIGSIF slaughter report. The fixture's rows stay the same across the variants, while the test
// replaces the report before each opening. The hold flag is read from inside the form handler,
// while the screen is up, and compared with the outcome listed for that variant.
class ApuracaoSigSifNativa : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        // Has to come first: it creates the connection that Executa writes through and sets
        // company 1.
        BaseNativa::SetUp();
        // Order 910's settlement with the producer's entry note and batch
        // 9120 slaughtered on 05/03/2025.
        Executa("INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, ENCERRADO) VALUES (91, 910, 1)");
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO, SITUACAO,"
                " TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL) VALUES (9111, 1, 1, 1, 'A', 0, 5556,"
                " '1', 'PECUARISTA', 100)");
        Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, ESPECIE,"
                " SERIE, SITUACAO, ID_NOTA_FISCAL) VALUES (9111, 5556, 1, 'NFE', '1', 'A', 9111)");
        // Completes the path from order to invoice: order 910, settlement 91, entry note 9111,
        // NF-e 9111.
        Executa("INSERT INTO KORVA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA,"
                " TIPO_NOTA) VALUES (9111, 91, 9111, 'F')");
        Executa("INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA, ID_ORDEM_COMPRA_GADO) VALUES (9120,"
                " TO_DATE('05/03/2025', 'DD/MM/YYYY'), 910)");
        Executa("INSERT INTO KORVA_PEC.ACERTO_LOTE (ID_ACERTO, ID_LOTE_ABATE) VALUES (91, 9120)");
    }
};

TEST_F(ApuracaoSigSifNativa, OnlyAClosedReportOfTheBatchsDateThatListsItHoldsTheCancellation) {
    // Each row after the first changes a single value of the first, so a failing row points at the
    // one condition that was not honoured.
    struct Caso {
        const char* oQue;
        const char* data;
        // Null goes into the statement as SQL NULL, a report without a closing date.
        const char* fechamento;
        const char* situacao;
        int lote;
        bool fechada;
    } casos[] = {
        {"closed, of its date, listing it", "05/03/2025", "06/03/2025", "F", 9120, true},
        {"reopened", "05/03/2025", "06/03/2025", "A", 9120, false},
        {"never closed", "05/03/2025", nullptr, "F", 9120, false},
        {"of another slaughter date", "04/03/2025", "06/03/2025", "F", 9120, false},
        {"listing another batch", "05/03/2025", "06/03/2025", "F", 9121, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oQue);
        // The report is inserted under id 930 every time, so the previous case's rows must go, the
        // batch lines before their header.
        Executa("DELETE FROM KORVA_PCP.SIGSIF_APURACAO_ABATE_LOTE");
        Executa("DELETE FROM KORVA_PCP.SIGSIF_APURACAO_ABATE");
        Executa(std::string("INSERT INTO KORVA_PCP.SIGSIF_APURACAO_ABATE (ID_SIGSIF_APURACAO_ABATE, DATA_ABATE,"
                            " FECHAMENTO_DATA, SITUACAO) VALUES (930, TO_DATE('") +
                c.data + "', 'DD/MM/YYYY'), " +
                (c.fechamento ? std::string("TO_DATE('") + c.fechamento + "', 'DD/MM/YYYY')" : std::string("NULL")) +
                ", '" + c.situacao + "')");
        Executa("INSERT INTO KORVA_PCP.SIGSIF_APURACAO_ABATE_LOTE (ID_SIGSIF_APURACAO_ABATE, ID_LOTE_ABATE) VALUES (930, " +
                std::to_string(c.lote) + ")");
        // Without this check the four cases expecting false would pass even if the screen never
        // appeared, since guarda starts false.
        bool mostrada = false;
        bool guarda = false;
        TF_eDoc_Nativo* tela = Tela();
        // Registered before the order is opened, because the handler runs during that call.
        runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& f) {
            mostrada = true;
            // Read before Close, after which the flag is expected to be false again.
            guarda = static_cast<TF_eDoc_Nativo&>(f).V_ValidaSigSifApuracaoFechamentoAbate;
            f.Close();
        });
        tela->gerenciarOrdemCompra(910);
        EXPECT_TRUE(mostrada);
        EXPECT_EQ(guarda, c.fechada);
        // Closing the screen lets the next order be judged on its own.
        EXPECT_FALSE(tela->V_ValidaSigSifApuracaoFechamentoAbate);
    }
}

}  // namespace
