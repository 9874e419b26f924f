// Stand-ins of the server routines behind an incoming invoice's items and
// tax rows: the automatic tax rows generated from the items
// (KORVA_MAT.PKG_TRIBUTACAO_ENTRADA), the stock quantity of an entry unit
// (KORVA_MAT.PKG_CONTA_CORRENTE_ESTOQUE) and a material's average unit cost.
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

namespace {

using ora::Session;
using rtl::Variant;
using Args = std::vector<Variant>;

// One automatic row per CFOP, rate and treatment of one tax of the items:
// taxed with the items' bases, rate and credited value, exempt (2) with the
// item totals as base. The columns are the ones the item editor and the XML
// import store each tax in.
struct Imposto {
    int tipo;
    const char* base;
    const char* aliquota;
    const char* valor;
};
const Imposto kImpostos[] = {
    {1, "BASE_CALCULO_ICMS", "ICMS", "VALOR_ICMS_NFE"},
    {2, "BASE_CALCULO_IPI", "IPI", "VALOR_IPI"},
    {3, "BASE_CALCULO_PIS", "ALIQUOTA_PIS", "VALOR_PIS_NFE"},
    {4, "BASE_CALCULO_COFINS", "ALIQUOTA_COFINS", "VALOR_COFINS_NFE"},
};

void GeraTributacaoItem(Session& s, const Variant& nota) {
    // The automatic rows are replaced whole, so any caller regenerates them
    // without doubling; manual rows ('M') stay.
    s.Execute(
        "DELETE FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :k AND NVL(ORIGEM, 'A') = 'A'",
        {{"k", nota}});
    for (const Imposto& i : kImpostos) {
        const std::string valor = std::string("NVL(") + i.valor + ", 0)";
        auto r = s.Execute(std::string("SELECT CODIGO_NATUREZA_OPERACAO, NVL(") + i.aliquota + ", 0) ALIQ, " +
                               "CASE WHEN " + valor + " > 0 THEN 1 ELSE 2 END TRIB, " +
                               "SUM(CASE WHEN " + valor + " > 0 THEN NVL(" + i.base +
                               ", 0) ELSE NVL(VALOR_TOTAL, 0) END) BASE, SUM(" + valor + ") VALOR" +
                               " FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :k" +
                               " AND CODIGO_NATUREZA_OPERACAO IS NOT NULL" +
                               " GROUP BY CODIGO_NATUREZA_OPERACAO, NVL(" + i.aliquota + ", 0), CASE WHEN " + valor +
                               " > 0 THEN 1 ELSE 2 END",
                           {{"k", nota}});
        for (auto& row : r.rows) {
            // Exempt PIS/COFINS rows say nothing the items do not; only taxed ones are kept.
            if (i.tipo >= 3 && row[2].AsInteger() != 1) continue;
            s.Execute(
                "INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,"
                " CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA,"
                " IMPOSTO_CREDITADO, IMPOSTO_CALCULADO, REDUCAO_BASE_ICMS, ORIGEM)"
                " VALUES (KORVA_MAT.SQ_TRIBUTACAO_ENTRADA.NEXTVAL, :k, :tipo, :trib, :cfop, :base,"
                " DECODE(:trib, 1, :aliq, 0), :valor, :valor, 0, 'A')",
                {{"k", nota},
                 {"tipo", Variant(static_cast<long long>(i.tipo))},
                 {"trib", row[2]},
                 {"cfop", row[0]},
                 {"base", row[3]},
                 {"aliq", row[1]},
                 {"valor", row[4]}});
        }
    }
}

}  // namespace

void RegisterTributacaoEntrada() {
    ora::RegisterProcedure("KORVA_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_ITEM", {{"P_SEQUENCIAL_NOTA_ENTRADA"}},
                           [](Session& s, Args& a) {
                               if (!a[0].IsNull()) GeraTributacaoItem(s, a[0]);
                               return Variant();
                           });
    // The quantity in the material's stock unit: the same in its own unit,
    // times the registered factor of another unit, 0 when no conversion applies.
    ora::RegisterFunction(
        "KORVA_MAT.PKG_CONTA_CORRENTE_ESTOQUE.QUANTIDADE_CONVERTIDA", {{"P_MATERIAL"}, {"P_QUANTIDADE"}, {"P_UNIDADE"}},
        [](Session& s, Args& a) {
            if (a[0].IsNull() || a[1].IsNull()) return Variant(0.0);
            auto m = s.Execute("SELECT CODIGO_UNIDADE_MEDIDA FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :m",
                               {{"m", a[0]}});
            if (m.rows.empty()) return Variant(0.0);
            const std::string unidade = a[2].IsNullOrEmpty() ? std::string() : a[2].AsString();
            if (!m.rows[0][0].IsNullOrEmpty() && m.rows[0][0].AsString() == unidade) return Variant(a[1].AsFloat());
            auto f = s.Execute(
                "SELECT FATOR FROM KORVA_MAT.MATERIAL_UNIDADE WHERE CODIGO_MATERIAL = :m AND CODIGO_UNIDADE_MEDIDA = :u",
                {{"m", a[0]}, {"u", Variant(unidade)}});
            if (f.rows.empty() || f.rows[0][0].IsNullOrEmpty()) return Variant(0.0);
            return Variant(a[1].AsFloat() * f.rows[0][0].AsFloat());
        },
        ora::ValueKind::Number);
    // Average unit cost of the material in the company's invoices entered up
    // to the date: their item totals over their stock quantities; 0 without any.
    ora::RegisterFunction(
        "KORVA_MAT.CUSTO_MEDIO", {{"P_MATERIAL"}, {"P_DATA"}, {"P_EMPRESA"}},
        [](Session& s, Args& a) {
            auto r = s.Execute(
                "SELECT NVL(SUM(I.VALOR_TOTAL), 0), NVL(SUM(NVL(I.QUANTIDADE, I.QUANTIDADE_UND)), 0)"
                "  FROM KORVA_MAT.ITEM_ENTRADA I"
                " INNER JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA"
                " WHERE I.CODIGO_MATERIAL = :m AND N.CODIGO_EMPRESA = :e AND N.DATA_ENTRADA <= :d",
                {{"m", a[0]}, {"e", a[2]}, {"d", a[1]}});
            const double quantidade = r.rows[0][1].AsFloat();
            return Variant(quantidade > 0 ? r.rows[0][0].AsFloat() / quantidade : 0.0);
        },
        ora::ValueKind::Number);
}

}  // namespace server::packages
