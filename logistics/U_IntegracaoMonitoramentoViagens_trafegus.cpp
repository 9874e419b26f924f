// The Trafegus steps of the console: lookups and registrations of vehicle,
// driver, driver's assistant and carrier, the trip insert with its message,
// and the trip's status changes. Every call carries HTTP Basic with the API
// row's user and password and the header "X-App-Trafegus"; every value the
// console takes from the database into a body goes as a JSON string.
#include <cstdint>
#include <cstdio>
#include <exception>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "logistics/U_IntegracaoMonitoramentoViagens.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/net/url.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

// The address of a place: the text with Ç, Ã and Õ made plain.
std::string SemAcentoTrafegus(const std::string& coluna) {
    return "REPLACE(REPLACE(REPLACE(" + coluna + ", 'Ç', 'C'), 'Ã', 'A'), 'Õ', 'O')";
}

// The delivery places of the load's orders: the order's delivery place, when
// it has one, replaces its client's address. `enderecoLimitado` cuts the
// address so that address, comma and number make at most 50 characters.
std::string SqlLocaisTrafegus(bool enderecoLimitado) {
    auto col = [](const std::string& local, const std::string& cliente) {
        return "NVL2(P.ID_LOCAL_ENTREGA, " + local + ", " + cliente + ")";
    };
    const std::string endereco = SemAcentoTrafegus(col("L.ENDERECO", "C.ENDERECO"));
    const std::string numero = col("L.NUMERO", "C.NUMERO");
    const std::string enderecoSaida =
        enderecoLimitado
            ? "TRIM(CASE WHEN NVL(LENGTH(" + endereco + "), 0) + 1 + NVL(LENGTH(" + numero +
                  "), 0) > 50 THEN SUBSTR(" + endereco + ", 1, 49 - NVL(LENGTH(" + numero + "), 0)) ELSE " +
                  endereco + " END || ',' || " + numero + ")"
            : endereco;
    return "SELECT C.CODIGO_CLIENTE, SUBSTR(" + SemAcentoTrafegus("C.NOME_FANTAZIA") + ", 1, 30) NOME_FANTASIA, " +
           enderecoSaida + " ENDERECO, " + numero + " NUMERO, SUBSTR(" + col("L.CIDADE", "C.CIDADE") +
           ", 1, 30) MUNICIPIO, SUBSTR(" + col("L.BAIRRO", "C.BAIRRO") + ", 1, 30) BAIRRO, " +
           col("L.UF", "C.UF") + " ESTADO, REPLACE(REPLACE(REPLACE(" + col("L.CEP", "C.CEP") +
           ", '-', ''), '.', ''), ' ', '') CEP, SUBSTR(" + col("L.LATITUDE", "C.REFE_LATITUDE") +
           ", 1, 10) LATITUDE, SUBSTR(" + col("L.LONGITUDE", "C.REFE_LONGITUDE") +
           ", 1, 10) LONGITUDE, SUBSTR(REPLACE(REPLACE(REPLACE(C.CGC, '.', ''), '/', ''), '-', ''), 1, 14) CNPJ,"
           " CI.CODIGO_MUNICIPIO_IBGE, P.ORDEM_CARREGAMENTO"
           "  FROM KORVA_VEN.ROMANEIO R"
           "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"
           "  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NVL(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE)"
           "  LEFT JOIN KORVA_FIN.LOCAL_ENTREGA L ON L.ID_LOCAL_ENTREGA = P.ID_LOCAL_ENTREGA"
           "  LEFT JOIN KORVA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = " +
           col("L.CODIGO_CIDADE", "C.CODIGO_CIDADE") +
           " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA"
           "   AND NVL(" +
           col("L.UF", "C.UF") + ", ' ') <> 'EX'";
}

// The authorised CT-e of the load's orders.
const char* const kConhecimentosTrafegus =
    "  FROM KORVA_FIS.CTE CT"
    "  JOIN KORVA_FIS.CTE_VIAGEM_PEDIDO VP ON VP.ID_CTE_VIAGEM = CT.ID_CTE_VIAGEM"
    "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = VP.SEQUENCIAL_PEDIDO"
    "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = VP.SEQUENCIAL_PEDIDO"
    " WHERE CT.SITUACAO = 'A' AND NS.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"
    "   AND NS.CODIGO_EMPRESA = :CODIGO_EMPRESA";

// ISO 8601 with milliseconds and the local offset ("Z" when it is zero).
std::string DataIsoTrafegus(rtl::TDateTime dt) {
    std::string s = rtl::FormatDateTime("yyyy-mm-dd'T'hh:nn:ss.zzz", dt);
    const int offset = rtl::LocalUtcOffsetMinutes(dt);
    if (offset == 0) return s + "Z";
    const int a = offset < 0 ? -offset : offset;
    char buf[24];
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", offset < 0 ? '-' : '+', a / 60, a % 60);
    return s + buf;
}

// A code the service answered, bound as a number when it is one.
rtl::Variant CodigoTrafegus(const std::string& codigo) {
    int64_t n = 0;
    if (rtl::TryStrToInt64(codigo, n)) return rtl::Variant(static_cast<long long>(n));
    return rtl::Variant(codigo);
}

// The text of a member of the reply: a string as such, anything else as JSON.
std::string MembroTextoTrafegus(const std::string& resposta, const char* membro) {
    try {
        const net::Json j = net::ParseJson(resposta);
        const net::Json* v = j.is_object() ? net::JsonFind(j, membro) : nullptr;
        if (!v || v->is_null()) return "";
        return v->is_string() ? v->get<std::string>() : v->dump();
    } catch (const std::exception&) {
        return "";
    }
}

// The insert's error list: "mensagem" when it is a list, else "error" when it is one.
std::string ListaErrosTrafegus(const std::string& resposta) {
    try {
        const net::Json j = net::ParseJson(resposta);
        if (!j.is_object()) return "";
        for (const char* m : {"mensagem", "error"})
            if (const net::Json* v = net::JsonFind(j, m); v && v->is_array()) return v->dump();
    } catch (const std::exception&) {
    }
    return "";
}

}  // namespace

void TF_IntegracaoMonitoramentoViagens::ConstroiConsultasTrafegus() {
    Q_InserirViagemTrafegus = CriaConsulta(this, "Q_InserirViagemTrafegus");
    Q_InserirViagemTrafegus->SQL.Add(
        "SELECT R.SEQUENCIAL_ROMANEIO VIAG_CODIGO_EXTERNO,"
        "       CASE WHEN EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_SAIDA N2"
        "                          WHERE N2.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND N2.UF_DEST <> N2.UF)"
        "            THEN '2' ELSE '1' END VIAG_TTRA_CODIGO,"
        "       PV.CODIGO_PGR_PADRAO VIAG_PGPG_CODIGO, T.CGC DOCUMENTO_TRANSPORTADOR, T.RAZAO_SOCIAL, T.ID_ENTIDADE,"
        "       (SELECT ROUND(SUM(N3.VALOR_TOTAL), 2) FROM KORVA_MAT.NOTA_SAIDA N3"
        "         WHERE N3.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) VIAG_VALOR_CARGA,"
        "       PV.CNPJ_EMBARCADOR_TRAFEGUS CNPJ_EMBA"
        "  FROM KORVA_VEN.ROMANEIO R"
        "  JOIN KORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA"
        "  LEFT JOIN KORVA_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = R.CODIGO_EMPRESA"
        " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"
        "   AND (R.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0)"
        "   AND NVL(R.SITUACAO, ' ') <> 'C'"
        "   AND EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO)");
    DS_InserirViagemTrafegus = std::make_unique<db::DataSource>(Q_InserirViagemTrafegus);
    DS_InserirViagemTrafegus->Name = "DS_InserirViagemTrafegus";

    Q_VeiculoTrafegus = CriaConsulta(this, "Q_VeiculoTrafegus");
    Q_VeiculoTrafegus->SQL.Add(
        "SELECT E.NUMERO_PLACA PLACA, E.UF_PLACA"
        "  FROM KORVA_VEN.ROMANEIO R"
        "  JOIN KORVA_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO"
        " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA");

    Q_MotoristaTrafegus = CriaConsulta(this, "Q_MotoristaTrafegus");
    Q_MotoristaTrafegus->SQL.Add(
        "SELECT F.NOME MOTORISTA_NOME, EN.CPF_CNPJ CPF_MOTO"
        "  FROM KORVA_VEN.ROMANEIO R"
        "  JOIN KORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA"
        "  LEFT JOIN KORVA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = F.ID_ENTIDADE"
        " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA");

    Q_OrigemEmpresaTrafegus = CriaConsulta(this, "Q_OrigemEmpresaTrafegus");
    Q_OrigemEmpresaTrafegus->SQL.Add(
        "SELECT E.FANTASIA NOME_FANTASIA, E.ENDERECO, E.CEP, E.NUMERO, E.BAIRRO, E.CIDADE, E.UF,"
        "       C.REFE_LATITUDE, C.REFE_LONGITUDE, C.CODIGO_CLIENTE"
        "  FROM KORVA_VEN.ROMANEIO R"
        "  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = R.CODIGO_EMPRESA"
        "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CGC = E.CGC"
        " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA");

    Q_LocalEntregaTrafegus = CriaConsulta(this, "Q_LocalEntregaTrafegus");
    Q_LocalEntregaTrafegus->SQL.Add("SELECT DISTINCT * FROM (" + SqlLocaisTrafegus(true) +
                                    ") ORDER BY ORDEM_CARREGAMENTO, CODIGO_CLIENTE");

    Q_ConhecimentosTrafegus = CriaConsulta(this, "Q_ConhecimentosTrafegus");
    Q_ConhecimentosTrafegus->SQL.Add(std::string("SELECT DISTINCT CT.NUMERO_DOCUMENTO, CT.VALOR_PRESTACAO_SERVICO_TOTAL,"
                                                 "       CT.ID_CTE") +
                                     kConhecimentosTrafegus +
                                     "   AND NVL(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) = :CODIGO_CLIENTE"
                                     " ORDER BY CT.ID_CTE");

    Q_NFeConhecimentosTrafegus = CriaConsulta(this, "Q_NFeConhecimentosTrafegus");
    Q_NFeConhecimentosTrafegus->SQL.Add(
        "SELECT NF.NUMERO_DOCUMENTO VNFI_NUMERO, NS.SEQUENCIAL_PEDIDO VNFI_PEDIDO, NF.VALOR_TOTAL VNFI_VALOR"
        "  FROM KORVA_FIS.CTE CT"
        "  JOIN KORVA_FIS.CTE_VIAGEM_PEDIDO VP ON VP.ID_CTE_VIAGEM = CT.ID_CTE_VIAGEM"
        "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = VP.SEQUENCIAL_PEDIDO"
        "  JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL"
        " WHERE CT.ID_CTE = :ID_CTE AND NS.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"
        "   AND NS.CODIGO_EMPRESA = :CODIGO_EMPRESA"
        " ORDER BY NF.NUMERO_DOCUMENTO");

    // The last delivery: the client of the load's first order in loading order.
    Q_ClienteUltimaEntregaTrafegus = CriaConsulta(this, "Q_ClienteUltimaEntregaTrafegus");
    Q_ClienteUltimaEntregaTrafegus->SQL.Add("SELECT * FROM (" + SqlLocaisTrafegus(false) +
                                            " ORDER BY P.ORDEM_CARREGAMENTO, P.SEQUENCIAL_PEDIDO) WHERE ROWNUM = 1");

    Q_ConhecimentoUltimaEntregaTrafegus = CriaConsulta(this, "Q_ConhecimentoUltimaEntregaTrafegus");
    Q_ConhecimentoUltimaEntregaTrafegus->SQL.Add(
        std::string("SELECT * FROM (SELECT CT.NUMERO_DOCUMENTO, CT.VALOR_PRESTACAO_SERVICO_TOTAL, CT.ID_CTE") +
        kConhecimentosTrafegus + " ORDER BY P.ORDEM_CARREGAMENTO, CT.ID_CTE) WHERE ROWNUM = 1");
}

void TF_IntegracaoMonitoramentoViagens::AbreViagemTrafegus() {
    Q_InserirViagemTrafegus->Close();
    Q_InserirViagemTrafegus->ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(vSequencialRomaneio);
    Q_InserirViagemTrafegus->ParamByName("CODIGO_EMPRESA").SetAsInteger(vCodigoEmpresa);
    Q_InserirViagemTrafegus->Open();
}

namespace {

void AbreCargaTrafegus(db::Query* q, double romaneio, int empresa) {
    q->Close();
    q->ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
    q->ParamByName("CODIGO_EMPRESA").SetAsInteger(empresa);
}

std::string CampoTrafegus(const db::Dataset* q, const char* coluna) {
    if (!q->Active() || q->IsEmpty()) return "";
    return Texto(q->FindField(coluna));
}

}  // namespace

// ---- lookups ---------------------------------------------------------------------

std::string TF_IntegracaoMonitoramentoViagens::BuscaTrafegus(const std::string&, const std::string& chave,
                                                           std::string& url) {
    ReiniciaRest();
    url = Texto(Q_ParametrosIntegracao->FieldByName("RECURSO")) + net::PercentEncode(chave);
    ExecutaRest("GET", url, "{}", true);
    VerificarStatusHttp(restResponse_.Status);
    return getCamposJsonString(restResponse_.Body, "codigo");
}

bool TF_IntegracaoMonitoramentoViagens::BuscarVeiculoTrafegus(const std::string& ARecurso, double AIdAPI) {
    exibirLog("Buscando veículo", ui::clBlack);
    ExigeRecurso(ARecurso, AIdAPI, ARecurso);
    const std::string placa = CampoTrafegus(Q_Romaneio, "PLACA_VEICULO");
    const std::string descricao = "BuscarVeiculo Placa: " + placa;
    std::string url;
    try {
        const std::string codigo = BuscaTrafegus(ARecurso, placa, url);
        if (!codigo.empty()) {
            exibirLog("Veículo encontrado, iniciando atualização do veículo", ui::clGreen);
            vMsgRetorno = "Sucesso";
            GravarLogIntegracao(ARecurso, 2, descricao, restResponse_.Body, url, NumeroRomaneio(),
                                restResponse_.Status, AIdAPI);
            ExecutaComando("UPDATE KORVA_FRO.EQUIPAMENTO SET ID_INTEGRACAO_TRAFEGUS = :CODIGO"
                           " WHERE CODIGO_EQUIPAMENTO = :EQUIPAMENTO",
                           {{"CODIGO", CodigoTrafegus(codigo)},
                            {"EQUIPAMENTO", Numero(Q_Romaneio->FieldByName("CODIGO_VEICULO"))}});
            return true;
        }
    } catch (const std::exception&) {
        vStatusCode = restResponse_.Status;
        vRecurso = ARecurso;
        vJsonEnvio.clear();
        vIdentificador = descricao;
        vMsgRetorno = "Falha";
        exibirLog("Atenção! Falha na Busca de Veículo - " + Mascara(restResponse_.Body), ui::clRed);
        throw;
    }
    exibirLog("Veículo não encontrado, iniciando inclusão do veículo", ui::clBlack);
    return EnviarVeiculoTrafegus("EnviarVeiculo", AIdAPI);
}

bool TF_IntegracaoMonitoramentoViagens::BuscarMotorista(const std::string& ARecurso, double AIdAPI) {
    exibirLog("Buscando motorista", ui::clBlack);
    ExigeRecurso(ARecurso, AIdAPI, ARecurso);
    const std::string cpf = CampoTrafegus(Q_Romaneio, "CPF_CNPJ_MOTORISTA");
    const std::string entidade = CampoTrafegus(Q_Romaneio, "ID_ENTIDADE_MOTORISTA");
    const std::string descricao = "BuscarMotorista Romaneio: " + NumeroRomaneio();
    std::string url;
    try {
        const std::string codigo = BuscaTrafegus(ARecurso, cpf, url);
        if (!codigo.empty()) {
            exibirLog("Motorista encontrado, iniciando atualização do motorista", ui::clGreen);
            vMsgRetorno = "Sucesso";
            GravarLogIntegracao(ARecurso, 2, descricao, restResponse_.Body, url, entidade, restResponse_.Status,
                                AIdAPI);
            ExecutaComando("UPDATE KORVA_RH.FUNCIONARIO SET ID_MOTORISTA_TRAFEGUS = :CODIGO WHERE ID_ENTIDADE = :ID",
                           {{"CODIGO", CodigoTrafegus(codigo)}, {"ID", Numero(Q_Romaneio->FieldByName("ID_ENTIDADE_MOTORISTA"))}});
            return true;
        }
    } catch (const std::exception&) {
        vStatusCode = restResponse_.Status;
        vRecurso = ARecurso;
        vJsonEnvio.clear();
        vIdentificador = descricao;
        vMsgRetorno = "Falha";
        exibirLog("Atenção! Falha na Busca de Motorista - " + Mascara(restResponse_.Body), ui::clRed);
        throw;
    }
    exibirLog("Motorista não encontrado, iniciando inclusão do motorista", ui::clBlack);
    EnviarMotorista("EnviarMotorista", AIdAPI);
    return true;
}

bool TF_IntegracaoMonitoramentoViagens::BuscarAjudante(const std::string& ARecurso, double AIdAPI) {
    exibirLog("Buscando Ajudante", ui::clBlack);
    ExigeRecurso(ARecurso, AIdAPI, ARecurso);
    const std::string cpf = CampoTrafegus(Q_BuscaAjudanteRomaneio, "CPF_CNPJ_ENTREGADOR");
    const std::string entidade = CampoTrafegus(Q_BuscaAjudanteRomaneio, "ID_ENTIDADE_ENTREGADOR");
    const std::string descricao = "BuscarAjudante Romaneio:" + NumeroRomaneio();
    std::string url;
    try {
        const std::string codigo = BuscaTrafegus(ARecurso, cpf, url);
        GravarLogIntegracao(ARecurso, 2, descricao, restResponse_.Body, url, entidade, restResponse_.Status, AIdAPI);
        if (!codigo.empty()) {
            exibirLog("Ajudante encontrado, iniciando atualização do ajudante", ui::clBlack);
            ExecutaComando("UPDATE KORVA_RH.FUNCIONARIO SET ID_MOTORISTA_TRAFEGUS = :CODIGO WHERE ID_ENTIDADE = :ID",
                           {{"CODIGO", CodigoTrafegus(codigo)},
                            {"ID", Numero(Q_BuscaAjudanteRomaneio->FieldByName("ID_ENTIDADE_ENTREGADOR"))}});
            return true;
        }
    } catch (const std::exception&) {
        vStatusCode = restResponse_.Status;
        vRecurso = ARecurso;
        vJsonEnvio = "{}";
        vIdentificador = descricao;
        exibirLog("Atenção! Falha na Busca do Ajudante - " + Mascara(restResponse_.Body), ui::clRed);
        throw;
    }
    exibirLog("Ajudante não encontrado, iniciando inclusão do ajudante", ui::clGreen);
    EnviarAjudante("EnviarAjudante", AIdAPI);
    return true;
}

bool TF_IntegracaoMonitoramentoViagens::BuscarTransportador(const std::string& ARecurso, double AIdAPI) {
    exibirLog("Buscando Transportador", ui::clBlack);
    ExigeRecurso(ARecurso, AIdAPI, ARecurso);
    AbreViagemTrafegus();
    const std::string documento = CampoTrafegus(Q_InserirViagemTrafegus, "DOCUMENTO_TRANSPORTADOR");
    const std::string descricao = "BuscarTransportador Romaneio: " + NumeroRomaneio();
    std::string url;
    try {
        const std::string codigo = BuscaTrafegus(ARecurso, documento, url);
        if (!codigo.empty()) {
            exibirLog("Transportador encontrado", ui::clGreen);
            vMsgRetorno = "Sucesso";
            GravarLogIntegracao(ARecurso, 2, descricao, restResponse_.Body, url, documento, restResponse_.Status,
                                AIdAPI);
            return true;
        }
    } catch (const std::exception&) {
        vStatusCode = restResponse_.Status;
        vRecurso = ARecurso;
        vJsonEnvio = "{}";
        vIdentificador = descricao;
        vMsgRetorno = "Falha";
        exibirLog("Atenção! Falha na Busca do Transportador - " + Mascara(restResponse_.Body), ui::clRed);
        throw;
    }
    exibirLog("Transportador não encontrado, iniciando inclusão do transportador", ui::clGreen);
    EnviarTransportador("EnviarTransportador", AIdAPI);
    return true;
}

// ---- registrations ---------------------------------------------------------------

std::string TF_IntegracaoMonitoramentoViagens::EnviaTrafegus(const std::string& entidade, const net::Json& objeto,
                                                           std::string& corpo) {
    ReiniciaRest();
    // The service takes each entity as the one element of a list under its name.
    corpo = "{\"" + entidade + "\":[" + objeto.dump() + "]}";
    ExecutaRest("POST", Texto(Q_ParametrosIntegracao->FieldByName("RECURSO")), corpo, true);
    return restResponse_.Body;
}

bool TF_IntegracaoMonitoramentoViagens::EnviarVeiculoTrafegus(const std::string& ARecurso, double AIdAPI) {
    exibirLog("Enviando veículo", ui::clBlack);
    ExigeRecurso(ARecurso, AIdAPI, ARecurso);
    const std::string placa = CampoTrafegus(Q_Romaneio, "PLACA_VEICULO");
    const std::string descricao = "EnviarVeiculo Placa: " + placa;
    net::Json objeto = net::Json::object();
    objeto["placa"] = placa;
    objeto["tipo_veiculo"] = CampoTrafegus(Q_Romaneio, "TIPO_RODADO");
    std::string corpo;
    try {
        const std::string resposta = EnviaTrafegus("veiculo", objeto, corpo);
        const std::string codigo = getCamposJsonString(resposta, "codigo_veiculo");
        if (!codigo.empty()) {
            ExecutaComando("UPDATE KORVA_FRO.EQUIPAMENTO SET ID_INTEGRACAO_TRAFEGUS = :CODIGO"
                           " WHERE CODIGO_EQUIPAMENTO = :EQUIPAMENTO",
                           {{"CODIGO", CodigoTrafegus(codigo)},
                            {"EQUIPAMENTO", Numero(Q_Romaneio->FieldByName("CODIGO_VEICULO"))}});
            vMsgRetorno = "Sucesso";
            GravarLogIntegracao(ARecurso, 0, descricao, resposta, corpo, NumeroRomaneio(), restResponse_.Status,
                                AIdAPI);
            exibirLog("Veículo enviado com sucesso!", ui::clGreen);
        } else {
            exibirLog("Falha! " + Mascara(MembroTextoTrafegus(resposta, "error")), ui::clRed);
            vErro = true;
            vMsgRetorno = "Falha";
        }
        return true;
    } catch (const std::exception&) {
        vStatusCode = restResponse_.Status;
        vRecurso = ARecurso;
        vJsonEnvio = Mascara(corpo);
        vIdentificador = descricao;
        vMsgRetorno = "Falha";
        exibirLog("Atenção! Falha no Envio de Veículo - " + Mascara(MembroTextoTrafegus(restResponse_.Body, "error")),
                  ui::clRed);
        rtl::Abort();
    }
}

bool TF_IntegracaoMonitoramentoViagens::EnviarMotorista(const std::string& ARecurso, double AIdAPI) {
    exibirLog("Enviando Motorista", ui::clBlack);
    ExigeRecurso(ARecurso, AIdAPI, ARecurso);
    const std::string descricao = "EnviarMotorista Romaneio: " + NumeroRomaneio();
    const std::string entidade = CampoTrafegus(Q_Romaneio, "ID_ENTIDADE_MOTORISTA");
    net::Json objeto = net::Json::object();
    objeto["cpf_motorista"] = CampoTrafegus(Q_Romaneio, "CPF_CNPJ_MOTORISTA");
    objeto["nome"] = CampoTrafegus(Q_Romaneio, "NOME");
    std::string corpo;
    try {
        const std::string resposta = EnviaTrafegus("motorista", objeto, corpo);
        const std::string codigo = getCamposJsonString(resposta, "codigo_motorista");
        if (!codigo.empty()) {
            ExecutaComando("UPDATE KORVA_RH.FUNCIONARIO SET ID_MOTORISTA_TRAFEGUS = :CODIGO WHERE ID_ENTIDADE = :ID",
                           {{"CODIGO", CodigoTrafegus(codigo)}, {"ID", Numero(Q_Romaneio->FieldByName("ID_ENTIDADE_MOTORISTA"))}});
            exibirLog("Motorista enviado com sucesso!", ui::clGreen);
            vMsgRetorno = "Sucesso";
            GravarLogIntegracao(ARecurso, 0, descricao, resposta, corpo, entidade, restResponse_.Status, AIdAPI);
        } else {
            exibirLog("Falha! " + Mascara(MembroTextoTrafegus(resposta, "error")), ui::clRed);
            vErro = true;
            vMsgRetorno = "Falha";
            GravarLogIntegracao(ARecurso, 0, descricao, resposta, corpo, entidade, 999, AIdAPI);
        }
        return true;
    } catch (const std::exception&) {
        vStatusCode = restResponse_.Status;
        vRecurso = ARecurso;
        vJsonEnvio = Mascara(corpo);
        vIdentificador = descricao;
        vMsgRetorno = "Falha";
        exibirLog("Atenção! Falha no Envio do Motorista - " + Mascara(MembroTextoTrafegus(restResponse_.Body, "error")),
                  ui::clRed);
        rtl::Abort();
    }
}

bool TF_IntegracaoMonitoramentoViagens::EnviarAjudante(const std::string& ARecurso, double AIdAPI) {
    exibirLog("Enviando ajudante", ui::clBlack);
    ExigeRecurso(ARecurso, AIdAPI, ARecurso);
    const std::string descricao = "EnviarAjudante Romaneio: " + NumeroRomaneio();
    const std::string entidade = CampoTrafegus(Q_BuscaAjudanteRomaneio, "ID_ENTIDADE_ENTREGADOR");
    net::Json objeto = net::Json::object();
    objeto["cpf_ajudante"] = CampoTrafegus(Q_BuscaAjudanteRomaneio, "CPF_CNPJ_ENTREGADOR");
    objeto["nome"] = CampoTrafegus(Q_BuscaAjudanteRomaneio, "ENTREGADOR_NOME");
    std::string corpo;
    try {
        const std::string resposta = EnviaTrafegus("ajudante", objeto, corpo);
        GravarLogIntegracao(ARecurso, 0, descricao, resposta, corpo, entidade, restResponse_.Status, AIdAPI);
        const std::string codigo = getCamposJsonString(resposta, "codigo_embarcador");
        if (!codigo.empty()) {
            ExecutaComando("UPDATE KORVA_RH.FUNCIONARIO SET ID_MOTORISTA_TRAFEGUS = :CODIGO WHERE ID_ENTIDADE = :ID",
                           {{"CODIGO", CodigoTrafegus(codigo)},
                            {"ID", Numero(Q_BuscaAjudanteRomaneio->FieldByName("ID_ENTIDADE_ENTREGADOR"))}});
            exibirLog("Ajudante enviado com sucesso!", ui::clGreen);
        } else {
            exibirLog("Falha! " + Mascara(MembroTextoTrafegus(resposta, "error")), ui::clRed);
            GravarLogIntegracao(ARecurso, 0, descricao, resposta, corpo, entidade, 999, AIdAPI);
            // A trip must not go out with an assistant the service does not know.
            vErro = true;
        }
        return true;
    } catch (const std::exception&) {
        vStatusCode = restResponse_.Status;
        vRecurso = ARecurso;
        vJsonEnvio = Mascara(corpo);
        vIdentificador = descricao;
        exibirLog("Atenção! Falha no Envio do Ajudante - " + Mascara(MembroTextoTrafegus(restResponse_.Body, "error")),
                  ui::clRed);
        rtl::Abort();
    }
}

bool TF_IntegracaoMonitoramentoViagens::EnviarTransportador(const std::string& ARecurso, double AIdAPI) {
    exibirLog("Enviando Transportador", ui::clBlack);
    ExigeRecurso(ARecurso, AIdAPI, ARecurso);
    const std::string descricao = "EnviarTransportador Romaneio: " + NumeroRomaneio();
    const std::string documento = CampoTrafegus(Q_InserirViagemTrafegus, "DOCUMENTO_TRANSPORTADOR");
    const std::string razao = CampoTrafegus(Q_InserirViagemTrafegus, "RAZAO_SOCIAL");
    net::Json objeto = net::Json::object();
    objeto["documento_transportador"] = documento;
    objeto["tipo_pessoa"] = "pjur";
    objeto["nome"] = razao;
    objeto["razao_social"] = razao;
    std::string corpo;
    try {
        const std::string resposta = EnviaTrafegus("transportador", objeto, corpo);
        if (!getCamposJsonString(resposta, "codigo_transportador").empty()) {
            exibirLog("Transportador enviado com sucesso!", ui::clGreen);
            vMsgRetorno = "Sucesso";
            GravarLogIntegracao(ARecurso, 0, descricao, resposta, corpo, documento, restResponse_.Status, AIdAPI);
        } else {
            exibirLog("Falha! " + Mascara(MembroTextoTrafegus(resposta, "error")), ui::clRed);
            vErro = true;
            vMsgRetorno = "Falha";
            GravarLogIntegracao(ARecurso, 0, descricao, resposta, corpo, documento, 999, AIdAPI);
        }
        return true;
    } catch (const std::exception&) {
        vStatusCode = restResponse_.Status;
        vRecurso = ARecurso;
        vJsonEnvio = Mascara(corpo);
        vIdentificador = descricao;
        vMsgRetorno = "Falha";
        exibirLog("Atenção! Falha no Envio do Transportador - " +
                      Mascara(MembroTextoTrafegus(restResponse_.Body, "error")),
                  ui::clRed);
        rtl::Abort();
    }
}

// ---- updates of registered entities ---------------------------------------------

bool TF_IntegracaoMonitoramentoViagens::AtualizaTrafegus(const AtualizacaoTrafegus& a, const std::string& ARecurso,
                                                       double AIdAPI) {
    exibirLog(a.linha, ui::clBlack);
    ExigeRecurso(ARecurso, AIdAPI, ARecurso);
    // The update takes the registration's object as it is, without the list.
    const std::string corpo = a.objeto.dump();
    bool atualizado = false;
    std::string erro;
    try {
        ReiniciaRest();
        ExecutaRest("PUT", Texto(Q_ParametrosIntegracao->FieldByName("RECURSO")) + net::PercentEncode(a.chave), corpo,
                    true);
        atualizado = restResponse_.Status == 200;
    } catch (const std::exception& e) {
        // No answer, or one of 500 and above: the failure below.
        erro = e.what();
    }
    if (atualizado) {
        const std::string codigo = getCamposJsonString(restResponse_.Body, a.membroCodigo);
        if (!codigo.empty()) ExecutaComando(a.sqlCodigo, {{"CODIGO", CodigoTrafegus(codigo)}, {"ID", a.idLinha}});
        GravarLogIntegracao(ARecurso, 1, a.descricao, restResponse_.Body, corpo, a.chaveLog, restResponse_.Status,
                            AIdAPI);
    } else {
        vStatusCode = restResponse_.Status;
        vRecurso = ARecurso;
        vJsonEnvio = Mascara(corpo);
        vIdentificador = a.descricao;
        vMsgRetorno = "Falha";
        exibirLog(std::string(a.falha) + Mascara(restResponse_.Body.empty() ? erro : restResponse_.Body), ui::clRed);
        rtl::Abort();
    }
    return true;
}

bool TF_IntegracaoMonitoramentoViagens::AtualizarVeiculo(const std::string& ARecurso, double AIdAPI) {
    AtualizacaoTrafegus a;
    a.linha = "Atualizando veículo";
    a.chave = CampoTrafegus(Q_Romaneio, "PLACA_VEICULO");
    a.objeto["placa"] = a.chave;
    a.objeto["tipo_veiculo"] = CampoTrafegus(Q_Romaneio, "TIPO_RODADO");
    a.membroCodigo = "codigo";
    a.sqlCodigo = "UPDATE KORVA_FRO.EQUIPAMENTO SET ID_INTEGRACAO_TRAFEGUS = :CODIGO WHERE CODIGO_EQUIPAMENTO = :ID";
    a.idLinha = Numero(Q_Romaneio->FieldByName("CODIGO_VEICULO"));
    a.descricao = a.chave;
    a.chaveLog = NumeroRomaneio();
    a.falha = "Atenção! Falha na Atualização do Veículo - ";
    return AtualizaTrafegus(a, ARecurso, AIdAPI);
}

TF_IntegracaoMonitoramentoViagens::AtualizacaoTrafegus TF_IntegracaoMonitoramentoViagens::AtualizacaoPessoaTrafegus(
    const db::Dataset* q, const char* colunaEntidade, const char* colunaDocumento, const char* membroDocumento,
    const char* colunaNome) {
    AtualizacaoTrafegus a;
    a.objeto[membroDocumento] = CampoTrafegus(q, colunaDocumento);
    a.objeto["nome"] = CampoTrafegus(q, colunaNome);
    a.sqlCodigo = "UPDATE KORVA_RH.FUNCIONARIO SET ID_MOTORISTA_TRAFEGUS = :CODIGO WHERE ID_ENTIDADE = :ID";
    a.idLinha = Numero(q->FieldByName(colunaEntidade));
    a.descricao = NumeroRomaneio();
    a.chaveLog = CampoTrafegus(q, colunaEntidade);
    return a;
}

bool TF_IntegracaoMonitoramentoViagens::AtualizarMotorista(const std::string& ARecurso, double AIdAPI) {
    AtualizacaoTrafegus a =
        AtualizacaoPessoaTrafegus(Q_Romaneio, "ID_ENTIDADE_MOTORISTA", "CPF_CNPJ_MOTORISTA", "cpf_motorista", "NOME");
    a.linha = "Atualizando motorista";
    a.chave = CampoTrafegus(Q_Romaneio, "ID_MOTORISTA_TRAFEGUS");
    a.membroCodigo = "codigo";
    a.falha = "Atenção! Falha na Atualização do Motorista - ";
    return AtualizaTrafegus(a, ARecurso, AIdAPI);
}

bool TF_IntegracaoMonitoramentoViagens::AtualizarAjudante(const std::string& ARecurso, double AIdAPI) {
    AtualizacaoTrafegus a = AtualizacaoPessoaTrafegus(Q_BuscaAjudanteRomaneio, "ID_ENTIDADE_ENTREGADOR",
                                                      "CPF_CNPJ_ENTREGADOR", "cpf_ajudante", "ENTREGADOR_NOME");
    a.linha = "Atualizando judante";
    a.chave = CampoTrafegus(Q_BuscaAjudanteRomaneio, "CPF_CNPJ_ENTREGADOR");
    a.membroCodigo = "codigo_embarcador";
    a.falha = "Atenção! Falha na Atualização do Ajudante - ";
    return AtualizaTrafegus(a, ARecurso, AIdAPI);
}

// ---- the trip ------------------------------------------------------------------------

std::string TF_IntegracaoMonitoramentoViagens::MensagemViagem() {
    for (db::Query* q : {Q_InserirViagemTrafegus, Q_VeiculoTrafegus, Q_MotoristaTrafegus, Q_OrigemEmpresaTrafegus,
                         Q_ClienteUltimaEntregaTrafegus, Q_LocalEntregaTrafegus}) {
        AbreCargaTrafegus(q, vSequencialRomaneio, vCodigoEmpresa);
        q->Open();
    }
    // The CT-e of a place (with their invoices), when it has any.
    auto conhecimentos = [this](db::Query* q, net::Json& local) {
        if (q->IsEmpty()) return;
        net::Json lista = net::Json::array();
        for (q->First(); !q->Eof(); q->Next()) {
            net::Json cte = net::Json::object();
            cte["vlco_numero"] = Texto(q->FieldByName("NUMERO_DOCUMENTO"));
            cte["vlco_valor"] = Texto(q->FieldByName("VALOR_PRESTACAO_SERVICO_TOTAL"));
            AbreCargaTrafegus(Q_NFeConhecimentosTrafegus, vSequencialRomaneio, vCodigoEmpresa);
            Q_NFeConhecimentosTrafegus->ParamByName("ID_CTE").SetAsFloat(Numero(q->FieldByName("ID_CTE")));
            Q_NFeConhecimentosTrafegus->Open();
            net::Json notas = net::Json::array();
            for (Q_NFeConhecimentosTrafegus->First(); !Q_NFeConhecimentosTrafegus->Eof();
                 Q_NFeConhecimentosTrafegus->Next()) {
                net::Json nf = net::Json::object();
                for (const char* c : {"vnfi_numero", "vnfi_pedido", "vnfi_valor"})
                    nf[c] = Texto(Q_NFeConhecimentosTrafegus->FieldByName(c));
                notas.push_back(std::move(nf));
            }
            cte["notas_fiscais"] = std::move(notas);
            lista.push_back(std::move(cte));
        }
        local["conhecimentos"] = std::move(lista);
    };
    struct Fontes {
        const char* descricao;
        const char* cidade;
        const char* estado;
        const char* latitude;
        const char* longitude;
    };
    auto local = [](const db::Dataset* q, const Fontes& f) {
        net::Json l = net::Json::object();
        l["vloc_descricao"] = CampoTrafegus(q, f.descricao);
        l["logradouro"] = CampoTrafegus(q, "ENDERECO");
        l["complemento"] = "";
        l["cep"] = CampoTrafegus(q, "CEP");
        l["numero"] = CampoTrafegus(q, "NUMERO");
        l["bairro"] = CampoTrafegus(q, "BAIRRO");
        l["cida_descricao_ibge"] = CampoTrafegus(q, f.cidade);
        l["sigla_estado"] = CampoTrafegus(q, f.estado);
        l["pais"] = "";
        l["refe_latitude"] = CampoTrafegus(q, f.latitude);
        l["refe_longitude"] = CampoTrafegus(q, f.longitude);
        return l;
    };
    const Fontes origem{"NOME_FANTASIA", "CIDADE", "UF", "REFE_LATITUDE", "REFE_LONGITUDE"};
    const Fontes entrega{"NOME_FANTASIA", "CODIGO_MUNICIPIO_IBGE", "ESTADO", "LATITUDE", "LONGITUDE"};

    net::Json viagem = net::Json::object();
    const db::Query* v = Q_InserirViagemTrafegus;
    if (!v->IsEmpty()) {
        for (const char* c : {"viag_codigo_externo", "viag_ttra_codigo", "viag_pgpg_codigo", "documento_transportador",
                              "cnpj_emba"})
            viagem[c] = Texto(v->FieldByName(c));
        // The service reads the load's value with a decimal point, whatever
        // the workstation writes.
        const db::Field& valor = v->FieldByName("VIAG_VALOR_CARGA");
        viagem["viag_valor_carga"] = valor.IsNull() ? std::string() : rtl::StringReplace(rtl::FormatFloat("0.00", valor.AsFloat()), ",", ".", rtl::rfReplaceAll);
        net::Json veiculos = net::Json::array();
        for (Q_VeiculoTrafegus->First(); !Q_VeiculoTrafegus->Eof(); Q_VeiculoTrafegus->Next())
            veiculos.push_back({{"placa", Texto(Q_VeiculoTrafegus->FieldByName("PLACA"))}});
        viagem["veiculos"] = std::move(veiculos);
        net::Json motoristas = net::Json::array();
        for (Q_MotoristaTrafegus->First(); !Q_MotoristaTrafegus->Eof(); Q_MotoristaTrafegus->Next())
            motoristas.push_back({{"cpf_moto", Texto(Q_MotoristaTrafegus->FieldByName("CPF_MOTO"))}});
        viagem["motoristas"] = std::move(motoristas);
        const rtl::TDateTime agora = rtl::GetClock().Now();
        viagem["viag_previsao_inicio"] = DataIsoTrafegus(agora + 600.0 / 86400.0);
        viagem["viag_previsao_fim"] = DataIsoTrafegus(agora + 1.0);
        viagem["coordenadas"] = CampoTrafegus(Q_Romaneio, "POLYLINE_ROTEIRIZADOR");
        viagem["origem"] = local(Q_OrigemEmpresaTrafegus, origem);
        net::Json locais = net::Json::array();
        for (Q_LocalEntregaTrafegus->First(); !Q_LocalEntregaTrafegus->Eof(); Q_LocalEntregaTrafegus->Next()) {
            net::Json l = local(Q_LocalEntregaTrafegus, entrega);
            AbreCargaTrafegus(Q_ConhecimentosTrafegus, vSequencialRomaneio, vCodigoEmpresa);
            Q_ConhecimentosTrafegus->ParamByName("CODIGO_CLIENTE")
                .SetAsFloat(Numero(Q_LocalEntregaTrafegus->FieldByName("CODIGO_CLIENTE")));
            Q_ConhecimentosTrafegus->Open();
            conhecimentos(Q_ConhecimentosTrafegus, l);
            locais.push_back(std::move(l));
        }
        viagem["locais"] = std::move(locais);
        net::Json destino = local(Q_ClienteUltimaEntregaTrafegus, entrega);
        AbreCargaTrafegus(Q_ConhecimentoUltimaEntregaTrafegus, vSequencialRomaneio, vCodigoEmpresa);
        Q_ConhecimentoUltimaEntregaTrafegus->Open();
        conhecimentos(Q_ConhecimentoUltimaEntregaTrafegus, destino);
        viagem["destino"] = std::move(destino);
    }
    net::Json raiz = net::Json::object();
    raiz["viagem"] = net::Json::array({std::move(viagem)});
    return raiz.dump(2);
}

void TF_IntegracaoMonitoramentoViagens::AtualizaStatusRomaneio(int status, const rtl::Variant& idViagem) {
    if (idViagem.IsNullOrEmpty())
        ExecutaComando("UPDATE KORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = :STATUS WHERE SEQUENCIAL_ROMANEIO = :R",
                       {{"STATUS", rtl::IntToStr(status)}, {"R", vSequencialRomaneio}});
    else
        ExecutaComando("UPDATE KORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = :STATUS, ID_VIAGEM_TRAFEGUS = :VIAGEM"
                       " WHERE SEQUENCIAL_ROMANEIO = :R",
                       {{"STATUS", rtl::IntToStr(status)}, {"VIAGEM", idViagem}, {"R", vSequencialRomaneio}});
}

bool TF_IntegracaoMonitoramentoViagens::InserirViagem(const std::string& ARecurso, double AIdAPI) {
    exibirLog("Enviando Viagem", ui::clBlack);
    ExigeRecurso(ARecurso, AIdAPI, ARecurso);
    const std::string mensagem = MensagemViagem();
    const std::string descricao = "InserirViagem Romaneio: " + NumeroRomaneio();
    std::string erros;
    try {
        ReiniciaRest();
        vMsgRetorno.clear();
        ExecutaRest("POST", Texto(Q_ParametrosIntegracao->FieldByName("RECURSO")), mensagem, true);
        erros = ListaErrosTrafegus(restResponse_.Body);
        VerificarStatusHttp(restResponse_.Status);
        const std::string codigo = getCamposJsonString(restResponse_.Body, "cod_viagem");
        if (!codigo.empty()) {
            vStatusCode = restResponse_.Status;
            AtualizaStatusRomaneio(1, CodigoTrafegus(codigo));
            exibirLog("Viagem enviado com sucesso!", ui::clGreen);
            vMsgRetorno = "Sucesso";
            vViagemFaturada = true;
            GravarLogIntegracao(ARecurso, 0, descricao, restResponse_.Body, mensagem, NumeroRomaneio(),
                                restResponse_.Status, AIdAPI);
        } else {
            exibirLog(erros, ui::clRed);
            vErro = true;
            vMsgRetorno = "Falha";
            GravarLogIntegracao(ARecurso, 0, descricao, restResponse_.Body, mensagem, NumeroRomaneio(), 999, AIdAPI);
        }
        return true;
    } catch (const std::exception&) {
        vStatusCode = restResponse_.Status;
        vRecurso = "enviarViagem";
        vJsonEnvio = mensagem;
        vIdentificador = descricao;
        vMsgRetorno = "Falha";
        exibirLog("Atenção! Falha no Envio de Viagem - " + erros, ui::clRed);
        throw;
    }
}

bool TF_IntegracaoMonitoramentoViagens::MudaStatusViagem(const std::string& ARecurso, double AIdAPI,
                                                        int novoStatus) {
    const bool efetiva = novoStatus == 1;
    ExigeRecurso(ARecurso, AIdAPI, ARecurso);
    CarregaDadosRomaneio(vCodigoEmpresa, vSequencialRomaneio);
    const std::string idViagem = CampoTrafegus(Q_Romaneio, "ID_VIAGEM_TRAFEGUS");
    const std::string corpo = " {\"status_viagem\": {\"id_novo_status\": " + rtl::IntToStr(novoStatus) + "}}";
    try {
        ReiniciaRest();
        ExecutaRest("PUT",
                    rtl::StringReplace(Texto(Q_ParametrosIntegracao->FieldByName("RECURSO")), ":id_viagem",
                                       net::PercentEncode(idViagem), rtl::rfReplaceAll),
                    corpo, true);
        if (restResponse_.Status == 201) {
            vStatusCode = 201;
            AtualizaStatusRomaneio(efetiva ? 2 : 3, rtl::Null());
            exibirLog(efetiva ? "Viagem Efetivada com sucesso!" : "Viagem Cancelada com sucesso!", ui::clGreen);
            if (efetiva) vMsgRetorno = "Sucesso";
            GravarLogIntegracao(ARecurso, 0, efetiva ? "Efetivando viagem" : "Cancelamento viagem",
                                restResponse_.Body, "{}", NumeroRomaneio(), 201, AIdAPI);
        } else {
            exibirLog(Mascara(restResponse_.Body), ui::clRed);
            if (efetiva) {
                vMsgRetorno = "Falha";
                GravarLogIntegracao(ARecurso, 0, "Efetivando viagem", restResponse_.Body, "{}", NumeroRomaneio(),
                                    restResponse_.Status, AIdAPI);
            }
        }
        return true;
    } catch (const std::exception&) {
        vStatusCode = restResponse_.Status;
        vJsonEnvio = "{}";
        if (efetiva) {
            vRecurso = "efetivarviagem";
            vIdentificador = "Efetivando viagem Pendente";
            vMsgRetorno = "Falha";
            exibirLog("Atenção! Falha na efetivação da viagem - " + Mascara(restResponse_.Body), ui::clRed);
            rtl::Abort();
        }
        vRecurso = "CancelarViagem";
        vIdentificador = "Cancelamento viagem Pendente";
        exibirLog("Atenção! Falha no cancelamento da viagem - " + Mascara(restResponse_.Body) +
                      ", verique no console de integração",
                  ui::clRed);
        return false;
    }
}

bool TF_IntegracaoMonitoramentoViagens::AtualizarViagem(const std::string& ARecurso, double AIdAPI) {
    exibirLog("Efetivando Viagem", ui::clBlack);
    return MudaStatusViagem(ARecurso, AIdAPI, 1);
}

bool TF_IntegracaoMonitoramentoViagens::CancelarViagem(const std::string& ARecurso, double AIdAPI) {
    exibirLog("CancelarViagem", ui::clBlack);
    return MudaStatusViagem(ARecurso, AIdAPI, 2);
}

}  // namespace korva
