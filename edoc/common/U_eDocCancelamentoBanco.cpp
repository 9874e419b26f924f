// The server side of an accepted cancellation (see U_eDocCancelamentoBanco.h).
#include "edoc/common/U_eDocCancelamentoBanco.h"

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

const char* const kJustificativaCancelamentoPadrao = "Erro na Digitação da Nota Fiscal";

void CompletaJustificativa(TDadosCancelamentoBanco& dados, const char* sql, double id) {
    if (!rtl::Trim(dados.justificativa).empty()) return;
    const rtl::Variant j = ValorConsulta(sql, {{"ID", rtl::Variant(id)}});
    dados.justificativa = j.IsNullOrEmpty() ? kJustificativaCancelamentoPadrao : j.AsString();
}

// The kept value or the selection row's, by the dialog's rule; none when both are below 1.
rtl::Variant IdCancelamento(int mantido, int daSelecao, bool daLinha) {
    if (mantido < 1 && daSelecao < 1) return rtl::Null();
    return rtl::Variant(daLinha ? daSelecao : mantido);
}

}  // namespace

void cancelarNFeBanco(TDadosCancelamentoBanco& dados, double id_nota_fiscal, rtl::TDateTime dataCancelamento,
                      int recepcaoSelecao, int pedidoSelecao) {
    CompletaJustificativa(dados, "SELECT JUSTIFICATIVA_CANCELAMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID",
                          id_nota_fiscal);
    try {
        ExecutaComando(
            "BEGIN KORVA.PKG_KORVA.SET_USUARIO(USER);"
            " korva_nfe.pkg_nota_fiscal.cancelar_nfe(:id_nota_fiscal, :reimprime_nota, :justificativa,"
            " :data_cancelamento, :motivo_cancelamento, :id_recepcao_fisica, :sequencia_pedido_destino); END;",
            {{"id_nota_fiscal", rtl::Variant(id_nota_fiscal)},
             {"reimprime_nota", rtl::Variant(dados.reimprimeNota)},
             {"justificativa", rtl::Variant(dados.justificativa)},
             {"data_cancelamento", rtl::Variant::FromDateTime(dataCancelamento)},
             {"motivo_cancelamento", rtl::Variant(dados.motivo)},
             {"id_recepcao_fisica", IdCancelamento(dados.idRecepcaoFisica, recepcaoSelecao, dados.variosDocumentosComLeitor)},
             {"sequencia_pedido_destino",
              IdCancelamento(dados.sequencialPedidoDestino, pedidoSelecao, dados.variosDocumentosComLeitor)}});
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(TraduzMensagemErro(e.what()));
    }
}

void cancelarCTeBanco(TDadosCancelamentoBanco& dados, double id_cte, const std::string& dataCancelamento) {
    CompletaJustificativa(dados, "SELECT JUSTIFICATIVA_CANCELAMENTO FROM KORVA_FIS.CTE WHERE ID_CTE = :ID", id_cte);
    try {
        ExecutaComando("BEGIN KORVA.PKG_KORVA.SET_USUARIO(USER);"
                       " korva_fis.pkg_cte.cancelar_cte(:ID_CTE, :data_cancelamento, 'C'); END;",
                       {{"ID_CTE", rtl::Variant(id_cte)}, {"data_cancelamento", rtl::Variant(dataCancelamento)}});
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(e.what());
    }
}

}  // namespace korva
