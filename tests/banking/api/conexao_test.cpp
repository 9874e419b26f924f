// TConexao: the webhooks' request cycle and its log, through a loopback
// HTTPS peer that plays the integration API.
#include <string>

#include "api_apoio.h"
#include "banking/api/Webhooks_API_Conn.h"
#include "platform/net/json.h"
#include "server/logon.h"

namespace apiteste {
namespace {

using korva::TConexao;

const char* const kOk = R"({"status":"OK","message":"Recebido"})";

class Conexao : public Loja {
protected:
    void SetUp() override {
        Loja::SetUp();
        Api(1, "TalvorenWebhooks", peer.BaseUrl() + "/webhooks/");
        Recurso(11, 1, "Reclassificacao", "reclassificacao");
    }
    // One call as the webhook makes it; the status the call received.
    std::string Chama(TConexao& c, const std::string& operacao, const std::string& chave, int& status,
                      const std::string& metodoLog = "I", const std::string& modo = "N") {
        net::Json corpo = {{"documento", "Reclassificacao"}, {"id_integracao", 7}};
        return c.RequestJson("TalvorenWebhooks", operacao, "reclassificacao", chave, corpo, status, metodoLog, modo);
    }
    std::string Log(const std::string& coluna, const std::string& chave) {
        return Valor("SELECT " + coluna + " FROM KORVA_MAT.INTEGRACAO_LOG WHERE CHAVE = '" + chave +
                     "' ORDER BY ID_INTEGRACAO_LOG DESC");
    }
};

TEST_F(Conexao, TheSituationOfEachStatusIsLoggedWithItsPendingFlag) {
    struct Caso {
        int status;
        const char* situacao;
        const char* pendente;
    };
    const Caso casos[] = {
        {200, "Integração Concluida", "0"},           {299, "Integração Concluida", "0"},
        {300, "Integração Pendente (Cliente)", "1"},  {414, "Integração Pendente (Cliente)", "1"},
        {415, "ERRO DESCONHECIDO", "1"},              {500, "Integração Pendente (Servidor)", "1"},
        {511, "Integração Pendente (Servidor)", "1"}, {512, "ERRO DESCONHECIDO", "1"},
    };
    TConexao c;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.status);
        peer.Enqueue({caso.status, kOk, "application/json"});
        const std::string chave = std::to_string(caso.status);
        int status = 0;
        const std::string r = Chama(c, "I", chave, status);
        EXPECT_EQ(status, caso.status);
        EXPECT_EQ(r, caso.status < 300 ? std::string("OK") : std::string(kOk));  // else the server's text
        EXPECT_EQ(Log("SITUACAO", chave), caso.situacao);
        EXPECT_EQ(Log("RESOLVE_INTEGRACAO", chave), caso.pendente);
        EXPECT_EQ(Log("IDENTIFICADOR", chave), "INCLUSÃO");
        EXPECT_EQ(Log("ID_INTEGRACAO_RECURSO", chave), "11");
    }
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG"), 8);
}

TEST_F(Conexao, TheLetterChoosesTheMethodAndTheLogNameAndTheAddressHasOneSlash) {
    struct Caso {
        const char* letra;
        const char* metodo;
        const char* identificador;
    };
    const Caso casos[] = {{"Insert", "POST", "INCLUSÃO"}, {"U", "PUT", "ALTERAÇÃO"}, {"D", "DELETE", "EXCLUSÃO"},
                          {"G", "GET", "CONSULTA"},       {"X", "PATCH", "PATCH"}};
    TConexao c;
    int n = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.letra);
        peer.Enqueue({200, kOk, "application/json"});
        const std::string chave = "L" + std::to_string(++n);
        int status = 0;
        EXPECT_EQ(Chama(c, caso.letra, chave, status, caso.letra), "OK");
        const peers::RecordedRequest r = peer.LastRequest();
        EXPECT_EQ(r.Method, caso.metodo);
        EXPECT_EQ(r.Path, "/webhooks/reclassificacao");
        EXPECT_EQ(r.Header("Authorization"), "Basic aW50ZWdyYWRvcjpzM25oYS1hcGk=");  // integrador:s3nha-api
        EXPECT_EQ(r.Header("Content-Type"), "application/json");
        EXPECT_EQ(r.Header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
        // A GET carries no body on the wire; the log keeps what was meant.
        if (r.Method != "GET") {
            EXPECT_EQ(r.Body, R"({"documento":"Reclassificacao","id_integracao":7})");
        }
        EXPECT_EQ(Log("IDENTIFICADOR", chave), caso.identificador);
        EXPECT_EQ(Log("JSON_ENVIO", chave), R"({"documento":"Reclassificacao","id_integracao":7})");
    }
    // Neither the API's password nor its authorization reach a log row.
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG WHERE JSON_ENVIO LIKE '%s3nha%'"
                       " OR JSON_RETORNO LIKE '%s3nha%' OR MENSAGEM_RETORNO LIKE '%aW50%'"),
              0);
}

TEST_F(Conexao, TwoFailuresThenASuccessLeaveThreeRowsEachResolvedByTheNext) {
    TConexao c;
    peer.Enqueue({500, "fora do ar", "text/plain"});
    peer.Enqueue({503, "fora do ar", "text/plain"});
    peer.Enqueue({200, kOk, "application/json"});
    int status = 0;
    Chama(c, "I", "900", status);
    const std::string ponteiro = Valor("SELECT PONTEIRO_INTEGRACAO FROM KORVA_MAT.INTEGRACAO_RECURSO");
    EXPECT_EQ(ponteiro, "14/03/2026 10:30:00");
    relogio.AdvanceSeconds(60);
    Chama(c, "I", "900", status);
    relogio.AdvanceSeconds(60);
    EXPECT_EQ(Chama(c, "I", "900", status), "OK");

    auto st = conn->Prepare("SELECT ID_INTEGRACAO_LOG, RESOLVE_INTEGRACAO, ID_RESOLVE_INTEGRACAO, SITUACAO"
                            "  FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG");
    st->Execute();
    std::vector<std::vector<std::string>> linhas;
    while (st->Fetch())
        linhas.push_back({st->Value(0).AsString(), st->Value(1).AsString(),
                          st->Value(2).IsNullOrEmpty() ? "" : st->Value(2).AsString(), st->Value(3).AsString()});
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[0][1], "0");
    EXPECT_EQ(linhas[0][2], linhas[1][0]);
    EXPECT_EQ(linhas[1][1], "0");
    EXPECT_EQ(linhas[1][2], linhas[2][0]);
    EXPECT_EQ(linhas[2][1], "0");
    EXPECT_EQ(linhas[2][2], "");
    EXPECT_EQ(linhas[2][3], "Integração Concluida");
    // The resource still tells what the first call wrote.
    EXPECT_EQ(Valor("SELECT ULTIMA_MENSAGEM FROM KORVA_MAT.INTEGRACAO_RECURSO"), "Integração com pendências");
    EXPECT_EQ(Valor("SELECT PONTEIRO_INTEGRACAO FROM KORVA_MAT.INTEGRACAO_RECURSO"), ponteiro);
}

TEST_F(Conexao, AnApiWithoutUrlAnswersTheErrorJsonAndSendsAndLogsNothing) {
    Executa("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = NULL");
    TConexao c;
    int status = 77;
    EXPECT_EQ(Chama(c, "I", "1", status), R"({"errorCode":"404","status":"Erro","message":"URL API não informado."})");
    EXPECT_EQ(status, 77);
    EXPECT_EQ(peer.RequestCount(), 0u);
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG"), 0);
}

TEST_F(Conexao, ABlank403IsPermissionDeniedAndIsLogged) {
    peer.Enqueue({403, "", "text/plain"});
    TConexao c;
    int status = 0;
    EXPECT_EQ(Chama(c, "I", "403", status),
              R"({"errorCode":"404","status":"Erro","message":"403 : Permissão negada"})");
    EXPECT_EQ(status, 403);
    EXPECT_EQ(Log("SITUACAO", "403"), "Integração Pendente (Cliente)");
}

TEST_F(Conexao, RepliesThatFailTheChecksAreRaisedAndLoggedOnce) {
    struct Caso {
        const char* resposta;
        const char* erro;
        const char* situacao;
    };
    const Caso casos[] = {
        // The reply's own message; the document was not accepted.
        {R"({"status":"Erro","mensagem":"Produto 88001 inexistente"})", "Produto 88001 inexistente",
         "Integração Pendente (Cliente)"},
        {"<html>ok</html>",
         "Atenção Json fora do padrão esperado pelo Talvoren ERP! Campos esperados: status e message, por favor "
         "verifique!",
         "Integração Pendente (Cliente)"},
    };
    TConexao c;
    int n = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.resposta);
        peer.Enqueue({200, caso.resposta, "application/json"});
        const std::string chave = "F" + std::to_string(++n);
        int status = 0;
        try {
            Chama(c, "I", chave, status);
            ADD_FAILURE() << "no failure";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), caso.erro);
        }
        EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG WHERE CHAVE = '" + chave + "'"), 1);
        EXPECT_EQ(Log("SITUACAO", chave), caso.situacao);
    }
}

TEST_F(Conexao, TheQuotedKeyMensagemReadsAsMessageOnlyOnce) {
    peer.Enqueue({200, R"({"status":"OK","mensagem":"a","outra":{"mensagem":"b"}})", "application/json"});
    TConexao c;
    int status = 0;
    EXPECT_EQ(Chama(c, "I", "M1", status, "I", "S"), R"({"status":"OK","message":"a","outra":{"mensagem":"b"}})");
}

TEST_F(Conexao, ARefusedConnectionIsLoggedAsRefusedAndRaised) {
    peers::LoopbackPeer parado(TlsDoPeer());
    parado.Start();
    const std::string url = parado.BaseUrl();
    parado.Stop();
    Executa("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = :u", {{"u", rtl::Variant(url)}});
    TConexao c;
    int status = 0;
    EXPECT_THROW(Chama(c, "I", "10061", status), std::exception);
    EXPECT_EQ(Log("SITUACAO", "10061"), "Conexão Recusada (Servidor não está online)");
    EXPECT_EQ(Log("RESOLVE_INTEGRACAO", "10061"), "1");
    EXPECT_EQ(Valor("SELECT ULTIMA_MENSAGEM FROM KORVA_MAT.INTEGRACAO_RECURSO"), "Não Houve Integração");
}

TEST_F(Conexao, AnUntrustedCertificateOrPlainHttpSendsNoCredentialsAndIsLogged) {
    peers::LoopbackPeer impostor(TlsDoPeer(false));
    impostor.Start();
    peers::LoopbackPeer semTls;
    semTls.Start();
    const std::pair<std::string, peers::LoopbackPeer*> casos[] = {{impostor.BaseUrl(), &impostor},
                                                                  {semTls.BaseUrl(), &semTls}};
    TConexao c;
    int n = 0;
    for (const auto& [url, alvo] : casos) {
        SCOPED_TRACE(url);
        Executa("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = :u", {{"u", rtl::Variant(url)}});
        const std::string chave = "T" + std::to_string(++n);
        int status = 0;
        EXPECT_THROW(Chama(c, "I", chave, status), std::exception);
        EXPECT_EQ(alvo->RequestCount(), 0u);
        // No HTTP answer: logged as 404.
        EXPECT_EQ(Log("SITUACAO", chave), "Integração Pendente (Cliente)");
        EXPECT_EQ(Log("RESOLVE_INTEGRACAO", chave), "1");
    }
    impostor.Stop();
    semTls.Stop();
}

TEST_F(Conexao, TheLogSurvivesTheHostsRollbackAndWaitsForItsWriteLockThenFailsLoudly) {
    TConexao c;
    // The host has an open transaction that has written nothing yet: the
    // log is committed on the module's own session and outlives it.
    database->StartTransaction();
    peer.Enqueue({200, kOk, "application/json"});
    int status = 0;
    EXPECT_EQ(Chama(c, "I", "H1", status), "OK");
    database->Rollback();
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG WHERE CHAVE = 'H1'"), 1);

    // Now the host holds the store's write lock: the log cannot be written,
    // and the call says so instead of losing it; the host's work stays the
    // host's to commit or roll back.
    database->StartTransaction();
    Executa("UPDATE KORVA_MAT.INTEGRACAO_RECURSO SET FREQUENCIA = 5");
    peer.Enqueue({200, kOk, "application/json"});
    try {
        Chama(c, "I", "H2", status);
        ADD_FAILURE() << "no failure";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("ORA-00054"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(database->InTransaction());
    database->Rollback();
    EXPECT_EQ(Contagem("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG WHERE CHAVE = 'H2'"), 0);
    EXPECT_EQ(Valor("SELECT FREQUENCIA FROM KORVA_MAT.INTEGRACAO_RECURSO"), "");
}

TEST_F(Conexao, LookupsHeadJsonAndKnownSequences) {
    TConexao c;
    EXPECT_TRUE(c.RecursoHabilitado("webhooks", "RECLASSIFICACAO"));
    EXPECT_FALSE(c.RecursoHabilitado("webhooks", "Outro"));
    EXPECT_EQ(c.RetornaNomeServico("TalvorenWebhooks", "reclassificacao"), "reclassificacao");
    EXPECT_EQ(c.RetornaNomeServico("TalvorenWebhooks", "Outro"), "Outro");
    EXPECT_EQ(c.RetornaNomeRecurso("TalvorenWebhooks", "RECLASSIFICACAO"), "Reclassificacao");
    EXPECT_EQ(c.RetornaOperacao("D"), "delete");
    EXPECT_EQ(c.RetornaOperacao("Insert"), "insert");
    EXPECT_EQ(c.RetornaOperacao("G"), "update");
    EXPECT_EQ(c.RetornaHeadJson("Reclassificacao", "insert", "12345").dump(),
              R"({"documento":"Reclassificacao","operacao":"insert","id_integracao":12345})");
    EXPECT_EQ(c.RetornaSequencial(" korva_mat.sq_integracao_log "), 1);
    try {
        c.RetornaSequencial("korva_mat.sq_integracao_log.nextval from dual union select 1");
        ADD_FAILURE() << "an unknown sequence was read";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Sequence korva_mat.sq_integracao_log.nextval from dual union select 1 não existe!");
    }
}

TEST_F(Conexao, ARefusedRoleNeverShowsItsPassword) {
    server::SetRolePassword(*conn, "KORVA_USER", "SENHAPAPEL1");
    setenv("KORVA_ROLE_PASSWORD", "OUTRASENHA7", 1);
    try {
        TConexao c;
        ADD_FAILURE() << "the role was enabled";
    } catch (const std::exception& e) {
        const std::string texto = e.what();
        EXPECT_NE(texto.find("ORA-01979"), std::string::npos) << texto;
        EXPECT_EQ(texto.find("OUTRASENHA7"), std::string::npos) << texto;
    }
    setenv("KORVA_ROLE_PASSWORD", "SENHAPAPEL1", 1);
    EXPECT_NO_THROW(TConexao{});
}

}  // namespace
}  // namespace apiteste
