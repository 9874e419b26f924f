// The MDF-e operations of the loopback e-document manager: attached to a
// GerenciadorEdocTeste, it answers what the manager screen asks under
// /ManagerAPIWeb/mdfe/ as the manager does. `envia` reads each manifest of
// the TX2 batch (its key from "ID_3=MDFe...") into a stored MDF-e and
// answers one line per manifest: batch, key, status and motive, or, in
// contingency, the key first with "999". `consulta` answers by key with
// the fields `Campos` lists, in their order; `Campos=xml` is the mdfeProc
// of the manifest as the manager keeps it (its TX2 turned into the layout,
// signed with the sandbox certificate, with the authorisation protocol),
// and `Campos=xmlcancdestinatario` the cancellation XML behind the nine
// characters of the manager's header. `status`, `modo?Modo=`, `modo`
// with getconfig and `descarta` play the service status, the mode switch,
// the configuration lines and the discard of a key. `resolve` finishes a
// manifest left pending (registered or sent: authorised), `cancela`,
// `encerra` and `inccond` register the events, `email` takes a mail,
// `xml?ChaveNota=` gives the mdfeProc, and `imprime` answers the address,
// on this manager's own host, of a DAMDFE rendered from the stored
// manifest. An unknown key is the manager's not-found exception.
//
// A script the test sets for an operation still takes precedence; a batch
// is stored also when its answer is scripted.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/sandbox/gerenciador_edoc.h"

namespace peers {

class GerenciadorMDFeTeste {
public:
    explicit GerenciadorMDFeTeste(GerenciadorEdocTeste& gerenciador);

    // What the manager holds of one manifest, by its query field names.
    struct MDFe {
        std::string nprotenvio, cstat, motivo, situacao, envemail, email, dtCancelamento, dtAutorizacao, nmdf,
            serie, nprotcanc, dtEncerramento, nprotenc, nlote;
        std::string tx2;             // the manifest's lines as the batch carried them
        std::string xmlCancelamento;  // procCancMDFe, when cancelled
        std::string xml;             // the mdfeProc of a manifest no batch carried
    };
    // Sets (or replaces) what the manager answers about a key; a batch
    // that carries the key later keeps these fields and adds its TX2.
    void Define(const std::string& chave, MDFe mdfe);
    MDFe Consulta(const std::string& chave) const;
    bool Existe(const std::string& chave) const;
    // The decoded `arquivo` of every batch received, in order.
    std::vector<std::string> Lotes() const;
    // The keys of a batch text, in order.
    static std::vector<std::string> Chaves(const std::string& arquivo);

    // The mode the status reports ("Normal", "Contingência"), switched by
    // `modo?Modo=`; the numbering switch and environment of the answers.
    std::string Modo = "Normal";
    std::string NumeroAutomatico = "0";
    std::string Ambiente = "Homologação";
    // The moment of the manager's answers ("dd/mm/yyyy hh:nn:ss", Brasília's
    // wall time): the installed clock's unless a test sets one here.
    std::string DataHora;

    // The events: what each `cancela`, `encerra` and `inccond` received (the
    // form's fields by name), and each `email` (its decoded name=value
    // lines). An event is accepted only for an authorised manifest; the
    // query then reports the new state.
    using Campos = std::map<std::string, std::string>;
    std::vector<Campos> Cancelamentos() const;
    std::vector<Campos> Encerramentos() const;
    std::vector<Campos> Condutores() const;
    std::vector<Campos> Emails() const;
    // The answer code `cancela` gives ("135" accepts).
    std::string CodigoCancelamento = "135";

private:
    Reply Atende(const RecordedRequest& r, const std::string& operacao, const GerenciadorEdocTeste::Roteiro& script);
    std::string Envia(const std::string& arquivo);
    std::string ConsultaCampos(const RecordedRequest& r) const;
    std::string Proc(const std::string& chave, const MDFe& m) const;
    Reply Evento(const RecordedRequest& r, const std::string& operacao);
    Reply Damdfe(const std::string& chave) const;
    std::vector<Campos> cancelamentos_, encerramentos_, condutores_, emails_;
    GerenciadorEdocTeste& g_;
    mutable std::mutex m_;
    std::map<std::string, MDFe> mdfes_;
    std::vector<std::string> lotes_;
    int protocolos_ = 0;
};

}  // namespace peers

namespace db {
class Connection;
}

namespace sandbox {

// The demo's manager holding the manifests the store's manager companies
// (MENSAGEIRO "M") already had authorised, cancelled or closed through it,
// so that their events and queries find them.
std::unique_ptr<peers::GerenciadorMDFeTeste> IniciaGerenciadorMDFeDemo(db::Connection& loja,
                                                                      peers::GerenciadorEdocTeste& gerenciador);

}  // namespace sandbox
