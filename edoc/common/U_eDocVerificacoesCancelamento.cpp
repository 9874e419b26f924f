// The checks before a cancellation (see U_eDocVerificacoesCancelamento.h).
#include "edoc/common/U_eDocVerificacoesCancelamento.h"

#include "frame/U_Consultas.h"
#include "frame/forms/U_Campos.h"

namespace korva {

bool VerificaBO(int AID_NFe) {
    return Numero(ValorConsulta("SELECT COUNT(*) FROM KORVA_MAT.NOTA_SAIDA NS"
                                " WHERE NS.ID_NOTA_FISCAL = :ID_NOTA_FISCAL"
                                "   AND EXISTS (SELECT 1 FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM B"
                                "                WHERE B.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO)",
                                {{"ID_NOTA_FISCAL", rtl::Variant(AID_NFe)}})) > 0;
}

bool ctePossuiTituloRecebido(double id_cte) {
    return Numero(ValorConsulta(
               "SELECT COUNT(*) FROM KORVA_FIS.CTE_TITULO_RECEBER T WHERE T.ID_CTE = :ID_CTE"
               "   AND KORVA_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO_TODOS(T.SEQUENCIAL_TITULO_RECEBER) > 0",
               {{"ID_CTE", rtl::Variant(id_cte)}})) > 0;
}

int documentoEmitidoForaSistema(double id_cte) {
    return static_cast<int>(Numero(ValorConsulta(
        "SELECT NVL(CC.DOCUMENTO_EMITIDO_FORA_SISTEMA, 0) FROM KORVA_FIS.CTE C"
        "  JOIN KORVA_FIS.CATEGORIA_CTE CC ON CC.ID_CATEGORIA_CTE = C.ID_CATEGORIA_CTE WHERE C.ID_CTE = :ID_CTE",
        {{"ID_CTE", rtl::Variant(id_cte)}})));
}

}  // namespace korva
