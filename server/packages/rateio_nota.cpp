// Stand-ins of the server routines behind the apportionment of an incoming
// invoice's note discount and expenses over its items: the item's cost
// lines following a change of its shares
// (KORVA_MAT.PKG_ITEM_ENTRADA.ATUALIZAR_DISTRIBUICAO_FINANC, and with the
// item alone the lines spread again over the item's value) and a
// material's value in the invoice net of the note discount
// (KORVA_MAT.CALCULA_VALOR_UNITARIO); and the CNPJ punctuation the
// payment protocol prints (KORVA.FORMATA_CNPJ).
#include <cmath>
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"
#include "platform/rtl/strings.h"

namespace server::packages {

namespace {

using ora::Session;
using rtl::Variant;
using Args = std::vector<Variant>;

double NumRateio(const Variant& v) { return v.IsNullOrEmpty() ? 0.0 : v.AsFloat(); }
double Centavos(double v) { return std::round(v * 100.0) / 100.0; }

// The item's net value changes by (expenses after - before) - (discount
// after - before); its cost lines take the change in proportion to their
// values, the cent left over by the rounding going to the newest line.
void AtualizaDistribuicao(Session& s, const Args& a) {
    const double variacao = (NumRateio(a[4]) - NumRateio(a[2])) - (NumRateio(a[3]) - NumRateio(a[1]));
    if (variacao == 0) return;
    auto linhas = s.Execute(
        "SELECT O.ID_OBJETO_CUSTO_ITEM_ENTRADA, NVL(O.VALOR, 0) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O"
        " INNER JOIN KORVA_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_NOTA_ENTRADA = O.SEQUENCIAL_NOTA_ENTRADA"
        "   AND I.CODIGO_MATERIAL = O.CODIGO_MATERIAL AND I.CODIGO_ALMOXARIFADO = O.CODIGO_ALMOXARIFADO"
        " WHERE I.SEQUENCIAL_ITEM_ENTRADA = :item ORDER BY O.ID_OBJETO_CUSTO_ITEM_ENTRADA",
        {{"item", a[0]}});
    if (linhas.rows.empty()) return;
    double total = 0;
    for (auto& r : linhas.rows) total += NumRateio(r[1]);
    double distribuido = 0;
    for (size_t i = 0; i < linhas.rows.size(); ++i) {
        const bool ultima = i + 1 == linhas.rows.size();
        const double parte =
            ultima ? Centavos(variacao - distribuido)
                   : Centavos(total != 0 ? variacao * NumRateio(linhas.rows[i][1]) / total : variacao / linhas.rows.size());
        distribuido += parte;
        s.Execute("UPDATE KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET VALOR = NVL(VALOR, 0) + :parte"
                  " WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :id",
                  {{"parte", Variant(parte)}, {"id", linhas.rows[i][0]}});
    }
}

// The item's lines are spread again over its whole value (goods with the
// shares of the note's expenses and freight, less its share of the note
// discount), each keeping its proportion; the cents of the rounding go to
// the newest line. An item without lines, or whose lines add up to 0, is
// left alone.
void RecalculaDistribuicao(Session& s, const Variant& item) {
    auto valor = s.Execute(
        "SELECT NVL(VALOR_TOTAL, 0) + NVL(DESPESAS_ACESSORIAS, 0) + NVL(VALOR_FRETE, 0) - NVL(DESCONTO_NOTA, 0)"
        "  FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :item",
        {{"item", item}});
    if (valor.rows.empty()) return;
    const double alvo = Centavos(NumRateio(valor.rows[0][0]));
    auto linhas = s.Execute(
        "SELECT O.ID_OBJETO_CUSTO_ITEM_ENTRADA, NVL(O.VALOR, 0) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O"
        " INNER JOIN KORVA_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_NOTA_ENTRADA = O.SEQUENCIAL_NOTA_ENTRADA"
        "   AND I.CODIGO_MATERIAL = O.CODIGO_MATERIAL AND I.CODIGO_ALMOXARIFADO = O.CODIGO_ALMOXARIFADO"
        " WHERE I.SEQUENCIAL_ITEM_ENTRADA = :item ORDER BY O.ID_OBJETO_CUSTO_ITEM_ENTRADA",
        {{"item", item}});
    double total = 0;
    for (auto& r : linhas.rows) total += NumRateio(r[1]);
    if (linhas.rows.empty() || total == 0) return;
    double distribuido = 0;
    for (size_t i = 0; i < linhas.rows.size(); ++i) {
        const bool ultima = i + 1 == linhas.rows.size();
        const double novo = ultima ? Centavos(alvo - distribuido) : Centavos(alvo * NumRateio(linhas.rows[i][1]) / total);
        distribuido += novo;
        s.Execute("UPDATE KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET VALOR = :valor WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :id",
                  {{"valor", Variant(novo)}, {"id", linhas.rows[i][0]}});
    }
}

}  // namespace

void RegisterRateioNota() {
    ora::RegisterProcedure("KORVA_MAT.PKG_ITEM_ENTRADA.ATUALIZAR_DISTRIBUICAO_FINANC", {{"SEQUENCIAL_ITEM_ENTRADA"}},
                           [](Session& s, Args& a) {
                               if (!a[0].IsNull()) RecalculaDistribuicao(s, a[0]);
                               return Variant();
                           });
    ora::RegisterProcedure("KORVA_MAT.PKG_ITEM_ENTRADA.ATUALIZAR_DISTRIBUICAO_FINANC",
                           {{"SEQUENCIAL_ITEM_ENTRADA"},
                            {"OLD_DESCONTO_NOTA"},
                            {"OLD_DESPESAS_ACESSORIAS"},
                            {"NEW_DESCONTO_NOTA"},
                            {"NEW_DESPESAS_ACESSORIAS"}},
                           [](Session& s, Args& a) {
                               if (!a[0].IsNull()) AtualizaDistribuicao(s, a);
                               return Variant();
                           });
    // The value of the material's items in the invoice less their share of
    // the note discount (the discount over the goods total), to 6 places.
    ora::RegisterFunction(
        "KORVA_MAT.CALCULA_VALOR_UNITARIO", {{"P_SEQUENCIAL_NOTA"}, {"P_CODIGO_MATERIAL"}, {"P_DESCONTO"}, {"P_TOTAL"}},
        [](Session& s, Args& a) {
            auto r = s.Execute("SELECT NVL(SUM(NVL(VALOR_TOTAL, 0)), 0) FROM KORVA_MAT.ITEM_ENTRADA"
                               " WHERE SEQUENCIAL_NOTA_ENTRADA = :k AND CODIGO_MATERIAL = :m",
                               {{"k", a[0]}, {"m", a[1]}});
            const double valor = r.rows.empty() ? 0.0 : NumRateio(r.rows[0][0]);
            const double total = NumRateio(a[3]);
            const double liquido = total > 0 ? valor - valor * NumRateio(a[2]) / total : valor;
            return Variant(std::round(liquido * 1e6) / 1e6);
        },
        ora::ValueKind::Number);
    // KORVA.FORMATA_CNPJ: a CNPJ (14 digits) or CPF (11) with its punctuation; any other text as it is.
    ora::RegisterFunction(
        "KORVA.FORMATA_CNPJ", {{"P_CNPJ"}},
        [](Session&, Args& a) {
            if (a[0].IsNullOrEmpty()) return rtl::Null();
            const std::string texto = a[0].AsString();
            const std::string d = rtl::OnlyDigits(texto);
            if (d.size() == 14)
                return Variant(d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) +
                               "-" + d.substr(12, 2));
            if (d.size() == 11)
                return Variant(d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9, 2));
            return Variant(texto);
        },
        ora::ValueKind::Text);
}

}  // namespace server::packages
