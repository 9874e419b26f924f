// The trip-monitoring console on a Ravex company, through its own buttons:
// what crossed the wire to the loopback Ravex (bearer of the password grant,
// bodies, addresses), the ids kept on the load, orders, invoices, items,
// vehicle type, carrier and vehicle, the progress lines with their colours
// and the integration log rows.
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "banking/api/Integracao_API.h"
#include "logistics/U_IntegracaoMonitoramentoViagens.h"
#include "platform/rtl/clock.h"
#include "support/peer_ravex.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

// Pairs of resource name and path, stored by SetUp under ids 9701 to 9723. Parts that begin with a
// colon are filled in per call. Paths that end in "/" or "?" get their value appended:
// "viagem-faturada/identificador/" becomes "viagem-faturada/identificador/5801", and "rota?"
// receives the two dates of the window.
const char* const kRecursosRavex[][2] = {
    {"Authenticate", "token"},
    {"localizarViagemFaturadaIdentificador", "viagem-faturada/identificador/"},
    {"enviarViagemFaturada", "viagem-faturada"},
    {"localizarEntrega", "viagem-faturada/:id_viagem_monitoramento/entrega/:id_integracao_ravex_pedido"},
    {"enviarEntregas", "viagem-faturada/:id_viagem_monitoramento/entrega"},
    {"enviarNotasFiscais", "viagem-faturada/:id_viagem_monitoramento/entrega/:id_entrega_monitoramento/nota-fiscal"},
    {"enviarItensNotasFiscais",
     "viagem-faturada/:id_viagem_monitoramento/entrega/:id_entrega_monitoramento/nota-fiscal/"
     ":id_integracao_monitoramento_nota/item"},
    {"cancelarViagemFaturada", "viagem-faturada/:id_viagem_monitoramento/cancelar"},
    {"enviarTipoVeiculo", "tipo-veiculo"},
    {"localizarTransportadora", "transportadora/cnpj/"},
    {"enviarVeiculo", "veiculo"},
    {"enviarGrupoReferencia", "grupo-referencia"},
    {"obterEstado", "estado?sigla=:sigla&pais=:pais"},
    {"obterCidade", "cidade?estadoId=:estadoId&nome=:nome"},
    {"validarPontoReferencia", "ponto-referencia/codigo/"},
    {"enviarPontoReferencia", "ponto-referencia"},
    {"enviarProdutos", "produto"},
    {"enviarPedido", "pedido"},
    {"enviarItensPedido", "pedido/:id_pedido/item"},
    {"obterRotas", "rota?"},
    {"obterItensRota", "rota/:id_rota/itens"},
    {"cancelarRota", "rota/:roteiro_integracao_ravex/cancelar"},
    {"cancelarPedido", "rota/:roteiro_integracao_ravex/pedidos/cancelar"},
};

// Used both for the carrier's row and as the key of the peer's carrier table, so the two always
// agree. The slash is needed: it shows up as %2F when the number becomes part of an address.
const char* const kCnpjTransportadoraRavex = "07.654.123/0001-55";

// Runs the console against a loopback Ravex with a fixed clock and a fixed time zone, so that
// whole bodies, dates included, can be compared as text. Besides the memo and the log, the tests
// follow the ids the peer hands out, which the console must store on the right rows.
class ConsoleRavex : public gerenciador_teste::TelaGerenciador {
protected:
    void SetUp() override {
        gerenciador_teste::TelaGerenciador::SetUp();
        // A zone other than UTC makes the date checks mean something. The bodies are expected to
        // carry 10:00 as "10:00:00.000Z"; a conversion to UTC would turn it into 13:00. tzset
        // makes the C library read the new TZ value.
        setenv("TZ", "America/Sao_Paulo", 1);
        tzset();
        // The fixed moment for both the program and the database: the database clock set below
        // reads `relogio` each time, so a test that advances it moves both together.
        relogio.SetNow(rtl::EncodeDateTime(2026, 12, 17, 10, 0, 0, 0));
        // The server's clock is the test's too.
        ora::SetClock([this] { return static_cast<double>(relogio.Now()); });
        ConfiguracaoIntegracaoApi().CaBundleFile = peers::SharedPki().CaCert.string();
        ravex.Start();
        Executa("INSERT INTO KORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA) VALUES (970,"
                " 'Ravex', '" + ravex.Url() + "', '" + ravex.Usuario + "', '" + ravex.Senha + "')");
        int id = 9701;
        for (const auto& r : kRecursosRavex)
            Executa("INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO,"
                    " STORED_PROCEDURE) VALUES (" + std::to_string(id++) + ", 970, '" + r[0] + "', '" + r[1] + "')");
        // Layout 'X' with API 970 selects Ravex. The two ids come back in the bodies: 31 as
        // `unidadeId`, 77 as `embarcadorId` and `remetenteId`.
        Executa("UPDATE KORVA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'X', ID_API_RAVEX = 970, ID_EMPRESA_RAVEX = '31',"
                " ID_EMBARCADOR_RAVEX = '77' WHERE CODIGO_EMPRESA = 1");
        Carga();
    }
    void TearDown() override {
        for (auto* c : consoles) c->Free();
        consoles.clear();
        ravex.Stop();
        // The database clock was given a lambda that holds `this`. It has to be replaced before
        // the fixture is destroyed, or a later query would call into a dead object. CA bundle and
        // TZ are process-wide too and are reset for the same reason.
        ora::SetClock({});
        ConfiguracaoIntegracaoApi().CaBundleFile.clear();
        unsetenv("TZ");
        tzset();
        gerenciador_teste::TelaGerenciador::TearDown();
    }

    // Load 5801 of company 1 on the truck 981 of the carrier 9901: order
    // 9881 (loading order 1) to a supermarket of Cuiabá, whose invoice has
    // two items, and order 9882 (loading order 2) to a butcher's shop with a
    // delivery place, whose invoice has one item and travels on an
    // authorised CT-e.
    void Carga() {
        Executa("INSERT INTO KORVA_FRO.PROPRIETARIO (CODIGO_PROPRIETARIO, DESCRICAO, CNPJ_CPF) VALUES (9901,"
                " 'TRANSPORTES RODOSUL LTDA', '" + std::string(kCnpjTransportadoraRavex) + "')");
        // The capacities reappear in the bodies of vehicle type and vehicle: 14000 as `peso`, 48.5
        // as `cubagem`.
        Executa("INSERT INTO KORVA_FRO.TIPO_FROTA (CODIGO_TIPO, DESCRICAO, CAPACIDADE_KG, CAPACIDADE_M3) VALUES (91,"
                " 'TRUCK BAU FRIGORIFICO', 14000, 48.5)");
        Executa("INSERT INTO KORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, UF_PLACA, ATIVO_INATIVO, TIPO_RODADO,"
                " CODIGO_TIPO_FROTA, CODIGO_PROPRIETARIO, TARA_KG) VALUES (981, 'ABC1D23', 'MT', 'A', '02', 91, 9901,"
                " 8200.5)");
        Executa("INSERT INTO KORVA_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, DESCRICAO, ID_INTEGRACAO_RAVEX) VALUES (61,"
                " 'SUPERMERCADO', '8801')");
        // Coordinates are stored as text with a comma and are sent exactly so. ID_INTEGRACAO_RAVEX
        // 'PR-9851' is the customer's point of reference, by which a delivery is looked up.
        Executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, RAZAO_SOCIAL, CGC, ENDERECO, NUMERO, BAIRRO, CIDADE, UF,"
                " CEP, REFE_LATITUDE, REFE_LONGITUDE, SEQUENCIAL_TIPO_CLIENTE, ID_INTEGRACAO_RAVEX) VALUES (9851,"
                " 'SUPERMERCADO PANTANAL', 'SUPERMERCADO PANTANAL LTDA', '23.456.789/0001-06', 'AVENIDA DO CPA', '1500',"
                " 'CENTRO SUL', 'CUIABA', 'MT', '78050-000', '-15,6', '-56,1', 61, 'PR-9851')");
        Executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, RAZAO_SOCIAL, CGC, ENDERECO, NUMERO, BAIRRO, CIDADE, UF,"
                " CEP, REFE_LATITUDE, REFE_LONGITUDE, SEQUENCIAL_TIPO_CLIENTE, ID_INTEGRACAO_RAVEX) VALUES (9852,"
                " 'ACOUGUE BOM CORTE', 'ACOUGUE BOM CORTE LTDA', '34.567.891/0001-20', 'RUA BARAO DE MELGACO', '22',"
                " 'PORTO', 'CUIABA', 'MT', '78005-300', '-15,59', '-56,09', 61, 'PR-9852')");
        // The place lies in another city and at other coordinates than the customer 9852, so the
        // body of its delivery shows which of the two addresses was taken.
        Executa("INSERT INTO KORVA_FIN.LOCAL_ENTREGA (ID_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, NUMERO, BAIRRO, CIDADE, UF,"
                " LATITUDE, LONGITUDE) VALUES (7701, 9852, 'AVENIDA FERNANDO CORREA', '900', 'COXIPO', 'VARZEA GRANDE',"
                " 'MT', '-15,64', '-56,13')");
        Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_BRUTO, PESO_LIQUIDO,"
                " ID_INTEGRACAO_RAVEX) VALUES (71, 1010, 'PICANHA BOVINA RESFRIADA', 1.25, 1.2, 'P-71')");
        Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO, CODIGO_EMPRESA, PLACA_VEICULO,"
                " CODIGO_VEICULO, KM_FINAL) VALUES (5801, 5801, 1, 'ABC1D23', 981, 412.5)");
        // The figures are chosen so that the trip's totals are easy to recognise: 1234.5 + 300 =
        // 1534.5 gross, 1180.25 + 290 = 1470.25 net, 4321.9 + 987.65 = 5309.55 in value and 40 +
        // 12 = 52 boxes.
        Pedido(9881, 9851, 1, "NULL", 1234.5, 1180.25, 4321.9, 40);
        Pedido(9882, 9852, 2, "7701", 300, 290, 987.65, 12);
        Item(98811, 9881, "KG", 500, 10.5, 20);
        Item(98812, 9881, "CX", 12, 35, 12);
        Item(98821, 9882, "KG", 300, 32.9, 12);
        // The CT-e reaches an invoice through its trip: CTE points to trip 31, and trip 31 lists
        // the outgoing invoice 9882. Invoice 9881 has no such link and must go without CT-e
        // fields.
        Executa("INSERT INTO KORVA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, CODIGO_EMPRESA, SITUACAO) VALUES (31, 1, 'A')");
        Executa("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, SEQUENCIAL_NOTA_SAIDA,"
                " SEQUENCIAL_PEDIDO) VALUES (311, 31, 9882, 9882)");
        Executa("INSERT INTO KORVA_FIS.CTE (ID_CTE, NUMERO_DOCUMENTO, SERIE, SITUACAO, ID_CTE_VIAGEM, DATA_EMISSAO,"
                " VALOR_TOTAL_CARGA) VALUES (3301, 3301, '1', 'A', 31,"
                " TO_DATE('16/12/2026 14:05:00', 'dd/mm/yyyy hh24:mi:ss'), 2500.75)");
    }
    // Writes the order, its electronic invoice and its outgoing invoice, all under the same id, so
    // an expected value can be traced by one number. The document number is the id less 9000: 9881
    // gives invoice 881. `local` is pasted into the SQL as it is, so it has to be "NULL" or a
    // number.
    void Pedido(int pedido, int cliente, int ordem, const std::string& local, double bruto, double liquido, double valor,
                int volumes) {
        const std::string p = std::to_string(pedido);
        // Numbers are pasted into the SQL text, so they need a decimal point whatever the locale.
        // With a comma, 1234,5 would read as two values and the insert would no longer fit its
        // column list.
        auto n = [](double v) { return rtl::FloatToStr(v, rtl::FormatSettings::Invariant()); };
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO,"
                " CODIGO_CLIENTE, ORDEM_CARREGAMENTO, ID_LOCAL_ENTREGA) VALUES (" + p + ", " + p + ", 1, 5801, " +
                std::to_string(cliente) + ", " + std::to_string(ordem) + ", " + local + ")");
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO, SITUACAO,"
                " TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, VALOR_TOTAL, PESO_BRUTO, PESO_LIQUIDO, QUANTIDADE_VOLUMES)"
                " VALUES (" + p + ", 1, 1, 1, 'A', 1, " + std::to_string(pedido - 9000) + ", '1', " + n(valor) + ", " +
                n(bruto) + ", " + n(liquido) + ", " + std::to_string(volumes) + ")");
        Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SEQUENCIAL_PEDIDO,"
                " ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO, VALOR_TOTAL, PESO_BRUTO, PESO_LIQUIDO, QUANTIDADE_VOLUMES)"
                " VALUES (" + p + ", 1, " + std::to_string(pedido - 9000) + ", " + p + ", " + p + ", 5801, " + n(valor) +
                ", " + n(bruto) + ", " + n(liquido) + ", " + std::to_string(volumes) + ")");
    }
    // All items are of product 71, with a gross weight of 1.25. The unit is what makes them
    // differ: it decides how the item's weight is worked out.
    void Item(int id, int nota, const std::string& unidade, double quantidade, double unitario, int volumes) {
        auto n = [](double v) { return rtl::FloatToStr(v, rtl::FormatSettings::Invariant()); };
        Executa("INSERT INTO KORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, SEQUENCIAL_PRODUTO, CODIGO_PRODUTO,"
                " DESCRICAO, UNIDADE, QUANTIDADE, VALOR_UNITARIO, QUANTIDADE_VOLUMES) VALUES (" + std::to_string(id) +
                ", " + std::to_string(nota) + ", 71, '1010', 'PICANHA BOVINA RESFRIADA', '" + unidade + "', " +
                n(quantidade) + ", " + n(unitario) + ", " + std::to_string(volumes) + ")");
    }

    // The console as its screen opens for the load.
    TF_IntegracaoMonitoramentoViagens* Console() {
        F_IntegracaoMonitoramentoViagens = ui::Create<TF_IntegracaoMonitoramentoViagens>(ui::Application);
        consoles.push_back(F_IntegracaoMonitoramentoViagens);
        F_IntegracaoMonitoramentoViagens->vCodigoEmpresa = 1;
        F_IntegracaoMonitoramentoViagens->vSequencialRomaneio = 5801;
        F_IntegracaoMonitoramentoViagens->FormShow(F_IntegracaoMonitoramentoViagens);
        return F_IntegracaoMonitoramentoViagens;
    }
    // Returns whole lines in the order printed. Comparing this list with an exact one also proves
    // that no further line of that colour was shown, which a search for a single text cannot do.
    static std::vector<std::string> Linhas(TF_IntegracaoMonitoramentoViagens* c, ui::TColor cor) {
        std::vector<std::string> r;
        for (const auto& l : c->memoRetorno->AllLines())
            if (l.Color == cor) r.push_back(l.Text);
        return r;
    }
    // The line must equal `texto` from end to end; a part of it is not enough.
    static bool TemLinha(TF_IntegracaoMonitoramentoViagens* c, const std::string& texto) {
        for (const auto& l : c->memoRetorno->AllLines())
            if (l.Text == texto) return true;
        return false;
    }
    // The ids in fixed order: trip, deliveries of 9881 and 9882, invoices 9881 and 9882, items
    // 98811, 98812 and 98821. Oracle joins a null as nothing, so a load without any id gives seven
    // bars and no text.
    std::string Ids() {
        return Valor("SELECT R.ID_VIAGEM_MONITORAMENTO || '|' ||"
                     " (SELECT ID_ENTREGA_MONITORAMENTO FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 9881) || '|' ||"
                     " (SELECT ID_ENTREGA_MONITORAMENTO FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 9882) || '|' ||"
                     " (SELECT ID_INTEGRACAO_MONITORAMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9881) || '|' ||"
                     " (SELECT ID_INTEGRACAO_MONITORAMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9882) || '|' ||"
                     " (SELECT ID_INTEGRACAO_MONITORAMENTO FROM KORVA_NFE.ITEM_NOTA WHERE ID_ITEM_NOTA = 98811) || '|' ||"
                     " (SELECT ID_INTEGRACAO_MONITORAMENTO FROM KORVA_NFE.ITEM_NOTA WHERE ID_ITEM_NOTA = 98812) || '|' ||"
                     " (SELECT ID_INTEGRACAO_MONITORAMENTO FROM KORVA_NFE.ITEM_NOTA WHERE ID_ITEM_NOTA = 98821)"
                     " FROM KORVA_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = 5801");
    }
    // The first column of every row, joined by commas.
    std::string Lista(const std::string& sql) {
        auto st = conn->Prepare(sql);
        st->Execute();
        std::string r;
        while (st->Fetch()) r += (r.empty() ? "" : ",") + st->Value(0).AsString();
        return r;
    }
    // `filtro` is a raw SQL condition; the default counts the whole table.
    int Logs(const std::string& filtro = "1 = 1") {
        return std::stoi(Valor("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG WHERE " + filtro));
    }
    // Takes one resource away from the Ravex API, as if it had not been set up. The row is really
    // deleted, so a test that needs it again must save its values beforehand.
    void SemRecurso(const std::string& nome) {
        Executa("DELETE FROM KORVA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = '" + nome + "' AND ID_INTEGRACAO_API = 970");
    }

    // `relogio` has to stand before `usaRelogio`: members are built in order of declaration and
    // destroyed in reverse, and the scoped clock holds a reference to the other one.
    rtl::TestClock relogio;
    rtl::ScopedClock usaRelogio{relogio};
    teste::PeerRavex ravex;
    std::vector<TF_IntegracaoMonitoramentoViagens*> consoles;
};

TEST_F(ConsoleRavex, EnviaRegistersTheTripItsDeliveriesInvoicesAndItemsAndKeepsEveryId) {
    TF_IntegracaoMonitoramentoViagens* c = Console();
    EXPECT_EQ(c->Caption(), "Integração Monioramento de Viagem - Ravex");
    ui::Application->UserClick(c->btn_Envia);

    EXPECT_TRUE(ravex.Violacoes().empty());
    // One token serves all eleven calls below.
    EXPECT_EQ(ravex.Tokens(), 1);
    // Deliveries from the highest loading order down; each invoice under the
    // delivery of its own order, each item under its own invoice.
    EXPECT_EQ(ravex.Chamadas(), (std::vector<std::string>{
                                    "GET viagem-faturada/identificador/5801",
                                    "POST viagem-faturada",
                                    "GET viagem-faturada/5001/entrega/PR-9852",
                                    "POST viagem-faturada/5001/entrega",
                                    "GET viagem-faturada/5001/entrega/PR-9851",
                                    "POST viagem-faturada/5001/entrega",
                                    "POST viagem-faturada/5001/entrega/5003/nota-fiscal",
                                    "POST viagem-faturada/5001/entrega/5003/nota-fiscal/5004/item",
                                    "POST viagem-faturada/5001/entrega/5003/nota-fiscal/5004/item",
                                    "POST viagem-faturada/5001/entrega/5002/nota-fiscal",
                                    "POST viagem-faturada/5001/entrega/5002/nota-fiscal/5007/item",
                                }));
    // The peer numbers its registrations from 5001 in the order they arrive: trip 5001, delivery
    // of 9882 as 5002, delivery of 9881 as 5003, then invoice 9881 as 5004 with items 5005 and
    // 5006, and invoice 9882 as 5007 with item 5008. An id stored on the wrong row would change
    // this string.
    EXPECT_EQ(Ids(), "5001|5003|5002|5004|5007|5005|5006|5008");
    EXPECT_TRUE(c->vViagemFaturada);
    EXPECT_EQ(Linhas(c, ui::clRed), std::vector<std::string>{});
    // A lookup that finds nothing is an expected step on the way to a registration, so it is
    // highlighted and not red, and the send goes on.
    EXPECT_EQ(Linhas(c, ui::clHighlight),
              (std::vector<std::string>{"Viagem Faturada não encontrada", "Entrega não encontrada", "Entrega não encontrada"}));
    EXPECT_TRUE(TemLinha(c, "Notas Fiscal Concluída"));
    // One row per registration, none for the lookups that found nothing.
    EXPECT_EQ(Logs("IDENTIFICADOR LIKE 'Confirmação de Envio de Entrega Concluído%' AND CHAVE = '9882'"), 1);
    EXPECT_EQ(Logs("IDENTIFICADOR LIKE 'Envio Itens da Nota Fiscal Concluído%'"), 3);
    EXPECT_EQ(Logs("IDENTIFICADOR LIKE 'Confirmação de Envio de Nota Fiscal Concluído%' AND CHAVE = '9881'"), 1);
}

TEST_F(ConsoleRavex, TheBodiesCarryPointedWeightsLocalIsoDatesAndTheCteOnlyWhereThereIsOne) {
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btn_Envia);
    // The body is compared as text because the form of the values matters: weights and value have
    // a point, `kmEstimado` has a comma, and numbers travel in quotes. The start is the fixed
    // clock, the end is exactly one day later, both in local time.
    EXPECT_EQ(ravex.Corpo("viagem-faturada"),
              "{\"identificador\":\"5801\",\"estimativaInicio\":\"2026-12-17T10:00:00.000Z\","
              "\"estimativaFim\":\"2026-12-18T10:00:00.000Z\",\"temperaturaMinima\":\"0\",\"temperaturaMaxima\":\"0\","
              "\"produto\":\"\",\"observacoes\":\"\",\"tipo\":\"DIS\",\"pesoBrutoTotal\":\"1534.5\","
              "\"pesoLiquidoTotal\":\"1470.25\",\"valor\":\"5309.55\",\"numeroOrdemCarregamento\":\"\","
              "\"kmEstimado\":\"412,5\",\"quantidadeCaixas\":\"52\",\"possuiOrdemEspecial\":false,"
              "\"divisaoEmpresarial\":\"0\",\"computarIndicador\":true,\"origemId\":\"0\",\"destinoId\":\"0\","
              "\"tabelaFreteId\":\"0\",\"motoristaId\":\"0\",\"embarcadorId\":\"77\",\"unidadeId\":\"31\","
              "\"cooperativaId\":\"\",\"transportadoraId\":\"\",\"veiculoId\":\"\",\"viagemPlanejadaId\":\"0\","
              "\"projetoId\":\"0\"}");
    // The second delivery is order 9881, to the customer's own address.
    const std::vector<peers::RecordedRequest> todas = ravex.Requests();
    // Both deliveries go to the same address, so one body per path would not do. The bodies are
    // collected from the full record, where paths still begin with "/api/".
    std::vector<std::string> entregas, notas;
    for (const auto& r : todas) {
        if (r.Method == "POST" && r.Path == "/api/viagem-faturada/5001/entrega") entregas.push_back(r.Body);
        // Keeps paths that end in "nota-fiscal", eleven characters, which leaves out the item
        // calls ending in "/item". The length is tested first: for a shorter path `size() - 11`
        // would wrap round and substr would throw.
        if (r.Method == "POST" && r.Path.size() > 11 && r.Path.substr(r.Path.size() - 11) == "nota-fiscal")
            notas.push_back(r.Body);
    }
    ASSERT_EQ(entregas.size(), 2u);
    // `sequencia` is 2 although the order has loading order 1, because the numbering follows the
    // order of sending, from the highest loading order down. The address is the customer's own, as
    // this order has no delivery place.
    EXPECT_EQ(entregas[1],
              "{\"sequencia\":\"2\",\"quantidadeEstimadaNotasFiscais\":\"1\",\"latitude\":\"-15,6\","
              "\"longitude\":\"-56,1\",\"dataEstimadaInicioEntrega\":null,\"dataEstimadaFimEntrega\":null,"
              "\"pesoBruto\":\"1234.5\",\"pesoLiquido\":\"1180.25\",\"cubagem\":0,\"tipoCliente\":\"SUPERMERCADO\","
              "\"cidade\":\"CUIABA/MT\",\"bairro\":\"CENTRO SUL\",\"pontoReferenciaId\":\"PR-9851\","
              "\"agendamentoDataHora\":null}");
    // The first is order 9882, at its delivery place.
    EXPECT_NE(entregas[0].find("\"latitude\":\"-15,64\""), std::string::npos);
    EXPECT_NE(entregas[0].find("\"cidade\":\"VARZEA GRANDE/MT\""), std::string::npos);
    ASSERT_EQ(notas.size(), 2u);
    // Invoice 881 hangs under the delivery of its order, so `numeroPedido` holds the delivery's id
    // 5003 and not 9881. The 40 volumes are sent both as boxes and as the estimated number of
    // items.
    EXPECT_EQ(notas[0],
              "{\"sequencia\":\"1\",\"numero\":\"881\",\"serie\":\"1\",\"tipoOperacao\":\"E\",\"estimativaInicio\":null,"
              "\"estimativaFim\":null,\"pesoBruto\":\"1234.5\",\"pesoLiquido\":\"1180.25\",\"cubagem\":0,"
              "\"valor\":\"4321.9\",\"quantidadeCaixas\":\"40\",\"observacoes\":null,\"numeroOrdem\":null,"
              "\"ordemEspecial\":false,\"remetenteId\":\"77\",\"quantidadeEstimadaItens\":\"40\",\"gerenteId\":0,"
              "\"supervisorId\":0,\"vendedorId\":0,\"numeroPedido\":\"5003\"}");
    // The three CT-e fields sit together just before `remetenteId`; in the body of invoice 881
    // above they are absent, not null.
    EXPECT_NE(notas[1].find("\"numeroCte\":\"3301\",\"dataEmissaoCte\":\"2026-12-16T14:05:00.000Z\","
                            "\"valorCte\":\"2500.75\",\"remetenteId\":\"77\""),
              std::string::npos)
        << notas[1];
    // For an item sold by weight `quantidade` is the number of volumes, 12, while the quantity of
    // 300 KG becomes both weights. For a box item the weight is worked out instead: 98812 has 12
    // boxes of 1.25, which gives 15. That item was the second one posted to its address, and Corpo
    // gives the last body.
    EXPECT_EQ(ravex.Corpo("viagem-faturada/5001/entrega/5002/nota-fiscal/5007/item"),
              "{\"sequencia\":\"1\",\"referenciaItem\":\"1010\",\"descricaoItem\":\"PICANHA BOVINA RESFRIADA\","
              "\"unidade\":\"KG\",\"valorUnitario\":\"32.9\",\"quantidade\":\"12\",\"pesoBruto\":\"300\","
              "\"pesoLiquido\":\"300\",\"prioridade\":\"1\",\"validoAte\":null,\"dataFabricacao\":null,"
              "\"produtoId\":\"P-71\"}");
    // A box item weighs its quantity times the product's gross weight.
    EXPECT_NE(ravex.Corpo("viagem-faturada/5001/entrega/5003/nota-fiscal/5004/item").find("\"pesoBruto\":\"15\""),
              std::string::npos);
}

TEST_F(ConsoleRavex, AnIntegratedTripAndDeliveriesGiveOneHighlightedLineEachAndOnlyTheMissingPartsGo) {
    // Ids are planted at each level, but not on item 98812, invoice 9882 and item 98821, so a
    // partly sent load is resumed. '42' joined to the order number gives delivery ids such as
    // 429881, which are easy to tell from the ids the peer hands out.
    Executa("UPDATE KORVA_VEN.ROMANEIO SET ID_VIAGEM_MONITORAMENTO = '4001' WHERE SEQUENCIAL_ROMANEIO = 5801");
    Executa("UPDATE KORVA_VEN.PEDIDO SET ID_ENTREGA_MONITORAMENTO = '42' || SEQUENCIAL_PEDIDO WHERE SEQUENCIAL_ROMANEIO = 5801");
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET ID_INTEGRACAO_MONITORAMENTO = '4300' WHERE ID_NOTA_FISCAL = 9881");
    Executa("UPDATE KORVA_NFE.ITEM_NOTA SET ID_INTEGRACAO_MONITORAMENTO = '4401' WHERE ID_ITEM_NOTA = 98811");
    // The peer has to know the same trip and deliveries, because the console looks them up even
    // when their ids are already stored.
    ravex.Viagens["5801"] = "4001";
    ravex.Entregas["4001"]["PR-9851"] = "429881";
    ravex.Entregas["4001"]["PR-9852"] = "429882";
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btn_Envia);

    EXPECT_EQ(ravex.Chamadas(), (std::vector<std::string>{
                                    "GET viagem-faturada/identificador/5801",
                                    "GET viagem-faturada/4001/entrega/PR-9852",
                                    "GET viagem-faturada/4001/entrega/PR-9851",
                                    "POST viagem-faturada/4001/entrega/429881/nota-fiscal/4300/item",
                                    "POST viagem-faturada/4001/entrega/429882/nota-fiscal",
                                    "POST viagem-faturada/4001/entrega/429882/nota-fiscal/5002/item",
                                }));
    EXPECT_EQ(Linhas(c, ui::clHighlight), (std::vector<std::string>{
                                              "Viagem já está integrado com Ravex",
                                              "Entrega do pedido: 9882 já está integrado com Ravex",
                                              "Entrega do pedido: 9881 já está integrado com Ravex",
                                              "Nota Fiscal Documento: 881 Série: 1 já está integrado com Ravex",
                                              "Item Nota Fiscal: 98811 já está integrado com Ravex",
                                          }));
    // The planted ids are unchanged, and the three gaps are filled in order of sending: item 98812
    // gets 5001, invoice 9882 gets 5002 and its item 5003.
    EXPECT_EQ(Ids(), "4001|429881|429882|4300|5002|4401|5001|5003");
}

TEST_F(ConsoleRavex, ATripRavexAlreadyHasIsTakenFromTheLookupAndNotRegisteredAgain) {
    // Here the ids exist at the peer alone and the database has none, as after a send whose answer
    // was not stored. The lookups must bring back 4001 and 4102 and write them to the load and to
    // the order.
    ravex.Viagens["5801"] = "4001";
    ravex.Entregas["4001"]["PR-9852"] = "4102";
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btn_Envia);
    const std::vector<std::string> chamadas = ravex.Chamadas();
    ASSERT_GE(chamadas.size(), 4u);
    // Just the first four calls are compared, hence the size check before the iterators are moved.
    // Between the two delivery lookups there is no POST, since PR-9852 was found; PR-9851 was not,
    // so its registration follows.
    EXPECT_EQ(std::vector<std::string>(chamadas.begin(), chamadas.begin() + 4),
              (std::vector<std::string>{"GET viagem-faturada/identificador/5801",
                                        "GET viagem-faturada/4001/entrega/PR-9852",
                                        "GET viagem-faturada/4001/entrega/PR-9851",
                                        "POST viagem-faturada/4001/entrega"}));
    EXPECT_EQ(Valor("SELECT ID_VIAGEM_MONITORAMENTO FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 5801"), "4001");
    EXPECT_EQ(Valor("SELECT ID_ENTREGA_MONITORAMENTO FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 9882"), "4102");
}

TEST_F(ConsoleRavex, CustomersWithoutAPointOfReferenceEachGetTheirOwnDelivery) {
    // With no point of reference there is nothing that tells the two deliveries apart in a lookup.
    // The danger is that the second order takes over the delivery of the first, so two posts and
    // two distinct ids are required.
    Executa("UPDATE KORVA_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = NULL WHERE CODIGO_CLIENTE IN (9851, 9852)");
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btn_Envia);
    int entregas = 0;
    // The comparison counts as 1 when it holds, so the sum is the number of delivery posts.
    for (const std::string& ch : ravex.Chamadas()) entregas += ch == "POST viagem-faturada/5001/entrega";
    EXPECT_EQ(entregas, 2);
    EXPECT_EQ(Valor("SELECT COUNT(DISTINCT ID_ENTREGA_MONITORAMENTO) FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 5801"),
              "2");
}

TEST_F(ConsoleRavex, ACancelledLoadIsNoInvoicedTripAndNothingGoes) {
    // The load is refused before anything is sent: even the trip lookup, normally the first call,
    // must not appear.
    Executa("UPDATE KORVA_VEN.ROMANEIO SET SITUACAO = 'C' WHERE SEQUENCIAL_ROMANEIO = 5801");
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btn_Envia);
    EXPECT_TRUE(ravex.Chamadas().empty());
    EXPECT_EQ(Linhas(c, ui::clRed), std::vector<std::string>{"Atenção, romaneio 5801 cancelado, de transbordo ou com nota"
                                                             " devolvida: não há viagem faturada a enviar."});
    EXPECT_FALSE(c->vViagemFaturada);
}

TEST_F(ConsoleRavex, ARefusedDeliveryShowsTheAnswerInRedAndStopsBeforeTheInvoices) {
    // The status is 200, so the refusal has to be read from `success` in the body. The script
    // answers the first delivery, that of order 9882, and the second gets the peer's normal reply.
    ravex.Roteiro("viagem-faturada/5001/entrega", 200, "{\"success\":false,\"message\":\"pontoReferenciaId inválido\"}",
                  "POST");
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btn_Envia);
    EXPECT_EQ(Linhas(c, ui::clRed),
              (std::vector<std::string>{"{\"success\":false,\"message\":\"pontoReferenciaId inválido\"}"}));
    // One refused delivery is enough to mark the whole send as failed, although the other one was
    // registered. That is what keeps the invoices back: they need the id of their delivery in the
    // address.
    EXPECT_TRUE(c->vErro);
    EXPECT_FALSE(c->vViagemFaturada);
    // The second delivery still went; no invoice did.
    for (const std::string& ch : ravex.Chamadas()) EXPECT_EQ(ch.find("nota-fiscal"), std::string::npos) << ch;
    EXPECT_FALSE(TemLinha(c, "Enviando Notas Fiscais"));
    EXPECT_EQ(Valor("SELECT NVL(ID_ENTREGA_MONITORAMENTO, '-') FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 9882"), "-");
}

// Covers two kinds of resource. Without the delivery resource the console names it in a second red
// line; without the invoice resource it aborts, so an empty line follows the login line and the
// identifier differs.
TEST_F(ConsoleRavex, AMissingResourceStopsTheSendWithItsLinesAndNothingOfItGoes) {
    struct Caso {
        const char* recurso;
        const char* caminho;  // what must not have gone
        std::vector<std::string> vermelhas;
        const char* identificador;
    };
    // The order of the cases matters. The peer's calls add up over the loop, and the second case
    // gets past the deliveries; were it first, the path forbidden to the delivery case would
    // already be on record.
    const Caso casos[] = {
        {"enviarEntregas", "POST viagem-faturada/5001/entrega",
         {"Atenção, recurso login não parametrizado no Console de Integração",
          "Atenção, recurso enviarEntregas não parametrizado na API 970, verifique no console de Integração."},
         "Recurso Pendente"},
        // An invoice resource is of the abort kind: only the login line, then
        // the handler's empty line.
        {"enviarNotasFiscais", "nota-fiscal", {"Atenção, recurso login não parametrizado no Console de Integração", ""},
         "Autenticação Pendente"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.recurso);
        // Path and id are saved in one string before the row is deleted. The bar can separate them
        // because no path in the table contains one.
        const std::string caminho = Valor("SELECT STORED_PROCEDURE || '|' || ID_INTEGRACAO_RECURSO FROM"
                                          " KORVA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = '" +
                                          std::string(caso.recurso) + "' AND ID_INTEGRACAO_API = 970");
        SemRecurso(caso.recurso);
        TF_IntegracaoMonitoramentoViagens* c = Console();
        ui::Application->UserClick(c->btn_Envia);
        // The exact list matters here: the empty string in the second case is a real red line of
        // its own.
        EXPECT_EQ(Linhas(c, ui::clRed), caso.vermelhas);
        EXPECT_EQ(c->vStatusCode, 999);
        EXPECT_EQ(c->vIdentificador, caso.identificador);
        EXPECT_FALSE(c->vViagemFaturada);
        for (const std::string& ch : ravex.Chamadas()) EXPECT_EQ(ch.find(caso.caminho), std::string::npos) << ch;
        const size_t barra = caminho.find('|');
        // Puts the resource back under its old id, so the next case runs with just its own
        // resource gone.
        Executa("INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO,"
                " STORED_PROCEDURE) VALUES (" + caminho.substr(barra + 1) + ", 970, '" + caso.recurso + "', '" +
                caminho.substr(0, barra) + "')");
    }
}

TEST_F(ConsoleRavex, CancelaSendsTheReasonAndClearsEveryMonitoringIdSoThatASendRegistersAllAgain) {
    // A full send comes first, so that the cancellation has an id to clear at each level.
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btn_Envia);
    ASSERT_EQ(Ids(), "5001|5003|5002|5004|5007|5005|5006|5008");

    runner.Answer("Atenção! Confirma o cancelamento?!", ui::mrYes);
    c = Console();
    ui::Application->UserClick(c->btnCancela);
    EXPECT_EQ(ravex.Chamadas().back(), "PUT viagem-faturada/5001/cancelar");
    // The body has the reason and nothing else; the trip is named by its id in the address.
    EXPECT_EQ(ravex.Corpo("viagem-faturada/5001/cancelar", "PUT"), "{\"motivoId\":20020}");
    EXPECT_TRUE(ravex.Canceladas.count("5001"));
    // Seven bars and no ids. If one id were left, the next send would take that part as already
    // integrated and would not register it again.
    EXPECT_EQ(Ids(), "|||||||");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_NFE.ITEM_NOTA WHERE ID_INTEGRACAO_MONITORAMENTO IS NOT NULL"), "0");
    EXPECT_EQ(Linhas(c, ui::clGreen).back(), "Viagem Faturada cancelada com sucesso");
    EXPECT_EQ(Logs("IDENTIFICADOR LIKE 'Cancelamento Viagem Faturada Concluído%'"), 1);

    // With no trip id left there is nothing to address: no request.
    const size_t chamadas = ravex.Chamadas().size();
    // The question is still asked and answered with yes; the refusal comes after it, because the
    // load no longer has a trip id.
    runner.Answer("Atenção! Confirma o cancelamento?!", ui::mrYes);
    c = Console();
    ui::Application->UserClick(c->btnCancela);
    EXPECT_EQ(ravex.Chamadas().size(), chamadas);
    EXPECT_EQ(Linhas(c, ui::clRed),
              std::vector<std::string>{"Atenção, o romaneio 5801 não tem viagem integrada com Ravex a cancelar."});
}

TEST_F(ConsoleRavex, EnviaCargaRegistersTheTypeFindsTheCarrierAndRegistersTheLoadsVehicle) {
    // Ravex must already know the carrier, as it is looked up by its document and not registered.
    // Type and vehicle are registered by the console.
    ravex.Transportadoras[kCnpjTransportadoraRavex] = "T-88";
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ASSERT_TRUE(c->btnEnviaCarga->Visible());
    ui::Application->UserClick(c->btnEnviaCarga);
    EXPECT_TRUE(ravex.Violacoes().empty());
    // The document goes percent-encoded into the address.
    EXPECT_EQ(ravex.Chamadas(), (std::vector<std::string>{"POST tipo-veiculo", "GET transportadora/cnpj/07.654.123%2F0001-55",
                                                          "POST veiculo"}));
    // The same tare is written with a comma in the type's body and with a point in the vehicle's
    // body below. Both texts are fixed here, so a change to the shared number formatting would
    // show in one of the two.
    EXPECT_EQ(ravex.Corpo("tipo-veiculo"),
              "{\"nome\":\"TRANSPORTES RODOSUL LTDA\",\"peso\":\"14000\",\"cubagem\":\"48,5\",\"tara\":\"8200,5\","
              "\"descricao\":\"\",\"ehCavalo\":false}");
    EXPECT_EQ(ravex.Corpo("veiculo"),
              "{\"transportadoraId\":\"T-88\",\"tipoVeiculoId\":\"5001\",\"frota\":\"981\",\"placa\":\"ABC1D23\","
              "\"peso\":\"14000\",\"cubagem\":\"48,5\",\"tara\":\"8200.5\",\"eixos\":\"2\",\"spot\":false,"
              "\"estrangeiro\":false}");
    // The peer's numbers went to the type, 5001, and to the vehicle, 5002. The carrier keeps the
    // T-88 from the lookup and uses up no number. The vehicle's body already carries T-88 and
    // 5001, so it has to be sent last.
    EXPECT_EQ(Valor("SELECT T.ID_INTEGRACAO_RAVEX || '|' || P.ID_INTEGRACAO_RAVEX || '|' || E.ID_INTEGRACAO_RAVEX"
                    "  FROM KORVA_FRO.EQUIPAMENTO E JOIN KORVA_FRO.TIPO_FROTA T ON T.CODIGO_TIPO = E.CODIGO_TIPO_FROTA"
                    "  JOIN KORVA_FRO.PROPRIETARIO P ON P.CODIGO_PROPRIETARIO = E.CODIGO_PROPRIETARIO"
                    " WHERE E.CODIGO_EQUIPAMENTO = 981"),
              "5001|T-88|5002");

    // Everything registered: a second run only looks the carrier up.
    c = Console();
    ui::Application->UserClick(c->btnEnviaCarga);
    // Three calls of the first run and one of the second: type and vehicle are skipped by their
    // stored ids, the carrier is asked for again.
    EXPECT_EQ(ravex.Chamadas().size(), 4u);
    EXPECT_EQ(ravex.Chamadas().back(), "GET transportadora/cnpj/07.654.123%2F0001-55");
}

TEST_F(ConsoleRavex, ACarrierRavexDoesNotKnowIsReportedAndTheVehicleWaitsForIt) {
    // The type already has an id, so the carrier lookup is the first call. The peer has no
    // carriers here, and a vehicle cannot be sent without a `transportadoraId`, so it stays
    // without an id.
    Executa("UPDATE KORVA_FRO.TIPO_FROTA SET ID_INTEGRACAO_RAVEX = 'TV-1' WHERE CODIGO_TIPO = 91");
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btnEnviaCarga);
    EXPECT_EQ(ravex.Chamadas(), std::vector<std::string>{"GET transportadora/cnpj/07.654.123%2F0001-55"});
    EXPECT_EQ(Linhas(c, ui::clHighlight), std::vector<std::string>{"Transportadora não localizada"});
    EXPECT_EQ(Valor("SELECT NVL(ID_INTEGRACAO_RAVEX, '-') FROM KORVA_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = 981"), "-");
}

TEST_F(ConsoleRavex, ARefusedVehicleTypeStopsEnviaCargaWithItsLineAndTheHandlersLogRow) {
    // A refusal by HTTP status this time. Two red lines result, the one of the sending step with
    // the raw body and the one of the general handler, and the run ends before the carrier lookup.
    ravex.Roteiro("tipo-veiculo", 400, "{\"success\":false,\"message\":\"capacidade inválida\"}");
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btnEnviaCarga);
    EXPECT_EQ(ravex.Chamadas(), std::vector<std::string>{"POST tipo-veiculo"});
    EXPECT_EQ(Linhas(c, ui::clRed),
              (std::vector<std::string>{"Atenção! Falha no Envio do Tipo Veículo - {\"success\":false,\"message\":"
                                        "\"capacidade inválida\"}, verifique no console de integração",
                                        // the handler's text for the answer's status
                                        "Falha de Comunicação, verifique a URL no Cadastro de API"}));
    EXPECT_EQ(c->vIdentificador, "Envio de Tipo Veículo Pendente");
    EXPECT_EQ(Logs("IDENTIFICADOR LIKE 'Envio de Tipo Veículo Pendente%' AND SITUACAO = 'Integração Pendente (Cliente)'"),
              1);
}

// ---- route planner ---------------------------------------------------------------

class RoteirizadorRavex : public ConsoleRavex {
protected:
    // Adds to the Ravex load what the planner needs: a window start, products, vehicles and a
    // fully registered customer. The base SetUp has to run first, since most of these statements
    // update rows it inserts.
    void SetUp() override {
        ConsoleRavex::SetUp();
        // Only the orders of this fixture wait for a route.
        Executa("UPDATE KORVA_VEN.PEDIDO SET SITUACAO = 'C' WHERE SEQUENCIAL_ROMANEIO IS NULL");
        Executa("UPDATE KORVA_VEN.PARAMETROS SET FRETE_PADRAO = 'CIF' WHERE CODIGO_EMPRESA = 1");
        // The pointer is where the next route query starts, kept as dd/mm/yyyy text. It lies a day
        // before the fixed clock, so an import that moves it can be told from one that leaves it.
        Executa("UPDATE KORVA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = '16/12/2026 08:00:00'"
                " WHERE NOME_RECURSO = 'obterRotas' AND ID_INTEGRACAO_API = 970");
        // Product 72 has no Ravex id while product 71 has 'P-71', so an order with both shows that
        // just the unknown one is registered.
        Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, PESO_BRUTO, PESO_LIQUIDO,"
                " UNIDADE_MEDIDA_INDEA) VALUES (72, 1020, 'COSTELA BOVINA CONGELADA', 20.5, 20, 'CX')");
        // Two vehicles share one plate, and the inactive one has the lower code. A route must end
        // up on 983, so a search by plate that ignores ATIVO_INATIVO would be caught.
        Executa("INSERT INTO KORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO) VALUES (982,"
                " 'ABC 1234', 'I')");
        Executa("INSERT INTO KORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO) VALUES (983,"
                " 'ABC 1234', 'A')");
        // With state and city ids in place, on top of the point of reference, customer 9851 needs
        // no lookups before an order is sent.
        Executa("UPDATE KORVA_FIN.CLIENTE SET ID_UF_RAVEX = 'UF-11', ID_CIDADE_RAVEX = 'CID-5103403'"
                " WHERE CODIGO_CLIENTE = 9851");
    }
    // An order of the company waiting for a route, with its items.
    void Aguardando(int pedido, int cliente, int empresa = 1) {
        // Creates an open order without a load, which is what makes it wait for a route. Its item
        // ids are the order number with 1 or 2 added at the end: 9891 gives 98911 and 98912. The
        // note contains a line break on purpose; it must arrive as "ENTREGAR CEDO".
        const std::string p = std::to_string(pedido);
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO,"
                " DATA_EMISSAO, DATA_ENTREGA, OBSERVACAO) VALUES (" + p + ", " + p + ", " + std::to_string(empresa) +
                ", " + std::to_string(cliente) +
                ", 'A', TO_DATE('15/12/2026 09:15:00', 'dd/mm/yyyy hh24:mi:ss'),"
                " TO_DATE('19/12/2026 07:00:00', 'dd/mm/yyyy hh24:mi:ss'), 'ENTREGAR ' || CHR(13) || CHR(10) || 'CEDO')");
        Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
                " QUANTIDADE, PRECO_UNITARIO) VALUES (" + p + "1, " + p + ", 71, 120.5, 39.9)");
        Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
                " QUANTIDADE, PRECO_UNITARIO) VALUES (" + p + "2, " + p + ", 72, 40, 18.25)");
    }
    // A planned route with its vehicle and its orders in the planner's order.
    void Rota(const std::string& id, const std::string& placa, int metros, const std::vector<int>& pedidos) {
        // Registers the route and its stops at the peer. The distance is in metres. The stops get
        // the sequence 10, 20, 30 in the order of `pedidos`, so the planner's numbers cannot be
        // mistaken for loading orders, which count by one.
        ravex.Rotas.push_back({{"id", id}, {"distanciaAjustadaemMetros", metros}, {"veiculo", {{"Placa", placa}}}});
        net::Json itens = net::Json::array();
        int sequencia = 10;
        for (int p : pedidos) {
            itens.push_back({{"id", "I-" + std::to_string(p)}, {"sequencia", sequencia}, {"pedido", {{"numero", p}}}});
            sequencia += 10;
        }
        ravex.ItensRota[id] = itens;
    }
    // The stored start of the route window as text, to see whether an import moved it.
    std::string Ponteiro() {
        return Valor("SELECT PONTEIRO_INTEGRACAO FROM KORVA_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'obterRotas'"
                     "   AND ID_INTEGRACAO_API = 970");
    }
};

TEST_F(RoteirizadorRavex, ARegisteredCustomersOrderGoesStraightToProductsOrderAndItemsAndIsMarked) {
    Aguardando(9891, 9851);
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ASSERT_TRUE(c->btnEnviaPedidos->Visible());
    ui::Application->UserClick(c->btnEnviaPedidos);
    EXPECT_TRUE(ravex.Violacoes().empty());
    // The customer is known, so no lookup precedes the product. The number 5002 in the item
    // addresses is the order's id: product 72 was registered first and took 5001.
    EXPECT_EQ(ravex.Chamadas(), (std::vector<std::string>{"POST produto", "POST pedido", "POST pedido/5002/item",
                                                          "POST pedido/5002/item"}));
    EXPECT_TRUE(TemLinha(c, "Cidade e Estado já parametrizados..."));
    EXPECT_EQ(ravex.Corpo("produto"), "{\"codigo\":\"1020\",\"descricao\":\"COSTELA BOVINA CONGELADA\",\"unidade\":\"CX\","
                                      "\"pesoLiquido\":\"20\",\"pesoBruto\":\"20,5\"}");
    // The totals come from the two items: 120.5 + 40 = 160.50 for both weights, and 120.5 x 39.9 +
    // 40 x 18.25 = 4807.95 + 730 = 5537.95 for the value.
    EXPECT_EQ(ravex.Corpo("pedido"),
              "{\"numero\":\"9891\",\"estimativaEntrega\":\"2026-12-19T07:00:00.000Z\","
              "\"dataPedido\":\"2026-12-15T09:15:00.000Z\",\"pesoBruto\":\"160.50\",\"pesoLiquido\":\"160.50\","
              "\"valorPedido\":\"5537.95\",\"observacoes\":\"ENTREGAR CEDO\",\"unidadeId\":\"31\","
              "\"pontoReferenciaId\":\"PR-9851\"}");
    // The last item sent is that of product 72, whose `produtoId` is the id received a moment
    // before. This is why products have to be registered ahead of the order's items.
    EXPECT_EQ(ravex.Corpo("pedido/5002/item"), "{\"quantidade\":\"40\",\"valorUnitario\":\"18.25\",\"produtoId\":\"5001\","
                                               "\"pesoBruto\":\"40.00\",\"pesoLiquido\":\"40.00\"}");
    EXPECT_EQ(Valor("SELECT P.ID_INTEGRACAO_RAVEX || '|' || I1.ID_INTEGRACAO_RAVEX || '|' || I2.ID_INTEGRACAO_RAVEX"
                    "  FROM KORVA_VEN.PEDIDO P, KORVA_VEN.ITEM_PEDIDO I1, KORVA_VEN.ITEM_PEDIDO I2"
                    " WHERE P.SEQUENCIAL_PEDIDO = 9891 AND I1.SEQUENCIAL_ITEM_PEDIDO = 98911"
                    "   AND I2.SEQUENCIAL_ITEM_PEDIDO = 98912"),
              "5002|5003|5004");
    // The three columns joined: 'F', 'E' and 'API'. This mark is what takes the order out of the
    // waiting list, as the second run below shows.
    EXPECT_EQ(Valor("SELECT SITUACAO_PEDIDO || SITUACAO_INTEGRACAO || NOME_ARQUIVO FROM KORVA_VEN.PEDIDO_INTEGRACAO"
                    " WHERE SEQUENCIAL_PEDIDO = 9891"),
              "FEAPI");
    EXPECT_TRUE(TemLinha(c, "Pedido 9891 integrado com sucesso..."));

    // Sent whole, the order no longer waits: a second run sends nothing.
    const size_t chamadas = ravex.Chamadas().size();
    c = Console();
    ui::Application->UserClick(c->btnEnviaPedidos);
    EXPECT_EQ(ravex.Chamadas().size(), chamadas);
    EXPECT_EQ(Linhas(c, ui::clHighlight), std::vector<std::string>{"Nenhum pedido aguardando roteirização."});
}

TEST_F(RoteirizadorRavex, AnUnknownCustomerIsRegisteredWithItsStateCityAndGroupFirst) {
    // Customer 9853 lacks each Ravex id there is: group, state, city and point of reference. The
    // phone number is in the linked ENTIDADE row, not in the customer's.
    Executa("INSERT INTO KORVA_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, DESCRICAO) VALUES (62, 'ACOUGUE')");
    Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, FONE) VALUES (9853, 'CASA DE CARNES SAO JOSE',"
            " '(65) 3322-1100')");
    Executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, RAZAO_SOCIAL, CGC, ENDERECO, NUMERO, BAIRRO, CIDADE, UF,"
            " CEP, SEQUENCIAL_TIPO_CLIENTE, ID_ENTIDADE) VALUES (9853, 'CASA DE CARNES SAO JOSE', 'CASA DE CARNES SAO"
            " JOSE LTDA', '45.678.912/0001-30', 'RUA SAO BENEDITO', '45', 'CENTRO', 'SAO JOSE DOS QUATRO MARCOS', 'MT',"
            " '78285-000', 62, 9853)");
    // Product 72 is given an id so that no product call mixes with the registration of the
    // customer.
    Executa("UPDATE KORVA_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = 'P-72' WHERE SEQUENCIAL_PRODUTO = 72");
    ravex.Estados["MT"] = "UF-11";
    // The peer finds a city by state id and name, so the id returned by the state lookup must go
    // into the city lookup. The spaces in the name test the encoding of the query.
    ravex.Cidades["UF-11/SAO JOSE DOS QUATRO MARCOS"] = "CID-5107107";
    Aguardando(9893, 9853);
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btnEnviaPedidos);
    EXPECT_TRUE(ravex.Violacoes().empty());
    // The city name goes percent-encoded into the query.
    EXPECT_EQ(ravex.Chamadas(), (std::vector<std::string>{
                                    "POST grupo-referencia",
                                    "GET estado?sigla=MT&pais=Brasil",
                                    "GET cidade?estadoId=UF-11&nome=SAO%20JOSE%20DOS%20QUATRO%20MARCOS",
                                    "GET ponto-referencia/codigo/9853",
                                    "POST ponto-referencia",
                                    "POST pedido",
                                    "POST pedido/5003/item",
                                    "POST pedido/5003/item",
                                }));
    EXPECT_EQ(ravex.Corpo("grupo-referencia"), "{\"nome\":\"ACOUGUE\"}");
    // Phone and postal code are reduced to digits, while the document keeps its punctuation. A
    // customer without coordinates goes with "0" for both. The group's id 5001 and the city's id
    // are already in the body, so those steps must come before this one.
    EXPECT_EQ(ravex.Corpo("ponto-referencia"),
              "{\"codigo\":\"9853\",\"tipoPessoa\":\"F\",\"cnPjCpf\":\"45.678.912/0001-30\",\"numeroIdentificacao\":\"\","
              "\"nome\":\"CASA DE CARNES SAO JOSE LTDA\",\"telefone\":\"6533221100\",\"email\":\"\",\"contato\":\"\","
              "\"endereco\":\"RUA SAO BENEDITO, 45\",\"complemento\":\"\",\"bairro\":\"CENTRO\",\"cep\":\"78285000\","
              "\"latitude\":\"0\",\"longitude\":\"0\",\"grupoReferenciaId\":\"5001\",\"cidadeId\":\"CID-5107107\"}");
    // The ids are kept on the customer and on its type. The group used up 5001 and the point of
    // reference 5002, which is why the order in the calls above is 5003.
    EXPECT_EQ(Valor("SELECT C.ID_UF_RAVEX || '|' || C.ID_CIDADE_RAVEX || '|' || C.ID_INTEGRACAO_RAVEX || '|' ||"
                    " T.ID_INTEGRACAO_RAVEX FROM KORVA_FIN.CLIENTE C JOIN KORVA_FIN.TIPO_CLIENTE T"
                    " ON T.SEQUENCIAL_TIPO_CLIENTE = C.SEQUENCIAL_TIPO_CLIENTE WHERE C.CODIGO_CLIENTE = 9853"),
              "UF-11|CID-5107107|5002|5001");
}

TEST_F(RoteirizadorRavex, TheIntegrationMarkIsLeftAtESetToEOrInsertedAsSent) {
    Executa("UPDATE KORVA_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = 'P-72' WHERE SEQUENCIAL_PRODUTO = 72");
    struct Caso {
        int pedido;
        const char* marca;  // nullptr: no row
        const char* depois;
        int linhas;
    };
    // An order marked E counts as sent and is skipped. One marked P is sent and its row becomes E,
    // with the empty file name left alone, hence "FE". One without a row is sent and gets a new
    // row with 'API'.
    const Caso casos[] = {{9894, "E", "FE", 1}, {9895, "P", "FE", 1}, {9896, nullptr, "FEAPI", 1}};
    int id = 70;
    for (const Caso& caso : casos) {
        Aguardando(caso.pedido, 9851);
        if (caso.marca)
            Executa("INSERT INTO KORVA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO,"
                    " SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES (" + std::to_string(id++) + ", " +
                    std::to_string(caso.pedido) + ", 'F', '" + caso.marca + "', NULL)");
    }
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btnEnviaPedidos);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.pedido);
        EXPECT_EQ(Valor("SELECT SITUACAO_PEDIDO || SITUACAO_INTEGRACAO || NOME_ARQUIVO FROM KORVA_VEN.PEDIDO_INTEGRACAO"
                        " WHERE SEQUENCIAL_PEDIDO = " + std::to_string(caso.pedido)),
                  caso.depois);
        // One row per order in all three cases: an existing mark is updated, and no second row is
        // added beside it.
        EXPECT_EQ(std::stoi(Valor("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = " +
                                  std::to_string(caso.pedido))),
                  caso.linhas);
    }
    // The order already sent whole was not sent again.
    EXPECT_EQ(Valor("SELECT NVL(ID_INTEGRACAO_RAVEX, '-') FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 9894"), "-");
}

TEST_F(RoteirizadorRavex, ARouteBecomesAShippedLoadWithItsOrdersInLoadingOrderAndOnlyOnce) {
    for (int p : {9901, 9902, 9903}) Aguardando(p, 9851);
    // The route writes the plate with a hyphen and the table with a space, so the two must be
    // matched without their separators.
    Rota("R-77", "ABC-1234", 412500, {9901, 9902, 9903});
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btnProcessaRetorno);
    EXPECT_TRUE(ravex.Violacoes().empty());
    // The window starts at the stored pointer and ends one day after the clock: 17/12 10:00 gives
    // 18/12 10:00. The colons of the times are percent-encoded.
    EXPECT_EQ(ravex.Chamadas(), (std::vector<std::string>{
                                    "GET rota?pDataInicial=2026-12-16T08%3A00%3A00.000Z&pDataFinal=2026-12-18T10%3A00%3A00.000Z",
                                    "GET rota/R-77/itens",
                                }));
    const std::string carga = "(SELECT SEQUENCIAL_ROMANEIO FROM KORVA_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX = 'R-77')";
    // 412500 metres become 412,5 km in both distance columns, and the vehicle is 983, the active
    // one of the two with this plate.
    EXPECT_EQ(Valor("SELECT TIPO_TRANSPORTE || EXPEDIDO || LIBERADO || FRETE || '|' || KM_FINAL || '|' ||"
                    " KM_TOTAL_VIAGEM_ROTEIRIZACAO || '|' || CODIGO_VEICULO || '|' || CODIGO_MODALIDADE_FRETE || '|' ||"
                    " LOCAL_EXPEDICAO || '|' || CODIGO_EMPRESA FROM KORVA_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX = 'R-77'"),
              "PR11E|412,5|412,5|983|CIF|L|1");
    // Loading runs against the route: of three stops the first, 9901, gets loading order 3 and the
    // last gets 1, so that the first delivery is loaded last.
    EXPECT_EQ(Lista("SELECT SEQUENCIAL_PEDIDO || ':' || ORDEM_CARREGAMENTO FROM KORVA_VEN.PEDIDO"
                    " WHERE SEQUENCIAL_ROMANEIO = " + carga + " ORDER BY SEQUENCIAL_PEDIDO"),
              "9901:3,9902:2,9903:1");
    // The return log keeps the planner's own sequence of 10, 20 and 30 and the plate as received,
    // not the converted values written to the orders.
    EXPECT_EQ(Lista("SELECT L.SEQUENCIAL_PEDIDO || ':' || L.ORDEM_CARREGAMENTO || ':' || L.PLACA"
                    "  FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L"
                    "  JOIN KORVA_VEN.RETORNO_ROTEIRIZADOR H ON H.ID_RETORNO_ROTEIRIZADOR = L.ID_RETORNO_ROTEIRIZADOR"
                    " WHERE H.SITUACAO = 'F' AND H.NOME_ARQUIVO = 'Retorno Integração RAVEX'"
                    " ORDER BY L.SEQUENCIAL_PEDIDO"),
              "9901:10:ABC-1234,9902:20:ABC-1234,9903:30:ABC-1234");
    // The pointer takes the time of the import, not the end of the window, so routes planned later
    // today still fall into the next query.
    EXPECT_EQ(Ponteiro(), "17/12/2026 10:00:00");
    EXPECT_TRUE(TemLinha(c, "Roteirização id: R-77 concluída..."));

    // The same route received again creates no second load.
    relogio.AdvanceSeconds(3600);
    c = Console();
    ui::Application->UserClick(c->btnProcessaRetorno);
    // The peer still lists R-77, so it is the route id stored on the load that prevents a second
    // one. The return table has to stay at one row as well.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX = 'R-77'"), "1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR"), "1");
    EXPECT_EQ(Linhas(c, ui::clHighlight).size(), 1u);
}

TEST_F(RoteirizadorRavex, AnUnknownPlateLeavesItsInconsistencyAndStopsTheImport) {
    Aguardando(9901, 9851);
    // The route with the unknown plate comes first and a perfectly good one follows. Since R-79
    // must not be imported either, the test shows that the import stops and does not just skip.
    Rota("R-78", "XYZ-9999", 1000, {9901});
    Rota("R-79", "ABC-1234", 2000, {9901});
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btnProcessaRetorno);
    // The route list is the single call: the plate is checked before the stops of a route are
    // fetched.
    EXPECT_EQ(ravex.Chamadas().size(), 1u);
    // The order is 0 because the problem concerns the vehicle and no order has been read yet.
    EXPECT_EQ(Valor("SELECT DESCRICAO_INCONSISTENCIA || '|' || PLACA || '|' || SEQUENCIAL_PEDIDO || '|' || CODIGO_EMPRESA"
                    " FROM KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS"),
              "Veículo não cadastrado.|XYZ-9999|0|1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX IS NOT NULL"), "0");
    // The pointer stays where it was, so once the vehicle is registered the next import asks for
    // the same period and meets both routes again.
    EXPECT_EQ(Ponteiro(), "16/12/2026 08:00:00");
    EXPECT_EQ(Linhas(c, ui::clRed), (std::vector<std::string>{
                                        "Atenção! Veículo não cadastrado, verifique no console de integração",
                                        "Atenção! Falha na Atualização de Rotas",
                                    }));
}

TEST_F(RoteirizadorRavex, AnOrderOfAnotherCompanyUndoesItsRouteOnlyAndStopsTheImport) {
    Aguardando(9901, 9851);
    // The third argument makes this an order of company 2, while the console runs for company 1.
    Aguardando(9902, 9851, 2);
    Rota("R-80", "ABC-1234", 1000, {9901});
    Rota("R-81", "ABC-1234", 2000, {9901 + 0, 9902});
    Executa("UPDATE KORVA_VEN.PEDIDO SET SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = 9902");
    // R-81 names 9901 again once R-80 linked it: give it an order of its own.
    ravex.ItensRota["R-81"] = net::Json::array(
        {{{"id", "I-1"}, {"sequencia", 10}, {"pedido", {{"numero", 9904}}}},
         {{"id", "I-2"}, {"sequencia", 20}, {"pedido", {{"numero", 9902}}}}});
    // In the replaced list 9904 stands before 9902. It is a valid order, processed before the one
    // that fails, so it shows whether work already done on the route is taken back.
    Aguardando(9904, 9851);
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btnProcessaRetorno);
    EXPECT_TRUE(TemLinha(c, "Pedido não é da empresa corrente"));
    // R-80 stays whole; nothing of R-81 does.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX = 'R-80'"), "1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX = 'R-81'"), "0");
    // The single row belongs to R-80: each route stands or falls by itself, and the return record
    // of R-81 went with its load.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.RETORNO_ROTEIRIZADOR"), "1");
    // 9904 has no load again, so the undoing covers the orders that were accepted before the
    // failure.
    EXPECT_EQ(Valor("SELECT NVL(SEQUENCIAL_ROMANEIO, 0) FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 9904"), "0");
    // The log row is still there although the changes of its route were undone, so the log must
    // not be written as part of what is taken back.
    EXPECT_EQ(Logs("IDENTIFICADOR LIKE 'Atualização de Ítens Rotas Pendente%'"), 1);
    // The import stopped short: the window stays for the next one.
    EXPECT_EQ(Ponteiro(), "16/12/2026 08:00:00");
}

TEST_F(RoteirizadorRavex, ACancelledOrderIsLoggedAndLeftOutWhileTheRouteGoesOn) {
    Aguardando(9901, 9851);
    Aguardando(9905, 9851);
    Executa("UPDATE KORVA_VEN.PEDIDO SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 9905");
    // The cancelled order comes first, so the route has to go on after it. The plate has no
    // separator here and still has to match 'ABC 1234'.
    Rota("R-83", "ABC1234", 1500, {9905, 9901});
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btnProcessaRetorno);
    const std::string carga = Valor("SELECT SEQUENCIAL_ROMANEIO FROM KORVA_VEN.ROMANEIO WHERE ID_INTEGRACAO_RAVEX = 'R-83'");
    // Valor returns this text when a query finds no row. The test stops here in that case, as
    // `carga` is built into the conditions below.
    ASSERT_NE(carga, "<nenhuma linha>");
    // The countdown counts the cancelled order too.
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_ROMANEIO || ':' || ORDEM_CARREGAMENTO FROM KORVA_VEN.PEDIDO"
                    " WHERE SEQUENCIAL_PEDIDO = 9901"),
              carga + ":1");
    EXPECT_EQ(Valor("SELECT NVL(SEQUENCIAL_ROMANEIO, 0) FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 9905"), "0");
    EXPECT_EQ(Logs("IDENTIFICADOR LIKE 'O Pedido 9905 está cancelado e não será vinculado ao Romaneio " + carga + "%'"), 1);
    // A cancelled order does not count as a failure of the import, unlike one of another company,
    // so the window moves on.
    EXPECT_EQ(Ponteiro(), "17/12/2026 10:00:00");
}

TEST_F(RoteirizadorRavex, AnEmptyRouteListSaysSoAndLeavesThePointer) {
    // No route was added to the peer, so its list is empty. That is reported as a highlighted line
    // and is no error.
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btnProcessaRetorno);
    EXPECT_EQ(Linhas(c, ui::clHighlight), std::vector<std::string>{"Nenhuma Roteirização Disponível..."});
    // Without routes the start of the window is kept, so the next query covers this period again.
    EXPECT_EQ(Ponteiro(), "16/12/2026 08:00:00");
    // The two spaces belong to the text: the route id that would stand between them is empty.
    EXPECT_EQ(Logs("IDENTIFICADOR LIKE 'Roteirização id:  concluída...%'"), 1);
}

TEST_F(RoteirizadorRavex, CancelarRotasAddressesTheRouteOfTheLoadAndRefusesALoadWithoutOne) {
    // Load 5801 was typed in by SetUp and has no route id. There is nothing to put into the
    // address, so the refusal comes before any call.
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btnCancelaRota);
    EXPECT_TRUE(ravex.Chamadas().empty());
    EXPECT_EQ(Linhas(c, ui::clRed),
              std::vector<std::string>{"Atenção, o romaneio 5801 não veio de uma rota da Ravex: nada a cancelar."});

    // The peer must know the route it is asked to cancel; the stops do not matter here, so the
    // list is empty.
    Rota("R-82", "ABC-1234", 1000, {});
    Executa("UPDATE KORVA_VEN.ROMANEIO SET ID_INTEGRACAO_RAVEX = 'R-82' WHERE SEQUENCIAL_ROMANEIO = 5801");
    c = Console();
    ui::Application->UserClick(c->btnCancelaRota);
    // Two calls in a fixed order, first the route and then its orders, both addressed by the route
    // id of the load. No answer is queued beforehand, as this button is expected to ask no
    // question.
    EXPECT_EQ(ravex.Chamadas(), (std::vector<std::string>{"PUT rota/R-82/cancelar", "PUT rota/R-82/pedidos/cancelar"}));
    EXPECT_TRUE(TemLinha(c, "Roteirização Cancelada com sucesso..."));
    // One log row for each of the two calls, both with the same identifier.
    EXPECT_EQ(Logs("IDENTIFICADOR LIKE 'Rota R-82 cancelada%'"), 2);
}

}  // namespace
