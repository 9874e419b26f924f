// The company's XML-database service played on loopback for the screens
// that ask it about access keys: an HTTPS peer answering the SOAP 1.1
// RPC/encoded operation ConsultaNotasDestinadas of IQVX from the documents
// the test gives it, filtered as the service filters them (the company's
// CNPJ and group, the key of the call's "chave like" condition), at most
// `limit`. Every call is recorded with its arguments. A synchronisation of
// the e-document manager can make documents appear (Sincroniza), so a test
// plays the manager and the service together.
//
// Compiled into the tests that use it (not into test_peers), so that it
// uses the XML layer the test itself links.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "host/sandbox/peers.h"

namespace peers {

class XmlDbTeste {
public:
    XmlDbTeste();
    ~XmlDbTeste();

    void Start();
    void Stop();
    // Scheme, host and port, the service's paths after it.
    std::string BaseUrl() const { return peer.BaseUrl(); }

    struct Chamada {
        std::string grupo, cnpj, datainicial, datafinal, customwhere;
        int limit = 0;
    };
    // A document addressed to `cnpj` of `grupo`; `pendente`: the service
    // has it only after the next Sincroniza.
    void Documento(const std::string& grupo, const std::string& cnpj, const std::string& chave,
                   const std::string& situacao, bool pendente = false);
    // The service forgets every document.
    void Esquece();
    // The manager has synchronised: pending documents become visible.
    void Sincroniza();
    // What the next answers are instead of the documents: "" (the
    // documents), "fault" (a SOAP fault), "lixo" (text that is no envelope).
    void Resposta(const std::string& tipo);
    std::vector<Chamada> Chamadas() const;

private:
    struct Doc {
        std::string grupo, cnpj, chave, situacao;
        bool pendente;
    };
    Reply Responde(const RecordedRequest& r);
    mutable std::mutex m_;
    std::vector<Doc> docs_;
    std::vector<Chamada> chamadas_;
    std::string resposta_;
    LoopbackPeer peer;
};

}  // namespace peers
