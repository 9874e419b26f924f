// TConexao: request cycle and log writer of the webhooks' integration API.
#include "banking/api/Webhooks_API_Conn.h"

#include "banking/api/Integracao_API.h"
#include "frame/U_Consultas.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_KORVA.h"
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

const char* const kAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
const char* const kForaDoPadrao =
    "Atenção Json fora do padrão esperado pelo Talvoren ERP! Campos esperados: status e message, por favor "
    "verifique!";

// A failure whose text is the caller's (the checks of the reply, the
// reply's own message).
class EFalhaRequisicao : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

// A resource of an API with a URL (the name is matched in part) is known by
// two names, its own and its service's: the other name of the one given, or
// that one when none is stored.
std::string OutroNomeDoRecurso(const std::string& nomeApi, const char* colunaDada, const std::string& dado,
                               const char* colunaOutra) {
    // Only the column names are joined into the text, and they come from the two callers as
    // literals; the names given by the user of the class are bound. When several resources match,
    // the lowest ID_INTEGRACAO_RECURSO decides, so the answer does not vary between calls.
    const std::string outro =
        Texto(ValorConsulta(std::string("SELECT R.") + colunaOutra +
                                " FROM KORVA_MAT.INTEGRACAO_API A"
                                "  JOIN KORVA_MAT.INTEGRACAO_RECURSO R ON R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API"
                                " WHERE UPPER(R." +
                                colunaDada +
                                ") = UPPER(:nome)"
                                "   AND UPPER(A.NOME) LIKE '%' || UPPER(:nome_api) || '%' AND A.URL IS NOT NULL"
                                " ORDER BY R.ID_INTEGRACAO_RECURSO",
                            {{"nome", rtl::Variant(dado)}, {"nome_api", rtl::Variant(nomeApi)}}));
    return outro.empty() ? dado : outro;
}

}  // namespace

// Connecting is part of construction: if Open fails, the exception leaves the constructor and
// there is no object to use. The other methods can therefore use conexao_ and http_ without
// testing them.
TConexao::TConexao() { DataModuleCreate(); }

TConexao::~TConexao() {
    http_.reset();
    if (conexao_) conexao_->Close();
}

void TConexao::DataModuleCreate() {
    conexao_ = NovaSessaoIntegracao("Conexao_Webhooks", false);
    // The handler must be in place before Open, because it enables the role as soon as the session
    // connects; set later, it would miss that connection. It captures this, which holds because
    // the class cannot be copied.
    conexao_->AfterConnect = [this](db::Database& d) { ConexaoAfterConnect(d); };
    http_ = std::make_unique<net::HttpClient>();
    PreparaClienteIntegracao(*http_);
    http_->UserAgent = "Mozilla/3.0 (compatible; Indy Library)";
    conexao_->Open();
}

void TConexao::ConexaoAfterConnect(db::Database& Sender) { HabilitaPapelAplicacao(Sender); }

bool TConexao::RecursoHabilitado(const std::string& ANomeApi, const std::string& ANomeRecurso) {
    return IntegracaoHabilitada(ANomeApi, ANomeRecurso);
}

std::string TConexao::RetornaNomeServico(const std::string& ANomeApi, const std::string& ANomeRecurso) {
    // The inverse of RetornaNomeRecurso: the same lookup with the two columns exchanged. Where no
    // counterpart is stored, each returns the name it was given.
    return OutroNomeDoRecurso(ANomeApi, "NOME_RECURSO", ANomeRecurso, "STORED_PROCEDURE");
}

std::string TConexao::RetornaNomeRecurso(const std::string& ANomeApi, const std::string& AServico) {
    return OutroNomeDoRecurso(ANomeApi, "STORED_PROCEDURE", AServico, "NOME_RECURSO");
}

std::string TConexao::RetornaOperacao(const std::string& AOperacao) { return OperacaoDaLetra(AOperacao).operacao; }

net::Json TConexao::RetornaHeadJson(const std::string& ADocumento, const std::string& AOperacao,
                                    const std::string& Aid_integracao) {
    return korva::RetornaHeadJson(ADocumento, AOperacao, Aid_integracao);
}

double TConexao::RetornaSequencial(const std::string& sequencia) {
    // The name becomes part of the SQL text, so it must first pass the list of known sequences.
    // The value is read through ValorConsulta, not on conexao_; the log writer takes its own key
    // with SequencialDaSessao instead.
    const std::string nome = SequenciaConhecida(sequencia);
    return Numero(ValorConsulta("SELECT " + nome + ".NEXTVAL SEQUENCIAL FROM DUAL"));
}

std::string TConexao::RequestJson(const std::string& ANomeApi, const std::string& AOperacao,
                                  const std::string& AServico, const std::string& Aid_integracao,
                                  const net::Json& AJson, int& AStatusCode, const std::string& AMetodoLog,
                                  const std::string& AJsonRetorno) {
    const std::string corpo = AJson.dump();
    const OperacaoIntegracao& operacao = OperacaoDaLetra(AOperacao);

    db::Query dadosApi;
    dadosApi.SetDatabase(conexao_.get());
    dadosApi.SQL.Add(
        "SELECT ID_INTEGRACAO_API, NOME, URL, TRIM(USUARIO) USUARIO, TRIM(SENHA) SENHA\n"
        "  FROM KORVA_MAT.INTEGRACAO_API WHERE UPPER(NOME) = :nome_api");
    // The API must match by its whole name here, ignoring case, while the resource lookups and the
    // log writer accept a part of it. A partial name can thus find a resource and still get the
    // missing URL error from this method.
    dadosApi.ParamByName("nome_api").SetAsString(rtl::UpperCase(ANomeApi));
    dadosApi.Open();
    // This return comes before the try, so AStatusCode keeps the value the caller gave it.
    if (dadosApi.Eof() || dadosApi.FieldByName("URL").IsNull()) return RetornaJsonErro("URL API não informado.");
    const std::string url = UrlSemBarraFinal(dadosApi.FieldByName("URL").AsString());
    // Copied out because the query is closed before the request is sent.
    const std::string usuario = dadosApi.FieldByName("USUARIO").AsString();
    const std::string senha = dadosApi.FieldByName("SENHA").AsString();
    dadosApi.Close();

    std::string resposta;
    // These two flags tell the catch how far the call got: whether a reply is there to be logged,
    // and whether its row is already written.
    bool respostaGuardada = false;
    bool registrada = false;
    try {
        const std::string endereco = url + "/" + AServico;
        // Checked before the credentials are set and anything is sent. A refusal here is logged
        // like a failed call, with the error JSON as its reply.
        ExigeHttps(endereco);
        http_->SetBasicAuth(usuario, senha);
        net::HttpRequest pedido;
        pedido.Method = operacao.metodo;
        pedido.Url = endereco;
        pedido.Body = corpo;
        pedido.ContentType = "application/json";
        pedido.Headers = {{"Accept", kAccept}};
        const net::HttpResponse r = http_->Send(pedido);
        AStatusCode = r.Status;

        // This path returns the server's text as a normal result, without an exception, so the
        // caller has to look at AStatusCode to tell it from a success. The real HTTP status goes
        // to the log.
        if (r.Status >= 300) {
            // The server refused the call: its text goes back to the caller.
            std::string texto = r.Body;
            if (r.Status == 403 && rtl::Trim(texto).empty()) texto = RetornaJsonErro("403 : Permissão negada");
            GravarLogIntegracao(AServico, AMetodoLog, AStatusCode, Aid_integracao, corpo, texto, "", ANomeApi, "");
            return texto;
        }

        resposta = r.Body;
        // Only the first "mensagem" in quotation marks is renamed; 10 is its length with both
        // marks. {"status":"X","mensagem":"y"} becomes {"status":"X","message":"y"}, and that
        // changed text is what gets logged and returned.
        if (size_t p = resposta.find("\"mensagem\""); p != std::string::npos)
            resposta.replace(p, 10, "\"message\"");
        // Set before the checks, so that a reply failing them is still logged as it came, with the
        // reason in the message column.
        respostaGuardada = true;
        // A search in the text, not in the parsed object: the two words may stand at any depth.
        // Modes other than "N" make no further check, so their reply need not be valid JSON.
        if (resposta.find("status") == std::string::npos || resposta.find("message") == std::string::npos)
            throw EFalhaRequisicao(kForaDoPadrao);

        // In mode "N" a reply that refuses the document is a failure: it is
        // logged once, as pending, with the reply and its message.
        std::string resultado = resposta;
        if (AJsonRetorno == "N") {
            net::Json j;
            try {
                j = net::ParseJson(resposta);
            } catch (const net::EJsonError& e) {
                throw EFalhaRequisicao(std::string("O retorno da API não é um objeto JSON: ") + e.what());
            }
            if (!j.is_object()) throw EFalhaRequisicao("O retorno da API não é um objeto JSON.");
            // A "status" found only at a deeper level passes the text search but not this test;
            // the whole reply is then the result, even in mode "N".
            if (j.contains("status")) {
                const std::string status = net::JsonString(j, "status");
                // The comparison is exact, so "ok" is refused too. The reply's own message becomes
                // the text of the exception the caller receives.
                if (status != "OK") throw EFalhaRequisicao(net::JsonString(j, "message"));
                resultado = status;
            }
        }
        GravarLogIntegracao(AServico, AMetodoLog, AStatusCode, Aid_integracao, corpo, resposta, "", ANomeApi, "");
        // Set only after the writer returned; if it raises, the catch still sees the row as
        // missing and tries to write it.
        registrada = true;
        return resultado;
    } catch (const std::exception& e) {
        const std::string falha = e.what();
        const auto* transporte = dynamic_cast<const net::ETransportError*>(&e);
        // The log status is chosen anew and AStatusCode is left alone: a 200 reply refused in mode
        // "N" leaves 200 with the caller but is logged with 404. Only a refused connection gives
        // 10061.
        const int statusLog = transporte && transporte->Kind == net::TransportErrorKind::Refused ? 10061 : 404;
        const std::string resultado = respostaGuardada ? resposta : RetornaJsonErro(falha);
        // A call whose row is written (a failure after the writer) keeps its one row.
        if (!registrada) {
            try {
                // With a reply, the row holds the reply and the failure text separately. Without
                // one, the last argument is empty and the writer repeats the error JSON as the
                // message.
                GravarLogIntegracao(AServico, AMetodoLog, statusLog, Aid_integracao, corpo, resultado, "",
                                    ANomeApi, respostaGuardada ? falha : "");
            } catch (const std::exception& log) {
                // If the log fails as well, a transport failure or a refused reply must not be
                // hidden by it, so both texts go into one exception. For other failures the bare
                // throw passes on the log's exception alone.
                if (dynamic_cast<const EFalhaRequisicao*>(&e) || transporte)
                    throw rtl::Exception(falha + " (falha ao gravar o log de integração: " + log.what() + ")");
                throw;
            }
        }
        // Raised as a plain rtl::Exception with the text only; callers cannot tell a transport
        // failure from a refused reply by type.
        throw rtl::Exception(falha);
    }
}

void TConexao::GravarLogIntegracao(const std::string& AServico, const std::string& AMetodoLog, int AStatusCode,
                                   const std::string& AChave, const std::string& AJsonEnvio,
                                   const std::string& AJsonRetorno, const std::string& APrefixo,
                                   const std::string& ANomeApi, const std::string& AErro) {
    const std::string identificador = IdentificadorLog(AMetodoLog, APrefixo);
    const SituacaoIntegracao situacao = SituacaoDoStatus(AStatusCode);
    const std::string mensagem = AErro.empty() ? AJsonRetorno : AErro;
    // Looked up through ValorConsulta, outside the transaction opened below. If nothing is stored,
    // the service's name itself comes back and must then match NOME_RECURSO in the query.
    const std::string nomeRecurso = RetornaNomeRecurso(ANomeApi, AServico);

    db::Database& sessao = *conexao_;
    TransacaoComando transacao(sessao);
    db::Query recurso;
    recurso.SetDatabase(&sessao);
    recurso.SQL.Add(
        "SELECT ID_INTEGRACAO_RECURSO FROM KORVA_MAT.INTEGRACAO_RECURSO\n"
        " WHERE UPPER(NOME_RECURSO) = UPPER(:nome_recurso)\n"
        "   AND UPPER(STORED_PROCEDURE) LIKE '%' || :stored_procedure || '%'\n"
        "   AND ID_INTEGRACAO_API IN (SELECT ID_INTEGRACAO_API FROM KORVA_MAT.INTEGRACAO_API\n"
        "                              WHERE UPPER(NOME) LIKE '%' || UPPER(:nome_api) || '%')\n"
        " ORDER BY ID_INTEGRACAO_RECURSO");
    recurso.ParamByName("nome_recurso").SetAsString(nomeRecurso);
    // Put in upper case here because the SQL applies UPPER to the column only, unlike the other
    // two parameters.
    recurso.ParamByName("stored_procedure").SetAsString(rtl::UpperCase(AServico));
    recurso.ParamByName("nome_api").SetAsString(ANomeApi);
    recurso.Open();
    // Without a matching resource the call leaves no row and raises nothing, so RequestJson still
    // counts it as registered.
    if (recurso.Eof()) return;
    const double idRecurso = recurso.FieldByName("ID_INTEGRACAO_RECURSO").AsFloat();
    recurso.Close();

    // The key is needed before the update, which writes it into the older rows and uses it as
    // their upper limit.
    const double id = SequencialDaSessao(sessao, "korva_mat.sq_integracao_log");

    // Earlier pending calls of the same kind are resolved by this one,
    // whatever its outcome.
    db::Query q;
    q.SetDatabase(&sessao);
    q.SQL.Add(
        "UPDATE KORVA_MAT.INTEGRACAO_LOG SET ID_RESOLVE_INTEGRACAO = :id, RESOLVE_INTEGRACAO = 0\n"
        " WHERE ID_INTEGRACAO_RECURSO = :recurso AND IDENTIFICADOR = :identificador AND CHAVE = :chave\n"
        "   AND RESOLVE_INTEGRACAO = 1 AND ID_INTEGRACAO_LOG < :id");
    // Suppose rows 41 and 43 are pending for the same resource, identifier and key, and the new id
    // is 50: both get RESOLVE_INTEGRACAO 0 and ID_RESOLVE_INTEGRACAO 50. Rows with another key
    // stay pending.
    q.ParamByName("id").SetAsFloat(id);
    q.ParamByName("recurso").SetAsFloat(idRecurso);
    q.ParamByName("identificador").SetAsString(identificador);
    q.ParamByName("chave").SetAsString(AChave);
    q.ExecSQL();
    const int64_t resolvidas = q.RowsAffected();

    const rtl::TDateTime agora = rtl::Now();
    InsereLogIntegracao(sessao,
                        {id, idRecurso, agora, identificador, AChave, situacao, AJsonEnvio, AJsonRetorno, mensagem});

    // The pointer and last message of the resource change only when no pending row was resolved
    // above; in the example with two resolved rows they stay as they were.
    if (resolvidas == 0) AtualizaPonteiroRecurso(sessao, idRecurso, situacao, agora);
    // Confirms the resolved rows, the new row and the pointer together, so older calls are not
    // marked as resolved by a row that was never stored.
    transacao.Confirma();
}

}  // namespace korva
