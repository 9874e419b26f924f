// The trip-monitoring console on an ApisulLog company, through its own
// buttons (Envia, Resolve, Cancela) and as the e-document manager screen
// drives it after a send: the SMP requests that crossed the wire to the
// loopback SMP service, the load's SMP and status, the integration log rows
// and the progress lines.
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "banking/api/Integracao_API.h"
#include "logistics/U_IntegracaoMonitoramentoViagens.h"
#include "logistics/U_SMP_ApisulLog.h"
#include "platform/net/http.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "support/peer_apisul.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

const char* const kCnpjTransportadorApisul = "07.654.123/0001-55";

class ConsoleApisul : public gerenciador_teste::TelaGerenciador {
protected:
    void SetUp() override {
        gerenciador_teste::TelaGerenciador::SetUp();
        ConfiguracaoIntegracaoApi().CaBundleFile = peers::SharedPki().CaCert.string();
        apisul.Start();
        Executa("INSERT INTO KORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA, TOKEN) VALUES (960,"
                " 'ApisulLog', '" + apisul.Url() + "', 'korva.apisul', 'S3nha-Apisul', '" +
                std::to_string(apisul.Token) + "')");
        Executa("INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO,"
                " STORED_PROCEDURE) VALUES (9601, 960, 'SMP', '')");
        Executa("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 1, LAYOUT_INTEGRACAO = 'A',"
                " ID_API_APISUL = 960, CNPJ_EMBARCADOR_APISULLOG = '11222333000181' WHERE CODIGO_EMPRESA = 1");
        Executa("UPDATE KORVA_FIS.EMPRESA SET RAZAO_SOCIAL = 'KORVA ALIMENTOS S.A.', ENDERECO = 'RUA MARECHAL DEODORO',"
                " NUMERO = '1200', BAIRRO = 'CENTRO', CIDADE = 'CHAPECO', CEP = '89802-140', UF = 'SC'"
                " WHERE CODIGO_EMPRESA = 1");
        Carga();
    }
    void TearDown() override {
        for (auto* c : consoles) c->Free();
        consoles.clear();
        apisul.Stop();
        ConfiguracaoIntegracaoApi().CaBundleFile.clear();
        ConfiguracaoApisulLog() = TConfiguracaoApisulLog{};
        gerenciador_teste::TelaGerenciador::TearDown();
    }

    // Load 5901 of company 1: a truck with its tracker and two trailers, the
    // driver, the carrier, and orders to three clients in loading orders 1 to 3
    // (the second at a delivery place of its own), plus a cancelled order.
    void Carga() {
        Executa("INSERT INTO KORVA_FRO.TIPO_FROTA (CODIGO_TIPO, DESCRICAO) VALUES (95, 'CAVALO MECANICO')");
        Executa("INSERT INTO KORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, UF_PLACA, TIPO_RODADO, RASTREADOR,"
                " ID_FABRICANTE, ID_TIPO_COMUNICACAO, CODIGO_TIPO) VALUES (991, 'ABC1D23', 'SC', '03', 'RST88123', 12,"
                " 3, 95)");
        Executa("INSERT INTO KORVA_VEN.TIPO_OPERACAO_TRANSP (ID_TIPO_OPERACAO_TRANSP, DESCRICAO,"
                " CODIGO_INTEGRACAO_APISULLOG) VALUES (4, 'TRANSFERENCIA REFRIGERADA', 17)");
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE) VALUES (9911,"
                " 'MARCOS ANTONIO PEREIRA', '529.982.247-25', 'F')");
        Executa("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES (9911,"
                " 'MARCOS ANTONIO PEREIRA', 9911)");
        Executa("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, UF) VALUES (9901,"
                " 'TRANSPORTES RODOSUL LTDA', '" + std::string(kCnpjTransportadorApisul) + "', 'PR')");
        Cliente(9951, "SUPERMERCADOS CONFIANÇA LTDA", "AVENIDA TANCREDO NEVES", "2150", "CASCAVEL", "PR", "85805-000");
        Cliente(9952, "DISTRIBUIDORA DE CARNES OESTE LTDA", "RUA SÃO PAULO", "87", "CHAPECO", "SC", "89805-100");
        Cliente(9953, "AÇOUGUE E MERCEARIA BOM PREÇO", "RUA DAS PALMEIRAS", "15", "XANXERE", "SC", "89820-000");
        Cliente(9954, "CLIENTE DO PEDIDO CANCELADO", "RUA A", "1", "JOINVILLE", "SC", "89201-000");
        Executa("INSERT INTO KORVA_FIN.LOCAL_ENTREGA (ID_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, NUMERO, BAIRRO, CIDADE,"
                " UF, CEP) VALUES (99521, 9952, 'AVENIDA FERNANDO MACHADO', '3300 D', 'LIDER', 'CHAPECO', 'SC',"
                " '89803-000')");
        Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO, CODIGO_EMPRESA,"
                " SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO, PLACA_CARRETA, PLACA_CARRETA2, CODIGO_VEICULO,"
                " CODIGO_MOTORISTA, DATA_SAIDA, HORARIO_SAIDA, OBSERVACOES, ID_TIPO_OPERACAO_TRANSP) VALUES (5901, 5901,"
                " 1, 9901, 'ABC-1D23', 'TRL 2E34', 'TRL-3F45', 991, 9911, TO_DATE('17/12/2026', 'DD/MM/YYYY'), '08:30',"
                " 'Carga refrigerada a -18 C', 4)");
        Pedido(99101, 9951, 1, "1234.56", "NULL", "F");
        Pedido(99102, 9952, 2, "980.5", "99521", "F");
        Pedido(99103, 9953, 3, "15000", "NULL", "F");
        Pedido(99104, 9954, 4, "777", "NULL", "C");
    }
    void Cliente(int codigo, const std::string& razao, const std::string& rua, const std::string& numero,
                 const std::string& cidade, const std::string& uf, const std::string& cep) {
        Executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, RAZAO_SOCIAL, ENDERECO, NUMERO, BAIRRO, CIDADE, UF,"
                " CEP) VALUES (" + std::to_string(codigo) + ", '" + razao + "', '" + razao + "', '" + rua + "', '" +
                numero + "', 'CENTRO', '" + cidade + "', '" + uf + "', '" + cep + "')");
    }
    void Pedido(int pedido, int cliente, int ordem, const std::string& valor, const std::string& local,
                const std::string& situacao) {
        const std::string p = std::to_string(pedido);
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO,"
                " CODIGO_CLIENTE, ORDEM_CARREGAMENTO, ID_LOCAL_ENTREGA, SITUACAO) VALUES (" + p + ", " + p + ", 1, 5901, " +
                std::to_string(cliente) + ", " + std::to_string(ordem) + ", " + local + ", '" + situacao + "')");
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO, SITUACAO,"
                " TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, VALOR_TOTAL) VALUES (" + p + ", 1, 1, 1, '" +
                std::string(situacao == "C" ? "C" : "A") + "', 1, " + std::to_string(pedido - 99000) + ", '1', " + valor +
                ")");
        Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SEQUENCIAL_PEDIDO,"
                " ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO, VALOR_TOTAL, UF, UF_DEST, SITUACAO) VALUES (" + p + ", 1, " +
                std::to_string(pedido - 99000) + ", " + p + ", " + p + ", 5901, " + valor + ", 'SC', 'SC', '" +
                std::string(situacao == "C" ? "C" : "I") + "')");
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, " + p + ")");
        // The screen was opened on the load.
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 5901)");
    }

    TF_IntegracaoMonitoramentoViagens* Console() {
        F_IntegracaoMonitoramentoViagens = ui::Create<TF_IntegracaoMonitoramentoViagens>(ui::Application);
        consoles.push_back(F_IntegracaoMonitoramentoViagens);
        F_IntegracaoMonitoramentoViagens->vCodigoEmpresa = 1;
        F_IntegracaoMonitoramentoViagens->vSequencialRomaneio = 5901;
        F_IntegracaoMonitoramentoViagens->FormShow(F_IntegracaoMonitoramentoViagens);
        return F_IntegracaoMonitoramentoViagens;
    }
    std::string Carga5901() {
        return Valor("SELECT NVL(STATUS_MONITORAMENTO, '-') || '|' || NVL(ID_INTEGRACAO_APISUL, '-')"
                     " FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 5901");
    }
    // The log rows, oldest first, as "IDENTIFICADOR|SITUACAO|CHAVE".
    std::vector<std::string> Logs() {
        std::vector<std::string> r;
        auto st = conn->Prepare("SELECT IDENTIFICADOR || '|' || SITUACAO || '|' || CHAVE FROM KORVA_MAT.INTEGRACAO_LOG"
                                " ORDER BY ID_INTEGRACAO_LOG");
        st->Execute();
        while (st->Fetch()) r.push_back(st->Value(0).AsString());
        return r;
    }
    std::string UltimoLog(const std::string& coluna) {
        return Valor("SELECT " + coluna + " FROM KORVA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_LOG ="
                     " (SELECT MAX(ID_INTEGRACAO_LOG) FROM KORVA_MAT.INTEGRACAO_LOG)");
    }
    void ComSMP(const std::string& smp, int status) {
        Executa("UPDATE KORVA_VEN.ROMANEIO SET ID_INTEGRACAO_APISUL = '" + smp + "', STATUS_MONITORAMENTO = '" +
                std::to_string(status) + "' WHERE SEQUENCIAL_ROMANEIO = 5901");
    }

    // The colour of the first progress line that holds `parte` (clNone: none does).
    static ui::TColor Cor(TF_IntegracaoMonitoramentoViagens* c, const std::string& parte) {
        for (const auto& l : c->memoRetorno->AllLines())
            if (l.Text.find(parte) != std::string::npos) return l.Color;
        return ui::clNone;
    }

    teste::PeerApisul apisul;
    std::vector<TF_IntegracaoMonitoramentoViagens*> consoles;
};

std::string Contem(const std::string& texto, const std::string& parte) {
    return texto.find(parte) != std::string::npos ? parte : "<ausente em: " + texto + ">";
}

// The request of a load with a truck, two trailers and three delivery clients,
// as it must cross the wire.
const char* const kInsereSMPDourado =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
    "<InsereSMP xmlns=\"http://tempuri.org/\"><token>730011</token>"
    "<smp xmlns:a=\"http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo\""
    " xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">"
    "<a:CNPJEmbarcador>11222333000181</a:CNPJEmbarcador>"
    "<a:CNPJTransportadora>07.654.123/0001-55</a:CNPJTransportadora>"
    "<a:DataInicioViagem>2026-12-17T08:30:00-03:00</a:DataInicioViagem>"
    "<a:IdTipoOperacao>17</a:IdTipoOperacao>"
    "<a:Motoristas><a:MotoristaModeloIntegracao><a:IdTipoDocumento>1</a:IdTipoDocumento>"
    "<a:IdTipoMotorista>1</a:IdTipoMotorista><a:Nome>MARCOS ANTONIO PEREIRA</a:Nome>"
    "<a:NumeroDocumento>529.982.247-25</a:NumeroDocumento></a:MotoristaModeloIntegracao></a:Motoristas>"
    "<a:Observacao>Carga refrigerada a -18 C</a:Observacao>"
    "<a:Pontos>"
    "<a:SMPPontoModeloIntegracao><a:Apelido>KORVA ALIMENTOS S.A.</a:Apelido><a:CEP>89802-140</a:CEP>"
    "<a:Cidade>CHAPECO</a:Cidade><a:Endereco>RUA MARECHAL DEODORO,1200</a:Endereco><a:Estado>SC</a:Estado>"
    "<a:IdTipoPontoSMP>1</a:IdTipoPontoSMP><a:Identificador>1 - KORVA ALIMENTOS S.A.</a:Identificador>"
    "<a:Pais>BR</a:Pais><a:TempoPermanencia>1</a:TempoPermanencia></a:SMPPontoModeloIntegracao>"
    "<a:SMPPontoModeloIntegracao><a:Apelido>ACOUGUE E MERCEARIA BOM PRECO</a:Apelido><a:CEP>89820000</a:CEP>"
    "<a:Cargas><a:SMPPontoCargaModeloIntegracao><a:Projeto>DEMAIS PERCURSOS</a:Projeto>"
    "<a:TipoCarga>DIVERSOS</a:TipoCarga><a:ValorCarga>15000</a:ValorCarga></a:SMPPontoCargaModeloIntegracao></a:Cargas>"
    "<a:Cidade>XANXERE</a:Cidade><a:Endereco>RUA DAS PALMEIRAS,15</a:Endereco><a:Estado>SC</a:Estado>"
    "<a:IdTipoPontoSMP>2</a:IdTipoPontoSMP><a:Identificador>9953 - ACOUGUE E MERCEARIA BOM PRECO</a:Identificador>"
    "<a:Pais>BR</a:Pais><a:TempoPermanencia>1</a:TempoPermanencia></a:SMPPontoModeloIntegracao>"
    "<a:SMPPontoModeloIntegracao><a:Apelido>DISTRIBUIDORA DE CARNES OESTE LTDA</a:Apelido><a:CEP>89803000</a:CEP>"
    "<a:Cargas><a:SMPPontoCargaModeloIntegracao><a:Projeto>DEMAIS PERCURSOS</a:Projeto>"
    "<a:TipoCarga>DIVERSOS</a:TipoCarga><a:ValorCarga>980.5</a:ValorCarga></a:SMPPontoCargaModeloIntegracao></a:Cargas>"
    "<a:Cidade>CHAPECO</a:Cidade><a:Endereco>AVENIDA FERNANDO MACHADO,3300 D</a:Endereco><a:Estado>SC</a:Estado>"
    "<a:IdTipoPontoSMP>2</a:IdTipoPontoSMP><a:Identificador>9952 - DISTRIBUIDORA DE CARNES OESTE LTDA</a:Identificador>"
    "<a:Pais>BR</a:Pais><a:TempoPermanencia>1</a:TempoPermanencia></a:SMPPontoModeloIntegracao>"
    "<a:SMPPontoModeloIntegracao><a:Apelido>SUPERMERCADOS CONFIANCA LTDA</a:Apelido><a:CEP>85805000</a:CEP>"
    "<a:Cargas><a:SMPPontoCargaModeloIntegracao><a:Projeto>DEMAIS PERCURSOS</a:Projeto>"
    "<a:TipoCarga>DIVERSOS</a:TipoCarga><a:ValorCarga>1234.56</a:ValorCarga></a:SMPPontoCargaModeloIntegracao></a:Cargas>"
    "<a:Cidade>CASCAVEL</a:Cidade><a:Endereco>AVENIDA TANCREDO NEVES,2150</a:Endereco><a:Estado>PR</a:Estado>"
    "<a:IdTipoPontoSMP>2</a:IdTipoPontoSMP><a:Identificador>9951 - SUPERMERCADOS CONFIANCA LTDA</a:Identificador>"
    "<a:Pais>BR</a:Pais><a:TempoPermanencia>1</a:TempoPermanencia></a:SMPPontoModeloIntegracao>"
    "</a:Pontos>"
    "<a:Veiculos>"
    "<a:VeiculoModeloIntegracao><a:Autonomo>true</a:Autonomo><a:EmitenteCNPJ>07.654.123/0001-55</a:EmitenteCNPJ>"
    "<a:IdPerfil>1</a:IdPerfil><a:IdTipoClassificacao>1</a:IdTipoClassificacao>"
    "<a:IdTipoFaturamento>2</a:IdTipoFaturamento><a:Placa>ABC1D23</a:Placa>"
    "<a:Rastreadores><a:RastreadorModeloIntegracao><a:EmitenteCNPJ>07.654.123/0001-55</a:EmitenteCNPJ>"
    "<a:IdFabricante>12</a:IdFabricante><a:IdTipoComunicacao>3</a:IdTipoComunicacao><a:Numero>RST88123</a:Numero>"
    "</a:RastreadorModeloIntegracao></a:Rastreadores><a:TipoVeiculo>CAVALO MECANICO</a:TipoVeiculo>"
    "</a:VeiculoModeloIntegracao>"
    "<a:VeiculoModeloIntegracao><a:Autonomo>true</a:Autonomo><a:EmitenteCNPJ>07.654.123/0001-55</a:EmitenteCNPJ>"
    "<a:IdPerfil>1</a:IdPerfil><a:IdTipoClassificacao>2</a:IdTipoClassificacao>"
    "<a:IdTipoFaturamento>2</a:IdTipoFaturamento><a:Placa>TRL2E34</a:Placa>"
    "<a:TipoVeiculo>CAVALO MECANICO</a:TipoVeiculo></a:VeiculoModeloIntegracao>"
    "<a:VeiculoModeloIntegracao><a:Autonomo>true</a:Autonomo><a:EmitenteCNPJ>07.654.123/0001-55</a:EmitenteCNPJ>"
    "<a:IdPerfil>1</a:IdPerfil><a:IdTipoClassificacao>2</a:IdTipoClassificacao>"
    "<a:IdTipoFaturamento>2</a:IdTipoFaturamento><a:Placa>TRL3F45</a:Placa>"
    "<a:TipoVeiculo>CAVALO MECANICO</a:TipoVeiculo></a:VeiculoModeloIntegracao>"
    "</a:Veiculos>"
    "</smp></InsereSMP></soap:Body></soap:Envelope>";

TEST_F(ConsoleApisul, EnviaRegistersTheLoadAsAnSMPWithTheGoldenRequest) {
    TF_IntegracaoMonitoramentoViagens* c = Console();
    EXPECT_EQ(c->Caption(), "Integração Monioramento de Viagem - ApisulLog");
    ui::Application->UserClick(c->btn_Envia);

    ASSERT_EQ(apisul.Requests().size(), 1u);
    EXPECT_TRUE(apisul.Violacoes().empty()) << apisul.Violacoes().front();
    const peers::RecordedRequest r = apisul.Requests().front();
    EXPECT_EQ(r.Header("SOAPAction"), "\"http://tempuri.org/ISMP/InsereSMP\"");
    EXPECT_EQ(r.Header("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(r.Body, kInsereSMPDourado);

    EXPECT_EQ(Carga5901(), "7|1234/2025");
    EXPECT_TRUE(c->vViagemFaturada);
    const std::string log = c->memoRetorno->Text();
    EXPECT_EQ(Contem(log, "Enviando Romaneio: 5901"), "Enviando Romaneio: 5901");
    EXPECT_EQ(Contem(log, "Código: 1 - SMP inserida com sucesso"), "Código: 1 - SMP inserida com sucesso");
    EXPECT_EQ(Contem(log, "SMP Inserido"), "SMP Inserido");
    EXPECT_EQ(Cor(c, "Enviando Romaneio: 5901"), ui::clBlack);
    EXPECT_EQ(Cor(c, "Código: 1 - SMP inserida com sucesso"), ui::clGreen);
    EXPECT_EQ(Cor(c, "SMP Inserido"), ui::clGreen);

    EXPECT_EQ(Logs(), (std::vector<std::string>{"InsereSMP INCLUSÃO|Integração Concluida|5901"}));
    // The row keeps the service's reply and the request as it travelled, the
    // token masked.
    const std::string envio = UltimoLog("JSON_ENVIO");
    EXPECT_EQ(Contem(envio, "<token>***</token>"), "<token>***</token>");
    EXPECT_EQ(envio.find("730011"), std::string::npos);
    EXPECT_EQ(Contem(envio, "<a:Placa>TRL3F45</a:Placa>"), "<a:Placa>TRL3F45</a:Placa>");
    EXPECT_EQ(Contem(UltimoLog("JSON_RETORNO"), "<a:NumeroSMP>1234</a:NumeroSMP>"), "<a:NumeroSMP>1234</a:NumeroSMP>");
    // The reply as the service sent it, not the console's progress lines.
    EXPECT_EQ(UltimoLog("JSON_RETORNO"), apisul.Respostas().front());
    EXPECT_EQ(c->mmRequest->Lines.Text().find("730011"), std::string::npos);
}

TEST_F(ConsoleApisul, TheCapturedRequestKeepsNoSecretInClear) {
    struct Caso {
        std::string enviado, capturado;
    };
    const std::vector<Caso> casos = {
        {"<token>730011</token>", "<token>***</token>"},
        {"<a:Senha>S3nha-Apisul</a:Senha>", "<a:Senha>***</a:Senha>"},
        {"<SenhaUsuario xmlns=\"urn:x\">abc</SenhaUsuario>", "<SenhaUsuario xmlns=\"urn:x\">***</SenhaUsuario>"},
        {"<b:Password>p@ss</b:Password><pwd>1</pwd>", "<b:Password>***</b:Password><pwd>***</pwd>"},
        {"<a:AccessToken>eyJh</a:AccessToken>", "<a:AccessToken>***</a:AccessToken>"},
        // What is no secret travels as it is.
        {"<a:Placa>ABC1D23</a:Placa><a:Numero>RST88123</a:Numero>", "<a:Placa>ABC1D23</a:Placa><a:Numero>RST88123</a:Numero>"},
    };
    TF_IntegracaoMonitoramentoViagens* c = Console();
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.enviado);
        std::string requisicao = "<InsereSMP>" + k.enviado + "</InsereSMP>";
        c->HTTPRIOBeforeExecute("InsereSMP", requisicao);
        EXPECT_EQ(rtl::Trim(c->mmRequest->Lines.Text()), "<InsereSMP>" + k.capturado + "</InsereSMP>");
    }
}

TEST_F(ConsoleApisul, TheTripStartsAtTheDepartureInTheStatesTimeZoneWhateverTheWorkstationsTimeFormat) {
    struct Caso {
        const char* formato;   // the workstation's long time format
        const char* fuso;      // the state's time zone
        std::string inicio;
    };
    const std::vector<Caso> casos = {
        {"hh:nn:ss", "-03:00", "2026-12-17T08:30:00-03:00"},
        {"h:nn:ss ampm", "-04:00", "2026-12-17T08:30:00-04:00"},
        {"hh:nn:ss", "", "2026-12-17T08:30:00"},
        {"hh:nn:ss", "BRT", "2026-12-17T08:30:00"},
    };
    const rtl::FormatSettings estacao = rtl::DefaultFormatSettings();
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.formato) + " " + k.fuso);
        Executa("UPDATE KORVA_VEN.ROMANEIO SET ID_INTEGRACAO_APISUL = NULL, STATUS_MONITORAMENTO = NULL"
                " WHERE SEQUENCIAL_ROMANEIO = 5901");
        Executa(std::string("UPDATE KORVA_MAT.ESTADO SET FUSO_HORARIO = '") + k.fuso + "' WHERE UF = 'SC'");
        rtl::DefaultFormatSettings().LongTimeFormat = k.formato;
        TF_IntegracaoMonitoramentoViagens* c = Console();
        ui::Application->UserClick(c->btn_Envia);
        rtl::DefaultFormatSettings() = estacao;
        ASSERT_FALSE(apisul.Requests().empty());
        EXPECT_EQ(Contem(apisul.Requests().back().Body, "<a:DataInicioViagem>" + k.inicio + "</a:DataInicioViagem>"),
                  "<a:DataInicioViagem>" + k.inicio + "</a:DataInicioViagem>");
        EXPECT_EQ(Carga5901(), "7|" + std::to_string(apisul.ProximoNumero - 1) + "/2025");
    }
}

TEST_F(ConsoleApisul, TheInstallationsAddressTakesThePlaceOfTheApisAddress) {
    Executa("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = 'https://integracao.apisullog.invalid/ApisulLog.Integracao.SMP.svc'"
            " WHERE ID_INTEGRACAO_API = 960");
    ConfiguracaoApisulLog().Endereco = apisul.Url();
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btn_Envia);
    EXPECT_EQ(apisul.Operacoes(), (std::vector<std::string>{"InsereSMP"}));
    EXPECT_EQ(Carga5901(), "7|1234/2025");

    // Plain HTTP would carry the token in clear: refused before anything is sent.
    Executa("UPDATE KORVA_VEN.ROMANEIO SET ID_INTEGRACAO_APISUL = NULL, STATUS_MONITORAMENTO = NULL"
            " WHERE SEQUENCIAL_ROMANEIO = 5901");
    ConfiguracaoApisulLog().Endereco = "http://127.0.0.1:9/ApisulLog.Integracao.SMP.svc";
    c = Console();
    ui::Application->UserClick(c->btn_Envia);
    EXPECT_EQ(apisul.Operacoes().size(), 1u);
    EXPECT_EQ(Carga5901(), "-|-");
    EXPECT_EQ(UltimoLog("IDENTIFICADOR || '|' || SITUACAO"), "InsereSMP INCLUSÃO|Integração Pendente (Servidor)");
}

TEST_F(ConsoleApisul, TheManagerScreenAfterASendRegistersTheLoadAndReportsIt) {
    TF_eDoc* tela = Tela();
    tela->vCodigoEmpresa = 1;
    tela->EnviaRomaneiosMonitoramento();
    EXPECT_EQ(Carga5901(), "7|1234/2025");
    EXPECT_EQ(apisul.Operacoes(), (std::vector<std::string>{"InsereSMP"}));
    const std::string log = tela->RichProgresso->Text();
    EXPECT_EQ(Contem(log, "Envio da Integração Concluída!"), "Envio da Integração Concluída!");
}

// The hand-off after a send takes a load not reported yet (no status, "P"
// or "0") and reports the invoiced trip in green, the console's text after
// it; a load already on its way is left alone.
TEST_F(ConsoleApisul, TheManagerScreenHandsOffOnlyLoadsNotReportedYet) {
    struct Caso {
        const char* status;
        bool envia;
    } casos[] = {{"NULL", true}, {"'P'", true}, {"'0'", true}, {"'1'", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.status);
        Executa(std::string("UPDATE KORVA_VEN.ROMANEIO SET ID_INTEGRACAO_APISUL = NULL, STATUS_MONITORAMENTO = ") +
                c.status + " WHERE SEQUENCIAL_ROMANEIO = 5901");
        const size_t antes = apisul.Operacoes().size();
        TF_eDoc* tela = Tela();
        tela->vCodigoEmpresa = 1;
        tela->RichProgresso->Clear();
        tela->EnviaRomaneiosMonitoramento();
        EXPECT_EQ(apisul.Operacoes().size() - antes, c.envia ? 1u : 0u);
        const auto& linhas = tela->RichProgresso->AllLines();
        if (c.envia) {
            ASSERT_GE(linhas.size(), 2u);
            EXPECT_EQ(linhas[0].Text, "Iniciando Integração");
            EXPECT_EQ(linhas[1].Text, " ");
            size_t fim = 0;
            while (fim < linhas.size() && linhas[fim].Text != "Envio da Integração Concluída!") ++fim;
            ASSERT_LT(fim + 1, linhas.size());
            EXPECT_EQ(linhas[fim].Color, ui::clGreen);
            EXPECT_EQ(linhas[fim + 1].Color, ui::clGreen);
            EXPECT_EQ(linhas[fim + 1].Text, F_IntegracaoMonitoramentoViagens->memoRetorno->Text());
        } else {
            ASSERT_EQ(linhas.size(), 1u);
            EXPECT_EQ(linhas[0].Text, "Iniciando Integração");
        }
    }
}

// A transshipment load the screen was opened on is reported under its
// master load, and only once none of the invoices of the loads reported
// under that master is still being generated.
TEST_F(ConsoleApisul, ATransshipmentLoadIsHandedOffUnderItsMasterOnceNoInvoiceIsBeingGenerated) {
    Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO, CODIGO_EMPRESA, TRANSBORDO_CARGA,"
            " SEQUENCIAL_ROMANEIO_MESTRE) VALUES (5902, 5902, 1, 1, 5901)");
    Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SEQUENCIAL_ROMANEIO,"
            " SITUACAO) VALUES (59021, 1, 59021, 5902, 'G')");
    Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
    Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 5902)");
    TF_eDoc* tela = Tela();
    tela->vCodigoEmpresa = 1;
    // The transshipment load's invoice is still being generated: nothing goes.
    tela->EnviaRomaneiosMonitoramento();
    EXPECT_TRUE(apisul.Operacoes().empty());
    Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET SITUACAO = 'I' WHERE SEQUENCIAL_NOTA_SAIDA = 59021");
    tela->EnviaRomaneiosMonitoramento();
    EXPECT_EQ(apisul.Operacoes(), (std::vector<std::string>{"InsereSMP"}));
    EXPECT_EQ(Carga5901(), "7|1234/2025");
}

// A status that reads as no number is that load's red line: nothing is
// sent for it and the run does not stop there.
TEST_F(ConsoleApisul, AStatusThatIsNoNumberIsARedLineAndNothingIsSent) {
    Executa("UPDATE KORVA_VEN.ROMANEIO SET ID_INTEGRACAO_APISUL = NULL, STATUS_MONITORAMENTO = 'X'"
            " WHERE SEQUENCIAL_ROMANEIO = 5901");
    TF_eDoc* tela = Tela();
    tela->vCodigoEmpresa = 1;
    tela->RichProgresso->Clear();
    EXPECT_NO_THROW(tela->EnviaRomaneiosMonitoramento());
    EXPECT_TRUE(apisul.Operacoes().empty());
    const auto& linhas = tela->RichProgresso->AllLines();
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].Text, "Iniciando Integração");
    EXPECT_EQ(linhas[1].Text, "Falha ao enviar o integração da Viagem Monitoramento do Romaneio: 5901. Erro: 'X' não é "
                              "um número inteiro válido");
    EXPECT_EQ(linhas[1].Color, ui::clRed);
}

TEST_F(ConsoleApisul, EnviaOutcomesWithoutTheSMPsNumberLeaveTheLoadWithoutSMP) {
    struct Caso {
        const char* nome;
        int status;
        std::string resposta;  // "" : nobody listens
        std::string linha;
        ui::TColor cor;
        std::string situacao;
    };
    const std::vector<Caso> casos = {
        {"accepted without the SMP's number", 200,
         teste::EnvelopeApisul("InsereSMP", "<b:MensagensErro/><b:TransacaoOk>true</b:TransacaoOk><b:MensagensAviso/>"
                                            "<b:MensagensSucesso/>"),
         "SMP Inserido", ui::clGreen, "Integração Concluida"},
        {"refused with messages", 200,
         teste::EnvelopeApisul("InsereSMP", teste::MensagensApisul("MensagensErro", {{31, "Placa ABC1D23 sem rastreador"},
                                                                                    {7, "Motorista bloqueado"}}) +
                                                "<b:TransacaoOk>false</b:TransacaoOk>"),
         "Código: 7 - Mensagem: Motorista bloqueado", ui::clRed, "Integração Pendente (Cliente)"},
        {"a SOAP fault", 500,
         "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault><faultcode>s:Server"
         "</faultcode><faultstring>Token expirado</faultstring></s:Fault></s:Body></s:Envelope>",
         "Erro: Token expirado", ui::clRed, "Integração Pendente (Servidor)"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        Executa("DELETE FROM KORVA_MAT.INTEGRACAO_LOG");
        apisul.Roteiro("InsereSMP", k.status, k.resposta);
        TF_IntegracaoMonitoramentoViagens* c = Console();
        ui::Application->UserClick(c->btn_Envia);
        EXPECT_EQ(Carga5901(), "-|-");
        EXPECT_FALSE(c->vViagemFaturada);
        EXPECT_EQ(Contem(c->memoRetorno->Text(), k.linha), k.linha);
        EXPECT_EQ(Cor(c, k.linha), k.cor);
        ASSERT_EQ(Logs().size(), 1u);
        EXPECT_EQ(UltimoLog("SITUACAO"), k.situacao);
        EXPECT_EQ(UltimoLog("IDENTIFICADOR"), "InsereSMP INCLUSÃO");
    }
    EXPECT_EQ(Contem(UltimoLog("JSON_RETORNO"), "Token expirado"), "Token expirado");
}

TEST_F(ConsoleApisul, AnSMPAcceptedWithoutSuccessMessagesIsKeptAndNotRegisteredTwice) {
    apisul.Roteiro("InsereSMP", 200,
                   teste::EnvelopeApisul("InsereSMP", "<b:MensagensErro/><b:TransacaoOk>true</b:TransacaoOk>"
                                                      "<b:MensagensAviso/><b:MensagensSucesso/><a:AnoSMP>2025</a:AnoSMP>"
                                                      "<a:IdSMP>901234</a:IdSMP><a:NumeroSMP>1234</a:NumeroSMP>"));
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btn_Envia);
    EXPECT_EQ(Carga5901(), "7|1234/2025");
    EXPECT_TRUE(c->vViagemFaturada);
    EXPECT_EQ(Cor(c, "SMP Inserido"), ui::clGreen);
    EXPECT_EQ(Logs(), (std::vector<std::string>{"InsereSMP INCLUSÃO|Integração Concluida|5901"}));

    // The next Envia finds the SMP on the load and sends nothing.
    TF_IntegracaoMonitoramentoViagens* outra = Console();
    ui::Application->UserClick(outra->btn_Envia);
    EXPECT_EQ(apisul.Operacoes(), (std::vector<std::string>{"InsereSMP"}));
    EXPECT_EQ(Cor(outra, "Romaneio já possui SMP"), ui::clGreen);
    EXPECT_EQ(Carga5901(), "7|1234/2025");
    EXPECT_EQ(Logs().size(), 1u);
}

TEST_F(ConsoleApisul, AnUnreachableServiceLeavesAStatus500Row) {
    apisul.Stop();
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btn_Envia);
    EXPECT_EQ(Carga5901(), "-|-");
    EXPECT_EQ(Logs(), (std::vector<std::string>{"InsereSMP INCLUSÃO|Integração Pendente (Servidor)|5901"}));
    EXPECT_EQ(UltimoLog("SUBSTR(JSON_RETORNO, 1, 6)"), "Erro: ");
    EXPECT_EQ(Contem(UltimoLog("JSON_ENVIO"), "<token>***</token>"), "<token>***</token>");
}

TEST_F(ConsoleApisul, ALoadWithAnSMPIsNotSentAgain) {
    ComSMP("1200/2025", 7);
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btn_Envia);
    EXPECT_TRUE(apisul.Requests().empty());
    EXPECT_EQ(Contem(c->memoRetorno->Text(), "Romaneio já possui SMP"), "Romaneio já possui SMP");
    EXPECT_TRUE(Logs().empty());
    EXPECT_EQ(Carga5901(), "7|1200/2025");
}

TEST_F(ConsoleApisul, ResolveAndCancelaOfALoadWithoutSMPOnlyAskForItToBeSent) {
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btnCorrige);
    runner.Answer("Atenção! Confirma o cancelamento?!", ui::mrYes);
    ui::Application->UserClick(c->btnCancela);
    EXPECT_TRUE(apisul.Requests().empty());
    const std::string log = c->memoRetorno->Text();
    const std::string linha = "Romaneio não possui SMP, necessita ser enviado";
    EXPECT_NE(log.find(linha), log.rfind(linha)) << log;
    EXPECT_EQ(Cor(c, linha), ui::clBlue);
    EXPECT_TRUE(Logs().empty());
}

TEST_F(ConsoleApisul, ResolveFollowsTheSMPAndFreesTheLoadWhenTheServiceEndedIt) {
    struct Caso {
        std::string status;
        std::string carga;
    };
    const std::vector<Caso> casos = {
        {"Em aprovação", "7|1234/2025"},
        {"Recusada", "0|-"},
        {"Cancelada", "0|-"},
        {"Não aprovada", "0|-"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.status);
        ComSMP("1234/2025", 7);
        apisul.SMPs[1234] = k.status;
        TF_IntegracaoMonitoramentoViagens* c = Console();
        ui::Application->UserClick(c->btnCorrige);
        EXPECT_EQ(Carga5901(), k.carga);
        EXPECT_EQ(Contem(c->memoRetorno->Text(), k.status), k.status);
        EXPECT_EQ(Cor(c, k.status), ui::clGreen);
        EXPECT_EQ(UltimoLog("IDENTIFICADOR || '|' || SITUACAO"), "BuscaSMP INCLUSÃO|Integração Concluida");
    }
    const std::string busca = apisul.Requests().back().Body;
    EXPECT_EQ(Contem(busca, "<buscaSMPModeloIntegracao xmlns:a=\"http://schemas.datacontract.org/2004/07/"
                            "ApisulLog.Integracao.Modelo.Chamada\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">"
                            "<a:AnoSMP>2025</a:AnoSMP><a:NumeroSMP>1234</a:NumeroSMP></buscaSMPModeloIntegracao>"),
              "<buscaSMPModeloIntegracao xmlns:a=\"http://schemas.datacontract.org/2004/07/"
              "ApisulLog.Integracao.Modelo.Chamada\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">"
              "<a:AnoSMP>2025</a:AnoSMP><a:NumeroSMP>1234</a:NumeroSMP></buscaSMPModeloIntegracao>");
    EXPECT_EQ(apisul.Requests().back().Header("SOAPAction"), "\"http://tempuri.org/ISMP/BuscaSMP\"");
    EXPECT_TRUE(apisul.Violacoes().empty());
}

TEST_F(ConsoleApisul, AQueryAcceptedWithoutSMPWritesARedLineAndChangesNothing) {
    ComSMP("1234/2025", 7);
    apisul.Roteiro("BuscaSMP", 200,
                   teste::EnvelopeApisul("BuscaSMP", "<b:MensagensErro/><b:TransacaoOk>true</b:TransacaoOk>"
                                                     "<a:SMP i:nil=\"true\"/>"));
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btnCorrige);
    EXPECT_EQ(Carga5901(), "7|1234/2025");
    EXPECT_EQ(Contem(c->memoRetorno->Text(), "não retornou o SMP 1234/2025"), "não retornou o SMP 1234/2025");
    EXPECT_EQ(Cor(c, "não retornou o SMP 1234/2025"), ui::clRed);
    EXPECT_EQ(UltimoLog("IDENTIFICADOR || '|' || SITUACAO"), "BuscaSMP INCLUSÃO|Integração Pendente (Cliente)");
}

TEST_F(ConsoleApisul, QueryAndCancellationErrorsAreWrittenAndLogged) {
    ComSMP("1234/2025", 7);
    // The service does not know SMP 1234: both answer their error messages.
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btnCorrige);
    runner.Answer("Atenção! Confirma o cancelamento?!", ui::mrYes);
    ui::Application->UserClick(c->btnCancela);
    const std::string log = c->memoRetorno->Text();
    const std::string linha = "Código: 404 - Mensagem: SMP não encontrada";
    EXPECT_NE(log.find(linha), log.rfind(linha)) << log;
    EXPECT_EQ(Cor(c, linha), ui::clRed);
    EXPECT_EQ(Logs(), (std::vector<std::string>{"BuscaSMP INCLUSÃO|Integração Pendente (Cliente)|5901",
                                                "CancelamentoSMP INCLUSÃO|Integração Pendente (Cliente)|5901"}));
    EXPECT_EQ(Carga5901(), "7|1234/2025");

    // A failing call: the "Erro: " line, its own row, and the action's abort row.
    apisul.Stop();
    Executa("DELETE FROM KORVA_MAT.INTEGRACAO_LOG");
    ui::Application->UserClick(c->btnCorrige);
    std::vector<std::string> logs = Logs();
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0], "BuscaSMP INCLUSÃO|Integração Pendente (Servidor)|5901");
    EXPECT_EQ(Contem(c->memoRetorno->Text(), "Operation aborted"), "Operation aborted");
    Executa("DELETE FROM KORVA_MAT.INTEGRACAO_LOG");
    runner.Answer("Atenção! Confirma o cancelamento?!", ui::mrYes);
    ui::Application->UserClick(c->btnCancela);
    logs = Logs();
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0], "CancelamentoSMP INCLUSÃO|Integração Pendente (Cliente)|5901");
    EXPECT_EQ(Carga5901(), "7|1234/2025");
}

TEST_F(ConsoleApisul, CancelaCancelsTheSMPAndFreesTheLoad) {
    TF_IntegracaoMonitoramentoViagens* c = Console();
    ui::Application->UserClick(c->btn_Envia);
    ASSERT_EQ(Carga5901(), "7|1234/2025");
    runner.Answer("Atenção! Confirma o cancelamento?!", ui::mrYes);
    ui::Application->UserClick(c->btnCancela);
    EXPECT_EQ(Carga5901(), "0|-");
    EXPECT_EQ(apisul.SMPs.at(1234), "Cancelada");
    EXPECT_EQ(Contem(c->memoRetorno->Text(), "Cancelamento SMP Concluído"), "Cancelamento SMP Concluído");
    EXPECT_EQ(UltimoLog("IDENTIFICADOR || '|' || SITUACAO"), "CancelamentoSMP INCLUSÃO|Integração Concluida");
    const peers::RecordedRequest r = apisul.Requests().back();
    EXPECT_EQ(r.Header("SOAPAction"), "\"http://tempuri.org/ISMP/CancelaSMP\"");
    EXPECT_EQ(Contem(r.Body, "<a:AnoSMP>2025</a:AnoSMP><a:NumeroSMP>1234</a:NumeroSMP></cancelaSMPModeloIntegracao>"),
              "<a:AnoSMP>2025</a:AnoSMP><a:NumeroSMP>1234</a:NumeroSMP></cancelaSMPModeloIntegracao>");

    // A refusal to cancel changes nothing and writes nothing more.
    ComSMP("1234/2025", 7);
    apisul.Roteiro("CancelaSMP", 200,
                   teste::EnvelopeApisul("CancelaSMP", "<b:MensagensErro/><b:TransacaoOk>true</b:TransacaoOk>"
                                                       "<a:SMPCancelada>false</a:SMPCancelada>"));
    const size_t linhas = Logs().size();
    runner.Answer("Atenção! Confirma o cancelamento?!", ui::mrYes);
    ui::Application->UserClick(c->btnCancela);
    EXPECT_EQ(Carga5901(), "7|1234/2025");
    EXPECT_EQ(Logs().size(), linhas);
}

TEST(ClienteSMP, UnassignedMembersAreLeftOutAndTheSettingsBindTheMessage) {
    net::HttpClient http;
    apisul::LigacaoSMP ligacao;
    ligacao.Endereco = "https://apisul.invalid/ApisulLog.Integracao.SMP.svc";
    ligacao.NamespaceServico = "urn:apisul:smp/";
    ligacao.BaseContratos = "urn:contratos/";
    apisul::ISMP smp(http, ligacao);
    EXPECT_EQ(smp.SoapAction("CancelaSMP"), "urn:apisul:smp/ISMP/CancelaSMP");
    apisul::SMPModeloIntegracao vazio;
    vazio.Pontos.emplace();  // assigned, no rows: an empty list element
    EXPECT_EQ(smp.EnvelopeInsereSMP(-5, vazio),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/"
              "envelope/\"><soap:Body><InsereSMP xmlns=\"urn:apisul:smp/\"><token>-5</token><smp xmlns:a=\"urn:"
              "contratos/ApisulLog.Integracao.Modelo\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">"
              "<a:Pontos></a:Pontos></smp></InsereSMP></soap:Body></soap:Envelope>");
    apisul::CancelaSMPModeloIntegracao c;
    c.NumeroSMP = 9;
    c.AnoSMP = 2026;
    EXPECT_NE(smp.EnvelopeCancelaSMP(1, c).find("<a:AnoSMP>2026</a:AnoSMP><a:NumeroSMP>9</a:NumeroSMP>"),
              std::string::npos);
    // Text is escaped.
    apisul::SMPModeloIntegracao s;
    s.Observacao = "Frios & <congelados>";
    EXPECT_NE(smp.EnvelopeInsereSMP(1, s).find("<a:Observacao>Frios &amp; &lt;congelados&gt;</a:Observacao>"),
              std::string::npos);
}

TEST(ClienteSMP, APreSMPTravelsInItsOwnContractWithItsItemsNamedAfterTheirClasses) {
    teste::PeerApisul servico;
    servico.Start();
    net::HttpClient http;
    http.Tls.CaBundleFile = peers::SharedPki().CaCert.string();
    apisul::LigacaoSMP ligacao;
    ligacao.Endereco = servico.Url();
    apisul::ISMP smp(http, ligacao);

    apisul::PreSMPModeloIntegracao pre;
    pre.CNPJEmbarcador = "11222333000181";
    pre.DataInicioViagem = "2026-12-17T08:30:00";
    apisul::PreSMPMotoristaModeloIntegracao m;
    m.Nome = "MARCOS ANTONIO PEREIRA";
    pre.Motoristas = std::vector<apisul::PreSMPMotoristaModeloIntegracao>{m};
    apisul::PreSMPPontoCargaModeloIntegracao carga;
    carga.ValorCarga = 980.5;
    apisul::PreSMPPontoModeloIntegracao ponto;
    ponto.Apelido = "CD CHAPECO";
    ponto.Cargas = std::vector<apisul::PreSMPPontoCargaModeloIntegracao>{carga};
    pre.Pontos = std::vector<apisul::PreSMPPontoModeloIntegracao>{ponto};
    apisul::PreSMPRastreadorModeloIntegracao rastreador;
    rastreador.Numero = "RST88123";
    apisul::PreSMPVeiculoModeloIntegracao veiculo;
    veiculo.Placa = "ABC1D23";
    veiculo.Rastreadores = std::vector<apisul::PreSMPRastreadorModeloIntegracao>{rastreador};
    pre.Veiculos = std::vector<apisul::PreSMPVeiculoModeloIntegracao>{veiculo};

    const apisul::RetornoInserePreSMP r = smp.InserePreSMP(servico.Token, pre);
    servico.Stop();
    EXPECT_TRUE(servico.Violacoes().empty()) << servico.Violacoes().front();
    EXPECT_TRUE(r.TransacaoOk);
    ASSERT_EQ(r.MensagensSucesso.size(), 1u);
    EXPECT_EQ(r.MensagensSucesso[0].Mensagem, "Pré-SMP inserida com sucesso");
    ASSERT_EQ(servico.Requests().size(), 1u);
    EXPECT_EQ(servico.Requests()[0].Header("SOAPAction"), "\"http://tempuri.org/ISMP/InserePreSMP\"");
    EXPECT_EQ(servico.Requests()[0].Body,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/"
              "envelope/\"><soap:Body><InserePreSMP xmlns=\"http://tempuri.org/\"><token>730011</token>"
              "<preSMP xmlns:a=\"http://schemas.datacontract.org/2004/07/ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP\""
              " xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><a:CNPJEmbarcador>11222333000181</a:CNPJEmbarcador>"
              "<a:DataInicioViagem>2026-12-17T08:30:00</a:DataInicioViagem><a:Motoristas>"
              "<a:PreSMPMotoristaModeloIntegracao><a:Nome>MARCOS ANTONIO PEREIRA</a:Nome>"
              "</a:PreSMPMotoristaModeloIntegracao></a:Motoristas><a:Pontos><a:PreSMPPontoModeloIntegracao>"
              "<a:Apelido>CD CHAPECO</a:Apelido><a:Cargas><a:PreSMPPontoCargaModeloIntegracao>"
              "<a:ValorCarga>980.5</a:ValorCarga></a:PreSMPPontoCargaModeloIntegracao></a:Cargas>"
              "</a:PreSMPPontoModeloIntegracao></a:Pontos><a:Veiculos><a:PreSMPVeiculoModeloIntegracao>"
              "<a:Placa>ABC1D23</a:Placa><a:Rastreadores><a:PreSMPRastreadorModeloIntegracao><a:Numero>RST88123"
              "</a:Numero></a:PreSMPRastreadorModeloIntegracao></a:Rastreadores></a:PreSMPVeiculoModeloIntegracao>"
              "</a:Veiculos></preSMP></InserePreSMP></soap:Body></soap:Envelope>");
}

}  // namespace
