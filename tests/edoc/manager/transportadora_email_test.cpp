// The carriers' e-mail after "Reenvia Email" on the load tab: per load and
// recipient one queued notification for every 10 invoices, the earlier ones
// ending "CONTINUE...", each load with its own subject; nothing for a
// selection without an authorised invoice or a carrier that did not ask.
#include <string>
#include <vector>

#include "platform/rtl/clock.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

// Builds loads in the database, presses the resend button on the screen as a user would and reads
// the queued notifications back. SetUp seeds the sender address, one message template, two
// carriers and two recipients; Carga adds loads that point to those carriers, Reenvia runs the
// screen and returns its progress text, and Notificacoes turns the queue table into short strings
// that a test can compare. A load has to exist before Reenvia is called, because the screen reads
// the database when it runs.
class EmailTransportadora : public gerenciador_teste::TelaGerenciador {
protected:
    void SetUp() override {
        TelaGerenciador::SetUp();
        Executa("UPDATE KORVA_FIS.EMPRESA SET MAIL_FATURAMENTO_SAIDA = 'faturamento@korva-demo.com.br'"
                " WHERE CODIGO_EMPRESA = 1");
        // The screen has to fill in the tags: with load 4810 the subject is expected to come out
        // as "Carga 4810 placa AZR3F19".
        Executa("INSERT INTO KORVA.AUTO_TEXTO (ID_AUTO_TEXTO, ASSUNTO, ID_PROCESSO_NOTIFICACAO, MENSAGEM) VALUES (4801,"
                " 'Carga <SEQUENCIAL_ROMANEIO> placa <placa_veiculo>', 3, 'Prezados <razao_social_transportadora>,"
                "' || CHR(13) || CHR(10) || '<lista_dados_notas>' || CHR(13) || CHR(10) || '<Razao_Social_Empresa>')");
        // Both carriers share entity 48010, and with it the addresses, and also template 4801.
        // Only the flag differs, so an empty queue for a load of 4802 comes down to the flag.
        for (auto [id, flag] : {std::pair{4801, 1}, std::pair{4802, 0}})
            Executa("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE,"
                    " ENVIAR_EMAIL_TRANSPORTADORA, ID_AUTO_TEXTO) VALUES (" + std::to_string(id) +
                    ", 'TRANSPORTES RODOSUL LTDA', 48010, " + std::to_string(flag) + ", 4801)");
        // Two recipients double each message: a load that needs three messages queues six rows.
        for (auto [id, email] : {std::pair{48011, "logistica@rodosul.com.br"}, std::pair{48012, "sac@rodosul.com.br"}})
            Executa("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, EMAIL, ID_ENTIDADE, TIPO_MAIL) VALUES (" +
                    std::to_string(id) + ", '" + email + "', 48010, 'FI')");
        gerenciador.Responde("nfe/email", "Email enviado com sucesso");
    }
    // A load of `notas` invoices in `situacao` carried by `transportadora`.
    void Carga(int romaneio, int notas, int primeiroId, const char* situacao, int transportadora) {
        // The load and its invoices must be inserted first; the updates below would otherwise
        // match no row and change nothing, without an error.
        Romaneio(romaneio, notas, primeiroId);
        Executa("UPDATE KORVA_VEN.ROMANEIO SET SEQUENCIAL_TRANSPORTADORA = " + std::to_string(transportadora) +
                ", PLACA_VEICULO = 'AZR3F19' WHERE SEQUENCIAL_ROMANEIO = " + std::to_string(romaneio));
        // The ids need six digits: 28 fixed digits before, the id, and 10 after make the 44 digits
        // of an access key.
        for (int id = primeiroId; id < primeiroId + notas; ++id)
            Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = '" + std::string(situacao) +
                    "', CHAVE_ACESSO = '4126111234567800019555001000" + std::to_string(id) +
                    "1000000010', DATA_EMISSAO = TO_DATE('10/12/2026', 'DD/MM/YYYY') WHERE ID_NOTA_FISCAL = " +
                    std::to_string(id));
        // Gives each note an order number of its own, so note 5003 gets order 903. BETWEEN
        // includes both ends, hence the minus 1: 25 notes from 481001 end at 481025.
        Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO = 900 + NOTA_SAIDA - 5000, PESO_BRUTO = 1250.5"
                " WHERE ID_NOTA_FISCAL BETWEEN " + std::to_string(primeiroId) + " AND " +
                std::to_string(primeiroId + notas - 1));
    }
    // "Reenvia Email" on the load tab with every invoice ticked; the log.
    std::string Reenvia() {
        std::string log;
        // Both questions are answered in advance: yes to the invoice e-mail, no to the one for the
        // bank slips.
        runner.Answer("Deseja reenviar o email da nota Fiscal eletrônica?", ui::mrYes);
        runner.Answer("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?", ui::mrNo);
        TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            auto& e = static_cast<TF_eDoc&>(f);
            ui::Application->UserClick(e.b_SelecionarTodos);
            ui::Application->UserClick(e.btnReenvia);
            // The text is copied while the form is still open; the caller gets the copy after the
            // screen has closed.
            log = e.RichProgresso->Text();
            f.Close();
        });
        // The answers and the form handler have to be registered before this call, because it is
        // what opens the form.
        tela->gerenciarRomaneio();
        return log;
    }
    // Per notification: recipient, subject and the number of invoices listed.
    std::vector<std::string> Notificacoes() {
        std::vector<std::string> r;
        auto st = conn->Prepare(
            "SELECT DESTINATARIO, ASSUNTO, MENSAGEM, REMETENTE, TIPO, TABELA, ID_PROCESSO_NOTIFICACAO, ENVIADO"
            "  FROM KORVA.NOTIFICACAO ORDER BY ID_NOTIFICACAO");
        st->Execute();
        while (st->Fetch()) {
            const std::string corpo = st->Value(2).AsString();
            int notas = 0;
            // Each listed invoice starts with this marker. Stepping p one past the hit makes the
            // next search move on; without it the same hit would be found forever.
            for (size_t p = 0; (p = corpo.find("     Nota: ", p)) != std::string::npos; ++p) ++notas;
            const bool continua = corpo.find("CONTINUE...") != std::string::npos;
            r.push_back(st->Value(0).AsString() + " | " + st->Value(1).AsString() + " | " + std::to_string(notas) +
                        (continua ? " CONTINUE..." : ""));
            // These five columns are the same for every row, so they are checked here and kept out
            // of the result. EXPECT is needed because the ASSERT macros cannot be used in a
            // function that returns a value.
            EXPECT_EQ(st->Value(3).AsString() + "/" + st->Value(4).AsString() + "/" + st->Value(5).AsString() + "/" +
                          st->Value(6).AsString() + "/" + st->Value(7).AsString(),
                      "faturamento@korva-demo.com.br/E/KORVA_NFE.NOTA_FISCAL/3/0");
        }
        return r;
    }
};

TEST_F(EmailTransportadora, TenInvoicesAMessageEachLoadItsSubjectAndNothingWithoutAnAuthorisedOne) {
    struct Lote {
        int romaneio, notas, primeiroId;
        const char* situacao;
        int transportadora;
    };
    struct Caso {
        const char* nome;
        std::vector<Lote> cargas;
        // In the order the rows were queued: a block of invoices goes to both recipients before
        // the next block starts, so 25 notes give 10, 10 and 5, twice each. With two loads the
        // higher number comes first.
        std::vector<std::string> esperadas;
    } casos[] = {
        {"25 notas",
         {{4810, 25, 481001, "A", 4801}},
         {"logistica@rodosul.com.br | Carga 4810 placa AZR3F19 | 10 CONTINUE...",
          "sac@rodosul.com.br | Carga 4810 placa AZR3F19 | 10 CONTINUE...",
          "logistica@rodosul.com.br | Carga 4810 placa AZR3F19 | 10 CONTINUE...",
          "sac@rodosul.com.br | Carga 4810 placa AZR3F19 | 10 CONTINUE...",
          "logistica@rodosul.com.br | Carga 4810 placa AZR3F19 | 5", "sac@rodosul.com.br | Carga 4810 placa AZR3F19 | 5"}},
        {"exatamente 10",
         {{4811, 10, 481101, "A", 4801}},
         {"logistica@rodosul.com.br | Carga 4811 placa AZR3F19 | 10",
          "sac@rodosul.com.br | Carga 4811 placa AZR3F19 | 10"}},
        {"duas cargas",
         {{4812, 2, 481201, "A", 4801}, {4813, 1, 481301, "A", 4801}},
         {"logistica@rodosul.com.br | Carga 4813 placa AZR3F19 | 1", "sac@rodosul.com.br | Carga 4813 placa AZR3F19 | 1",
          "logistica@rodosul.com.br | Carga 4812 placa AZR3F19 | 2",
          "sac@rodosul.com.br | Carga 4812 placa AZR3F19 | 2"}},
        {"nenhuma autorizada", {{4814, 3, 481401, "C", 4801}}, {}},
        {"transportadora sem e-mail", {{4815, 3, 481501, "A", 4802}}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases share one database, so the queue and the load selection under key 14 are
        // emptied before each; otherwise rows of an earlier case would be counted again.
        Executa("DELETE FROM KORVA.NOTIFICACAO");
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
        for (const Lote& k : c.cargas) Carga(k.romaneio, k.notas, k.primeiroId, k.situacao, k.transportadora);
        const std::string log = Reenvia();
        EXPECT_EQ(Notificacoes(), c.esperadas) << log;
        // The log must name the carrier exactly when something was queued, so the two empty cases
        // also check that it stays silent.
        EXPECT_EQ(log.find("Transportadora") != std::string::npos, !c.esperadas.empty()) << log;
    }
}

// The demo's load 15: its carrier's two addresses get the message of the
// load's invoices, the cancelled one listed too, as the template says.
TEST_F(EmailTransportadora, TheDemoLoadQueuesItsCarriersMessage) {
    // The server's afternoon: the messages are dated with its day alone.
    const rtl::TDateTime dia = rtl::DateOf(rtl::SystemClock().Now());
    // The clock is held at 14:35:20 so that the 00:00:00 expected below can only come from
    // dropping the time of day.
    ora::SetClock([dia] { return dia + rtl::EncodeTime(14, 35, 20, 0); });
    // Takes the fixed clock away on every way out of the test, so that it does not carry over to
    // later ones.
    rtl::ScopeExit semRelogio([] { ora::SetClock({}); });
    Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 15)");
    const std::string log = Reenvia();
    EXPECT_NE(log.find("E-mail do Romaneio (15) enviado para Transportadora (TRANSPORTES RAPIDO SUL LTDA)."),
              std::string::npos)
        << log;
    // With a count of 2, the minimum and the maximum name both recipients in a single line.
    EXPECT_EQ(Valor("SELECT COUNT(*) || ' ' || MIN(DESTINATARIO) || ' ' || MAX(DESTINATARIO) || ' ' || MIN(ASSUNTO)"
                    "  FROM KORVA.NOTIFICACAO"),
              "2 cargas@rapidosul.com.br logistica@rapidosul.com.br Carga 15 - placa QHT7C09");
    // The minimum and maximum dates are both midnight of the same day, so no row can have another
    // stamp.
    EXPECT_EQ(Valor("SELECT TO_CHAR(MIN(DATA_CRIACAO), 'DD/MM/YYYY HH24:MI:SS') || ' ' ||"
                    "       TO_CHAR(MAX(DATA_CRIACAO), 'DD/MM/YYYY HH24:MI:SS') FROM KORVA.NOTIFICACAO"),
              rtl::FormatDateTime("dd/mm/yyyy", dia) + " 00:00:00 " + rtl::FormatDateTime("dd/mm/yyyy", dia) +
                  " 00:00:00");
    const std::string corpo = Valor("SELECT MIN(MENSAGEM) FROM KORVA.NOTIFICACAO");
    // Searching backwards from position 0 can only match at the start, so this checks how the body
    // begins.
    EXPECT_EQ(corpo.rfind("Prezados, TRANSPORTES RAPIDO SUL LTDA:\r\nseguem as notas fiscais da carga.\r\n\r\n", 0),
              0u)
        << corpo;
    EXPECT_NE(corpo.find("     Nota: 3403\r\n     Data: "), std::string::npos) << corpo;
    EXPECT_NE(corpo.find("     Valor Total: R$ 2980\r\n"), std::string::npos) << corpo;
    // No angle bracket may be left, which would be a tag that was not filled in.
    EXPECT_EQ(corpo.find("<"), std::string::npos) << corpo;
}

}  // namespace
