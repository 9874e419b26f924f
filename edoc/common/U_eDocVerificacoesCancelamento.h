// The check both e-document screens make before a CT-e is cancelled
// besides those of U_eDocVerificacoes.h: a CT-e whose category marks
// documents issued outside the system (no event to send: the database side
// is the whole cancellation).
#pragma once

#include "edoc/common/U_eDocVerificacoes.h"

namespace korva {

// DOCUMENTO_EMITIDO_FORA_SISTEMA of the CT-e's category (0 when unset).
int documentoEmitidoForaSistema(double id_cte);

}  // namespace korva
