// TTalvorenCheckoutConn: the integration-API module of the card checkout.
// It sends a JSON object to an API chosen by its id, with basic or bearer
// authentication, keeps the reply apart from the result ("OK" or an error
// JSON) and never raises. Every call is logged in KORVA_MAT.INTEGRACAO_LOG on
// its own database session, which also carries the checkout's reads and
// writes; it connects when first used.
#pragma once

#include <memory>
#include <string>

#include "banking/api/Integracao_API.h"
#include "platform/net/json.h"

namespace korva {

enum class TAutenticacao { BASIC, OAUTH2 };

class TTalvorenCheckoutConn {
public:
    TTalvorenCheckoutConn();
    ~TTalvorenCheckoutConn();
    TTalvorenCheckoutConn(const TTalvorenCheckoutConn&) = delete;
    TTalvorenCheckoutConn& operator=(const TTalvorenCheckoutConn&) = delete;

    // The session, connected on first use from the library database's
    // parameters ("Não foi possível conectar ao banco de dados." without
    // them); the role and the NLS setup run on it.
    db::Database& FDConnection();

    // AServico [+ "/" + AParametro] under the API's url, method of the
    // letter AOperacao (I POST, G GET, U PUT, D DELETE, other PATCH), logged
    // under ARecurso, the letter AMetodoLog and the key Aid_integracao.
    // AJsonRetorno receives the reply. A status above 299 fails, except an
    // empty 404 while AVerificaVigencia and not ADataVigente, which becomes
    // the expired-link reply.
    std::string RequestJson(const std::string& AIdAPI, const std::string& AOperacao, const std::string& AServico,
                            const std::string& ARecurso, const std::string& Aid_integracao, const net::Json& AJson,
                            const std::string& AParametro, int& AStatusCode, std::string& AJsonRetorno,
                            const std::string& AMetodoLog, TAutenticacao AAutenticacao, bool AVerificaVigencia,
                            bool ADataVigente);

    bool RecursoHabilitado(const std::string& AIdAPI, const std::string& ANomeRecurso);
    std::string RetornaNomeServico(const std::string& AIdAPI, const std::string& ANomeRecurso);
    std::string RetornaOperacao(const std::string& AOperacao);
    net::Json RetornaHeadJson(const std::string& ADocumento, const std::string& AOperacao,
                              const std::string& Aid_integracao);
    double RetornaSequencial(const std::string& sequencia);
    // The reply that stands for an expired payment link.
    std::string RetornaJsonExpirado();

    // One log row and the resource's pointer, in one transaction of the
    // session; nothing without a resource of that name. Its failure is
    // handed back (RequestJson reports it in its result).
    void GravarLogIntegracao(const std::string& AIdAPI, const std::string& ARecurso, const std::string& AMetodoLog,
                             int AStatusCode, const std::string& AChave, const std::string& AJsonEnvio,
                             const std::string& AJsonRetorno, const std::string& APrefixo);

private:
    std::unique_ptr<db::Database> conexao_;
    std::unique_ptr<net::HttpClient> http_;
};

// The API id as a number; a text that is not one fails with the platform's
// conversion text.
double IdApiNumerico(const std::string& AIdAPI);

}  // namespace korva
