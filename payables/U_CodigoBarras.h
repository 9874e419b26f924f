// The bar codes a payable is paid by, apart from any screen: the typed line
// of a bank slip (47 digits) turned into its bar code (44), and a bill's or
// tax's collection bar code (FEBRABAN "arrecadação", 44 digits) split into
// its four typed-line blocks with their check digits, its amount and the
// due date it carries.
#pragma once

#include <string>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"

namespace korva {

// A refused code; the text is the message the clerk sees.
class ECodigoBarras : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

// The bank slip's bar code of a 47-digit typed line: bank and currency,
// general check digit, due-date factor and amount, then the free field
// without the three field check digits. Raises for any other length.
std::string LinhaDigitavelParaCodigoBarras(const std::string& linha);

struct TCodBarFEBRABAN {
    std::string codigoBarra;
    std::string linhaDigitavelBloco1;
    std::string linhaDigitavelBloco2;
    std::string linhaDigitavelBloco3;
    std::string linhaDigitavelBloco4;
    rtl::TDateTime DataVencimento = 0;  // 0: the code carries none
    double Valor = 0;
};

// Modulus of a collection code's check digits, by its value identifier
// (third digit): 10 for "6" and "7", 11 for any other.
int ModuloArrecadacao(const std::string& codigo);
// The due date a collection code carries (year, month and day at the start
// of its free field, which begins at 24 for segment "6", else at 20) when
// valid and not before `emissao`; 0 otherwise.
rtl::TDateTime VencimentoArrecadacao(const std::string& codigo, rtl::TDateTime emissao);
// The collection code decomposed; a code of other than 44 digits and a
// wrong general check digit raise ECodigoBarras with the clerk's message.
TCodBarFEBRABAN DecompoeCodBarFEBRABAN(const std::string& codigo, rtl::TDateTime emissao);

}  // namespace korva
