// TCieloCheckout: the order data, the eight operations, the token renewal
// and the readers of the checkout's replies.
#include "banking/api/Cielo_API_Checkout.h"

#include <cmath>
#include <functional>

#include "frame/forms/U_Campos.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

// A figure in cents (or grams) as the checkout takes it: the session's
// number format with its separators taken out.
#define CENTAVOS(expr) "REPLACE(REPLACE(TO_CHAR(" expr ", 'fm999G999G999D00'), '.', ''), ',', '')"
// The value in the order's history row with the highest id, whatever its operation, or 0 when
// there is no row or its value is null. It refers to alias P, so it works only inside a query that
// names the order P.
#define VALOR_ENVIADO_SQL                                                                                   \
    "NVL((SELECT H.VALOR FROM KORVA_VEN.HISTORICO_TRANSACAO_CARTAO H"                                       \
    "      WHERE H.ID_HISTORICO_TRANSACAO_CARTAO = (SELECT MAX(H2.ID_HISTORICO_TRANSACAO_CARTAO)"          \
    "                                                 FROM KORVA_VEN.HISTORICO_TRANSACAO_CARTAO H2"          \
    "                                                WHERE H2.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)), 0)"
// Weights and values of an item (I, its product PR).
#define PESO_MEDIO "NVL(I.PESO_MEDIO, NVL(PR.PESO_LIQUIDO, 0))"
// The product's weight unit decides, and its unit of measure only when there is none. With both
// null the comparison is not true and the CASE goes on to its next branch.
#define UNIDADE_KG "NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'"
// An item with EXPEDIDO 1 counts its weighed quantity, or the ordered one while nothing was
// weighed. Otherwise units are turned into weight: 10 units of 1.5 give 15. Other items already
// carry their weight as quantity.
#define PESO_ITEM_PEDIDO                                                                                     \
    "CASE WHEN NVL(I.EXPEDIDO, 0) = 1 THEN DECODE(NVL(I.QUANTIDADE_PESADA, 0), 0, NVL(I.QUANTIDADE, 0),"    \
    "                                            I.QUANTIDADE_PESADA)"                                       \
    "     WHEN I.TIPO_UNIDADE = 'U' THEN NVL(I.QUANTIDADE, 0) * " PESO_MEDIO " ELSE NVL(I.QUANTIDADE, 0) END"
// Differs from PESO_ITEM_PEDIDO in one point: the weighed quantity is taken only for EMBALAGEM
// 'L'. Other items with EXPEDIDO 1 fall through to the ordered quantity.
#define PESO_ITEM_DESCRICAO                                                                                  \
    "CASE WHEN NVL(I.EXPEDIDO, 0) = 1 AND I.EMBALAGEM = 'L'"                                                 \
    "     THEN DECODE(NVL(I.QUANTIDADE_PESADA, 0), 0, NVL(I.QUANTIDADE, 0), I.QUANTIDADE_PESADA)"           \
    "     WHEN I.TIPO_UNIDADE = 'U' THEN NVL(I.QUANTIDADE, 0) * " PESO_MEDIO " ELSE NVL(I.QUANTIDADE, 0) END"
// Picks the quantity that the unit price multiplies; the branches run from the narrowest case to
// the widest, so their order matters. Take 10 units of 1.5 kg at 20.00 per kg: not yet EXPEDIDO
// they cost 10 * 1.5 * 20 = 300.00, and once weighed at 14.8 kg 296.00. Units not priced by the
// kilogram use the EXPEDIDA quantity instead, or the ordered one while that is 0.
#define VALOR_ITEM                                                                                           \
    "ROUND(CASE WHEN NVL(I.EXPEDIDO, 0) = 1 AND I.TIPO_UNIDADE = 'U' AND " UNIDADE_KG                        \
    "           THEN DECODE(NVL(I.QUANTIDADE_PESADA, 0), 0, NVL(I.QUANTIDADE, 0) * " PESO_MEDIO ","         \
    "                       I.QUANTIDADE_PESADA)"                                                            \
    "           WHEN NVL(I.EXPEDIDO, 0) = 1 AND I.TIPO_UNIDADE = 'U'"                                        \
    "           THEN DECODE(NVL(I.QUANTIDADE_EXPEDIDA, 0), 0, NVL(I.QUANTIDADE, 0), I.QUANTIDADE_EXPEDIDA)"  \
    "           WHEN NVL(I.EXPEDIDO, 0) = 1"                                                                 \
    "           THEN DECODE(NVL(I.QUANTIDADE_PESADA, 0), 0, NVL(I.QUANTIDADE, 0), I.QUANTIDADE_PESADA)"      \
    "           WHEN I.TIPO_UNIDADE = 'U' AND " UNIDADE_KG " THEN NVL(I.QUANTIDADE, 0) * " PESO_MEDIO        \
    "           ELSE NVL(I.QUANTIDADE, 0) END * NVL(I.PRECO_UNITARIO, 0), 2)"

const char* const kPedido[] = {
    "SELECT P.NUMERO_PEDIDO, P.SEQUENCIAL_PEDIDO, P.ID_LINK, P.ORDER_NUMBER_LINK, P.CARTAO_SITUACAO,",
    "       E.TIPO_INTEGRACAO_API, E.ID_INTEGRACAO_API,",
    "       " CENTAVOS("NVL(KORVA_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO(P.SEQUENCIAL_PEDIDO), 0)") " VALOR_TOTAL,",
    "       " CENTAVOS(VALOR_ENVIADO_SQL) " VALOR_ENVIADO,",
    "       " CENTAVOS("NVL((SELECT SUM(T.VALOR) FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER RT"
                       "  JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = RT.SEQUENCIAL_TITULO_RECEBER"
                       " WHERE RT.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO), " VALOR_ENVIADO_SQL ")") " VALOR_TOTAL_NOTA,",
    "       REPLACE(REPLACE(TO_CHAR(NVL((SELECT SUM(" PESO_ITEM_PEDIDO ") FROM KORVA_VEN.ITEM_PEDIDO I",
    "                                      JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
    "                                     WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO), 0),",
    "               'fm999G999G999D000'), '.', ''), ',', '') PESO",
    "  FROM KORVA_VEN.PEDIDO P",
    "  JOIN KORVA_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA",
    " WHERE P.SEQUENCIAL_PEDIDO = :sequencial_pedido",
};

// One line of the products' description per item, in item order.
const char* const kDescricaoItens[] = {
    "SELECT RPAD(SUBSTR(NVL(PR.DESCRICAO, ' '), 1, 20), 20) || ' - ' ||",
    "       TO_CHAR(" PESO_ITEM_DESCRICAO ", '9G999D000') || '(KG) - ' ||",
    "       TO_CHAR(" VALOR_ITEM ", 'L999G999D00') || '|' LINHA",
    "  FROM KORVA_VEN.ITEM_PEDIDO I",
    "  JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
    " WHERE I.SEQUENCIAL_PEDIDO = :sequencial_pedido",
    " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO",
};

// The order as AbrePedido read it, shared by the checks, the request body and the reply readers.
// The amounts stay text in cents and the weight text in grams, ready for the request; ComoNumero
// turns them into numbers for comparing and storing.
struct DadosPedido {
    std::string numero, sequencial, idLink, orderNumber, situacaoCartao, idApi;
    int tipoIntegracao = 0;
    std::string valorTotal, valorEnviado, valorTotalNota, peso, descricao;
};

// A failure found by this code itself. Its text is meant for the user: Executa returns it as the
// operation's result.
class FalhaCheckout : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

// One unit of work on the checkout's session: committed by Confirma,
// undone otherwise.
class TransacaoCheckout {
public:
    explicit TransacaoCheckout(db::Database& sessao) : sessao_(sessao) { sessao_.StartTransaction(); }
    ~TransacaoCheckout() {
        // Rolls back only what is still open and unconfirmed. An exception leaving a destructor
        // while another is in flight would end the program, so errors of the rollback are
        // swallowed.
        if (!fim_ && sessao_.InTransaction()) try {
                sessao_.Rollback();
            } catch (...) {
                // Leaving because of another error: that one is reported.
            }
    }
    void Confirma() {
        sessao_.Commit();
        // Set only after Commit has returned: if the commit throws, the destructor still tries to
        // roll back.
        fim_ = true;
    }
    TransacaoCheckout(const TransacaoCheckout&) = delete;
    TransacaoCheckout& operator=(const TransacaoCheckout&) = delete;

private:
    db::Database& sessao_;
    bool fim_ = false;
};

const char* const kRetornoVazio = "Retorno da API vazio. Por favor verifique.";

// Reads with a point as decimal mark, whatever the session's format. Blank or unreadable text
// counts as 0.
double ComoNumero(const std::string& texto) {
    return rtl::StrToFloatDef(rtl::Trim(texto), 0, rtl::FormatSettings::Invariant());
}

std::string TextoCampo(db::Query& q, const char* nome) { return Texto(q.FieldByName(nome).AsVariant()); }

// Loads the order and then its items' description. Text that is not a number is looked up as order
// 0, and an order without a row ends the operation with an exception.
DadosPedido AbrePedido(TTalvorenCheckoutConn& conexao, const std::string& AIdPedido) {
    db::Query q;
    q.SetDatabase(&conexao.FDConnection());
    for (const char* l : kPedido) q.SQL.Add(l);
    q.ParamByName("sequencial_pedido").SetAsFloat(rtl::StrToFloatDef(rtl::Trim(AIdPedido), 0));
    q.Open();
    if (q.Eof()) throw FalhaCheckout("Pedido não foi encontrado, Verifique.");
    DadosPedido p;
    p.numero = TextoCampo(q, "NUMERO_PEDIDO");
    p.sequencial = TextoCampo(q, "SEQUENCIAL_PEDIDO");
    p.idLink = TextoCampo(q, "ID_LINK");
    p.orderNumber = TextoCampo(q, "ORDER_NUMBER_LINK");
    p.situacaoCartao = TextoCampo(q, "CARTAO_SITUACAO");
    p.tipoIntegracao = static_cast<int>(Numero(q.FieldByName("TIPO_INTEGRACAO_API")));
    p.idApi = TextoCampo(q, "ID_INTEGRACAO_API");
    p.valorTotal = TextoCampo(q, "VALOR_TOTAL");
    p.valorEnviado = TextoCampo(q, "VALOR_ENVIADO");
    p.valorTotalNota = TextoCampo(q, "VALOR_TOTAL_NOTA");
    p.peso = TextoCampo(q, "PESO");
    // The same query object serves the second statement, so it is closed and its text cleared;
    // otherwise the new lines would be appended to the old statement.
    q.Close();
    q.SQL.Clear();
    for (const char* l : kDescricaoItens) q.SQL.Add(l);
    q.ParamByName("sequencial_pedido").SetAsFloat(ComoNumero(p.sequencial));
    for (q.Open(); !q.Eof(); q.Next()) p.descricao += TextoCampo(q, "LINHA");
    // Each line ends in "|", and the joined text is cut at 512, so the last items of a long order
    // may be missing from it.
    p.descricao = rtl::Copy(p.descricao, 1, 512);
    return p;
}


// Dates of the checkout's replies (ISO 8601), kept as UTC.
rtl::Variant DataUtc(const net::Json& j, std::string_view caminho) {
    const std::string texto = net::JsonString(j, caminho);
    // A missing date becomes Null instead of reaching the ISO 8601 reader; the callers store that
    // Null or replace it with a default.
    if (texto.empty()) return rtl::Null();
    return rtl::Variant::FromDateTime(rtl::ISO8601ToUTC(texto));
}

// Rejects a blank reply and one whose top level is not an object before anything is read from it.
// A blank reply also arises when the resource is disabled, since Executa then clears the text.
net::Json LeRetorno(const std::string& retorno) {
    if (rtl::Trim(retorno).empty()) throw FalhaCheckout(kRetornoVazio);
    net::Json j = net::ParseJson(retorno);
    if (!j.is_object()) throw FalhaCheckout("Retorno da API fora do formato esperado (objeto JSON).");
    return j;
}

// A pair the reply must carry.
const net::Json& Exige(const net::Json& j, std::string_view caminho) {
    // The result refers into j, so j has to outlive it. A pair that is present but null counts as
    // missing.
    const net::Json* v = net::JsonFind(j, caminho);
    if (!v || v->is_null()) throw FalhaCheckout("Retorno da API sem o campo \"" + std::string(caminho) + "\".");
    return *v;
}

// A pair's value as text (numbers as JSON writes them).
std::string TextoJson(const net::Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// Accepts both a JSON number and a number written as text, so 1500 and "1500" read the same;
// anything else raises an error that quotes the value.
double NumeroJson(const net::Json& v) {
    if (v.is_number()) return v.get<double>();
    double d = 0;
    if (v.is_string() && rtl::TryStrToFloat(v.get<std::string>(), d, rtl::FormatSettings::Invariant())) return d;
    throw FalhaCheckout("Valor numérico inválido no retorno da API: " + v.dump());
}

// A fraction is cut off, not rounded: 3599.9 gives 3599.
int64_t InteiroExigido(const net::Json& j, std::string_view caminho) {
    const net::Json& v = Exige(j, caminho);
    return static_cast<int64_t>(NumeroJson(v));
}

void ExecutaBloco(db::Database& sessao, const std::string& bloco,
             const std::vector<std::pair<std::string, rtl::Variant>>& binds) {
    // Declared before the query and therefore destroyed after it: when ExecSQL throws, the query
    // is gone before the rollback runs.
    TransacaoCheckout transacao(sessao);
    db::Query q;
    q.SetDatabase(&sessao);
    q.SQL.Add(bloco);
    for (const auto& [nome, valor] : binds) q.ParamByName(nome).SetValue(valor);
    q.ExecSQL();
    transacao.Confirma();
}

rtl::Variant Agora() { return rtl::Variant::FromDateTime(rtl::Now()); }

// A piece of a PL/SQL block, not a statement of its own: the callers put it between BEGIN and END
// after their UPDATE, so the order and its history change together. Its bind names are those
// BindsHistorico supplies. VALOR_ENVIADO_SQL later picks the row with the highest id from this
// sequence.
const char* const kInsereHistorico =
    "  INSERT INTO KORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO,"
    "         OPERACAO, DATA, DATA_EVENTO, VIGENCIA_AUTORIZACAO, VALOR, STATUS, BANDEIRA, CODIGO_AUTORIZACAO,"
    "         LINK_PREAUTORIZACAO)"
    "  VALUES (KORVA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :pedido, :operacao, :agora, :evento, :vigencia,"
    "         :valor, :status, :bandeira, :autorizacao, :link);";

// What one history row records; fields left alone are stored as null. The letters written to
// OPERACAO here are "A" for a link, "V" for a capture, "F" or "P" for a payment found, and "C" for
// a cancellation or a payment that failed.
struct Historico {
    std::string operacao;
    rtl::Variant evento = rtl::Null(), vigencia = rtl::Null(), valor = rtl::Null(), status = rtl::Null();
    std::string bandeira, autorizacao, link;
};

// Supplies the ten binds of kInsereHistorico. A caller whose UPDATE names further binds has to
// append them, while :pedido, :link and :agora can be used again in the same block. Empty texts go
// in as null.
std::vector<std::pair<std::string, rtl::Variant>> BindsHistorico(const DadosPedido& p, const Historico& h) {
    auto texto = [](const std::string& s) { return s.empty() ? rtl::Null() : rtl::Variant(s); };
    return {{"pedido", rtl::Variant(ComoNumero(p.sequencial))},
            {"operacao", rtl::Variant(h.operacao)},
            {"agora", Agora()},
            {"evento", h.evento},
            {"vigencia", h.vigencia},
            {"valor", h.valor},
            {"status", h.status},
            {"bandeira", texto(h.bandeira)},
            {"autorizacao", texto(h.autorizacao)},
            {"link", texto(h.link)}};
}

// ---------------------------------------------------------------- replies

void ProcessaRetornoLink(const DadosPedido& p, const std::string& retorno, TTalvorenCheckoutConn& conexao,
                         bool exclusao) {
    db::Database& sessao = conexao.FDConnection();
    // A deletion does not look at the reply, so an empty one is accepted. The link is removed from
    // the order, which makes the link operations refuse it until a new one is created.
    if (exclusao) {
        Historico h;
        h.operacao = "C";
        h.evento = Agora();
        // The same number that CodigoStatusPagamento gives for a cancelled payment.
        h.status = rtl::Variant(5);
        auto binds = BindsHistorico(p, h);
        ExecutaBloco(sessao,
                std::string("BEGIN"
                            "  UPDATE KORVA_VEN.PEDIDO SET ID_LINK = NULL, URL_LINK = NULL, CARTAO_SITUACAO = 'C'"
                            "   WHERE SEQUENCIAL_PEDIDO = :pedido;") +
                    kInsereHistorico + " END;",
                binds);
        return;
    }
    // Creating, querying and updating a link all come here, so each of them adds an "A" row, the
    // kind AutorizacaoVigente counts, and stores the link's id and address again.
    const net::Json j = LeRetorno(retorno);
    const std::string id = TextoJson(Exige(j, "id"));
    const std::string url = net::JsonString(j, "shortUrl");
    const double preco = NumeroJson(Exige(j, "price"));
    rtl::Variant vigencia = DataUtc(j, "expirationDate");
    // A link without an expiry date is given 360 hours, which is 15 days from now.
    if (vigencia.IsNull()) vigencia = rtl::Variant::FromDateTime(rtl::IncHour(rtl::Now(), 360));
    Historico h;
    h.operacao = "A";
    h.evento = Agora();
    h.vigencia = vigencia;
    // The price comes in cents and the history keeps currency units: 12345 becomes 123.45.
    h.valor = rtl::Variant(preco / 100.0);
    h.status = rtl::Variant(1);
    h.link = url;
    auto binds = BindsHistorico(p, h);
    binds.push_back({"id_link", rtl::Variant(id)});
    ExecutaBloco(sessao,
            std::string("BEGIN"
                        "  UPDATE KORVA_VEN.PEDIDO SET ID_LINK = :id_link, URL_LINK = :link, SITUACAO = 'E',"
                        "         CARTAO_SITUACAO = 'P' WHERE SEQUENCIAL_PEDIDO = :pedido;") +
                kInsereHistorico + "  KORVA_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO(:pedido); END;",
            binds);
}

// Statuses a capture cannot go on from, with the clerk's text.
struct StatusNaoCapturavel {
    int status;
    const char* texto;
};
// Of the statuses 1 to 8 only 2 and 7 are absent here, so those are the two with which a capture
// is recorded.
const StatusNaoCapturavel kNaoCapturaveis[] = {
    {1, "Transação em processamento"},       {6, "Transação em processamento"},
    {3, "Transação não autorizada"},         {4, "Transação expirada"},
    {5, "Transação cancelada pelo logista"}, {8, "Transação cancelada pelo cliente"},
};

// Records the outcome of a capture or a cancellation. valor is the invoice total in cents, taken
// from the order and not from the reply.
void ProcessaRetornoTransacao(const DadosPedido& p, const std::string& retorno, TTalvorenCheckoutConn& conexao,
                              bool captura, const std::string& valor) {
    const net::Json j = LeRetorno(retorno);
    const int status = static_cast<int>(InteiroExigido(j, "status"));
    // Raised before any write, so a refused capture changes neither the order nor the history. The
    // status is not checked this way for a cancellation.
    if (captura)
        for (const StatusNaoCapturavel& s : kNaoCapturaveis)
            if (s.status == status) throw FalhaCheckout(std::string("Erro ao capturar a transação: ") + s.texto);
    // A status outside 1 to 8 is passed over without a write, and the operation still ends as
    // "OK".
    if (status < 1 || status > 8) return;
    Historico h;
    h.operacao = captura ? "V" : "C";
    h.evento = Agora();
    h.valor = rtl::Variant(ComoNumero(valor) / 100.0);
    h.status = rtl::Variant(status);
    auto binds = BindsHistorico(p, h);
    binds.push_back({"situacao", rtl::Variant(std::string(captura ? "A" : "C"))});
    ExecutaBloco(conexao.FDConnection(),
            std::string("BEGIN"
                        "  UPDATE KORVA_VEN.PEDIDO SET CARTAO_SITUACAO = :situacao WHERE SEQUENCIAL_PEDIDO = :pedido;") +
                kInsereHistorico + " END;",
            binds);
}

// The card situation and the history letter of a payment status.
struct EfeitoPagamento {
    // The number that CodigoStatusPagamento derives from the status text.
    int codigo;
    const char* situacaoPedido;  // SITUACAO (query by link)
    const char* situacaoCartao;
    const char* operacaoPorLink;
};
// Statuses 1 and 6 have no row because such a payment is still undecided. A denied payment marks
// the card "R", while the expired, cancelled and charged-back ones mark it "C".
const EfeitoPagamento kEfeitos[] = {
    {3, "C", "R", "C"}, {4, "C", "C", "C"}, {5, "C", "C", "C"},
    {8, "C", "C", "C"}, {2, "A", "A", "P"}, {7, "A", "A", "P"},
};
// Null means that the status calls for no change; both payment readers then return without
// writing.
const EfeitoPagamento* EfeitoDe(int codigo) {
    for (const EfeitoPagamento& e : kEfeitos)
        if (e.codigo == codigo) return &e;
    return nullptr;
}

// Reads the payment of one order number. It changes only the card situation, whereas the query by
// link also sets the order's SITUACAO and its order number.
void ProcessaRetornoPagamentoOrderNumber(const DadosPedido& p, const std::string& retorno,
                                         TTalvorenCheckoutConn& conexao) {
    const net::Json j = LeRetorno(retorno);
    // An order whose cart lists no item records a price of 0.
    std::string precoUnitario = "0";
    // The first item is enough: ObjetoProduto sends the whole order as a single product, so that
    // item's unit price is the order's total.
    if (const net::Json* itens = net::JsonFind(j, "cart.items"); itens && itens->is_array() && !itens->empty())
        precoUnitario = net::JsonString((*itens)[0], "unitPrice", "0");
    const rtl::Variant evento = DataUtc(j, "payment.createdDate");
    const rtl::Variant fim = DataUtc(j, "payment.finishedDate");
    // The authorisation runs for 360 hours from the end of the payment: finished on the 1st at
    // 10:00, it is valid to the 16th at 10:00. An unfinished payment has no validity.
    const rtl::Variant vigencia =
        fim.IsNull() ? rtl::Null() : rtl::Variant::FromDateTime(rtl::IncHour(fim.AsDateTime(), 360));
    const int codigo = TCieloCheckout::CodigoStatusPagamento(net::JsonString(j, "payment.status"));
    const EfeitoPagamento* efeito = EfeitoDe(codigo);
    if (!efeito) return;
    Historico h;
    // A paid or authorised order is logged as "F" here, while the query by link logs the same
    // statuses as "P".
    h.operacao = codigo == 2 || codigo == 7 ? "F" : "C";
    h.evento = evento;
    h.vigencia = vigencia;
    h.valor = rtl::Variant(ComoNumero(precoUnitario) / 100.0);
    h.status = rtl::Variant(codigo);
    h.bandeira = net::JsonString(j, "payment.brand");
    h.autorizacao = net::JsonString(j, "payment.authorizationCode");
    auto binds = BindsHistorico(p, h);
    binds.push_back({"situacao", rtl::Variant(std::string(efeito->situacaoCartao))});
    // The UPDATE skips an order that already has this situation. NVL is needed because comparing
    // null with <> is never true, and an order without a situation would not be updated. The
    // history row is inserted in either case.
    ExecutaBloco(conexao.FDConnection(),
            std::string("BEGIN"
                        "  UPDATE KORVA_VEN.PEDIDO SET CARTAO_SITUACAO = :situacao"
                        "   WHERE SEQUENCIAL_PEDIDO = :pedido AND NVL(CARTAO_SITUACAO, ' ') <> :situacao;") +
                kInsereHistorico + " END;",
            binds);
}

void ProcessaRetornoPagamentoIDLink(const DadosPedido& p, const std::string& retorno,
                                    TTalvorenCheckoutConn& conexao) {
    const net::Json j = LeRetorno(retorno);
    const net::Json* pedidos = net::JsonFind(j, "orders");
    // A link that nobody has used yet lists no orders; nothing is written and the operation ends
    // as "OK".
    if (!pedidos || !pedidos->is_array() || pedidos->empty()) return;
    // Only the first order of the list is read, even if the link has several.
    const net::Json& pedido = (*pedidos)[0];
    const std::string orderNumber = net::JsonString(pedido, "orderNumber");
    const int codigo = TCieloCheckout::CodigoStatusPagamento(net::JsonString(pedido, "payment.status"));
    const EfeitoPagamento* efeito = EfeitoDe(codigo);
    if (!efeito) return;
    Historico h;
    h.operacao = efeito->operacaoPorLink;
    h.evento = DataUtc(pedido, "payment.createdDate");
    // Counted from the moment of this query, not from the payment's own dates as in the query by
    // order number.
    h.vigencia = rtl::Variant::FromDateTime(rtl::IncHour(rtl::Now(), 360));
    h.valor = rtl::Variant(net::JsonNumber(pedido, "payment.price") / 100.0);
    h.status = rtl::Variant(codigo);
    auto binds = BindsHistorico(p, h);
    // With null, the NVL in the UPDATE keeps the number the order already has.
    binds.push_back({"order_number", orderNumber.empty() ? rtl::Null() : rtl::Variant(orderNumber)});
    binds.push_back({"situacao", rtl::Variant(std::string(efeito->situacaoPedido))});
    binds.push_back({"cartao", rtl::Variant(std::string(efeito->situacaoCartao))});
    // Stores ORDER_NUMBER_LINK, which the query by order number requires and which capture and
    // cancellation put in their address. The replication mode is switched on before the UPDATE and
    // off after the history row, so new statements for the order belong between the two calls.
    ExecutaBloco(conexao.FDConnection(),
            std::string("BEGIN"
                        "  KORVA.PKG_RPL.ENABLE_REPLICATION_MODE;"
                        "  UPDATE KORVA_VEN.PEDIDO SET ORDER_NUMBER_LINK = NVL(:order_number, ORDER_NUMBER_LINK),"
                        "         SITUACAO = :situacao, CARTAO_SITUACAO = :cartao, DATA_ALTERACAO = :agora"
                        "   WHERE SEQUENCIAL_PEDIDO = :pedido;") +
                kInsereHistorico + "  KORVA.PKG_RPL.DISABLE_REPLICATION_MODE; COMMIT; END;",
            binds);
}

// ---------------------------------------------------------------- token

void RenovaTokenCheckout(const DadosPedido& p, TTalvorenCheckoutConn& conexao) {
    db::Database& sessao = conexao.FDConnection();
    {
        db::Query q;
        q.SetDatabase(&sessao);
        q.SQL.Add("SELECT VALIDADE_TOKEN FROM KORVA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = :id");
        q.ParamByName("id").SetAsFloat(IdApiNumerico(p.idApi));
        q.Open();
        if (!q.Eof() && !q.FieldByName("VALIDADE_TOKEN").IsNull() &&
            rtl::Now() < q.FieldByName("VALIDADE_TOKEN").AsDateTime())
            return;
    }
    // Whatever goes wrong inside, from a disabled resource to a failed UPDATE, leaves as the one
    // message of the catch. The texts thrown in between therefore never reach the user.
    try {
        if (!conexao.RecursoHabilitado(p.idApi, "Token")) throw FalhaCheckout("Token");
        const std::string servico = conexao.RetornaNomeServico(p.idApi, "Token");
        int status = 0;
        std::string retorno;
        // Logged under no resource: the reply carries the new token.
        const std::string resultado = conexao.RequestJson(p.idApi, "I", servico, "", p.sequencial, net::Json::object(),
                                                          "", status, retorno, "I", TAutenticacao::BASIC, false, true);
        // Both are required: the call itself reported success and the HTTP status is in the 200
        // range.
        if (resultado != "OK" || status < 200 || status > 299) throw FalhaCheckout("Token");
        const net::Json j = net::ParseJson(retorno);
        const std::string token = TextoJson(Exige(j, "access_token"));
        const int64_t validade = InteiroExigido(j, "expires_in");
        // The lifetime arrives in seconds and is added in milliseconds: 1200 becomes 1,200,000, so
        // the token is valid for 20 minutes from now.
        ExecutaBloco(sessao,
                "UPDATE KORVA_MAT.INTEGRACAO_API SET TOKEN = :token, VALIDADE_TOKEN = :validade"
                " WHERE ID_INTEGRACAO_API = :id",
                {{"token", rtl::Variant(token)},
                 {"validade", rtl::Variant::FromDateTime(rtl::IncMilliSecond(rtl::Now(), validade * 1000))},
                 {"id", rtl::Variant(IdApiNumerico(p.idApi))}});
    } catch (const std::exception&) {
        throw FalhaCheckout("Falha ao gerar novo token.");
    }
}

// Takes the latest validity among the order's "A" rows, or the delivery date when none of them has
// one. Without such a row, or without either date, there is no valid authorisation.
bool AutorizacaoVigente(const DadosPedido& p, TTalvorenCheckoutConn& conexao) {
    db::Query q;
    q.SetDatabase(&conexao.FDConnection());
    q.SQL.Add(
        "SELECT COUNT(*) QUANTIDADE, NVL(MAX(H.VIGENCIA_AUTORIZACAO), MAX(P.DATA_ENTREGA)) VIGENCIA\n"
        "  FROM KORVA_VEN.HISTORICO_TRANSACAO_CARTAO H\n"
        "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = H.SEQUENCIAL_PEDIDO\n"
        " WHERE H.SEQUENCIAL_PEDIDO = :pedido AND H.OPERACAO = 'A'");
    q.ParamByName("pedido").SetAsFloat(ComoNumero(p.sequencial));
    q.Open();
    // An aggregate without GROUP BY returns one row even when nothing matches, so the count has to
    // be tested and not Eof.
    if (Numero(q.FieldByName("QUANTIDADE")) == 0 || q.FieldByName("VIGENCIA").IsNull()) return false;
    // A validity equal to the present moment still counts.
    return !(q.FieldByName("VIGENCIA").AsDateTime() < rtl::Now());
}

// Describes the whole order as one product with free shipping. Price and weight go as digit
// strings, in cents and grams; order 123 is named "Pedido (123)". criacao adds the flag that shows
// the description, which an update leaves out.
net::Json ObjetoProduto(const DadosPedido& p, bool criacao) {
    net::Json j = net::Json::object();
    j["Type"] = "Asset";
    j["name"] = "Pedido (" + p.numero + ")";
    j["description"] = p.descricao;
    if (criacao) j["showDescription"] = "true";
    j["price"] = p.valorTotal;
    j["weight"] = p.peso;
    j["shipping"] = net::Json{{"type", "Free"}};
    j["SoftDescriptor"] = "Pedido" + p.numero;
    return j;
}

// Ties an operation to its resource, the name under which the integration's settings are looked
// up, and to the letter that RequestJson receives.
struct Definicao {
    TCieloCheckout::Operacao operacao;
    const char* recurso;
    const char* letra;
};
const Definicao kDefinicoes[] = {
    {TCieloCheckout::Operacao::CriarLink, "CriarLinkPagamento", "I"},
    {TCieloCheckout::Operacao::ConsultarLink, "ConsultarLinkPagamento", "G"},
    {TCieloCheckout::Operacao::AtualizarLink, "AtualizarLinkPagamento", "U"},
    {TCieloCheckout::Operacao::ExcluirLink, "ExcluirLinkPagamento", "D"},
    {TCieloCheckout::Operacao::PagamentoIDLink, "ConsultarPagamentoIDLink", "G"},
    {TCieloCheckout::Operacao::PagamentoOrderNumber, "ConsultarPagamentoCheckoutOrderNumber", "G"},
    {TCieloCheckout::Operacao::Capturar, "CapturarTransacao", "U"},
    {TCieloCheckout::Operacao::Cancelar, "CancelarTransacao", "U"},
};

// An operation without a row gets the first one, CriarLink's, so a new Operacao value needs its
// own row in kDefinicoes.
const Definicao& DefinicaoDe(TCieloCheckout::Operacao o) {
    for (const Definicao& d : kDefinicoes)
        if (d.operacao == o) return d;
    return kDefinicoes[0];
}

}  // namespace

// Turns a status text, in Portuguese or English, into the number that kEfeitos and the history
// use. Letter case does not matter: "Paid" gives 2. Unknown or empty text gives 0, for which
// EfeitoDe finds no effect.
int TCieloCheckout::CodigoStatusPagamento(const std::string& status) {
    struct Codigo {
        int codigo;
        const char* textos[4];
    };
    static const Codigo kCodigos[] = {
        {1, {"PENDENTE", "PENDING"}},     {2, {"PAGO", "PAID"}},
        {3, {"NEGADO", "DENIED"}},        {4, {"EXPIRADO", "EXPIRED"}},
        {5, {"CANCELADO", "CANCELED", "ANULADO", "VOIDED"}},
        {6, {"NÃO FINALIZADO", "NOT FINISHED"}},
        {7, {"AUTORIZADO", "AUTHORIZED"}}, {8, {"CHARGEBACK"}},
    };
    const std::string texto = rtl::UpperCase(status);
    for (const Codigo& c : kCodigos)
        for (const char* t : c.textos)
            if (t && texto == t) return c.codigo;
    return 0;
}

// Finds the first pair with the given name at any depth and returns its value as text. Invalid
// JSON, a missing name and a null value all give an empty string.
std::string TCieloCheckout::getCamposJsonString(const std::string& json, const std::string& value) {
    // Read as ASCII: anything outside it becomes "?".
    std::string ascii;
    for (unsigned char c : json) ascii += c < 0x80 ? static_cast<char>(c) : '?';
    net::Json j;
    try {
        j = net::ParseJson(ascii);
    } catch (const std::exception&) {
        return "";
    }
    const std::string procurado = rtl::UpperCase(rtl::Trim(value));
    // Looks at all names of an object before going down into its values, so a match near the top
    // wins over a deeper one. Of an array only the first element is searched: in
    // {"orders":[{"id":1},{"id":2}]} the name "ID" gives 1. The lambda calls itself, which is why
    // it is held in a std::function.
    std::function<const net::Json*(const net::Json&)> busca = [&](const net::Json& n) -> const net::Json* {
        if (n.is_object()) {
            for (auto it = n.begin(); it != n.end(); ++it)
                if (rtl::UpperCase(rtl::Trim(it.key())) == procurado) return &it.value();
            for (auto it = n.begin(); it != n.end(); ++it)
                if (const net::Json* r = busca(it.value())) return r;
        } else if (n.is_array() && !n.empty()) {
            return busca(n[0]);
        }
        return nullptr;
    };
    const net::Json* r = busca(j);
    if (!r || r->is_null()) return "";
    return r->is_string() ? r->get<std::string>() : r->dump();
}

// Runs any operation in a fixed order: load the order, check it, build path and body, renew the
// token, send, and record the reply. The result is "OK" or a text for the user, and AJsonRetorno
// receives the reply. The refusals before the request return without calling the service.
std::string TCieloCheckout::Executa(Operacao operacao, const std::string& AIdPedido, std::string& AJsonRetorno) {
    const Definicao& def = DefinicaoDe(operacao);
    try {
        TTalvorenCheckoutConn conexao;
        // Has to run before AbrePedido, which reads the order's total through the same package;
        // the link's price is that total. A blank or "0" order is left to AbrePedido to report.
        if (operacao == Operacao::CriarLink && !rtl::Trim(AIdPedido).empty() && rtl::Trim(AIdPedido) != "0")
            ExecutaBloco(conexao.FDConnection(),
                    "BEGIN korva_ven.pkg_pedido.atualiza_perc_pre_autorizacao(:pedido); COMMIT; END;",
                    {{"pedido", rtl::Variant(ComoNumero(AIdPedido))}});
        const DadosPedido p = AbrePedido(conexao, AIdPedido);
        if (p.tipoIntegracao != 1)
            return "Espécie de Cobrança não configurada para Checkout Cielo, Verifique.";

        // The operation's own checks, its path parameter and its body.
        std::string parametro;
        net::Json corpo = net::Json::object();
        // Only the query of payments by link asks for the validity check; the other operations
        // pass these defaults on to RequestJson.
        bool verificaVigencia = false, dataVigente = true;
        const bool precisaLink = operacao == Operacao::ConsultarLink || operacao == Operacao::AtualizarLink ||
                                 operacao == Operacao::ExcluirLink || operacao == Operacao::PagamentoIDLink;
        const bool precisaOrder = operacao == Operacao::PagamentoOrderNumber;
        if (precisaLink && rtl::Trim(p.idLink).empty()) return "ID Link Checkout Cielo não localizado, Verifique.";
        if (operacao == Operacao::Cancelar && p.situacaoCartao == "C")
            return "A Transação já está cancelado no sistema Cielo, Verifique.";
        // Compared as numbers, because as text "9000" would count as more than "12000". With 10000
        // sent and an invoice of 12000 the operation is refused.
        if ((operacao == Operacao::Capturar || operacao == Operacao::Cancelar) &&
            ComoNumero(p.valorEnviado) < ComoNumero(p.valorTotalNota))
            return "O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de Crédito, "
                   "Verifique.";
        if (precisaOrder && p.orderNumber.empty()) return "Order Number Link não gerado para o pedido, Verifique.";
        switch (operacao) {
            case Operacao::CriarLink: corpo = ObjetoProduto(p, true); break;
            case Operacao::AtualizarLink:
                corpo = ObjetoProduto(p, false);
                parametro = p.idLink;
                break;
            case Operacao::ConsultarLink:
            case Operacao::ExcluirLink: parametro = p.idLink; break;
            case Operacao::PagamentoIDLink:
                parametro = p.idLink + "/payments";
                verificaVigencia = true;
                dataVigente = AutorizacaoVigente(p, conexao);
                break;
            case Operacao::PagamentoOrderNumber: parametro = p.orderNumber; break;
            case Operacao::Capturar:
            case Operacao::Cancelar: {
                const std::string acao = operacao == Operacao::Capturar ? "/capture" : "/void";
                parametro = p.orderNumber + acao;
                // A higher invoice was refused above, so a difference here means a lower one: with
                // 10000 sent and an invoice of 8000, "?amount=8000" asks for that part. With equal
                // values no amount is given.
                if (ComoNumero(p.valorEnviado) != ComoNumero(p.valorTotalNota))
                    parametro += "?amount=" + p.valorTotalNota;
                break;
            }
        }

        if (conexao.RecursoHabilitado(p.idApi, def.recurso)) {
            // Comes before the request because that one authenticates by OAuth2 with the stored
            // token.
            RenovaTokenCheckout(p, conexao);
            const std::string servico = conexao.RetornaNomeServico(p.idApi, def.recurso);
            int status = 0;
            const std::string resultado =
                conexao.RequestJson(p.idApi, def.letra, servico, def.recurso, p.sequencial, corpo, parametro, status,
                                    AJsonRetorno, def.letra, TAutenticacao::OAUTH2, verificaVigencia, dataVigente);
            // The error goes back as it is, and neither the order nor the history is touched.
            if (resultado != "OK") return resultado;
        } else {
            // With the resource disabled no request is made. The empty reply makes LeRetorno fail
            // below with its message, except for a deletion, which still removes the link from the
            // order.
            AJsonRetorno.clear();
        }

        switch (operacao) {
            case Operacao::CriarLink:
            case Operacao::ConsultarLink:
            case Operacao::AtualizarLink: ProcessaRetornoLink(p, AJsonRetorno, conexao, false); break;
            case Operacao::ExcluirLink: ProcessaRetornoLink(p, AJsonRetorno, conexao, true); break;
            case Operacao::PagamentoIDLink: ProcessaRetornoPagamentoIDLink(p, AJsonRetorno, conexao); break;
            case Operacao::PagamentoOrderNumber: ProcessaRetornoPagamentoOrderNumber(p, AJsonRetorno, conexao); break;
            case Operacao::Capturar: ProcessaRetornoTransacao(p, AJsonRetorno, conexao, true, p.valorTotalNota); break;
            case Operacao::Cancelar: ProcessaRetornoTransacao(p, AJsonRetorno, conexao, false, p.valorTotalNota); break;
        }
        return "OK";
    } catch (const std::exception& e) {
        // Errors of the database, the connection and the reply readers all become the returned
        // text, so callers have to compare the result with "OK" rather than catch exceptions.
        return e.what();
    }
}

// The public operations differ only in the value they hand to Executa. This one goes first in an
// order's life: it stores the link id that the other link operations require.
std::string TCieloCheckout::CriarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno) {
    return Executa(Operacao::CriarLink, AIdPedido, AJsonRetorno);
}
std::string TCieloCheckout::ConsultarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno) {
    return Executa(Operacao::ConsultarLink, AIdPedido, AJsonRetorno);
}
std::string TCieloCheckout::AtualizarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno) {
    return Executa(Operacao::AtualizarLink, AIdPedido, AJsonRetorno);
}
std::string TCieloCheckout::ExcluirLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno) {
    return Executa(Operacao::ExcluirLink, AIdPedido, AJsonRetorno);
}
// Needs a stored link, and stores the order number that ConsultarPagamentoCheckoutOrderNumber asks
// for.
std::string TCieloCheckout::ConsultarPagamentoIDLink(const std::string& AIdPedido, std::string& AJsonRetorno) {
    return Executa(Operacao::PagamentoIDLink, AIdPedido, AJsonRetorno);
}
std::string TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber(const std::string& AIdPedido,
                                                                  std::string& AJsonRetorno) {
    return Executa(Operacao::PagamentoOrderNumber, AIdPedido, AJsonRetorno);
}
// On success the history receives a "V" row with the invoice total, and the card situation becomes
// "A".
std::string TCieloCheckout::CapturarTransacao(const std::string& AIdPedido, std::string& AJsonRetorno) {
    return Executa(Operacao::Capturar, AIdPedido, AJsonRetorno);
}
// Refused when the card situation is already "C", the value that a successful cancellation leaves
// behind.
std::string TCieloCheckout::CancelarTransacao(const std::string& AIdPedido, std::string& AJsonRetorno) {
    return Executa(Operacao::Cancelar, AIdPedido, AJsonRetorno);
}

}  // namespace korva
