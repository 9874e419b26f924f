// Stand-ins of the item's server computations of the tax reform and of the
// social-security retention.
//
// KORVA_FIS.PKG_REFORMA_TRIBUTARIA_CONSUMO.CALCULA_IMPOSTOS_REFORMA_TRIB, a
// table function of 42 arguments, records the arguments of each call in
// KORVA_FIS.REFORMA_TRIB_CHAMADA (one row per position, as text) and returns
// one row computed from them: the base (when asked to compute it) is the
// goods, services, freight, insurance, other expenses, selective tax and
// import tax less the discount and the taxes that leave the base (PIS,
// COFINS, ICMS, the destination's ICMS, FCP, single-phase ICMS, ISS); each
// sphere's rate is the one given or the test-year rate (state 0.1 %, city
// 0 %, CBS 0.9 %), reduced by the reduction given; the deferral is the
// percentage given of the gross value; the value is the gross less the
// deferral, or for the state and the city the value given when told not to
// compute it. CST "000" and classification 1, or the return classification
// given.
//
// KORVA_MAT.PKG_ITEM_ENTRADA.CALCULAR_IMPOSTOS_PREVIDENCIA: the principal
// retention base x rate / 100 and the additional one summed over the 15, 20
// and 25 year bases, each to the cent, in its in-out parameter.
#include <cmath>
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace server::packages {

namespace {

double N(const rtl::Variant& v) { return v.IsNull() ? 0.0 : v.AsFloat(); }
double Centavos(double v) { return rtl::SimpleRoundTo(v, -2); }

const char* const kArgumentos[] = {
    "P_UF_DESTINO", "P_ID_CIDADE", "P_ID_CNAE", "P_ID_CLASSIFICACAO_FISCAL", "P_DATA_EMISSAO",
    "P_ID_CCLASSTRIB_IBS_CBS_DEV", "P_ID_ENTIDADE", "P_CALCULA_BASE_IBS_CBS", "P_BASE_CALCULO_IBS_CBS",
    "P_VALOR_TOTAL_PRODUTO", "P_VALOR_SERVICO", "P_VALOR_FRETE", "P_VALOR_SEGURO", "P_VALOR_OUTRAS_DESPESAS",
    "P_VALOR_IS", "P_VALOR_IMPOSTO_IMP", "P_VALOR_DESCONTO", "P_VALOR_PIS", "P_VALOR_COFINS", "P_VALOR_ICMS",
    "P_VALOR_ICMS_UF_DEST", "P_VALOR_FCP", "P_VALOR_FCP_UF_DEST", "P_VALOR_ICMS_MONO", "P_VALOR_ISSQN",
    "P_CALCULA_VALOR_IBS_UF", "P_VALOR_IBS_UF", "P_CALCULA_VALOR_IBS_MUN", "P_VALOR_IBS_MUN", "P_ENTRADA",
    "P_MODELO_DOCUMENTO", "P_ALIQUOTA_IBS_UF", "P_ALIQUOTA_RED_IBS_UF", "P_PERC_DIFERIMENTO_IBS_UF",
    "P_ALIQUOTA_IBS_MUN", "P_ALIQUOTA_RED_IBS_MUN", "P_PERC_DIFERIMENTO_IBS_MUN", "P_ALIQUOTA_EFETIVA_IBS",
    "P_ALIQUOTA_CBS", "P_ALIQUOTA_RED_CBS", "P_PERC_DIFERIMENTO_CBS", "P_ALIQUOTA_EFETIVA_CBS"};

const char* const kColunas[] = {
    "CST_IBS_CBS", "ID_CCLASSTRIB_IBS_CBS", "BASE_CALCULO_IBS_CBS",
    "ALIQUOTA_IBS_UF", "PERC_DIFERIMENTO_IBS_UF", "VALOR_DIFERIMENTO_IBS_UF", "VALOR_IBS_UF_DEVOLVIDO",
    "ALIQUOTA_REDUCAO_IBS_UF", "ALIQUOTA_EFETIVA_IBS_UF", "VALOR_IBS_UF",
    "ALIQUOTA_IBS_MUN", "PERC_DIFERIMENTO_IBS_MUN", "VALOR_DIFERIMENTO_IBS_MUN", "VALOR_IBS_MUN_DEVOLVIDO",
    "ALIQUOTA_REDUCAO_IBS_MUN", "ALIQUOTA_EFETIVA_IBS_MUN", "VALOR_IBS_MUN", "VALOR_IBS",
    "ALIQUOTA_CBS", "PERC_DIFERIMENTO_CBS", "VALOR_DIFERIMENTO_CBS", "VALOR_CBS_DEVOLVIDO",
    "ALIQUOTA_REDUCAO_CBS", "ALIQUOTA_EFETIVA_CBS", "VALOR_CBS",
    "ALIQUOTA_IBS_UF_GOV", "VALOR_IBS_UF_GOV", "ALIQUOTA_IBS_MUN_GOV", "VALOR_IBS_MUN_GOV", "ALIQUOTA_CBS_GOV",
    "VALOR_CBS_GOV"};

// A value recorded as text: numbers with a point and without trailing
// zeros, dates as dd/mm/yyyy, a null as NULL.
std::string Texto(const rtl::Variant& v) {
    if (v.IsNull()) return "NULL";
    if (v.Type() == rtl::VarType::DateTime) return rtl::FormatDateTime("dd/mm/yyyy", v.AsDateTime());
    if (v.IsNumeric()) {
        rtl::FormatSettings ponto;
        ponto.DecimalSeparator = '.';
        return rtl::FloatToStr(v.AsFloat(), ponto);
    }
    return v.AsString();
}

}  // namespace

void RegisterTributosItem() {
    std::vector<std::string> argumentos(std::begin(kArgumentos), std::end(kArgumentos));
    std::vector<std::string> colunas(std::begin(kColunas), std::end(kColunas));
    ora::RegisterTableFunction(
        "KORVA_FIS.PKG_REFORMA_TRIBUTARIA_CONSUMO.CALCULA_IMPOSTOS_REFORMA_TRIB", argumentos, colunas,
        [colunas](ora::Session& s, const std::vector<rtl::Variant>& a) {
            // The call's arguments, in their positions.
            auto ultima = s.Execute("SELECT NVL(MAX(ID_CHAMADA), 0) FROM KORVA_FIS.REFORMA_TRIB_CHAMADA");
            const double chamada = N(ultima.rows[0][0]) + 1;
            for (size_t i = 0; i < a.size(); ++i) {
                // The issue date as a date, however the binding typed it.
                const rtl::Variant v = i == 4 && a[i].IsNumeric() ? rtl::Variant::FromDateTime(a[i].AsFloat()) : a[i];
                s.Execute("INSERT INTO KORVA_FIS.REFORMA_TRIB_CHAMADA (ID_CHAMADA, POSICAO, VALOR) VALUES (:c, :p, :v)",
                          {{"c", rtl::Variant(chamada)}, {"p", rtl::Variant(static_cast<double>(i + 1))},
                           {"v", rtl::Variant(Texto(v))}});
            }
            auto n = [&a](size_t i) { return i < a.size() ? N(a[i]) : 0.0; };
            const double base =
                n(7) == 1 ? Centavos(n(9) + n(10) + n(11) + n(12) + n(13) + n(14) + n(15) - n(16) - n(17) - n(18) -
                                     n(19) - n(20) - n(21) - n(22) - n(23) - n(24))
                          : n(8);
            struct Esfera {
                double aliquota, diferimento, reducao, efetiva, bruto, valorDiferido, valor;
            };
            auto esfera = [base](double aliquota, double padrao, double reducao, double diferimento) {
                Esfera e{};
                e.aliquota = aliquota > 0 ? aliquota : padrao;
                e.reducao = reducao;
                e.diferimento = diferimento;
                e.efetiva = e.aliquota * (1 - reducao / 100);
                e.bruto = Centavos(base * e.efetiva / 100);
                e.valorDiferido = Centavos(e.bruto * diferimento / 100);
                e.valor = e.bruto - e.valorDiferido;
                return e;
            };
            Esfera uf = esfera(n(31), 0.1, n(32), n(33));
            Esfera mun = esfera(n(34), 0, n(35), n(36));
            const Esfera cbs = esfera(n(38), 0.9, n(39), n(40));
            if (n(25) != 1) uf.valor = n(26);
            if (n(27) != 1) mun.valor = n(28);
            using V = rtl::Variant;
            const double classificacao = n(5) > 0 ? n(5) : 1;
            std::vector<V> linha = {V("000"), V(classificacao), V(base)};
            for (const Esfera* e : {&uf, &mun}) {
                for (double x : {e->aliquota, e->diferimento, e->valorDiferido, 0.0, e->reducao, e->efetiva, e->valor})
                    linha.push_back(V(x));
            }
            linha.push_back(V(uf.valor + mun.valor));
            for (double x : {cbs.aliquota, cbs.diferimento, cbs.valorDiferido, 0.0, cbs.reducao, cbs.efetiva, cbs.valor})
                linha.push_back(V(x));
            for (int i = 0; i < 6; ++i) linha.push_back(V(0.0));
            ora::TableResult r;
            r.columns = colunas;
            r.rows.push_back(linha);
            return r;
        });

    ora::RegisterProcedure(
        "KORVA_MAT.PKG_ITEM_ENTRADA.CALCULAR_IMPOSTOS_PREVIDENCIA",
        {{"P_PREV_BASE_CALCULO"},
         {"P_PREV_ALIQUOTA"},
         {"P_VALOR_PRINCIPAL", ora::ArgMode::InOut},
         {"P_PREV_BASE_15_ANOS"},
         {"P_PREV_ALIQUOTA_15_ANOS"},
         {"P_PREV_BASE_20_ANOS"},
         {"P_PREV_ALIQUOTA_20_ANOS"},
         {"P_PREV_BASE_25_ANOS"},
         {"P_PREV_ALIQUOTA_25_ANOS"},
         {"P_VALOR_ADICIONAL", ora::ArgMode::InOut}},
        [](ora::Session&, std::vector<rtl::Variant>& a) {
            a[2] = rtl::Variant(Centavos(N(a[0]) * N(a[1]) / 100));
            a[9] = rtl::Variant(Centavos(N(a[3]) * N(a[4]) / 100 + N(a[5]) * N(a[6]) / 100 + N(a[7]) * N(a[8]) / 100));
            return rtl::Variant();
        });
}

}  // namespace server::packages
