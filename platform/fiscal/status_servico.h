// The status of the authority's services as the NF-e, NFC-e and CT-e
// components ask for it (consStatServ 4.00, consStatServCTe 4.00; the
// MDF-e's is in mdfe.h), and the national codes of the states the
// messages carry.
//
// Each query goes to the authoriser of the component's operating mode:
// the state's own in normal mode (and in the modes that have no authoriser
// of their own: EPEC, FS-DA, NFF), the contingency authoriser in the SVC
// modes, whose URLs the servers table holds under its own name
// ("SVCAN.NFeStatusServico", "SVCRS.CTeStatusServico", see
// TspdComponenteFiscal::UrlServico). The request is checked against its
// schema before it goes; the reply is the authority's retConsStatServ or
// retConsStatServCTe ("107": in operation). Failures raise as the
// operations of servicos.h do.
#pragma once

#include <string>

#include "platform/fiscal/servicos.h"

namespace fiscal {

extern const ServicoSefaz kNFeStatusServico;
extern const ServicoSefaz kCTeStatusServico;

std::string StatusDoServicoNFe(const TspdNFe& nfe);
std::string StatusDoServicoNFCe(const TspdNFCe& nfce);
std::string StatusDoServicoCTe(const TspdCTe& cte);

// The state's two-digit code of the national tables ("SC" -> "42"); ""
// for a text that is not a state.
std::string CodigoUFIBGE(const std::string& uf);

}  // namespace fiscal
