// The ground the loopback peers that play an outside service stand on: an
// HTTPS peer signed by the test CA that answers with the playing class's
// handler, records every request and keeps the reasons of the requests it
// refused (Violacoes(), which a test expects to be empty).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/sandbox/peers.h"
#include "host/sandbox/pki.h"
#include "support/roteiro.h"

namespace teste {

inline peers::TlsOptions TlsPeerTeste() {
    const peers::TestPki& pki = peers::SharedPki();
    return peers::TlsOptions{pki.ServerCert.string(), pki.ServerKey.string(), ""};
}

// The key of an answer scripted for a path: it serves the requests whose
// path (under the service's root) begins with `prefixo` and, when `metodo`
// is given, that are of that method.
struct ChaveCaminho {
    std::string prefixo;
    std::string metodo;

    bool Serve(const std::string& metodoPedido, const std::string& caminho) const {
        return (metodo.empty() || metodo == metodoPedido) && caminho.rfind(prefixo, 0) == 0;
    }
};

class PeerTeste {
public:
    PeerTeste(const PeerTeste&) = delete;
    PeerTeste& operator=(const PeerTeste&) = delete;

    void Start() { peer_.Start(); }
    void Stop() { peer_.Stop(); }
    std::vector<peers::RecordedRequest> Requests() const { return peer_.Requests(); }
    std::vector<std::string> Violacoes() const { return violacoes_.Todas(); }

protected:
    // `atende` answers on the server's thread, once the test has started it.
    explicit PeerTeste(peers::Script atende) : peer_(TlsPeerTeste()) { peer_.SetScript(std::move(atende)); }
    ~PeerTeste() = default;

    peers::LoopbackPeer peer_;
    Anotacoes<std::string> violacoes_;
};

}  // namespace teste
