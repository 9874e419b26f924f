// The trip-monitoring console on a PathFind company, through its own buttons:
// the load confirmed and its liberation asked for (Envia), followed up
// (Resolve) and reverted (Cancela) at the loopback PathFind, with the bearer
// token of its token resource; the load's monitoring status, the log rows and
// the progress lines.
#include <string>
#include <vector>

#include "banking/api/Integracao_API.h"
#include "logistics/U_IntegracaoMonitoramentoViagens.h"
#include "platform/net/json.h"
#include "support/peer_pathfind.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

// Pairs of resource name and path. SetUp stores them under ids 9701 to 9706 for API 970. The
// `:idRoute` part gives way to the route id of the load, so "rota/:idRoute/liberar" is called as
// "rota/R-100/liberar". Two names share that path, so a call seen at the peer does not tell which
// of them was looked up.
const char* const kRecursosPathFind[][2] = {
    {"Authenticate", "token"},
    {"confirmarCarregamento", "carregamento"},
    {"consultarliberacaoViagem", "rota/:idRoute/liberar"},
    {"liberarViagem", "rota/:idRoute/liberar"},
    {"consultaliberacaoViagem", "rota/:idRoute/liberacao"},
    {"reverterliberacaoViagem", "rota/:idRoute/reverter"},
};

// Each test starts from the same load 6001, drives a real console form by clicks, and then
// compares what the peer received with what the database and the progress memo hold. Load, orders
// and API rows are written anew by SetUp, so a test may change them freely.
class ConsolePathFind : public gerenciador_teste::TelaGerenciador {
protected:
    // The base SetUp runs first because the inserts below need its database. The CA bundle must
    // name the test PKI before a console calls the peer, and the peer is started before its
    // address is written into the API row.
    void SetUp() override {
        gerenciador_teste::TelaGerenciador::SetUp();
        ConfiguracaoIntegracaoApi().CaBundleFile = peers::SharedPki().CaCert.string();
        pathfind.Start();
        Executa("INSERT INTO KORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, DOMINIO, USUARIO, SENHA) VALUES (970,"
                " 'PathFind', '" + pathfind.Url() + "', '" + pathfind.Operador + "', '" + pathfind.Usuario + "', '" +
                pathfind.Senha + "')");
        int id = 9701;
        for (const auto& r : kRecursosPathFind)
            Executa("INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO,"
                    " STORED_PROCEDURE) VALUES (" + std::to_string(id++) + ", 970, '" + r[0] + "', '" + r[1] + "')");
        // Layout 'P' together with the API id 970 is what ties company 1 to PathFind. The id must
        // equal the ID_INTEGRACAO_API of the rows above, or the console would have no address and
        // no resources to work with.
        Executa("UPDATE KORVA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'P', ID_API_CARGA_PATHFIND = 970"
                " WHERE CODIGO_EMPRESA = 1");
        Executa("INSERT INTO KORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, UF_PLACA, TIPO_RODADO)"
                " VALUES (996, 'PFD4G56', 'SC', '01')");
        Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO, CODIGO_EMPRESA, PLACA_VEICULO,"
                " CODIGO_VEICULO) VALUES (6001, 6001, 1, 'PFD4G56', 996)");
        // Two orders on two planned routes, one point of interest each.
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO,"
                " ROTA_MONITORAMENTO_ID, ROTA_MONITORAMENTO_POI) VALUES (99201, 99201, 1, 6001, 'R-100', 'POI-1')");
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO,"
                " ROTA_MONITORAMENTO_ID, ROTA_MONITORAMENTO_POI) VALUES (99202, 99202, 1, 6001, 'R-200', 'POI-2')");
    }
    // Consoles go first, while the peer and the database they were opened on still exist. The CA
    // bundle path sits in a shared configuration object that outlives the fixture, so it is
    // cleared here and does not reach the next test.
    void TearDown() override {
        for (auto* c : consoles) c->Free();
        consoles.clear();
        pathfind.Stop();
        ConfiguracaoIntegracaoApi().CaBundleFile.clear();
        gerenciador_teste::TelaGerenciador::TearDown();
    }
    // Opens a new form and keeps it in `consoles`, so that a test can open several and TearDown
    // frees them all. Company and load are set before FormShow, as the form is shown for a load
    // already chosen. The global pointer follows the newest form.
    TF_IntegracaoMonitoramentoViagens* Console() {
        F_IntegracaoMonitoramentoViagens = ui::Create<TF_IntegracaoMonitoramentoViagens>(ui::Application);
        consoles.push_back(F_IntegracaoMonitoramentoViagens);
        F_IntegracaoMonitoramentoViagens->vCodigoEmpresa = 1;
        F_IntegracaoMonitoramentoViagens->vSequencialRomaneio = 6001;
        F_IntegracaoMonitoramentoViagens->FormShow(F_IntegracaoMonitoramentoViagens);
        return F_IntegracaoMonitoramentoViagens;
    }
    // Reads '-' while no status was ever written. The tests move through "1" (confirmed), "2"
    // (liberation asked for), "3" (liberated) and back to "0" (reverted).
    std::string Status() {
        return Valor("SELECT NVL(STATUS_MONITORAMENTO, '-') FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 6001");
    }
    // Puts the load straight at a step, without the calls that normally lead there. The column
    // holds text, hence the quotes round the number.
    void ComStatus(int s) {
        Executa("UPDATE KORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = '" + std::to_string(s) +
                "' WHERE SEQUENCIAL_ROMANEIO = 6001");
    }
    // The log rows but the token's, oldest first, as "IDENTIFICADOR|SITUACAO".
    std::vector<std::string> Logs() {
        std::vector<std::string> r;
        auto st = conn->Prepare("SELECT IDENTIFICADOR || '|' || SITUACAO FROM KORVA_MAT.INTEGRACAO_LOG"
                                " WHERE IDENTIFICADOR NOT LIKE 'Atualização Token%' ORDER BY ID_INTEGRACAO_LOG");
        st->Execute();
        while (st->Fetch()) r.push_back(st->Value(0).AsString());
        return r;
    }
    // Searches the whole memo text, so `linha` may be just a part of a line. The expected texts
    // can therefore leave out whatever the console prints around them.
    bool TemLinha(TF_IntegracaoMonitoramentoViagens* c, const std::string& linha) {
        return c->memoRetorno->Text().find(linha) != std::string::npos;
    }

    // The colour of the first progress line that holds `parte` (clNone: none does).
    static ui::TColor Cor(TF_IntegracaoMonitoramentoViagens* c, const std::string& parte) {
        // The first match decides: if `parte` also occurs in an earlier line, that line's colour
        // is returned. Pass a text long enough to be unique in the memo.
        for (const auto& l : c->memoRetorno->AllLines())
            if (l.Text.find(parte) != std::string::npos) return l.Color;
        return ui::clNone;
    }

    teste::PeerPathFind pathfind;
    std::vector<TF_IntegracaoMonitoramentoViagens*> consoles;
};

TEST_F(ConsolePathFind, EnviaConfirmsTheFirstRouteWithEveryPoiAndAsksForTheLiberation) {
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btn_Envia);
    // The text after `<<` is evaluated on failure alone, so front() is not called on an empty
    // list.
    EXPECT_TRUE(pathfind.Violacoes().empty()) << pathfind.Violacoes().front();
    EXPECT_EQ(pathfind.Chamadas(),
              (std::vector<std::string>{"POST /pathfind/carregamento", "POST /pathfind/rota/R-100/liberar"}));
    // Requests() has one more entry in front than Chamadas(): the token request comes first, so
    // the load confirmation is at index 1 and the liberation is the last.
    const auto pedidos = pathfind.Requests();
    const peers::RecordedRequest carga = pedidos.at(1);
    EXPECT_EQ(carga.Header("Content-Type"), "application/json");
    // The orders lie on R-100 and R-200, yet one element goes out: the first route, carrying the
    // points of interest of both orders. Comparing parsed JSON says nothing about key order, which
    // is why the raw text is searched as well: after `[{` the key must begin at position 2.
    EXPECT_EQ(net::ParseJson(carga.Body), net::ParseJson(R"([{"idRoute":"R-100","pois":["POI-1","POI-2"]}])"));
    EXPECT_EQ(carga.Body.find("\"idRoute\""), 2u);  // idRoute first, then pois
    EXPECT_EQ(pedidos.back().Body, "{}");
    EXPECT_EQ(Status(), "2");
    EXPECT_TRUE(TemLinha(c, "Carregamento de Pedidos confirmado"));
    EXPECT_TRUE(TemLinha(c, "Liberação de Viagem enviada, utilize o botão Resolve"));
    EXPECT_EQ(Cor(c, "Liberação de Viagem enviada, utilize o botão Resolve"), ui::clHighlight);
    EXPECT_EQ(Cor(c, "Carregamento de Pedidos confirmado"), ui::clGreen);
    EXPECT_EQ(Logs(), (std::vector<std::string>{"Confirmação de Careregamento Concluído INCLUSÃO|Integração Concluida",
                                                "Liberação de Viagem Concluído INCLUSÃO|Integração Concluida"}));
    // For the liberation the log keeps the full address as what was sent, not the "{}" body.
    EXPECT_EQ(Valor("SELECT JSON_ENVIO FROM KORVA_MAT.INTEGRACAO_LOG WHERE IDENTIFICADOR LIKE 'Liberação%'"),
              pathfind.Url() + "rota/R-100/liberar");
}

// The confirmation refuses a 201 and the liberation refuses a 200. A check that simply took any
// 2xx as success would fail both cases, and it would also move the status, which has to stay at
// `inicial`.
TEST_F(ConsolePathFind, UnexpectedStatusesOfTheConfirmationAndTheLiberationStopTheAction) {
    struct Caso {
        const char* nome;
        int inicial;
        const char* botao;
        const char* caminho;
        int status;
        std::string linha;
        std::string final;
        std::string log;
    };
    const std::vector<Caso> casos = {
        {"confirmation answered 201", 0, "Envia", "carregamento", 201,
         "Atenção! Falha na Confirmação do Carregamento de Pedidos - {\"message\":\"criado\"}, verique no console de "
         "integração",
         "0", "Confirmação de Careregamento Pendente INCLUSÃO|Integração Concluida"},
        {"liberation answered 200", 1, "Resolve", "rota/R-100/liberar", 200,
         "Atenção! Falha na Liberação da Viagem - {\"message\":\"criado\"}", "1",
         "Liberação de Viagem Pendente INCLUSÃO|Integração Concluida"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // The cases share one database and one peer. The log is emptied so that exactly one row
        // can be expected, while the peer's calls keep adding up and are measured against `antes`.
        Executa("DELETE FROM KORVA_MAT.INTEGRACAO_LOG");
        ComStatus(k.inicial);
        pathfind.Roteiro(k.caminho, k.status, "{\"message\":\"criado\"}");
        const size_t antes = pathfind.Chamadas().size();
        TF_IntegracaoMonitoramentoViagens* c = Console();
        // From status 0 Envia starts with the confirmation; from status 1 Resolve goes directly to
        // the liberation. In the first case a single new call also proves that no liberation
        // followed the failed confirmation.
        ui::Application->UserClick(std::string(k.botao) == "Envia" ? c->btn_Envia : c->btnCorrige);
        EXPECT_TRUE(TemLinha(c, k.linha)) << c->memoRetorno->Text();
        EXPECT_EQ(Cor(c, k.linha), ui::clRed);
        EXPECT_EQ(Status(), k.final);
        // Only the failing call went out.
        EXPECT_EQ(pathfind.Chamadas().size(), antes + 1);
        ASSERT_EQ(Logs().size(), 1u);
        EXPECT_EQ(Logs().front(), k.log);
    }
}

// Walks one console through the steps: from 1 Resolve asks for the liberation and gives 2, from 2
// it queries, and the load stays at 2 until the peer answers DONE and it becomes 3.
TEST_F(ConsolePathFind, ResolveMovesTheLoadOneStepAtATime) {
    ComStatus(1);
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btnCorrige);
    EXPECT_EQ(Status(), "2");
    EXPECT_EQ(pathfind.Chamadas().back(), "POST /pathfind/rota/R-100/liberar");

    // Not granted yet: the pending line, no row, the load stays at 2.
    Executa("DELETE FROM KORVA_MAT.INTEGRACAO_LOG");
    ui::Application->UserClick(c->btnCorrige);
    EXPECT_EQ(pathfind.Chamadas().back(), "GET /pathfind/rota/R-100/liberacao");
    EXPECT_TRUE(TemLinha(c, "Processo de Liberação Viagem pendente no Pathfind"));
    EXPECT_EQ(Cor(c, "Processo de Liberação Viagem pendente no Pathfind"), ui::clHighlight);
    EXPECT_EQ(Status(), "2");
    EXPECT_TRUE(Logs().empty());

    // Changes what the peer reports about the liberation, so the same query that was pending a
    // moment ago now completes.
    pathfind.Liberacao = "DONE";
    ui::Application->UserClick(c->btnCorrige);
    EXPECT_EQ(Status(), "3");
    EXPECT_TRUE(TemLinha(c, "Processo de Liberação de Viagem Concluído"));
    EXPECT_EQ(Logs(), (std::vector<std::string>{"Processo de Liberação de Viagem Concluído INCLUSÃO|Integração Concluida"}));
    // A liberated trip is not resolved again.
    ui::Application->UserClick(c->btnCorrige);
    EXPECT_TRUE(TemLinha(c, "Viagem Liberada"));
    EXPECT_TRUE(pathfind.Violacoes().empty());
}

// The HTTP status is 200 in each case, so the body alone decides. Text that is no JSON and JSON
// without a `status` field end the same way: the raw body is shown after the dash and the load
// keeps its status.
TEST_F(ConsolePathFind, RepliesWithoutAStatusFailTheQueryAndTheRevert) {
    struct Caso {
        const char* nome;
        int inicial;
        bool cancela;
        const char* caminho;
        std::string resposta;
        std::string linha;
    };
    const std::vector<Caso> casos = {
        {"query not JSON", 2, false, "rota/R-100/liberacao", "<html>erro</html>",
         "Atenção! Falha na Liberação da Viagem - <html>erro</html>"},
        {"query without status", 2, false, "rota/R-100/liberacao", "{\"situacao\":\"DONE\"}",
         "Atenção! Falha na Liberação da Viagem - {\"situacao\":\"DONE\"}"},
        {"revert without status", 3, true, "rota/R-100/reverter", "{}",
         "Atenção! Falha no Cancelamento da Liberação da Viagem - {}"},
        {"revert not JSON", 3, true, "rota/R-100/reverter", "falhou",
         "Atenção! Falha no Cancelamento da Liberação da Viagem - falhou"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        ComStatus(k.inicial);
        pathfind.Roteiro(k.caminho, 200, k.resposta);
        TF_IntegracaoMonitoramentoViagens* c = Console();
        // The answer is queued before the click because the question is asked while the click is
        // being handled. Its text must match the console's question exactly, "?!" included.
        if (k.cancela) runner.Answer("Atenção! Confirma o cancelamento?!", ui::mrYes);
        ui::Application->UserClick(k.cancela ? c->btnCancela : c->btnCorrige);
        EXPECT_TRUE(TemLinha(c, k.linha)) << c->memoRetorno->Text();
        EXPECT_EQ(Status(), std::to_string(k.inicial));
    }
}

TEST_F(ConsolePathFind, CancelaRevertsALiberatedTripOnly) {
    // Not liberated: refused before any call.
    ComStatus(2);
    TF_IntegracaoMonitoramentoViagens* c = Console();
    runner.Answer("Atenção! Confirma o cancelamento?!", ui::mrYes);
    ui::Application->UserClick(c->btnCancela);
    EXPECT_TRUE(TemLinha(c, "Atenção viagem não liberada!"));
    EXPECT_TRUE(pathfind.Chamadas().empty());

    // Refused by PathFind: the statuscode line, the load stays liberated. (A
    // refused action leaves the console's error set: a new console.)
    ComStatus(3);
    // Scripts one reply: the next revert, further down, gets the peer's normal answer. LOCKED is a
    // readable status that is not accepted, so it yields the "statuscode" line and not the failure
    // line of an unreadable reply.
    pathfind.Roteiro("rota/R-100/reverter", 200, "{\"status\":\"LOCKED\"}");
    c = Console();
    runner.Answer("Atenção! Confirma o cancelamento?!", ui::mrYes);
    ui::Application->UserClick(c->btnCancela);
    EXPECT_TRUE(TemLinha(c, "statuscode: 200 error: {\"status\":\"LOCKED\"}"));
    EXPECT_EQ(Status(), "3");
    EXPECT_TRUE(Logs().empty());

    // The same console is clicked again: a LOCKED answer does not block the next attempt, and the
    // load is still at 3, which the revert requires.
    runner.Answer("Atenção! Confirma o cancelamento?!", ui::mrYes);
    ui::Application->UserClick(c->btnCancela);
    EXPECT_EQ(Status(), "0");
    EXPECT_TRUE(TemLinha(c, "Liberação de Viagem Cancelada"));
    // One row after two reverts: the LOCKED one wrote nothing to the log.
    EXPECT_EQ(Logs(), (std::vector<std::string>{
                          "Processo de Cancelamento da Liberação de Viagem Concluído INCLUSÃO|Integração Concluida"}));
    EXPECT_EQ(pathfind.Chamadas().back(), "POST /pathfind/rota/R-100/reverter");
    EXPECT_TRUE(pathfind.Violacoes().empty());
}

}  // namespace
