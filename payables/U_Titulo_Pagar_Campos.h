// How the payables screens read a field or a setting: an empty number is 0,
// an empty text is "", a missing setting is 0.
#pragma once

#include <string>

#include "frame/U_KORVA.h"
#include "platform/db/dataset.h"
#include "platform/rtl/variant.h"

namespace korva::titulos {

inline double Numero(const rtl::Variant& v) { return v.IsNullOrEmpty() ? 0.0 : v.AsFloat(); }
inline double Numero(db::Field& f) { return f.IsNull() ? 0.0 : f.AsFloat(); }
inline std::string Texto(db::Field& f) { return f.IsNull() ? std::string() : f.AsString(); }
inline int Configuracao(const char* coluna) {
    const rtl::Variant v = BuscaConfiguracao(coluna);
    return v.IsNullOrEmpty() ? 0 : v.AsInteger();
}
inline std::string TextoConfiguracao(const char* coluna) {
    const rtl::Variant v = BuscaConfiguracao(coluna);
    return v.IsNullOrEmpty() ? std::string() : v.AsString();
}

}  // namespace korva::titulos
