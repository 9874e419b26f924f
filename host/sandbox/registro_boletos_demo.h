// The demo's slip-registration service (PlugBoleto): one loopback HTTPS
// peer under the demo's certificates that plays the service under
// "/servico/producao" and "/servico/homologacao" and its document host under
// "/documentos/...". It registers each slip it is handed (the next id, kept
// with the slip's bank number and nosso-número), answers the situation
// query, hands a print protocol and then the slip's PDF for it, and forgets
// a discarded slip. Every request must carry the software house's CNPJ, the
// token drawn for this run and the issuing company's CNPJ, and a body of
// JSON where one is due; anything else is answered 401 and kept in
// Violacoes(). Every request is recorded.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/sandbox/peers.h"
#include "host/sandbox/pki.h"

namespace db {
class Connection;
}

namespace sandbox {

class RegistroBoletosDemo {
public:
    struct Boleto {
        std::string id;
        std::string ambiente;      // "producao" or "homologacao"
        std::string banco;         // CedenteContaCodigoBanco
        std::string nossoNumero;   // TituloNossoNumero
        std::string documento;     // TituloNumeroDocumento
        std::string corpo;         // the slip as received
    };

    RegistroBoletosDemo(const peers::TestPki& pki, std::string cnpjSh, std::string tokenSh, std::string cnpjCedente);
    void Start();
    void Stop();
    // The roots as the library's settings take them.
    std::string Servico(const std::string& ambiente) const;
    std::string Documentos(const std::string& ambiente) const;
    const std::string& CnpjSh() const { return cnpjSh_; }
    const std::string& TokenSh() const { return tokenSh_; }

    // The registered slips in the order they came.
    std::vector<Boleto> Registrados() const;
    // The protocols whose PDF was handed out.
    std::vector<std::string> Impressos() const;
    std::vector<peers::RecordedRequest> Requests() const { return peer_.Requests(); }
    std::vector<std::string> Violacoes() const;

private:
    peers::Reply Atende(const peers::RecordedRequest& r);
    peers::Reply Servico(const std::string& ambiente, const std::string& caminho, const peers::RecordedRequest& r);
    bool Confere(const peers::RecordedRequest& r, bool comCorpo);

    peers::LoopbackPeer peer_;
    std::string cnpjSh_, tokenSh_, cnpjCedente_;
    mutable std::mutex m_;
    std::vector<Boleto> registrados_;
    std::map<std::string, std::string> protocolos_;  // protocol -> slip id
    std::vector<std::string> impressos_;
    std::vector<std::string> violacoes_;
    int proximoId_ = 0;
};

// Started for the demo: the library's registration settings
// (KORVA_PLUGBOLETO_*) point at it, with a software-house token drawn for
// this run, and its clients trust the demo's CA. The issuing company's CNPJ
// it expects is company 1's.
std::unique_ptr<RegistroBoletosDemo> IniciaRegistroBoletosDemo(db::Connection& loja, const peers::TestPki& pki);

// A one-page PDF with one line of text on it, as the service's document
// host hands a slip.
std::string PdfDeUmaPagina(const std::string& linha);

}  // namespace sandbox
