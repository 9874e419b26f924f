// Stand-ins of the fiscal packages the frame's tax helpers call: whether the
// consumption-tax reform is in force on a date (from the start date in the
// system settings) and whether a product falls under single-phase fuel
// taxation (its ANP code has an ad-rem rate row).
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

namespace {

// A whole number below a thousand million in Spanish words ("mil", "un
// millón"; "un" before a noun, as amounts are written).
std::string EnteroEnPalabras(long long n) {
    static const char* const unidades[] = {"cero", "un", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho",
                                           "nueve", "diez", "once", "doce", "trece", "catorce", "quince",
                                           "dieciséis", "diecisiete", "dieciocho", "diecinueve", "veinte",
                                           "veintiún", "veintidós", "veintitrés", "veinticuatro", "veinticinco",
                                           "veintiséis", "veintisiete", "veintiocho", "veintinueve"};
    static const char* const decenas[] = {"", "", "", "treinta", "cuarenta", "cincuenta", "sesenta", "setenta",
                                          "ochenta", "noventa"};
    static const char* const centenas[] = {"", "ciento", "doscientos", "trescientos", "cuatrocientos", "quinientos",
                                           "seiscientos", "setecientos", "ochocientos", "novecientos"};
    auto menorMil = [&](int v) {
        std::string t;
        if (v == 100) return std::string("cien");
        if (v >= 100) t = centenas[v / 100];
        const int r = v % 100;
        if (r == 0) return t;
        if (!t.empty()) t += " ";
        if (r < 30) return t + unidades[r];
        t += decenas[r / 10];
        if (r % 10) t += std::string(" y ") + unidades[r % 10];
        return t;
    };
    if (n == 0) return unidades[0];
    std::string t;
    const long long millones = n / 1000000, miles = (n / 1000) % 1000, resto = n % 1000;
    if (millones) t = millones == 1 ? "un millón" : menorMil(static_cast<int>(millones)) + " millones";
    if (miles) t += std::string(t.empty() ? "" : " ") + (miles == 1 ? "mil" : menorMil(static_cast<int>(miles)) + " mil");
    if (resto) t += std::string(t.empty() ? "" : " ") + menorMil(static_cast<int>(resto));
    return t;
}

// A whole number below a million million in English words, as an amount is
// written on an export invoice ("one thousand two hundred fifty",
// "twenty-one").
std::string IntegerInWords(long long n) {
    static const char* const units[] = {"zero",    "one",     "two",       "three",    "four",
                                        "five",    "six",     "seven",     "eight",    "nine",
                                        "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                        "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    static const char* const tens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty",
                                       "ninety"};
    auto belowThousand = [&](int v) {
        std::string t;
        if (v >= 100) t = std::string(units[v / 100]) + " hundred";
        const int r = v % 100;
        if (r == 0) return t;
        if (!t.empty()) t += " ";
        if (r < 20) return t + units[r];
        t += tens[r / 10];
        if (r % 10) t += std::string("-") + units[r % 10];
        return t;
    };
    if (n == 0) return units[0];
    static const struct {
        long long size;
        const char* name;
    } scales[] = {{1000000000LL, " billion"}, {1000000LL, " million"}, {1000LL, " thousand"}, {1LL, ""}};
    std::string t;
    for (const auto& e : scales) {
        const int part = static_cast<int>((n / e.size) % 1000);
        if (part == 0) continue;
        t += (t.empty() ? "" : " ") + belowThousand(part) + e.name;
    }
    return t;
}

// An amount split into its whole part and cents, and the name of its
// currency index (empty when the index is not given or has no name).
struct ValorExtenso {
    long long inteiro = 0;
    int centavos = 0;
    std::string moeda;
};

ValorExtenso PartesExtenso(ora::Session& s, const rtl::Variant& valor, const rtl::Variant& indice) {
    ValorExtenso r;
    const double v = std::round(std::fabs(valor.AsFloat()) * 100) / 100;
    r.inteiro = static_cast<long long>(v);
    r.centavos = static_cast<int>(std::llround((v - static_cast<double>(r.inteiro)) * 100));
    if (!indice.IsNullOrEmpty()) {
        auto q = s.Execute("SELECT DESCRICAO FROM KORVA_FIN.INDICE WHERE CODIGO_INDICE = :i", {{"i", indice}});
        if (!q.rows.empty() && !q.rows[0][0].IsNullOrEmpty()) r.moeda = " " + q.rows[0][0].AsString();
    }
    return r;
}

// The cents as "NN/100" after the given word.
std::string CentavosExtenso(int centavos, const char* conjuncao) {
    if (!centavos) return {};
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", centavos);
    return std::string(" ") + conjuncao + " " + buf + "/100";
}

}  // namespace

void RegisterFiscal() {
    using ora::Session;
    using rtl::Variant;
    using Args = std::vector<Variant>;

    // The word of an MDF-e situation letter; an unknown letter comes back as it is.
    ora::RegisterFunction(
        "KORVA_FIS.PKG_MDFE.DESCRICAO_SITUACAO", {{"P_SITUACAO"}},
        [](Session&, Args& a) {
            static const struct {
                const char* letra;
                const char* descricao;
            } kSituacoesMDFe[] = {{"D", "Digitação"},  {"P", "Processamento"}, {"A", "Autorizado"},
                                  {"C", "Cancelado"},  {"E", "Encerrado"},     {"R", "Rejeitado"},
                                  {"G", "Denegado"}};
            const std::string letra = a[0].IsNullOrEmpty() ? std::string() : a[0].AsString();
            for (const auto& s : kSituacoesMDFe)
                if (letra == s.letra) return Variant(std::string(s.descricao));
            return letra.empty() ? Variant() : Variant(letra);
        },
        ora::ValueKind::Text);

    // 1 from the settings' INICIO_REFORMA_TRIBUTARIA on, 0 before it or when unset.
    ora::RegisterFunction(
        "KORVA_FIS.PKG_REFORMA_TRIBUTARIA_CONSUMO.REFORMA_TRIBUTARIA_ATIVA", {{"P_DATA_REFERENCIA"}},
        [](Session& s, Args& a) {
            auto r = s.Execute(
                "SELECT CASE WHEN C.INICIO_REFORMA_TRIBUTARIA IS NOT NULL"
                " AND TRUNC(NVL(:d, SYSDATE)) >= TRUNC(C.INICIO_REFORMA_TRIBUTARIA) THEN 1 ELSE 0 END"
                " FROM KORVA.CONFIG_KORVA C",
                {{"d", a[0]}});
            return r.rows.empty() ? Variant(0) : r.rows[0][0];
        },
        ora::ValueKind::Number);

    // The same for a CT-e's issue day; 0 for a CT-e that does not exist.
    ora::RegisterFunction(
        "KORVA_FIS.PKG_REFORMA_TRIBUTARIA_CONSUMO.REFORMA_TRIBUTARIA_ATIVA_CTE", {{"P_ID_CTE"}},
        [](Session& s, Args& a) {
            auto r = s.Execute(
                "SELECT CASE WHEN C.INICIO_REFORMA_TRIBUTARIA IS NOT NULL"
                " AND TRUNC(T.DATA_EMISSAO) >= TRUNC(C.INICIO_REFORMA_TRIBUTARIA) THEN 1 ELSE 0 END"
                " FROM KORVA_FIS.CTE T, KORVA.CONFIG_KORVA C WHERE T.ID_CTE = :id",
                {{"id", a[0]}});
            return r.rows.empty() ? Variant(0) : r.rows[0][0];
        },
        ora::ValueKind::Number);

    // 1 when the product's ANP code is among the single-phase fuels, else 0.
    // The type (entry or exit) does not change the answer here.
    ora::RegisterFunction(
        "KORVA_VEN.PKG_PRODUTO_ORIGEM_COMBUSTIVEL.PRODUTO_TRIBUTACAO_MONOFASICA", {{"P_SEQUENCIAL_PRODUTO"}, {"P_TIPO"}},
        [](Session& s, Args& a) {
            if (a[0].IsNull()) return Variant(0);
            auto r = s.Execute(
                "SELECT COUNT(*) FROM KORVA_VEN.PRODUTO P"
                " INNER JOIN KORVA_FIS.COMBUSTIVEIS_TRIB_MONOFASIC C ON C.CODIGO_PRODUTO_ANP = P.CODIGO_PRODUTO_ANP"
                " WHERE P.SEQUENCIAL_PRODUTO = :p",
                {{"p", a[0]}});
            return Variant(r.rows[0][0].AsInteger() > 0 ? 1 : 0);
        },
        ora::ValueKind::Number);

    // KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL: the accounting posting notes
    // each inconsistency it meets (REGISTRA_INCONSISTENCIA, kept in the
    // session until the posting's error is handled); GRAVA_INCONSISTENCIA
    // writes them to INCONSISTENCIA_CONTABILIZACAO and ZERA_INCONSISTENCIA
    // forgets them. Nothing here commits.
    static const char* const kIncCampos[] = {"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO",
                                             "DESCRICAO_ERRO"};
    static const std::string kInc = "PKG_INCONSISTENCIA_CONTABIL.";
    auto contagem = [](Session& s) {
        Variant n = s.Get(kInc + "N");
        return n.IsNull() ? 0 : static_cast<int>(n.AsInteger());
    };
    ora::RegisterProcedure(
        "KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA",
        {{"P_CODIGO_EMPRESA"}, {"P_DATA"}, {"P_CHAVE"}, {"P_ESPECIE"}, {"P_DOCUMENTO"}, {"P_DESCRICAO_ERRO"}},
        [contagem](Session& s, Args& a) {
            int n = contagem(s);
            for (size_t i = 0; i < 6; ++i) s.Set(kInc + std::to_string(n) + "." + kIncCampos[i], a[i]);
            s.Set(kInc + "N", Variant(n + 1));
            return Variant();
        });
    ora::RegisterProcedure("KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", {}, [contagem](Session& s, Args&) {
        int n = contagem(s);
        for (int r = 0; r < n; ++r) {
            ora::BindList binds;
            for (size_t i = 0; i < 6; ++i)
                binds.push_back({"p" + std::to_string(i), s.Get(kInc + std::to_string(r) + "." + kIncCampos[i])});
            s.Execute(
                "INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"
                " (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)"
                " VALUES (:p0, :p1, :p2, :p3, :p4, :p5)",
                binds);
        }
        s.Set(kInc + "N", Variant(0));
        return Variant();
    });
    ora::RegisterProcedure("KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", {}, [](Session& s, Args&) {
        s.Set(kInc + "N", Variant(0));
        return Variant();
    });

    // The titles a VAT-retention voucher covers, in number order, separated
    // by ", "; empty for a voucher without titles.
    ora::RegisterFunction(
        "KORVA_FIS.PKG_COMPROVANTE_RETENCAO_IVA.RETORNA_TITULOS_COMPROVANTE", {{"P_ID_RELACIONAMENTO_RETENCAO_IVA"}},
        [](Session& s, Args& a) {
            auto r = s.Execute(
                "SELECT NUMERO_TITULO FROM KORVA_FIS.COMPROVANTE_RETENCAO_IVA_TITULO"
                " WHERE ID_RELACIONAMENTO_RETENCAO_IVA = :id ORDER BY NUMERO_TITULO",
                {{"id", a[0]}});
            std::string t;
            for (const auto& row : r.rows) t += (t.empty() ? "" : ", ") + row[0].AsString();
            return t.empty() ? rtl::Null() : Variant(t);
        },
        ora::ValueKind::Text);

    // KORVA.EXTENSO_ESPANHOL: an amount in Spanish words followed by the
    // currency index's name, the cents as "con NN/100".
    ora::RegisterFunction(
        "KORVA.EXTENSO_ESPANHOL", {{"P_VALOR"}, {"P_CODIGO_INDICE"}},
        [](Session& s, Args& a) {
            if (a[0].IsNullOrEmpty()) return rtl::Null();
            const ValorExtenso v = PartesExtenso(s, a[0], a[1]);
            return Variant(EnteroEnPalabras(v.inteiro) + v.moeda + CentavosExtenso(v.centavos, "con"));
        },
        ora::ValueKind::Text);

    // KORVA.EXTENSO_INGLES: the same in English words, the cents as
    // "and NN/100".
    ora::RegisterFunction(
        "KORVA.EXTENSO_INGLES", {{"P_VALOR"}, {"P_CODIGO_INDICE"}},
        [](Session& s, Args& a) {
            if (a[0].IsNullOrEmpty()) return rtl::Null();
            const ValorExtenso v = PartesExtenso(s, a[0], a[1]);
            return Variant(IntegerInWords(v.inteiro) + v.moeda + CentavosExtenso(v.centavos, "and"));
        },
        ora::ValueKind::Text);
}

}  // namespace server::packages
