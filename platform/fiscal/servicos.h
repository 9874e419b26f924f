// The network side of the fiscal components: one exchange with a web
// service of the tax authority (SOAP 1.2 over platform/net, HTTPS with the
// server verified and the company's certificate as the client
// certificate), the schema check every message passes before it is sent,
// the signing of events, and the operations built on them.
//
// An operation takes the component it works for (its state, environment,
// certificate, schema folder, time-outs and service URLs) and returns the
// authority's own message from the SOAP reply (retDistDFeInt,
// retConsSitCTe ...) as text, for the reply readers of the frame. A peer
// that cannot be reached, a SOAP fault, a reply without the authority's
// message or a message that fails its schema raise EFiscalError (or the
// transport's error); nothing is sent that did not pass its schema.
//
// Further operations are built from the same pieces: a ServicoSefaz naming
// the service, EnviaSefaz for the exchange, ValidaEsquema for the schema,
// and for an event MontaEvento + EnviaEvento (the event's own detail is
// the caller's).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/fiscal/fiscal.h"
#include "platform/xml/schema.h"
#include "platform/xml/xml.h"

namespace fiscal {

// A web service: its key in the component's servers table ("<UF>.<Nome>"
// or "AN.<Nome>"), the namespace of its WSDL, its operation, and the
// element that wraps the message (nfeDadosMsg, cteDadosMsg). Some services
// put an operation element around the data element (Envoltorio).
struct ServicoSefaz {
    const char* Nome;
    const char* Wsdl;
    const char* Operacao;
    const char* ElementoDados;
    const char* Envoltorio = nullptr;  // the operation element around the data element, when the service has one
};

extern const ServicoSefaz kNFeDistribuicaoDFe;
extern const ServicoSefaz kNFeRecepcaoEvento;
extern const ServicoSefaz kCTeConsulta;
extern const ServicoSefaz kNFeConsultaProtocolo;

// Sends the message (an element of the authority's layout) to the service
// and returns the authority's message of the reply. The request's URL comes
// from the component (UrlServico), its trust from CadeiaCertificados and its
// client certificate from CaminhoCertificado and SenhaCertificado.
std::string EnviaSefaz(const TspdComponenteFiscal& componente, const ServicoSefaz& servico,
                       const xml::Document& mensagem);

// The same exchange for a service whose data element carries text, not an
// element (the MDF-e's synchronous reception: the manifest compressed and
// in Base64).
std::string EnviaSefazTexto(const TspdComponenteFiscal& componente, const ServicoSefaz& servico,
                            const std::string& texto);

// The authority's service answered, but not with its message (the SOAP
// envelope unreadable, or no element of the authority's layouts in it).
class ERespostaSefazError : public EFiscalError {
public:
    using EFiscalError::EFiscalError;
};

// A justification (xJust of a cancellation, a void or an event) as the
// authority counts it: the characters of the text without the blanks around
// it. The layouts take 15 to 255 of them; the screens' dialogs and the
// operations here check it the same way, so nothing a dialog let through is
// refused before the send.
int TamanhoJustificativa(const std::string& aJustificativa);
bool JustificativaNoLeiaute(const std::string& aJustificativa);

// Whether an exchange that failed may have reached the authority: the
// request, or part of it, was written (a time-out or a connection lost while
// waiting for the answer), or the authority answered something that is not
// its message. False when nothing left (a message refused before the send,
// no connection, the TLS handshake refused, a time-out before the request
// was written): the document is where it was before the attempt.
bool PodeTerChegadoASefaz(const std::exception& falha);

// Checks the message against the schema file of that name, looked for in
// the component's DiretorioEsquemas (and its sub-folders). No folder, no
// file or an invalid message raise EFiscalError naming the errors in
// Portuguese (RecusaEsquema).
void ValidaEsquema(const TspdComponenteFiscal& componente, const xml::Document& mensagem,
                   const std::string& arquivoEsquema);
// The schema file of that name in the component's folder (ValidaEsquema's
// search and errors), and the errors of a message against it.
std::filesystem::path LocalizaEsquema(const TspdComponenteFiscal& componente, const std::string& arquivoEsquema);
std::vector<xml::SchemaError> ErrosEsquema(const TspdComponenteFiscal& componente, const xml::Document& mensagem,
                                           const std::string& arquivoEsquema);
// Whether the error is only the missing signature of a document not yet
// signed (the converters check before signing).
bool SoFaltaAssinatura(const xml::SchemaError& erro);
// Raises EFiscalError with the heading and each error's Portuguese message
// on a line of its own; libxml2's own words go to the component's log
// (AnotaLog), not to the clerk. A converter gives its TX2 fields by what
// they wrote ("element=value" or "element" -> field names): an error is
// preceded by the fields that wrote its value, else its element.
[[noreturn]] void RecusaEsquema(const TspdComponenteFiscal& componente, const std::string& cabecalho,
                                const std::vector<xml::SchemaError>& erros,
                                const std::map<std::string, std::string>* camposTX2 = nullptr);
// Appends the text, under the clock's time, to the component's log file
// (fiscal.log in DiretorioLog); nothing when no log folder is set. A log
// that cannot be written never stops the operation.
void AnotaLog(const TspdComponenteFiscal& componente, const std::string& texto);

// The tree of the last lot text this thread's component calls handed back
// (a lot converted or signed), kept for the next step of the send chain,
// which is given that text: the step takes the tree instead of reading the
// text again. Any other text takes nothing. The kept tree carries no line
// numbers, so a check that fails on it is made again on the text, whose
// errors name their lines.
void GuardaArvore(const std::string& texto, xml::Document arvore);
std::optional<xml::Document> TomaArvore(const std::string& texto);

// Signs the element (its Id attribute): the enveloped signature the
// authority's layouts ask for, by the certificate of whoever the element
// names as its author (an event's or a void's CNPJ/CPF, a document's
// emitter): the component's own, or the issuer's that the component's
// CertificadoDoEmitente gives for another CNPJ.
void Assina(const TspdComponenteFiscal& componente, xml::Document& documento, xml::Node elemento);
// Each of the elements of the document, each author's certificate checked and opened once for all.
void Assina(const TspdComponenteFiscal& componente, xml::Document& documento, const std::vector<xml::Node>& elementos);
// The author an element to be signed names: the CNPJ or CPF of an event
// (infEvento) or a void (infInut), the emitter's of a document (infNFe,
// infCte, infMDFe); "" when it names none.
std::string AutorDoElemento(xml::Node elemento);
// The issuer of the document of an access key, from its digits 7 to 20: the
// CNPJ, or the CPF the key carries after three zeros when those digits are
// no CNPJ (a producer's NF-e, an independent carrier's MDF-e).
std::string EmitenteDaChave(const std::string& chave);

// One event of a document for the authority's event services.
struct EventoSefaz {
    const char* Namespace = xml::kNFeNamespace;
    const char* ElementoChave = "chNFe";  // chNFe, chCTe
    std::string Orgao;                    // cOrgao: "91" the national environment, else the state code
    std::string CNPJ;                     // author (14 digits) or CPF (11)
    std::string Chave;                    // the document's 44-digit key
    std::string DataHora;                 // "AAAA-MM-DDThh:mm:ss" followed by the zone ("-03:00")
    std::string TipoEvento;               // "210200" ...
    int Sequencia = 1;
    std::string VersaoEvento = "1.00";
    // Fills detEvento (already in the document, with its versao attribute).
    std::function<void(xml::Node detEvento)> Detalhe;
};

// An event's dhEvento: a date-time given with its offset stands; one of
// "AAAA-MM-DDThh:mm:ss" takes the offset passed beside it ("-03:00").
std::string MomentoEvento(const std::string& dataHora, const std::string& fuso);

// The lot envelope (envEvento, idLote) with the event, signed.
xml::Document MontaEvento(const TspdComponenteFiscal& componente, const EventoSefaz& evento);

// The event layout of the CT-e and of the MDF-e (eventoCTe, eventoMDFe):
// one event, no lot, whose detEvento carries the event's own element.
struct LeiauteEventoProprio {
    const char* Raiz;           // "eventoCTe", "eventoMDFe"
    const char* Namespace;
    const char* Versao;         // of the event and of its detEvento
    const char* ElementoChave;  // "chCTe", "chMDFe"
    int DigitosSequencia;       // of nSeqEvento in the Id: 3 in the CT-e's, 2 in the MDF-e's
    const char* Esquema;        // "eventoCTe_v4.00.xsd" ...
    const ServicoSefaz* Servico;
};
// The event's sequence as typed: 1 to 99, else EFiscalError naming it.
int SequenciaEvento(const std::string& texto);
// Builds the event's own element (`elemento`, filled by `detalhe` and checked
// against `esquemaDetalhe` on its own, as the layout leaves detEvento open),
// the event around it (the authority the state code the key starts with),
// signs, checks and sends it; the authority's reply. The author is `autor`
// (a taker's event: the company that takes the service), or, when empty,
// the issuer the key names (the issuer's own events).
std::string EnviaEventoProprio(const TspdComponenteFiscal& componente, const LeiauteEventoProprio& leiaute,
                               const std::string& chave, const std::string& dataHora, const std::string& sequencia,
                               const char* tpEvento, const char* elemento, const char* esquemaDetalhe,
                               const std::function<void(xml::Node)>& detalhe, const std::string& autor = {});

// ---- operations of the NF-e component

// The authority's distribution of the documents of one key to the company
// (distDFeInt / consChNFe): the retDistDFeInt reply.
std::string ConsultarDistribuicaoDFeChave(const TspdNFe& nfe, const std::string& aCodigoUF,
                                          const std::string& aCNPJCPF, const std::string& aChave);
// The content of a docZip: the document's XML, checked to be well formed
// (EFiscalError when it is not; the zip layer's error for bad base64/gzip).
// One that inflates past zipx::kMaxInflatedSize is refused with an
// EFiscalError naming `aChave`, the key the caller asked the document for.
std::string DescompactarXMLZip(const std::string& aXML, const std::string& aChave = "");
// The situation of an NF-e at the authority of the component's state
// (consSitNFe 4.00): the retConsSitNFe reply, with the authorisation
// protocol and the cancellation events the authority holds; an authorised
// note this component sent is kept as its nfeProc (GuardarXmlAutorizado).
std::string ConsultarNF(const TspdNFe& nfe, const std::string& aChave);
// A recipient's manifestation on an NF-e addressed to it. aTpEvento: 1
// "Confirmacao da Operacao" (210200), 2 "Ciencia da Operacao" (210210), 3
// "Desconhecimento da Operacao" (210220, with the justification when one
// is given), 4 "Operacao nao Realizada" (210240, justification required). The event is
// signed, checked against its schema and sent; the result is the event's
// own answer (the retEvento's infEvento: cStat, xMotivo, nProt...) when the
// lot was processed, else the lot's answer (its cStat says why not).
std::string EnviarManifestacaoDestinatario(const TspdNFe& nfe, int aTpEvento, const std::string& aNotaID,
                                           const std::string& aCNPJCPF, const std::string& aJustificativa,
                                           const std::string& aDataHoraEvento, int aSequenciaEvento,
                                           const std::string& aFusoHorario, const std::string& aCOrgao);
// The manifestation event type code of a type number (1 to 4); "" for another.
std::string CodigoManifestacao(int aTpEvento);

// ---- operations of the CT-e component

// The situation of a CT-e at the authority of the component's state
// (consSitCTe 4.00): the retConsSitCTe reply.
std::string ConsultarCT(const TspdCTe& cte, const std::string& aChave);

}  // namespace fiscal
