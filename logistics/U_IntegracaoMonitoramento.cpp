// The legacy trip export: the trip assembled from the load's tables, the
// SOAP exchange, the stored copies and the writes on the load. Numbers go
// out in the invariant "." form through the formatter's own settings, so
// the workstation's decimal separator is never read nor changed.
#include "logistics/U_IntegracaoMonitoramento.h"

#include <cmath>
#include <exception>
#include <memory>

#include "banking/api/Integracao_API.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/query.h"
#include "platform/net/http.h"
#include "platform/net/soap.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/extctrls.h"
#include "platform/xml/xml.h"

namespace korva {

TConfiguracaoMonitoramentoLegado& ConfiguracaoMonitoramentoLegado() {
    static TConfiguracaoMonitoramentoLegado c;
    return c;
}

const char* NomeServico(TServico s) { return s == TServico::ImportarViagem ? "ImportarViagem" : "CancelarViagem"; }

// ---- the contract's field order, walked by both renderings ----------------------

namespace sivira {

template <class V>
void Item::Campos(V& v) const {
    v("Sequencia", Sequencia);
    v("Codigo", Codigo);
    v("Descricao", Descricao);
    v("Unidade", Unidade);
    v("Quantidade", Quantidade);
    v("ValorUnitario", ValorUnitario);
    v("PesoUnitario", PesoUnitario);
    v("PesoTotalBruto", PesoTotalBruto);
    v("PesoTotalLiquido", PesoTotalLiquido);
    v("PesoLiquidoUnitario", PesoLiquidoUnitario);
    v("CubagemUnitaria", CubagemUnitaria);
    v("Lote", Lote);
    v("ValidoAte", ValidoAte);
    v("FabricadoEm", FabricadoEm);
    v("DiasValidade", DiasValidade);
}

template <class V>
void NotaFiscal::Campos(V& v) const {
    v("Sequencia", Sequencia);
    v("Numero", Numero);
    v("Serie", Serie);
    v("TipoOperacao", TipoOperacao);
    v("Referencia", Referencia);
    v("EstimativaInicio", EstimativaInicio);
    v("EstimativaFim", EstimativaFim);
    v("Peso", Peso);
    v("PesoLiquido", PesoLiquido);
    v("Cubagem", Cubagem);
    v("Valor", Valor);
    v("Observacoes", Observacoes);
    v("CodigoVendedor", CodigoVendedor);
    v("CodigoPromotor", CodigoPromotor);
    v("CodigoSupervisor", CodigoSupervisor);
    v("CodigoGerente", CodigoGerente);
    v("IdVendedor", IdVendedor);
    v("NomeVendedor", NomeVendedor);
    v("FoneVendedor", FoneVendedor);
    v("EmailVendedor", EmailVendedor);
    v("NomeSupervisor", NomeSupervisor);
    v("FoneSupervisor", FoneSupervisor);
    v("EmailSupervisor", EmailSupervisor);
    v("IdPromotor", IdPromotor);
    v("NomePromotor", NomePromotor);
    v("FonePromotor", FonePromotor);
    v("EmailPromotor", EmailPromotor);
    v("IdGerente", IdGerente);
    v("NomeGerente", NomeGerente);
    v("FoneGerente", FoneGerente);
    v("EmailGerente", EmailGerente);
    v.Lista("Itens", "Item", Itens);
    v("DivisaoEmpresarial", DivisaoEmpresarial);
    v("NumeroOrdem", NumeroOrdem);
    v("QtdCaixas", QtdCaixas);
    v("OrdemEspecial", OrdemEspecial);
    v("NumeroPedido", NumeroPedido);
}

template <class V>
void Entrega::Campos(V& v) const {
    v("Sequencia", Sequencia);
    v("Codigo", Codigo);
    v("Referencia", Referencia);
    v("Latitude", Latitude);
    v("Longitude", Longitude);
    v("EstimativaInicio", EstimativaInicio);
    v("EstimativaFim", EstimativaFim);
    v("Peso", Peso);
    v("Cubagem", Cubagem);
    v("Valor", Valor);
    v("Endereco", Endereco);
    v("Bairro", Bairro);
    v("Cidade", Cidade);
    v("TipoCliente", TipoCliente);
    v.Lista("NotasFiscais", "NotaFiscal", NotasFiscais);
    v("QtdCaixas", QtdCaixas);
    v("TempoEntrega", TempoEntrega);
    v("IniRecebManha", IniRecebManha);
    v("FimRecebManha", FimRecebManha);
    v("IniRecebTarde", IniRecebTarde);
    v("FimRecebTarde", FimRecebTarde);
}

template <class V>
void Viagem::Campos(V& v) const {
    v("Identificador", Identificador);
    v("EstimativaInicio", EstimativaInicio);
    v("EstimativaFim", EstimativaFim);
    v("IdCliente", IdCliente);
    v("IdEmbarcador", IdEmbarcador);
    v("IdUnidade", IdUnidade);
    v("CNPJUnidade", CNPJUnidade);
    v("IdCooperativa", IdCooperativa);
    v("IdTransportadora", IdTransportadora);
    v("CodigoOrigem", CodigoOrigem);
    v("Origem", Origem);
    v("CodigoDestino", CodigoDestino);
    v("Destino", Destino);
    v("TemperaturaMinima", TemperaturaMinima);
    v("TemperaturaMaxima", TemperaturaMaxima);
    v("Produto", Produto);
    v("Observacoes", Observacoes);
    v("Motorista", Motorista);
    v("Placa", Placa);
    v("FoneMotorista", FoneMotorista);
    v("Tipo", Tipo);
    v("Peso", Peso);
    v("Valor", Valor);
    v("Cubagem", Cubagem);
    v("ViagemPrioritaria", ViagemPrioritaria);
    v.Lista("Entregas", "Entrega", Entregas);
    v("NumeroOrdemCarregamento", NumeroOrdemCarregamento);
    v("QtdCaixas", QtdCaixas);
    v("PossuiOrdemEspecial", PossuiOrdemEspecial);
    v("InicioCarregamento", InicioCarregamento);
    v("FimCarregamento", FimCarregamento);
    v("InicioPreFrio", InicioPreFrio);
}

template <class V>
void Retorno::Campos(V& v) const {
    v("Id", Id);
    v("Mensagem", Mensagem);
    v("Identificador", Identificador);
}

}  // namespace sivira

namespace {

const char* const kXsiMonitoramento = "http://www.w3.org/2001/XMLSchema-instance";
const char* const kXsdMonitoramento = "http://www.w3.org/2001/XMLSchema";

std::string DecimalMonitoramento(double v) { return rtl::FloatToStr(v, rtl::FormatSettings::Invariant()); }

std::string VazioMonitoramento(const char* nome) { return std::string("<") + nome + "/>"; }
std::string ElementoMonitoramento(const char* nome, const std::string& texto) {
    return std::string("<") + nome + ">" + texto + "</" + nome + ">";
}

// The wire form: optional texts only once assigned, nillable values empty
// as xsi:nil, date-times as UTC xs:dateTime values.
struct EscritorWireMonitoramento {
    std::string xml;
    void operator()(const char* n, const sivira::Texto& v) {
        if (v) xml += ElementoMonitoramento(n, xml::Escape(*v));
    }
    void operator()(const char* n, const sivira::Inteiro& v) {
        xml += v ? ElementoMonitoramento(n, std::to_string(*v)) : std::string("<") + n + " xsi:nil=\"true\"/>";
    }
    void operator()(const char* n, const sivira::Decimal& v) {
        xml += v ? ElementoMonitoramento(n, DecimalMonitoramento(*v)) : std::string("<") + n + " xsi:nil=\"true\"/>";
    }
    void operator()(const char* n, const sivira::DataHora& v) {
        xml += v ? ElementoMonitoramento(
                       n, rtl::FormatDateTime("yyyy-mm-dd'T'hh:nn:ss'Z'", v->valor, rtl::FormatSettings::Invariant()))
                 : std::string("<") + n + " xsi:nil=\"true\"/>";
    }
    void operator()(const char* n, double v) { xml += ElementoMonitoramento(n, DecimalMonitoramento(v)); }
    void operator()(const char* n, bool v) { xml += ElementoMonitoramento(n, v ? "true" : "false"); }
    void operator()(const char* n, uint8_t v) { xml += ElementoMonitoramento(n, std::to_string(v)); }
    void operator()(const char* n, int16_t v) { xml += ElementoMonitoramento(n, std::to_string(v)); }
    void operator()(const char* n, int32_t v) { xml += ElementoMonitoramento(n, std::to_string(v)); }
    template <class T>
    void Lista(const char* n, const char* item, const std::optional<std::vector<T>>& v) {
        if (!v) return;
        xml += std::string("<") + n + ">";
        for (const T& e : *v) {
            xml += std::string("<") + item + ">";
            e.Campos(*this);
            xml += std::string("</") + item + ">";
        }
        xml += std::string("</") + n + ">";
    }
};

// The stored copy: every field, an empty element where there is no value.
struct EscritorCopiaMonitoramento {
    std::string xml;
    void operator()(const char* n, const sivira::Texto& v) {
        xml += v && !v->empty() ? ElementoMonitoramento(n, xml::Escape(*v)) : VazioMonitoramento(n);
    }
    void operator()(const char* n, const sivira::Inteiro& v) {
        xml += v ? ElementoMonitoramento(n, std::to_string(*v)) : VazioMonitoramento(n);
    }
    void operator()(const char* n, const sivira::Decimal& v) {
        xml += v ? ElementoMonitoramento(n, DecimalMonitoramento(*v)) : VazioMonitoramento(n);
    }
    void operator()(const char* n, const sivira::DataHora& v) {
        xml += v ? ElementoMonitoramento(
                       n, rtl::FormatDateTime("yyyy-mm-dd hh:nn:ss", v->valor, rtl::FormatSettings::Invariant()))
                 : VazioMonitoramento(n);
    }
    void operator()(const char* n, double v) { xml += ElementoMonitoramento(n, DecimalMonitoramento(v)); }
    void operator()(const char* n, bool v) { xml += ElementoMonitoramento(n, v ? "True" : "False"); }
    void operator()(const char* n, uint8_t v) { xml += ElementoMonitoramento(n, std::to_string(v)); }
    void operator()(const char* n, int16_t v) { xml += ElementoMonitoramento(n, std::to_string(v)); }
    void operator()(const char* n, int32_t v) { xml += ElementoMonitoramento(n, std::to_string(v)); }
    template <class T>
    void Lista(const char* n, const char* item, const std::optional<std::vector<T>>& v) {
        if (!v || v->empty()) {
            xml += VazioMonitoramento(n);
            return;
        }
        xml += std::string("<") + n + ">";
        for (const T& e : *v) {
            xml += std::string("<") + item + ">";
            e.Campos(*this);
            xml += std::string("</") + item + ">";
        }
        xml += std::string("</") + n + ">";
    }
};

// The company's settings of this export.
struct ParametrosMonitoramento {
    bool configurado = false;
    std::string url, usuario, senha, codigoCancelamento;
};

ParametrosMonitoramento LeParametrosMonitoramento(double empresa) {
    auto q = ConsultaAberta(
        "SELECT NVL(UTILIZA_MONITORAMENTO_VIAGEM, 0) UTILIZA_MONITORAMENTO_VIAGEM, LAYOUT_INTEGRACAO,"
        "       WEB_SERVICE_URL, WEB_SERVICE_USUARIO, WEB_SERVICE_SENHA, CODIGO_CANCELAMENTO"
        "  FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
        {{"CODIGO_EMPRESA", empresa}});
    ParametrosMonitoramento p;
    if (q->IsEmpty()) return p;
    p.configurado = Numero(q->FieldByName("UTILIZA_MONITORAMENTO_VIAGEM")) == 1 &&
                    Texto(q->FieldByName("LAYOUT_INTEGRACAO")) == "R";
    p.url = Texto(q->FieldByName("WEB_SERVICE_URL"));
    p.usuario = Texto(q->FieldByName("WEB_SERVICE_USUARIO"));
    p.senha = Texto(q->FieldByName("WEB_SERVICE_SENHA"));
    p.codigoCancelamento = Texto(q->FieldByName("CODIGO_CANCELAMENTO"));
    return p;
}

// The first of the three settings that is missing, "" when none is.
std::string FaltaParametroMonitoramento(const ParametrosMonitoramento& p) {
    if (p.url.empty()) return "URL do webservice não está parametrizado!";
    if (p.usuario.empty()) return "O Usuário do webservice não está parametrizado!";
    if (p.senha.empty()) return "A Senha do webservice não está parametrizado!";
    return "";
}

// The password never reaches a message, a log line or a stored copy.
std::string SemSenhaMonitoramento(const std::string& texto, const ParametrosMonitoramento& p) {
    return net::MaskSecrets(texto, p.senha.empty() ? std::vector<std::string>{} : std::vector<std::string>{p.senha});
}

// One call of the service: the operation's wrapper in the service's
// namespace, its reply's result read into a Retorno.
sivira::Retorno ChamaServicoMonitoramento(const ParametrosMonitoramento& p, TServico servico,
                                          const std::string& parametrosXml) {
    const std::string operacao = NomeServico(servico);
    const std::string& ns = ConfiguracaoMonitoramentoLegado().Namespace;
    const std::string corpo = "<" + operacao + " xmlns=\"" + xml::Escape(ns) + "\" xmlns:xsi=\"" + kXsiMonitoramento +
                              "\">" + parametrosXml + "</" + operacao + ">";
    // The login travels in the envelope: never over plain HTTP.
    ExigeHttps(p.url);
    net::HttpClient http;
    PreparaClienteIntegracao(http);
    net::HttpRequest req;
    req.Method = "POST";
    req.Url = p.url;
    req.Body = net::BuildSoapEnvelope(net::SoapVersion::V11, corpo);
    req.ContentType = net::SoapContentType(net::SoapVersion::V11, "");
    req.Headers.emplace_back("SOAPAction", "\"" + ns + "/" + operacao + "\"");
    const net::HttpResponse resp = http.Send(req);
    const net::SoapResponse soap = net::ParseSoapResponse(resp.Body, resp.Status, p.url);
    xml::Node resposta = soap.Payload();
    while (resposta && !resposta.IsElement()) resposta = resposta.Next();
    if (!resposta || resposta.Name() != operacao + "Response")
        throw rtl::Exception("Resposta do webservice sem o elemento " + operacao + "Response.");
    const xml::Node resultado = resposta.Child(operacao + "Result");
    if (!resultado) throw rtl::Exception("Resposta do webservice sem o elemento " + operacao + "Result.");
    sivira::Retorno r;
    const std::string id = rtl::Trim(resultado.ChildText("Id"));
    int64_t valor = 0;
    if (!rtl::TryStrToInt64(id, valor)) throw rtl::Exception("Resposta do webservice com Id inválido: " + id);
    r.Id = static_cast<int32_t>(valor);
    if (resultado.Child("Mensagem")) r.Mensagem = resultado.ChildText("Mensagem");
    if (resultado.Child("Identificador")) r.Identificador = resultado.ChildText("Identificador");
    return r;
}

std::string MensagemRetornoMonitoramento(const sivira::Retorno& r) {
    return std::to_string(r.Id) + " - " + r.Mensagem.value_or("");
}

// Text of a column, unassigned when empty.
sivira::Texto TextoCampoMonitoramento(db::Dataset& q, const char* campo) {
    const std::string t = Texto(q.FieldByName(campo));
    return t.empty() ? sivira::Texto() : sivira::Texto(t);
}
sivira::Inteiro InteiroCampoMonitoramento(db::Dataset& q, const char* campo) {
    if (q.FieldByName(campo).IsNull()) return std::nullopt;
    return static_cast<int64_t>(std::llround(Numero(q.FieldByName(campo))));
}
sivira::Decimal DecimalCampoMonitoramento(db::Dataset& q, const char* campo) {
    if (q.FieldByName(campo).IsNull()) return std::nullopt;
    return Numero(q.FieldByName(campo));
}
// A coordinate kept as text: 0 when empty or not a number.
double CoordenadaMonitoramento(const std::string& texto) {
    std::string t = rtl::Trim(texto);
    for (char& c : t)
        if (c == ',') c = '.';
    return rtl::StrToFloatDef(t, 0, rtl::FormatSettings::Invariant());
}
// A total as the pattern "0.0" writes it, read back as the decimal it names.
double TotalUmaCasaMonitoramento(double v) {
    const rtl::FormatSettings& inv = rtl::FormatSettings::Invariant();
    return rtl::StrToFloat(rtl::FormatFloat("0.0", v, inv), inv);
}

// The loads of the trip: the load itself unless it has transshipment
// loads, and the transshipment loads whose master it is.
const char* const kCargasViagemMonitoramento =
    "(SELECT L.SEQUENCIAL_ROMANEIO FROM KORVA_VEN.ROMANEIO L"
    "  WHERE (L.SEQUENCIAL_ROMANEIO = :ROMANEIO AND NVL(L.POSSUI_ROMANEIO_TRANSBORDO, 0) = 0)"
    "     OR (L.SEQUENCIAL_ROMANEIO_MESTRE = :ROMANEIO AND L.TRANSBORDO_CARGA = 1))";

std::vector<sivira::Item> ItensNotaMonitoramento(double notaSaida, double pedido) {
    auto q = ConsultaAberta(
        "SELECT P.CODIGO_PRODUTO, P.DESCRICAO, U.DESCRICAO UNIDADE, I.QUANTIDADE, I.VALOR_UNITARIO, I.PESO,"
        "       L.DATA_PRODUCAO, L.DATA_VALIDADE, NVL(L.PESO_LOTES, 0) PESO_LOTES,"
        "       NVL(L.PESO_EMBARCADO, 0) PESO_EMBARCADO, L.TARA_LOTES, L.TARA_EMBALAGENS"
        "  FROM KORVA_VEN.ITEM_SAIDA_PRODUTO I"
        "  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
        "  JOIN KORVA_MAT.UNIDADE_MEDIDA U"
        "    ON U.CODIGO_UNIDADE_MEDIDA = NVL(I.CODIGO_UNIDADE_MEDIDA, P.CODIGO_UNIDADE_MEDIDA)"
        "  LEFT JOIN (SELECT IP.SEQUENCIAL_PRODUTO, MIN(LE.DATA_PRODUCAO) DATA_PRODUCAO,"
        "                    MIN(LE.DATA_VALIDADE) DATA_VALIDADE, SUM(NVL(IPL.PESO, 0)) PESO_LOTES,"
        "                    SUM(CASE WHEN IP.MODO_EMBARQUE = 'B' THEN NVL(IP.QUANTIDADE_PESO_BRUTO, 0)"
        "                             ELSE NVL(IP.QUANTIDADE_PESO, 0) +"
        "                                  CASE WHEN P2.TIPO_CLASSIFICACAO = 'CCO' THEN 0"
        "                                       ELSE (NVL(P2.EMBALAGEM_INDIVIDUAL, 0) * NVL(P2.QUANTIDADE_EMBALAGEM, 0)"
        "                                             + NVL(EM.PESO, 0) + NVL(P2.TARA_PRODUCAO, 0))"
        "                                            * NVL(IP.QUANTIDADE_FATURAR, 0) END END) PESO_EMBARCADO,"
        "                    SUM(LE.TARA_TOTAL) TARA_LOTES,"
        "                    SUM(NVL(LE.QUANTIDADE, 0) * NVL(P2.EMBALAGEM_INDIVIDUAL, 0) + NVL(EM.PESO, 0)"
        "                        + NVL(P2.EMBALAGEM_COLETIVA, 0)) TARA_EMBALAGENS"
        "               FROM KORVA_VEN.ITEM_PEDIDO IP"
        "               JOIN KORVA_VEN.PRODUTO P2 ON P2.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO"
        "               LEFT JOIN KORVA_VEN.EMBALAGEM EM ON EM.ID_EMBALAGEM = P2.ID_EMBALAGEM"
        "               LEFT JOIN KORVA_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO"
        "               LEFT JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = IPL.ID_LOTE_ENTRADA"
        "              WHERE IP.SEQUENCIAL_PEDIDO = :PEDIDO"
        "              GROUP BY IP.SEQUENCIAL_PRODUTO) L ON L.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
        " WHERE I.SEQUENCIAL_NOTA_SAIDA = :NOTA"
        " ORDER BY I.ID_ITEM_SAIDA_PRODUTO",
        {{"PEDIDO", pedido}, {"NOTA", notaSaida}});
    std::vector<sivira::Item> itens;
    const rtl::TDateTime agora = rtl::GetClock().Now();
    for (; !q->Eof(); q->Next()) {
        sivira::Item it;
        it.Sequencia = static_cast<uint8_t>(itens.size() + 1);
        it.Codigo = TextoCampoMonitoramento(*q, "CODIGO_PRODUTO");
        it.Descricao = TextoCampoMonitoramento(*q, "DESCRICAO");
        it.Unidade = TextoCampoMonitoramento(*q, "UNIDADE");
        it.Quantidade = Numero(q->FieldByName("QUANTIDADE"));
        it.ValorUnitario = Numero(q->FieldByName("VALOR_UNITARIO"));
        it.PesoUnitario = it.PesoTotalLiquido = Numero(q->FieldByName("PESO"));
        const double pesoLotes = Numero(q->FieldByName("PESO_LOTES"));
        const double tara = q->FieldByName("TARA_LOTES").IsNull() ? Numero(q->FieldByName("TARA_EMBALAGENS"))
                                                                   : Numero(q->FieldByName("TARA_LOTES"));
        it.PesoTotalBruto = pesoLotes == 0 ? Numero(q->FieldByName("PESO_EMBARCADO")) : tara + pesoLotes;
        it.Lote = " ";
        if (!q->FieldByName("DATA_PRODUCAO").IsNull()) it.FabricadoEm = sivira::Momento{Data(q->FieldByName("DATA_PRODUCAO"))};
        if (!q->FieldByName("DATA_VALIDADE").IsNull()) {
            it.ValidoAte = sivira::Momento{Data(q->FieldByName("DATA_VALIDADE"))};
            it.DiasValidade = static_cast<int32_t>(std::trunc(it.ValidoAte->valor - agora));
        }
        itens.push_back(std::move(it));
    }
    return itens;
}

// The invoices of one delivery: by its place, or by its client for orders
// without one. The order's sales representative is required.
std::vector<sivira::NotaFiscal> NotasEntregaMonitoramento(double romaneio, const rtl::Variant& local,
                                                          double cliente, double& peso, double& valor) {
    const bool comLocal = !local.IsNullOrEmpty();
    Binds binds{{"ROMANEIO", romaneio}};
    std::string grupo;
    if (comLocal) {
        grupo = " AND PE.ID_LOCAL_ENTREGA = :LOCAL";
        binds.push_back({"LOCAL", local});
    } else {
        grupo = " AND PE.ID_LOCAL_ENTREGA IS NULL AND PE.CODIGO_CLIENTE = :CLIENTE";
        binds.push_back({"CLIENTE", cliente});
    }
    auto q = ConsultaAberta(
        "SELECT NS.SEQUENCIAL_NOTA_SAIDA, NS.SEQUENCIAL_PEDIDO, PE.ORDEM_CARREGAMENTO, NS.NOTA_SAIDA, NS.SERIE,"
        "       C.RAZAO_SOCIAL, NS.PESO_BRUTO, NS.PESO_LIQUIDO, NS.VALOR_TOTAL, NS.OBSERVACOES_CORPO,"
        "       NS.OBSERVACOES_ADICIONAIS, PE.CODIGO_REPRESENTANTE, RE.RAZAO_SOCIAL NOME_VENDEDOR,"
        "       RE.FONE FONE_VENDEDOR, RE.E_MAIL EMAIL_VENDEDOR"
        "  FROM KORVA_MAT.NOTA_SAIDA NS"
        "  JOIN KORVA_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
        "  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PE.CODIGO_CLIENTE"
        "  JOIN KORVA_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = PE.CODIGO_REPRESENTANTE"
        " WHERE NS.SITUACAO = 'I' AND NS.SEQUENCIAL_ROMANEIO IN " +
            std::string(kCargasViagemMonitoramento) + grupo + " ORDER BY PE.ORDEM_CARREGAMENTO, NS.SEQUENCIAL_NOTA_SAIDA",
        binds);
    auto datas = ConsultaAberta(
        "SELECT MAX(NVL(PE.DATA_ENTREGA, NS.DATA_SAIDA)) DATA_PREVISTA"
        "  FROM KORVA_MAT.NOTA_SAIDA NS"
        "  JOIN KORVA_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
        " WHERE NS.SITUACAO = 'I' AND NS.SEQUENCIAL_ROMANEIO IN " +
            std::string(kCargasViagemMonitoramento) + grupo,
        binds);
    sivira::DataHora prevista;
    if (!datas->FieldByName("DATA_PREVISTA").IsNull()) prevista = sivira::Momento{Data(datas->FieldByName("DATA_PREVISTA"))};
    std::vector<sivira::NotaFiscal> notas;
    for (; !q->Eof(); q->Next()) {
        sivira::NotaFiscal n;
        n.Sequencia = static_cast<int16_t>(Numero(q->FieldByName("ORDEM_CARREGAMENTO")));
        n.Numero = TextoCampoMonitoramento(*q, "NOTA_SAIDA");
        if (!q->FieldByName("SERIE").IsNull())
            n.Serie = static_cast<int64_t>(rtl::StrToIntDef(rtl::Trim(Texto(q->FieldByName("SERIE"))), 0));
        n.TipoOperacao = "E";
        n.Referencia = TextoCampoMonitoramento(*q, "RAZAO_SOCIAL");
        n.EstimativaInicio = n.EstimativaFim = prevista;
        n.Peso = DecimalCampoMonitoramento(*q, "PESO_BRUTO");
        n.PesoLiquido = DecimalCampoMonitoramento(*q, "PESO_LIQUIDO");
        n.Cubagem = 0.0;
        n.Valor = DecimalCampoMonitoramento(*q, "VALOR_TOTAL");
        n.Observacoes = Texto(q->FieldByName("OBSERVACOES_CORPO")) + " " + Texto(q->FieldByName("OBSERVACOES_ADICIONAIS"));
        n.CodigoVendedor = TextoCampoMonitoramento(*q, "CODIGO_REPRESENTANTE");
        n.NomeVendedor = TextoCampoMonitoramento(*q, "NOME_VENDEDOR");
        n.FoneVendedor = TextoCampoMonitoramento(*q, "FONE_VENDEDOR");
        n.EmailVendedor = TextoCampoMonitoramento(*q, "EMAIL_VENDEDOR");
        for (sivira::Texto* t : {&n.CodigoPromotor, &n.CodigoSupervisor, &n.CodigoGerente, &n.NomeSupervisor,
                                 &n.FoneSupervisor, &n.EmailSupervisor, &n.NomePromotor, &n.FonePromotor,
                                 &n.EmailPromotor, &n.NomeGerente, &n.FoneGerente, &n.EmailGerente})
            *t = " ";
        n.DivisaoEmpresarial = 1;
        n.NumeroPedido = 0;
        n.Itens = ItensNotaMonitoramento(Numero(q->FieldByName("SEQUENCIAL_NOTA_SAIDA")),
                                         Numero(q->FieldByName("SEQUENCIAL_PEDIDO")));
        peso += Numero(q->FieldByName("PESO_BRUTO"));
        valor += Numero(q->FieldByName("VALOR_TOTAL"));
        notas.push_back(std::move(n));
    }
    return notas;
}

}  // namespace

// ---- trip assembly -----------------------------------------------------------------

sivira::Viagem CarregaViagemRomaneio(double romaneio) {
    sivira::Viagem v;
    auto q = ConsultaAberta(
        "SELECT R.SEQUENCIAL_ROMANEIO, E.CGC, R.SEQUENCIAL_TRANSPORTADORA, CI.CODIGO_MUNICIPIO_IBGE,"
        "       R.SEQUENCIAL_REGIAO_VENDA, RV.NOME NOME_REGIAO, P.TEMPERATURA_MINIMA, P.TEMPERATURA_MAXIMA,"
        "       F.NOME NOME_MOTORISTA, R.PLACA_VEICULO, EN.FONE FONE_MOTORISTA, P.TIPO_MONITORAMENTO, PS.PESO_BRUTO"
        "  FROM KORVA_VEN.ROMANEIO R"
        "  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = R.CODIGO_EMPRESA"
        "  JOIN KORVA_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = R.CODIGO_EMPRESA"
        "  JOIN KORVA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA"
        "  JOIN KORVA_FIN.CEP CE ON CE.CEP = E.CEP"
        "  JOIN KORVA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CE.CODIGO_CIDADE"
        "  LEFT JOIN KORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA"
        "  LEFT JOIN KORVA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = F.ID_ENTIDADE"
        "  LEFT JOIN KORVA_PEC.PESAGEM PS ON PS.ID_PESAGEM = R.ID_PESAGEM"
        " WHERE R.SEQUENCIAL_ROMANEIO = :ROMANEIO",
        {{"ROMANEIO", romaneio}});
    if (!q->IsEmpty()) {
        v.Identificador = rtl::FloatToStr(romaneio);
        v.IdCliente = v.IdEmbarcador = v.IdUnidade = v.IdCooperativa = 0;
        v.CNPJUnidade = TextoCampoMonitoramento(*q, "CGC");
        v.IdTransportadora = InteiroCampoMonitoramento(*q, "SEQUENCIAL_TRANSPORTADORA");
        v.CodigoOrigem = TextoCampoMonitoramento(*q, "CODIGO_MUNICIPIO_IBGE");
        v.Origem = " ";
        v.CodigoDestino = TextoCampoMonitoramento(*q, "SEQUENCIAL_REGIAO_VENDA");
        v.Destino = TextoCampoMonitoramento(*q, "NOME_REGIAO");
        v.TemperaturaMinima = InteiroCampoMonitoramento(*q, "TEMPERATURA_MINIMA");
        v.TemperaturaMaxima = InteiroCampoMonitoramento(*q, "TEMPERATURA_MAXIMA");
        v.Produto = v.Observacoes = " ";
        v.Motorista = TextoCampoMonitoramento(*q, "NOME_MOTORISTA");
        v.Placa = TextoCampoMonitoramento(*q, "PLACA_VEICULO");
        v.FoneMotorista = TextoCampoMonitoramento(*q, "FONE_MOTORISTA");
        v.Tipo = TextoCampoMonitoramento(*q, "TIPO_MONITORAMENTO");
        v.Peso = DecimalCampoMonitoramento(*q, "PESO_BRUTO");
        v.Cubagem = 0.0;
    }

    // One delivery per delivery place, and per client for orders without one.
    auto entregas = ConsultaAberta(
        "SELECT PE.ID_LOCAL_ENTREGA, MAX(PE.CODIGO_CLIENTE) CODIGO_CLIENTE,"
        "       MAX(PE.ORDEM_CARREGAMENTO) SEQUENCIA,"
        "       MAX(CASE WHEN PE.ID_LOCAL_ENTREGA IS NULL THEN C.CGC ELSE LE.CODIGO_LOCAL END) CODIGO,"
        "       MAX(C.RAZAO_SOCIAL) REFERENCIA,"
        "       MAX(CASE WHEN PE.ID_LOCAL_ENTREGA IS NULL THEN C.LATITUDE ELSE LE.LATITUDE END) LATITUDE,"
        "       MAX(CASE WHEN PE.ID_LOCAL_ENTREGA IS NULL THEN C.LONGITUDE ELSE LE.LONGITUDE END) LONGITUDE,"
        "       MAX(CASE WHEN PE.ID_LOCAL_ENTREGA IS NULL THEN C.ENDERECO || ' ' || C.NUMERO"
        "                ELSE LE.ENDERECO || ' ' || LE.NUMERO END) ENDERECO,"
        "       MAX(CASE WHEN PE.ID_LOCAL_ENTREGA IS NULL THEN C.BAIRRO ELSE LE.BAIRRO END) BAIRRO,"
        "       MAX(CASE WHEN PE.ID_LOCAL_ENTREGA IS NULL THEN C.CIDADE ELSE LE.CIDADE END) CIDADE"
        "  FROM KORVA_MAT.NOTA_SAIDA NS"
        "  JOIN KORVA_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
        "  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PE.CODIGO_CLIENTE"
        "  LEFT JOIN KORVA_FIN.LOCAL_ENTREGA LE ON LE.ID_LOCAL_ENTREGA = PE.ID_LOCAL_ENTREGA"
        " WHERE NS.SITUACAO = 'I' AND PE.SEQUENCIAL_ROMANEIO IN " +
            std::string(kCargasViagemMonitoramento) +
            " GROUP BY PE.ID_LOCAL_ENTREGA, CASE WHEN PE.ID_LOCAL_ENTREGA IS NULL THEN PE.CODIGO_CLIENTE END"
            " ORDER BY 3",
        {{"ROMANEIO", romaneio}});
    auto datas = ConsultaAberta(
        "SELECT MAX(NVL(PE.DATA_ENTREGA, NS.DATA_SAIDA)) DATA_PREVISTA"
        "  FROM KORVA_MAT.NOTA_SAIDA NS"
        "  JOIN KORVA_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
        " WHERE NS.SITUACAO = 'I' AND PE.SEQUENCIAL_ROMANEIO IN " +
            std::string(kCargasViagemMonitoramento),
        {{"ROMANEIO", romaneio}});
    sivira::DataHora prevista;
    if (!datas->FieldByName("DATA_PREVISTA").IsNull()) prevista = sivira::Momento{Data(datas->FieldByName("DATA_PREVISTA"))};

    std::vector<sivira::Entrega> lista;
    double valorViagem = 0;
    for (; !entregas->Eof(); entregas->Next()) {
        sivira::Entrega e;
        e.Sequencia = static_cast<int16_t>(Numero(entregas->FieldByName("SEQUENCIA")));
        e.Codigo = TextoCampoMonitoramento(*entregas, "CODIGO");
        e.Referencia = TextoCampoMonitoramento(*entregas, "REFERENCIA");
        e.Latitude = CoordenadaMonitoramento(Texto(entregas->FieldByName("LATITUDE")));
        e.Longitude = CoordenadaMonitoramento(Texto(entregas->FieldByName("LONGITUDE")));
        e.Endereco = TextoCampoMonitoramento(*entregas, "ENDERECO");
        e.Bairro = TextoCampoMonitoramento(*entregas, "BAIRRO");
        e.Cidade = TextoCampoMonitoramento(*entregas, "CIDADE");
        e.EstimativaInicio = e.EstimativaFim = prevista;
        e.Cubagem = 0.0;
        double peso = 0, valor = 0;
        e.NotasFiscais = NotasEntregaMonitoramento(romaneio, entregas->FieldByName("ID_LOCAL_ENTREGA").Value(),
                                                   Numero(entregas->FieldByName("CODIGO_CLIENTE")), peso, valor);
        e.Peso = TotalUmaCasaMonitoramento(peso);
        e.Valor = TotalUmaCasaMonitoramento(valor);
        valorViagem += valor;
        lista.push_back(std::move(e));
    }
    v.Valor = TotalUmaCasaMonitoramento(valorViagem);
    // The trip spans its deliveries; with none both ends are the zero date-time.
    rtl::TDateTime inicio = 0, fim = 0;
    for (size_t i = 0; i < lista.size(); ++i) {
        const rtl::TDateTime ei = lista[i].EstimativaInicio.value_or(sivira::Momento{}).valor,
                            ef = lista[i].EstimativaFim.value_or(sivira::Momento{}).valor;
        if (i == 0 || ei < inicio) inicio = ei;
        if (i == 0 || ef > fim) fim = ef;
    }
    v.EstimativaInicio = sivira::Momento{inicio};
    v.EstimativaFim = sivira::Momento{fim};
    v.Entregas = std::move(lista);
    return v;
}

// ---- stored copies -----------------------------------------------------------------

std::string MontaXMLMonitoramento(TServico servico, const std::string& url, const std::string& usuario,
                                  const sivira::Viagem* viagem, const sivira::Retorno* retorno) {
    const std::string operacao = NomeServico(servico);
    std::string xml = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"") +
                      net::kSoap11Namespace + "\" xmlns:xsd=\"" + kXsdMonitoramento + "\" xmlns:xsi=\"" +
                      kXsiMonitoramento + "\"><Body>";
    if (retorno) {
        EscritorCopiaMonitoramento w;
        retorno->Campos(w);
        xml += "<" + operacao + "Response xmlns=\"" + xml::Escape(url) + "\"><" + operacao + "Response>" + w.xml +
               "</" + operacao + "Response></" + operacao + "Response>";
    } else {
        EscritorCopiaMonitoramento w;
        if (viagem) viagem->Campos(w);
        // The password is never part of a copy.
        xml += "<" + operacao + " xmlns=\"" + xml::Escape(url) + "\">" +
               (usuario.empty() ? VazioMonitoramento("Login") : ElementoMonitoramento("Login", xml::Escape(usuario))) +
               "<Senha/><Viagem>" + w.xml + "</Viagem></" + operacao + ">";
    }
    return xml + "</Body></soap:Envelope>";
}

// ---- send and cancellation ----------------------------------------------------------

namespace {

void GravaEnvioMonitoramento(double romaneio, const std::string& envio, const std::string& retorno, int id) {
    const bool aceito = id > 0;
    ExecutaComando(
        "UPDATE KORVA_VEN.ROMANEIO SET XML_ENVIO_MONITORAMENTO = :ENVIO, XML_RETORNO_MONITORAMENTO = :RETORNO,"
        "       STATUS_MONITORAMENTO = :STATUS, DATA_ENVIO_MONITORAMENTO = :DATA,"
        "       USUARIO_ENVIO_MONITORAMENTO = :USUARIO, PROTOCOLO_ENVIO_MONI = :PROTOCOLO"
        " WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO",
        {{"ENVIO", envio},
         {"RETORNO", retorno},
         {"STATUS", aceito ? "A" : "P"},
         {"DATA", aceito ? rtl::Variant::FromDateTime(DataHoraServidor()) : rtl::Variant::Null()},
         {"USUARIO", aceito ? rtl::Variant(UsuarioBanco()) : rtl::Variant::Null()},
         {"PROTOCOLO", aceito ? rtl::Variant(id) : rtl::Variant::Null()},
         {"ROMANEIO", romaneio}});
}

// Only an accepted withdrawal is written: a refused one leaves the trip as
// it was, so that the load still shows it as sent.
void GravaCancelamentoMonitoramento(double romaneio, int id) {
    if (id <= 0) return;
    ExecutaComando(
        "UPDATE KORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 'C', DATA_CANCELAMENTO_MONI = :DATA,"
        "       USUARIO_CANCELAMENTO_MONI = :USUARIO WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO",
        {{"DATA", rtl::Variant::FromDateTime(DataHoraServidor())}, {"USUARIO", UsuarioBanco()}, {"ROMANEIO", romaneio}});
}

}  // namespace

void EnviarViagemMonitoramento(double codigoEmpresa, double romaneio, bool grava, std::string& xmlEnvio,
                               std::string& xmlRetorno, int& idViagem, std::string& mensagem) {
    xmlEnvio.clear();
    xmlRetorno.clear();
    mensagem.clear();
    idViagem = -1;
    const ParametrosMonitoramento p = LeParametrosMonitoramento(codigoEmpresa);
    if (!p.configurado) return;
    mensagem = FaltaParametroMonitoramento(p);
    if (!mensagem.empty()) return;
    bool respondeu = false;
    try {
        const sivira::Viagem viagem = CarregaViagemRomaneio(romaneio);
        xmlEnvio = MontaXMLMonitoramento(TServico::ImportarViagem, p.url, p.usuario, &viagem, nullptr);
        EscritorWireMonitoramento w;
        viagem.Campos(w);
        const sivira::Retorno r = ChamaServicoMonitoramento(
            p, TServico::ImportarViagem,
            ElementoMonitoramento("Login", xml::Escape(p.usuario)) + ElementoMonitoramento("Senha", xml::Escape(p.senha)) +
                ElementoMonitoramento("Viagem", w.xml));
        respondeu = true;
        xmlRetorno = SemSenhaMonitoramento(MontaXMLMonitoramento(TServico::ImportarViagem, p.url, "", nullptr, &r), p);
        idViagem = r.Id;
        mensagem = SemSenhaMonitoramento(MensagemRetornoMonitoramento(r), p);
        if (grava) GravaEnvioMonitoramento(romaneio, xmlEnvio, xmlRetorno, r.Id);
    } catch (const std::exception& e) {
        if (!respondeu) idViagem = -1;
        mensagem = "Falha no envio do XML. Erro: " + SemSenhaMonitoramento(e.what(), p);
    }
}

void CancelarViagemMonitoramento(int idViagem, const std::string& identificador, const std::string& cnpj,
                                 double codigoEmpresa, bool grava, std::string& xmlRetorno, int& id,
                                 std::string& mensagem) {
    mensagem.clear();
    xmlRetorno.clear();
    id = -1;
    const ParametrosMonitoramento p = LeParametrosMonitoramento(codigoEmpresa);
    if (!p.configurado) return;
    mensagem = FaltaParametroMonitoramento(p);
    if (!mensagem.empty()) return;
    try {
        const sivira::Retorno r = ChamaServicoMonitoramento(
            p, TServico::CancelarViagem,
            ElementoMonitoramento("Login", xml::Escape(p.usuario)) + ElementoMonitoramento("Senha", xml::Escape(p.senha)) +
                ElementoMonitoramento("IdViagem", std::to_string(idViagem)) +
                ElementoMonitoramento("Identificador", xml::Escape(identificador)) +
                ElementoMonitoramento("Cnpj", xml::Escape(cnpj)) +
                ElementoMonitoramento("Anomalia", xml::Escape(p.codigoCancelamento)));
        xmlRetorno = SemSenhaMonitoramento(MontaXMLMonitoramento(TServico::CancelarViagem, p.url, "", nullptr, &r), p);
        id = r.Id;
        mensagem = SemSenhaMonitoramento(MensagemRetornoMonitoramento(r), p);
        if (grava) {
            double romaneio = 0;
            if (!rtl::TryStrToFloat(rtl::Trim(identificador), romaneio))
                throw rtl::Exception("'" + identificador + "' não é um número de romaneio válido.");
            GravaCancelamentoMonitoramento(romaneio, r.Id);
        }
    } catch (const std::exception& e) {
        mensagem = "Falha no envio do XML. Erro: " + SemSenhaMonitoramento(e.what(), p);
    }
}

void AdicionaLogMonitoramento(ui::ColorLog* log, const std::string& texto, ui::TColor cor) {
    if (!log) return;
    log->Add(texto, cor, cor == ui::clBlack ? 0 : ui::fsBold);
    if (log->CanFocus()) log->SetFocus();
    ui::Application->ProcessMessages();
}

}  // namespace korva
