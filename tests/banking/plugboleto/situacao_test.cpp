// The situation pass as the e-document screens run it ("GESTAO_VENDAS",
// "E-DOC", no justification), and as the receivables run it
// ("TITULOS_RECEBER"): the slip document fetched from the document host and
// stored with the title, a failed registration discarded.
#include "plugboleto_apoio.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/db/faults.h"
#include "platform/rtl/paths.h"

using namespace plugboletoteste;

namespace {

// Each test starts with title 75011 holding Reg-75011, an id the peer knows, while 75012 has none
// until a test gives it one. A test that needs another situation changes the row or the peer
// before it calls Consulta.
class Situacao : public PlugBoleto {
protected:
    void SetUp() override {
        // The base fixture comes first because the update and the peer call below use the database
        // and the peer it prepares.
        PlugBoleto::SetUp();
        Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = 'Reg-75011' WHERE SEQUENCIAL_TITULO_RECEBER = 75011");
        peer.Conhece("Reg-75011");
    }
    // With comLog false the pass gets a null log. The tests that do so read its complaints from
    // the runner's message boxes, the others from LinhasLog().
    void Consulta(const std::string& origem = "E-DOC", bool comLog = true, const std::string& modulo = "GESTAO_VENDAS",
                  const std::string& justificativa = "") {
        Titulos();
        korva::ConsultaSituacaoBoletos(form.get(), *titulos, modulo, origem, justificativa, comLog ? log : nullptr);
    }
    // The tests index these columns by position: 0 id, 1 file name, 2 origin, 3 value, 4 user, 5
    // creation time, 6 justification, 7 the document itself. Keep the order when adding a column.
    std::vector<std::vector<std::string>> Boletos(int titulo) {
        return Linhas("SELECT ID_TITULO_RECEBER_BOLETO, NOME_ARQUIVO, ORIGEM, VALOR_BOLETO, USUARIO_CRIACAO,"
                      " TO_CHAR(DATA_CRIACAO, 'DD/MM/YYYY HH24:MI'), JUSTIFICATIVA, BOLETO_IMPRESSO"
                      "  FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = " +
                      std::to_string(titulo) + " ORDER BY ID_TITULO_RECEBER_BOLETO");
    }
    // The ones this client stored, in order.
    std::vector<std::vector<std::string>> Novos(int titulo) {
        // The "pb_" prefix in column 1 tells a stored slip from the demo's own; rfind with
        // position 0 is a plain starts-with test.
        std::vector<std::vector<std::string>> r;
        for (auto& linha : Boletos(titulo))
            if (linha[1].rfind("pb_", 0) == 0) r.push_back(linha);
        return r;
    }
};

// Follows one pass through its three requests: the query by id, the print order whose answer
// carries protocol PRT-1, and the download under that protocol. The second pass at the end shows
// that a slip is replaced, not added to.
TEST_F(Situacao, TheSlipDocumentIsFetchedAndTakesThePlaceOfTheTitlesOlderOnes) {
    ASSERT_EQ(Boletos(75011).size(), 1u);  // the demo's slip
    const std::string temporaria = ::testing::TempDir() + "/plugboleto-tmp-" + std::to_string(::getpid());
    std::filesystem::create_directories(temporaria);
    // The value is copied into a string at once, since setenv may invalidate the pointer that
    // getenv returned. An unset and an empty TMPDIR are treated alike: both end up unset
    // afterwards.
    const char* antiga = std::getenv("TMPDIR");
    const std::string tmpAntiga = antiga ? antiga : "";
    setenv("TMPDIR", temporaria.c_str(), 1);
    // A monotonic clock, so that a change of the system time during the pass cannot spoil the
    // measured pause.
    const int64_t antes = rtl::MonotonicMs();
    Consulta();
    if (tmpAntiga.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", tmpAntiga.c_str(), 1);

    EXPECT_TRUE(peer.Violacoes().empty());
    const auto consulta = peer.Pedidos("GET", "/api/v1/boletos");
    ASSERT_EQ(consulta.size(), 1u);
    EXPECT_EQ(consulta[0].req.QueryValue("IdIntegracao"), "Reg-75011");
    const auto impressao = peer.Pedidos("POST", "/api/v1/boletos/impressao/lote");
    ASSERT_EQ(impressao.size(), 1u);
    // Compared as a whole string, so the order of the keys and the absence of blanks count too.
    EXPECT_EQ(impressao[0].req.Body, R"({"TipoImpressao":1,"Boletos":["Reg-75011"]})");
    const auto documento = peer.Pedidos("GET", "/api/v1/boletos/impressao/lote/PRT-1");
    ASSERT_EQ(documento.size(), 1u);
    // The download goes to the print host, a separate address setting from the one used for the
    // query; the peer records which host and environment each request reached.
    EXPECT_EQ(documento[0].host, "impressao");
    EXPECT_EQ(documento[0].ambiente, "homologacao");
    EXPECT_GE(rtl::MonotonicMs() - antes, 100) << "the service is given its pause before the download";

    const auto b = Boletos(75011);
    // Still one row although the demo's slip was there before: the new slip came in and the older
    // one went out.
    ASSERT_EQ(b.size(), 1u);
    // The name is built from "pb_", the day of the pass with dashes and the registration id. The
    // same day appears with its time in column 5.
    EXPECT_EQ(b[0][1], "pb_07-03-2025_Reg-75011.pdf");
    EXPECT_EQ(b[0][2], "A");
    EXPECT_EQ(b[0][3], "1500");
    EXPECT_EQ(b[0][4], "DEMO");
    EXPECT_EQ(b[0][5], "07/03/2025 10:30");
    EXPECT_EQ(b[0][6], "");
    EXPECT_EQ(b[0][7], peer.Pdf);
    // The document passed through a private file that is gone, never the program's folder.
    std::error_code ec;
    EXPECT_FALSE(std::filesystem::exists(rtl::IncludeTrailingPathDelimiter(rtl::ExeFolder()) + b[0][1], ec));
    // TMPDIR is already back to its former value here, so this holds when TempFolder() still
    // answers with the folder it took during the pass.
    EXPECT_EQ(rtl::TempFolder().rfind(temporaria, 0), 0u) << rtl::TempFolder();
    // Directories may remain, but a leftover file fails the check, and so does a directory whose
    // name starts with "korva-plugboleto-".
    for (const auto& e : std::filesystem::recursive_directory_iterator(temporaria, ec))
        EXPECT_TRUE(e.is_directory() && e.path().filename().string().rfind("korva-plugboleto-", 0) != 0) << e.path();
    // The second title has no registration: nothing was asked for it.
    EXPECT_TRUE(Boletos(75012).empty());

    const auto h = Historico();
    // One row for two titles: a title without an id leaves no history. The columns are 0 title, 1
    // address asked, 2 the service's reply, 3 outcome, 4 message.
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0][0], "75011");
    // Setting and path are joined with nothing between them, so the configured address has to
    // bring its own trailing slash.
    EXPECT_EQ(h[0][1], korva::ConfiguracaoPlugBoleto().UrlHomologacao + "api/v1/boletos?IdIntegracao=Reg-75011");
    EXPECT_NE(h[0][2].find("\"protocolo\":\"PRT-1\""), std::string::npos) << h[0][2];
    EXPECT_EQ(h[0][3], "Sucesso");
    EXPECT_TRUE(LinhasLog().empty());

    // Twice: still one document of the title.
    Consulta();
    const auto outra = Boletos(75011);
    ASSERT_EQ(outra.size(), 1u);
    // A different id shows that the second pass stored a new row and removed the first, instead of
    // skipping the title or updating in place.
    EXPECT_NE(outra[0][0], b[0][0]);
}

// With the origin "TITULOS_RECEBER" the older slips stay, so two passes on top of the demo's slip
// give 1 + 2 = 3 rows.
TEST_F(Situacao, FromTheReceivablesEachDocumentIsKeptBesideTheOthers) {
    Consulta("TITULOS_RECEBER", true, "FINANCEIRO", "Segunda via pedida pelo cliente");
    Consulta("TITULOS_RECEBER", true, "FINANCEIRO", "Segunda via pedida pelo cliente");
    ASSERT_EQ(Boletos(75011).size(), 3u);  // the demo's and the two new ones
    const auto b = Novos(75011);
    ASSERT_EQ(b.size(), 2u);
    for (const auto& linha : b) {
        // Both rows bear the same file name, so the name does not identify a slip; the row id
        // does.
        EXPECT_EQ(linha[1], "pb_07-03-2025_Reg-75011.pdf");
        // "M" is what the module FINANCEIRO stores here; the e-document pass above stores "A".
        EXPECT_EQ(linha[2], "M");
        EXPECT_EQ(linha[6], "Segunda via pedida pelo cliente");
    }

    // Another module stores no origin nor justification; another origin stores nothing.
    Consulta("TITULOS_RECEBER", true, "OUTRO", "ignorada");
    ASSERT_EQ(Novos(75011).size(), 3u);
    // Index 2 is the newest slip because Boletos orders by id and Novos keeps that order.
    EXPECT_EQ(Novos(75011)[2][2], "");
    EXPECT_EQ(Novos(75011)[2][6], "");
    Consulta("OUTRA");
    // The demo's slip and the three stored above; the unknown origin added none.
    EXPECT_EQ(Boletos(75011).size(), 4u);
}

TEST_F(Situacao, AFailedRegistrationIsDiscardedAndClearedOnEveryTitleHoldingIt) {
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = 'Reg-75011' WHERE SEQUENCIAL_TITULO_RECEBER = 75012");
    // The second argument is the situation the peer reports, the third the message that goes with
    // it.
    peer.Conhece("Reg-75011", "FALHA", "Conta do cedente não homologada");
    Consulta("E-DOC", false);

    const auto descartes = peer.Pedidos("POST", "/api/v1/boletos/descarta/lote");
    // At least one rather than exactly one: two titles carry the same id, and the test leaves open
    // how often the discard is sent.
    ASSERT_GE(descartes.size(), 1u);
    EXPECT_EQ(descartes[0].req.Body, R"(["Reg-75011"])");
    EXPECT_FALSE(peer.Conhecido("Reg-75011"));
    // Both titles lose the id, so the clearing goes by the registration id and not by the title
    // being processed.
    EXPECT_EQ(IdDe(75011), "");
    EXPECT_EQ(IdDe(75012), "");
    EXPECT_TRUE(peer.Pedidos("POST", "/api/v1/boletos/impressao/lote").empty());
    EXPECT_EQ(Boletos(75011).size(), 1u);  // the demo's own, untouched
    EXPECT_TRUE(Boletos(75012).empty());
    ASSERT_GE(runner.MessageTexts().size(), 1u);
    EXPECT_EQ(runner.MessageTexts()[0], "Atenção! Boleto em situação de Falha, por favor, verifique os dados do título.");

    const auto h = Historico();
    ASSERT_GE(h.size(), 1u);
    EXPECT_EQ(h[0][0], "75011");
    EXPECT_EQ(h[0][2], "");
    // A reported failure is written "erro" in lower case with no reply kept, while the error tests
    // below expect "Erro". Whoever filters the history by outcome has to allow for both.
    EXPECT_EQ(h[0][3], "erro");
    EXPECT_EQ(h[0][4], "Boleto em situação de Falha");
}

TEST_F(Situacao, FailureIsTheReportedSituationNotAWordInTheReply) {
    // A customer called FALHA does not make the slip a failure.
    Executa("UPDATE KORVA_FIN.CLIENTE SET NOME = 'Comercial FALHA Zero' WHERE CODIGO_CLIENTE = 401");
    // The word now stands in the customer's name and in the service's message, while the situation
    // itself is SALVO. A search through the whole reply would discard a good slip.
    peer.Conhece("Reg-75011", "SALVO", "FALHA de comunicação anterior");
    Consulta();
    EXPECT_TRUE(peer.Pedidos("POST", "/api/v1/boletos/descarta/lote").empty());
    EXPECT_EQ(IdDe(75011), "Reg-75011");
    EXPECT_EQ(Boletos(75011).size(), 1u);
    EXPECT_EQ(Boletos(75011)[0][1], "pb_07-03-2025_Reg-75011.pdf");
}

TEST_F(Situacao, WhileTheServiceRendersTheHistorySaysSo) {
    // The print job is still unfinished when the pass looks at it. That counts as "Sucesso" in the
    // history, with the message telling the difference.
    peer.SituacaoImpressao = "PROCESSANDO";
    Consulta();
    const auto h = Historico();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0][3], "Sucesso");
    EXPECT_EQ(h[0][4], "Impressão em processamento");
}

TEST_F(Situacao, TitlesWithoutRegistrationAreNotAskedFor) {
    // Without a WHERE clause, so no title in the store keeps an id.
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = NULL");
    korva::ConfiguracaoPlugBoleto().TokenSoftwareHouse.clear();  // not even the settings are needed
    Consulta();
    // With the token empty as well, no request, no history and no log line together show that
    // titles without an id are passed over before the settings matter.
    EXPECT_TRUE(peer.Pedidos().empty());
    EXPECT_TRUE(Historico().empty());
    EXPECT_TRUE(LinhasLog().empty());
}

TEST_F(Situacao, AnIdThatCouldLeaveItsAddressOrFileIsRefused) {
    // The id ends up both in a request's query and in the slip's file name. This one holds a path
    // climb and the characters "?" and "=", so it has to be turned down before either use.
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = '../../x?y=1' WHERE SEQUENCIAL_TITULO_RECEBER = 75011");
    Consulta();
    // Refused before the first request, yet the log and the history still get their entry.
    EXPECT_TRUE(peer.Pedidos().empty());
    ASSERT_EQ(LinhasLog().size(), 1u);
    EXPECT_NE(LinhasLog()[0].find("Identificador de integração do PlugBoleto inválido"), std::string::npos)
        << LinhasLog()[0];
    const auto h = Historico();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0][3], "Erro");
    EXPECT_EQ(Boletos(75011).size(), 1u);
}

TEST_F(Situacao, AnErrorOfOneTitleIsReportedAndThePassGoesOn) {
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = 'Reg-75012' WHERE SEQUENCIAL_TITULO_RECEBER = 75012");
    peer.Conhece("Reg-75012");
    // The query and the print order still succeed; the download alone goes to an environment the
    // peer does not have and gets a 404.
    korva::ConfiguracaoPlugBoleto().UrlImpressaoHomologacao = peer.Impressao("naoexiste");
    Consulta("E-DOC", false);
    // Both titles fail at the download, each with its box and its row.
    ASSERT_EQ(runner.MessageTexts().size(), 2u);
    EXPECT_EQ(runner.Messages()[0].Kind, ui::MsgDlgType::mtError);
    EXPECT_NE(runner.MessageTexts()[0].find("HTTP 404"), std::string::npos) << runner.MessageTexts()[0];
    const auto h = Historico();
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0][3], "Erro");
    EXPECT_EQ(h[1][3], "Erro");
    // The second row belongs to 75012, so the error on 75011 did not end the pass.
    EXPECT_EQ(h[1][0], "75012");
    EXPECT_EQ(Boletos(75011).size(), 1u);
}

TEST_F(Situacao, AFailedStoreKeepsTheOlderSlipsAndIsLogged) {
    const std::string demo = Boletos(75011)[0][0];
    {
        db::FaultInjector falha(*database);
        // The injector counts writes: for this pass the insert of the new slip is number 1 and the
        // delete of the older ones number 2. A write added before them would shift both numbers.
        falha.FailWrite(1);  // the insert of the new slip
        Consulta();
        // Without this check the test could pass with the fault never having been hit.
        EXPECT_EQ(falha.Raised(), 1);
    }
    const auto b = Boletos(75011);
    ASSERT_EQ(b.size(), 1u);
    // The same row id as before the pass, so the demo's slip was kept and not stored again.
    EXPECT_EQ(b[0][0], demo);
    const auto h = Historico();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0][3], "Erro");
    ASSERT_EQ(LinhasLog().size(), 1u);
}

TEST_F(Situacao, AFailedDeleteUndoesTheNewSlipToo) {
    const std::string demo = Boletos(75011)[0][0];
    {
        db::FaultInjector falha(*database);
        falha.FailWrite(2);  // the insert goes through, the delete of the older slip fails
        Consulta();
        EXPECT_EQ(falha.Raised(), 1);
    }
    // The insert had already gone through when the delete failed. One row with the demo's id means
    // the two writes stand or fall together.
    const auto b = Boletos(75011);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0][0], demo);
    EXPECT_EQ(Historico().at(0).at(3), "Erro");
}

TEST_F(Situacao, InsideTheCallersTransactionAFailedStoreUndoesOnlyItsOwnWork) {
    database->StartTransaction();
    // An uncommitted change of the caller's, used as a marker: it has to survive the failed store
    // and vanish with the caller's own rollback.
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET NUMERO_TITULO = '7501/1-A' WHERE SEQUENCIAL_TITULO_RECEBER = 75011");
    {
        db::FaultInjector falha(*database);
        falha.FailWrite(2);  // the delete of the older slip
        Consulta();
        EXPECT_EQ(falha.Raised(), 1);
    }
    EXPECT_TRUE(database->InTransaction()) << "the caller's transaction stays open";
    // The new slip is gone while the marker below is still there, so the pass undid its own part
    // without rolling back the whole transaction.
    EXPECT_TRUE(Novos(75011).empty());
    EXPECT_EQ(Valor("SELECT NUMERO_TITULO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 75011"),
              "7501/1-A");
    database->Rollback();
    EXPECT_EQ(Valor("SELECT NUMERO_TITULO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 75011"),
              "7501/1");
}

}  // namespace
