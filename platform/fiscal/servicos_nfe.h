// The issuer's side of the NF-e services, built on the exchange, schema
// check and signing of servicos.h: signing the notes of a batch, the batch
// authorisation (NFeAutorizacao4, synchronous or with a receipt), the
// receipt query (NFeRetAutorizacao4) and the EPEC contingency event (110140)
// at the national environment.
//
// The component keeps each note it sends, signed, in DiretorioXmlDestinatario
// (key + "-assinada.xml"), so that its authorisation, whether it comes in the
// send's answer or in a receipt query of a later session, leaves the
// authorised document there as its nfeProc, named by the key followed by
// "-nfe.xml".
#pragma once

#include <string>

#include "platform/fiscal/servicos.h"

namespace fiscal {

extern const ServicoSefaz kNFeAutorizacao;
extern const ServicoSefaz kNFeRetAutorizacao;
extern const ServicoSefaz kNFeRecepcaoEPEC;

// Signs every infNFe of the text (an enviNFe batch or one NFe) with the
// company's certificate, the enveloped signature of the layout; returns the
// signed text. A text without infNFe raises EFiscalError.
std::string AssinarNota(const TspdNFe& nfe, const std::string& aNota);

// Sends the signed batch (enviNFe) under the batch number: EnviarNF asks for
// a receipt (indSinc 0), EnviarNFSincrono for the answer at once (indSinc
// 1). The batch is checked against enviNFe_v4.00.xsd (signature included)
// before it goes. Returns the retEnviNFe. aCompactar (the zipped message) is
// not offered and raises.
std::string EnviarNF(const TspdNFe& nfe, const std::string& aNumeroLote, const std::string& aLote, bool aCompactar);
// The signed note the sends keep in DiretorioXmlDestinatario until its
// protocol comes (key + "-assinada.xml"); "" when no folder is set.
std::string ArquivoNotaAssinada(const TspdNFe& nfe, const std::string& aChave);
std::string EnviarNFSincrono(const TspdNFe& nfe, const std::string& aNumeroLote, const std::string& aLote,
                             bool aCompactar);
// The processing of a batch by its receipt (consReciNFe 4.00): the
// retConsReciNFe, with one protNFe per note once processed (104).
std::string ConsultarRecibo(const TspdNFe& nfe, const std::string& aRecibo);

// The EPEC event of each note of the unsigned batch, in one envEvento under
// aIdLote: the event's date-time aDataHora ("AAAA-MM-DDThh:mm:ss") with the
// zone aFusoHorario ("-03:00"), the national environment (cOrgao 91), the
// note's issuer, recipient and totals as the event's detail. Unsigned.
std::string MontarEPEC(const TspdNFe& nfe, const std::string& aIdLote, const std::string& aLote,
                       const std::string& aDataHora, const std::string& aFusoHorario);
// Each infEvento of the envEvento signed.
std::string AssinarEPEC(const TspdNFe& nfe, const std::string& aEvento);
// Sends the signed envEvento to the national EPEC reception; returns the
// retEnvEvento. An event without its signature, or a lot outside
// envEPEC_v1.00.xsd, is refused before it goes.
std::string EnviarEPEC(const TspdNFe& nfe, const std::string& aEventoAssinado);

// The nfeProc of each authorising protocol (100, 150) of an answer whose
// note the component sent, kept in DiretorioXmlDestinatario; the send, the
// receipt query and the consultation by key (ConsultarNF) call it.
void GuardarXmlAutorizado(const TspdNFe& nfe, const std::string& aResposta);

// The file in which the component keeps the authorised XML of a key.
std::string ArquivoXmlDestinatario(const TspdNFe& nfe, const std::string& aChave);

}  // namespace fiscal
