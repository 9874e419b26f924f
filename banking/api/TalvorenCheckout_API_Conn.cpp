// TTalvorenCheckoutConn: request cycle and log writer of the card checkout.
#include "banking/api/TalvorenCheckout_API_Conn.h"

#include "banking/api/Integracao_API.h"
#include "frame/forms/U_Campos.h"
#include "frame/U_Transacao.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/net/http.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

// TDateTime counts days, so the offset in minutes is divided by 1440 and subtracted from local
// time. With an offset of -180 the quotient is -0.125, and 09:00 local becomes 12:00 UTC.
std::string AgoraUtcIso() {
    const rtl::TDateTime agora = rtl::Now();
    const rtl::TDateTime utc = agora - rtl::LocalUtcOffsetMinutes(agora) / 1440.0;
    return rtl::DateToISO8601(utc, 0);
}

// A column of the API's resource of that name (the first when the name
// repeats).
std::string ColunaDoRecurso(const char* coluna) {
    // A column name cannot be a bind parameter, so it is joined into the text; the callers here
    // pass literals only, and a name from outside must not reach this point. The two values stay
    // bound.
    return std::string("SELECT ") + coluna +
           " FROM KORVA_MAT.INTEGRACAO_RECURSO"
           " WHERE ID_INTEGRACAO_API = :id AND UPPER(NOME_RECURSO) = UPPER(:nome_recurso)"
           " ORDER BY ID_INTEGRACAO_RECURSO";
}

}  // namespace

double IdApiNumerico(const std::string& AIdAPI) {
    double id = 0;
    // The text is trimmed and read with invariant settings, so the host's regional format has no
    // say. The cast drops a fraction and the comparison detects it: " 12 " gives 12, while "12.5"
    // is compared with 12 and refused.
    if (!rtl::TryStrToFloat(rtl::Trim(AIdAPI), id, rtl::FormatSettings::Invariant()) || id != static_cast<double>(static_cast<int64_t>(id)))
        throw rtl::Exception("'" + AIdAPI + "' is not a valid integer value");
    return id;
}

namespace {

// The first column of the first row of `sql` on the checkout's session, the
// API (:id) and the resource's name (:nome_recurso) bound; Null without a row.
rtl::Variant ValorDoRecurso(db::Database& sessao, const std::string& sql, const std::string& AIdAPI,
                            const std::string& ANomeRecurso) {
    // Null has two meanings here: no row matched, or the column of the first row is itself null.
    // The id is converted before Open, so a text that is not a number raises without running the
    // query. `sql` must contain both parameters.
    db::Query q;
    q.SetDatabase(&sessao);
    q.SQL.Add(sql);
    q.ParamByName("id").SetAsFloat(IdApiNumerico(AIdAPI));
    q.ParamByName("nome_recurso").SetAsString(ANomeRecurso);
    q.Open();
    return q.Eof() ? rtl::Variant::Null() : q.Fields(0).AsVariant();
}

}  // namespace

TTalvorenCheckoutConn::TTalvorenCheckoutConn() = default;

// The session is still empty when no method needed the database, hence the test before Close.
TTalvorenCheckoutConn::~TTalvorenCheckoutConn() {
    http_.reset();
    if (conexao_) conexao_->Close();
}

db::Database& TTalvorenCheckoutConn::FDConnection() {
    if (!conexao_) {
        // The session is kept in a local until Open succeeds. If Open raises, conexao_ stays empty
        // and the next call starts again with a new session instead of handing out one that never
        // connected.
        auto sessao = NovaSessaoIntegracao("FDConnection_Checkout", true);
        sessao->Open();
        conexao_ = std::move(sessao);
    }
    return *conexao_;
}

bool TTalvorenCheckoutConn::RecursoHabilitado(const std::string& AIdAPI, const std::string& ANomeRecurso) {
    // The query selects the constant 1, so a value that is not null means that a row exists: the
    // API has a URL and owns a resource of that name.
    return !ValorDoRecurso(FDConnection(),
                           "SELECT 1 EXISTE FROM KORVA_MAT.INTEGRACAO_API A"
                           "  JOIN KORVA_MAT.INTEGRACAO_RECURSO R ON R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API"
                           " WHERE A.ID_INTEGRACAO_API = :id AND UPPER(R.NOME_RECURSO) = UPPER(:nome_recurso)"
                           "   AND A.URL IS NOT NULL",
                           AIdAPI, ANomeRecurso)
                .IsNull();
}

std::string TTalvorenCheckoutConn::RetornaNomeServico(const std::string& AIdAPI, const std::string& ANomeRecurso) {
    const std::string servico =
        Texto(ValorDoRecurso(FDConnection(), ColunaDoRecurso("STORED_PROCEDURE"), AIdAPI, ANomeRecurso));
    // A resource without a stored service name is called by its own name, so the result can go
    // straight into RequestJson as AServico.
    return servico.empty() ? ANomeRecurso : servico;
}

std::string TTalvorenCheckoutConn::RetornaOperacao(const std::string& AOperacao) {
    return OperacaoDaLetra(AOperacao).operacao;
}

net::Json TTalvorenCheckoutConn::RetornaHeadJson(const std::string& ADocumento, const std::string& AOperacao,
                                                 const std::string& Aid_integracao) {
    return korva::RetornaHeadJson(ADocumento, AOperacao, Aid_integracao);
}

double TTalvorenCheckoutConn::RetornaSequencial(const std::string& sequencia) {
    return SequencialDaSessao(FDConnection(), sequencia);
}

std::string TTalvorenCheckoutConn::RetornaJsonExpirado() {
    // The time is taken once, so that the three createdDate fields of the reply agree. The objects
    // are then built from the inside out, payment, order, link, because each is placed in its
    // parent complete; "$id" still counts from the outside, 1 to 3.
    const std::string criado = AgoraUtcIso();
    net::Json pagamento = net::Json::object();
    pagamento["$id"] = "3";
    pagamento["price"] = "0";
    pagamento["numberOfPayments"] = "1";
    pagamento["createdDate"] = criado;
    pagamento["status"] = "EXPIRED";
    net::Json pedido = net::Json::object();
    pedido["$id"] = "2";
    pedido["orderNumber"] = "";
    pedido["createdDate"] = criado;
    pedido["payment"] = pagamento;
    net::Json j = net::Json::object();
    j["$id"] = "1";
    j["productId"] = "";
    j["createdDate"] = criado;
    j["orders"] = net::Json::array({pedido});
    return j.dump();
}

std::string TTalvorenCheckoutConn::RequestJson(const std::string& AIdAPI, const std::string& AOperacao,
                                               const std::string& AServico, const std::string& ARecurso,
                                               const std::string& Aid_integracao, const net::Json& AJson,
                                               const std::string& AParametro, int& AStatusCode,
                                               std::string& AJsonRetorno, const std::string& AMetodoLog,
                                               TAutenticacao AAutenticacao, bool AVerificaVigencia,
                                               bool ADataVigente) {
    // Cleared first, so that a failure before the reply does not leave the text of an earlier call
    // in the caller's variable.
    AJsonRetorno.clear();
    std::string resultado = "OK";
    // Serialized once: the text sent and the text logged are the same.
    const std::string corpo = AJson.dump();
    const OperacaoIntegracao& operacao = OperacaoDaLetra(AOperacao);
    try {
        db::Query dadosApi;
        dadosApi.SetDatabase(&FDConnection());
        dadosApi.SQL.Add(
            "SELECT ID_INTEGRACAO_API, NOME, URL, TRIM(USUARIO) USUARIO, TRIM(SENHA) SENHA,\n"
            "       TRIM(TOKEN) TOKEN FROM KORVA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = :id");
        dadosApi.ParamByName("id").SetAsFloat(IdApiNumerico(AIdAPI));
        dadosApi.Open();
        if (dadosApi.Eof() || dadosApi.FieldByName("URL").IsNull()) {
            // Here both outputs are filled before raising, as no reply will do it. The catch below
            // turns the same text into the result, and the log row takes its situation from 500.
            AStatusCode = 500;
            AJsonRetorno = RetornaJsonErro("URL API não informado.");
            throw rtl::Exception("URL API não informado.");
        }
        const std::string url = UrlSemBarraFinal(dadosApi.FieldByName("URL").AsString());
        // A stored URL ending in "/v1/", the service "links" and the parameter "7" give a path
        // ending in "/v1/links/7"; without a parameter it ends in "/v1/links".
        const std::string caminho = AParametro.empty() ? AServico : AServico + "/" + AParametro;
        const std::string endereco = url + "/" + caminho;
        ExigeHttps(endereco);

        // A new client for each request, so the credentials of a previous call, perhaps to another
        // API or of the other kind, are not carried over. They are read from the open query, which
        // is why it is closed only afterwards.
        http_ = std::make_unique<net::HttpClient>();
        PreparaClienteIntegracao(*http_);
        if (AAutenticacao == TAutenticacao::BASIC)
            http_->SetBasicAuth(dadosApi.FieldByName("USUARIO").AsString(), dadosApi.FieldByName("SENHA").AsString());
        else
            http_->SetBearerToken(dadosApi.FieldByName("TOKEN").AsString());
        dadosApi.Close();

        net::HttpRequest pedido;
        pedido.Method = operacao.metodo;
        pedido.Url = endereco;
        pedido.Body = corpo;
        pedido.ContentType = "application/json";
        net::HttpResponse r;
        try {
            r = http_->Send(pedido);
        } catch (const net::ENetError& e) {
            throw rtl::Exception(std::string("Erro ao executar ") + e.what());
        }
        // Body and status are handed over before the status is judged, so the caller can read the
        // server's answer even when the result is an error.
        AJsonRetorno = r.Body;
        AStatusCode = r.Status;
        if (r.Status > 299) {
            // With the check on and the date no longer valid, an empty 404 counts as an expired
            // link: the result stays "OK" and AJsonRetorno gets the substitute reply, but
            // AStatusCode remains 404, and the log is classified by it. A 404 with a body, or any
            // other status from 300 up, raises.
            if (AVerificaVigencia && r.Body.empty() && r.Status == 404 && !ADataVigente)
                AJsonRetorno = RetornaJsonExpirado();
            else
                throw rtl::Exception("Erro ao executar " + r.Body);
        }
    } catch (const std::exception& e) {
        resultado = RetornaJsonErro(e.what());
    }
    // The log is the checkout's record of the call: a row that cannot be
    // written is reported in the result, never lost in silence.
    try {
        // On failure the row receives the error JSON in place of the raw reply; the server's body
        // is then inside its message.
        GravarLogIntegracao(AIdAPI, ARecurso, AMetodoLog, AStatusCode, Aid_integracao, corpo,
                            resultado == "OK" ? AJsonRetorno : resultado, "");
    } catch (const std::exception& e) {
        const std::string falha = std::string("Falha ao gravar o log de integração: ") + e.what();
        // The exchange itself succeeded and AJsonRetorno still holds the reply. A caller that
        // repeats the request on this error would send it a second time.
        if (resultado == "OK") return RetornaJsonErro(falha);
        // A result other than "OK" was built by RetornaJsonErro, so it parses and has a "message".
        // Both texts are joined in one error, the failure of the call first.
        net::Json j = net::ParseJson(resultado);
        return RetornaJsonErro(net::JsonString(j, "message") + " (" + falha + ")");
    }
    return resultado;
}

void TTalvorenCheckoutConn::GravarLogIntegracao(const std::string& AIdAPI, const std::string& ARecurso,
                                                const std::string& AMetodoLog, int AStatusCode,
                                                const std::string& AChave, const std::string& AJsonEnvio,
                                                const std::string& AJsonRetorno, const std::string& APrefixo) {
    if (ARecurso.empty()) return;
    const std::string identificador = IdentificadorLog(AMetodoLog, APrefixo);
    const SituacaoIntegracao situacao = SituacaoDoStatus(AStatusCode);

    db::Database& sessao = FDConnection();
    const rtl::Variant recurso = ValorDoRecurso(sessao, ColunaDoRecurso("ID_INTEGRACAO_RECURSO"), AIdAPI, ARecurso);
    // Left before the transaction starts and before a sequence value is used.
    if (recurso.IsNull()) return;
    const double idRecurso = recurso.AsFloat();

    TransacaoComando transacao(sessao);
    // RetornaSequencial works on FDConnection(), the same session as the transaction, so key, row
    // and pointer share one connection.
    const double id = RetornaSequencial("korva_mat.sq_integracao_log");
    const rtl::TDateTime agora = rtl::Now();
    // The reply is passed twice, as JSON_RETORNO and as MENSAGEM_RETORNO. The row and the
    // resource's pointer also get the same moment.
    InsereLogIntegracao(
        sessao, {id, idRecurso, agora, identificador, AChave, situacao, AJsonEnvio, AJsonRetorno, AJsonRetorno});
    AtualizaPonteiroRecurso(sessao, idRecurso, situacao, agora);
    // Reached only when both writes succeeded; an exception from either skips it and goes to the
    // caller.
    transacao.Confirma();
}

}  // namespace korva
