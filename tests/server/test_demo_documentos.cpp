// The demo store's fiscal documents as an authority would take them: every
// tax its CT-e, NF-e and entry notes carry is its base times its rate (the
// reduced base where a reduction applies), totals are the sums of their
// items, and each supplier document the store keeps in full is valid by
// the official schema, signed by its issuer (checked with xmllint and
// xmlsec1, tools this project did not write) and is the very document of
// the note or queue row that names its key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/rtl/strings.h"
#include "platform/xml/xml.h"
#include "server_test_util.h"
#include "tests/platform/report/test_support.h"

namespace {

namespace fs = std::filesystem;
using servertest::StoreTest;
using servertest::Text;

double Num(const rtl::Variant& v) { return v.IsNullOrEmpty() ? 0.0 : v.AsFloat(); }

struct Linha {
    std::string id;
    std::vector<double> v;
};
std::vector<Linha> Linhas(db::Connection& c, const std::string& sql) {
    auto st = c.Prepare(sql);
    st->Execute();
    std::vector<Linha> r;
    while (st->Fetch()) {
        Linha l{Text(st->Value(0)), {}};
        for (size_t i = 1; i < st->Columns().size(); ++i) l.v.push_back(Num(st->Value(static_cast<int>(i))));
        r.push_back(l);
    }
    return r;
}

// Each query gives the row, its base, its rate (percent) and its value.
TEST_F(StoreTest, EveryDemoTaxIsItsBaseTimesItsRateWithinACent) {
    const struct {
        const char* oque;
        const char* sql;
    } impostos[] = {
        {"ICMS do CT-e", "SELECT ID_CTE, ICMS_BASE_CALCULO, ICMS_ALIQUOTA, ICMS_VALOR FROM KORVA_FIS.CTE"
                         " WHERE ICMS_CST IN ('00', '20', '90') AND ICMS_ALIQUOTA > 0"},
        // The ICMS base of the CT-e is the service's value, less its reduction.
        {"base do ICMS do CT-e", "SELECT ID_CTE, VALOR_PRESTACAO_SERVICO_TOTAL, 100 - NVL(ICMS_ALIQUOTA_REDUCAO, 0),"
                                 " ICMS_BASE_CALCULO FROM KORVA_FIS.CTE WHERE ICMS_CST IN ('00', '20')"},
        {"IBS da UF do CT-e", "SELECT ID_CTE, BASE_CALCULO_IBS_CBS, ALIQUOTA_IBS_UF, VALOR_IBS_UF"
                              " FROM KORVA_FIS.CTE WHERE CST_IBS_CBS IS NOT NULL"},
        {"CBS do CT-e", "SELECT ID_CTE, BASE_CALCULO_IBS_CBS, ALIQUOTA_CBS,"
                        " VALOR_CBS + NVL(VALOR_DIFERIMENTO_CBS, 0) FROM KORVA_FIS.CTE WHERE CST_IBS_CBS IS NOT NULL"},
        {"ICMS do item de NF-e", "SELECT ID_ITEM_NOTA, BASE_ICMS, ALIQUOTA_ICMS, VALOR_ICMS FROM KORVA_NFE.ITEM_NOTA"
                                 " WHERE ALIQUOTA_ICMS > 0"},
        {"ICMS ST do item de NF-e", "SELECT ID_ITEM_NOTA, BASE_ICMS_ST, ALIQUOTA_ICMS_ST, VALOR_ICMS_ST + VALOR_ICMS"
                                    " FROM KORVA_NFE.ITEM_NOTA WHERE ALIQUOTA_ICMS_ST > 0"},
        {"IPI do item de NF-e", "SELECT ID_ITEM_NOTA, BASE_IPI, ALIQUOTA_IPI, VALOR_IPI FROM KORVA_NFE.ITEM_NOTA"
                                " WHERE ALIQUOTA_IPI > 0 AND VALOR_IPI IS NOT NULL"},
        {"PIS do item de NF-e", "SELECT ID_ITEM_NOTA, BASE_PIS, ALIQUOTA_PIS, VALOR_PIS FROM KORVA_NFE.ITEM_NOTA"
                                " WHERE ALIQUOTA_PIS > 0 AND VALOR_PIS IS NOT NULL"},
        {"COFINS do item de NF-e", "SELECT ID_ITEM_NOTA, BASE_COFINS, ALIQUOTA_COFINS, VALOR_COFINS"
                                   " FROM KORVA_NFE.ITEM_NOTA WHERE ALIQUOTA_COFINS > 0 AND VALOR_COFINS IS NOT NULL"},
        {"IBS da UF do item de NF-e", "SELECT ID_ITEM_NOTA, BASE_CALCULO_IBS_CBS, ALIQUOTA_IBS_UF, VALOR_IBS_UF"
                                      " FROM KORVA_NFE.ITEM_NOTA WHERE CST_IBS_CBS IS NOT NULL"},
        {"CBS do item de NF-e", "SELECT ID_ITEM_NOTA, BASE_CALCULO_IBS_CBS, ALIQUOTA_CBS, VALOR_CBS"
                                " FROM KORVA_NFE.ITEM_NOTA WHERE CST_IBS_CBS IS NOT NULL"},
        // (A single-phase fuel item's ICMS is a value per litre, not a rate.)
        {"ICMS do item de entrada", "SELECT SEQUENCIAL_ITEM_ENTRADA, BASE_CALCULO_ICMS, ICMS, VALOR_ICMS_NFE"
                                    " FROM KORVA_MAT.ITEM_ENTRADA WHERE ICMS > 0"
                                    " AND SUBSTR(CODIGO_SITUACAO_TRIBUTARIA, -2) NOT IN ('02', '15', '53', '61')"},
        {"imposto da nota de entrada", "SELECT SEQUENCIAL_TRIBUTACAO_ENTRADA, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO"
                                       " FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE ALIQUOTA > 0"},
    };
    for (const auto& imposto : impostos) {
        SCOPED_TRACE(imposto.oque);
        const auto linhas = Linhas(*conn, imposto.sql);
        for (const Linha& l : linhas)
            EXPECT_LE(std::fabs(l.v[0] * l.v[1] / 100 - l.v[2]), 0.0101)
                << imposto.oque << " " << l.id << ": " << l.v[0] << " x " << l.v[1] << "% <> " << l.v[2];
    }
    // The ICMS 20 CT-e of the trip: 30% off the service of 1,380.00.
    const auto cte = Linhas(*conn, "SELECT ID_CTE, ICMS_BASE_CALCULO, ICMS_VALOR FROM KORVA_FIS.CTE WHERE ID_CTE = 68202");
    ASSERT_EQ(cte.size(), 1u);
    EXPECT_DOUBLE_EQ(cte[0].v[0], 966.00);
    EXPECT_DOUBLE_EQ(cte[0].v[1], 115.92);
}

// Each query gives the row, the total it keeps and the sum of its parts.
TEST_F(StoreTest, EveryDemoTotalIsTheSumOfItsItems) {
    const struct {
        const char* oque;
        const char* sql;
    } totais[] = {
        {"produtos da NF-e", "SELECT N.ID_NOTA_FISCAL, N.VALOR_PRODUTOS, SUM(I.VALOR_TOTAL) FROM KORVA_NFE.NOTA_FISCAL N"
                             " JOIN KORVA_NFE.ITEM_NOTA I ON I.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
                             " WHERE N.VALOR_PRODUTOS IS NOT NULL GROUP BY N.ID_NOTA_FISCAL, N.VALOR_PRODUTOS"},
        {"base do ICMS da NF-e", "SELECT N.ID_NOTA_FISCAL, N.BASE_ICMS, SUM(NVL(I.BASE_ICMS, 0)) FROM KORVA_NFE.NOTA_FISCAL N"
                                 " JOIN KORVA_NFE.ITEM_NOTA I ON I.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
                                 " WHERE N.BASE_ICMS IS NOT NULL GROUP BY N.ID_NOTA_FISCAL, N.BASE_ICMS"},
        {"ICMS da NF-e", "SELECT N.ID_NOTA_FISCAL, N.VALOR_ICMS, SUM(NVL(I.VALOR_ICMS, 0)) FROM KORVA_NFE.NOTA_FISCAL N"
                         " JOIN KORVA_NFE.ITEM_NOTA I ON I.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
                         " WHERE N.VALOR_ICMS IS NOT NULL GROUP BY N.ID_NOTA_FISCAL, N.VALOR_ICMS"},
        {"IPI da NF-e", "SELECT N.ID_NOTA_FISCAL, N.VALOR_IPI, SUM(NVL(I.VALOR_IPI, 0)) FROM KORVA_NFE.NOTA_FISCAL N"
                        " JOIN KORVA_NFE.ITEM_NOTA I ON I.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
                        " WHERE N.VALOR_IPI IS NOT NULL GROUP BY N.ID_NOTA_FISCAL, N.VALOR_IPI"},
        {"IBS da NF-e", "SELECT N.ID_NOTA_FISCAL, N.VALOR_TOTAL_IBS, SUM(NVL(I.VALOR_IBS, 0)) FROM KORVA_NFE.NOTA_FISCAL N"
                        " JOIN KORVA_NFE.ITEM_NOTA I ON I.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
                        " WHERE N.VALOR_TOTAL_IBS IS NOT NULL GROUP BY N.ID_NOTA_FISCAL, N.VALOR_TOTAL_IBS"},
        {"CBS da NF-e", "SELECT N.ID_NOTA_FISCAL, N.VALOR_TOTAL_CBS, SUM(NVL(I.VALOR_CBS, 0)) FROM KORVA_NFE.NOTA_FISCAL N"
                        " JOIN KORVA_NFE.ITEM_NOTA I ON I.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
                        " WHERE N.VALOR_TOTAL_CBS IS NOT NULL GROUP BY N.ID_NOTA_FISCAL, N.VALOR_TOTAL_CBS"},
        {"produtos da nota de entrada",
         "SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.TOTAL_PRODUTOS, SUM(NVL(I.VALOR_MERCADORIA, I.VALOR_TOTAL)) FROM KORVA_MAT.NOTA_ENTRADA N"
         " JOIN KORVA_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA"
         " WHERE UPPER(N.ESPECIE) = 'NFE' GROUP BY N.SEQUENCIAL_NOTA_ENTRADA, N.TOTAL_PRODUTOS"},
        // The documents a manifest lists, as many as its totals count.
        {"CT-e do MDF-e", "SELECT M.ID_MDFE, NVL(M.TOTAL_QUANTIDADE_CTE, 0), (SELECT COUNT(*) FROM KORVA_FIS.MDFE_DOCUMENTO D"
                          " WHERE D.ID_MDFE = M.ID_MDFE AND D.MODELO_TIPO = 1) FROM KORVA_FIS.MDFE M"
                          " WHERE EXISTS (SELECT 1 FROM KORVA_FIS.MDFE_DOCUMENTO D WHERE D.ID_MDFE = M.ID_MDFE)"},
        {"NF-e do MDF-e", "SELECT M.ID_MDFE, NVL(M.TOTAL_QUANTIDADE_NFE, 0), (SELECT COUNT(*) FROM KORVA_FIS.MDFE_DOCUMENTO D"
                          " WHERE D.ID_MDFE = M.ID_MDFE AND D.MODELO_TIPO = 3) FROM KORVA_FIS.MDFE M"
                          " WHERE EXISTS (SELECT 1 FROM KORVA_FIS.MDFE_DOCUMENTO D WHERE D.ID_MDFE = M.ID_MDFE)"},
        {"valor da carga do MDF-e", "SELECT M.ID_MDFE, M.TOTAL_VALOR_MERCADORIA_TRANSP, SUM(N.VALOR_TOTAL)"
                                    " FROM KORVA_FIS.MDFE M JOIN KORVA_FIS.MDFE_DOCUMENTO D ON D.ID_MDFE = M.ID_MDFE"
                                    " JOIN KORVA_MAT.NOTA_SAIDA N ON N.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL"
                                    " GROUP BY M.ID_MDFE, M.TOTAL_VALOR_MERCADORIA_TRANSP"},
        {"ICMS da nota de entrada",
         "SELECT T.SEQUENCIAL_NOTA_ENTRADA, T.IMPOSTO_CREDITADO, SUM(I.VALOR_ICMS_NFE) FROM KORVA_MAT.TRIBUTACAO_ENTRADA T"
         " JOIN KORVA_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA"
         " WHERE T.CODIGO_TIPO_IMPOSTO = 1 GROUP BY T.SEQUENCIAL_NOTA_ENTRADA, T.IMPOSTO_CREDITADO"},
    };
    for (const auto& total : totais) {
        SCOPED_TRACE(total.oque);
        for (const Linha& l : Linhas(*conn, total.sql))
            EXPECT_LE(std::fabs(l.v[0] - l.v[1]), 0.0101) << total.oque << " " << l.id << ": " << l.v[0] << " <> " << l.v[1];
    }
}

// ---- the supplier documents kept in full.

const xml::Namespaces kNs = {{"n", "http://www.portalfiscal.inf.br/nfe"}, {"c", "http://www.portalfiscal.inf.br/cte"},
                             {"ds", "http://www.w3.org/2000/09/xmldsig#"}};

double Valor(const xml::Node& n, const std::string& caminho) {
    const std::string t = n.Value("string(" + caminho + ")", kNs);
    return t.empty() ? 0.0 : std::stod(t);
}

// The text of an xmllint or xmlsec1 run, with what it wrote on its error output.
std::string Executa(const std::string& linha, int& status) {
    return report_test::Shell("{ " + linha + " 2>&1; }", &status);
}

// A processed NF-e's own sums: every item's taxes from its bases and rates,
// the totals from the items.
void ConfereContas(const xml::Document& doc) {
    double vBC = 0, vICMS = 0, vProd = 0, vPIS = 0, vCOFINS = 0, vIPI = 0;
    for (const xml::Node& det : doc.Select("//n:infNFe/n:det", kNs)) {
        SCOPED_TRACE("item " + det.Attribute("nItem"));
        const double prod = Valor(det, "n:prod/n:vProd");
        EXPECT_LE(std::fabs(Valor(det, "n:prod/n:qCom") * Valor(det, "n:prod/n:vUnCom") - prod), 0.0101);
        vProd += prod;
        const struct {
            const char *grupo, *base, *aliquota, *valor;
            double* soma;
            double* somaBase;
        } tributos[] = {{"n:imposto/n:ICMS/*", "n:vBC", "n:pICMS", "n:vICMS", &vICMS, &vBC},
                        {"n:imposto/n:IPI/n:IPITrib", "n:vBC", "n:pIPI", "n:vIPI", &vIPI, nullptr},
                        {"n:imposto/n:PIS/n:PISAliq", "n:vBC", "n:pPIS", "n:vPIS", &vPIS, nullptr},
                        {"n:imposto/n:COFINS/n:COFINSAliq", "n:vBC", "n:pCOFINS", "n:vCOFINS", &vCOFINS, nullptr}};
        for (const auto& t : tributos) {
            const xml::Node g = det.SelectFirst(t.grupo, kNs);
            if (!g) continue;
            double base = Valor(g, t.base);
            const std::string reducao = g.ChildText("pRedBC");
            if (!reducao.empty()) {
                EXPECT_LE(std::fabs(prod * (100 - std::stod(reducao)) / 100 - base), 0.0101);
            }
            EXPECT_LE(std::fabs(base * Valor(g, t.aliquota) / 100 - Valor(g, t.valor)), 0.0101) << t.grupo;
            *t.soma += Valor(g, t.valor);
            if (t.somaBase) *t.somaBase += base;
        }
    }
    const xml::Node tot = doc.SelectFirst("//n:total/n:ICMSTot", kNs);
    ASSERT_TRUE(tot);
    for (const auto& [campo, soma] : std::vector<std::pair<const char*, double>>{
             {"n:vBC", vBC}, {"n:vICMS", vICMS}, {"n:vProd", vProd}, {"n:vIPI", vIPI}, {"n:vPIS", vPIS},
             {"n:vCOFINS", vCOFINS}})
        EXPECT_LE(std::fabs(Valor(tot, campo) - soma), 0.0101) << campo;
    const double vNF = Valor(tot, "n:vProd") - Valor(tot, "n:vDesc") + Valor(tot, "n:vST") + Valor(tot, "n:vFCPST") +
                       Valor(tot, "n:vFrete") + Valor(tot, "n:vSeg") + Valor(tot, "n:vOutro") + Valor(tot, "n:vII") +
                       Valor(tot, "n:vIPI") + Valor(tot, "n:vIPIDevol");
    EXPECT_LE(std::fabs(Valor(tot, "n:vNF") - vNF), 0.0101);
}

TEST_F(StoreTest, EachKeptSupplierDocumentIsItsNotesOwnValidAndSignedByItsIssuer) {
    if (!report_test::HaveTool("xmllint") || !report_test::HaveTool("xmlsec1"))
        GTEST_SKIP() << "xmllint and xmlsec1 check the documents (scripts/setup installs them)";
    const fs::path pasta = fs::temp_directory_path() / ("documentos-demo-" + std::to_string(::getpid()));
    fs::create_directories(pasta);
    auto st = conn->Prepare(
        "SELECT X.ID_XMLNFE, X.CHAVE, X.TIPO_CONSULTA, X.ARQUIVO_XML, N.NOTA_ENTRADA, N.SERIE, N.VALOR_TOTAL,"
        "       N.SEQUENCIAL_NOTA_ENTRADA, E.CPF_CNPJ, R.CNPJ_EMITENTE"
        "  FROM KORVA_FIS.MDE_XMLNFE X"
        "  LEFT JOIN KORVA_MAT.NOTA_ENTRADA N ON N.CHAVE_ACESSO_NFE = X.CHAVE"
        "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR"
        "  LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE"
        "  LEFT JOIN KORVA_FIS.MDE_CONSULTARETORNO R ON R.ID_MDECONSULTARETORNO = X.ID_MDECONSULTARETORNO"
        " WHERE X.ARQUIVO_XML LIKE '%versao=\"4.00\"%' ORDER BY X.ID_XMLNFE");
    st->Execute();
    int notas = 0, documentos = 0;
    while (st->Fetch()) {
        const std::string id = Text(st->Value(0)), chave = Text(st->Value(1)), texto = Text(st->Value(3));
        const bool cte = Text(st->Value(2)) == "CTE", daNota = !st->Value(4).IsNullOrEmpty();
        SCOPED_TRACE("documento " + id + " " + chave);
        ++documentos;
        const fs::path arquivo = pasta / (id + ".xml");
        std::ofstream(arquivo, std::ios::binary) << texto;
        const xml::Document doc = xml::Document::Parse(texto);
        const std::string p = cte ? "c" : "n", inf = cte ? "infCte" : "infNFe";

        int status = 0;
        const std::string esquema = std::string(KORVA_ESQUEMAS) +
                                    (cte ? "/cte_v4_0/procCTe_v4.00.xsd" : "/nfe_v4_0/procNFe_v4.00.xsd");
        const std::string lint = Executa("xmllint --noout --schema " + report_test::Quote(esquema) + " " +
                                             report_test::Quote(arquivo.string()),
                                         status);
        EXPECT_EQ(status, 0) << lint;

        // Its key and issuer are the row's.
        EXPECT_EQ(doc.Value("string(//" + p + ":" + inf + "/@Id)", kNs), (cte ? "CTe" : "NFe") + chave);
        EXPECT_EQ(doc.Value(std::string("string(//") + p + ":infProt/" + p + (cte ? ":chCTe)" : ":chNFe)"), kNs), chave);
        const std::string emitente = doc.Value("string(//" + p + ":" + inf + "/" + p + ":emit/" + p + ":CNPJ)", kNs);
        EXPECT_EQ(emitente, chave.substr(6, 14));
        if (!st->Value(9).IsNullOrEmpty()) {
            EXPECT_EQ(emitente, rtl::OnlyDigits(Text(st->Value(9))));
        }
        // The protocol's digest is the signature's.
        EXPECT_EQ(doc.Value("string(//" + p + ":infProt/" + p + ":digVal)", kNs),
                  doc.Value("string(//ds:Signature/ds:SignedInfo/ds:Reference/ds:DigestValue)", kNs));

        // Signed by a certificate naming its issuer's CNPJ, valid on its issue day.
        std::string certificado;
        for (char c : doc.Value("string(//ds:Signature/ds:KeyInfo/ds:X509Data/ds:X509Certificate)", kNs))
            if (!std::isspace(static_cast<unsigned char>(c))) certificado += c;
        ASSERT_FALSE(certificado.empty());
        const fs::path pem = pasta / (id + ".pem");
        {
            std::ofstream out(pem);
            out << "-----BEGIN CERTIFICATE-----\n";
            for (size_t i = 0; i < certificado.size(); i += 64) out << certificado.substr(i, 64) << "\n";
            out << "-----END CERTIFICATE-----\n";
        }
        const std::string sujeito = Executa("openssl x509 -noout -subject -ext subjectAltName -nameopt utf8 -in " +
                                                report_test::Quote(pem.string()),
                                            status);
        EXPECT_NE(sujeito.find(":" + emitente), std::string::npos) << sujeito;
        EXPECT_NE(sujeito.find("othername"), std::string::npos) << sujeito;
        std::string emissao = doc.Value("string(//" + p + ":ide/" + p + ":dhEmi)", kNs);
        emissao = emissao.substr(0, 10) + " " + emissao.substr(11, 8);
        const std::string verificacao =
            Executa("xmlsec1 --verify --trusted-pem " + report_test::Quote(pem.string()) +
                        " --verification-time " + report_test::Quote(emissao) + " --id-attr:Id " + inf + " " +
                        report_test::Quote(arquivo.string()),
                    status);
        EXPECT_EQ(status, 0) << verificacao;
        EXPECT_NE(verificacao.find("OK"), std::string::npos) << verificacao;

        if (cte) {
            // The CT-e's ICMS: its base (the service's value, less a
            // reduction) times its rate.
            const xml::Node icms = doc.SelectFirst("//c:infCte/c:imp/c:ICMS/*", kNs);
            ASSERT_TRUE(icms);
            const double prestacao = Valor(doc.Root(), "//c:infCte/c:vPrest/c:vTPrest");
            const std::string reducao = icms.ChildText("pRedBC");
            if (icms.ChildText("CST") == "00" || icms.ChildText("CST") == "20") {
                EXPECT_LE(std::fabs(prestacao * (100 - (reducao.empty() ? 0 : std::stod(reducao))) / 100 -
                                    Valor(icms, "c:vBC")),
                          0.0101);
            }
            EXPECT_LE(std::fabs(Valor(icms, "c:vBC") * Valor(icms, "c:pICMS") / 100 - Valor(icms, "c:vICMS")), 0.0101);
            continue;
        }
        ConfereContas(doc);
        if (!daNota) continue;
        // An imported note's document is the note's: its supplier, number,
        // series, items and total.
        ++notas;
        EXPECT_EQ(emitente, rtl::OnlyDigits(Text(st->Value(8))));
        EXPECT_EQ(doc.Value("string(//n:ide/n:nNF)", kNs), Text(st->Value(4)));
        EXPECT_EQ(doc.Value("string(//n:ide/n:serie)", kNs), Text(st->Value(5)));
        EXPECT_DOUBLE_EQ(Valor(doc.Root(), "//n:total/n:ICMSTot/n:vNF"), Num(st->Value(6)));
        const auto itens = Linhas(*conn, "SELECT SEQUENCIAL_ITEM_ENTRADA, VALOR_MERCADORIA, VALOR_ICMS_NFE FROM"
                                         " KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " +
                                             Text(st->Value(7)) + " ORDER BY SEQUENCIAL_ITEM_ENTRADA");
        const auto dets = doc.Select("//n:infNFe/n:det", kNs);
        ASSERT_EQ(dets.size(), itens.size());
        for (size_t i = 0; i < itens.size(); ++i) {
            EXPECT_DOUBLE_EQ(Valor(dets[i], "n:prod/n:vProd"), itens[i].v[0]);
            EXPECT_DOUBLE_EQ(Valor(dets[i], "n:imposto/n:ICMS/*/n:vICMS"), itens[i].v[1]);
        }
    }
    // 1234 and 2980 among them, and the queue's NF-e and CT-e.
    EXPECT_GE(notas, 2);
    EXPECT_GE(documentos, 5);
}

}  // namespace
