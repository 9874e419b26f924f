// The taker's side of the CT-e services, built on the exchange, schema
// check and signing of servicos.h: the disagreement event on a CT-e
// addressed to the company ("Prestação do Serviço em Desacordo", 610110),
// its cancellation (610111) and the national CT-e distribution by NSU.
// Each returns the authority's message as text; failures raise as the
// operations of servicos.h do.
#pragma once

#include <string>

#include "platform/fiscal/servicos.h"

namespace fiscal {

extern const ServicoSefaz kCTeRecepcaoEvento;
extern const ServicoSefaz kCTeDistribuicaoDFe;

// The taker's disagreement: the eventoCTe 4.00 (its detail checked against
// evPrestDesacordo, the event against eventoCTe), signed and sent to the
// event service of the component's state. aDataHoraEvento carries its zone
// ("2026-11-20T10:00:00-03:00"); aObservacao is the xObs (15 to 255
// characters); aSequenciaEvento "1" to "99" ("01" is read as 1). Returns
// the retEventoCTe.
std::string EnviarDesacordo(const TspdCTe& cte, const std::string& aChaveCTe, const std::string& aDataHoraEvento,
                            const std::string& aObservacao, const std::string& aSequenciaEvento);
// Its cancellation, naming the protocol the authority gave the disagreement.
std::string CancelarDesacordo(const TspdCTe& cte, const std::string& aChaveCTe, const std::string& aProtocolo,
                              const std::string& aDataHoraEvento, const std::string& aSequenciaEvento);

// The NSU asked for: the document of that NSU, or those after it.
enum TipoNSU { nkUltimo, nkEspecifico };
// The national CT-e distribution to the party aCNPJCPF of the state aCodigoUF
// (distDFeInt 1.00): the retDistDFeInt reply. nkEspecifico needs an NSU.
std::string ConsultarDistribuicaoDFe(const TspdCTe& cte, const std::string& aCodigoUF, const std::string& aCNPJCPF,
                                     const std::string& aNSU, TipoNSU aTipoNSU);

}  // namespace fiscal
