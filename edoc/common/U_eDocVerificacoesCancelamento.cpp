// The checks before a cancellation (see U_eDocVerificacoesCancelamento.h).
#include "edoc/common/U_eDocVerificacoesCancelamento.h"

#include "frame/U_Consultas.h"
#include "frame/forms/U_Campos.h"

namespace korva {

int documentoEmitidoForaSistema(double id_cte) {
    return static_cast<int>(Numero(ValorConsulta(
        "SELECT NVL(CC.DOCUMENTO_EMITIDO_FORA_SISTEMA, 0) FROM KORVA_FIS.CTE C"
        "  JOIN KORVA_FIS.CATEGORIA_CTE CC ON CC.ID_CATEGORIA_CTE = C.ID_CATEGORIA_CTE WHERE C.ID_CTE = :ID_CTE",
        {{"ID_CTE", rtl::Variant(id_cte)}})));
}

}  // namespace korva
