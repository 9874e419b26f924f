// What the integration-API modules share: the configured APIs and their
// resources (KORVA_MAT.INTEGRACAO_API, KORVA_MAT.INTEGRACAO_RECURSO), the
// call log (KORVA_MAT.INTEGRACAO_LOG) with its situation per HTTP status,
// the operation letters, the JSON forms handed back to callers, and the
// library's own database sessions those modules write their log on.
#pragma once

#include <memory>
#include <string>

#include "platform/net/json.h"
#include "platform/rtl/datetime.h"

namespace db {
class Database;
}
namespace net {
class HttpClient;
}

namespace korva {

// Deployment settings of the integration clients: the CA bundle that
// verifies the configured APIs (empty: the system's trusted CAs; the
// environment's KORVA_INTEGRACAO_CA_FILE when set) and the time an exchange
// may take.
struct TConfiguracaoIntegracaoApi {
    std::string CaBundleFile;
    long TimeoutMs = 60000;
};
__attribute__((visibility("default"))) TConfiguracaoIntegracaoApi& ConfiguracaoIntegracaoApi();

// The outcome of a call by its status (an HTTP status, or 10061 for a
// refused connection and 404 for another failure without an answer).
struct SituacaoIntegracao {
    const char* situacao;        // INTEGRACAO_LOG.SITUACAO
    const char* ultimaMensagem;  // INTEGRACAO_RECURSO.ULTIMA_MENSAGEM
    int resolve;                 // INTEGRACAO_LOG.RESOLVE_INTEGRACAO: 1 pending
};
SituacaoIntegracao SituacaoDoStatus(int status);

// An operation letter (only the first character counts).
struct OperacaoIntegracao {
    char letra;
    const char* metodo;         // HTTP method
    const char* identificador;  // INTEGRACAO_LOG.IDENTIFICADOR
    const char* operacao;       // RetornaOperacao
};
const OperacaoIntegracao& OperacaoDaLetra(const std::string& letra);
// The log name of the letter, after the prefix and a blank when one is given.
std::string IdentificadorLog(const std::string& letra, const std::string& prefixo);

// {"errorCode":"404","status":"Erro","message":<texto>} as text.
std::string RetornaJsonErro(const std::string& mensagem);
// {"documento", "operacao", "id_integracao" (a number)}.
net::Json RetornaHeadJson(const std::string& ADocumento, const std::string& AOperacao,
                          const std::string& Aid_integracao);
// The URL without one trailing "/".
std::string UrlSemBarraFinal(std::string url);

// The sequences the modules take keys from; any other name is refused with
// "Sequence <name> não existe!" before anything reaches the server.
std::string SequenciaConhecida(const std::string& nome);

// The next value of a known sequence (see SequenciaConhecida) on `sessao`;
// a missing sequence reads "Sequence <name> não existe!", a busy store
// (ORA-00054) passes as it came, so the caller sees why.
double SequencialDaSessao(db::Database& sessao, const std::string& sequencia);

// One row of the call log, written whole.
struct LinhaLogIntegracao {
    double id = 0;
    double idRecurso = 0;
    rtl::TDateTime momento = 0;
    std::string identificador, chave;
    SituacaoIntegracao situacao{};
    std::string envio, retorno, mensagem;  // JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO
};
void InsereLogIntegracao(db::Database& sessao, const LinhaLogIntegracao& linha);

// The resource's pointer and last message after a logged call.
void AtualizaPonteiroRecurso(db::Database& sessao, double idRecurso, const SituacaoIntegracao& situacao,
                             rtl::TDateTime agora);

// A new session of the library on the main database's parameters, opened
// by the caller; `nls` also runs the server's NLS setup after the role.
std::unique_ptr<db::Database> NovaSessaoIntegracao(const std::string& prefixo, bool nls);

// An HTTP client for a configured API: verified TLS by the settings above;
// refuses a URL that is not https, so that no credential ever goes in clear.
void PreparaClienteIntegracao(net::HttpClient& http);
void ExigeHttps(const std::string& url);

}  // namespace korva
