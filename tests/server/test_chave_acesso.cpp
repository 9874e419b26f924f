// The access keys of the demo store and the store's key rule: every key of
// every key column has its check digit, the documents the companies issue
// carry the key of their own fields, a document is named by one key
// wherever the store names it, and the emission form of an NF-e moves its
// key and its contingency's moment and reason while the authority has not
// accepted it.
#include <map>
#include <string>
#include <vector>

#include "platform/rtl/timezone.h"
#include "server_test_util.h"
#include "support/chave_acesso.h"

namespace servertest {
namespace {

class ChavesAcesso : public StoreTest {
protected:
    // The rows of `sql`, each column as text ("" for null).
    std::vector<std::vector<std::string>> Linhas(const std::string& sql) {
        auto st = conn->Prepare(sql);
        st->Execute();
        std::vector<std::vector<std::string>> linhas;
        while (st->Fetch()) {
            std::vector<std::string> l;
            for (size_t i = 0; i < st->Columns().size(); ++i) {
                const rtl::Variant v = st->Value(static_cast<int>(i));
                l.push_back(v.IsNullOrEmpty() ? std::string() : v.AsString());
            }
            linhas.push_back(l);
        }
        return linhas;
    }
    static std::string Zeros(const std::string& s, size_t n) {
        const std::string d = rtl::OnlyDigits(s);
        return std::string(n > d.size() ? n - d.size() : 0, '0') + d;
    }
    // Every 44-digit value of a column named for a key, with where it is.
    struct Valor {
        std::string chave, onde;
    };
    std::vector<Valor> TodasAsChaves() {
        std::vector<Valor> valores;
        for (const auto& c : Linhas("SELECT OWNER, TABLE_NAME, COLUMN_NAME FROM ALL_TAB_COLUMNS"
                                    " WHERE COLUMN_NAME LIKE '%CHAVE%' AND OWNER IS NOT NULL")) {
            const std::string tabela = c[0] + "." + c[1];
            for (const auto& l : Linhas("SELECT TO_CHAR(" + c[2] + ") FROM " + tabela + " WHERE " + c[2] +
                                        " IS NOT NULL"))
                if (l[0].size() == 44 && rtl::IsDigits(l[0])) valores.push_back({l[0], tabela + "." + c[2]});
        }
        return valores;
    }
};

TEST_F(ChavesAcesso, EveryKeyOfTheDemoStoreHasItsCheckDigitAndOneDocumentHasOneKey) {
    const auto valores = TodasAsChaves();
    ASSERT_GT(valores.size(), 80u);
    // A document (issuer, model, series and number) is named by one key;
    // but 307, typed by hand with the number of 303, which the authority
    // refuses with 539.
    const std::string repetida =
        Text(One(*conn, "SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9307"));
    std::map<std::string, Valor> porDocumento;
    for (const Valor& v : valores) {
        EXPECT_EQ(v.chave, teste::ChaveComDigito(v.chave.substr(0, 43))) << v.onde;
        if (v.chave == repetida) continue;
        const auto [it, novo] = porDocumento.emplace(v.chave.substr(6, 28), v);
        if (!novo) {
            EXPECT_EQ(v.chave, it->second.chave) << v.onde << " / " << it->second.onde;
        }
    }
}

// The key of each document the companies issue is its fields' concatenation:
// the state, the year and month of its issue (which follows the day the
// store was made), the issuer's CNPJ, model, series, number, its emission
// form, its numeric code and the check digit.
TEST_F(ChavesAcesso, TheDocumentsTheCompaniesIssueCarryTheKeyOfTheirOwnFields) {
    struct Documento {
        const char* tipo;
        const char* sql;  // id, cUF, YYMM, CNPJ, model, series, number, form, code, key
    } documentos[] = {
        {"NF-e",
         "SELECT N.ID_NOTA_FISCAL, TO_CHAR(KORVA.CODIGO_UF_IBGE(E.UF)), TO_CHAR(N.DATA_EMISSAO, 'YYMM'), E.CGC,"
         "       NVL(M.CODIGO_MODELO_DOCUMENTO, '55'), N.SERIE, TO_CHAR(N.NUMERO_DOCUMENTO),"
         "       TO_CHAR(NVL(N.FORMA_EMISSAO, 1)), TO_CHAR(N.SENHA_CHAVE_ACESSO), N.CHAVE_ACESSO"
         "  FROM KORVA_NFE.NOTA_FISCAL N JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA"
         "  LEFT JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
         "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD M"
         "    ON M.ID_MODELO_DOCUMENTO_EFD = NVL(N.ID_MODELO_DOCUMENTO_EFD, NE.ID_MODELO_DOCUMENTO_EFD)"
         " WHERE N.EMITENTE = 1 AND N.CHAVE_ACESSO IS NOT NULL AND N.NUMERO_DOCUMENTO IS NOT NULL"},
        {"CT-e",
         "SELECT C.ID_CTE, NVL(TO_CHAR(C.EMITENTE_UF_CODIGO_IBGE), TO_CHAR(KORVA.CODIGO_UF_IBGE(E.UF))),"
         "       TO_CHAR(C.DATA_EMISSAO, 'YYMM'), NVL(C.EMITENTE_CNPJ, E.CGC), NVL(C.MODELO_DOCUMENTO_FISCAL, '57'),"
         "       C.SERIE, TO_CHAR(C.NUMERO_DOCUMENTO), TO_CHAR(NVL(C.FORMA_EMISSAO, 1)),"
         "       SUBSTR(C.CHAVE_ACESSO, 36, 8), C.CHAVE_ACESSO"
         "  FROM KORVA_FIS.CTE C JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = C.CODIGO_EMPRESA"
         " WHERE NVL(C.CTE_IMPORTADO_TERCEIRO, 0) <> 1 AND C.CHAVE_ACESSO IS NOT NULL"},
        {"MDF-e",
         "SELECT M.ID_MDFE, NVL(TO_CHAR(M.EMITENTE_UF_CODIGO_IBGE), TO_CHAR(KORVA.CODIGO_UF_IBGE(E.UF))),"
         "       TO_CHAR(M.DATA_EMISSAO, 'YYMM'), NVL(M.EMITENTE_CNPJ, E.CGC), NVL(M.MODELO_CODIGO_DOCUMENTO, '58'),"
         "       M.SERIE, TO_CHAR(M.NUMERO_MDFE), TO_CHAR(NVL(M.FORMA_EMISSAO, 1)), TO_CHAR(M.ID_MDFE),"
         "       M.CHAVE_ACESSO || '|' || M.CHAVE_ACESSO_DIGITO"
         "  FROM KORVA_FIS.MDFE M JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = M.CODIGO_EMPRESA"
         " WHERE M.CHAVE_ACESSO IS NOT NULL"},
    };
    std::map<std::string, int> porTipo;
    for (const Documento& d : documentos) {
        for (const auto& l : Linhas(d.sql)) {
            SCOPED_TRACE(std::string(d.tipo) + " " + l[0]);
            std::string chave = l[9];
            if (std::string(d.tipo) == "MDF-e") {
                // The stored check digit is the key's.
                EXPECT_EQ(chave.substr(45), chave.substr(43, 1));
                chave = chave.substr(0, 44);
            }
            const std::string esperada =
                teste::ChaveComDigito(Zeros(l[1], 2) + l[2] + Zeros(l[3], 14) + Zeros(l[4], 2) +
                                      Zeros(l[5].empty() ? "1" : l[5], 3) + Zeros(l[6], 9) + l[7] + Zeros(l[8], 8));
            EXPECT_EQ(chave, esperada);
            ++porTipo[d.tipo];
        }
    }
    EXPECT_GT(porTipo["NF-e"], 10);
    EXPECT_GE(porTipo["CT-e"], 8);
    EXPECT_GE(porTipo["MDF-e"], 3);
    // The EPEC notes carry form 4; the register's invoice of an own NF-e its key.
    EXPECT_EQ(Text(One(*conn, "SELECT SUBSTR(CHAVE_ACESSO, 35, 1) FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9207")),
              "4");
    EXPECT_EQ(Text(One(*conn, "SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA E JOIN KORVA_NFE.NOTA_FISCAL N"
                              " ON N.ID_NOTA_FISCAL = E.ID_NOTA_FISCAL WHERE N.EMITENTE = 1"
                              " AND NVL(E.CHAVE_ACESSO_NFE, '-') <> NVL(N.CHAVE_ACESSO, '-')")),
              "0");
}

// The emission form stored on note 301 moves its key (form digit, check
// digit; the numeric code kept) and keeps the moment it entered that
// contingency and the clerk's reason; back in normal emission the key is
// the normal one again and neither moment nor reason stays. A note the
// authority authorised keeps its key: another form is refused.
TEST_F(ChavesAcesso, TheNotesEmissionFormMovesItsKeyUntilTheAuthorityAcceptedIt) {
    const std::string normal =
        Text(One(*conn, "SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9301"));
    ASSERT_EQ(normal.substr(34, 1), "1");
    auto forma = [&](int f, const std::string& motivo) {
        Exec(*conn, "BEGIN KORVA_NFE.PKG_NOTA_FISCAL.SETARFORMAEMISSAO(:id, :f, :j); END;",
             {{"id", rtl::Variant(9301)}, {"f", rtl::Variant(f)}, {"j", rtl::Variant(motivo)}});
    };
    auto coluna = [&](const std::string& c) {
        return Text(One(*conn, "SELECT " + c + " FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9301"));
    };
    struct Caso {
        int forma;
        const char* motivo;
    } casos[] = {{6, "Falha de comunicação com a SEFAZ"}, {4, "Queda de energia no escritório"},
                 {7, "Falha de comunicação com a SEFAZ"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.forma);
        forma(c.forma, c.motivo);
        const std::string chave = teste::ChaveNaForma(normal, c.forma);
        EXPECT_EQ(coluna("CHAVE_ACESSO"), chave);
        // The view gives the moment as it gives the issue's.
        EXPECT_EQ(Text(One(*conn, "SELECT SUBSTR(DH_CONTINGENCIA, 20) || ' ' || SUBSTR(DH_EMISSAO, 20)"
                                  "  FROM KORVA_NFE.VW_NFE2 WHERE ID_NOTA_FISCAL = 9301")),
                  "-03:00 -03:00");
        EXPECT_EQ(Text(One(*conn, "SELECT DH_CONTINGENCIA FROM KORVA_NFE.VW_NFE2 WHERE ID_NOTA_FISCAL = 9301")),
                  coluna("KORVA_MAT.DATA_HORA_UF(CONTINGENCIA_DATA, 'SC')"));
        EXPECT_EQ(coluna("JUSTIFICATIVA_CONTINGENCIA"), c.motivo);
        EXPECT_EQ(Text(One(*conn, "SELECT CHAVE_ACESSO_NFE FROM KORVA_MAT.NOTA_ENTRADA WHERE ID_NOTA_FISCAL = 9301")),
                  chave);
    }
    // Stored again in the same form, the entry moment stays.
    const std::string entrada = coluna("TO_CHAR(CONTINGENCIA_DATA, 'DD/MM/YYYY HH24:MI:SS')");
    forma(7, "Falha de comunicação com a SEFAZ");
    EXPECT_EQ(coluna("TO_CHAR(CONTINGENCIA_DATA, 'DD/MM/YYYY HH24:MI:SS')"), entrada);

    forma(1, "");
    EXPECT_EQ(coluna("CHAVE_ACESSO"), normal);
    EXPECT_EQ(coluna("CONTINGENCIA_DATA"), "<null>");
    EXPECT_EQ(coluna("JUSTIFICATIVA_CONTINGENCIA"), "<null>");

    // The authorised note 303: its key is the one the authority holds.
    const std::string autorizada =
        Text(One(*conn, "SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9303"));
    EXPECT_NE(ErrorOf(*conn, "BEGIN KORVA_NFE.PKG_NOTA_FISCAL.SETARFORMAEMISSAO(9303, 6, 'Queda de energia'); END;")
                  .find("ORA-20002"),
              std::string::npos);
    EXPECT_EQ(Text(One(*conn, "SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9303")),
              autorizada);
}

// The key from its parts gives the keys of published NF-e (one of them
// issued in contingency, form 2) from their fields.
TEST_F(ChavesAcesso, TheKeyFromItsPartsIsThatOfPublishedNotes) {
    struct Caso {
        const char *uf, *emissao, *cnpj, *modelo, *serie, *numero, *forma, *codigo, *chave;
    } casos[] = {
        {"PR", "17/07/2017", "06.117.473/0001-50", "55", "1", "46320", "2", "61275652",
         "41170706117473000150550010000463202612756525"},
        {"42", "20/07/2021", "75277525000178", "55", "3", "26663", "1", "76288549",
         "42210775277525000178550030000266631762885493"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Text(One(*conn,
                           "SELECT KORVA.MONTA_CHAVE_ACESSO(:uf, TO_DATE(:d, 'DD/MM/YYYY'), :cnpj, :m, :s, :n, :f, :c)"
                           "  FROM DUAL",
                           {{"uf", rtl::Variant(c.uf)}, {"d", rtl::Variant(c.emissao)}, {"cnpj", rtl::Variant(c.cnpj)},
                            {"m", rtl::Variant(c.modelo)}, {"s", rtl::Variant(c.serie)},
                            {"n", rtl::Variant(c.numero)}, {"f", rtl::Variant(c.forma)},
                            {"c", rtl::Variant(c.codigo)}})),
                  c.chave);
    // Without a state or a month there is no key.
    EXPECT_EQ(Text(One(*conn, "SELECT KORVA.MONTA_CHAVE_ACESSO('XX', SYSDATE, '1', '55', '1', '1', '1', '1') FROM DUAL")),
              "<null>");
}

// The key names the month of the issue in the issuer's state, as its dhEmi
// is written, whatever the machine's zone: the store's date is the machine's
// wall time of the instant.
TEST_F(ChavesAcesso, TheKeysMonthIsTheIssuesMonthInTheIssuersState) {
    struct Caso {
        const char* instante;  // UTC
        const char *uf, *aamm;
    } casos[] = {
        {"2027-01-01T02:30:00Z", "SC", "2612"},  // 23:30 of 31 December in Santa Catarina
        {"2027-01-01T03:30:00Z", "SC", "2701"},  // 00:30 of 1 January
        {"2027-01-01T03:30:00Z", "13", "2612"},  // 23:30 in Amazonas, named by its code
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.instante) + " " + c.uf);
        rtl::TDateTime parede = 0;
        ASSERT_TRUE(rtl::TryISO8601ToLocal(c.instante, parede));
        const std::string chave =
            Text(One(*conn, "SELECT KORVA.MONTA_CHAVE_ACESSO(:uf, :d, '11222333000181', '55', '1', '301', '1', '1')"
                            "  FROM DUAL",
                     {{"uf", rtl::Variant(c.uf)}, {"d", rtl::Variant::FromDateTime(parede)}}));
        ASSERT_EQ(chave.size(), 44u);
        EXPECT_EQ(chave.substr(2, 4), c.aamm);
    }
}

}  // namespace
}  // namespace servertest
