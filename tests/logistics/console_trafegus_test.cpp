// The trip-monitoring console on a Trafegus company, driven as the
// e-document manager screen drives it after a send (the sent notes under
// key 1, EnviaRomaneiosMonitoramento), and through its own buttons where
// only its screen reaches an action: what crossed the wire to the loopback
// Trafegus and token endpoint, the load's monitoring status and codes, the
// integration log rows, the progress lines and the trip message.
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "banking/api/Integracao_API.h"
#include "logistics/U_IntegracaoMonitoramentoViagens.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exception.h"
#include "support/peer_trafegus.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

const char* const kResourcesTrafegus[][2] = {
    {"Authenticate", "login"},
    {"BuscarVeiculo", "veiculo/"},
    {"EnviarVeiculo", "veiculo"},
    {"BuscarMotorista", "motorista/"},
    {"EnviarMotorista", "motorista"},
    {"BuscarAjudante", "ajudante/"},
    {"EnviarAjudante", "ajudante"},
    {"BuscarTransportador", "transportador/"},
    {"EnviarTransportador", "transportador"},
    {"InserirViagem", "viagem"},
    {"AtualizarViagem", "viagem/:id_viagem/status"},
    {"cancelarViagem", "viagem/:id_viagem/status"},
    {"AtualizarVeiculo", "veiculo/"},
    {"AtualizarMotorista", "motorista/"},
    {"AtualizarAjudante", "ajudante/"},
};

const char* const kPlaca = "ABC1D23";
const char* const kCpfMotorista = "529.982.247-25";
const char* const kCpfAjudante = "111.444.777-35";
const char* const kCnpjTransportador = "07.654.123/0001-55";

class ConsoleTrafegus : public gerenciador_teste::TelaGerenciador {
protected:
    void SetUp() override {
        gerenciador_teste::TelaGerenciador::SetUp();
        setenv("TZ", "America/Sao_Paulo", 1);
        tzset();
        relogio.SetNow(rtl::EncodeDateTime(2026, 12, 17, 10, 0, 0, 0));
        ConfiguracaoIntegracaoApi().CaBundleFile = peers::SharedPki().CaCert.string();
        ConfiguracaoTrafegus().CodigoAplicacao = "123";
        trafegus.Start();
        token.Start();
        Executa("INSERT INTO KORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA) VALUES (950,"
                " 'Trafegus', '" + trafegus.Url() + "', ' " + trafegus.Usuario + " ', '" + trafegus.Senha + "')");
        int id = 9501;
        for (const auto& r : kResourcesTrafegus)
            Executa("INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO,"
                    " STORED_PROCEDURE) VALUES (" + std::to_string(id++) + ", 950, '" + r[0] + "', '" + r[1] + "')");
        Executa("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 1, LAYOUT_INTEGRACAO = 'T',"
                " ID_API_CARGA_TRAFEGUS = 950, CODIGO_PGR_PADRAO = '4410', CNPJ_EMBARCADOR_TRAFEGUS = '11222333000181'"
                " WHERE CODIGO_EMPRESA = 1");
        Executa("UPDATE KORVA_FIS.EMPRESA SET FANTASIA = 'KORVA MATRIZ', ENDERECO = 'RUA MARECHAL DEODORO', NUMERO = '1200',"
                " BAIRRO = 'CENTRO', CIDADE = 'CHAPECO', CEP = '89802-140', UF = 'SC' WHERE CODIGO_EMPRESA = 1");
        Carga();
    }
    void TearDown() override {
        for (auto* c : consoles) c->Free();
        consoles.clear();
        trafegus.Stop();
        token.Stop();
        ConfiguracaoIntegracaoApi().CaBundleFile.clear();
        ConfiguracaoTrafegus().CodigoAplicacao.clear();
        unsetenv("TZ");
        tzset();
        gerenciador_teste::TelaGerenciador::TearDown();
    }

    // Load 5801 of company 1: the truck, its driver and assistant, the
    // carrier, one order to a client in Cascavel with its authorised NF-e,
    // listed under key 1 as a send leaves it.
    void Carga() {
        Executa("INSERT INTO KORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, UF_PLACA, TIPO_RODADO)"
                " VALUES (981, 'ABC1D23', 'SC', '01')");
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (9811, 'MARCOS ANTONIO PEREIRA', '" +
                std::string(kCpfMotorista) + "')");
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (9812, 'LUCAS FERREIRA SANTOS', '" +
                std::string(kCpfAjudante) + "')");
        Executa("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES (9811,"
                " 'MARCOS ANTONIO PEREIRA', 9811)");
        Executa("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES (9812,"
                " 'LUCAS FERREIRA SANTOS', 9812)");
        Executa("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, UF) VALUES (9801,"
                " 'TRANSPORTES RODOSUL LTDA', '" + std::string(kCnpjTransportador) + "', 'PR')");
        Executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, NOME_FANTAZIA, CGC, ENDERECO, NUMERO, BAIRRO, CIDADE,"
                " UF, CEP, CODIGO_CIDADE, REFE_LATITUDE, REFE_LONGITUDE) VALUES (9851, 'SUPERMERCADOS CONFIANÇA',"
                " 'MERCADO CONFIANÇA', '23.456.789/0001-06', 'AVENIDA TANCREDO NEVES', '2150', 'CENTRO', 'CASCAVEL',"
                " 'SC', '89805-000', 4104808, '-24.95598012', '-53.45563')");
        Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO, CODIGO_EMPRESA,"
                " SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO, CODIGO_VEICULO, CODIGO_MOTORISTA, CODIGO_ENTREGADOR,"
                " POLYLINE_ROTEIRIZADOR) VALUES (5801, 5801, 1, 9801, 'ABC 1D23', 981, 9811, 9812, 'xyz~abc')");
        Pedido(9881, 9851, 1, 1234.56, "SC", "SC");
    }
    void Pedido(int pedido, int cliente, int ordem, double valor, const std::string& uf, const std::string& ufDest) {
        const std::string p = std::to_string(pedido);
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO,"
                " CODIGO_CLIENTE, ORDEM_CARREGAMENTO) VALUES (" + p + ", " + p + ", 1, 5801, " + std::to_string(cliente) +
                ", " + std::to_string(ordem) + ")");
        std::ostringstream v;
        v << valor;
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO, SITUACAO,"
                " TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, VALOR_TOTAL) VALUES (" + p + ", 1, 1, 1, 'A', 1, " +
                std::to_string(pedido - 9000) + ", '1', " + v.str() + ")");
        Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SEQUENCIAL_PEDIDO,"
                " ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO, VALOR_TOTAL, UF, UF_DEST, SITUACAO) VALUES (" + p + ", 1, " +
                std::to_string(pedido - 9000) + ", " + p + ", " + p + ", 5801, " + v.str() + ", '" + uf + "', '" +
                ufDest + "', 'I')");
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, " + p + ")");
        // The screen was opened on the load.
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 5801)");
    }
    // Everything the load needs is known at Trafegus already.
    void TudoConhecido() {
        trafegus.Veiculos.insert(kPlaca);
        trafegus.Motoristas.insert(kCpfMotorista);
        trafegus.Ajudantes.insert(kCpfAjudante);
        trafegus.Transportadores.insert(kCnpjTransportador);
    }

    // The after-send step of the manager screen; the screen's log as text.
    std::string EnviaComoGerenciador() {
        TF_eDoc* tela = Tela();
        tela->vCodigoEmpresa = 1;
        tela->EnviaRomaneiosMonitoramento();
        return tela->RichProgresso->Text();
    }
    // The console as the screens prepare it, not shown.
    TF_IntegracaoMonitoramentoViagens* Console() {
        F_IntegracaoMonitoramentoViagens = ui::Create<TF_IntegracaoMonitoramentoViagens>(ui::Application);
        consoles.push_back(F_IntegracaoMonitoramentoViagens);
        F_IntegracaoMonitoramentoViagens->vCodigoEmpresa = 1;
        F_IntegracaoMonitoramentoViagens->vSequencialRomaneio = 5801;
        F_IntegracaoMonitoramentoViagens->FormShow(F_IntegracaoMonitoramentoViagens);
        return F_IntegracaoMonitoramentoViagens;
    }
    int Logs(const std::string& filtro = "1 = 1") {
        return std::stoi(Valor("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG WHERE " + filtro));
    }
    std::vector<std::string> Caminhos() {
        std::vector<std::string> r;
        for (const auto& p : trafegus.Requests()) r.push_back(p.Method + " " + p.Target);
        return r;
    }
    rtl::TestClock relogio;
    rtl::ScopedClock usaRelogio{relogio};
    teste::PeerTrafegus trafegus;
    teste::PeerTokenMonitoramento token;
    std::vector<TF_IntegracaoMonitoramentoViagens*> consoles;
};

TEST_F(ConsoleTrafegus, ALoadWhoseEntitiesAreAllKnownIsLookedUpInsertedAndMadeEffective) {
    TudoConhecido();
    EXPECT_EQ(Valor("SELECT STATUS_MONITORAMENTO FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 5801"), "<null>");
    const std::string log = EnviaComoGerenciador();

    EXPECT_EQ(Caminhos(), (std::vector<std::string>{
                              "GET /api/veiculo/ABC1D23",
                              "GET /api/motorista/529.982.247-25",
                              "GET /api/ajudante/111.444.777-35",
                              "GET /api/transportador/07.654.123%2F0001-55",
                              "POST /api/viagem",
                              "PUT /api/viagem/7005/status",
                          }));
    EXPECT_TRUE(trafegus.Violacoes().empty());
    EXPECT_EQ(trafegus.Requests().back().Body, " {\"status_viagem\": {\"id_novo_status\": 1}}");
    EXPECT_EQ(trafegus.Viagens.at(7005), 1);
    EXPECT_EQ(Valor("SELECT STATUS_MONITORAMENTO || '/' || ID_VIAGEM_TRAFEGUS FROM KORVA_VEN.ROMANEIO"
                    " WHERE SEQUENCIAL_ROMANEIO = 5801"),
              "2/7005");
    // The codes of the lookups are kept on the application's rows.
    EXPECT_EQ(Valor("SELECT ID_INTEGRACAO_TRAFEGUS FROM KORVA_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = 981"), "7001");
    EXPECT_EQ(Valor("SELECT ID_MOTORISTA_TRAFEGUS FROM KORVA_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = 9811"), "7002");
    EXPECT_EQ(Valor("SELECT ID_MOTORISTA_TRAFEGUS FROM KORVA_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = 9812"), "7003");
    ASSERT_NE(F_IntegracaoMonitoramentoViagens, nullptr);
    EXPECT_TRUE(F_IntegracaoMonitoramentoViagens->vViagemFaturada);
    EXPECT_EQ(F_IntegracaoMonitoramentoViagens->Caption(), "Integração Monioramento de Viagem - Trafegus");
    EXPECT_NE(log.find("Iniciando Integração"), std::string::npos);
    EXPECT_NE(log.find("Envio da Integração Concluída!"), std::string::npos);
    EXPECT_NE(log.find("Viagem Efetivada com sucesso!"), std::string::npos);
    // One row per exchange: four lookups, the insert and the status change.
    EXPECT_EQ(Logs(), 6);
    EXPECT_EQ(Valor("SELECT IDENTIFICADOR || '|' || SITUACAO || '|' || MENSAGEM_RETORNO || '|' || CHAVE"
                    " FROM KORVA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_RECURSO = 9510"),
              "InserirViagem Romaneio: 5801 INCLUSÃO|Integração Concluida|Sucesso|5801");
    EXPECT_EQ(Valor("SELECT IDENTIFICADOR || '|' || CHAVE FROM KORVA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_RECURSO = 9508"),
              "BuscarTransportador Romaneio: 5801 CONSULTA|" + std::string(kCnpjTransportador));
    EXPECT_EQ(Valor("SELECT PONTEIRO_INTEGRACAO FROM KORVA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 9511"),
              "17/12/2026 10:00:00");
}

TEST_F(ConsoleTrafegus, ATripLeftScheduledByANon201AnswerIsMadeEffectiveByResolve) {
    TudoConhecido();
    trafegus.Roteiro("viagem/", 200, "{\"mensagem\":\"aguarde\"}");
    TF_IntegracaoMonitoramentoViagens* c = Console();
    c->btn_EnviaClick(c);
    EXPECT_TRUE(c->vViagemFaturada);
    EXPECT_EQ(Valor("SELECT STATUS_MONITORAMENTO FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 5801"), "1");

    c->btnCorrigeClick(c);
    EXPECT_EQ(Valor("SELECT STATUS_MONITORAMENTO FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 5801"), "2");
    EXPECT_EQ(trafegus.Pedidos("viagem/").size(), 2u);
}

TEST_F(ConsoleTrafegus, AMissingDriverIsRegisteredFirstAndThenTheTripGoes) {
    TudoConhecido();
    trafegus.Motoristas.clear();
    EnviaComoGerenciador();
    const auto registros = trafegus.Pedidos("motorista");
    ASSERT_EQ(registros.size(), 2u);
    EXPECT_EQ(registros[1].Method, "POST");
    EXPECT_EQ(registros[1].Body, "{\"motorista\":[{\"cpf_motorista\":\"529.982.247-25\",\"nome\":\"MARCOS ANTONIO PEREIRA\"}]}");
    const auto caminhos = Caminhos();
    EXPECT_EQ(caminhos[2], "POST /api/motorista");
    EXPECT_EQ(caminhos.back(), "PUT /api/viagem/7005/status");
    EXPECT_TRUE(F_IntegracaoMonitoramentoViagens->vViagemFaturada);
}

TEST_F(ConsoleTrafegus, ARefusedRegistrationOfTheAssistantStopsBeforeTheTripAndTheShownScreenGetsTheLines) {
    TudoConhecido();
    trafegus.Ajudantes.clear();
    trafegus.Roteiro("ajudante", 200, "{\"error\":[\"CPF do ajudante inválido\"]}", "POST");
    NotaPropria(9901, "A", 4401);
    std::string memoConsole, log;
    bool faturada = true;
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& tela = static_cast<TF_eDoc&>(f);
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1");
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 9881)");
        tela.vCodigoEmpresa = 1;
        tela.EnviaRomaneiosMonitoramento();
        memoConsole = F_IntegracaoMonitoramentoViagens->memoRetorno->Text();
        faturada = F_IntegracaoMonitoramentoViagens->vViagemFaturada;
        log = tela.RichProgresso->Text();
        f.Close();
    });
    TF_eDoc* tela = Tela();
    tela->gerenciarNFe(9901);

    EXPECT_TRUE(trafegus.Pedidos("viagem").empty());
    EXPECT_FALSE(faturada);
    EXPECT_NE(memoConsole.find("Falha! [\"CPF do ajudante inválido\"]"), std::string::npos);
    // The shown screen has the console's own lines and the caller's "Erro: " line with them.
    EXPECT_NE(log.find("Buscando Ajudante"), std::string::npos);
    EXPECT_NE(log.find("Erro: Executando Autenticação"), std::string::npos);
    EXPECT_EQ(Logs("SITUACAO = 'Integração Pendente (Falha)' AND ID_INTEGRACAO_RECURSO = 9507"), 1);
    EXPECT_EQ(Valor("SELECT NVL(STATUS_MONITORAMENTO, '0') FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 5801"), "0");
}

TEST_F(ConsoleTrafegus, CancelaAsksFirstAndThenCancelsTheEffectiveTrip) {
    Executa("UPDATE KORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = '2', ID_VIAGEM_TRAFEGUS = 7005"
            " WHERE SEQUENCIAL_ROMANEIO = 5801");
    trafegus.Viagens[7005] = 1;
    TF_IntegracaoMonitoramentoViagens* c = Console();
    runner.Answer("Atenção! Confirma o cancelamento?!", ui::mrNo);
    ui::Application->UserClick(c->btnCancela);
    EXPECT_TRUE(trafegus.Requests().empty());

    runner.Answer("Atenção! Confirma o cancelamento?!", ui::mrYes);
    ui::Application->UserClick(c->btnCancela);
    ASSERT_EQ(Caminhos(), (std::vector<std::string>{"PUT /api/viagem/7005/status"}));
    EXPECT_EQ(trafegus.Requests()[0].Body, " {\"status_viagem\": {\"id_novo_status\": 2}}");
    EXPECT_EQ(trafegus.Viagens.at(7005), 2);
    EXPECT_EQ(Valor("SELECT STATUS_MONITORAMENTO FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 5801"), "3");
    EXPECT_EQ(Valor("SELECT IDENTIFICADOR FROM KORVA_MAT.INTEGRACAO_LOG"), "Cancelamento viagem INCLUSÃO");

    // A cancelled trip is not cancelled again.
    runner.Answer("Atenção! Confirma o cancelamento?!", ui::mrYes);
    c = Console();
    ui::Application->UserClick(c->btnCancela);
    EXPECT_EQ(c->memoRetorno->Lines(0).Text, "Atenção, Viagem Cancelada");
    EXPECT_EQ(trafegus.Requests().size(), 1u);
}

TEST_F(ConsoleTrafegus, ACompanyOfAnotherLayoutSendsNothingAndIsToldTheResourceIsMissing) {
    Executa("UPDATE KORVA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'R' WHERE CODIGO_EMPRESA = 1");
    TF_IntegracaoMonitoramentoViagens* c = Console();
    EXPECT_EQ(c->vIdApi, 0);
    c->btn_EnviaClick(c);
    std::vector<std::string> linhas;
    for (const auto& l : c->memoRetorno->AllLines()) linhas.push_back(l.Text);
    EXPECT_EQ(linhas, (std::vector<std::string>{
                          "Executando Autenticação",
                          "Atenção, recurso login não parametrizado no Console de Integração",
                          "Atenção, recurso Authenticate não parametrizado na API 0, verifique no console de Integração.",
                          "",
                      }));
    EXPECT_FALSE(c->vViagemFaturada);
    EXPECT_TRUE(trafegus.Requests().empty());
    EXPECT_EQ(Logs(), 0);
}

TEST_F(ConsoleTrafegus, ChecksRefuseWithTheirLinesWithoutARequestOrALogRow) {
    struct Caso {
        const char* status;
        bool resolve;
        bool semPgr;
        std::vector<std::string> linhas;
    };
    const Caso casos[] = {
        {"1", false, false, {"Atenção Viagem Agendada, utilize a opção resolve!"}},
        {"2", false, false, {"Atenção Viagem Enviada!"}},
        {"", true, false, {"Atenção, viagem não enviada, utilize o botão Envia"}},
        {"1", false, true,
         {"Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não parametrizada. Verifique nos "
          "Parâmetros Comerciais, aba Sistema Monitoramento",
          "Atenção Viagem Agendada, utilize a opção resolve!"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.status) + (caso.resolve ? " Resolve" : " Envia") + (caso.semPgr ? " sem PGR" : ""));
        Executa(std::string("UPDATE KORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = '") + caso.status +
                "' WHERE SEQUENCIAL_ROMANEIO = 5801");
        Executa(std::string("UPDATE KORVA_VEN.PARAMETROS SET CODIGO_PGR_PADRAO = ") + (caso.semPgr ? "NULL" : "'4410'") +
                " WHERE CODIGO_EMPRESA = 1");
        TF_IntegracaoMonitoramentoViagens* c = Console();
        caso.resolve ? c->btnCorrigeClick(c) : c->btn_EnviaClick(c);
        std::vector<std::string> vermelhas;
        for (const auto& l : c->memoRetorno->AllLines())
            if (l.Color == ui::clRed) vermelhas.push_back(l.Text);
        EXPECT_EQ(vermelhas, caso.linhas);
        EXPECT_EQ(c->memoRetorno->Count(), static_cast<int>(caso.linhas.size()));
        EXPECT_FALSE(c->vViagemFaturada);
        EXPECT_EQ(c->vStatusCode, 999);
    }
    EXPECT_TRUE(trafegus.Requests().empty());
    EXPECT_EQ(Logs(), 0);
}

TEST_F(ConsoleTrafegus, AFailedVehicleLookupReachesTheHandlerWithItsStatusAndIsNotRegistered) {
    struct Caso {
        int status;
        const char* linha;
        const char* situacao;
    };
    const Caso casos[] = {
        {404, "Falha de Comunicação, verifique a URL no Cadastro de API", "Integração Pendente (Cliente)"},
        {500, "O servidor da API respondeu com erro (HTTP 500).", "Integração Pendente (Servidor)"},
        {414, "Falha de Comunicação", "Integração Pendente (Cliente)"},
        {450, "Falha de Comunicação", "ERRO DESCONHECIDO"},
        {512, "O servidor da API respondeu com erro (HTTP 512).", "ERRO DESCONHECIDO"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.status);
        Executa("DELETE FROM KORVA_MAT.INTEGRACAO_LOG");
        trafegus.Roteiro("veiculo/", caso.status, "{\"erro\": \"indisponível\"}");
        TF_IntegracaoMonitoramentoViagens* c = Console();
        c->btn_EnviaClick(c);
        const auto& linhas = c->memoRetorno->AllLines();
        ASSERT_GE(linhas.size(), 2u);
        EXPECT_EQ(linhas[linhas.size() - 2].Text, "Atenção! Falha na Busca de Veículo - {\"erro\": \"indisponível\"}");
        EXPECT_EQ(linhas.back().Text, caso.linha);
        EXPECT_EQ(linhas.back().Color, ui::clRed);
        EXPECT_EQ(Valor("SELECT SITUACAO || '|' || IDENTIFICADOR || '|' || RESOLVE_INTEGRACAO FROM KORVA_MAT.INTEGRACAO_LOG"),
                  std::string(caso.situacao) + "|BuscarVeiculo Placa: ABC1D23 INCLUSÃO|1");
    }
    EXPECT_TRUE(trafegus.Pedidos("veiculo").size() == 5u);  // lookups only, no registration
    EXPECT_TRUE(trafegus.Pedidos("viagem").empty());
}

TEST_F(ConsoleTrafegus, TheUpdatesOfKnownEntitiesPutTheBareObjectAndKeepTheAnsweredCodes) {
    TudoConhecido();
    Console()->btn_EnviaClick(nullptr);  // the lookups give the service's codes: 7001, 7002, 7003
    ASSERT_EQ(Valor("SELECT ID_MOTORISTA_TRAFEGUS FROM KORVA_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = 9811"), "7002");
    Executa("UPDATE KORVA_FRO.EQUIPAMENTO SET ID_INTEGRACAO_TRAFEGUS = 1 WHERE CODIGO_EQUIPAMENTO = 981");
    Executa("UPDATE KORVA_RH.FUNCIONARIO SET ID_MOTORISTA_TRAFEGUS = 2 WHERE CODIGO_FUNCIONARIO = 9812");
    Executa("DELETE FROM KORVA_MAT.INTEGRACAO_LOG");
    const size_t antes = trafegus.Requests().size();

    TF_IntegracaoMonitoramentoViagens* c = Console();
    ASSERT_TRUE(c->Autenticacao("Authenticate", 950));
    EXPECT_TRUE(c->AtualizarVeiculo("AtualizarVeiculo", 950));
    EXPECT_TRUE(c->AtualizarMotorista("AtualizarMotorista", 950));
    EXPECT_TRUE(c->AtualizarAjudante("AtualizarAjudante", 950));

    const auto pedidos = trafegus.Requests();
    ASSERT_EQ(pedidos.size(), antes + 3);
    EXPECT_TRUE(trafegus.Violacoes().empty());
    const struct {
        const char* caminho;
        const char* corpo;
    } esperados[] = {
        {"PUT /api/veiculo/ABC1D23", "{\"placa\":\"ABC1D23\",\"tipo_veiculo\":\"3\"}"},
        {"PUT /api/motorista/7002", "{\"cpf_motorista\":\"529.982.247-25\",\"nome\":\"MARCOS ANTONIO PEREIRA\"}"},
        {"PUT /api/ajudante/111.444.777-35", "{\"cpf_ajudante\":\"111.444.777-35\",\"nome\":\"LUCAS FERREIRA SANTOS\"}"},
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pedidos[antes + i].Method + " " + pedidos[antes + i].Target, esperados[i].caminho);
        EXPECT_EQ(pedidos[antes + i].Body, esperados[i].corpo);
    }
    EXPECT_EQ(Valor("SELECT ID_INTEGRACAO_TRAFEGUS FROM KORVA_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = 981"), "7001");
    EXPECT_EQ(Valor("SELECT ID_MOTORISTA_TRAFEGUS FROM KORVA_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = 9811"), "7002");
    EXPECT_EQ(Valor("SELECT ID_MOTORISTA_TRAFEGUS FROM KORVA_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = 9812"), "7003");
    for (const char* linha : {"Atualizando veículo", "Atualizando motorista", "Atualizando judante"}) {
        bool achou = false;
        for (const auto& l : c->memoRetorno->AllLines())
            if (l.Text == linha) achou = l.Color == ui::clBlack;
        EXPECT_TRUE(achou) << linha;
    }
    // One row of kind "ALTERAÇÃO" per update.
    std::vector<std::string> linhas;
    auto st = conn->Prepare("SELECT IDENTIFICADOR || '|' || CHAVE || '|' || SITUACAO FROM KORVA_MAT.INTEGRACAO_LOG"
                            " ORDER BY ID_INTEGRACAO_LOG");
    st->Execute();
    while (st->Fetch()) linhas.push_back(st->Value(0).AsString());
    EXPECT_EQ(linhas, (std::vector<std::string>{"ABC1D23 ALTERAÇÃO|5801|Integração Concluida",
                                                "5801 ALTERAÇÃO|9811|Integração Concluida",
                                                "5801 ALTERAÇÃO|9812|Integração Concluida"}));

    // A vehicle the service does not know: its red line, the step's members,
    // the silent abort, no row and the code left as it was.
    trafegus.Veiculos.clear();
    Executa("DELETE FROM KORVA_MAT.INTEGRACAO_LOG");
    EXPECT_THROW(c->AtualizarVeiculo("AtualizarVeiculo", 950), rtl::EAbort);
    EXPECT_EQ(c->memoRetorno->AllLines().back().Text,
              "Atenção! Falha na Atualização do Veículo - {\"error\":[\"veiculo não encontrado\"]}");
    EXPECT_EQ(c->memoRetorno->AllLines().back().Color, ui::clRed);
    EXPECT_EQ(c->vStatusCode, 404);
    EXPECT_EQ(c->vRecurso, "AtualizarVeiculo");
    EXPECT_EQ(c->vIdentificador, "ABC1D23");
    EXPECT_EQ(c->vMsgRetorno, "Falha");
    EXPECT_EQ(Logs(), 0);
    EXPECT_EQ(Valor("SELECT ID_INTEGRACAO_TRAFEGUS FROM KORVA_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = 981"), "7001");

    // No answer at all: the line says why.
    trafegus.Stop();
    EXPECT_THROW(c->AtualizarMotorista("AtualizarMotorista", 950), rtl::EAbort);
    const std::string linha = c->memoRetorno->AllLines().back().Text;
    const std::string prefixo = "Atenção! Falha na Atualização do Motorista - ";
    EXPECT_EQ(linha.rfind(prefixo, 0), 0u) << linha;
    EXPECT_GT(linha.size(), prefixo.size());
    EXPECT_EQ(Valor("SELECT ID_MOTORISTA_TRAFEGUS FROM KORVA_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = 9811"), "7002");
}

TEST_F(ConsoleTrafegus, TheLogKeepsTwoThousandCharactersOfALongReplyAndObterRotasLeavesThePointer) {
    TF_IntegracaoMonitoramentoViagens* c = Console();
    Executa("INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO,"
            " PONTEIRO_INTEGRACAO) VALUES (9599, 950, 'obterRotas', '01/01/2026 00:00:00')");
    const std::string longo(5000, 'x');
    c->GravarLogIntegracao("obterRotas", 2, "", longo, longo, "5801", 200, 950);
    EXPECT_EQ(Valor("SELECT LENGTH(JSON_RETORNO) || '/' || LENGTH(JSON_ENVIO) || '/' || IDENTIFICADOR"
                    " FROM KORVA_MAT.INTEGRACAO_LOG"),
              "2000/5000/CONSULTA");
    EXPECT_EQ(Valor("SELECT PONTEIRO_INTEGRACAO FROM KORVA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 9599"),
              "01/01/2026 00:00:00");
    c->GravarLogIntegracao("OBTERROTAS", 2, "", "{}", "{}", "5801", 200, 950);
    EXPECT_EQ(Valor("SELECT PONTEIRO_INTEGRACAO FROM KORVA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 9599"),
              "17/12/2026 10:00:00");
    // A label that is no resource leaves no row.
    c->GravarLogIntegracao("Parametrização", 0, "x", "{}", "{}", "5801", 999, 950);
    EXPECT_EQ(Logs(), 2);
    // Only the sequences the integrations know reach the server.
    EXPECT_GT(c->Sequence(" korva_mat.sq_integracao_log "), 0);
    EXPECT_THROW(
        {
            try {
                c->Sequence("dual; DELETE KORVA_MAT.INTEGRACAO_LOG");
            } catch (const rtl::Exception& e) {
                EXPECT_EQ(std::string(e.what()), "Sequence dual; DELETE KORVA_MAT.INTEGRACAO_LOG não existe!");
                throw;
            }
        },
        rtl::Exception);
    EXPECT_EQ(Logs(), 2);
}

TEST_F(ConsoleTrafegus, TheJsonValueSearchFollowsObjectsAndFirstElementsAsItsCallersExpect) {
    TF_IntegracaoMonitoramentoViagens* c = Console();
    const std::pair<const char*, const char*> casos[] = {
        {"{\"x\":[{\"codigo\":5}]}", "5"},
        {"{\"l\":[],\"codigo\":\"9\"}", ""},
        {"{\"nome\":\"São\"}", "S?o"},
        {"{\"a\":{\"b\":{\" CODIGO \":\"12\"}}}", "12"},
        {"{\"x\":[1,2],\"codigo\":\"3\"}", ""},
        {"não é json", ""},
        {"[{\"codigo\":1}]", ""},
        {"{\"codigo\":true}", "true"},
    };
    for (const auto& [json, esperado] : casos) {
        const std::string chave = std::string(json).find("nome") != std::string::npos ? "nome" : "codigo";
        EXPECT_EQ(c->getCamposJsonString(json, chave), esperado) << json;
    }
}

// A PathFind company: the bearer token of its authentication resource.
class ConsoleToken : public ConsoleTrafegus {
protected:
    void SetUp() override {
        ConsoleTrafegus::SetUp();
        Executa("INSERT INTO KORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA, DOMINIO, TOKEN)"
                " VALUES (960, 'PathFind', '" + token.Url() + "', '" + token.Usuario + "', '" + token.Senha + "', '" +
                token.Operador + "', 'tok-antigo')");
        Executa("INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO,"
                " STORED_PROCEDURE) VALUES (9601, 960, 'Authenticate', 'pathfind/token')");
        Executa("UPDATE KORVA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'P', ID_API_CARGA_PATHFIND = 960 WHERE CODIGO_EMPRESA = 1");
        Executa("UPDATE KORVA_VEN.PEDIDO SET ROTA_MONITORAMENTO_ID = 'R1', ROTA_MONITORAMENTO_POI = 'P1'"
                " WHERE SEQUENCIAL_ROMANEIO = 5801");
    }
    void Ponteiro(const std::string& texto) {
        Executa("UPDATE KORVA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = '" + texto +
                "' WHERE ID_INTEGRACAO_RECURSO = 9601");
    }
};

TEST_F(ConsoleToken, ATokenIsReusedForOneHundredTwentyMinutesAndThenRenewedWithNoSecretInTheLog) {
    Ponteiro("17/12/2026 08:00:00");  // exactly 120 minutes ago
    TF_IntegracaoMonitoramentoViagens* c = Console();
    c->btn_EnviaClick(c);
    EXPECT_EQ(token.Emitidos(), 0);
    EXPECT_EQ(c->accessToken, "tok-antigo");

    relogio.AdvanceSeconds(60);  // 121 minutes
    c = Console();
    c->btn_EnviaClick(c);
    EXPECT_EQ(token.Emitidos(), 1);
    ASSERT_EQ(token.Requests().size(), 1u);
    EXPECT_EQ(token.Requests()[0].Body, "{\"operationCode\":\"OPER1\",\"userCode\":\"korva.monitor\",\"uuid\":\"" +
                                            token.Senha + "\"}");
    EXPECT_EQ(c->accessToken, "tok-pathfind-1");
    EXPECT_EQ(Valor("SELECT TOKEN FROM KORVA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 960"), "tok-pathfind-1");
    EXPECT_EQ(Valor("SELECT JSON_ENVIO || '|' || JSON_RETORNO || '|' || IDENTIFICADOR FROM KORVA_MAT.INTEGRACAO_LOG"
                    " WHERE ID_INTEGRACAO_RECURSO = 9601"),
              "{\"operationCode\":\"OPER1\",\"userCode\":\"korva.monitor\",\"uuid\":\"***\"}|{\"token\":\"***\"}|"
              "Atualização Token INCLUSÃO");
    // The load confirmation's resource is not configured for this API: its
    // red line, nothing else sent.
    const std::string texto = c->memoRetorno->Text();
    const size_t passo = texto.find("Enviando Carregamento dos Pedidos");
    ASSERT_NE(passo, std::string::npos) << texto;
    EXPECT_NE(texto.find("Atenção, recurso login não parametrizado no Console de Integração", passo), std::string::npos)
        << texto;
}

TEST_F(ConsoleToken, AFailedRenewalKeepsTheOldTokenAndNeverShowsTheSecret) {
    Ponteiro("17/12/2026 07:00:00");
    token.Roteiro(200, "{\"erro\":\"uuid " + token.Senha + " recusado\"}");
    TF_IntegracaoMonitoramentoViagens* c = Console();
    c->btn_EnviaClick(c);
    EXPECT_EQ(Valor("SELECT TOKEN FROM KORVA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 960"), "tok-antigo");
    const std::string texto = c->memoRetorno->Text();
    EXPECT_NE(texto.find("Erro ao executar {\"erro\":\"uuid *** recusado\"}"), std::string::npos);
    EXPECT_EQ(texto.find(token.Senha), std::string::npos);
    EXPECT_EQ(Valor("SELECT SITUACAO || '|' || IDENTIFICADOR FROM KORVA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_RECURSO = 9601"),
              "Integração Pendente (Falha)|Atualização Token Falha INCLUSÃO");
    EXPECT_EQ(std::stoi(Valor("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG WHERE JSON_ENVIO LIKE '%" + token.Senha +
                              "%' OR JSON_RETORNO LIKE '%" + token.Senha + "%'")),
              0);
    // The renewal moved the pointer: the old token serves the next 120 minutes.
    c = Console();
    c->btn_EnviaClick(c);
    EXPECT_EQ(token.Requests().size(), 1u);
}

TEST_F(ConsoleToken, ARavexCompanyAsksItsTokenWithThePasswordGrantAndLogsNoSecret) {
    Executa("UPDATE KORVA_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = 'ravex/token' WHERE ID_INTEGRACAO_RECURSO = 9601");
    Executa("UPDATE KORVA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'X', ID_API_RAVEX = 960 WHERE CODIGO_EMPRESA = 1");
    TF_IntegracaoMonitoramentoViagens* c = Console();
    EXPECT_EQ(c->Caption(), "Integração Monioramento de Viagem - Ravex");
    c->btn_EnviaClick(c);
    ASSERT_EQ(token.Requests().size(), 1u);
    const peers::RecordedRequest r = token.Requests()[0];
    EXPECT_EQ(r.Body, "password=" + token.Senha + "&username=korva.monitor&grant_type=password");
    EXPECT_EQ(r.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(c->accessToken, "tok-ravex-1");
    EXPECT_EQ(Valor("SELECT JSON_ENVIO || '|' || JSON_RETORNO FROM KORVA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_RECURSO = 9601"),
              "{}|{\"access_token\":\"***\"}");
    // The trip's first resource is not configured for this API.
    EXPECT_NE(c->memoRetorno->Text().find("Atenção, recurso localizarViagemFaturadaIdentificador não parametrizado na API 960"),
              std::string::npos);
}

TEST_F(ConsoleTrafegus, TheTripMessageOfTheFixtureLoadMatchesItsGoldenText) {
    // A second order to a client whose address has 60 characters and number
    // 123, invoiced to another state, and an authorised CT-e of the first.
    Executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, NOME_FANTAZIA, CGC, ENDERECO, NUMERO, BAIRRO, CIDADE,"
            " UF, CEP, CODIGO_CIDADE) VALUES (9852, 'DISTRIBUIDORA OESTE', 'CARNES OESTE', '98.765.432/0001-98',"
            " 'RODOVIA BR 282 KM 530 LOTEAMENTO INDUSTRIAL DA CONCEIÇÃO SUL', '123', 'PASSO DOS FORTES', 'CHAPECO', 'PR',"
            " '89.805-100', 4204202)");
    Pedido(9882, 9852, 2, 987.6, "SC", "PR");
    Executa("INSERT INTO KORVA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, CODIGO_EMPRESA, SITUACAO) VALUES (9891, 1, 'A')");
    Executa("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, SEQUENCIAL_PEDIDO) VALUES (9892, 9891, 9881)");
    Executa("INSERT INTO KORVA_FIS.CTE (ID_CTE, NUMERO_DOCUMENTO, SITUACAO, ID_CTE_VIAGEM, VALOR_PRESTACAO_SERVICO_TOTAL)"
            " VALUES (9891, 310, 'A', 9891, 1234.56)");
    // The company's own client row gives the origin's coordinates.
    Executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, CGC, REFE_LATITUDE, REFE_LONGITUDE) VALUES (9850,"
            " 'KORVA MATRIZ', '12.345.678/0001-95', '-27.100640', '-52.615200')");
    Executa("UPDATE KORVA_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = CODIGO_CIDADE WHERE CODIGO_CIDADE IN (4104808, 4204202)");
    TF_IntegracaoMonitoramentoViagens* c = Console();
    const std::string mensagem = c->MensagemViagem();
    std::ifstream f(std::string(KORVA_TEST_DATA) + "/logistics/viagem_trafegus.json");
    ASSERT_TRUE(f) << mensagem;
    std::stringstream esperado;
    esperado << f.rdbuf();
    EXPECT_EQ(mensagem + "\n", esperado.str());
}

}  // namespace
