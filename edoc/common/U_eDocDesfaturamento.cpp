// The reclassification post and the ICMS-ST control removal of an undone
// billing (see U_eDocDesfaturamento.h).
#include "edoc/common/U_eDocDesfaturamento.h"

#include "banking/api/Webhooks_API_Reclassificacao.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "platform/rtl/exception.h"

namespace korva {

void enviarReclassificacao(const std::string& sequencialRomaneio, const std::string& operacao) {
    std::string falha;
    try {
        const rtl::Variant itens = ValorConsulta(
            "SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO I"
            "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO"
            " WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO AND I.SEQ_CONTA_CORRENTE_ENTRADA IS NOT NULL",
            {{"ROMANEIO", rtl::Variant(sequencialRomaneio)}});
        if (itens.IsNullOrEmpty() || itens.AsFloat() <= 0) return;
        if (!IntegracaoHabilitada("TalvorenWebhooks", "Reclassificacao")) return;
        TReclassificacao reclassificacao;
        const std::string resposta = reclassificacao.Post_Reclassificacao(sequencialRomaneio, operacao, "FAT", "N");
        if (resposta == "OK") return;
        falha = resposta;
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        falha = e.what();
    }
    throw rtl::Exception("Erro ao comunicar com o WebHooks \r" + falha);
}

void excluirControleIcmsStRetido(const std::string& sequencialNotaSaida) {
    ExecutaComando("DELETE FROM KORVA_VEN.CONTROLE_ICMSST_RETIDO WHERE SEQUENCIAL_NOTA_SAIDA = :SAIDA",
                   {{"SAIDA", rtl::Variant(sequencialNotaSaida)}});
}

}  // namespace korva
