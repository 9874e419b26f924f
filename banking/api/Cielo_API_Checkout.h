// TCieloCheckout: card payment links of the Cielo checkout for sales orders
// whose charging species is set up for it (TIPO_INTEGRACAO_API 1). The link
// is created for the order's pre-authorised value; when the invoice is
// issued the transaction is captured for the invoice's value, or cancelled.
// Each operation runs over a new TTalvorenCheckoutConn, records its outcome
// on the order (KORVA_VEN.PEDIDO) and in its card history
// (KORVA_VEN.HISTORICO_TRANSACAO_CARTAO) on that module's session, and
// answers "OK" or the failure's text; nothing is raised to the caller.
#pragma once

#include <string>

#include "banking/api/TalvorenCheckout_API_Conn.h"

namespace korva {

class TCieloCheckout {
public:
    TCieloCheckout() = default;
    TCieloCheckout(const TCieloCheckout&) = delete;
    TCieloCheckout& operator=(const TCieloCheckout&) = delete;

    // AIdPedido: the order's SEQUENCIAL_PEDIDO; AJsonRetorno: the API's reply.
    std::string CriarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
    std::string ConsultarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
    std::string AtualizarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
    std::string ExcluirLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
    std::string ConsultarPagamentoIDLink(const std::string& AIdPedido, std::string& AJsonRetorno);
    std::string ConsultarPagamentoCheckoutOrderNumber(const std::string& AIdPedido, std::string& AJsonRetorno);
    std::string CapturarTransacao(const std::string& AIdPedido, std::string& AJsonRetorno);
    std::string CancelarTransacao(const std::string& AIdPedido, std::string& AJsonRetorno);

    // The value of the first pair named `value` (case-insensitive, trimmed)
    // searched depth first through objects and the first element of each
    // array; empty when none or when the text does not parse.
    static std::string getCamposJsonString(const std::string& json, const std::string& value);
    // The payment status code of the API's status text (0 when unknown).
    static int CodigoStatusPagamento(const std::string& status);

    enum class Operacao {
        CriarLink,
        ConsultarLink,
        AtualizarLink,
        ExcluirLink,
        PagamentoIDLink,
        PagamentoOrderNumber,
        Capturar,
        Cancelar
    };

private:
    std::string Executa(Operacao operacao, const std::string& AIdPedido, std::string& AJsonRetorno);
};

}  // namespace korva
