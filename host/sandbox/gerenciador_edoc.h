// The outside e-document manager server played on loopback for the tests
// and the host's demo: it answers the requests under /ManagerAPIWeb/ from a
// script the test sets per operation ("nfe/status", "nfe/modo", ...), or
// with its own plain answers (the service in operation, normal mode, an
// empty answer elsewhere), and keeps every request as it arrived: method,
// target with its query, headers, form fields and body. Like the real
// manager it keeps the NF-e batches `nfe/envia` received and answers
// `nfe/consulta` by batch or by key with one line per note, from the
// situation the test gave each key.
//
// It speaks HTTPS under the sandbox PKI unless asked for plain HTTP, as the
// manager's cookie carries the API login.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "host/sandbox/peers.h"
#include "host/sandbox/pki.h"

namespace peers {

// The parts of a text between separators ("a,b" -> {"a", "b"}).
std::vector<std::string> SeparaTexto(const std::string& texto, char sep);
// An ISO moment ("2026-12-19T09:00:00-03:00") in the manager's form of its
// answers ("19/12/2026 09:00:00", the wall time the moment carries); any
// other text as it is.
std::string DataHoraGerenciador(const std::string& iso);

class GerenciadorEdocTeste {
public:
    // HTTPS with the shared test PKI, or the given one; plain HTTP when `tls` is false.
    explicit GerenciadorEdocTeste(bool tls = true);
    GerenciadorEdocTeste(const TestPki& pki, bool tls = true);

    void Start() { peer.Start(); }
    void Stop() { peer.Stop(); }
    // 127.0.0.1, and the port the manager listens on.
    int Porta() const { return peer.Port(); }

    // The answer of one operation, named by the path after "/ManagerAPIWeb/"
    // ("nfe/status"); an answer set for "nfe/modo?getconfig" (path, "?" and
    // the query as written) takes precedence over the path's own.
    void Responde(const std::string& operacao, std::string resposta);
    // A script for one operation, in place of a fixed answer.
    void Responde(const std::string& operacao, std::function<std::string(const RecordedRequest&)> script);

    // The requests that arrived, in order; those of one operation (path after
    // "/ManagerAPIWeb/").
    std::vector<RecordedRequest> Pedidos() const { return peer.Requests(); }
    std::vector<RecordedRequest> Pedidos(const std::string& operacao) const;
    // Those of one operation but the certificate-expiry query ("modo" with
    // GETVENCIMENTOCERTIFICADO) that every entry of the manager screen makes
    // as it opens.
    std::vector<RecordedRequest> PedidosSemCertificado(const std::string& operacao) const {
        std::vector<RecordedRequest> outros;
        for (const RecordedRequest& p : Pedidos(operacao))
            if (p.Target.find("GETVENCIMENTOCERTIFICADO") == std::string::npos) outros.push_back(p);
        return outros;
    }

    // What the manager answers about one NF-e: the fields of its consult
    // line after the protocol and key. A non-empty `xml` goes out behind the
    // nine characters of the manager's header of an XML field.
    // Fields a test leaves out of its initialiser are empty.
    struct SituacaoNFe {
        std::string protocolo{}, cstat{}, motivo{}, situacao{}, envEmail{}, email{}, dtCancelamento{},
            dtAutorizacao{}, numero{}, serie{}, protCancelamento{}, xml{};
    };
    void DefineNFe(const std::string& chave, SituacaoNFe situacao);
    // The decoded `arquivo` of every NF-e batch received, in order.
    std::vector<std::string> LotesRecebidos() const;
    // The access keys of a batch text (its "Id_A03=NFe" lines), in order.
    static std::vector<std::string> Chaves(const std::string& arquivo);
    // The header the manager writes before an XML field.
    static constexpr const char* kCabecalhoXml = "XMLPROC: ";
    std::string Delimitador = "|";

    // The manager's plain answers where the test sets none.
    std::string Status = "107|Servico em Operacao|SEFAZ em operacao";
    std::string Configuracao = "ModoOperacao=NORMAL\r\nNumeroAutomatico=0\r\nAMBIENTE=2";

    LoopbackPeer peer;

    // ---- operations another file plays (gerenciador_edoc_mdfe.h): the
    // requests under the prefix ("mdfe/") go to it, with the test's script
    // for the operation when there is one (null otherwise).
    using Roteiro = std::function<std::string(const RecordedRequest&)>;
    using Modulo = std::function<Reply(const RecordedRequest&, const std::string& operacao, const Roteiro& script)>;
    void Atribui(const std::string& prefixo, Modulo modulo);


    // ---- CT-e (gerenciador_edoc_cte.cpp): like the NF-e, the manager keeps
    // every text `cte/envia` received (a batch below layout 4.00, one CT-e
    // at 4.00) and answers `cte/consulta` by batch or by key from the
    // situation the test gave each key; a key it was not told of is still
    // being sent. `cte/resolve` answers the key's line too.
    void DefineCTe(const std::string& chave, SituacaoNFe situacao);
    std::vector<std::string> TextosCTeRecebidos() const;
    // `cte/xml` (by "ChaveNota", or by "Grupo", "CNPJ" and "chavenota")
    // answers the XML the test gave the key, an exception answer when it
    // has none. `cte/cancela` of an authorised key answers "protocol|code|
    // message" with what is set here; with code 101 or 135 the key is from
    // then on cancelled with that protocol and date, and the query of
    // "xmlctecancelamento" answers its event XML. Another key gets an
    // exception answer.
    struct CancelamentoCTe {
        std::string protocolo = "141260000099001", cstat = "135", motivo = "Evento registrado e vinculado a CT-e",
                    data = "18/12/2026 11:20:30";
    };
    CancelamentoCTe CancelaCTe;
    // The access keys of a CT-e text (its "id_3=CTe" lines), in order.
    static std::vector<std::string> ChavesCTe(const std::string& arquivo);

    // ---- NFS-e (gerenciador_edoc_nfse.cpp). Like the real manager it keeps
    // each RPS of an `nfse/envia` batch under a handle of its own and answers
    // one line per RPS, handle, integration id, RPS number and series; an RPS
    // it already holds (same CNPJ, number and series) gets its already-exists
    // line. `nfse/consulta` answers by handle, integration id or CNPJ, RPS and
    // series with the fields asked (the handle alone, or the line protocol,
    // integration id, status code, motive, situation, e-mail sent, addresses,
    // cancellation and authorisation dates, RPS, series and cancellation
    // protocol), "Nenhum registro encontrado" when it holds none; `descarta`
    // drops one; `imprime` gives the address of its PDF on the manager's own
    // host; `exportaxml` the address of the XML; the certificate query of any
    // kind answers VencimentoCertificado.
    struct NFSe {
        std::string handle, idIntegracao, cnpj, rps, serie, protocolo, codigo, motivo, situacao, envEmail, email,
            dtCancelamento, dtAutorizacao, protCancelamento, tx2;
    };
    // What the manager is to hold for an integration id (before or after a
    // send); a send keeps these fields for the RPS of that id.
    void DefineNFSe(const std::string& idIntegracao, NFSe nfse);
    // The NFS-e held, in the order received.
    std::vector<NFSe> NFSeGuardadas() const;
    // The decoded `arquivo` of every NFS-e batch received.
    std::vector<std::string> LotesNFSe() const;
    // The outcome of an RPS the test described not: authorised at once.
    std::string SituacaoNFSePadrao = "AUTORIZADA";
    std::string VencimentoCertificado;
    // When set, the certificate query of any kind answers this for the CNPJ
    // it names, in place of VencimentoCertificado (a manager that serves
    // several companies, each with its own certificate).
    std::function<std::string(const std::string& cnpj)> VencimentoDoCertificado;
    // The PDF of an NFS-e print and the XML of an export.
    std::string PdfNFSe = "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n2 0 obj << /Type /Pages /Kids [] "
                          "/Count 0 >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
    std::string XmlNFSe = "<CompNfse/>";

    // ---- coupons (gerenciador_edoc_cupom.cpp): "nfce/status" is answered
    // in the manager's status layout (AMBIENTE=, MODOATUAL=, SCAN=, NORMAL=,
    // [Estatística]) from the environment and the current NFC-e mode;
    // "nfce/modo?modo=" and "nfe/modo?Modo=" switch the current modes (an
    // empty mode leaves it); "nfce/modo" alone
    // answers the current mode; "nfce/consulta" by key answers the lines of
    // the coupons the test described, as "nfe/consulta" does for NF-e,
    // the XML field in the manager's CDATA section; "nfce/email" answers
    // that the e-mail went.
    std::string AmbienteNFCe = "Homologação";
    std::string ModoNFCe = "Normal";
    std::string ModoNFe = "Normal";
    void DefineNFCe(const std::string& chave, SituacaoNFe situacao);
    // A key the manager holds no document of: its consult answers nothing.
    void DesconheceNFCe(const std::string& chave);
    // Like the real manager it keeps each coupon `nfce/envia` received (the
    // decoded `arquivo`, in order); a coupon whose key it did not know takes
    // the situation below as it arrives, one it knew keeps the situation the
    // test gave it (authorised, registered in contingency, rejected...).
    std::vector<std::string> LotesNFCe() const;
    SituacaoNFe NFCeRecebida{"142260000000777", "100", "Autorizado o uso da NF-e", "AUTORIZADA"};
    // `nfce/resolve` and `nfe/resolve` answer the key's consult line;
    // `descarta` forgets the key. `cancela` of an authorised coupon key
    // (NFC-e or NF-e) answers "protocol|code|motive" from CancelaCupom and
    // from then on the key is cancelled with that protocol; another key gets
    // an exception answer. `inutiliza` answers InutilizaCupom. `imprime` with
    // url=1 answers the address of the key's PDF on the manager's own host
    // (served under "pdf/"), otherwise that the printer printed it;
    // `printmanager` answers "OK". The XML consult (Campos=xmldestinatario,
    // situacao=AUTORIZADA) answers the authorised key's XML in CDATA, empty
    // for any other.
    struct CancelamentoCupom {
        std::string protocolo = "142260000000888", cstat = "135", motivo = "Evento registrado e vinculado a NFC-e",
                    data = "18/12/2026 11:20:30";
    };
    CancelamentoCupom CancelaCupom;
    std::string InutilizaCupom = "142260000000999|102|Inutilizacao de numero homologado";
    // A status answer in the manager's layout; the NF-e's carries a SCAN line.
    static std::string RespostaStatus(const std::string& ambiente, const std::string& modo, bool nfe);
    // The coupon operations as this manager plays them, for a module that
    // keeps the coupons itself and leaves it the status, the modes, the
    // e-mail, the prints and the void; false for an operation it does not play.
    bool AtendeCupomPadrao(const RecordedRequest& r, const std::string& operacao, std::string& resposta) {
        return AtendeCupom(r, operacao, resposta);
    }

private:
    std::map<std::string, Modulo> modulos_;
    bool AtendeCTe(const std::string& operacao, const RecordedRequest& r, Reply& resposta);
    std::string LinhaCTe(const std::string& chave) const;
    std::map<std::string, SituacaoNFe> cte_;
    std::map<std::string, std::string> cteEventos_;
    std::vector<std::string> textosCte_;
    bool AtendeNFSe(const RecordedRequest& r, const std::string& operacao, Reply& resposta);
    std::string LinhaNFSe(const NFSe& n) const;
    std::vector<NFSe> nfse_;
    std::map<std::string, NFSe> nfseDefinidas_;
    std::vector<std::string> lotesNFSe_;
    int proximoHandleNFSe_ = 7001;

    bool AtendeCupom(const RecordedRequest& r, const std::string& operacao, std::string& resposta);
    std::string LinhaCupom(const std::string& chave, bool nfe) const;
    std::map<std::string, SituacaoNFe> nfce_;
    std::vector<std::string> lotesNFCe_;
    std::set<std::string> nfceDesconhecidas_;

    Reply Atende(const RecordedRequest& r);
    std::string LinhaNFe(const std::string& chave) const;
    std::string ConsultaNFe(const RecordedRequest& r) const;
    mutable std::mutex m_;
    std::map<std::string, SituacaoNFe> nfe_;
    std::vector<std::string> lotes_;
    std::map<std::string, std::function<std::string(const RecordedRequest&)>> scripts_;
};

}  // namespace peers
