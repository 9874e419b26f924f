// Stand-ins of the server routines the payables screens read: the payee
// text of a payable, what is settled of it up to a date, what stays open
// and its value updated to a date (fine and daily interest after the due
// date, the discount until its deadline). Each reads the store's rows.
#include <algorithm>
#include <cmath>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

namespace {

using rtl::Variant;

double NumeroTituloPagar(const Variant& v) { return v.IsNullOrEmpty() ? 0.0 : v.AsFloat(); }
double Arredonda2Pagar(double v) { return std::round(v * 100.0) / 100.0; }

struct Titulo {
    bool existe = false;
    double valor = 0, abatimento = 0, despesas = 0, multa = 0, moraDiaria = 0, desconto = 0, valorJuros = 0;
    double descontoDiario = 0;
    std::string tipoDesconto;
    Variant vencimento, dataDesconto, dataBaixa;
};

Titulo LeTitulo(ora::Session& s, const Variant& chave) {
    auto r = s.Execute(
        "SELECT VALOR, ABATIMENTO, DESPESAS, MULTA, MORA_DIARIA, DESCONTO, VALOR_JUROS, DESCONTO_DIARIO,"
        " TIPO_DESCONTO, DATA_VENCIMENTO, DATA_DESCONTO, DATA_BAIXA"
        " FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :k",
        {{"k", chave}});
    Titulo t;
    if (r.rows.empty()) return t;
    const auto& row = r.rows[0];
    t.existe = true;
    t.valor = NumeroTituloPagar(row[0]);
    t.abatimento = NumeroTituloPagar(row[1]);
    t.despesas = NumeroTituloPagar(row[2]);
    t.multa = NumeroTituloPagar(row[3]);
    t.moraDiaria = NumeroTituloPagar(row[4]);
    t.desconto = NumeroTituloPagar(row[5]);
    t.valorJuros = NumeroTituloPagar(row[6]);
    t.descontoDiario = NumeroTituloPagar(row[7]);
    t.tipoDesconto = row[8].IsNullOrEmpty() ? "P" : row[8].AsString();
    t.vencimento = row[9];
    t.dataDesconto = row[10];
    t.dataBaixa = row[11];
    return t;
}

// What was paid of the payable up to the date: its payments, or the paid
// amount the payable carries when none is recorded.
double Liquidado(ora::Session& s, const Variant& chave, const Variant& data) {
    auto p = s.Execute(
        "SELECT COUNT(*), NVL(SUM(VALOR), 0) FROM KORVA_FIN.PAGAMENTO_TITULO WHERE SEQUENCIAL_TITULO_PAGAR = :k"
        " AND (DATA_PAGAMENTO IS NULL OR TRUNC(DATA_PAGAMENTO) <= TRUNC(:d))",
        {{"k", chave}, {"d", data}});
    if (p.rows[0][0].AsInteger() > 0) return NumeroTituloPagar(p.rows[0][1]);
    auto t = s.Execute("SELECT NVL(VALOR_PAGO, 0) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :k",
                       {{"k", chave}});
    return t.rows.empty() ? 0.0 : NumeroTituloPagar(t.rows[0][0]);
}

double Dia(const Variant& v) { return std::floor(v.AsFloat()); }

}  // namespace

void RegisterTitulosPagar() {
    using ora::Session;
    using Args = std::vector<Variant>;

    // The purchase orders an invoice delivers, "number/year" joined by ", ".
    ora::RegisterFunction(
        "KORVA_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA", {{"P_SEQUENCIAL_NOTA_ENTRADA"}},
        [](Session& s, Args& a) {
            auto r = s.Execute(
                "SELECT NUMERO_ORDEM_COMPRA || '/' || ANO_ORDEM_COMPRA FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE"
                " WHERE SEQUENCIAL_NOTA_ENTRADA = :k ORDER BY ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA",
                {{"k", a[0]}});
            std::string t;
            for (const auto& row : r.rows) t += (t.empty() ? "" : ", ") + row[0].AsString();
            return t.empty() ? rtl::Null() : Variant(t);
        },
        ora::ValueKind::Text);

    // The cost rows of a payable from an allocation table: each item's share
    // of the payable's value (the last one taking the rounding rest), added
    // to the rows it has.
    ora::RegisterProcedure(
        "KORVA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR",
        {{"P_ID_TABELA_RATEIO"}, {"P_SEQUENCIAL_TITULO_PAGAR"}}, [](Session& s, Args& a) {
            auto t = s.Execute("SELECT VALOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :t",
                               {{"t", a[1]}});
            if (t.rows.empty()) throw std::runtime_error("ORA-20001: Título a pagar inexistente!");
            const double valor = NumeroTituloPagar(t.rows[0][0]);
            auto itens = s.Execute(
                "SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL FROM KORVA_GER.TABELA_RATEIO_ITEM"
                " WHERE ID_TABELA_RATEIO = :r ORDER BY CODIGO_EMPENHO",
                {{"r", a[0]}});
            if (itens.rows.empty()) throw std::runtime_error("ORA-20002: Tabela de rateio sem itens!");
            double lancado = 0;
            for (size_t i = 0; i < itens.rows.size(); ++i) {
                const double parte = i + 1 == itens.rows.size()
                                         ? Arredonda2Pagar(valor - lancado)
                                         : Arredonda2Pagar(valor * NumeroTituloPagar(itens.rows[i][2]) / 100.0);
                lancado += parte;
                s.Execute(
                    "INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR,"
                    " CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR)"
                    " VALUES (KORVA_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL, :t, :e, :o, :v)",
                    {{"t", a[1]}, {"e", itens.rows[i][0]}, {"o", itens.rows[i][1]}, {"v", Variant(parte)}});
            }
            return Variant();
        });

    // The payee text of a payable: the payee supplier's name, else the
    // supplier's, else the customer's.
    ora::RegisterFunction(
        "KORVA_FIN.DESCRICAO_TITULO", {{"P_SEQUENCIAL_TITULO_PAGAR"}},
        [](Session& s, Args& a) {
            auto r = s.Execute(
                "SELECT COALESCE(FF.RAZAO_SOCIAL, F.RAZAO_SOCIAL, C.RAZAO_SOCIAL, C.NOME)"
                "  FROM KORVA_FIN.TITULO_PAGAR T"
                "  LEFT JOIN KORVA_MAT.FORNECEDOR FF ON FF.CODIGO_FORNECEDOR = T.CODIGO_FAVORECIDO"
                "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR"
                "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"
                " WHERE T.SEQUENCIAL_TITULO_PAGAR = :k",
                {{"k", a[0]}});
            return r.rows.empty() ? rtl::Null() : r.rows[0][0];
        },
        ora::ValueKind::Text);

    ora::RegisterFunction(
        "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO", {{"P_SEQUENCIAL_TITULO_PAGAR"}, {"P_DATA"}, {"P_CODIGO_INDICE", ora::ArgMode::In, true}},
        [](Session& s, Args& a) { return Variant(Arredonda2Pagar(Liquidado(s, a[0], a[1]))); }, ora::ValueKind::Number);

    // What stays to pay of the value: less the rebate and what was paid; 0 once settled.
    ora::RegisterFunction(
        "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO", {{"P_SEQUENCIAL_TITULO_PAGAR"}, {"P_DATA", ora::ArgMode::In, true}},
        [](Session& s, Args& a) {
            Titulo t = LeTitulo(s, a[0]);
            if (!t.existe || !t.dataBaixa.IsNullOrEmpty()) return Variant(0.0);
            const Variant data = !a[1].IsNullOrEmpty() ? a[1] : s.Execute("SELECT SYSDATE FROM DUAL").rows[0][0];
            return Variant(std::max(0.0, Arredonda2Pagar(t.valor - t.abatimento - Liquidado(s, a[0], data))));
        },
        ora::ValueKind::Number);

    // The open value at the date: plus expenses and interest, the fine and
    // the daily interest after the due date, less the discount (percent or
    // amount) up to its deadline.
    ora::RegisterFunction(
        "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO", {{"P_SEQUENCIAL_TITULO_PAGAR"}, {"P_DATA"}},
        [](Session& s, Args& a) {
            Titulo t = LeTitulo(s, a[0]);
            if (!t.existe || !t.dataBaixa.IsNullOrEmpty()) return Variant(0.0);
            double v = t.valor - t.abatimento + t.despesas + t.valorJuros - Liquidado(s, a[0], a[1]);
            if (!a[1].IsNullOrEmpty() && !t.vencimento.IsNullOrEmpty()) {
                const double atraso = Dia(a[1]) - Dia(t.vencimento);
                if (atraso > 0) v += t.multa + t.moraDiaria * atraso;
            }
            if (!a[1].IsNullOrEmpty() && !t.dataDesconto.IsNullOrEmpty() && Dia(a[1]) <= Dia(t.dataDesconto))
                v -= t.tipoDesconto == "V" ? t.desconto : t.valor * t.desconto / 100.0;
            return Variant(Arredonda2Pagar(std::max(0.0, v)));
        },
        ora::ValueKind::Number);

    // A supplier's standing: "B" while it is blocked, else its register's
    // situation ("A" active); Null for an unknown supplier.
    ora::RegisterFunction(
        "KORVA_MAT.SITUACAO_FORNECEDOR", {{"P_CODIGO_FORNECEDOR"}},
        [](Session& s, Args& a) {
            auto r = s.Execute("SELECT NVL(BLOQUEADO, 0), SITUACAO FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :k",
                               {{"k", a[0]}});
            if (r.rows.empty()) return rtl::Null();
            if (NumeroTituloPagar(r.rows[0][0]) == 1) return Variant(std::string("B"));
            return r.rows[0][1];
        },
        ora::ValueKind::Text);
}

}  // namespace server::packages
