// Stand-ins of the servers' item-tax computations that the item editor
// only calls: the IBS/CBS row of the tax reform (computed from the
// arguments it receives) and the item's social-security retention.
#include <string>
#include <vector>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"
#include "platform/rtl/strings.h"

namespace server::packages {

namespace {

using rtl::Variant;

double NReforma(const Variant& v) { return v.IsNull() ? 0.0 : v.AsFloat(); }

// The arguments of the IBS/CBS computation, in the order the callers pass them.
const std::vector<std::string>& ParametrosReforma() {
    static const std::vector<std::string> p = {
        "P_UF_DESTINO", "P_ID_CIDADE", "P_ID_CNAE", "P_ID_CLASSIFICACAO_FISCAL", "P_DATA_EMISSAO",
        "P_ID_CCLASSTRIB_IBS_CBS_DEV", "P_ID_ENTIDADE", "P_CALCULA_BASE_IBS_CBS", "P_BASE_CALCULO_IBS_CBS",
        "P_VALOR_TOTAL_PRODUTO", "P_VALOR_SERVICO", "P_VALOR_FRETE", "P_VALOR_SEGURO", "P_VALOR_OUTRAS_DESPESAS",
        "P_VALOR_IS", "P_VALOR_IMPOSTO_IMP", "P_VALOR_DESCONTO", "P_VALOR_PIS", "P_VALOR_COFINS", "P_VALOR_ICMS",
        "P_VALOR_ICMS_UF_DEST", "P_VALOR_FCP", "P_VALOR_FCP_UF_DEST", "P_VALOR_ICMS_MONO", "P_VALOR_ISSQN",
        "P_CALCULA_VALOR_IBS_UF", "P_VALOR_IBS_UF", "P_CALCULA_VALOR_IBS_MUN", "P_VALOR_IBS_MUN", "P_ENTRADA",
        "P_MODELO_DOCUMENTO", "P_ALIQUOTA_IBS_UF", "P_ALIQUOTA_RED_IBS_UF", "P_PERC_DIFERIMENTO_IBS_UF",
        "P_ALIQUOTA_IBS_MUN", "P_ALIQUOTA_RED_IBS_MUN", "P_PERC_DIFERIMENTO_IBS_MUN", "P_ALIQUOTA_EFETIVA_IBS",
        "P_ALIQUOTA_CBS", "P_ALIQUOTA_RED_CBS", "P_PERC_DIFERIMENTO_CBS", "P_ALIQUOTA_EFETIVA_CBS"};
    return p;
}

const std::vector<std::string>& ColunasReforma() {
    static const std::vector<std::string> c = {
        "CST_IBS_CBS", "ID_CCLASSTRIB_IBS_CBS", "BASE_CALCULO_IBS_CBS", "ALIQUOTA_IBS_UF", "PERC_DIFERIMENTO_IBS_UF",
        "VALOR_DIFERIMENTO_IBS_UF", "VALOR_IBS_UF_DEVOLVIDO", "ALIQUOTA_REDUCAO_IBS_UF", "ALIQUOTA_EFETIVA_IBS_UF",
        "VALOR_IBS_UF", "ALIQUOTA_IBS_MUN", "PERC_DIFERIMENTO_IBS_MUN", "VALOR_DIFERIMENTO_IBS_MUN",
        "VALOR_IBS_MUN_DEVOLVIDO", "ALIQUOTA_REDUCAO_IBS_MUN", "ALIQUOTA_EFETIVA_IBS_MUN", "VALOR_IBS_MUN", "VALOR_IBS",
        "ALIQUOTA_CBS", "PERC_DIFERIMENTO_CBS", "VALOR_DIFERIMENTO_CBS", "VALOR_CBS_DEVOLVIDO", "ALIQUOTA_REDUCAO_CBS",
        "ALIQUOTA_EFETIVA_CBS", "VALOR_CBS", "ALIQUOTA_IBS_UF_GOV", "VALOR_IBS_UF_GOV", "ALIQUOTA_IBS_MUN_GOV",
        "VALOR_IBS_MUN_GOV", "ALIQUOTA_CBS_GOV", "VALOR_CBS_GOV"};
    return c;
}

// The test rates of the transition year when the item brings none.
constexpr double kIbsUf = 0.1, kIbsMun = 0, kCbs = 0.9;

}  // namespace

void RegisterTributosReforma() {
    // One row from the arguments: the base (the goods, freight, insurance,
    // expenses and import tax less the discount and the taxes that leave
    // it) unless the caller sends its own, each sphere's rate less its
    // reduction, the deferred part apart; a value the caller keeps comes
    // back as sent. Situation "000" (classification 1), or "410" with
    // classification 2 on a return.
    ora::RegisterTableFunction(
        "KORVA_FIS.PKG_REFORMA_TRIBUTARIA_CONSUMO.CALCULA_IMPOSTOS_REFORMA_TRIB", ParametrosReforma(),
        ColunasReforma(), [](ora::Session&, const std::vector<Variant>& a) {
            auto v = [&a](size_t i) { return i < a.size() ? NReforma(a[i]) : 0.0; };
            double base = v(8);
            if (v(7) == 1)
                base = v(9) + v(11) + v(12) + v(13) + v(15) - v(16) - v(17) - v(18) - v(19) - v(20) - v(21) - v(22) -
                       v(23) - v(24);
            if (base < 0) base = 0;
            struct Esfera {
                double aliquota, reducao, efetiva, diferimento, valorDif, valor;
            };
            auto esfera = [&](double aliquota, double padrao, double reducao, double perc, bool calcula,
                              double enviado) {
                Esfera e{};
                e.aliquota = aliquota > 0 ? aliquota : padrao;
                e.reducao = reducao;
                e.efetiva = e.aliquota * (1 - reducao / 100);
                e.diferimento = perc;
                const double bruto = base * e.efetiva / 100;
                e.valorDif = bruto * perc / 100;
                e.valor = calcula ? bruto - e.valorDif : enviado;
                return e;
            };
            const Esfera uf = esfera(v(31), kIbsUf, v(32), v(33), v(25) == 1, v(26));
            const Esfera mun = esfera(v(34), kIbsMun, v(35), v(36), v(27) == 1, v(28));
            const Esfera cbs = esfera(v(38), kCbs, v(39), v(40), true, 0);
            const bool devolucao = v(5) == 2;
            ora::TableResult t;
            t.columns = ColunasReforma();
            t.rows.push_back({Variant(std::string(devolucao ? "410" : "000")), Variant(devolucao ? 2.0 : 1.0),
                              Variant(base), Variant(uf.aliquota), Variant(uf.diferimento), Variant(uf.valorDif),
                              Variant(0.0), Variant(uf.reducao), Variant(uf.efetiva), Variant(uf.valor),
                              Variant(mun.aliquota), Variant(mun.diferimento), Variant(mun.valorDif), Variant(0.0),
                              Variant(mun.reducao), Variant(mun.efetiva), Variant(mun.valor),
                              Variant(uf.valor + mun.valor), Variant(cbs.aliquota), Variant(cbs.diferimento),
                              Variant(cbs.valorDif), Variant(0.0), Variant(cbs.reducao), Variant(cbs.efetiva),
                              Variant(cbs.valor), Variant(0.0), Variant(0.0), Variant(0.0), Variant(0.0),
                              Variant(0.0), Variant(0.0)});
            return t;
        });

    // The principal retention is base x rate / 100; the additional one the
    // sum of the three special bases at their rates.
    ora::RegisterProcedure(
        "KORVA_MAT.PKG_ITEM_ENTRADA.CALCULAR_IMPOSTOS_PREVIDENCIA",
        {{"P_PREV_BASE_CALCULO"}, {"P_PREV_ALIQUOTA"}, {"P_VALOR_PRINCIPAL", ora::ArgMode::InOut},
         {"P_PREV_BASE_15_ANOS"}, {"P_PREV_ALIQUOTA_15_ANOS"}, {"P_PREV_BASE_20_ANOS"}, {"P_PREV_ALIQUOTA_20_ANOS"},
         {"P_PREV_BASE_25_ANOS"}, {"P_PREV_ALIQUOTA_25_ANOS"}, {"P_VALOR_ADICIONAL", ora::ArgMode::InOut}},
        [](ora::Session&, std::vector<Variant>& a) -> Variant {
            a[2] = Variant(NReforma(a[0]) * NReforma(a[1]) / 100);
            a[9] = Variant(NReforma(a[3]) * NReforma(a[4]) / 100 + NReforma(a[5]) * NReforma(a[6]) / 100 + NReforma(a[7]) * NReforma(a[8]) / 100);
            return Variant();
        });
}

}  // namespace server::packages
