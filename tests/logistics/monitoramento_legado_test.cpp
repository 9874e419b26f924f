// The legacy trip export of a layout "R" company against the loopback
// trip-monitoring SOAP service: what crossed the wire, the stored copies and
// the outcome on the load, for the send and the withdrawal.
#include <string>
#include <vector>

#include "banking/api/Integracao_API.h"
#include "logistics/U_IntegracaoMonitoramento.h"
#include "platform/rtl/format.h"
#include "platform/ui/extctrls.h"
#include "platform/xml/xml.h"
#include "support/peer_sivira.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

class MonitoramentoLegado : public gerenciador_teste::TelaGerenciador {
protected:
    void SetUp() override {
        gerenciador_teste::TelaGerenciador::SetUp();
        ConfiguracaoIntegracaoApi().CaBundleFile = peers::SharedPki().CaCert.string();
        ConfiguracaoMonitoramentoLegado().Namespace = sivira.Namespace;
        sivira.Start();
        Executa("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 1, LAYOUT_INTEGRACAO = 'R',"
                " WEB_SERVICE_URL = '" + sivira.Url() + "', WEB_SERVICE_USUARIO = '" + sivira.Usuario +
                "', WEB_SERVICE_SENHA = '" + sivira.Senha + "', CODIGO_CANCELAMENTO = 'ANM-12',"
                " TIPO_MONITORAMENTO = 'REFRIGERADO', TEMPERATURA_MINIMA = -18, TEMPERATURA_MAXIMA = -12"
                " WHERE CODIGO_EMPRESA = 1");
        Carga();
    }
    void TearDown() override {
        sivira.Stop();
        ConfiguracaoIntegracaoApi().CaBundleFile.clear();
        ConfiguracaoMonitoramentoLegado() = TConfiguracaoMonitoramentoLegado{};
        rtl::DefaultFormatSettings() = rtl::FormatSettings::PtBR();
        gerenciador_teste::TelaGerenciador::TearDown();
    }

    // Load 7701 of company 1: two orders of client 7751 without a delivery
    // place (invoices of 10.04 and 20.03) and one of the same client at its
    // place 77501 (5.50), a driver, a weighing and a sales region.
    void Carga() {
        Executa("INSERT INTO KORVA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES (77001,"
                " 'CHAPECO', 'SC', 4204202)");
        Executa("INSERT INTO KORVA_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('89899-001', 77001)");
        Executa("UPDATE KORVA_FIS.EMPRESA SET CEP = '89899-001' WHERE CODIGO_EMPRESA = 1");
        Executa("INSERT INTO KORVA_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (7701, 'OESTE CATARINENSE')");
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, FONE) VALUES (7711, 'JOAO CARLOS BORTOLINI',"
                " '(49) 99911-2233')");
        Executa("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES (7711,"
                " 'JOAO CARLOS BORTOLINI', 7711)");
        Executa("INSERT INTO KORVA_PEC.PESAGEM (ID_PESAGEM, PESO_BRUTO) VALUES (7701, 24500.5)");
        Executa("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, UF,"
                " UTILIZA_SISTEMA_MONITORAMENTO) VALUES (7791, 'FRIOTRANS LTDA', '01.234.567/0001-89', 'SC', 1)");
        Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO, CODIGO_EMPRESA,"
                " SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO, CODIGO_MOTORISTA, SEQUENCIAL_REGIAO_VENDA, ID_PESAGEM,"
                " POSSUI_ROMANEIO_TRANSBORDO) VALUES (7701, 7701, 1, 7791, 'QJK-2B41', 7711, 7701, 7701, 0)");
        Executa("INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, FONE, E_MAIL) VALUES (7721,"
                " 'REPRESENTACOES OESTE LTDA', '(49) 3322-1100', 'vendas@oeste.com.br')");
        Executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, RAZAO_SOCIAL, CGC, ENDERECO, NUMERO, BAIRRO, CIDADE,"
                " UF, LATITUDE, LONGITUDE) VALUES (7751, 'MERCADO BOM JESUS', 'MERCADO BOM JESUS LTDA',"
                " '11.444.777/0001-61', 'RUA SETE DE SETEMBRO', '410', 'CENTRO', 'XAXIM', 'SC', '-26.9617', '-52.5353')");
        Executa("INSERT INTO KORVA_FIN.LOCAL_ENTREGA (ID_LOCAL_ENTREGA, CODIGO_CLIENTE, CODIGO_LOCAL, ENDERECO, NUMERO,"
                " BAIRRO, CIDADE, UF) VALUES (77501, 7751, 'DEP-02', 'RODOVIA BR 282', 'KM 5', 'INDUSTRIAL', 'XAXIM',"
                " 'SC')");
        Pedido(77101, 1, "NULL", "10.04", "TO_DATE('20/12/2026 08:00', 'DD/MM/YYYY HH24:MI')");
        Pedido(77102, 2, "NULL", "20.03", "TO_DATE('21/12/2026 14:30', 'DD/MM/YYYY HH24:MI')");
        Pedido(77103, 3, "77501", "5.5", "TO_DATE('19/12/2026 09:00', 'DD/MM/YYYY HH24:MI')");
        Executa("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('CX77', 'CAIXA')");
        Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, CODIGO_UNIDADE_MEDIDA)"
                " VALUES (77801, 7780, 'PICANHA BOVINA RESFRIADA', 'CX77')");
        Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
                " MODO_EMBARQUE, QUANTIDADE_PESO_BRUTO) VALUES (77901, 77101, 77801, 'B', 512.75)");
        Executa("INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA,"
                " SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, PESO) VALUES (77901, 77101, 77801, 20, 0.502, 480.2)");
    }
    void Pedido(int pedido, int ordem, const std::string& local, const std::string& valor, const std::string& entrega) {
        const std::string p = std::to_string(pedido);
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO,"
                " CODIGO_CLIENTE, ORDEM_CARREGAMENTO, ID_LOCAL_ENTREGA, CODIGO_REPRESENTANTE, DATA_ENTREGA) VALUES (" +
                p + ", " + p + ", 1, 7701, 7751, " + std::to_string(ordem) + ", " + local + ", 7721, " + entrega + ")");
        Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE,"
                " SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, SITUACAO, VALOR_TOTAL, PESO_BRUTO, PESO_LIQUIDO,"
                " OBSERVACOES_CORPO) VALUES (" + p + ", 1, " + std::to_string(pedido - 77000) + ", '1', " + p +
                ", 7701, 'I', " + valor + ", 100.25, 98, 'Manter refrigerado')");
    }

    struct Envio {
        std::string envio, retorno, mensagem;
        int id = 0;
    };
    Envio Envia() {
        Envio e;
        EnviarViagemMonitoramento(1, 7701, true, e.envio, e.retorno, e.id, e.mensagem);
        return e;
    }
    // STATUS|PROTOCOLO|data set?|USUARIO of load 7701.
    std::string Carga7701() {
        return Valor("SELECT NVL(STATUS_MONITORAMENTO, '-') || '|' || NVL(TO_CHAR(PROTOCOLO_ENVIO_MONI), '-') || '|' ||"
                     " NVL2(DATA_ENVIO_MONITORAMENTO, 'data', '-') || '|' || NVL(USUARIO_ENVIO_MONITORAMENTO, '-')"
                     " FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 7701");
    }
    std::string Cancelamento7701() {
        return Valor("SELECT NVL(STATUS_MONITORAMENTO, '-') || '|' || NVL2(DATA_CANCELAMENTO_MONI, 'data', '-') ||"
                     " '|' || NVL(USUARIO_CANCELAMENTO_MONI, '-') FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 7701");
    }

    teste::PeerSivira sivira;
};

// Settings that stop the send before anything crosses the wire.
TEST_F(MonitoramentoLegado, SemConfiguracaoNadaEEnviado) {
    struct Caso {
        std::string ajuste, mensagem;
    } casos[] = {
        {"LAYOUT_INTEGRACAO = 'T'", ""},
        {"LAYOUT_INTEGRACAO = 'A'", ""},
        {"UTILIZA_MONITORAMENTO_VIAGEM = 0", ""},
        {"WEB_SERVICE_URL = NULL", "URL do webservice não está parametrizado!"},
        {"WEB_SERVICE_USUARIO = NULL", "O Usuário do webservice não está parametrizado!"},
        {"WEB_SERVICE_SENHA = NULL", "A Senha do webservice não está parametrizado!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ajuste);
        Executa("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 1, LAYOUT_INTEGRACAO = 'R',"
                " WEB_SERVICE_URL = '" + sivira.Url() + "', WEB_SERVICE_USUARIO = '" + sivira.Usuario +
                "', WEB_SERVICE_SENHA = '" + sivira.Senha + "' WHERE CODIGO_EMPRESA = 1");
        Executa("UPDATE KORVA_VEN.PARAMETROS SET " + c.ajuste + " WHERE CODIGO_EMPRESA = 1");
        const Envio e = Envia();
        EXPECT_EQ(e.id, -1);
        EXPECT_EQ(e.mensagem, c.mensagem);
        EXPECT_TRUE(e.envio.empty());
        EXPECT_TRUE(sivira.Requests().empty());
        EXPECT_EQ(Carga7701(), "-|-|-|-");
        EXPECT_EQ(rtl::DefaultFormatSettings().DecimalSeparator, ',');
    }
}

TEST_F(MonitoramentoLegado, ViagemAceitaGravaProtocoloECopias) {
    const Envio e = Envia();
    ASSERT_TRUE(sivira.Violacoes().empty()) << sivira.Violacoes().front();
    EXPECT_EQ(e.id, 57);
    EXPECT_EQ(e.mensagem, "57 - Viagem importada com sucesso");
    EXPECT_EQ(Carga7701(), "A|57|data|DEMO");
    // The workstation's separator stays the pt-BR one throughout.
    EXPECT_EQ(rtl::DefaultFormatSettings().DecimalSeparator, ',');

    ASSERT_EQ(sivira.Viagens.count("7701"), 1u);
    const xml::Document viagem = xml::Document::Parse(sivira.Viagens["7701"].second);
    const xml::Node v = viagem.Root();
    EXPECT_EQ(v.ChildText("CNPJUnidade"), "12.345.678/0001-95");
    EXPECT_EQ(v.ChildText("CodigoOrigem"), "4204202");
    EXPECT_EQ(v.ChildText("Destino"), "OESTE CATARINENSE");
    EXPECT_EQ(v.ChildText("Motorista"), "JOAO CARLOS BORTOLINI");
    EXPECT_EQ(v.ChildText("FoneMotorista"), "(49) 99911-2233");
    EXPECT_EQ(v.ChildText("TemperaturaMinima"), "-18");
    EXPECT_EQ(v.ChildText("Peso"), "24500.5");
    // 10.04 + 20.03 + 5.5, one decimal.
    EXPECT_EQ(v.ChildText("Valor"), "35.6");
    EXPECT_FALSE(v.Child("NumeroOrdemCarregamento"));
    EXPECT_EQ(v.Child("InicioCarregamento").Attribute("xsi:nil"), "true");

    // Two deliveries: the client's two orders without a place, and its place.
    const std::vector<xml::Node> entregas = v.Child("Entregas").Children("Entrega");
    ASSERT_EQ(entregas.size(), 2u);
    const xml::Node semLocal = entregas[0].ChildText("Codigo") == "11.444.777/0001-61" ? entregas[0] : entregas[1];
    const xml::Node comLocal = semLocal == entregas[0] ? entregas[1] : entregas[0];
    EXPECT_EQ(semLocal.ChildText("Valor"), "30.1");
    EXPECT_EQ(semLocal.ChildText("Latitude"), "-26.9617");
    EXPECT_EQ(semLocal.ChildText("Endereco"), "RUA SETE DE SETEMBRO 410");
    EXPECT_EQ(semLocal.Child("NotasFiscais").Children("NotaFiscal").size(), 2u);
    EXPECT_EQ(comLocal.ChildText("Codigo"), "DEP-02");
    EXPECT_EQ(comLocal.ChildText("Valor"), "5.5");
    EXPECT_EQ(comLocal.ChildText("Latitude"), "0");
    ASSERT_EQ(comLocal.Child("NotasFiscais").Children("NotaFiscal").size(), 1u);
    EXPECT_EQ(comLocal.Child("NotasFiscais").Child("NotaFiscal").ChildText("Numero"), "103");
    // Each invoice has its own item list: only the first carries one.
    const xml::Node nota = semLocal.Child("NotasFiscais").Children("NotaFiscal")[0];
    EXPECT_EQ(nota.ChildText("NomeVendedor"), "REPRESENTACOES OESTE LTDA");
    EXPECT_EQ(nota.ChildText("EstimativaInicio"), "2026-12-21T14:30:00Z");
    ASSERT_EQ(nota.Child("Itens").Children("Item").size(), 1u);
    EXPECT_EQ(nota.Child("Itens").Child("Item").ChildText("PesoTotalBruto"), "512.75");
    EXPECT_EQ(nota.Child("Itens").Child("Item").ChildText("Unidade"), "CAIXA");
    EXPECT_TRUE(semLocal.Child("NotasFiscais").Children("NotaFiscal")[1].Child("Itens").Children("Item").empty());

    // The copies: the request with the login and an empty password, the reply's fields.
    EXPECT_NE(e.envio.find("<ImportarViagem xmlns=\"" + sivira.Url() + "\"><Login>korva.sivira</Login><Senha/>"),
              std::string::npos);
    EXPECT_NE(e.envio.find("<Valor>35.6</Valor>"), std::string::npos);
    EXPECT_NE(e.envio.find("<NumeroOrdemCarregamento/>"), std::string::npos);
    EXPECT_NE(e.retorno.find("<ImportarViagemResponse><Id>57</Id><Mensagem>Viagem importada com sucesso</Mensagem>"),
              std::string::npos);
    for (const std::string& texto :
         {e.envio, e.retorno, e.mensagem, Valor("SELECT XML_ENVIO_MONITORAMENTO FROM KORVA_VEN.ROMANEIO WHERE"
                                                " SEQUENCIAL_ROMANEIO = 7701")})
        EXPECT_EQ(texto.find(sivira.Senha), std::string::npos);
    EXPECT_EQ(Valor("SELECT XML_RETORNO_MONITORAMENTO FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 7701"),
              e.retorno);
}

TEST_F(MonitoramentoLegado, ViagemRecusadaVoltaParaPendente) {
    Executa("UPDATE KORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 'P', PROTOCOLO_ENVIO_MONI = 12,"
            " DATA_ENVIO_MONITORAMENTO = SYSDATE, USUARIO_ENVIO_MONITORAMENTO = 'OUTRO' WHERE SEQUENCIAL_ROMANEIO = 7701");
    sivira.Roteiro("ImportarViagem", 0, "Placa não cadastrada");
    const Envio e = Envia();
    EXPECT_EQ(e.id, 0);
    EXPECT_EQ(e.mensagem, "0 - Placa não cadastrada");
    EXPECT_EQ(Carga7701(), "P|-|-|-");
    EXPECT_FALSE(Valor("SELECT XML_ENVIO_MONITORAMENTO FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 7701")
                     .empty());
    EXPECT_NE(Valor("SELECT XML_RETORNO_MONITORAMENTO FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 7701")
                  .find("Placa não cadastrada"),
              std::string::npos);
}

// A failed call leaves the load as it was; the message never shows the password.
TEST_F(MonitoramentoLegado, FalhaDaChamadaNaoMexeNaCarga) {
    struct Caso {
        std::string url, parte;
    } casos[] = {
        {"http://127.0.0.1:1/sivirafull/Service.asmx", "HTTPS"},
        {"https://127.0.0.1:1/sivirafull/Service.asmx", "Falha no envio do XML. Erro: "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.url);
        Executa("UPDATE KORVA_VEN.PARAMETROS SET WEB_SERVICE_URL = '" + c.url + "' WHERE CODIGO_EMPRESA = 1");
        const Envio e = Envia();
        EXPECT_EQ(e.id, -1);
        EXPECT_EQ(e.mensagem.rfind("Falha no envio do XML. Erro: ", 0), 0u) << e.mensagem;
        EXPECT_NE(e.mensagem.find(c.parte), std::string::npos) << e.mensagem;
        EXPECT_EQ(e.mensagem.find(sivira.Senha), std::string::npos);
        EXPECT_FALSE(e.envio.empty());
        EXPECT_EQ(Carga7701(), "-|-|-|-");
    }
    EXPECT_TRUE(sivira.Requests().empty());
}

TEST_F(MonitoramentoLegado, CancelamentoAceitoERecusado) {
    ASSERT_EQ(Envia().id, 57);
    std::string retorno, mensagem;
    int id = 0;
    // A trip the service does not know: nothing changes on the load.
    CancelarViagemMonitoramento(99, "7701", "", 1, true, retorno, id, mensagem);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(mensagem, "0 - Viagem não encontrada");
    EXPECT_EQ(Cancelamento7701(), "A|-|-");
    CancelarViagemMonitoramento(57, "7701", "", 1, true, retorno, id, mensagem);
    ASSERT_TRUE(sivira.Violacoes().empty()) << sivira.Violacoes().front();
    EXPECT_EQ(id, 57);
    EXPECT_EQ(mensagem, "57 - Viagem cancelada");
    EXPECT_EQ(sivira.Canceladas[57], "ANM-12");
    EXPECT_EQ(Cancelamento7701(), "C|data|DEMO");
    EXPECT_NE(retorno.find("<CancelarViagemResponse xmlns=\"" + sivira.Url() + "\"><CancelarViagemResponse><Id>57</Id>"),
              std::string::npos);
}

TEST_F(MonitoramentoLegado, LinhasDoLog) {
    ui::ColorLog log(nullptr);
    AdicionaLogMonitoramento(&log, "passo", ui::clBlack);
    AdicionaLogMonitoramento(&log, "erro", ui::clRed);
    AdicionaLogMonitoramento(&log, "", ui::clGreen);
    ASSERT_EQ(log.Count(), 3);
    EXPECT_EQ(log.Lines(0).Style, 0);
    EXPECT_EQ(log.Lines(1).Style, ui::fsBold);
    EXPECT_EQ(log.Lines(1).Color, ui::clRed);
    EXPECT_EQ(log.Lines(2).Text, "");
    EXPECT_EQ(log.Lines(2).Style, ui::fsBold);
}

// The manager screen after a send and after a cancellation: the loads of
// the notes under key 1 whose carrier is monitored.
TEST_F(MonitoramentoLegado, ATelaDoGerenciadorEnviaECancelaAViagem) {
    Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET ID_NOTA_FISCAL = SEQUENCIAL_NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = 7701");
    Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 77101)");
    TF_eDoc* tela = Tela();
    tela->vCodigoEmpresa = 1;
    // A carrier that is not monitored: nothing goes.
    Executa("UPDATE KORVA_VEN.TRANSPORTADORA SET UTILIZA_SISTEMA_MONITORAMENTO = 0 WHERE SEQUENCIAL_TRANSPORTADORA = 7791");
    tela->enviarXmlViagensMonitoramento();
    EXPECT_TRUE(sivira.Requests().empty());
    Executa("UPDATE KORVA_VEN.TRANSPORTADORA SET UTILIZA_SISTEMA_MONITORAMENTO = 1 WHERE SEQUENCIAL_TRANSPORTADORA = 7791");
    tela->enviarXmlViagensMonitoramento();
    EXPECT_EQ(Carga7701(), "A|57|data|DEMO");
    // Sent already: a second send leaves it alone.
    tela->enviarXmlViagensMonitoramento();
    EXPECT_EQ(sivira.Requests().size(), 1u);
    std::vector<std::string> linhas;
    for (const auto& l : tela->RichProgresso->AllLines()) linhas.push_back(l.Text);
    EXPECT_EQ(linhas, (std::vector<std::string>{" ", "Iniciando o envio do XML da Viagem... Romaneio: 7701",
                                                "Envio do XML Concluído!", "57 - Viagem importada com sucesso"}));
    EXPECT_EQ(tela->RichProgresso->AllLines().back().Color, ui::clGreen);
    // While the load keeps an approved invoice the trip stays.
    tela->cancelarViagensMonitoramento();
    EXPECT_EQ(Cancelamento7701(), "A|-|-");
    Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET SITUACAO = 'C' WHERE SEQUENCIAL_ROMANEIO = 7701");
    tela->RichProgresso->Clear();
    tela->cancelarViagensMonitoramento();
    EXPECT_EQ(Cancelamento7701(), "C|data|DEMO");
    EXPECT_EQ(sivira.Canceladas.count(57), 1u);
    linhas.clear();
    for (const auto& l : tela->RichProgresso->AllLines()) linhas.push_back(l.Text);
    EXPECT_EQ(linhas, (std::vector<std::string>{"", "Iniciando o cancelamento da Integração da Viagem...",
                                                "Integração Viagem Cancelada! 57 - Viagem cancelada",
                                                "57 - Viagem cancelada"}));
}

// Every run over the sent loads leaves alone a load with an invoice still
// being generated; a transhipment load is reported as its master load.
TEST_F(MonitoramentoLegado, UmaCargaComNotaEmGeracaoFicaDeForaEOTransbordoVaiPelaMestre) {
    Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET ID_NOTA_FISCAL = SEQUENCIAL_NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = 7701");
    Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO, CODIGO_EMPRESA, TRANSBORDO_CARGA,"
            " SEQUENCIAL_ROMANEIO_MESTRE) VALUES (7702, 7702, 1, 1, 7701)");
    Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
            " SEQUENCIAL_ROMANEIO, SITUACAO) VALUES (77201, 1, 201, 77201, 7702, 'I')");
    // Only the transhipment load's invoice is sent.
    Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 77201)");
    TF_eDoc* tela = Tela();
    tela->vCodigoEmpresa = 1;
    Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET SITUACAO = NULL WHERE SEQUENCIAL_NOTA_SAIDA = 77102");
    tela->enviarXmlViagensMonitoramento();
    EXPECT_TRUE(sivira.Requests().empty());
    EXPECT_EQ(Carga7701(), "-|-|-|-");
    Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET SITUACAO = 'I' WHERE SEQUENCIAL_NOTA_SAIDA = 77102");
    tela->enviarXmlViagensMonitoramento();
    EXPECT_EQ(sivira.Requests().size(), 1u);
    EXPECT_EQ(Carga7701(), "A|57|data|DEMO");
    // Reported, with an invoice being generated again: no withdrawal either.
    Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET SITUACAO = 'C' WHERE SEQUENCIAL_ROMANEIO IN (7701, 7702)");
    Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET SITUACAO = 'G' WHERE SEQUENCIAL_NOTA_SAIDA = 77103");
    tela->cancelarViagensMonitoramento();
    EXPECT_EQ(Cancelamento7701(), "A|-|-");
    EXPECT_EQ(sivira.Canceladas.count(57), 0u);
}

// "Monitoramento" on the load tab asks first: No reports nothing, Yes
// reports the load of the marked invoices.
TEST_F(MonitoramentoLegado, OBotaoMonitoramentoPerguntaAntesDeEnviar) {
    for (int nota : {77101, 77102, 77103}) {
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO, SITUACAO,"
                " TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL) VALUES (" + std::to_string(nota) +
                ", 1, 1, 1, 'A', 1, " + std::to_string(nota - 77000) + ", '1', 'MERCADO BOM JESUS', 10)");
        Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET ID_NOTA_FISCAL = " + std::to_string(nota) +
                " WHERE SEQUENCIAL_NOTA_SAIDA = " + std::to_string(nota));
    }
    for (const ui::ModalResult resposta : {ui::mrNo, ui::mrYes}) {
        SCOPED_TRACE(resposta == ui::mrYes ? "Sim" : "Não");
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 7701)");
        runner.Answer("Confirma o envio do XML Viagem para Monitoramento?", resposta);
        bool visivel = false;
        TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            auto& e = static_cast<TF_eDoc&>(f);
            ui::Application->UserClick(e.b_SelecionarTodos);
            visivel = e.BtnMonitoramento->Visible;
            ui::Application->UserClick(e.BtnMonitoramento);
            f.Close();
        });
        tela->gerenciarRomaneio();
        EXPECT_TRUE(visivel);
        EXPECT_EQ(sivira.Requests().size(), resposta == ui::mrYes ? 1u : 0u);
        EXPECT_EQ(Carga7701(), resposta == ui::mrYes ? "A|57|data|DEMO" : "-|-|-|-");
    }
}

}  // namespace
