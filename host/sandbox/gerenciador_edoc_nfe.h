// The NF-e operations of the demo's e-document manager: attached to a
// GerenciadorEdocTeste, it does what the real manager does with the notes a
// company's screen hands it, through the demo's tax authority in its SOAP
// protocol. `envia` turns each batch's TX2 into the enviNFe layout, signs
// every note with its issuer's certificate and sends it (synchronously for
// one note, by receipt for more), keeping each key's protocol, status,
// authorisation moment and nfeProc. `consulta` answers by batch or key with
// the fields `Campos` lists, in their order (the XML fields behind the
// manager's nine-character header); a key it never received has no line.
// `resolve` asks the authority again for a pending batch; `descarta`
// forgets a key not authorised; `xml` gives the nfeProc; `imprime` the
// address, on this manager's host, of the DANFE rendered from it;
// `cancela` registers the cancellation event and `inutiliza` the void of a
// range, both signed by the company; `status` reports the authority's
// service status in the manager's layout.
//
// A script a test sets for an operation still takes precedence.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/sandbox/gerenciador_edoc.h"

namespace peers {

class SefazTeste;

class GerenciadorNFeDemo {
public:
    // The PKCS#12 bundle of an issuer (by CNPJ) and its password.
    using Certificado = std::function<std::filesystem::path(const std::string& cnpj)>;
    // pasta: the manager's own folder (its settings file, the notes it
    // keeps, the DANFE it renders); the authority's settings and schemas
    // come from `sefaz`.
    GerenciadorNFeDemo(GerenciadorEdocTeste& gerenciador, const SefazTeste& sefaz, std::filesystem::path pasta,
                       Certificado certificado, std::string senhaCertificado);
    ~GerenciadorNFeDemo();

    // What the manager holds of one note, by its query field names.
    struct NFe {
        std::string nprotenvio, cstat, xmotivo, situacao, envemail, email, dtCancelamento, dtAutorizacao, nnf,
            serie, nprotcanc, recibo, lote, uf, cnpj, xml, xmlCancelamento;
    };
    NFe Consulta(const std::string& chave) const;
    // The decoded `arquivo` of every batch received, in order.
    std::vector<std::string> Lotes() const;
    // A company the manager serves, by CNPJ, its state (the void of a range
    // and the service status ask the company's authority) and the zone of
    // its moments.
    void Empresa(const std::string& cnpj, const std::string& uf, const std::string& zona);
    std::string Ambiente = "Homologação";
    // A note the company registered in EPEC through the manager before the
    // manager was started: held with the EPEC event's answer until a send
    // brings its full text to the authority.
    void GuardaEPEC(const std::string& chave, const std::string& cnpj);
    // What the certificate query answers for a company: its certificate's
    // last moment ("dd/mm/yyyy hh:nn:ss" in its state's zone).
    std::string VencimentoCertificado(const std::string& cnpj) const;

    // ---- CT-e (gerenciador_edoc_nfe_cte.cpp): `cte/envia` takes a batch
    // below layout 4.00 ("idLote=") or one CT-e at 4.00, turns each CT-e
    // into the current layout, signs it with its issuer's certificate and
    // sends it to the authority's synchronous reception, keeping its
    // protocol, status and cteProc (a CT-e the layout refuses stays
    // rejected with the schema's reason). `consulta` answers by batch or
    // key with the fields asked, `resolve` asks the authority by key for
    // one still unanswered, `cancela` registers the cancellation event,
    // `xml` gives the cteProc and `imprime` the address of its DACTE.
    NFe ConsultaCTe(const std::string& chave) const;

    // ---- NFC-e: the coupons the point of sale sends (`nfce/envia`) go to
    // the authority as the NF-e do, each key kept with its answer; the
    // consult gives the XML in the manager's CDATA section; the resolve,
    // discard, cancellation and XML work as for the NF-e. The service
    // status, the modes, the e-mail, the prints and the void are the
    // loopback manager's own.
    // The state of an access key (its first two digits).
    static std::string UFDaChave(const std::string& chave);

private:
    Reply Atende(const RecordedRequest& r, const std::string& operacao, const GerenciadorEdocTeste::Roteiro& script);
    std::string Envia(const std::string& arquivo);
    // The XML fields behind the nine-character header, or in a CDATA section (the coupons').
    std::string Campos(const RecordedRequest& r, bool cdata = false) const;
    std::string Linha(const std::string& chave, const NFe& n, const std::vector<std::string>& campos,
                      bool cdata = false) const;
    Reply AtendeNFCe(const RecordedRequest& r, const std::string& operacao, const GerenciadorEdocTeste::Roteiro& script);
    std::string Resolve(const std::string& chave);
    std::string Cancela(const RecordedRequest& r);
    std::string Inutiliza(const RecordedRequest& r);
    std::string Status(const RecordedRequest& r);
    size_t Documentos() const;
    Reply Danfe(const std::string& chave) const;
    void LeProtocolos(const std::string& resposta, const std::vector<std::string>& chaves);
    struct Componente;
    std::unique_ptr<Componente> Configura(const std::string& cnpj, const std::string& uf) const;

    struct ComponenteCTe;
    std::unique_ptr<ComponenteCTe> ConfiguraCTe(const std::string& cnpj, const std::string& uf) const;
    Reply AtendeCTe(const RecordedRequest& r, const std::string& operacao, const GerenciadorEdocTeste::Roteiro& script);
    std::string EnviaCTe(const std::string& texto);
    void EnviaUmCTe(const std::string& tx2, const std::string& lote);
    void LeProtocoloCTe(const std::string& resposta, const std::string& chave);
    std::string ResolveCTe(const std::string& chave);
    std::string CancelaCTe(const RecordedRequest& r);
    std::string CamposCTe(const RecordedRequest& r) const;
    std::map<std::string, NFe> ctes_;
    std::vector<std::string> lotesCTe_;

    // The NF-e component's settings file for an issuer's state (its
    // authority's services), written the first time a note of it goes out.
    std::string ConfiguracaoNFe(const std::string& uf) const;
    const SefazTeste& sefaz_;
    mutable std::mutex configuracoes_;

    GerenciadorEdocTeste& g_;
    std::filesystem::path pasta_, configuracao_, configuracaoCTe_;
    Certificado certificado_;
    std::string senha_;
    mutable std::mutex m_;
    std::map<std::string, NFe> nfes_;
    std::vector<std::string> lotes_;
    struct Emitente {
        std::string uf, zona;
    };
    std::map<std::string, Emitente> empresas_;
    std::string Zona(const std::string& cnpj) const;
};

}  // namespace peers

namespace db {
class Connection;
}

namespace sandbox {

class AutoridadeDemo;

// The demo's manager working for the store's companies: their CNPJ and
// states from the store, each one's certificate from the demo's PKI, its
// own files in `pasta`.
std::unique_ptr<peers::GerenciadorNFeDemo> IniciaGerenciadorNFeDemo(db::Connection& loja,
                                                                    peers::GerenciadorEdocTeste& gerenciador,
                                                                    AutoridadeDemo& autoridade,
                                                                    const std::filesystem::path& pasta);

}  // namespace sandbox
