// Stand-ins of the fiscal packages the frame's tax helpers call: whether the
// consumption-tax reform is in force on a date (from the start date in the
// system settings) and whether a product falls under single-phase fuel
// taxation (its ANP code has an ad-rem rate row).
#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"

namespace server::packages {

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
}

}  // namespace server::packages
