// Stand-ins of the KORVA_MAT functions the invoice print layouts read: the
// invoice's operation codes (CFOP) and its tax totals, all computed from the
// invoice's item rows.
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

namespace {

using ora::Session;
using rtl::Variant;
using Args = std::vector<Variant>;

// SUM of one item column of the invoice, 0 when the invoice has no items.
Variant SomaItens(Session& s, const Variant& chave, const char* coluna) {
    if (chave.IsNull()) return rtl::Null();
    auto r = s.Execute(std::string("SELECT NVL(SUM(") + coluna +
                           "), 0) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :k",
                       {{"k", chave}});
    return r.rows[0][0];
}

}  // namespace

void RegisterMateriais() {
    // The invoice's CFOPs, distinct, in ascending order, joined by "/";
    // NULL when no item carries one.
    ora::RegisterFunction(
        "KORVA_MAT.F_NATUREZA_OPERACAO", {{"P_SEQUENCIAL_NOTA_ENTRADA"}},
        [](Session& s, Args& a) {
            if (a[0].IsNull()) return rtl::Null();
            auto r = s.Execute(
                "SELECT DISTINCT CODIGO_NATUREZA_OPERACAO FROM KORVA_MAT.ITEM_ENTRADA"
                " WHERE SEQUENCIAL_NOTA_ENTRADA = :k AND CODIGO_NATUREZA_OPERACAO IS NOT NULL"
                " ORDER BY CODIGO_NATUREZA_OPERACAO",
                {{"k", a[0]}});
            std::string codes;
            for (auto& row : r.rows) {
                if (!codes.empty()) codes += "/";
                codes += std::to_string(row[0].AsInteger());
            }
            return codes.empty() ? rtl::Null() : Variant(codes);
        },
        ora::ValueKind::Text);
    // The operation that names the invoice: the CFOP of its largest item
    // (the lowest code among equals); NULL without items.
    ora::RegisterFunction(
        "KORVA_MAT.NATUREZA_DEVOLUCAO", {{"P_SEQUENCIAL_NOTA_ENTRADA"}},
        [](Session& s, Args& a) {
            if (a[0].IsNull()) return rtl::Null();
            auto r = s.Execute(
                "SELECT CODIGO_NATUREZA_OPERACAO FROM KORVA_MAT.ITEM_ENTRADA"
                " WHERE SEQUENCIAL_NOTA_ENTRADA = :k AND CODIGO_NATUREZA_OPERACAO IS NOT NULL"
                " ORDER BY NVL(VALOR_TOTAL, 0) DESC, CODIGO_NATUREZA_OPERACAO",
                {{"k", a[0]}});
            return r.rows.empty() ? rtl::Null() : r.rows[0][0];
        },
        ora::ValueKind::Number);
    ora::RegisterFunction(
        "KORVA_MAT.F_BASE_ICMS", {{"P_SEQUENCIAL_NOTA_ENTRADA"}},
        [](Session& s, Args& a) { return SomaItens(s, a[0], "BASE_CALCULO_ICMS"); }, ora::ValueKind::Number);
    ora::RegisterFunction(
        "KORVA_MAT.F_VALOR_ICMS", {{"P_SEQUENCIAL_NOTA_ENTRADA"}},
        [](Session& s, Args& a) { return SomaItens(s, a[0], "VALOR_ICMS_NFE"); }, ora::ValueKind::Number);
    ora::RegisterFunction(
        "KORVA_MAT.F_VALOR_IPI", {{"P_SEQUENCIAL_NOTA_ENTRADA"}},
        [](Session& s, Args& a) { return SomaItens(s, a[0], "VALOR_IPI"); }, ora::ValueKind::Number);
    // The highest ICMS rate among the items; NULL without items.
    ora::RegisterFunction(
        "KORVA_MAT.F_ALIQUOTA_ICMS", {{"P_SEQUENCIAL_NOTA_ENTRADA"}},
        [](Session& s, Args& a) {
            if (a[0].IsNull()) return rtl::Null();
            auto r = s.Execute("SELECT MAX(ICMS) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :k",
                               {{"k", a[0]}});
            return r.rows[0][0];
        },
        ora::ValueKind::Number);
    // Releases the purchase-divergence occurrences attached to the invoice
    // that are not resolved yet, so the console can attach them again.
    ora::RegisterProcedure("KORVA_MAT.PKG_NOTA_ENTRADA.DESVINCULAR_OCORRENCIA", {{"P_SEQUENCIAL_NOTA_ENTRADA"}},
                           [](Session& s, Args& a) {
                               s.Execute("DELETE FROM KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM"
                                         " WHERE SEQUENCIAL_NOTA_ENTRADA = :k AND NVL(SITUACAO, 'P') <> 'R'",
                                         {{"k", a[0]}});
                               return Variant();
                           });
}

}  // namespace server::packages
