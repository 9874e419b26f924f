// The production-label module's lock: one critical section made when the
// library loads, for the label printing that shares it.
#pragma once

#include <mutex>

namespace korva {

std::recursive_mutex& SecaoCriticaEtiquetaProducao();

}  // namespace korva
