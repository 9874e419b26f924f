// How the payables screens read a field or a setting: an empty number is 0,
// an empty text is "", a missing setting is 0.
#pragma once

#include <string>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/dataset.h"
#include "platform/rtl/variant.h"

namespace korva::titulos {

using korva::Numero;
using korva::Texto;
inline int Configuracao(const char* coluna) {
    const rtl::Variant v = BuscaConfiguracao(coluna);
    return v.IsNullOrEmpty() ? 0 : v.AsInteger();
}
inline std::string TextoConfiguracao(const char* coluna) {
    const rtl::Variant v = BuscaConfiguracao(coluna);
    return v.IsNullOrEmpty() ? std::string() : v.AsString();
}

}  // namespace korva::titulos
