// The card checks and captures of a load's notes (see U_eDocCartao.h).
#include "edoc/common/U_eDocCartao.h"

#include <memory>
#include <string>

#include "banking/api/Cielo_API_Checkout.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"

namespace korva {

namespace {

// The authorised notes of the selection whose order is charged to a card
// through the checkout.
const char* const kSqlVendasCartao =
    "SELECT DISTINCT NF.ID_NOTA_FISCAL, NS.ESPECIE || ' ' || NF.NUMERO_DOCUMENTO DOCUMENTO, P.SEQUENCIAL_PEDIDO,"
    "       EC.TIPO_INTEGRACAO_API, NF.VALOR_TOTAL"
    "  FROM KORVA_NFE.NOTA_FISCAL NF"
    "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL"
    "  JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE"
    "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
    "  JOIN KORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA"
    " WHERE NF.SITUACAO = 'A'"
    "   AND NF.ID_NOTA_FISCAL IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 1)"
    "   AND EC.TIPO = 'CT' AND EC.TIPO_INTEGRACAO_API = 1"
    " ORDER BY NF.ID_NOTA_FISCAL";

// The order's payment states the checkout's query recorded, newest first.
const char* const kSqlHistoricoCartao =
    "SELECT H.ID_HISTORICO_TRANSACAO_CARTAO, H.SEQUENCIAL_PEDIDO, H.OPERACAO, H.DATA, H.VIGENCIA_AUTORIZACAO, H.VALOR,"
    "       H.STATUS, DECODE(H.STATUS, 1, 'Pendente', 2, 'Pago', 3, 'Negado', 4, 'Expirado', 5, 'Cancelado',"
    "                        6, 'Não Finalizado', 7, 'Autorizado', 'Chargeback') DESCRICAO_STATUS,"
    "       H.LINK_PREAUTORIZACAO, H.MOTIVO, H.BANDEIRA, H.CODIGO_AUTORIZACAO, H.DATA_EVENTO,"
    "       CASE WHEN H.VIGENCIA_AUTORIZACAO < SYSDATE THEN 1 ELSE 0 END VENCIDA"
    "  FROM KORVA_VEN.HISTORICO_TRANSACAO_CARTAO H"
    " WHERE H.SEQUENCIAL_PEDIDO = :sequencial_pedido AND H.OPERACAO = 'F'"
    " ORDER BY H.DATA DESC, H.ID_HISTORICO_TRANSACAO_CARTAO DESC";

// The note back into processing, on its own.
void cartaoNotaProcessamento(double idNota) {
    ExecutaComando("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P', USUARIO_TRANSMISSAO = TRIM(USER)"
                   " WHERE ID_NOTA_FISCAL = :id_nota",
                   {{"id_nota", rtl::Variant(idNota)}});
}

std::string cartaoPedidoTexto(double pedido) { return std::to_string(static_cast<long long>(pedido)); }

// Each card-paid note of the selection with its order, with one checkout for
// the run; a failure of a row puts its note back into processing.
void cartaoPorPedido(const LogCartao& log,
                     const std::function<void(TCieloCheckout&, db::Query&, const std::string&)>& passo) {
    auto vendas = std::make_unique<db::Query>("Data_Base");
    vendas->SQL.SetText(kSqlVendasCartao);
    vendas->Open();
    if (vendas->IsEmpty()) return;
    TCieloCheckout checkout;
    for (; !vendas->Eof(); vendas->Next()) {
        const double nota = Numero(vendas->FieldByName("ID_NOTA_FISCAL"));
        try {
            passo(checkout, *vendas, cartaoPedidoTexto(Numero(vendas->FieldByName("SEQUENCIAL_PEDIDO"))));
        } catch (const std::exception& e) {
            try {
                cartaoNotaProcessamento(nota);
            } catch (const std::exception& x) {
                log(TraduzMensagemErro(x.what()), ui::clRed);
            }
            log(TraduzMensagemErro(e.what()), ui::clRed);
        }
    }
}

}  // namespace

void consultarPagamentosCartao(const LogCartao& log) {
    cartaoPorPedido(log, [&](TCieloCheckout& checkout, db::Query& venda, const std::string& pedido) {
        log("Integração Vendas Cartão - Consultando Pagamento ..." + Texto(venda.FieldByName("DOCUMENTO")),
            ui::clBlack);
        std::string json;
        const std::string resultado = checkout.ConsultarPagamentoCheckoutOrderNumber(pedido, json);
        if (resultado != "OK") throw rtl::Exception(resultado);
        auto historico = std::make_unique<db::Query>("Data_Base");
        historico->SQL.SetText(kSqlHistoricoCartao);
        historico->ParamByName("sequencial_pedido").SetValue(rtl::Variant(venda.FieldByName("SEQUENCIAL_PEDIDO").AsFloat()));
        historico->Open();
        const double nota = Numero(venda.FieldByName("ID_NOTA_FISCAL"));
        // No recorded state is no pre-authorisation in force.
        if (historico->IsEmpty() || Numero(historico->FieldByName("VENCIDA")) == 1) {
            cartaoNotaProcessamento(nota);
            log("A Pré Autorização do Cartão de Crédito do Pedido " + pedido + " expirou!", ui::clRed);
            return;
        }
        const int status = static_cast<int>(Numero(historico->FieldByName("STATUS")));
        if (status != 2 && status != 7) {
            cartaoNotaProcessamento(nota);
            log("A Pré Autorização do Cartão de Crédito do Pedido " + pedido + " está com status (" +
                    Texto(historico->FieldByName("DESCRICAO_STATUS")) + ")",
                ui::clRed);
            return;
        }
        const double total = Numero(venda.FieldByName("VALOR_TOTAL"));
        const double autorizado = Numero(historico->FieldByName("VALOR"));
        if (rtl::RoundTo(total - autorizado, -2) > 0) {
            cartaoNotaProcessamento(nota);
            log("O Valor da Nota Fiscal (" + rtl::FormatFloat("#,##0.00", total) +
                    ") ultrapassa o valor Pré Autorizado no Cartão de Crédito (" +
                    rtl::FormatFloat("#,##0.00", autorizado) + ")",
                ui::clRed);
        }
    });
}

void capturarTransacoesCartao(const LogCartao& log) {
    cartaoPorPedido(log, [&](TCieloCheckout& checkout, db::Query& venda, const std::string& pedido) {
        log("Integração Vendas Cartão - Atualizando valor da transação ..." + Texto(venda.FieldByName("DOCUMENTO")),
            ui::clBlack);
        std::string json;
        const std::string resultado = checkout.CapturarTransacao(pedido, json);
        if (resultado != "OK") throw rtl::Exception(resultado);
        log("Integração Vendas Cartão - Transação OK", ui::clGreen);
    });
}

}  // namespace korva
