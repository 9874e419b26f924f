// The traceability export: the document of an order built from the load's
// boxes and the origin of their meat (locally and through a unit's database
// link), its storing, the hand-over to a recording client of the service's
// library, the load's status and the failure notification; and the manager
// screen's after-send step.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/U_DataModule_Library.h"
#include "logistics/U_IntegracaoSafeTrace.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/ui/headless.h"
#include "server/logon.h"
#include "support/loja.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

// The service's library as a test plays it: it keeps the four values of
// each call and answers by script (an empty script answers "").
struct ClienteGravador {
    struct Chamada {
        std::string url, xml, usuario, senha;
    };
    std::vector<Chamada> chamadas;
    std::deque<std::string> respostas;
    bool falhaComunicacao = false;

    ClienteSafeTrace Cliente() {
        return [this](const std::string& url, const std::string& xml, const std::string& usuario,
                      const std::string& senha) {
            chamadas.push_back({url, xml, usuario, senha});
            if (falhaComunicacao) throw rtl::Exception("conexão recusada");
            if (respostas.empty()) return std::string();
            std::string r = respostas.front();
            respostas.pop_front();
            return r;
        };
    }
};

const char* const kSenhaSafeTrace = "S3nha-ST!";

class SafeTrace : public gerenciador_teste::TelaGerenciador {
protected:
    void SetUp() override {
        gerenciador_teste::TelaGerenciador::SetUp();
        // The order's documents are read on a session of their own, which
        // enables the application's role with the installation's password.
        server::SetRolePassword(*conn, "KORVA_USER", "PAPELST1");
        setenv("KORVA_ROLE_PASSWORD", "PAPELST1", 1);
        RegistraClienteSafeTrace(kBibliotecaSafeTrace, gravador.Cliente());
        Executa("UPDATE KORVA_VEN.PARAMETROS SET INTEGRA_SAFE_TRACE = 1, URL_SAFE_TRACE = 'https://ws.safetrace.com.br/"
                "leitor', USUARIO_SAFE_TRACE = ' korva.st ', SENHA_SAFE_TRACE = ' " + std::string(kSenhaSafeTrace) +
                " ', DESTINATARIO_SAFE_TRACE = 'rastreio@korva.com.br', ID_AUTO_TEXTO_SAFE_TRACE = NULL"
                " WHERE CODIGO_EMPRESA = 1");
        Executa("UPDATE KORVA_FIS.EMPRESA SET SIF = '4507' WHERE CODIGO_EMPRESA = 1");
        Carga();
    }
    void TearDown() override {
        RegistraClienteSafeTrace(kBibliotecaSafeTrace, nullptr);
        unsetenv("KORVA_ROLE_PASSWORD");
        gerenciador_teste::TelaGerenciador::TearDown();
        if (!pastaLink.empty()) std::filesystem::remove_all(pastaLink);
    }

    // Load 123 with order 456 of client 7851 (invoice 9001): two boxes of
    // production table 7871, deboned from a quarter of animal 78751
    // slaughtered here, bought from the farm of order 78771.
    void Carga() {
        Executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, RAZAO_SOCIAL, CGC, ATIVO_SAFE_TRACE) VALUES (7851,"
                " 'CASA DE CARNES SUL', 'CASA DE CARNES SUL LTDA', '22.333.444/0001-05', 1)");
        Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO, CODIGO_EMPRESA) VALUES (123, 123, 1)");
        Pedido(456, 9001);
        Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_BARRA) VALUES"
                " (78801, 7880, 'CONTRAFILE BOVINO RESFRIADO A VACUO', '7891234567895')");
        Executa("INSERT INTO KORVA_VEN.PRODUTO_EAN (ID_PRODUTO_EAN, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, PADRAO, EAN)"
                " VALUES (1, 78801, 1, '13', '7890000000017')");
        Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO)"
                " VALUES (78901, 456, 78801)");
        Caixa(78701, 789011, "CX0000000787010ABC", "1234.5", "PLT-01");
        Caixa(78702, 789012, "CX78702", "12.5", "PLT-01");
        Executa("INSERT INTO KORVA_PCP.FAMILIA (ID_FAMILIA, DESCRICAO) VALUES (781, 'DIANTEIRO')");
        Executa("INSERT INTO KORVA_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, ID_FAMILIA) VALUES (7871, 1, 781)");
        Executa("INSERT INTO KORVA_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, ID_TABELA_PCP) VALUES (78711, 7871)");
        // The quarter batch weighed into the deboning.
        Executa("INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, NUMERO_CAIXA, CODIGO_SIF) VALUES"
                " (78731, 7800, 'QT78731', '4507')");
        Executa("INSERT INTO KORVA_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_ORDEM_PRODUCAO, ID_LOTE_ENTRADA,"
                " DATA_MOVIMENTO) VALUES (78721, 78711, 78731, TO_DATE('04/03/2025 07:00:00', 'DD/MM/YYYY HH24:MI:SS'))");
        Executa("INSERT INTO KORVA_PCP.QUARTEIO (ID_QUARTEIO, ID_LOTE_ENTRADA, ID_REGISTRO_ABATE, BANDA) VALUES"
                " (78741, 78731, 78751, 1)");
        Abate(*conn, 78751, 1);
    }
    void Pedido(int pedido, int nota) {
        const std::string p = std::to_string(pedido);
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO,"
                " CODIGO_CLIENTE) VALUES (" + p + ", " + p + ", 1, 123, 7851)");
        Nota(pedido, nota);
    }
    void Nota(int pedido, int nota) {
        Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SEQUENCIAL_PEDIDO,"
                " ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO, SITUACAO) VALUES (" + std::to_string(nota) + ", 1, " +
                std::to_string(nota) + ", " + std::to_string(pedido) + ", " + std::to_string(nota) + ", 123, 'I')");
    }
    void Caixa(int lote, int itemLote, const std::string& numero, const std::string& peso, const std::string& palete,
               int item = 78901, int tabela = 7871) {
        Executa("INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, NUMERO_CAIXA, DATA_PRODUCAO,"
                " DATA_ABATE, CODIGO_SIF, ID_PALLET_EXPEDICAO) VALUES (" + std::to_string(lote) + ", " +
                std::to_string(tabela) + ", '" + numero +
                "', TO_DATE('05/03/2025 10:20:30', 'DD/MM/YYYY HH24:MI:SS'), TO_DATE('01/03/2025', 'DD/MM/YYYY'),"
                " '4507', '" + palete + "')");
        Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA,"
                " PESO) VALUES (" + std::to_string(itemLote) + ", " + std::to_string(item) + ", " + std::to_string(lote) +
                ", " + peso + ")");
    }
    // The slaughter side of animal `ra` in the store of `c` (company `empresa`).
    static void Abate(db::Connection& c, int ra, int empresa) {
        const std::string r = std::to_string(ra), e = std::to_string(empresa);
        for (const std::string& sql : {
                 "INSERT INTO KORVA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, ID_LOTE_ABATE,"
                 " ID_QUALIDADE_CARCACA, SEQUENCIA_ABATE, SEXO, NUMERO_DENTES) VALUES (" + r + ", " + e + ", " + r +
                     ", 781, 17, 'M', 4)",
                 "INSERT INTO KORVA_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_REGISTRO_ABATE, PESO1, PESO2) VALUES (" +
                     r + ", " + r + ", 132.4, 130.1)",
                 std::string("INSERT INTO KORVA_PEC.QUALIDADE_CARCACA (ID_QUALIDADE_CARCACA, DESCRICAO)"
                             " SELECT 781, 'MEDIANA' FROM DUAL WHERE NOT EXISTS"
                             " (SELECT 1 FROM KORVA_PEC.QUALIDADE_CARCACA WHERE ID_QUALIDADE_CARCACA = 781)"),
                 "INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA, SEQUENCIA, ID_ORDEM_COMPRA_GADO) VALUES (" + r +
                     ", TO_DATE('01/03/2025 06:30:00', 'DD/MM/YYYY HH24:MI:SS'), 12, " + r + ")",
                 "INSERT INTO KORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, ID_PROPRIEDADE_RURAL) VALUES (" + r +
                     ", " + r + ")",
                 "INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, ID_ENTIDADE, CEP, NIRF,"
                 " NUMERO_CAR) VALUES (" + r + ", 'FAZENDA SANTA RITA', " + r + ", '78899-" + r.substr(2) +
                     "', '1234567', 'MT-5107909-ABC')",
                 "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (" + r +
                     ", 'JOSE DA SILVA', '529.982.247-25')",
                 "INSERT INTO KORVA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF, LATITUDE, LONGITUDE) VALUES (" + r +
                     ", 'CACERES', 'MT', '-16.0706', '-57.6811')",
                 "INSERT INTO KORVA_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('78899-" + r.substr(2) + "', " + r + ")",
                 "INSERT INTO KORVA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO) VALUES (" + r +
                     ", " + r + ")",
                 "INSERT INTO KORVA_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO,"
                 " NUMERO_NOTA_FISCAL_PRODUTOR) VALUES (" + r + ", " + r + ", 5544)",
                 "INSERT INTO KORVA_PEC.GTA (ID_GTA, ID_RECEBIMENTO_GADO, NUMERO_GTA) VALUES (" + r + ", " + r +
                     ", '112233')",
                 "INSERT INTO KORVA_PEC.ITEM_RECEBIMENTO_GADO (ID_ITEM_RECEBIMENTO_GADO, ID_RECEBIMENTO_GADO,"
                 " ID_ESPECIE_GADO) VALUES (" + r + ", " + r + ", 781)",
                 std::string("INSERT INTO KORVA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, ID_GRUPO_ESPECIE)"
                             " SELECT 781, 'BOI', 781 FROM DUAL WHERE NOT EXISTS"
                             " (SELECT 1 FROM KORVA_PEC.ESPECIE_GADO WHERE ID_ESPECIE_GADO = 781)"),
                 std::string("INSERT INTO KORVA_PEC.GRUPO_ESPECIE (ID_GRUPO_ESPECIE, DESCRICAO) SELECT 781, 'BOVINO'"
                             " FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM KORVA_PEC.GRUPO_ESPECIE WHERE"
                             " ID_GRUPO_ESPECIE = 781)")})
            c.Prepare(sql)->Execute();
    }

    std::string Documento(double pedido) { return MontaXMLSafeTrace(*GeraRomaneioSafeTrace(pedido, 123)); }
    // Runs the export as every caller does; the error's text, "" without one.
    std::string Exporta() {
        std::string xml;
        try {
            EnviarSafeTrace(xml, true, 1, 123);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
    std::string Situacao() {
        return Valor("SELECT SITUACAO || '|' || NVL2(DATA_ENVIO, 'enviado', '-') FROM KORVA_VEN.SAFETRACE"
                     " WHERE SEQUENCIAL_ROMANEIO = 123");
    }
    int Notificacoes() { return std::stoi(Valor("SELECT COUNT(*) FROM KORVA.NOTIFICACAO WHERE TABELA = 'KORVA_VEN.SAFETRACE'")); }

    ClienteGravador gravador;
    std::string pastaLink;
};

const char* const kEntradaOrigem =
    "<entrada><codigoArquivo>1</codigoArquivo><numeroPedido>7871</numeroPedido>"
    "<dataAbate>2025-03-01 06:30:00 UTC</dataAbate><loteAbate>12</loteAbate>"
    "<sequencialAbateLote>17</sequencialAbateLote><sexo>M</sexo><idBanda>1</idBanda><qtdeDentes>4</qtdeDentes>"
    "<acabamento>MEDIANA</acabamento><pesoCarcacaQuente>132.400</pesoCarcacaQuente>"
    "<dataDesossa>2025-03-04 07:00:00 UTC</dataDesossa><loteDesossa>78721</loteDesossa>"
    "<nomeQuarto>DIANTEIRO</nomeQuarto>";

TEST_F(SafeTrace, OPedidoDaUmDocumentoDeOuro) {
    const std::string doc = Documento(456);
    const std::string caixa =
        "<numeroPedido>456</numeroPedido><codigoProduto>7890000000017</codigoProduto>"
        "<nomeProduto>CONTRAFILE BOVINO RESFRIA</nomeProduto>";
    EXPECT_EQ(doc,
              std::string("<?xml version=\"1.0\"?>\n<pedidos><pedido><tipoProteina>BOVINO</tipoProteina>"
                          "<numeroPedido>456</numeroPedido><emailRetorno>rastreio@korva.com.br</emailRetorno>"
                          "<sifFrigorifico>4507</sifFrigorifico><siglaWebService>SAFETRACE</siglaWebService><entradas>") +
                  kEntradaOrigem +
                  "<sifFrigorifico>4507</sifFrigorifico>" +
                  "<razaosocialFrigorifico>" + Valor("SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1") +
                  "</razaosocialFrigorifico><cnpjFrigorifico>12345678000195</cnpjFrigorifico>" +
                  "<ufFrigorifico>" + Valor("SELECT UF FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1") +
                  "</ufFrigorifico><municipioFrigorifico>" +
                  Valor("SELECT CIDADE FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1") +
                  "</municipioFrigorifico><nomePropriedade>FAZENDA SANTA RITA</nomePropriedade>"
                  "<razaoSocialPropriedade>JOSE DA SILVA</razaoSocialPropriedade>"
                  "<cnpjPropriedade>52998224725</cnpjPropriedade><ufPropriedade>MT</ufPropriedade>"
                  "<nirfPropriedade>1234567</nirfPropriedade><municipioPropriedade>CACERES</municipioPropriedade>"
                  "<latitudePropriedade>-16.0706</latitudePropriedade>"
                  "<longitudePropriedade>-57.6811</longitudePropriedade><CAR>MT-5107909-ABC</CAR>"
                  "<codPropriedade>78751</codPropriedade><nfPropriedade>5544</nfPropriedade><GTA>112233</GTA>"
                  "<sifDesossa>4507</sifDesossa></entrada></entradas><caixas>"
                  "<caixa><codigoArquivo>2</codigoArquivo>" + caixa +
                  "<pesoLiquidoProduto>1,234.500</pesoLiquidoProduto><idCaixa>CX0000000787010</idCaixa>"
                  "<dataDesossa>2025-03-05 10:20:30 UTC</dataDesossa><loteDesossa><inter>2025-03-01 UTC</inter>"
                  "</loteDesossa><sifFrigorifico>4507</sifFrigorifico><numeroNota>9001</numeroNota>"
                  "<palete>PLT-01</palete><cnpjDestino>22333444000105</cnpjDestino></caixa>"
                  "<caixa><codigoArquivo>2</codigoArquivo>" + caixa +
                  "<pesoLiquidoProduto>12.500</pesoLiquidoProduto><idCaixa>CX78702</idCaixa>"
                  "<dataDesossa>2025-03-05 10:20:30 UTC</dataDesossa><loteDesossa><inter>2025-03-01 UTC</inter>"
                  "</loteDesossa><sifFrigorifico>4507</sifFrigorifico><numeroNota>9001</numeroNota>"
                  "<palete>PLT-01</palete><cnpjDestino>22333444000105</cnpjDestino></caixa></caixas></pedido>"
                  "</pedidos>");
    // The order's own document: one pedido after the declaration, no envelope.
    const auto romaneio = GeraRomaneioSafeTrace(456, 123);
    const std::string dePedido = MontaXMLSafeTrace(romaneio->pedidos.at(0));
    EXPECT_EQ(dePedido.rfind("<?xml version=\"1.0\"?>\n<pedido><tipoProteina>", 0), 0u);
    EXPECT_EQ(dePedido.substr(dePedido.size() - 9), "</pedido>");
}

TEST_F(SafeTrace, DuasNotasListamCadaCaixaDuasVezes) {
    Nota(456, 9002);
    const auto romaneio = GeraRomaneioSafeTrace(456, 123);
    std::vector<std::string> notas;
    for (const auto& c : romaneio->pedidos.at(0).caixas) notas.push_back(c.idCaixa + "/" + c.numeroNota);
    EXPECT_EQ(notas, (std::vector<std::string>{"CX0000000787010/9001", "CX78702/9001", "CX0000000787010/9002",
                                               "CX78702/9002"}));
}

// An order without boxes, and a box whose product code is no number.
TEST_F(SafeTrace, PedidoSemCaixasECodigoInvalido) {
    Pedido(457, 9003);
    EXPECT_EQ(MontaXMLSafeTrace(GeraRomaneioSafeTrace(457, 123)->pedidos.at(0)),
              "<?xml version=\"1.0\"?>\n<pedido><tipoProteina/><numeroPedido>457</numeroPedido>"
              "<emailRetorno>rastreio@korva.com.br</emailRetorno><sifFrigorifico>4507</sifFrigorifico>"
              "<siglaWebService>SAFETRACE</siglaWebService><entradas/><caixas/></pedido>");
    Executa("DELETE FROM KORVA_VEN.PRODUTO_EAN");
    Executa("UPDATE KORVA_VEN.PRODUTO SET CODIGO_BARRA = NULL WHERE SEQUENCIAL_PRODUTO = 78801");
    try {
        GeraRomaneioSafeTrace(456, 123);
        FAIL() << "sem erro";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Erro na geração dos dados de Integração Safe Trace: ", 0), 0u) << e.what();
    }
}

// Without any slaughter record of its own, a box takes its date and SIF
// from its production order.
TEST_F(SafeTrace, SemAbatePropioACaixaUsaAMateriaPrima) {
    Executa("DELETE FROM KORVA_PEC.REGISTRO_ABATE");
    Executa("UPDATE KORVA_PCP.ORDEM_PRODUCAO SET SIF = '2911', DATA_ABATE = TO_DATE('28/02/2025', 'DD/MM/YYYY')"
            " WHERE ID_ORDEM_PRODUCAO = 78711");
    Executa("UPDATE KORVA_PCP.LOTE_ENTRADA SET DATA_ABATE = NULL WHERE ID_LOTE_ENTRADA = 78702");
    const auto r = GeraRomaneioSafeTrace(456, 123);
    const auto& caixas = r->pedidos.at(0).caixas;
    ASSERT_EQ(caixas.size(), 2u);
    EXPECT_EQ(caixas[0].sifFrigorifico, "2911");
    EXPECT_EQ(caixas[0].loteDesossa.inter, "2025-03-01 UTC");  // the box's own date first
    EXPECT_EQ(caixas[1].loteDesossa.inter, "2025-02-28 UTC");
    EXPECT_TRUE(r->pedidos.at(0).entradas.empty());
}

// A unit whose slaughter lives in its own database: order 456's quarter
// was slaughtered there and is read through the unit's link; order 457,
// built next, is read locally.
TEST_F(SafeTrace, UnidadeLigadaLidaPeloLinkEOProximoPedidoLocal) {
    char pasta[] = "/tmp/korva-frigo-XXXXXX";
    ASSERT_NE(mkdtemp(pasta), nullptr);
    pastaLink = pasta;
    {
        auto remoto = teste::ArquivoVazio(pastaLink + "/frigo.db", {{"USER NAME", "DEMO"}});
        remoto->Prepare("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, SIF, UF, CIDADE) VALUES (7,"
                        " 'FRIGORIFICO PANTANAL S.A.', '33.444.555/0001-81', '1122', 'MT', 'CACERES')")
            ->Execute();
        Abate(*remoto, 79751, 7);
    }
    ora::AttachDatabaseLink(*conn, "FRIGO_MT", pastaLink + "/frigo.db");
    Executa("INSERT INTO KORVA.UNIDADE (ID_UNIDADE, CODIGO_EMPRESA, DESCRICAO, DBLINK) VALUES (1, 7, 'CACERES',"
            " 'FRIGO_MT')");
    // The quarter of 456 came in a box received from unit 7.
    Executa("UPDATE KORVA_PCP.QUARTEIO SET ID_REGISTRO_ABATE = 79751 WHERE ID_QUARTEIO = 78741");
    Executa("INSERT INTO KORVA_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_CAIXA,"
            " CODIGO_EMPRESA_ORIGEM) VALUES (1, 'QT78731', 7)");
    // Order 457: a box of table 7872, deboned from the local animal 78751.
    Pedido(457, 9003);
    Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO)"
            " VALUES (78902, 457, 78801)");
    Caixa(78703, 789013, "CX78703", "20", "PLT-02", 78902, 7872);
    Executa("INSERT INTO KORVA_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, ID_FAMILIA) VALUES (7872, 1, 781)");
    Executa("INSERT INTO KORVA_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, ID_TABELA_PCP) VALUES (78712, 7872)");
    Executa("INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, NUMERO_CAIXA, CODIGO_SIF) VALUES"
            " (78732, 7800, 'QT78732', '4507')");
    Executa("INSERT INTO KORVA_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_ORDEM_PRODUCAO, ID_LOTE_ENTRADA,"
            " DATA_MOVIMENTO) VALUES (78722, 78712, 78732, TO_DATE('04/03/2025 08:00:00', 'DD/MM/YYYY HH24:MI:SS'))");
    Executa("INSERT INTO KORVA_PCP.QUARTEIO (ID_QUARTEIO, ID_LOTE_ENTRADA, ID_REGISTRO_ABATE, BANDA) VALUES"
            " (78742, 78732, 78751, 2)");

    const auto ligado = GeraRomaneioSafeTrace(456, 123);
    ASSERT_EQ(ligado->pedidos.at(0).entradas.size(), 1u);
    EXPECT_EQ(ligado->pedidos[0].entradas[0].razaosocialFrigorifico, "FRIGORIFICO PANTANAL S.A.");
    EXPECT_EQ(ligado->pedidos[0].entradas[0].cnpjFrigorifico, 33444555000181);
    EXPECT_EQ(ligado->pedidos[0].entradas[0].codPropriedade, "79751");
    const auto local = GeraRomaneioSafeTrace(457, 123);
    ASSERT_EQ(local->pedidos.at(0).entradas.size(), 1u);
    EXPECT_EQ(local->pedidos[0].entradas[0].cnpjFrigorifico, 12345678000195);
    EXPECT_EQ(local->pedidos[0].entradas[0].pesoCarcacaQuente, "130.100");

    // A link name that could change the statement is refused.
    Executa("UPDATE KORVA.UNIDADE SET DBLINK = 'FRIGO_MT X, KORVA.USUARIO_BANCO' WHERE ID_UNIDADE = 1");
    EXPECT_THROW(GeraRomaneioSafeTrace(456, 123), std::exception);
    for (const char* nome : {"FRIGO_MT", "MASTER.KORVA.COM", "A$B#1"}) EXPECT_TRUE(NomeLinkValidoSafeTrace(nome)) << nome;
    for (const char* nome : {"", "X Y", "X;--", "X'Y", "X)"}) EXPECT_FALSE(NomeLinkValidoSafeTrace(nome)) << nome;
}

TEST_F(SafeTrace, ExportacaoGuardaEnviaEMarcaOSucesso) {
    EXPECT_EQ(Exporta(), "");
    ASSERT_EQ(gravador.chamadas.size(), 1u);
    const auto& c = gravador.chamadas[0];
    EXPECT_EQ(c.url, "https://ws.safetrace.com.br/leitor");
    EXPECT_EQ(c.usuario, "korva.st");
    EXPECT_EQ(c.senha, kSenhaSafeTrace);
    // The order's document, as UTF-8 lines ended by CR LF.
    EXPECT_EQ(c.xml.rfind("<?xml version=\"1.0\"?>\r\n<pedido>", 0), 0u);
    EXPECT_EQ(c.xml.substr(c.xml.size() - 11), "</pedido>\r\n");
    EXPECT_NE(c.xml.find("<razaosocialFrigorifico>Korva Demonstra\xC3\xA7\xC3\xA3o Ltda<"), std::string::npos);
    EXPECT_EQ(Situacao(), "E|enviado");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.SAFETRACE_PEDIDO WHERE SEQUENCIAL_PEDIDO = 456 AND"
                    " XML_REMESSA IS NOT NULL"),
              "1");
    EXPECT_EQ(Notificacoes(), 0);
    // A second run rebuilds and stores the same rows again.
    EXPECT_EQ(Exporta(), "");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.SAFETRACE_PEDIDO"), "1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.SAFETRACE"), "1");
}

// Replies and failures of the library: what the caller gets, the load's
// status and the notification.
TEST_F(SafeTrace, FalhasMarcamPendenteENotificam) {
    struct Caso {
        std::string resposta;
        bool semCliente, falhaComunicacao;
        std::string erro, situacao;
        int notificacoes;
    } casos[] = {
        {"", false, false, "", "E|enviado", 0},
        {"OK - recebido", false, false, "", "E|enviado", 0},
        {"erro: falha no envio", false, false, "Falha no envio do XML. Erro: erro: falha no envio Pedido: 456", "P|-", 1},
        {"FALHA", false, false, "Falha no envio do XML. Erro: FALHA Pedido: 456", "P|-", 1},
        {"", true, false, "Falha no envio do XML. Erro: DLLSafeTrace não localizada na raiz da aplicação! Por favor verifique.", "P|-", 1},
        {"", false, true,
         "Falha no envio do XML. Erro: Falha na comunicação com o WebService Safe Trace conexão recusada", "P|-", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta + (c.semCliente ? " sem cliente" : "") + (c.falhaComunicacao ? " sem rede" : ""));
        Executa("DELETE FROM KORVA_VEN.SAFETRACE");
        Executa("DELETE FROM KORVA.NOTIFICACAO");
        gravador.respostas = {c.resposta};
        gravador.falhaComunicacao = c.falhaComunicacao;
        RegistraClienteSafeTrace(kBibliotecaSafeTrace, c.semCliente ? nullptr : gravador.Cliente());
        EXPECT_EQ(Exporta(), c.erro);
        EXPECT_EQ(Situacao(), c.situacao);
        EXPECT_EQ(Notificacoes(), c.notificacoes);
    }
}

// Without a registered client the export loads the service's own library
// from the program's folder for each order: the library gets the order's
// document with the company's address and login, and its reply decides the
// load's status as any client's does.
TEST_F(SafeTrace, SemClienteRegistradoABibliotecaDaPastaDoProgramaLevaOPedido) {
    RegistraClienteSafeTrace(kBibliotecaSafeTrace, nullptr);
    DefinePastaExecutavel(KORVA_PASTA_SAFETRACE_TESTE);
    char modelo[] = "/tmp/korva-safetrace-XXXXXX";
    ASSERT_NE(::mkdtemp(modelo), nullptr);
    const std::string pasta = modelo;
    const std::string registro = pasta + "/chamadas";
    setenv("KORVA_SAFETRACE_REGISTRO", registro.c_str(), 1);
    rtl::ScopeExit limpa([&] {
        DefinePastaExecutavel("");
        unsetenv("KORVA_SAFETRACE_REGISTRO");
        unsetenv("KORVA_SAFETRACE_RESPOSTA");
        std::filesystem::remove_all(pasta);
    });
    // The four texts of each call, as the library wrote them.
    auto chamadas = [&] {
        std::vector<std::vector<std::string>> r;
        std::ifstream f(registro, std::ios::binary);
        for (size_t tamanho; f >> tamanho;) {
            f.get();
            std::string campo(tamanho, '\0');
            f.read(campo.data(), static_cast<std::streamsize>(tamanho));
            f.get();
            if (r.empty() || r.back().size() == 4) r.emplace_back();
            r.back().push_back(campo);
        }
        return r;
    };
    struct Caso {
        const char* resposta;
        std::string erro, situacao;
        int notificacoes;
    } casos[] = {
        {"OK - recebido", "", "E|enviado", 0},
        {"erro: falha no envio", "Falha no envio do XML. Erro: erro: falha no envio Pedido: 456", "P|-", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta);
        Executa("DELETE FROM KORVA_VEN.SAFETRACE");
        Executa("DELETE FROM KORVA.NOTIFICACAO");
        std::filesystem::remove(registro);
        setenv("KORVA_SAFETRACE_RESPOSTA", c.resposta, 1);
        EXPECT_EQ(Exporta(), c.erro);
        EXPECT_EQ(Situacao(), c.situacao);
        EXPECT_EQ(Notificacoes(), c.notificacoes);
        const auto feitas = chamadas();
        ASSERT_EQ(feitas.size(), 1u);
        ASSERT_EQ(feitas[0].size(), 4u);
        EXPECT_EQ(feitas[0][0], "https://ws.safetrace.com.br/leitor");
        EXPECT_EQ(feitas[0][1].rfind("<?xml version=\"1.0\"?>\r\n<pedido>", 0), 0u);
        EXPECT_NE(feitas[0][1].find("<numeroPedido>456</numeroPedido>"), std::string::npos) << feitas[0][1];
        EXPECT_EQ(feitas[0][2], "korva.st");
        EXPECT_EQ(feitas[0][3], kSenhaSafeTrace);
    }
    // A folder without the library: the export says so and marks the load pending.
    DefinePastaExecutavel(pasta);
    Executa("DELETE FROM KORVA_VEN.SAFETRACE");
    EXPECT_EQ(Exporta(), "Falha no envio do XML. Erro: DLLSafeTrace não localizada na raiz da aplicação! Por favor "
                         "verifique.");
    EXPECT_EQ(Situacao(), "P|-");
}

TEST_F(SafeTrace, ANotificacaoDaFalha) {
    gravador.respostas = {"erro: falha no envio"};
    EXPECT_EQ(Exporta(), "Falha no envio do XML. Erro: erro: falha no envio Pedido: 456");
    EXPECT_EQ(Valor("SELECT TIPO || '|' || TABELA || '|' || DESTINATARIO || '|' || ASSUNTO || '|' || ENVIADO || '|' ||"
                    " CODIGO_EMPRESA || '|' || USUARIO_CRIACAO || '|' || TO_CHAR(DATA_CRIACAO, 'HH24:MI') FROM"
                    " KORVA.NOTIFICACAO"),
              "E|KORVA_VEN.SAFETRACE|rastreio@korva.com.br|Falha envio/estrutura Integração Safe Trace|0|1|DEMO|00:00");
    EXPECT_EQ(Valor("SELECT MENSAGEM FROM KORVA.NOTIFICACAO"),
              "Falha ao enviar o XML de Integração Safe Trace para o romanenio 123.erro: falha no envio");
    EXPECT_EQ(Valor("SELECT CHAVE FROM KORVA.NOTIFICACAO"),
              Valor("SELECT ID_SAFETRACE FROM KORVA_VEN.SAFETRACE WHERE SEQUENCIAL_ROMANEIO = 123"));

    // The company's template, with the load's tag twice in any letter case;
    // a reply that echoes the password keeps it out of every text.
    Executa("DELETE FROM KORVA.NOTIFICACAO");
    Executa("INSERT INTO KORVA.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, REMETENTE_DEFAULT) VALUES (78, "
            "'noreply@korva.com.br')");
    Executa("INSERT INTO KORVA.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) VALUES (78, 78,"
            " 'Rastreio', 'Romaneio <SEQUENCIAL_ROMANEIO> (<sequencial_romaneio>): ')");
    Executa("UPDATE KORVA_VEN.PARAMETROS SET ID_AUTO_TEXTO_SAFE_TRACE = 78 WHERE CODIGO_EMPRESA = 1");
    gravador.respostas = {std::string("Falha de login com a senha ") + kSenhaSafeTrace};
    const std::string erro = Exporta();
    EXPECT_EQ(erro.find(kSenhaSafeTrace), std::string::npos) << erro;
    EXPECT_EQ(Valor("SELECT REMETENTE || '|' || ASSUNTO || '|' || ID_PROCESSO_NOTIFICACAO FROM KORVA.NOTIFICACAO"),
              "noreply@korva.com.br|Rastreio|78");
    const std::string mensagem = Valor("SELECT MENSAGEM FROM KORVA.NOTIFICACAO");
    EXPECT_EQ(mensagem.rfind("Romaneio 123 (123): Falha de login com a senha ", 0), 0u) << mensagem;
    EXPECT_EQ(mensagem.find(kSenhaSafeTrace), std::string::npos);
}

TEST_F(SafeTrace, ConfiguracaoIncompletaParaAntesDeQualquerPedido) {
    struct Caso {
        std::string ajuste, erro;
    } casos[] = {
        {"INTEGRA_SAFE_TRACE = 0", ""},
        {"URL_SAFE_TRACE = NULL", "URL do webservice não está parametrizado!"},
        {"USUARIO_SAFE_TRACE = NULL", "O Usuário do webservice não está parametrizado!"},
        {"SENHA_SAFE_TRACE = NULL", "A Senha do webservice não está parametrizado!"},
        {"DESTINATARIO_SAFE_TRACE = NULL",
         "O email do destinatário de Notificação em caso de falha de envio/estrutura não está parametrizado!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ajuste);
        Executa("UPDATE KORVA_VEN.PARAMETROS SET " + c.ajuste + " WHERE CODIGO_EMPRESA = 1");
        EXPECT_EQ(Exporta(), c.erro);
        EXPECT_TRUE(gravador.chamadas.empty());
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.SAFETRACE"), "0");
        EXPECT_EQ(Notificacoes(), 0);
        Executa("UPDATE KORVA_VEN.PARAMETROS SET INTEGRA_SAFE_TRACE = 1, URL_SAFE_TRACE = 'https://x/', "
                "USUARIO_SAFE_TRACE = 'u', SENHA_SAFE_TRACE = 's', DESTINATARIO_SAFE_TRACE = 'd@x' WHERE CODIGO_EMPRESA = 1");
    }
}

// An order chosen through its head office's flag whose own client is not
// active: stored, but nothing goes to the library, and the load is sent.
TEST_F(SafeTrace, ClienteDaMatrizAtivaSemAtivoProprio) {
    Executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, RAZAO_SOCIAL, CGC, ATIVO_SAFE_TRACE) VALUES (7852,"
            " 'CASA DE CARNES SUL MATRIZ', 'CASA DE CARNES SUL LTDA', '22.333.444/0002-88', 1)");
    Executa("UPDATE KORVA_FIN.CLIENTE SET ATIVO_SAFE_TRACE = 0, CGC_MATRIZ = '22.333.444/0002-88' WHERE"
            " CODIGO_CLIENTE = 7851");
    Executa("UPDATE KORVA_FIN.CLIENTE SET CGC_MATRIZ = '22.333.444/0002-88' WHERE CODIGO_CLIENTE = 7852");
    EXPECT_EQ(Exporta(), "");
    EXPECT_TRUE(gravador.chamadas.empty());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.SAFETRACE_PEDIDO WHERE SEQUENCIAL_PEDIDO = 456"), "1");
    EXPECT_EQ(Situacao(), "E|enviado");
}

// The manager screen after a send: the loads of the sent notes, each
// exported; a failure (stored and notified by the export) leaves no line of
// its own and the next load goes.
TEST_F(SafeTrace, ATelaDoGerenciadorExportaAsCargasEnviadas) {
    Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 9001)");
    TF_eDoc* tela = Tela();
    tela->vCodigoEmpresa = 1;
    gravador.respostas = {"erro: falha no envio"};
    tela->enviarXmlSafeTrace();
    gravador.respostas = {""};
    tela->enviarXmlSafeTrace();
    ASSERT_EQ(gravador.chamadas.size(), 2u);
    std::vector<std::string> linhas;
    for (const auto& l : tela->RichProgresso->AllLines()) {
        linhas.push_back(l.Text);
        EXPECT_NE(l.Color, ui::clRed) << l.Text;
    }
    EXPECT_EQ(linhas, (std::vector<std::string>{" ", "Iniciando o envio do XML da Safe Trace... Romaneio: 123", " ",
                                                "Iniciando o envio do XML da Safe Trace... Romaneio: 123",
                                                "Envio do XML Concluído!"}));
    EXPECT_EQ(Situacao(), "E|enviado");
}

// Table 7871 also debones a batch cut by production table 7874, whose own
// deboning took a quarter of animal 78751: the entry comes through 7874.
TEST_F(SafeTrace, DesossaDeSegundoNivel) {
    Executa("INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, NUMERO_CAIXA, CODIGO_SIF) VALUES"
            " (78734, 7874, 'RT78734', '3301')");
    Executa("INSERT INTO KORVA_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_ORDEM_PRODUCAO, ID_LOTE_ENTRADA,"
            " DATA_MOVIMENTO) VALUES (78724, 78711, 78734, TO_DATE('04/03/2025 09:00:00', 'DD/MM/YYYY HH24:MI:SS'))");
    Executa("INSERT INTO KORVA_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA) VALUES (7874, 1)");
    Executa("INSERT INTO KORVA_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, ID_TABELA_PCP) VALUES (78714, 7874)");
    Executa("INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, NUMERO_CAIXA, CODIGO_SIF) VALUES"
            " (78735, 7800, 'QT78735', '4507')");
    Executa("INSERT INTO KORVA_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_ORDEM_PRODUCAO, ID_LOTE_ENTRADA,"
            " DATA_MOVIMENTO) VALUES (78725, 78714, 78735, TO_DATE('03/03/2025 15:00:00', 'DD/MM/YYYY HH24:MI:SS'))");
    Executa("INSERT INTO KORVA_PCP.QUARTEIO (ID_QUARTEIO, ID_LOTE_ENTRADA, ID_REGISTRO_ABATE, BANDA) VALUES"
            " (78745, 78735, 78751, 2)");
    // The owner of the purchase order stands for the property there.
    Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (78792, 'MARIA DA SILVA',"
            " '111.444.777-35')");
    Executa("UPDATE KORVA_PEC.ORDEM_COMPRA_GADO SET ID_ENTIDADE_PROPRIETARIO = 78792 WHERE ID_ORDEM_COMPRA_GADO = 78751");
    const auto r = GeraRomaneioSafeTrace(456, 123);
    const auto& entradas = r->pedidos.at(0).entradas;
    ASSERT_EQ(entradas.size(), 2u);
    EXPECT_EQ(entradas[0].numeroPedido, "7871");
    EXPECT_EQ(entradas[0].razaoSocialPropriedade, "JOSE DA SILVA");
    EXPECT_EQ(entradas[1].numeroPedido, "7874");
    EXPECT_EQ(entradas[1].loteDesossa, "78725");
    EXPECT_EQ(entradas[1].dataDesossa, "2025-03-03 15:00:00 UTC");
    EXPECT_EQ(entradas[1].idBanda, "2");
    EXPECT_EQ(entradas[1].pesoCarcacaQuente, "130.100");
    EXPECT_EQ(entradas[1].razaoSocialPropriedade, "MARIA DA SILVA");
    EXPECT_EQ(entradas[1].cnpjPropriedade, 11144477735);
    EXPECT_EQ(entradas[1].sifDesossa, "3301");
}

}  // namespace
