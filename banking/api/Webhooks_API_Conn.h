// TConexao: the integration-API module of the webhooks. It sends a JSON
// object to an API chosen by name (KORVA_MAT.INTEGRACAO_API), with basic
// authentication, and logs every call in KORVA_MAT.INTEGRACAO_LOG on a
// database session of its own, so that the log stays when the caller's work
// in the host's session is rolled back. One instance serves one piece of
// work: create it (it connects at once), call, free it.
#pragma once

#include <memory>
#include <string>

#include "banking/api/Integracao_API.h"
#include "platform/net/json.h"

namespace korva {

class TConexao {
public:
    TConexao();
    ~TConexao();
    TConexao(const TConexao&) = delete;
    TConexao& operator=(const TConexao&) = delete;

    // Opens Conexao from the library database's parameters (with its
    // "DEFAULT COMPANY"); ConexaoAfterConnect enables the role.
    void DataModuleCreate();
    void ConexaoAfterConnect(db::Database& Sender);

    // Sends AJson to the API's url + "/" + AServico with the method of the
    // letter AOperacao and logs the call under the letter AMetodoLog and the
    // key Aid_integracao. AJsonRetorno "N": the reply's "status" must be
    // "OK" (then "OK" is the result); any other mode: the whole reply.
    // An API without url gives the error JSON "URL API não informado."
    // (nothing sent, nothing logged); an HTTP error status gives the
    // server's text (or "403 : Permissão negada"), logged; any other
    // failure is logged and raised.
    std::string RequestJson(const std::string& ANomeApi, const std::string& AOperacao, const std::string& AServico,
                            const std::string& Aid_integracao, const net::Json& AJson, int& AStatusCode,
                            const std::string& AMetodoLog, const std::string& AJsonRetorno);

    // Lookups in the host's session.
    bool RecursoHabilitado(const std::string& ANomeApi, const std::string& ANomeRecurso);
    std::string RetornaNomeServico(const std::string& ANomeApi, const std::string& ANomeRecurso);
    std::string RetornaNomeRecurso(const std::string& ANomeApi, const std::string& AServico);
    std::string RetornaOperacao(const std::string& AOperacao);
    net::Json RetornaHeadJson(const std::string& ADocumento, const std::string& AOperacao,
                              const std::string& Aid_integracao);
    double RetornaSequencial(const std::string& sequencia);

    // Writes one log row for a call (see RequestJson) on Conexao, in one
    // transaction of that session; its failures reach the caller.
    void GravarLogIntegracao(const std::string& AServico, const std::string& AMetodoLog, int AStatusCode,
                             const std::string& AChave, const std::string& AJsonEnvio, const std::string& AJsonRetorno,
                             const std::string& APrefixo, const std::string& ANomeApi, const std::string& AErro);

    db::Database& Conexao() { return *conexao_; }
    net::HttpClient& idHTTP() { return *http_; }

private:
    std::unique_ptr<db::Database> conexao_;
    std::unique_ptr<net::HttpClient> http_;
    double idApi_ = 0;  // the API of the call being logged
};

}  // namespace korva
