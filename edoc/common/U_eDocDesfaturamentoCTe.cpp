#include "edoc/common/U_eDocDesfaturamentoCTe.h"

#include "frame/U_Consultas.h"
#include "frame/U_Transacao.h"
#include "platform/db/database.h"

namespace korva {

void desfaturarCTeViagem(bool cteDoRomaneio, double idCteViagem, double idCte) {
    TransacaoComando transacao(db::Database::Get("Data_Base"));
    if (cteDoRomaneio)
        ExecutaComando("BEGIN korva_fis.pkg_cte.DESFATURAR_CTE_ROMANEIO(0, :p_id_cte); END;",
                       {{"p_id_cte", rtl::Variant(idCte)}});
    else
        ExecutaComando("BEGIN korva_fis.pkg_cte.DESFATURAR_CTE(:p_id_viagem, :p_id_cte); END;",
                       {{"p_id_viagem", rtl::Variant(idCteViagem)}, {"p_id_cte", rtl::Variant(idCte)}});
    transacao.Confirma();
}

}  // namespace korva
