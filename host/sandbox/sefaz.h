// The tax authority played on loopback for the tests of the fiscal
// components and of the screens that call them, and for the host's demo:
// an HTTPS peer that asks for the sandbox client certificate and answers the NF-e
// authorisation (NFeAutorizacao4, NFeRetAutorizacao4, the national EPEC
// reception), the NF-e distribution (NFeDistribuicaoDFe), the NF-e event
// reception (NFeRecepcaoEvento), the CT-e query (CTeConsultaV4), the CT-e
// event reception (CTeRecepcaoEvento), the CT-e distribution
// (CTeDistribuicaoDFe), the MDF-e synchronous reception, situation query
// and service status (MDFeRecepcaoSinc, MDFeConsulta, MDFeStatusServico; the
// manifest checked like an event) and the NF-e, NFC-e and CT-e service
// status per authoriser as SOAP 1.2, from what the
// test sets, from the documents it knows (Documentos) or from what it
// kept of earlier requests (numbers, receipts, events, its service). Each
// event that arrives is checked as the authority checks it: against its
// schema and by its signature; the test reads what was found.
//
// Compiled into the tests that use it (not into test_peers), so that it
// uses the XML layer the test itself links; the host links it through
// korva_sandbox.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/xml/schema.h"
#include "platform/xml/xml.h"

#include "host/sandbox/peers.h"
#include "host/sandbox/pki.h"

namespace peers {

// The zone the loopback authority keeps its clock in: Brasília's, as the
// authorisers it plays answer.
inline constexpr const char* kFusoAutoridade = "America/Sao_Paulo";
// The moment of an answer, "AAAA-MM-DDThh:mm:ss-03:00": the installed
// clock's instant in the authority's zone.
std::string AgoraAutoridade();
// A moment of the store (the machine's wall time) in the authority's zone.
std::string MomentoAutoridade(rtl::TDateTime paredeMaquina);

class SefazTeste {
public:
    // pastaEsquemas: where envConfRecebto_v1.00.xsd and its kin are (its
    // sub-folders are searched too); pki: the certificates it serves under
    // and trusts (the tests' shared ones unless given).
    explicit SefazTeste(std::string pastaEsquemas);
    SefazTeste(std::string pastaEsquemas, const TestPki& pki);
    ~SefazTeste();

    void Start();
    std::string Url(const std::string& servico) const { return peer.BaseUrl() + "/" + servico; }
    // A settings file of a fiscal component ("NFe", "CTe") pointing at this
    // peer, with the test certificate, the schema folder and the test CA.
    void EscreveConfiguracao(const std::string& arquivo, const std::string& secao, const std::string& uf) const;
    // Whether those settings name an issuer (the CNPJ 11222333000181 and the
    // PKI's client certificate), for a component no company's parameters
    // configure; off, each company's parameters give its own (the demo).
    bool EmitenteNaConfiguracao = true;

    // The distribution's answer: the document put into the last docZip, or,
    // when empty, an answer with only this status (default "137", nothing found).
    std::string DocumentoDistribuicao;
    std::string StatusDistribuicao = "137";
    // The schema named by that docZip ("" : procNFe_v4.00.xsd, or
    // procCTe_v4.00.xsd for the CT-e distribution), and the status of an
    // answer that carries a document ("138").
    std::string EsquemaDistribuicao;
    std::string StatusComDocumento = "138";
    // The event's status in the answer (the lot is always processed, 128).
    std::string StatusEvento = "135";
    std::string MotivoEvento = "Evento registrado e vinculado a NF-e";
    // Statuses of the events of some keys, in place of StatusEvento.
    std::map<std::string, std::string> StatusEventoPorChave;
    // The answer's wait for the components of EscreveConfiguracao (ms).
    int TimeOutMs = 20000;
    // The CT-e query's status.
    std::string StatusCTe = "100";
    // The NF-e query's status without known documents, and the protocol of
    // an authorised NF-e.
    std::string StatusNFe = "100";
    std::string ProtocoloNFe = "142260000012345";
    // When set, every service answers this body as it is (a garbled reply).
    std::string RespostaBruta;
    // Whether a document's key is checked against the fields it is made of
    // (NF-e 502 and 253, CT-e and MDF-e 227), and an issuer's event author
    // against the key's issuer (574), as the authorities do. Off only for
    // suites built on a published sample whose key names another issuer or
    // month than its fields.
    bool ConfereChave = true;
    // Whether an NF-e in contingency must carry dhCont and xJust (557) and
    // a normal one neither (556).
    bool ConfereContingencia = true;

    // Documents the authority knows, set before Start. While
    // DocumentoDistribuicao is empty and this is not, the distributions
    // answer from it: by key (NF-e) the document of that key, by NSU those
    // after the one asked (only documents that have an NSU); the CT-e query
    // answers a known key's status and 217 for any other.
    struct Documento {
        std::string Chave{};
        std::string Especie{};  // "NFE" or "CTE"
        std::string Nsu{};      // its number in the distribution; empty: known by its key only
        std::string Xml{};      // the processed document (nfeProc, cteProc); empty: only its summary is given
        std::string Situacao = "100";  // its protocol's status ("101" cancelled)
        std::string CNPJ{}, Nome{}, Emissao{}, Valor{};  // the summary's (resNFe) data
    };
    std::vector<Documento> Documentos;

    // ---- the NF-e authorisation (sefaz_nfe.cpp): NFeAutorizacao4,
    // NFeRetAutorizacao4 and the national EPEC reception.
    // The status of each note's protocol ("100", "150", "110", a rejection
    // such as "539"), and per key in place of it.
    std::string StatusAutorizacao = "100";
    std::map<std::string, std::string> StatusAutorizacaoPorChave;
    // How many receipt queries of a batch answer "105" (in processing)
    // before the batch is processed ("104").
    int ConsultasEmProcessamento = 0;
    // A processed receipt lists its protocols last note first (the
    // authority keeps no order of the lot in its answer).
    bool ProtocolosEmOrdemInversa = false;
    // An asynchronous lot is answered "103" with its receipt at once and
    // checked and decided on a thread of its own, as the real service does;
    // its receipt answers "105" until then, and a lot refused as a whole
    // (schema, signature...) gives its refusal to the receipt. Off, every
    // lot is decided before the answer.
    bool DecideLotesEmSegundoPlano = false;
    // While held, lots decided on their own thread wait; released, they go on.
    void SeguraDecisoes(bool segura);
    // Returns when every lot taken so far is decided.
    void AguardaDecisoes();
    // The status of each EPEC event ("136": registered).
    std::string StatusEPEC = "136";
    // DiretorioXmlDestinatario written by EscreveConfiguracao ("" none); the
    // CT-e's settings take it as DiretorioXmlTomadorServico too.
    std::string PastaXmlDestinatario;
    // DiretorioLog written by EscreveConfiguracao ("" none): where the
    // components keep the detail of what they refused.
    std::string PastaLog;
    struct LoteRecebido {
        std::string Xml;                        // the enviNFe as sent
        std::vector<std::string> ErrosEsquema;  // empty: valid
        bool AssinaturaValida = false;
        std::string ErroAssinatura;
        std::string IndSinc, IdLote, Recibo;
        std::vector<std::string> Chaves;
    };
    std::vector<LoteRecebido> Lotes() const;

    // What the authority keeps when the test has not scripted a key
    // (StatusAutorizacaoPorChave): per environment, issuer, model, series
    // and number the key, the digest (the signature's DigestValue) and the
    // protocol of what it authorised. A resend of an authorised key is
    // answered 204 with the original protocol in the reason, another key
    // with an authorised number 539, a dhEmi more than
    // ToleranciaEmissaoMinutos after the receipt 703 and, when
    // AtrasoEmissaoDias is set (the shared fixtures are notes of past
    // years), one older than that many days 228 (the clock service's
    // time against dhEmi taken in its own offset, so a wrong zone shows). While the state's service is stopped
    // (ParalisaServico) its authorisation answers the lot with 108/109 and
    // the state's contingency authoriser (SVC-AN or SVC-RS, as the state's
    // rule gives) takes the notes issued in contingency; once the service
    // is back (RetomaServico) the contingency authoriser refuses with 114
    // and the state refuses a contingency note with 570; an active
    // contingency authoriser refuses a normal note with 571.
    int ToleranciaEmissaoMinutos = 5;
    int AtrasoEmissaoDias = 0;
    // From this day (by the clock service) a lot of one note sent
    // asynchronously is refused with 452, as the national rule has it since
    // 1 September 2025; 0, the default, keeps the older behaviour the
    // shared tests of the asynchronous path rely on.
    rtl::TDateTime SincronoObrigatorioDesde = 0;
    // A note sent again while the lot that carries it is still processing
    // is refused with 999, the lot and its receipt left as they are.
    void ParalisaServico(const std::string& uf, const std::string& status = "108");
    void RetomaServico(const std::string& uf);
    // The state's contingency authoriser ("SVCAN", "SVCRS"), and its CT-e
    // one ("SVCRS", "SVCSP"), as the published rules give them.
    static std::string AutorizadorContingencia(const std::string& uf);
    static std::string AutorizadorContingenciaCTe(const std::string& uf);
    // A file read before each answer (the demo's switch): one state and
    // its status a line ("SC 108"; 108 or 109), those states stopped while
    // listed; another line, or no file, stops nothing.
    std::string ArquivoServico;
    // Keys (NF-e, CT-e and MDF-e) whose answer is lost on the way back: the
    // authority processes and keeps the document, and the caller gets
    // HTTP 504 with no message.
    std::set<std::string> RespostaPerdidaPorChave;
    struct NotaRegistrada {
        std::string Ambiente, CNPJ, Modelo, Serie, Numero;
        std::string Chave, Digest, Protocolo, Status, DataHora, Recibo, Autorizador;
        std::string Emissao{};  // its dhEmi, which an event's dhEvento may not precede
        // A refusal the document earned by itself (its key, its contingency
        // entry, its signer), found when it was read: status and reason.
        std::string StatusRecusa{}, MotivoRecusa{};
    };
    // What the authority holds from before this run (the demo's own
    // authorised notes): as if it had authorised it, so a query, a resend
    // (204) or another key on its number (539) answers as the real one;
    // especie "NFE" (models 55 and 65), "CTE" or "MDFE".
    void ConheceAutorizada(const std::string& especie, const NotaRegistrada& nota);
    // A cancellation it registered before this run, with its protocol and moment.
    void ConheceCancelamento(const std::string& chave, const std::string& protocolo, const std::string& dataHora);
    // The notes the authority authorised or denied, in order.
    std::vector<NotaRegistrada> NotasRegistradas() const;
    // The receipts asked for, in order.
    std::vector<std::string> ConsultasRecibo() const;
    // The protocol the authority gave a key it authorised or denied ("" none).
    std::string ProtocoloDe(const std::string& chave) const;

    struct EventoRecebido {
        std::string Xml;                          // the envEvento as sent
        std::vector<std::string> ErrosEsquema;    // empty: valid
        bool AssinaturaValida = false;
        std::string ErroAssinatura;
        std::string CNPJCertificado;  // what the signer's certificate carries (CnpjDoAssinante)
        std::string TipoEvento, Chave, Orgao, CNPJ, DataHora, Descricao;
        std::string Justificativa;  // xJust, or the CT-e's xObs
        std::string Protocolo;      // the CT-e cancellation's nProtEvPrestDes
    };
    std::vector<EventoRecebido> Eventos() const;
    std::vector<RecordedRequest> Pedidos() const { return peer.Requests(); }

    // ---- the MDF-e services (MDFeRecepcaoSinc, MDFeConsulta; sefaz_mdfe.cpp)
    struct MDFeRecebido {
        std::string Xml;                        // the MDFe as it arrived (inflated)
        std::vector<std::string> ErrosEsquema;  // mdfe_v3.00.xsd and the road modal's; empty: valid
        bool AssinaturaValida = false;
        std::string ErroAssinatura;
        std::string Chave;
    };
    struct ConfiguracaoMDFe {
        // The send's answer: cStat of protMDFe ("100" authorised with
        // Protocolo, or a rejection with its Motivo); per key in place of it.
        std::string Status = "100";
        std::string Motivo = "Autorizado o uso do MDF-e";
        std::map<std::string, std::pair<std::string, std::string>> StatusPorChave;  // key -> status, reason
        std::string Protocolo = "941190000012345";
        // Keys whose send fails at the transport (HTTP 500, no answer).
        std::vector<std::string> FalhaPorChave;
        // The situation query's answer per key: status, reason, and the
        // events (tpEvento "110111" cancellation, "110112" closing) it carries.
        struct Situacao {
            std::string Status = "100";
            std::string Motivo = "Autorizado o uso do MDF-e";
            std::vector<std::string> Eventos;
        };
        std::map<std::string, Situacao> SituacaoPorChave;
        // The service status's answer (MDFeStatusServico); "108" or "109"
        // stops the reception too, which then answers it with no protocol.
        std::string StatusServico = "107";
        // The events' answer (MDFeRecepcaoEvento): cStat "135" registered
        // with ProtocoloEvento, or a refusal with its MotivoEvento.
        std::string StatusEvento = "135";
        std::string MotivoEvento = "Evento registrado e vinculado a MDF-e";
        std::string ProtocoloEvento = "941190000077777";
    } MDFe;
    std::vector<MDFeRecebido> MDFesRecebidos() const;
    // The manifests it authorised (when the test has not scripted the
    // key): kept per number and series as the NF-e, a resend of one
    // answered 204, another key on its number 539, its consultation with
    // its protocol; a repeated event sequence of a key and type 573.
    std::vector<NotaRegistrada> MDFesRegistrados() const;
    // The MDF-e events as they arrived, checked (eventoMDFe_v3.00.xsd and
    // the event's own schema) and by their signature.
    struct EventoMDFeRecebido {
        std::string Xml;
        std::vector<std::string> ErrosEsquema;
        bool AssinaturaValida = false;
        std::string ErroAssinatura;
        std::string CNPJ;             // the author (infEvento's CNPJ, or its CPF)
        std::string CNPJCertificado;  // what the signer's certificate carries (CnpjDoAssinante)
        std::string TipoEvento, Chave, DataHora, Protocolo, Justificativa;
        std::string DataEncerramento, UF, Municipio;  // the closing's dtEnc, cUF, cMun
    };
    std::vector<EventoMDFeRecebido> EventosMDFe() const;
    std::vector<std::string> ConsultasMDFe() const;  // the keys asked, in order

    // ---- the CT-e synchronous reception (CTeRecepcaoSincV4; sefaz_cte.cpp)
    // Each CT-e is inflated and checked against cte_v4.00.xsd, its road
    // modal against cteModalRodoviario_v4.00.xsd, and by its signature
    // (215 and 297 when it fails). Otherwise the answer is Status ("100"
    // authorised with a protocol, "110" denied, a rejection with Motivo),
    // per key in place of it; a key it authorised answers 204 when sent
    // again, another key on an authorised number 539, a dhEmi more than
    // ToleranciaEmissaoMinutos ahead of its clock 703. While the state's
    // service is stopped (ParalisaServico) the reception answers 108/109
    // with no protocol, and the state's CT-e contingency authoriser
    // (AutorizadorContingenciaCTe, at "/svc/<authoriser>/") takes the CT-e
    // of its own form (tpEmis 7 SVC-RS, 8 SVC-SP), refusing another form
    // with 571; it refuses everything with 114 while the state runs or when
    // it is not the state's; the state refuses a contingency CT-e with 570.
    // What it authorised or denied answers the CT-e query (CTeConsultaV4)
    // with its protocol; a cancellation registered twice (the same key,
    // type and sequence) is 573.
    struct ConfiguracaoCTe {
        std::string Status = "100";
        std::string Motivo = "Autorizado o uso do CT-e";
        std::map<std::string, std::pair<std::string, std::string>> StatusPorChave;  // key -> status, reason
        std::string Protocolo = "141260000054321";
        // Keys answered with the protocol of another key (a reply that is
        // not this CT-e's): key -> the key the answer names.
        std::map<std::string, std::string> ChaveRespostaPorChave;
    } CTe;
    struct CTeRecebido {
        std::string Xml;                        // the CTe as it arrived (inflated)
        std::vector<std::string> ErrosEsquema;  // empty: valid
        bool AssinaturaValida = false;
        std::string ErroAssinatura;
        std::string Chave, Status;
        std::string TpEmis;  // the CT-e's form of emission (ide/tpEmis)
        std::string Autorizador;  // "" the state's reception, else the contingency authoriser's
    };
    std::vector<CTeRecebido> CTesRecebidos() const;
    std::vector<NotaRegistrada> CTesRegistrados() const;

    // ---- the service status (sefaz_status.cpp): NFeStatusServico4 of the
    // NF-e and of the NFC-e, CTeStatusServicoV4, at the state's authoriser
    // and at the contingency ones (settings keys "SVCAN.", "SVCRS.", "SVCSP.").
    struct RespostaStatus {
        std::string Status = "107";
        std::string Motivo = "Serviço em Operação";
    };
    // The answer per authoriser: the state ("SC") or "SVCAN", "SVCRS",
    // "SVCSP"; one not listed answers 107.
    std::map<std::string, RespostaStatus> StatusServico;
    // Authorisers that answer HTTP 503 with no message (down).
    std::vector<std::string> StatusForaDoAr;
    struct ConsultaStatus {
        std::string Documento;    // "NFe", "NFCe", "CTe"
        std::string Autorizador;  // the state or "SVCAN", "SVCRS", "SVCSP"
        std::string Xml;          // the consStatServ / consStatServCTe as sent
        std::vector<std::string> ErrosEsquema;
        std::string Ambiente, CodigoUF;
    };
    // Each status request that arrived, in order.
    std::vector<ConsultaStatus> ConsultasStatus() const;
    // ---- the NF-e number-range void (NFeInutilizacao4; sefaz_inutilizacao.cpp)
    // Each void is checked against its schema and its signature (225, 297
    // when it fails); a range holding a number this authority authorised
    // gets 241, one overlapping a range it voided 256; otherwise the
    // answer is Status ("102" granted, with Protocolo; any other code a
    // rejection with Motivo, or the code's own text when Motivo is empty).
    struct ConfiguracaoInutilizacao {
        std::string Status = "102";
        std::string Motivo;
        std::string Protocolo = "142260000099001";
    } Inutilizacao;
    struct InutilizacaoRecebida {
        std::string Xml;                        // the inutNFe as sent
        std::vector<std::string> ErrosEsquema;  // inutNFe_v4.00.xsd; empty: valid
        bool AssinaturaValida = false;
        std::string ErroAssinatura;
        std::string Id, Ano, CNPJ, Modelo, Serie, Inicial, Final, Justificativa;
        std::string Status;  // what the authority answered
    };
    std::vector<InutilizacaoRecebida> Inutilizacoes() const;

    LoopbackPeer peer;

private:
    // A new protocol of this authority: the kind ("1" authorisations and
    // the issuer's events, "891" the national environment's), the state's
    // code of the key, the year of its clock and a sequence of that
    // prefix, so each is unique and each later one greater.
    std::string NovoProtocolo(const std::string& tipo, const std::string& chave = {});
    // The test's protocol for the first of its kind, each later one the
    // next number after the last given.
    std::string ProtocoloSeguinte(const std::string& configurado);
    std::mutex mp_;
    std::map<std::string, long long> protocolos_;
    // The refusal of a document by what it carries: its key against its
    // fields (documento "NF-e", "CT-e", "MDF-e"), its signer's CNPJ root
    // against the issuer's; false when none.
    struct CamposDocumento {
        std::string Chave, cUF, Emissao, CNPJ, Modelo, Serie, Numero, TpEmis, Codigo, DV, CNPJCertificado;
    };
    bool RecusaDocumento(const std::string& documento, const CamposDocumento& c, std::string& status,
                         std::string& motivo) const;
    // Those fields as the document's infNFe, infCte or infMDFe gives them
    // (numero, codigo: its number's and code's elements, "nNF" and "cNF"...),
    // under its key, with its signer's CNPJ.
    static CamposDocumento CamposDe(const xml::Node& inf, const std::string& chave, const char* numero,
                                    const char* codigo, const xml::Document& assinado);
    // The refusal of an event by its author (autorEmitente: only the
    // issuer may register it), its signer's CNPJ root, and its moment
    // against the document's emission (when known) and the clock; false
    // when none.
    bool RecusaEvento(const std::string& documento, const std::string& chave, const std::string& autor,
                      const std::string& certificado, const std::string& dhEvento, bool autorEmitente,
                      std::string& status, std::string& motivo) const;
    // The dhEmi of a document it authorised ("" none).
    std::string EmissaoConhecida(const std::string& chave) const;
    Reply RespondeStatus(const RecordedRequest& req);
    // The states ArquivoServico stops, as read before this answer.
    void LeArquivoServico();
    std::set<std::string> paradosPorArquivo_;
    // The servers-table lines of the status services of a settings section.
    std::string ServidoresStatus(const std::string& secao, const std::string& uf) const;
    std::vector<ConsultaStatus> consultasStatus_;
    Reply RespondeInutilizacao(const RecordedRequest& req);
    std::vector<InutilizacaoRecebida> inutilizacoes_;

    Reply RespondeCTeSinc(const RecordedRequest& req, const std::string& autorizador);
    // The state's initials of an IBGE code ("42" -> "SC").
    static std::string SiglaUF(const std::string& codigo);
    // dhEmi ("AAAA-MM-DDThh:mm:ss-03:00") as the UTC instant its offset
    // names; false when it does not read as a moment with an offset.
    static bool EmissaoNoFuso(const std::string& dh, rtl::TDateTime& t);
    // The query's answer of a CT-e it authorised or denied; false when none.
    bool CTeRegistrado(const std::string& chave, NotaRegistrada& nota) const;
    std::vector<CTeRecebido> ctes_;
    std::vector<NotaRegistrada> ctesRegistrados_;
    Reply RespondeMDFe(const RecordedRequest& req);
    std::vector<MDFeRecebido> mdfes_;
    std::vector<NotaRegistrada> mdfesRegistrados_;  // the manifests authorised, in order
    std::vector<std::string> consultasMDFe_;
    std::vector<EventoMDFeRecebido> eventosMDFe_;
    Reply RespondeEventoMDFe(const RecordedRequest& req);

    Reply Responde(const RecordedRequest& req);
    // The NF-e authorisation services (sefaz_nfe.cpp); an empty reply
    // (status 0) for any other path.
    // autorizador: "" the state's, else the contingency authoriser asked.
    Reply RespondeAutorizacao(const RecordedRequest& req, const std::string& autorizador);
    // reciboDado: the receipt already answered for a lot decided on its own
    // thread ("" decide now and answer).
    Reply DecideAutorizacao(const RecordedRequest& req, const xml::Document& pedido, const std::string& autorizador,
                            const std::string& reciboDado);
    std::vector<std::thread> decisoes_;
    bool decisoesSeguras_ = false;
    std::condition_variable liberaDecisoes_;
    // The status answer of a key this authority processed, when it did.
    bool SituacaoAutorizada(const std::string& chave, std::string& status, std::string& protocolo) const;
    // The digest of the note it authorised under the key ("" none), which
    // its consultation answers as digVal.
    std::string DigestAutorizado(const std::string& chave) const;
    struct Autorizacao {
        std::string Status, Motivo, Protocolo, DataHora;
    };
    struct Recibo {
        std::vector<std::string> Chaves;
        std::vector<NotaRegistrada> Notas;
        int Consultas = 0;
        bool Processado = false;
        bool Decidido = true;   // false while its thread checks and decides it
        bool ChavesLidas = true;  // false until its thread has read the lot's keys
        std::string Recusa;     // the refusal of the whole lot, so decided
        std::string Protocolos;  // the protNFe of each note, once processed
    };
    std::map<std::string, Autorizacao> autorizadas_;  // by key
    std::vector<NotaRegistrada> registradas_;
    // The events registered per key and type, by their sequence (nSeqEvento).
    std::map<std::pair<std::string, std::string>, std::set<std::string>> sequenciasEvento_;
    // Issuer, model, series and number of a note as its key carries them
    // (what the authority compares a key's number by).
    static void CamposDaChave(NotaRegistrada& nota);
    // True when (key, type, sequence) was registered before; registers it otherwise.
    bool EventoRepetido(const std::string& chave, const std::string& tipo, const std::string& sequencia);
    std::map<std::string, Recibo> recibos_;
    // The receipt of a lot not yet processed that carries one of the keys ("" none);
    // exceto: the receipt of a lot being decided, which counts only those before it.
    std::string ReciboEmProcessamento(const std::vector<std::string>& chaves, const std::string& exceto = {}) const;
    std::vector<LoteRecebido> lotes_;
    std::vector<std::string> consultasRecibo_;
    long long sequencia_ = 0;
    Reply RespondeCTe(const RecordedRequest& req);
    std::string StatusDe(const std::string& chave) const;
    std::string Esquema(const std::string& nome) const;
    // The schema of that name compiled, once per process for every authority.
    std::shared_ptr<const xml::Schema> EsquemaCompilado(const std::string& nome) const;
    std::string DistribuicaoConhecida(const xml::Document& pedido, bool cte) const;
    std::string pastaEsquemas_;
    const TestPki& pki_;
    mutable std::mutex m_;
    std::vector<EventoRecebido> eventos_;

    // ---- the issuer's cancellation events (sefaz_cancelamento.cpp): the
    // NF-e's and NFC-e's on NFeRecepcaoEvento, the CT-e's on
    // CTeRecepcaoEvento, answered with StatusEventoPorChave or StatusEvento
    // ("135", "155" registered; a rejection such as "218"); a registered one
    // makes the key's situation query answer it cancelled (101).
public:
    // Keys whose situation query answers a text no reader can take.
    std::set<std::string> ConsultaIlegivelPorChave;
    // The protocol of the cancellation registered for the key ("" none).
    std::string ProtocoloCancelamento(const std::string& chave) const;

private:
    Reply RespondeCancelamento(const RecordedRequest& req);
    struct Cancelamento {
        std::string Protocolo, DataHora;  // its protocol and the moment it was registered
    };
    std::map<std::string, Cancelamento> canceladas_;  // by key
    // The moment the authority authorised the key ("" none).
    std::string MomentoAutorizacao(const std::string& chave) const;
};

// The access key's check digit: modulo 11 over its first 43 digits,
// weights 2 to 9 from the right; a rest of 0 or 1 gives 0.
int DigitoDaChave(const std::string& chave43);

// The CNPJ the certificate of the document's first signature carries in
// its subjectAltName's otherName 2.16.76.1.3.3, as ICP-Brasil's e-CNPJ
// does; "" when the signature carries no certificate or it carries none.
std::string CnpjDoAssinante(const xml::Document& doc);

// A minimal nfeProc of a key whose protocol carries the status ("100"
// authorised, "101" cancelled...).
std::string NfeProcTeste(const std::string& chave, const std::string& cStat);
// A resNFe of a key with its cSitNFe ("1" authorised, "3" cancelled).
std::string ResNFeTeste(const std::string& chave, const std::string& cSitNFe);

}  // namespace peers
