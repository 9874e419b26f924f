// The access key of an electronic document as the store builds it, shared
// by the packages that hand one out (chave_acesso.cpp, nfe_texto.cpp).
#pragma once

#include <string>

#include "platform/rtl/variant.h"

namespace ora {
class Session;
}

namespace server::packages {

// The 44 digits: the state's code (two digits, or the state's letters), the
// year and month of the issue ("YYMM"), the issuer's CNPJ (or CPF, padded to
// 14), the model, the series (3), the number (9), the emission form (1), the
// numeric code (8) and the modulo-11 check digit (weights 2 to 9 from the
// right; 0 for a remainder of 0 or 1). Empty when the state or the issue's
// month is not known.
std::string MontaChaveAcesso(const std::string& uf, const std::string& aamm, const std::string& cnpj,
                             const std::string& modelo, const std::string& serie, const std::string& numero,
                             const std::string& forma, const std::string& codigo);

// The IBGE code of a state (two digits) from its letters, or from a code
// already written in digits; empty for an unknown state.
std::string CodigoUFIbge(const std::string& uf);

// The check digit of the first 43 digits of a key.
int DigitoChaveAcesso(const std::string& digitos43);

// Stores on the document ("NFE", "CTE", "MDFE" and its id) the key its
// fields now make; an error when the authority already accepted the
// document under another key.
void AtualizaChaveAcesso(ora::Session& s, const std::string& documento, const rtl::Variant& id);

}  // namespace server::packages
