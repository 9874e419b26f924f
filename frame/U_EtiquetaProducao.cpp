// The production-label critical section (see U_EtiquetaProducao.h).
#include "frame/U_EtiquetaProducao.h"

namespace korva {

std::recursive_mutex& SecaoCriticaEtiquetaProducao() {
    static std::recursive_mutex secao;
    return secao;
}

namespace {

[[maybe_unused]] std::recursive_mutex& criada = SecaoCriticaEtiquetaProducao();

}  // namespace

}  // namespace korva
