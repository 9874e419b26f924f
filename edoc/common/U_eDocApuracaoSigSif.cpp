#include "edoc/common/U_eDocApuracaoSigSif.h"

#include "frame/U_Consultas.h"
#include "platform/rtl/variant.h"

namespace korva {

bool loteAbateApuracaoFechada(int idOrdemCompraGado) {
    const rtl::Variant n = ValorConsulta(
        "SELECT COUNT(*) FROM KORVA_PEC.ACERTO A"
        "  JOIN KORVA_PEC.ACERTO_LOTE AL ON AL.ID_ACERTO = A.ID_ACERTO"
        "  JOIN KORVA_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = AL.ID_LOTE_ABATE"
        " WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO"
        "   AND EXISTS (SELECT 1 FROM KORVA_PCP.SIGSIF_APURACAO_ABATE S"
        "                 JOIN KORVA_PCP.SIGSIF_APURACAO_ABATE_LOTE SL"
        "                   ON SL.ID_SIGSIF_APURACAO_ABATE = S.ID_SIGSIF_APURACAO_ABATE"
        "                WHERE SL.ID_LOTE_ABATE = LA.ID_LOTE_ABATE AND S.DATA_ABATE = LA.DATA"
        "                  AND S.FECHAMENTO_DATA IS NOT NULL AND NVL(S.SITUACAO, ' ') <> 'A')",
        {{"ID_ORDEM_COMPRA_GADO", rtl::Variant(static_cast<double>(idOrdemCompraGado))}});
    return !n.IsNullOrEmpty() && n.AsFloat() > 0;
}

}  // namespace korva
