// The issuer's cancellation of an authorised document by the authority's
// cancellation event (110111): the NF-e and the NFC-e in the NF-e event
// layout (envEvento 1.00 with its e110111 detail, checked against
// envEventoCancNFe_v1.00.xsd, NFeRecepcaoEvento4) and the CT-e in its own
// event layout (eventoCTe 4.00 with evCancCTe, CTeRecepcaoEventoV4). The
// event's author is the issuer the key names, and it is signed with that
// issuer's certificate (Assina) and checked before it goes; failures raise
// as the operations of servicos.h do.
//
// An NF-e or NFC-e cancellation the authority registered (135, 155) is kept
// as its procEventoNFe (the signed event and the authority's retEvento) in
// the component's DiretorioXmlDestinatario, named by the key followed by
// "-caneve.xml", for the screen to store on the note.
#pragma once

#include <string>

#include "platform/fiscal/servicos.h"

namespace fiscal {

// The NF-e's cancellation: aChaveNFe the key, aProtocolo the authorisation
// protocol, aJustificativa 15 to 255 characters, aDataHoraEvento
// "AAAA-MM-DDThh:mm:ss" and aFusoHorario its zone ("-03:00"), aSequencia 1
// to 99, aIdLote the lot's number. The authority is the state the key
// starts with. Returns the retEnvEvento.
std::string CancelarNFeEvento(const TspdNFe& nfe, const std::string& aChaveNFe, const std::string& aProtocolo,
                              const std::string& aJustificativa, const std::string& aDataHoraEvento,
                              int aSequencia, const std::string& aFusoHorario, const std::string& aIdLote);
// The same event for an NFC-e, on the NFC-e component.
std::string CancelarNF(const TspdNFCe& nfce, const std::string& aChaveNFe, const std::string& aProtocolo,
                       const std::string& aJustificativa, const std::string& aDataHoraEvento, int aSequencia,
                       const std::string& aFusoHorario, const std::string& aIdLote);
// The situation of an NFC-e at the authority (consSitNFe 4.00): the retConsSitNFe.
std::string ConsultarNF(const TspdNFCe& nfce, const std::string& aChave);

// The CT-e's cancellation (evCancCTe 4.00): aDataHoraEvento carries its
// zone ("2026-12-18T10:00:00-03:00"), aSequencia "1" to "99". Returns the
// retEventoCTe.
std::string CancelarCTEvento(const TspdCTe& cte, const std::string& aChaveCTe, const std::string& aProtocolo,
                             const std::string& aJustificativa, const std::string& aDataHoraEvento,
                             const std::string& aSequencia);

// The file in which the component keeps the cancellation event of a key.
std::string ArquivoCancelamento(const TspdComponenteFiscal& componente, const std::string& aChave);

}  // namespace fiscal
