// The invoice's situations that lock it, stated once. An invoice closed
// ("F"), cancelled ("C") or denied ("R") is ended: its content no longer
// changes. One awaiting analysis ("O") is locked as well while it waits,
// though it is not ended.
#pragma once

#include <string>

namespace korva {

inline bool NotaEncerrada(const std::string& situacao) {
    return situacao == "F" || situacao == "C" || situacao == "R";
}

inline bool NotaTravada(const std::string& situacao) { return NotaEncerrada(situacao) || situacao == "O"; }

}  // namespace korva
