// The demo's trip-monitoring service: the legacy SOAP 1.1 service of layout
// "R" (SiviraFullWebServiceSoap, ImportarViagem and CancelarViagem at
// "/sivirafull/Service.asmx") on a loopback HTTPS port under the demo's
// certificates. It checks the SOAPAction, the envelope and the login it was
// given, keeps each imported trip by its identifier with the next trip id,
// withdraws a known trip, and records every request.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "host/sandbox/peers.h"
#include "host/sandbox/pki.h"

namespace db {
class Connection;
}

namespace sandbox {

class MonitoramentoViagemDemo {
public:
    MonitoramentoViagemDemo(const peers::TestPki& pki, std::string usuario, std::string senha);
    void Start();
    void Stop();
    std::string Url() const;
    const std::string& Usuario() const { return usuario_; }
    const std::string& Senha() const { return senha_; }

    // The service's own namespace (the library's default setting).
    std::string Namespace = "http://www.ravex.com.br/sivirafull/Service.asmx";

    // Identifier -> (trip id, the Viagem element as received).
    std::map<std::string, std::pair<int, std::string>> Viagens() const;
    std::vector<int> Canceladas() const;
    std::vector<peers::RecordedRequest> Requests() const { return peer_.Requests(); }
    // What the service refused, and why.
    std::vector<std::string> Violacoes() const;

private:
    peers::Reply Atende(const peers::RecordedRequest& r);
    peers::Reply Recusa(const std::string& motivo);
    peers::Reply Resposta(const std::string& operacao, int id, const std::string& mensagem,
                          const std::string& identificador);

    peers::LoopbackPeer peer_;
    std::string usuario_, senha_;
    mutable std::mutex m_;
    int proximoId_ = 801;
    std::map<std::string, std::pair<int, std::string>> viagens_;
    std::vector<int> canceladas_;
    std::vector<std::string> violacoes_;
};

// Started for the demo: the companies that report their trips through the
// legacy service (layout "R") are pointed at it, with a login and a
// password drawn for this run, and the integration clients trust the
// demo's CA.
std::unique_ptr<MonitoramentoViagemDemo> IniciaMonitoramentoViagemDemo(db::Connection& loja,
                                                                       const peers::TestPki& pki);

}  // namespace sandbox
