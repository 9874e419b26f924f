// Check-digit routines of the bank slips: FEBRABAN modulo 10 and 11 and the
// few bank-specific variants the rule classes need. They work on digit texts
// and raise rtl::EConvertError on any character that is not a digit, so that
// a nosso número with a letter or a blank never yields a digit silently.
// Kept together so that they can move to the frame's shared routines later.
#pragma once

#include <string>
#include <string_view>

namespace gbCobranca {

// The value of one digit character; rtl::EConvertError for anything else.
int ValorDigito(char c);

// FEBRABAN modulo 10: weights 2,1,2,1... from the right, the digits of each
// product added, 10 minus the sum modulo 10 (10 gives 0).
std::string CalcularModulo10(std::string_view Texto);

// Modulo 11 with weights 2..PesoMaximo from the right, restarting at 2.
// Resto true: the bare remainder (0..10); otherwise 11 minus the remainder,
// 10 and 11 giving 0.
std::string CalcularModulo11(std::string_view Texto, int PesoMaximo = 9, bool Resto = false);

// Modulo 11 of banks 237, 208 and 422: remainder 0 gives 1, remainder 1
// gives 0, otherwise 11 minus the remainder.
std::string CalcularModulo11Alternativo(std::string_view Texto, int PesoMaximo = 9);

// Bank 453: the digits from the left weighed by "019731973197319731973",
// the sum modulo 10 (a number, not yet a check digit).
int CalcularModulo10Pesos1973(std::string_view Texto);

// Bank 756: the digits from the left weighed 3,1,9,7 repeating; remainder
// of 11, 0 or 1 giving 0, otherwise 11 minus the remainder.
std::string DigitoModulo11Pesos3197(std::string_view Texto);

// Bank 021 (ASBACE key): the two check digits of a 23-digit text.
std::string PrimeiroDigitoASBACE(std::string_view Texto);
std::string DuploDigitoASBACE(std::string_view Texto);

// The P rule of several banks: remainder 1 gives "P", 0 gives "0", any
// other remainder r gives 11 - r.
std::string DigitoRegraP(int resto);

}  // namespace gbCobranca
