// The Ravex resources of the console: the invoiced trip of a load with its
// deliveries, invoices and invoice items, the trip's cancellation, the
// vehicle of Envia Carga (vehicle type, carrier, vehicle) and the master data
// the route planner needs first (reference group, state, city, point of
// reference, products). Every call goes with the bearer token of the
// password grant; the id Ravex answers is written on the application's row
// at once, before the log row, so that nothing registered is forgotten; a
// value put into an address is percent-encoded.
#include <exception>
#include <map>
#include <vector>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "logistics/U_IntegracaoMonitoramentoViagens.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/net/url.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

const char* const kCaudaRavex = ", verifique no console de integração";
const char* const kCaudaVeriqueRavex = ", verique no console de integração";

// One row of a source query, kept while the steps reopen the query.
struct LinhaRavex {
    std::map<std::string, std::string> textos;
    std::map<std::string, rtl::Variant> valores;
    std::string T(const std::string& coluna) const {
        auto it = textos.find(rtl::UpperCase(coluna));
        return it == textos.end() ? std::string() : it->second;
    }
    rtl::Variant V(const std::string& coluna) const {
        auto it = valores.find(rtl::UpperCase(coluna));
        return it == valores.end() ? rtl::Variant() : it->second;
    }
};

LinhaRavex LinhaAtualRavex(const db::Dataset& q) {
    LinhaRavex l;
    if (!q.Active() || q.IsEmpty()) return l;
    for (db::Field* f : q.FieldList()) {
        const std::string nome = rtl::UpperCase(f->FieldName());
        l.textos[nome] = Texto(*f);
        l.valores[nome] = f->Value();
    }
    return l;
}

std::vector<LinhaRavex> LinhasRavex(db::Query* q) {
    std::vector<LinhaRavex> r;
    if (!q->Active()) return r;
    for (q->First(); !q->Eof(); q->Next()) r.push_back(LinhaAtualRavex(*q));
    q->First();
    return r;
}

// An id column that holds no id yet: empty, or the 0 the queries put for null.
bool SemIdRavex(const std::string& id) {
    const std::string t = rtl::Trim(id);
    return t.empty() || t == "0";
}

// The address with every occurrence of the token replaced by the value,
// percent-encoded.
std::string TrocaTokenRavex(const std::string& endereco, const std::string& token, const std::string& valor) {
    return rtl::StringReplace(endereco, token, net::PercentEncode(valor), rtl::rfReplaceAll);
}

// Local date and time as Ravex reads it, without conversion.
std::string IsoRavex(rtl::TDateTime dt) { return rtl::FormatDateTime("yyyy-mm-dd'T'hh:nn:ss.zzz", dt) + "Z"; }

// Numbers of the marked fields: the first comma becomes a point.
std::string PontoRavex(std::string texto) {
    const size_t p = texto.find(',');
    if (p != std::string::npos) texto[p] = '.';
    return texto;
}

// A success without the id it registers is no registration.
std::string IdRegistradoRavex(TF_IntegracaoMonitoramentoViagens& c, const std::string& resposta, const char* membro) {
    const std::string id = c.getCamposJsonString(resposta, membro);
    if (id.empty() || id == "null") throw rtl::Exception("A resposta da Ravex não traz o id registrado.");
    return id;
}

// Other answers handled as a failure.
bool ComoFalhaRavex(const std::string&) { rtl::Abort(); }

void AbreRavex(db::Query* q, const std::vector<std::pair<const char*, rtl::Variant>>& params) {
    q->Close();
    for (const auto& p : params) q->ParamByName(p.first).SetValue(p.second);
    q->Open();
}

}  // namespace

// ---- source queries ------------------------------------------------------------

void TF_IntegracaoMonitoramentoViagens::ConstroiConsultasRavex() {
    // The load of the company (0: any), not a transhipment, not cancelled,
    // with no returned invoice among its orders' exit invoices.
    Q_ViagemFaturada = CriaConsulta(this, "Q_ViagemFaturada");
    Q_ViagemFaturada->SQL.Add(
        "SELECT R.SEQUENCIAL_ROMANEIO IDENTIFICADOR, 0 TEMPERATURAMINIMA, 0 TEMPERATURAMAXIMA, 0 DIVISAOEMPRESARIAL,"
        "       0 ORIGEMID, 0 DESTINOID, 0 TABELAFRETEID, 0 MOTORISTAID, 0 VIAGEMPLANEJADAID, 0 PROJETOID, 'DIS' TIPO,"
        "       (SELECT SUM(N.PESO_BRUTO) FROM KORVA_MAT.NOTA_SAIDA N"
        "         WHERE N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) PESOBRUTOTOTAL,"
        "       (SELECT SUM(N.PESO_LIQUIDO) FROM KORVA_MAT.NOTA_SAIDA N"
        "         WHERE N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) PESOLIQUIDOTOTAL,"
        "       (SELECT SUM(N.VALOR_TOTAL) FROM KORVA_MAT.NOTA_SAIDA N"
        "         WHERE N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) VALOR,"
        "       (SELECT SUM(N.QUANTIDADE_VOLUMES) FROM KORVA_MAT.NOTA_SAIDA N"
        "         WHERE N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) QUANTIDADECAIXAS,"
        "       R.KM_FINAL KMESTIMADO, PV.ID_EMBARCADOR_RAVEX, PV.ID_EMPRESA_RAVEX UNIDADEID,"
        "       PR.ID_INTEGRACAO_RAVEX COOPERATIVAID, PR.ID_INTEGRACAO_RAVEX TRANSPORTADORAID,"
        "       E.ID_INTEGRACAO_RAVEX VEICULOID, NVL(R.ID_VIAGEM_MONITORAMENTO, '0') ID_MONITORAMENTO"
        "  FROM KORVA_VEN.ROMANEIO R"
        "  LEFT JOIN KORVA_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = R.CODIGO_EMPRESA"
        "  LEFT JOIN KORVA_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO"
        "  LEFT JOIN KORVA_FRO.PROPRIETARIO PR ON PR.CODIGO_PROPRIETARIO = E.CODIGO_PROPRIETARIO"
        " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"
        "   AND (R.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0)"
        "   AND NVL(R.TRANSBORDO_CARGA, 0) = 0 AND NVL(R.SITUACAO, ' ') <> 'C'"
        "   AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.PEDIDO P"
        "                     JOIN KORVA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
        "                     JOIN KORVA_MAT.NOTA_DEVOLUCAO D ON D.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA"
        "                    WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO)");

    // The deliveries: the load's orders from the highest loading order down,
    // numbered in that order; the place of each is its delivery place when
    // it has one, else its customer.
    auto lugar = [](const std::string& local, const std::string& cliente) {
        return "NVL2(P.ID_LOCAL_ENTREGA, " + local + ", " + cliente + ")";
    };
    Q_Entregas = CriaConsulta(this, "Q_Entregas");
    Q_Entregas->SQL.Add(
        "SELECT (SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P2"
        "         WHERE P2.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO"
        "           AND (NVL(P2.ORDEM_CARREGAMENTO, 0) > NVL(P.ORDEM_CARREGAMENTO, 0)"
        "                OR (NVL(P2.ORDEM_CARREGAMENTO, 0) = NVL(P.ORDEM_CARREGAMENTO, 0)"
        "                    AND P2.SEQUENCIAL_PEDIDO <= P.SEQUENCIAL_PEDIDO))) SEQUENCIA,"
        "       1 QUANTIDADEESTIMADANOTASFISCAIS, " +
        lugar("L.LATITUDE", "C.REFE_LATITUDE") + " LATITUDE, " + lugar("L.LONGITUDE", "C.REFE_LONGITUDE") +
        " LONGITUDE, " + lugar("L.CIDADE || '/' || L.UF", "C.CIDADE || '/' || C.UF") + " CIDADE, " +
        lugar("L.BAIRRO", "C.BAIRRO") +
        " BAIRRO,"
        "       (SELECT SUM(N.PESO_BRUTO) FROM KORVA_MAT.NOTA_SAIDA N"
        "         WHERE N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) PESO_BRUTO,"
        "       (SELECT SUM(N.PESO_LIQUIDO) FROM KORVA_MAT.NOTA_SAIDA N"
        "         WHERE N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) PESO_LIQUIDO,"
        "       TC.DESCRICAO TIPOCLIENTE, C.ID_INTEGRACAO_RAVEX PONTOREFERENCIAID, P.SEQUENCIAL_PEDIDO,"
        "       P.ID_ENTREGA_MONITORAMENTO"
        "  FROM KORVA_VEN.ROMANEIO R"
        "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"
        "  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE"
        "  LEFT JOIN KORVA_FIN.TIPO_CLIENTE TC ON TC.SEQUENCIAL_TIPO_CLIENTE = C.SEQUENCIAL_TIPO_CLIENTE"
        "  LEFT JOIN KORVA_FIN.LOCAL_ENTREGA L ON L.ID_LOCAL_ENTREGA = P.ID_LOCAL_ENTREGA"
        " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"
        "   AND (R.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0) AND NVL(R.SITUACAO, ' ') <> 'C'"
        " ORDER BY NVL(P.ORDEM_CARREGAMENTO, 0) DESC, P.SEQUENCIAL_PEDIDO");

    // The authorised NF-e of the load's exit invoices whose order is on the
    // load, with the authorised CT-e that carries the exit invoice.
    Q_NotasFiscais = CriaConsulta(this, "Q_NotasFiscais");
    Q_NotasFiscais->SQL.Add(
        "SELECT 1 SEQUENCIA, 'E' TIPOOCORRENCIA, NF.NUMERO_DOCUMENTO NUMERO, NF.SERIE, NF.PESO_BRUTO PESOBRUTO,"
        "       NF.PESO_LIQUIDO PESOLIQUIDO, NF.VALOR_TOTAL VALOR, NF.QUANTIDADE_VOLUMES QUANTIDADECAIXAS,"
        "       NVL(CT.NUMERO_DOCUMENTO, 0) NUMEROCTE, CT.DATA_EMISSAO DATAEMISSAOCTE,"
        "       NVL(CT.VALOR_TOTAL_CARGA, 0) VALORCTE, PV.ID_EMBARCADOR_RAVEX REMETENDEID,"
        "       NF.QUANTIDADE_VOLUMES QUANTIDADEESTIMADAITENS, R.ID_VIAGEM_MONITORAMENTO, NS.SEQUENCIAL_NOTA_SAIDA,"
        "       P.ID_ENTREGA_MONITORAMENTO NUMEROPEDIDO, NF.ID_INTEGRACAO_MONITORAMENTO ID_MONITORAMENTO_NOTA,"
        "       NF.ID_NOTA_FISCAL"
        "  FROM KORVA_VEN.ROMANEIO R"
        "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"
        "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
        "   AND P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"
        "  JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL AND NF.SITUACAO = 'A'"
        "  LEFT JOIN KORVA_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = R.CODIGO_EMPRESA"
        "  LEFT JOIN (SELECT VP.SEQUENCIAL_NOTA_SAIDA, C2.NUMERO_DOCUMENTO, C2.DATA_EMISSAO, C2.VALOR_TOTAL_CARGA"
        "               FROM KORVA_FIS.CTE_VIAGEM_PEDIDO VP"
        "               JOIN KORVA_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = VP.ID_CTE_VIAGEM"
        "               JOIN KORVA_FIS.CTE C2 ON C2.ID_CTE_VIAGEM = V.ID_CTE_VIAGEM AND C2.SITUACAO = 'A') CT"
        "    ON CT.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA"
        " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"
        "   AND (R.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0) AND NVL(R.SITUACAO, ' ') <> 'C'"
        " ORDER BY NS.SEQUENCIAL_NOTA_SAIDA");

    Q_ItensNotasFiscais = CriaConsulta(this, "Q_ItensNotasFiscais");
    Q_ItensNotasFiscais->SQL.Add(
        "SELECT (SELECT COUNT(*) FROM KORVA_NFE.ITEM_NOTA I2"
        "         WHERE I2.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL AND I2.ID_ITEM_NOTA <= I.ID_ITEM_NOTA) SEQUENCIA,"
        "       (SELECT COUNT(*) FROM KORVA_NFE.ITEM_NOTA I2"
        "         WHERE I2.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL AND I2.ID_ITEM_NOTA <= I.ID_ITEM_NOTA) PRIORIDADE,"
        "       I.CODIGO_PRODUTO REFERENCIAITEM, I.DESCRICAO DESCRICAOITEM, I.UNIDADE, I.VALOR_UNITARIO VALORUNITARIO,"
        "       I.QUANTIDADE_VOLUMES QUANTIDADE,"
        "       DECODE(I.UNIDADE, 'KG', I.QUANTIDADE, I.QUANTIDADE * PR.PESO_BRUTO) PESOBRUTO,"
        "       DECODE(I.UNIDADE, 'KG', I.QUANTIDADE, I.QUANTIDADE * PR.PESO_BRUTO) PESOLIQUIDO,"
        "       I.ID_ITEM_NOTA, I.ID_INTEGRACAO_MONITORAMENTO, I.ID_NOTA_FISCAL, PR.ID_INTEGRACAO_RAVEX PRODUTOID"
        "  FROM KORVA_NFE.ITEM_NOTA I"
        "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL"
        "  JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO"
        "  LEFT JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
        " WHERE I.ID_NOTA_FISCAL = :ID_NOTA_FISCAL AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"
        "   AND (R.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0) AND NVL(R.SITUACAO, ' ') <> 'C'"
        " ORDER BY NS.SEQUENCIAL_NOTA_SAIDA, I.ID_ITEM_NOTA");

    // The order to send with its customer (the remittance customer when
    // set), the customer's type and the delivery place when it has one.
    const std::string ondeTipo = "NVL2(P.ID_LOCAL_ENTREGA, ";
    Q_Pedido = CriaConsulta(this, "Q_Pedido");
    Q_Pedido->SQL.Add(
        "SELECT P.SEQUENCIAL_PEDIDO, P.DATA_ENTREGA, P.DATA_EMISSAO,"
        "       (SELECT SUM(I.QUANTIDADE * I.PRECO_UNITARIO) FROM KORVA_VEN.ITEM_PEDIDO I"
        "         WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) VALOR, P.OBSERVACAO,"
        "       REPLACE(REPLACE(P.OBSERVACAO, CHR(10), ''), CHR(13), '') OBSERVACAO_RAVEX,"
        "       C.CODIGO_CLIENTE, C.CGC, C.INSCRICAO_ESTADUAL, C.RAZAO_SOCIAL,"
        "       SUBSTR(KORVA.SO_NUMERO(KORVA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE(C.ID_ENTIDADE)), 1, 20) TELEFONE,"
        "       C.E_MAIL, C.CONTATO," +
        ondeTipo +
        "L.ENDERECO || NVL2(L.NUMERO, ', ' || L.NUMERO, ''), C.ENDERECO || NVL2(C.NUMERO, ', ' || C.NUMERO, ''))"
        "         ENDERECO," +
        ondeTipo + "NVL(L.BAIRRO, ' '), NVL(C.BAIRRO, ' ')) BAIRRO," + ondeTipo +
        "SUBSTR(KORVA.SO_NUMERO(L.CEP), 1, 10), SUBSTR(KORVA.SO_NUMERO(C.CEP), 1, 10)) CEP,"
        "       NVL(NVL2(P.ID_LOCAL_ENTREGA, L.LATITUDE, C.REFE_LATITUDE), '0') LATITUDE,"
        "       NVL(NVL2(P.ID_LOCAL_ENTREGA, L.LONGITUDE, C.REFE_LONGITUDE), '0') LONGITUDE," +
        ondeTipo + "L.UF, C.UF) UF," + ondeTipo + "L.CIDADE, C.CIDADE) CIDADE," + ondeTipo +
        "L.ID_CIDADE_RAVEX, C.ID_CIDADE_RAVEX) ID_CIDADE_RAVEX," + ondeTipo +
        "L.ID_UF_RAVEX, C.ID_UF_RAVEX) ID_UF_RAVEX,"
        "       CASE WHEN L.UF IS NOT NULL THEN 'localEntrega' ELSE 'cliente' END IDENTIFICAUF,"
        "       L.ID_LOCAL_ENTREGA SEQUENCIAL_LOCAL_ENTREGA, TC.ID_INTEGRACAO_RAVEX GRUPOREFERENCIAID,"
        "       C.ID_INTEGRACAO_RAVEX PONTOREFERENCIAID, P.ID_INTEGRACAO_RAVEX PED_INTEGRACAO_RAVEX"
        "  FROM KORVA_VEN.PEDIDO P"
        "  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NVL(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE)"
        "  LEFT JOIN KORVA_FIN.TIPO_CLIENTE TC ON TC.SEQUENCIAL_TIPO_CLIENTE = C.SEQUENCIAL_TIPO_CLIENTE"
        "  LEFT JOIN KORVA_FIN.LOCAL_ENTREGA L ON L.ID_LOCAL_ENTREGA = P.ID_LOCAL_ENTREGA"
        " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"
        "   AND (P.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0)");

    Q_ValidaClienteRavex = CriaConsulta(this, "Q_ValidaClienteRavex");
    Q_ValidaClienteRavex->SQL.Add(
        "SELECT C.CODIGO_CLIENTE, C.SEQUENCIAL_TIPO_CLIENTE, C.ID_INTEGRACAO_RAVEX CLIENTE_INTEGRACAO_RAVEX,"
        "       TC.ID_INTEGRACAO_RAVEX TIPO_CLIENTE_INTEGRACAO_RAVEX, TC.DESCRICAO DESCRICAO_TIPO_CLIENTE"
        "  FROM KORVA_FIN.CLIENTE C"
        "  LEFT JOIN KORVA_FIN.TIPO_CLIENTE TC ON TC.SEQUENCIAL_TIPO_CLIENTE = C.SEQUENCIAL_TIPO_CLIENTE"
        " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE");

    Q_ItemPedido = CriaConsulta(this, "Q_ItemPedido");
    Q_ItemPedido->SQL.Add(
        "SELECT I.QUANTIDADE, I.PRECO_UNITARIO VALOR_UNITARIO, I.SEQUENCIAL_ITEM_PEDIDO,"
        "       I.ID_INTEGRACAO_RAVEX ITEM_INTEGRACAO_RAVEX, P.ID_INTEGRACAO_RAVEX PED_INTEGRACAO_RAVEX,"
        "       PR.ID_INTEGRACAO_RAVEX PROD_INTEGRACAO_RAVEX, PR.CODIGO_PRODUTO, PR.SEQUENCIAL_PRODUTO, PR.DESCRICAO,"
        "       PR.UNIDADE_MEDIDA_INDEA, PR.PESO_BRUTO, PR.PESO_LIQUIDO, I.PRECO_UNITARIO PRECO_VENDA,"
        "       (SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO I2"
        "         WHERE I2.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) TOTAL_REGISTRO"
        "  FROM KORVA_VEN.ITEM_PEDIDO I"
        "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO"
        "  JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
        " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"
        "   AND (P.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0)"
        " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO");

    Q_TipoVeiculo = CriaConsulta(this, "Q_TipoVeiculo");
    Q_TipoVeiculo->SQL.Add(
        "SELECT PR.CNPJ_CPF, PR.ID_INTEGRACAO_RAVEX TRANSPORTADORID, TF.ID_INTEGRACAO_RAVEX TIPOVEICULOID,"
        "       TF.ID_INTEGRACAO_RAVEX, V.FROTA, V.NUMERO_PLACA, TF.CAPACIDADE_KG PESO, TF.CAPACIDADE_M3 CUBAGEM,"
        "       (SELECT MAX(E2.TARA_KG) FROM KORVA_FRO.EQUIPAMENTO E2"
        "         WHERE E2.CODIGO_TIPO_FROTA = TF.CODIGO_TIPO) TARA,"
        "       TF.CODIGO_TIPO, PR.DESCRICAO NOME, PR.CODIGO_PROPRIETARIO"
        "  FROM KORVA_FRO.V_EQUIPAMENTO V"
        "  JOIN KORVA_FRO.TIPO_FROTA TF ON TF.CODIGO_TIPO = V.CODIGO_TIPO_FROTA"
        "  LEFT JOIN KORVA_FRO.PROPRIETARIO PR ON PR.CODIGO_PROPRIETARIO = V.CODIGO_PROPRIETARIO"
        " WHERE V.CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO");

    Q_Veiculo = CriaConsulta(this, "Q_Veiculo");
    Q_Veiculo->SQL.Add(
        "SELECT PR.ID_INTEGRACAO_RAVEX TRANSPORTADORID, TF.ID_INTEGRACAO_RAVEX TIPOVEICULOID, V.FROTA,"
        "       V.NUMERO_PLACA PLACA, TF.CAPACIDADE_KG PESO, TF.CAPACIDADE_M3 CUBAGEM, V.TARA_KG TARA,"
        "       CASE WHEN V.TIPO_RODADO IN ('02', '05') THEN 2 ELSE 3 END TIPO_RODADO,"
        "       PR.ID_INTEGRACAO_RAVEX, PR.CODIGO_PROPRIETARIO, PR.CNPJ_CPF, V.CODIGO_EQUIPAMENTO,"
        "       V.ID_INTEGRACAO_RAVEX EQUIPAMENTOID"
        "  FROM KORVA_FRO.V_EQUIPAMENTO V"
        "  LEFT JOIN KORVA_FRO.TIPO_FROTA TF ON TF.CODIGO_TIPO = V.CODIGO_TIPO_FROTA"
        "  LEFT JOIN KORVA_FRO.PROPRIETARIO PR ON PR.CODIGO_PROPRIETARIO = V.CODIGO_PROPRIETARIO"
        " WHERE V.CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO");
}

void TF_IntegracaoMonitoramentoViagens::AbreConsultasRavex(const std::string& vProcesso) {
    const rtl::Variant empresa(static_cast<long long>(vCodigoEmpresa));
    if (vProcesso == "EnviaPedidoRavex") {
        AbreRavex(Q_Pedido, {{"SEQUENCIAL_PEDIDO", vSequencialPedido}, {"CODIGO_EMPRESA", empresa}});
        AbreRavex(Q_ValidaClienteRavex, {{"CODIGO_CLIENTE", Numero(Q_Pedido->FindField("CODIGO_CLIENTE"))}});
        vCodigoCliente = Numero(Q_ValidaClienteRavex->FindField("CODIGO_CLIENTE"));
        vSequencialTipoCliente = Numero(Q_ValidaClienteRavex->FindField("SEQUENCIAL_TIPO_CLIENTE"));
    } else if (vProcesso == "MonitoramentoRavex") {
        for (db::Query* q : {Q_ViagemFaturada, Q_Entregas, Q_NotasFiscais})
            AbreRavex(q, {{"SEQUENCIAL_ROMANEIO", vSequencialRomaneio}, {"CODIGO_EMPRESA", empresa}});
    }
}

// ---- the common course ------------------------------------------------------------

bool TF_IntegracaoMonitoramentoViagens::ConfiguracaoRavex(const std::string& ARecurso, double AIdAPI, bool aborta) {
    if (AbreRecurso(ARecurso, AIdAPI)) return true;
    const bool semLinha = Q_ParametrosIntegracao->IsEmpty();
    vStatusCode = 999;
    vRecurso = ARecurso;
    vJsonEnvio.clear();
    vIdentificador = "Autenticação Pendente";
    exibirLog("Atenção, recurso login não parametrizado no Console de Integração", ui::clRed);
    if (aborta) rtl::Abort();
    vErro = true;
    if (semLinha) {
        vIdentificador = "Recurso Pendente";
        exibirLog("Atenção, recurso " + ARecurso + " não parametrizado na API " + rtl::FloatToStr(AIdAPI) +
                      ", verifique no console de Integração.",
                  ui::clRed);
    }
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::ExecutaPassoRavex(
    const PassoRavex& passo, const std::string& ARecurso, double AIdAPI,
    const std::function<std::string(const std::string&)>& endereco, const std::string& corpo,
    const std::function<bool(const std::string&)>& sucesso, const std::function<bool(const std::string&)>& outra) {
    if (passo.progresso) exibirLog(passo.progresso, ui::clBlack);
    if (!ConfiguracaoRavex(ARecurso, AIdAPI, passo.abortaConfiguracao)) return false;
    const std::string url = endereco(Texto(Q_ParametrosIntegracao->FieldByName("RECURSO")));
    ReiniciaRest();
    try {
        ExecutaRest(passo.metodo, url, corpo, false);
        const std::string resposta = restResponse_.Body;
        if (restResponse_.Status == 200 && getCamposJsonString(resposta, "success") == "true") {
            vStatusCode = restResponse_.Status;
            return sucesso(resposta);
        }
        return outra(resposta);
    } catch (const std::exception& e) {
        vStatusCode = restResponse_.Status;
        vRecurso = ARecurso;
        vJsonEnvio = Mascara(corpo);
        if (passo.identificadorFalha) vIdentificador = passo.identificadorFalha;
        // With no answer at all, the error itself says what went wrong.
        const std::string resposta = restResponse_.Body.empty() ? std::string(e.what()) : restResponse_.Body;
        exibirLog(passo.textoFalha + Mascara(resposta) + passo.cauda, ui::clRed);
        if (!passo.abortaConfiguracao) vErro = true;
        if (passo.abortaDepois) rtl::Abort();
        return false;
    }
}

// ---- the invoiced trip ----------------------------------------------------------------

bool TF_IntegracaoMonitoramentoViagens::localizarViagemFaturadaIdentificador(const std::string& ARecurso,
                                                                            double AIdAPI) {
    static const PassoRavex passo{"GET", "Localizando Viagem Faturada", false, "Localiza Viagem Faturada Pendente",
                                  "Atenção! Falha no Localiza Viagem Faturada - ", kCaudaRavex, false};
    const LinhaRavex viagem = LinhaAtualRavex(*Q_ViagemFaturada);
    const std::string identificador = viagem.T("IDENTIFICADOR");
    return ExecutaPassoRavex(
        passo, ARecurso, AIdAPI, [&](const std::string& r) { return r + net::PercentEncode(identificador); }, "{}",
        [&](const std::string& resposta) {
            // A trip Ravex already has keeps its id on the load, so that it
            // is not registered a second time.
            const std::string id = getCamposJsonString(resposta, "id");
            if (!SemIdRavex(id) && SemIdRavex(viagem.T("ID_MONITORAMENTO"))) {
                ExecutaComando("UPDATE KORVA_VEN.ROMANEIO SET ID_VIAGEM_MONITORAMENTO = :ID"
                               " WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO",
                               {{"ID", id}, {"ROMANEIO", vSequencialRomaneio}});
                AbreConsultasRavex("MonitoramentoRavex");
            }
            exibirLog("Viagem Faturada encontrada", ui::clGreen);
            GravarLogIntegracao(ARecurso, 0, "Localiza Viagem Faturada", resposta, "{}", identificador,
                                restResponse_.Status, AIdAPI);
            return true;
        },
        [&](const std::string&) {
            exibirLog("Viagem Faturada não encontrada", ui::clHighlight);
            return true;
        });
}

bool TF_IntegracaoMonitoramentoViagens::enviarViagemFaturada(const std::string& ARecurso, double AIdAPI) {
    static const PassoRavex passo{"POST", "Enviando Viagem Faturada", false, "Envio de Viagem Faturada Pendente",
                                  "Atenção! Falha no Envio de Viagem Faturada - ", kCaudaVeriqueRavex, false};
    const LinhaRavex v = LinhaAtualRavex(*Q_ViagemFaturada);
    const rtl::TDateTime servidor = DataHoraServidor();
    net::Json j = net::Json::object();
    j["identificador"] = v.T("identificador");
    j["estimativaInicio"] = IsoRavex(servidor);
    j["estimativaFim"] = IsoRavex(servidor + 1);
    j["temperaturaMinima"] = v.T("temperaturaMinima");
    j["temperaturaMaxima"] = v.T("temperaturaMaxima");
    j["produto"] = "";
    j["observacoes"] = "";
    j["tipo"] = v.T("tipo");
    j["pesoBrutoTotal"] = PontoRavex(v.T("pesoBrutoTotal"));
    j["pesoLiquidoTotal"] = PontoRavex(v.T("pesoLiquidoTotal"));
    j["valor"] = PontoRavex(v.T("valor"));
    j["numeroOrdemCarregamento"] = "";
    j["kmEstimado"] = v.T("kmEstimado");
    j["quantidadeCaixas"] = v.T("quantidadeCaixas");
    j["possuiOrdemEspecial"] = false;
    j["divisaoEmpresarial"] = v.T("divisaoEmpresarial");
    j["computarIndicador"] = true;
    for (const char* k : {"origemId", "destinoId", "tabelaFreteId", "motoristaId"}) j[k] = v.T(k);
    j["embarcadorId"] = v.T("id_embarcador_ravex");
    for (const char* k : {"unidadeId", "cooperativaId", "transportadoraId", "veiculoId", "viagemPlanejadaId", "projetoId"})
        j[k] = v.T(k);
    const std::string corpo = j.dump();
    return ExecutaPassoRavex(
        passo, ARecurso, AIdAPI, [](const std::string& r) { return r; }, corpo,
        [&](const std::string& resposta) {
            const std::string id = IdRegistradoRavex(*this, resposta, "data");
            ExecutaComando("UPDATE KORVA_VEN.ROMANEIO SET ID_VIAGEM_MONITORAMENTO = :ID"
                           " WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO",
                           {{"ID", id}, {"ROMANEIO", vSequencialRomaneio}});
            exibirLog("Viagem Faturada enviada com sucesso", ui::clGreen);
            GravarLogIntegracao(ARecurso, 0, "Confirmação de Envio de Viagem Faturada Concluído", resposta, corpo, "",
                                restResponse_.Status, AIdAPI);
            return true;
        },
        [&](const std::string& resposta) {
            exibirLog(Mascara(resposta), ui::clRed);
            vErro = true;
            return true;
        });
}

bool TF_IntegracaoMonitoramentoViagens::localizarEntrega(const std::string& ARecurso, double AIdAPI) {
    static const PassoRavex passo{"GET", nullptr, false, "Localiza Entrega Pendente",
                                  "Atenção! Falha no Localiza Entrega - ", kCaudaRavex, false};
    const std::string viagem = TextoAparado(Q_ViagemFaturada->FindField("ID_MONITORAMENTO"));
    const LinhaRavex entrega = LinhaAtualRavex(*Q_Entregas);
    return ExecutaPassoRavex(
        passo, ARecurso, AIdAPI,
        [&](const std::string& r) {
            return TrocaTokenRavex(TrocaTokenRavex(r, ":id_viagem_monitoramento", viagem),
                                   ":id_integracao_ravex_pedido", entrega.T("PONTOREFERENCIAID"));
        },
        "{}",
        [&](const std::string& resposta) {
            // A delivery Ravex already has keeps its id on the order; without
            // the customer's point of reference the lookup names no delivery
            // of this order.
            const std::string id = getCamposJsonString(resposta, "id");
            if (!SemIdRavex(id) && SemIdRavex(entrega.T("ID_ENTREGA_MONITORAMENTO")) &&
                !SemIdRavex(entrega.T("PONTOREFERENCIAID")))
                ExecutaComando("UPDATE KORVA_VEN.PEDIDO SET ID_ENTREGA_MONITORAMENTO = :ID"
                               " WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
                               {{"ID", id}, {"PEDIDO", vSequencialPedido}});
            exibirLog("Entrega encontrada", ui::clGreen);
            GravarLogIntegracao(ARecurso, 0, "Localiza Entrega", resposta, "{}", NumeroRomaneio(),
                                restResponse_.Status, AIdAPI);
            return true;
        },
        [&](const std::string&) {
            exibirLog("Entrega não encontrada", ui::clHighlight);
            return true;
        });
}

bool TF_IntegracaoMonitoramentoViagens::enviarEntrega(const std::string& ARecurso, double AIdAPI) {
    static const PassoRavex passo{"POST", nullptr, false, "Envio de Entrega Pendente",
                                  "Atenção! Falha no Envio de Entrega - ", kCaudaVeriqueRavex, false};
    const std::string viagem = TextoAparado(Q_ViagemFaturada->FindField("ID_MONITORAMENTO"));
    const LinhaRavex e = LinhaAtualRavex(*Q_Entregas);
    net::Json j = net::Json::object();
    for (const char* k : {"sequencia", "quantidadeEstimadaNotasFiscais", "latitude", "longitude"}) j[k] = e.T(k);
    j["dataEstimadaInicioEntrega"] = nullptr;
    j["dataEstimadaFimEntrega"] = nullptr;
    j["pesoBruto"] = PontoRavex(e.T("peso_bruto"));
    j["pesoLiquido"] = PontoRavex(e.T("peso_liquido"));
    j["cubagem"] = 0;
    for (const char* k : {"tipoCliente", "cidade", "bairro", "pontoReferenciaId"}) j[k] = e.T(k);
    j["agendamentoDataHora"] = nullptr;
    const std::string corpo = j.dump();
    const std::string pedido = rtl::FloatToStr(vSequencialPedido);
    return ExecutaPassoRavex(
        passo, ARecurso, AIdAPI, [&](const std::string& r) { return TrocaTokenRavex(r, ":id_viagem_monitoramento", viagem); },
        corpo,
        [&](const std::string& resposta) {
            const std::string id = IdRegistradoRavex(*this, resposta, "data");
            ExecutaComando("UPDATE KORVA_VEN.PEDIDO SET ID_ENTREGA_MONITORAMENTO = :ID WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
                           {{"ID", id}, {"PEDIDO", vSequencialPedido}});
            exibirLog("Entrega enviada com sucesso", ui::clGreen);
            GravarLogIntegracao(ARecurso, 0, "Confirmação de Envio de Entrega Concluído", resposta, corpo, pedido,
                                restResponse_.Status, AIdAPI);
            return true;
        },
        [&](const std::string& resposta) {
            exibirLog(Mascara(resposta), ui::clRed);
            vErro = true;
            return true;
        });
}

namespace {

// The invoice row of the trip queries with that NF-e.
LinhaRavex NotaRavex(db::Query* notas, double idNota) {
    for (const LinhaRavex& l : LinhasRavex(notas))
        if (Numero(l.V("ID_NOTA_FISCAL")) == idNota) return l;
    return LinhaRavex();
}

}  // namespace

bool TF_IntegracaoMonitoramentoViagens::enviarNotasFiscais(const std::string& ARecurso, double AIdAPI) {
    static const PassoRavex passo{"POST", nullptr, true, "Envio de Notas Fiscais Pendente",
                                  "Atenção! Falha no Envio de Notas Fiscais - ", kCaudaVeriqueRavex, false};
    const LinhaRavex n = NotaRavex(Q_NotasFiscais, vSequencialNota);
    net::Json j = net::Json::object();
    j["sequencia"] = n.T("sequencia");
    j["numero"] = n.T("numero");
    j["serie"] = n.T("serie");
    j["tipoOperacao"] = n.T("tipoOcorrencia");
    j["estimativaInicio"] = nullptr;
    j["estimativaFim"] = nullptr;
    j["pesoBruto"] = PontoRavex(n.T("pesoBruto"));
    j["pesoLiquido"] = PontoRavex(n.T("pesoLiquido"));
    j["cubagem"] = 0;
    j["valor"] = PontoRavex(n.T("valor"));
    j["quantidadeCaixas"] = PontoRavex(n.T("quantidadeCaixas"));
    j["observacoes"] = nullptr;
    j["numeroOrdem"] = nullptr;
    j["ordemEspecial"] = false;
    if (!SemIdRavex(n.T("numeroCte"))) {
        j["numeroCte"] = n.T("numeroCte");
        const rtl::Variant emissao = n.V("dataEmissaoCte");
        j["dataEmissaoCte"] = emissao.IsNullOrEmpty() ? std::string() : IsoRavex(emissao.AsDateTime());
        j["valorCte"] = PontoRavex(n.T("valorCte"));
    }
    j["remetenteId"] = n.T("remetendeId");
    j["quantidadeEstimadaItens"] = PontoRavex(n.T("quantidadeEstimadaItens"));
    j["gerenteId"] = 0;
    j["supervisorId"] = 0;
    j["vendedorId"] = 0;
    j["numeroPedido"] = n.T("numeroPedido");
    const std::string corpo = j.dump();
    const std::string nota = rtl::FloatToStr(vSequencialNota);
    return ExecutaPassoRavex(
        passo, ARecurso, AIdAPI,
        [&](const std::string& r) {
            return TrocaTokenRavex(TrocaTokenRavex(r, ":id_viagem_monitoramento", n.T("id_viagem_monitoramento")),
                                   ":id_entrega_monitoramento", n.T("numeroPedido"));
        },
        corpo,
        [&](const std::string& resposta) {
            const std::string id = IdRegistradoRavex(*this, resposta, "data");
            ExecutaComando("UPDATE KORVA_NFE.NOTA_FISCAL SET ID_INTEGRACAO_MONITORAMENTO = :ID"
                           " WHERE ID_NOTA_FISCAL = :NOTA",
                           {{"ID", id}, {"NOTA", vSequencialNota}});
            exibirLog("Nota Fiscal enviada com sucesso", ui::clGreen);
            GravarLogIntegracao(ARecurso, 0, "Confirmação de Envio de Nota Fiscal Concluído", resposta, corpo, nota,
                                restResponse_.Status, AIdAPI);
            AbreConsultasRavex("MonitoramentoRavex");
            EnviaItensNotaRavex(AIdAPI, "Enviando Itens da Nota Fiscal");
            return true;
        },
        ComoFalhaRavex);
}

void TF_IntegracaoMonitoramentoViagens::EnviaItensNotaRavex(double AIdAPI, const std::string& cabecalho) {
    const rtl::Variant empresa(static_cast<long long>(vCodigoEmpresa));
    AbreRavex(Q_ItensNotasFiscais, {{"ID_NOTA_FISCAL", vSequencialNota},
                                    {"SEQUENCIAL_ROMANEIO", vSequencialRomaneio},
                                    {"CODIGO_EMPRESA", empresa}});
    exibirLog(cabecalho, ui::clBlack);
    const std::vector<LinhaRavex> itens = LinhasRavex(Q_ItensNotasFiscais);
    for (size_t i = 0; i < itens.size(); ++i) {
        const std::string item = itens[i].T("ID_ITEM_NOTA");
        if (!SemIdRavex(itens[i].T("ID_INTEGRACAO_MONITORAMENTO"))) {
            exibirLog("Item Nota Fiscal: " + item + " já está integrado com Ravex", ui::clHighlight);
            continue;
        }
        vSequencialItemNota = Numero(itens[i].V("ID_ITEM_NOTA"));
        exibirLog("Item Nota Fiscal: " + item, ui::clBlack);
        Q_ItensNotasFiscais->SetRecNo(static_cast<int>(i) + 1);
        if (!enviarItensNotasFiscais("enviarItensNotasFiscais", AIdAPI)) break;
    }
}

bool TF_IntegracaoMonitoramentoViagens::enviarItensNotasFiscais(const std::string& ARecurso, double AIdAPI) {
    static const PassoRavex passo{"POST", nullptr, true, "Envio de Itens da Nota Fiscal Pendente",
                                  "Atenção! Falha no Envio de Itens da Nota Fiscal - ", kCaudaVeriqueRavex, false};
    const LinhaRavex n = NotaRavex(Q_NotasFiscais, vSequencialNota);
    const LinhaRavex i = LinhaAtualRavex(*Q_ItensNotasFiscais);
    net::Json j = net::Json::object();
    for (const char* k : {"sequencia", "referenciaItem", "descricaoItem", "unidade"}) j[k] = i.T(k);
    for (const char* k : {"valorUnitario", "quantidade", "pesoBruto", "pesoLiquido"}) j[k] = PontoRavex(i.T(k));
    j["prioridade"] = i.T("prioridade");
    j["validoAte"] = nullptr;
    j["dataFabricacao"] = nullptr;
    j["produtoId"] = i.T("produtoId");
    const std::string corpo = j.dump();
    const std::string item = rtl::FloatToStr(vSequencialItemNota);
    return ExecutaPassoRavex(
        passo, ARecurso, AIdAPI,
        [&](const std::string& r) {
            std::string e = TrocaTokenRavex(r, ":id_viagem_monitoramento", n.T("id_viagem_monitoramento"));
            e = TrocaTokenRavex(e, ":id_entrega_monitoramento", n.T("numeroPedido"));
            return TrocaTokenRavex(e, ":id_integracao_monitoramento_nota", n.T("id_monitoramento_nota"));
        },
        corpo,
        [&](const std::string& resposta) {
            const std::string id = IdRegistradoRavex(*this, resposta, "data");
            ExecutaComando("UPDATE KORVA_NFE.ITEM_NOTA SET ID_INTEGRACAO_MONITORAMENTO = :ID WHERE ID_ITEM_NOTA = :ITEM",
                           {{"ID", id}, {"ITEM", vSequencialItemNota}});
            exibirLog("Itens da Nota Fiscal enviado com sucesso...", ui::clGreen);
            GravarLogIntegracao(ARecurso, 0, "Envio Itens da Nota Fiscal Concluído", resposta, corpo, item,
                                restResponse_.Status, AIdAPI);
            return true;
        },
        [&](const std::string& resposta) {
            exibirLog(Mascara(resposta), ui::clRed);
            return true;
        });
}

void TF_IntegracaoMonitoramentoViagens::EnviaViagemRavex(double AIdAPI) {
    const rtl::Variant empresa(static_cast<long long>(vCodigoEmpresa));
    AbreRavex(Q_ViagemFaturada, {{"SEQUENCIAL_ROMANEIO", vSequencialRomaneio}, {"CODIGO_EMPRESA", empresa}});
    if (Q_ViagemFaturada->IsEmpty()) {
        // A cancelled or transhipment load, or one with a returned invoice,
        // is no invoiced trip: nothing goes to Ravex.
        exibirLog("Atenção, romaneio " + NumeroRomaneio() +
                      " cancelado, de transbordo ou com nota devolvida: não há viagem faturada a enviar.",
                  ui::clRed);
        vErro = true;
        return;
    }
    if (!localizarViagemFaturadaIdentificador("localizarViagemFaturadaIdentificador", AIdAPI)) return;
    if (SemIdRavex(TextoAparado(Q_ViagemFaturada->FindField("ID_MONITORAMENTO")))) {
        if (!enviarViagemFaturada("enviarViagemFaturada", AIdAPI)) return;
    } else {
        exibirLog("Viagem já está integrado com Ravex", ui::clHighlight);
    }
    if (vErro) return;
    AbreConsultasRavex("MonitoramentoRavex");
    const std::vector<LinhaRavex> entregas = LinhasRavex(Q_Entregas);
    for (size_t i = 0; i < entregas.size(); ++i) {
        const LinhaRavex& e = entregas[i];
        vSequencialPedido = Numero(e.V("SEQUENCIAL_PEDIDO"));
        const std::string pedido = rtl::FloatToStr(vSequencialPedido);
        Q_Entregas->SetRecNo(static_cast<int>(i) + 1);
        exibirLog("Localizando Entrega: " + pedido, ui::clBlack);
        if (!localizarEntrega("localizarEntrega", AIdAPI)) return;
        exibirLog("Enviando Entrega", ui::clBlack);
        // The lookup may have found the delivery and stored its id.
        const std::string idEntrega = rtl::Trim(Texto(ValorConsulta(
            "SELECT ID_ENTREGA_MONITORAMENTO FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
            {{"PEDIDO", vSequencialPedido}})));
        if (SemIdRavex(idEntrega) && !vErro) {
            exibirLog("Entrega do pedido: " + pedido, ui::clBlack);
            if (!enviarEntrega("enviarEntregas", AIdAPI)) return;
        } else {
            exibirLog(vSequencialPedido == 0 ? std::string("Entrega já está integrado com Ravex")
                                             : "Entrega do pedido: " + pedido + " já está integrado com Ravex",
                      ui::clHighlight);
        }
    }
    if (vErro) return;
    AbreConsultasRavex("MonitoramentoRavex");
    exibirLog("Enviando Notas Fiscais", ui::clBlack);
    for (const LinhaRavex& n : LinhasRavex(Q_NotasFiscais)) {
        vSequencialNota = Numero(n.V("ID_NOTA_FISCAL"));
        const std::string documento = "Nota Fiscal Documento: " + n.T("NUMERO") + " Série: " + n.T("SERIE");
        if (SemIdRavex(n.T("ID_MONITORAMENTO_NOTA"))) {
            exibirLog(documento, ui::clBlack);
            if (!enviarNotasFiscais("enviarNotasFiscais", AIdAPI)) return;
        } else {
            exibirLog(documento + " já está integrado com Ravex", ui::clHighlight);
            EnviaItensNotaRavex(AIdAPI, "Verificando Itens Pendentes de Nota Fiscal Integrada");
        }
    }
    exibirLog("Notas Fiscal Concluída", ui::clGreen);
    vViagemFaturada = true;
}

bool TF_IntegracaoMonitoramentoViagens::cancelarViagemFaturada(const std::string& ARecurso, double AIdAPI) {
    static const PassoRavex passo{"PUT", "Cancelando Viagem Faturada", true, nullptr,
                                  "Atenção! Falha no Cancelamento da Viagem Faturada - ", kCaudaVeriqueRavex, false};
    const rtl::Variant empresa(static_cast<long long>(vCodigoEmpresa));
    AbreRavex(Q_ViagemFaturada, {{"SEQUENCIAL_ROMANEIO", vSequencialRomaneio}, {"CODIGO_EMPRESA", empresa}});
    const std::string viagem = TextoAparado(Q_ViagemFaturada->FindField("ID_MONITORAMENTO"));
    if (SemIdRavex(viagem)) {
        // Without the trip's id the address would name no trip.
        exibirLog("Atenção, o romaneio " + NumeroRomaneio() + " não tem viagem integrada com Ravex a cancelar.",
                  ui::clRed);
        return false;
    }
    net::Json j = net::Json::object();
    j["motivoId"] = 20020;
    const std::string corpo = j.dump();
    return ExecutaPassoRavex(
        passo, ARecurso, AIdAPI, [&](const std::string& r) { return TrocaTokenRavex(r, ":id_viagem_monitoramento", viagem); },
        corpo,
        [&](const std::string& resposta) {
            // Every id of the trip goes, or none: a later send registers the
            // trip, its deliveries, invoices and items again.
            EmTransacao(*db::Database::Find("Data_Base"), [&] {
                ExecutaComando("UPDATE KORVA_VEN.ROMANEIO SET ID_VIAGEM_MONITORAMENTO = NULL"
                               " WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO",
                               {{"ROMANEIO", vSequencialRomaneio}});
                AbreConsultasRavex("MonitoramentoRavex");
                for (const LinhaRavex& e : LinhasRavex(Q_Entregas)) {
                    vSequencialPedido = Numero(e.V("SEQUENCIAL_PEDIDO"));
                    ExecutaComando("UPDATE KORVA_VEN.PEDIDO SET ID_ENTREGA_MONITORAMENTO = NULL"
                                   " WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
                                   {{"PEDIDO", vSequencialPedido}});
                }
                for (const LinhaRavex& n : LinhasRavex(Q_NotasFiscais)) {
                    vSequencialNota = Numero(n.V("ID_NOTA_FISCAL"));
                    ExecutaComando("UPDATE KORVA_NFE.NOTA_FISCAL SET ID_INTEGRACAO_MONITORAMENTO = NULL"
                                   " WHERE ID_NOTA_FISCAL = :NOTA",
                                   {{"NOTA", vSequencialNota}});
                    AbreRavex(Q_ItensNotasFiscais, {{"ID_NOTA_FISCAL", vSequencialNota},
                                                    {"SEQUENCIAL_ROMANEIO", vSequencialRomaneio},
                                                    {"CODIGO_EMPRESA", empresa}});
                    for (const LinhaRavex& i : LinhasRavex(Q_ItensNotasFiscais)) {
                        vSequencialItemNota = Numero(i.V("ID_ITEM_NOTA"));
                        ExecutaComando("UPDATE KORVA_NFE.ITEM_NOTA SET ID_INTEGRACAO_MONITORAMENTO = NULL"
                                       " WHERE ID_ITEM_NOTA = :ITEM",
                                       {{"ITEM", vSequencialItemNota}});
                    }
                }
            });
            exibirLog("Viagem Faturada cancelada com sucesso", ui::clGreen);
            GravarLogIntegracao(ARecurso, 0, "Cancelamento Viagem Faturada Concluído", resposta, corpo, "",
                                restResponse_.Status, AIdAPI);
            return true;
        },
        [&](const std::string& resposta) {
            if (getCamposJsonString(resposta, "success") == "false") exibirLog(Mascara(resposta), ui::clRed);
            return true;
        });
}

// ---- the vehicle of Envia Carga ------------------------------------------------------------

double TF_IntegracaoMonitoramentoViagens::CodigoEquipamentoCarga() const {
    return Numero(ValorConsulta("SELECT CODIGO_VEICULO FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO"
                                "   AND CODIGO_EMPRESA = :EMPRESA",
                                {{"ROMANEIO", vSequencialRomaneio}, {"EMPRESA", vCodigoEmpresa}}));
}

bool TF_IntegracaoMonitoramentoViagens::enviarTipoVeiculo(const std::string& ARecurso, double AIdAPI) {
    static const PassoRavex passo{"POST", "Enviando Tipo Veículo...", true, "Envio de Tipo Veículo Pendente",
                                  "Atenção! Falha no Envio do Tipo Veículo - ", kCaudaRavex, true};
    const LinhaRavex t = LinhaAtualRavex(*Q_TipoVeiculo);
    net::Json j = net::Json::object();
    for (const char* k : {"nome", "peso", "cubagem", "tara"}) j[k] = t.T(k);
    j["descricao"] = "";
    j["ehCavalo"] = false;
    const std::string corpo = j.dump();
    return ExecutaPassoRavex(
        passo, ARecurso, AIdAPI, [](const std::string& r) { return r; }, corpo,
        [&](const std::string& resposta) {
            const std::string id = IdRegistradoRavex(*this, resposta, "data");
            ExecutaComando("UPDATE KORVA_FRO.TIPO_FROTA SET ID_INTEGRACAO_RAVEX = :ID WHERE CODIGO_TIPO = :TIPO",
                           {{"ID", id}, {"TIPO", Numero(t.V("CODIGO_TIPO"))}});
            exibirLog("Tipo Veículo enviado com sucesso...", ui::clGreen);
            GravarLogIntegracao(ARecurso, 0, "Envio de Tipo Veículo Concluído", resposta, corpo, t.T("CODIGO_TIPO"),
                                restResponse_.Status, AIdAPI);
            return true;
        },
        ComoFalhaRavex);
}

bool TF_IntegracaoMonitoramentoViagens::localizarTransportadora(const std::string& ARecurso, double AIdAPI) {
    static const PassoRavex passo{"GET", "Localizando Transportadora...", true, "Consulta de Transportadora Pendente",
                                  "Atenção! Falha na Consulta da Transportadora - ", kCaudaRavex, true};
    const std::string documento = TextoAparado(Q_TipoVeiculo->FindField("CNPJ_CPF"));
    const LinhaRavex v = LinhaAtualRavex(*Q_Veiculo);
    return ExecutaPassoRavex(
        passo, ARecurso, AIdAPI, [&](const std::string& r) { return r + net::PercentEncode(documento); }, "{}",
        [&](const std::string& resposta) {
            const std::string id = getCamposJsonString(resposta, "id");
            if (SemIdRavex(id)) {
                vExisteTransportadora = false;
                return true;
            }
            ExecutaComando("UPDATE KORVA_FRO.PROPRIETARIO SET ID_INTEGRACAO_RAVEX = :ID"
                           " WHERE CODIGO_PROPRIETARIO = :PROPRIETARIO",
                           {{"ID", id}, {"PROPRIETARIO", Numero(v.V("CODIGO_PROPRIETARIO"))}});
            vExisteTransportadora = true;
            exibirLog("Atualização Transportadora enviado com sucesso...", ui::clGreen);
            GravarLogIntegracao(ARecurso, 0, id, resposta, "{}", v.T("CODIGO_PROPRIETARIO"), restResponse_.Status,
                                AIdAPI);
            return true;
        },
        [&](const std::string&) {
            vExisteTransportadora = false;
            return true;
        });
}

bool TF_IntegracaoMonitoramentoViagens::enviarVeiculoRavex(const std::string& ARecurso, double AIdAPI) {
    static const PassoRavex passo{"POST", "Enviando Veículo", true, "Envio de Veículo Pendente",
                                  "Atenção! Falha no Envio do Veículo - ", kCaudaRavex, true};
    const LinhaRavex v = LinhaAtualRavex(*Q_Veiculo);
    net::Json j = net::Json::object();
    j["transportadoraId"] = v.T("transportadorid");
    for (const char* k : {"tipoVeiculoId", "frota", "placa"}) j[k] = v.T(k);
    j["peso"] = PontoRavex(v.T("peso"));
    j["cubagem"] = v.T("cubagem");
    j["tara"] = PontoRavex(v.T("tara"));
    j["eixos"] = v.T("tipo_rodado");
    j["spot"] = false;
    j["estrangeiro"] = false;
    const std::string corpo = j.dump();
    return ExecutaPassoRavex(
        passo, ARecurso, AIdAPI, [](const std::string& r) { return r; }, corpo,
        [&](const std::string& resposta) {
            const std::string id = IdRegistradoRavex(*this, resposta, "data");
            ExecutaComando("UPDATE KORVA_FRO.EQUIPAMENTO SET ID_INTEGRACAO_RAVEX = :ID"
                           " WHERE CODIGO_EQUIPAMENTO = :EQUIPAMENTO",
                           {{"ID", id}, {"EQUIPAMENTO", Numero(v.V("CODIGO_EQUIPAMENTO"))}});
            exibirLog("Veículo enviado com sucesso...", ui::clGreen);
            GravarLogIntegracao(ARecurso, 0, id, resposta, corpo, v.T("CODIGO_EQUIPAMENTO"), restResponse_.Status,
                                AIdAPI);
            return true;
        },
        ComoFalhaRavex);
}

bool TF_IntegracaoMonitoramentoViagens::alterarVeiculoRavex(const std::string& ARecurso, double AIdAPI) {
    static const PassoRavex passo{"PUT", "Enviando Atualização Veículo...", true, "Atualização de Veículo Pendente",
                                  "Atenção! Falha na Atualização do Veículo - ", kCaudaRavex, true};
    const LinhaRavex v = LinhaAtualRavex(*Q_Veiculo);
    net::Json j = net::Json::object();
    for (const char* k : {"tipoVeiculoId", "frota", "peso", "cubagem", "tara"}) j[k] = v.T(k);
    j["spot"] = true;
    const std::string corpo = j.dump();
    // The vehicle being updated is addressed by its own Ravex id.
    return ExecutaPassoRavex(
        passo, ARecurso, AIdAPI, [&](const std::string& r) { return r + net::PercentEncode(v.T("EQUIPAMENTOID")); },
        corpo,
        [&](const std::string& resposta) {
            const std::string id = IdRegistradoRavex(*this, resposta, "data");
            ExecutaComando("UPDATE KORVA_FRO.EQUIPAMENTO SET ID_INTEGRACAO_RAVEX = :ID"
                           " WHERE CODIGO_EQUIPAMENTO = :EQUIPAMENTO",
                           {{"ID", id}, {"EQUIPAMENTO", Numero(v.V("CODIGO_EQUIPAMENTO"))}});
            exibirLog("Veículo enviado com sucesso...", ui::clGreen);
            GravarLogIntegracao(ARecurso, 0, id, resposta, corpo, v.T("CODIGO_EQUIPAMENTO"), restResponse_.Status,
                                AIdAPI);
            return true;
        },
        ComoFalhaRavex);
}

void TF_IntegracaoMonitoramentoViagens::EnviaCargaRavex(double AIdAPI) {
    const double equipamento = CodigoEquipamentoCarga();
    AbreRavex(Q_TipoVeiculo, {{"CODIGO_EQUIPAMENTO", equipamento}});
    if (Q_TipoVeiculo->IsEmpty()) {
        exibirLog("Atenção, o veículo do romaneio " + NumeroRomaneio() + " não tem tipo de frota cadastrado.",
                  ui::clRed);
        vErro = true;
        return;
    }
    if (SemIdRavex(TextoAparado(Q_TipoVeiculo->FindField("ID_INTEGRACAO_RAVEX"))) &&
        !enviarTipoVeiculo("enviarTipoVeiculo", AIdAPI))
        return;
    AbreRavex(Q_Veiculo, {{"CODIGO_EQUIPAMENTO", equipamento}});
    vExisteTransportadora = false;
    if (!TextoAparado(Q_TipoVeiculo->FindField("CNPJ_CPF")).empty()) {
        if (!localizarTransportadora("localizarTransportadora", AIdAPI)) return;
        if (!vExisteTransportadora) exibirLog("Transportadora não localizada", ui::clHighlight);
    }
    // The vehicle goes with the ids of its type and carrier, as now stored.
    AbreRavex(Q_TipoVeiculo, {{"CODIGO_EQUIPAMENTO", equipamento}});
    AbreRavex(Q_Veiculo, {{"CODIGO_EQUIPAMENTO", equipamento}});
    const bool transportadoraConhecida = !SemIdRavex(TextoAparado(Q_Veiculo->FindField("TRANSPORTADORID")));
    if (transportadoraConhecida && SemIdRavex(TextoAparado(Q_Veiculo->FindField("EQUIPAMENTOID"))))
        enviarVeiculoRavex("enviarVeiculo", AIdAPI);
}

// ---- master data of the route planner ------------------------------------------------------

bool TF_IntegracaoMonitoramentoViagens::enviarGrupoReferencia(const std::string& ARecurso, double AIdAPI) {
    static const PassoRavex passo{"POST", "Enviando Tipo de Cliente...", true, "Envio de Grupo de Referência Pendente",
                                  "Atenção! Falha no Envio do Grupo de Referência - ", kCaudaRavex, true};
    net::Json j = net::Json::object();
    // The reference group is named after the customer type's description.
    j["nome"] = TextoAparado(Q_ValidaClienteRavex->FindField("DESCRICAO_TIPO_CLIENTE"));
    const std::string corpo = j.dump();
    return ExecutaPassoRavex(
        passo, ARecurso, AIdAPI, [](const std::string& r) { return r; }, corpo,
        [&](const std::string& resposta) {
            const std::string id = IdRegistradoRavex(*this, resposta, "data");
            ExecutaComando("UPDATE KORVA_FIN.TIPO_CLIENTE SET ID_INTEGRACAO_RAVEX = :ID"
                           " WHERE SEQUENCIAL_TIPO_CLIENTE = :TIPO",
                           {{"ID", id}, {"TIPO", vSequencialTipoCliente}});
            exibirLog("Tipo de Cliente enviado com sucesso...", ui::clGreen);
            GravarLogIntegracao(ARecurso, 0, "Confirmação de Envio do Grupo de Referência Concluído", resposta, corpo,
                                "", restResponse_.Status, AIdAPI);
            return true;
        },
        [](const std::string&) { return true; });
}

namespace {

// The row a state or city id belongs on: the order's delivery place when
// its UF comes from there, else the customer.
void GravaLugarRavex(const LinhaRavex& pedido, const char* coluna, const std::string& id) {
    const std::string local = pedido.T("SEQUENCIAL_LOCAL_ENTREGA");
    if (pedido.T("IDENTIFICAUF") == "localEntrega" && !local.empty())
        ExecutaComando(std::string("UPDATE KORVA_FIN.LOCAL_ENTREGA SET ") + coluna +
                           " = :ID WHERE ID_LOCAL_ENTREGA = :LOCAL",
                       {{"ID", id}, {"LOCAL", Numero(pedido.V("SEQUENCIAL_LOCAL_ENTREGA"))}});
    else
        ExecutaComando(std::string("UPDATE KORVA_FIN.CLIENTE SET ") + coluna + " = :ID WHERE CODIGO_CLIENTE = :CLIENTE",
                       {{"ID", id}, {"CLIENTE", Numero(pedido.V("CODIGO_CLIENTE"))}});
}

// The state's or the city's lookup answered: the id found goes to the order
// row's column and the step is logged; none found is only said.
bool LugarRavex(TF_IntegracaoMonitoramentoViagens& f, const LinhaRavex& p, const std::string& pedido,
                const std::string& recurso, double idApi, const std::string& resposta, const char* lugar,
                const char* coluna, const char* operacao) {
    const std::string id = f.getCamposJsonString(resposta, "id");
    if (SemIdRavex(id)) {
        f.exibirLog(std::string(lugar) + " não encontrada", ui::clHighlight);
        return true;
    }
    GravaLugarRavex(p, coluna, id);
    f.exibirLog(std::string(lugar) + " encontrado com sucesso...", ui::clGreen);
    f.GravarLogIntegracao(recurso, 0, operacao, resposta, "{}", pedido, f.restResponse().Status, idApi);
    return true;
}

}  // namespace

bool TF_IntegracaoMonitoramentoViagens::ObterEstado(const std::string& ARecurso, double AIdAPI) {
    static const PassoRavex passo{"GET", "Buscando Estado...", false, "Localiza ObterEstado Pendente",
                                  "Atenção! Falha no ObterEstado - ", kCaudaRavex, false};
    const LinhaRavex p = LinhaAtualRavex(*Q_Pedido);
    const std::string pedido = rtl::FloatToStr(vSequencialPedido);
    return ExecutaPassoRavex(
        passo, ARecurso, AIdAPI,
        [&](const std::string& r) { return TrocaTokenRavex(TrocaTokenRavex(r, ":sigla", p.T("UF")), ":pais", "Brasil"); },
        "{}",
        [&](const std::string& resposta) {
            return LugarRavex(*this, p, pedido, ARecurso, AIdAPI, resposta, "Estado", "ID_UF_RAVEX", "ObterEstado");
        },
        [&](const std::string&) {
            exibirLog("Estado não encontrada", ui::clHighlight);
            return true;
        });
}

bool TF_IntegracaoMonitoramentoViagens::ObterCidade(const std::string& ARecurso, double AIdAPI) {
    static const PassoRavex passo{"GET", nullptr, false, nullptr, "Atenção! Falha na busca da Cidade - ", kCaudaRavex,
                                  false};
    const LinhaRavex p = LinhaAtualRavex(*Q_Pedido);
    const std::string pedido = rtl::FloatToStr(vSequencialPedido);
    return ExecutaPassoRavex(
        passo, ARecurso, AIdAPI,
        [&](const std::string& r) {
            // This operation's progress line comes after the checks.
            exibirLog("Buscando Cidade...", ui::clBlack);
            return TrocaTokenRavex(TrocaTokenRavex(r, ":estadoId", p.T("ID_UF_RAVEX")), ":nome", p.T("CIDADE"));
        },
        "{}",
        [&](const std::string& resposta) {
            return LugarRavex(*this, p, pedido, ARecurso, AIdAPI, resposta, "Cidade", "ID_CIDADE_RAVEX", "ObterCidade");
        },
        [&](const std::string&) {
            exibirLog("Cidade não encontrada", ui::clHighlight);
            return true;
        });
}

bool TF_IntegracaoMonitoramentoViagens::validarPontoReferencia(const std::string& ARecurso, double AIdAPI) {
    vExistePontoReferencia = false;
    const PassoRavex passo{"GET", "Alterando Ponto de Referência...", true, nullptr,
                           "Atenção! Falha na Validação do Ponto de Referência - ", "", true};
    vIdentificador = NumeroRomaneio();
    const std::string cliente = TextoAparado(Q_Pedido->FindField("CODIGO_CLIENTE"));
    return ExecutaPassoRavex(
        passo, ARecurso, AIdAPI, [&](const std::string& r) { return r + net::PercentEncode(cliente); }, "{}",
        [&](const std::string& resposta) {
            // "data" null: Ravex does not know the customer yet.
            const net::Json j = net::ParseJson(resposta);
            const net::Json* dado = net::JsonFind(j, "data");
            if (!dado || dado->is_null()) return true;
            const std::string id = IdRegistradoRavex(*this, resposta, "id");
            ExecutaComando("UPDATE KORVA_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = :ID WHERE CODIGO_CLIENTE = :CLIENTE",
                           {{"ID", id}, {"CLIENTE", vCodigoCliente}});
            vExistePontoReferencia = true;
            exibirLog("Ponto de Referência validado com sucesso...", ui::clGreen);
            GravarLogIntegracao(ARecurso, 0, "Update de Ponto de Referência Concluído", resposta, "{}", id,
                                restResponse_.Status, AIdAPI);
            return true;
        },
        ComoFalhaRavex);
}

bool TF_IntegracaoMonitoramentoViagens::enviarPontoReferencia(const std::string& ARecurso, double AIdAPI) {
    static const PassoRavex passo{"POST", "Enviando Ponto de Referencia...", true,
                                  "Envio de Ponto de Referência Pendente",
                                  "Atenção! Falha no Envio do Ponto de Referência - ", kCaudaRavex, true};
    const LinhaRavex p = LinhaAtualRavex(*Q_Pedido);
    net::Json j = net::Json::object();
    j["codigo"] = p.T("codigo_cliente");
    j["tipoPessoa"] = "F";
    j["cnPjCpf"] = p.T("cgc");
    j["numeroIdentificacao"] = p.T("inscricao_estadual");
    j["nome"] = p.T("razao_social");
    j["telefone"] = p.T("TELEFONE");
    j["email"] = p.T("e_mail");
    j["contato"] = p.T("contato");
    j["endereco"] = p.T("ENDERECO");
    j["complemento"] = "";
    for (const char* k : {"bairro", "cep", "latitude", "longitude", "grupoReferenciaId"}) j[k] = p.T(k);
    j["cidadeId"] = p.T("id_cidade_Ravex");
    const std::string corpo = j.dump();
    return ExecutaPassoRavex(
        passo, ARecurso, AIdAPI,
        [&](const std::string& r) {
            if (p.T("id_cidade_Ravex").empty()) {
                exibirLog("cidadeId não encontrada, verifique se a cidade informada do cliente possui cadastro na "
                          "plataforma Ravex e envie novamente.",
                          ui::clRed);
                rtl::Abort();
            }
            return r;
        },
        corpo,
        [&](const std::string& resposta) {
            const std::string id = IdRegistradoRavex(*this, resposta, "data");
            ExecutaComando("UPDATE KORVA_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = :ID WHERE CODIGO_CLIENTE = :CLIENTE",
                           {{"ID", id}, {"CLIENTE", vCodigoCliente}});
            exibirLog("Ponto de Referência enviado com sucesso...", ui::clGreen);
            GravarLogIntegracao(ARecurso, 0, "Envio de Ponto de Referência Concluído", resposta, corpo, id,
                                restResponse_.Status, AIdAPI);
            return true;
        },
        ComoFalhaRavex);
}

bool TF_IntegracaoMonitoramentoViagens::enviarProdutos(const std::string& ARecurso, double AIdAPI) {
    const std::string produto = rtl::FloatToStr(vSequencialProduto);
    const std::string progresso = "Enviando Produto: " + produto;
    const PassoRavex passo{"POST", progresso.c_str(), true, "Envio de Produto Pendente",
                           "Atenção! Falha no Envio do Produto - ", kCaudaRavex, false};
    const LinhaRavex i = LinhaAtualRavex(*Q_ItemPedido);
    net::Json j = net::Json::object();
    j["codigo"] = i.T("codigo_produto");
    j["descricao"] = i.T("descricao");
    j["unidade"] = i.T("unidade_medida_indea");
    j["pesoLiquido"] = i.T("peso_liquido");
    j["pesoBruto"] = i.T("peso_bruto");
    const std::string corpo = j.dump();
    return ExecutaPassoRavex(
        passo, ARecurso, AIdAPI, [](const std::string& r) { return r; }, corpo,
        [&](const std::string& resposta) {
            const std::string id = IdRegistradoRavex(*this, resposta, "data");
            ExecutaComando("UPDATE KORVA_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = :ID WHERE SEQUENCIAL_PRODUTO = :PRODUTO",
                           {{"ID", id}, {"PRODUTO", vSequencialProduto}});
            exibirLog("Produto: " + produto + " enviado com sucesso!", ui::clGreen);
            GravarLogIntegracao(ARecurso, 0, "Envio de Produto Concluído", resposta, corpo, produto,
                                restResponse_.Status, AIdAPI);
            return true;
        },
        ComoFalhaRavex);
}

}  // namespace korva
