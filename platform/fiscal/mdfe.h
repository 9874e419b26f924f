// The MDF-e component's own work: the TX2 text of one manifest turned into
// the MDF-e 3.00 document, its signature, the synchronous send and the
// situation query at the authority (MDFeRecepcaoSinc, MDFeConsulta).
//
// The TX2 of a manifest is key=value lines between block lines:
// "incluirenviMDFe" ... "salvarenviMDFe" the header, then one
// "incluir<grupo>" ... "salvar<grupo>" per repeated group of the layout
// (infMunCarrega, infMunDescarga with its infCTe / infNFe, lacres, Rodo,
// infCIOT, condutor, veicReboque, disp, infContratante, seg with its NAVER,
// infPag, Comp, infPrazo). A field's name is the layout's element name, "_"
// and its number in the component's layout table (cUF_5, placa_rodo_6);
// names and block lines are matched without case. "Formato=tx2", "idLote="
// and "versao=" are directives and write nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/fiscal/fiscal.h"
#include "platform/xml/schema.h"
#include "platform/xml/xml.h"

namespace fiscal {

// The MDFe document (unsigned) of the TX2, checked against mdfe_v3.00.xsd
// and its road modal against mdfeModalRodoviario_v3.00.xsd of the
// component's schema folder. An unknown field or block, a block line out
// of place, or a value the schema refuses raise EFiscalError naming the
// field and the schema's errors.
std::string ConverterTx2ParaXml(const TspdMDFe& mdfe, const std::string& aTx2);

// The errors of a manifest (signed or not) against mdfe_v3.00.xsd and its
// road modal against mdfeModalRodoviario_v3.00.xsd; an unsigned one's
// missing signature is not one of them.
std::vector<xml::SchemaError> ErrosEsquemaMDFe(const TspdMDFe& mdfe, const xml::Document& doc);

// The manifest with the enveloped XML-DSig of its infMDFe (the component's
// certificate).
std::string AssinarMDFe(const TspdMDFe& mdfe, const std::string& aXmlMDFe);

// Sends the signed manifest to the authority's synchronous reception
// (checked against its schemas first) and returns the authority's retMDFe.
// An authorised manifest (cStat 100) is written with its protocol as
// mdfeProc to DiretorioXmlDestinatario + key + "-mdfe.xml". In
// moContingencia nothing is sent: the signed manifest is kept in that
// folder under the same name and the answer is a retMDFe of the
// component's own with the reason "MDF-e registrada em contingência".
std::string EnviarMDFeSincrono(const TspdMDFe& mdfe, const std::string& aXmlMDFe);

// The situation of a manifest at the authority (consSitMDFe 3.00): the
// retConsSitMDFe reply, with its protocol and events.
std::string ConsultarMDFe(const TspdMDFe& mdfe, const std::string& aChaveMDFe);

// The status of the authority's MDF-e service (consStatServMDFe 3.00): the
// retConsStatServMDFe reply ("107" in operation).
std::string StatusDoServicoMDFe(const TspdMDFe& mdfe);

// The emitter's events (MDFeRecepcaoEvento, eventoMDFe 3.00, authored by
// the emitter the key names, signed with its certificate and checked
// against eventoMDFe_v3.00.xsd and the event's own schema): the
// cancellation 110111 of an authorised manifest with its authorisation
// protocol and justification, and the closing 110112 on its date
// ("YYYY-MM-DD") at the state and municipality given. The event's moment
// is aDHEvento, with aFusoHorario appended when it carries no offset.
// The reply is the authority's retEventoMDFe; a bad key, sequence or a
// value the schemas refuse raise EFiscalError before anything is sent.
std::string CancelarMDFe(const TspdMDFe& mdfe, const std::string& aChaveMDFe, const std::string& aNumProtocolo,
                         const std::string& aJustificativa, const std::string& aDHEvento,
                         const std::string& aSequenciaEvento, const std::string& aFusoHorario);
std::string EncerrarMDFe(const TspdMDFe& mdfe, const std::string& aChaveMDFe, const std::string& aNumProtocolo,
                         const std::string& aDHEvento, const std::string& aSequenciaEvento,
                         const std::string& aDataEncerramento, const std::string& aCodUFEncerramento,
                         const std::string& aCodMunicipioEncerramento, const std::string& aFusoHorario,
                         const std::string& aEncPorTerceiro);

// The namespace of the MDF-e layouts.
inline constexpr const char* kMDFeNamespace = "http://www.portalfiscal.inf.br/mdfe";

}  // namespace fiscal
