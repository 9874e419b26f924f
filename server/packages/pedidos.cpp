// Stand-ins of KORVA_VEN.PKG_PEDIDO used by the card payment links: the
// pre-authorised value of a sales order, the share above it that the
// order's charging species asks for, and the notification that sends the
// customer the payment link. Each reads and writes the store's real rows.
#include <cmath>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

void RegisterPedidos() {
    using ora::Session;
    using rtl::Variant;
    using Args = std::vector<Variant>;

    // KORVA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE: the entity's telephone as
    // registered (NULL without an entity or a number); the route planner
    // sends the customer's.
    ora::RegisterFunction(
        "KORVA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE", {{"P_ID_ENTIDADE"}},
        [](Session& s, Args& a) {
            if (a[0].IsNullOrEmpty()) return rtl::Null();
            auto r = s.Execute("SELECT FONE FROM KORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = :e", {{"e", a[0]}});
            if (r.rows.empty() || r.rows[0][0].IsNullOrEmpty()) return rtl::Null();
            return r.rows[0][0];
        },
        ora::ValueKind::Text);

    // The value the card pre-authorisation holds: the items' value (quantity
    // times unit price) plus the order's pre-authorisation share; NULL for an
    // order without items.
    ora::RegisterFunction(
        "KORVA_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO", {{"P_SEQUENCIAL_PEDIDO"}},
        [](Session& s, Args& a) {
            auto r = s.Execute(
                "SELECT SUM(NVL(I.QUANTIDADE, 0) * NVL(I.PRECO_UNITARIO, 0)), MAX(NVL(P.PERC_PRE_AUTORIZACAO, 0))"
                "  FROM KORVA_VEN.PEDIDO P JOIN KORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
                " WHERE P.SEQUENCIAL_PEDIDO = :p",
                {{"p", a[0]}});
            if (r.rows.empty() || r.rows[0][0].IsNullOrEmpty()) return rtl::Null();
            const double valor = r.rows[0][0].AsFloat() * (1.0 + r.rows[0][1].AsFloat() / 100.0);
            return Variant(std::round(valor * 100.0) / 100.0);
        },
        ora::ValueKind::Number);

    // The order takes the pre-authorisation share of its charging species.
    ora::RegisterProcedure("KORVA_VEN.PKG_PEDIDO.ATUALIZA_PERC_PRE_AUTORIZACAO", {{"P_SEQUENCIAL_PEDIDO"}},
                           [](Session& s, Args& a) {
                               auto e = s.Execute(
                                   "SELECT NVL(E.PERC_PRE_AUTORIZACAO, 0) FROM KORVA_VEN.PEDIDO P"
                                   "  JOIN KORVA_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA"
                                   " WHERE P.SEQUENCIAL_PEDIDO = :p",
                                   {{"p", a[0]}});
                               if (e.rows.empty()) return Variant();
                               s.Execute("UPDATE KORVA_VEN.PEDIDO SET PERC_PRE_AUTORIZACAO = :perc"
                                         " WHERE SEQUENCIAL_PEDIDO = :p",
                                         {{"perc", e.rows[0][0]}, {"p", a[0]}});
                               return Variant();
                           });

    // Queues the e-mail that hands the customer the order's payment link
    // (the mail sender reads KORVA.NOTIFICACAO); nothing for an order
    // without a link.
    ora::RegisterProcedure(
        "KORVA_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO", {{"P_SEQUENCIAL_PEDIDO"}}, [](Session& s, Args& a) {
            auto r = s.Execute("SELECT NUMERO_PEDIDO, URL_LINK, CODIGO_EMPRESA FROM KORVA_VEN.PEDIDO"
                               " WHERE SEQUENCIAL_PEDIDO = :p AND URL_LINK IS NOT NULL",
                               {{"p", a[0]}});
            if (r.rows.empty()) return Variant();
            const std::string numero = r.rows[0][0].IsNullOrEmpty() ? "" : r.rows[0][0].AsString();
            s.Execute("INSERT INTO KORVA.NOTIFICACAO (ID_NOTIFICACAO, DATA_CRIACAO, TIPO, ASSUNTO, MENSAGEM, ENVIADO,"
                      " TABELA, CHAVE, CODIGO_EMPRESA)"
                      " VALUES (KORVA.SQ_NOTIFICACAO.NEXTVAL, SYSDATE, 'E', :assunto, :mensagem, 0,"
                      " 'KORVA_VEN.PEDIDO', :chave, :empresa)",
                      {{"assunto", Variant("Link de pagamento do pedido " + numero)},
                       {"mensagem", Variant("Pague o pedido " + numero + " com cartão de crédito em: " +
                                            r.rows[0][1].AsString())},
                       {"chave", Variant(a[0].AsString())},
                       {"empresa", r.rows[0][2]}});
            return Variant();
        });
}

}  // namespace server::packages
