// "&Importar" on a document of many products at once: every row the save
// and the editor's close leave in the store (the invoice, its items, the
// supplier's product codes, the unit factors and the category's "De"/"Para"
// memory) compared, column by column, with the rows such an import stores
// (tests/data/xmlimport/gravacao_muitos_itens.txt). The document mixes what
// the memory meets in real work: codes known, known by their digits, new,
// and recorded under another code; units with and without a conversion and a
// factor the clerk changes; CFOPs and CSTs mapped, unmapped (the clerk types
// them) and one "De" code mapped two ways on one document; two rows of one
// material merged into one item.
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/xmlimport/gravacao_apoio.h"

namespace tela_teste {
namespace {
// Named apart: the screen's test files build as one unit.
namespace muitos_itens {

struct Produto {
    std::string cProd, uCom, qCom, vProd, cfop;
    std::string icms, ipi, cofins;  // the tax groups as the supplier writes them
    std::string extra;              // vDesc, vFrete ... inside prod
};

std::string Icms(const std::string& grupo, const std::string& cst, const std::string& resto = "") {
    return "<ICMS><ICMS" + grupo + "><orig>0</orig><CST>" + cst + "</CST>" + resto + "</ICMS" + grupo + "></ICMS>";
}
const std::string kIcms00Simples = Icms("00", "00", "<modBC>0</modBC><vBC>0</vBC><pICMS>0</pICMS><vICMS>0</vICMS>");
std::string Cofins(const std::string& cst, const std::string& base, const std::string& aliquota,
                   const std::string& valor) {
    return "<PIS><PISAliq><CST>" + cst + "</CST><vBC>" + base + "</vBC><pPIS>1.65</pPIS><vPIS>0</vPIS></PISAliq></PIS>"
           "<COFINS><COFINSAliq><CST>" + cst + "</CST><vBC>" + base + "</vBC><pCOFINS>" + aliquota +
           "</pCOFINS><vCOFINS>" + valor + "</vCOFINS></COFINSAliq></COFINS>";
}
const std::string kCofins02 = Cofins("02", "0", "0", "0");

std::string DetProduto(int n, const Produto& p) {
    return "      <det nItem=\"" + std::to_string(n) + "\">\n        <prod>\n          <cProd>" + p.cProd +
           "</cProd>\n          <xProd>PRODUTO " + std::to_string(n) + "</xProd>\n          <CFOP>" + p.cfop +
           "</CFOP>\n          <uCom>" + p.uCom + "</uCom>\n          <qCom>" + p.qCom + "</qCom>\n          <vProd>" +
           p.vProd + "</vProd>\n" + p.extra + "        </prod>\n        <imposto>\n" + p.icms + p.ipi + p.cofins +
           "\n        </imposto>\n      </det>\n";
}

// Every column of every row of a statement, "COLUMN=value" for those not
// null, one line per row; the document's own text (ARQUIVO_XML) is left to
// its own comparison.
std::vector<std::string> Registros(ora::OracleConnection& c, const std::string& tabela, const std::string& resto) {
    auto st = c.Prepare("SELECT * FROM " + tabela + " " + resto);
    st->Execute();
    std::vector<std::string> r;
    while (st->Fetch()) {
        std::string l = tabela;
        for (size_t i = 0; i < st->Columns().size(); ++i) {
            const rtl::Variant v = st->Value(static_cast<int>(i));
            if (!v.IsNullOrEmpty() && st->Columns()[i].name != "ARQUIVO_XML") l += " " + st->Columns()[i].name + "=" + v.AsString();
        }
        r.push_back(l);
    }
    return r;
}


// Every row of every table of the store, "TABLE COLUMN=value ..." (nulls
// left out, the document's own text left to its own comparison), and the
// next value of every sequence: what a save may change.
std::multiset<std::string> Loja(ora::OracleConnection& c) {
    std::multiset<std::string> linhas;
    auto tabelas = c.Prepare("SELECT OWNER, TABLE_NAME FROM ALL_TABLES WHERE TEMPORARY = 'N' AND OWNER IS NOT NULL");
    tabelas->Execute();
    std::vector<std::string> nomes;
    while (tabelas->Fetch()) nomes.push_back(tabelas->Value(0).AsString() + "." + tabelas->Value(1).AsString());
    for (const std::string& t : nomes)
        for (std::string& l : Registros(c, t, "")) linhas.insert(std::move(l));
    auto sequencias = c.Prepare("SELECT SEQUENCE_OWNER, SEQUENCE_NAME, LAST_NUMBER FROM ALL_SEQUENCES");
    sequencias->Execute();
    while (sequencias->Fetch())
        linhas.insert("SEQUENCE " + sequencias->Value(0).AsString() + "." + sequencias->Value(1).AsString() + " " +
                      sequencias->Value(2).AsString());
    return linhas;
}

}  // namespace muitos_itens

using namespace muitos_itens;

class GravacaoItens : public Gravacao {
protected:
    void SetUp() override {
        Gravacao::SetUp();
        for (const char* u : {"CX", "KG"})
            Executa("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) SELECT :u, :u FROM DUAL"
                    " WHERE NOT EXISTS (SELECT 1 FROM KORVA_MAT.UNIDADE_MEDIDA WHERE CODIGO_UNIDADE_MEDIDA = :u)",
                    {{"u", rtl::Variant(u)}});
        // Five more materials of the supplier, stocked and sold by the piece as 1101.
        for (int m = 1201; m <= 1205; ++m) {
            const ora::BindList b = {{"m", rtl::Variant(m)}};
            Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, DESCRICAO, CODIGO_UNIDADE_MEDIDA,"
                    " TIPO_MATERIAL, ID_CLASSIFICACAO_FISCAL, SITUACAO, APLICACAO_DIRETA, CODIGO_ALMOXARIFADO)"
                    " SELECT :m, NOME || ' ' || :m, DESCRICAO, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL,"
                    " ID_CLASSIFICACAO_FISCAL, SITUACAO, APLICACAO_DIRETA, CODIGO_ALMOXARIFADO FROM KORVA_MAT.MATERIAL"
                    " WHERE CODIGO_MATERIAL = 1101",
                    b);
            Executa("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_EMPRESA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, ATIVO)"
                    " SELECT CODIGO_EMPRESA, :m, CODIGO_ALMOXARIFADO, ATIVO FROM KORVA_MAT.ESTOQUE WHERE CODIGO_MATERIAL = 1101",
                    b);
            Executa("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO,"
                    " UNIDADE_DEFAULT) VALUES (:m, 'PC', 1, 1)",
                    b);
        }
        // Boxes of twelve of 1102, kilos of 1103 at two a kilo, kilos of 1202 yet to be weighed (factor 1).
        Executa("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO,"
                " UNIDADE_DEFAULT) VALUES (1102, 'CX', 12, 0)");
        Executa("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO,"
                " UNIDADE_DEFAULT) VALUES (1103, 'KG', 0.5, 0)");
        Executa("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO,"
                " UNIDADE_DEFAULT) VALUES (1202, 'KG', 1, 0)");
        // The supplier's codes: as written, by their digits, and 1203 under an older code.
        for (const auto& [codigo, material] : {std::pair<const char*, int>{"AB-125", 1103}, {"126", 1201},
                                               {"CD-127", 1202}, {"OLD-9", 1203}, {"IJ-130", 1205}})
            Executa("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR,"
                    " CODIGO_MATERIAL, SEQUENCIAL_MATERIAL_FORNECEDOR) VALUES (9810, :c, :m, :m)",
                    {{"c", rtl::Variant(codigo)}, {"m", rtl::Variant(material)}});
        // The supplier's interstate sale is the company's interstate purchase.
        Executa("INSERT INTO KORVA_MAT.DEPARA_NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO_DE,"
                " SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_NATUREZA_OPERACAO_PARA) VALUES (6101, 30, 2101)");
    }

    // The nine-row document, mapped and changed by the clerk as described
    // above, and saved; the screen is left. The document's text.
    std::string ImportaNoveLinhas() {
        const std::string ipiTrib =
            "<IPI><cEnq>999</cEnq><IPITrib><CST>00</CST><vBC>108.00</vBC><pIPI>10</pIPI><vIPI>10.80</vIPI></IPITrib></IPI>";
        const std::string ipiNT = "<IPI><cEnq>999</cEnq><IPINT><CST>04</CST></IPINT></IPI>";
        const std::vector<Produto> produtos = {
            {"AB-123", "PC", "2.0000", "10.00", "5101", kIcms00Simples, "", kCofins02, ""},
            {"AB-124", "CX", "3.0000", "108.00", "5102",
             Icms("20", "20", "<modBC>3</modBC><pRedBC>10</pRedBC><vBC>97.20</vBC><pICMS>12</pICMS><vICMS>11.66</vICMS>"),
             ipiTrib, Cofins("01", "108.00", "7.6", "8.21"), ""},
            {"AB-125", "kg", "10.0000", "50.00", "6101", kIcms00Simples, ipiNT, kCofins02, ""},
            {"XY-126", "PC", "1.0000", "7.50", "5101", kIcms00Simples, "", kCofins02, ""},
            {"CD-127", "KG", "4.0000", "40.00", "5101",
             Icms("10", "10",
                  "<modBC>3</modBC><vBC>40.00</vBC><pICMS>17</pICMS><vICMS>6.80</vICMS><modBCST>4</modBCST>"
                  "<vBCST>48.00</vBCST><pICMSST>17</pICMSST><vICMSST>1.36</vICMSST>"),
             "", kCofins02, ""},
            {"EF-128", "PC", "5.0000", "25.00", "5101", kIcms00Simples, "", kCofins02, ""},
            {"GH-129", "PC", "6.0000", "36.00", "5101", kIcms00Simples, "", kCofins02, ""},
            {"AB-123", "PC", "3.0000", "18.00", "5101", kIcms00Simples, "", kCofins02, ""},
            {"IJ-130", "PC", "8.0000", "80.00", "5101", kIcms00Simples, "", kCofins02,
             "          <vFrete>2.50</vFrete>\n          <vDesc>1.25</vDesc>\n          <vOutro>0.75</vOutro>\n"},
        };
        std::string dets;
        for (size_t i = 0; i < produtos.size(); ++i) dets += DetProduto(static_cast<int>(i) + 1, produtos[i]);
        std::string xml = NFe("2026-11-18T10:00:00-03:00", "385.31");
        xml.replace(xml.find("NFe4224"), 47, std::string("NFe") + kChave);
        xml.insert(xml.find("      <total>"), dets);
        xml.insert(xml.find("<transp>") + 9, "        <modFrete>0</modFrete>\n");

        Importa(xml, [&](Tela& s) {
            db::MemTable& d = *s.RxMemoryData;
            ASSERT_EQ(d.RecordCount(), 9);
            // The clerk maps the two products the memory cannot, types the codes
            // the category does not know yet, weighs the kilos of 1103 anew and
            // takes the second row of 1101 as of other taxation.
            Muda(d, 6, "ProdutoPara", "1203");
            Muda(d, 7, "ProdutoPara", "1204");
            Muda(d, 2, "CfopPara", "1102");
            Muda(d, 2, "IcmsPara", "020");
            Muda(d, 2, "CofinsPara", "50");
            Muda(d, 3, "IpiPara", "004");
            Muda(d, 3, "FatorConversao", "0,25");
            Muda(d, 5, "IcmsPara", "060");
            Muda(d, 8, "IcmsPara", "090");
            EXPECT_EQ(Grava(s), "") << (runner->MessageTexts().empty() ? "" : runner->MessageTexts().back());
        });
        tela->Free();
        tela = nullptr;
        return xml;
    }
};

TEST_F(GravacaoItens, ManyProductsStoreTheItemsCodesFactorsAndMemoryAsSuchAnImportStoresThem) {
    const std::string xml = ImportaNoveLinhas();
    EXPECT_EQ(Valor("SELECT ARQUIVO_XML FROM KORVA_MAT.NOTA_ENTRADA"), xml);
    std::vector<std::string> guardado;
    auto junta = [&](const std::vector<std::string>& linhas) { guardado.insert(guardado.end(), linhas.begin(), linhas.end()); };
    const std::string nota = "WHERE SEQUENCIAL_NOTA_ENTRADA = (SELECT MAX(SEQUENCIAL_NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA)";
    junta(Registros(*conn, "KORVA_MAT.NOTA_ENTRADA", nota));
    junta(Registros(*conn, "KORVA_MAT.ITEM_ENTRADA", nota + " ORDER BY SEQUENCIAL_ITEM_ENTRADA"));
    junta(Registros(*conn, "KORVA_MAT.MATERIAL_FORNECEDOR",
                    "WHERE CODIGO_FORNECEDOR = 9810 ORDER BY CODIGO_MATERIAL, CODIGO_MATERIAL_FORNECEDOR"));
    junta(Registros(*conn, "KORVA_MAT.CONVERSAO_UNIDADE",
                    "WHERE CODIGO_MATERIAL IN (1101, 1102, 1103, 1201, 1202, 1203, 1204, 1205)"
                    " ORDER BY CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO"));
    junta(Registros(*conn, "KORVA_MAT.DEPARA_NATUREZA_OPERACAO",
                    "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30 ORDER BY CODIGO_NATUREZA_OPERACAO_DE"));
    junta(Registros(*conn, "KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA",
                    "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30 ORDER BY CODIGO_ST_DE"));
    junta(Registros(*conn, "KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI",
                    "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30 ORDER BY CODIGO_SITUACAO_IPI_DE"));
    junta(Registros(*conn, "KORVA_MAT.DEPARA_ST_PIS_COFINS",
                    "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30 ORDER BY CODIGO_ST_PIS_COFINS_DE"));
    std::vector<std::string> esperado;
    {
        std::istringstream f(LeArquivo("xmlimport/gravacao_muitos_itens.txt"));
        for (std::string l; std::getline(f, l);)
            if (!l.empty() && l[0] != '#') esperado.push_back(l);
    }
    EXPECT_EQ(guardado, esperado);
}

// The whole store before and after the same import: the rows the save (and
// the editor's close after it) added, changed ("-" the row before, "+" the
// row after) and the sequences it drew, and nothing else
// (tests/data/xmlimport/gravacao_muitos_itens_loja.txt).
TEST_F(GravacaoItens, TheImportChangesNoRowOfTheStoreButThoseSuchAnImportChanges) {
    const std::multiset<std::string> antes = Loja(*conn);
    ImportaNoveLinhas();
    const std::multiset<std::string> depois = Loja(*conn);
    std::vector<std::string> mudou;
    std::set_difference(antes.begin(), antes.end(), depois.begin(), depois.end(), std::back_inserter(mudou));
    for (std::string& l : mudou) l = "- " + l;
    std::vector<std::string> novas;
    std::set_difference(depois.begin(), depois.end(), antes.begin(), antes.end(), std::back_inserter(novas));
    for (const std::string& l : novas) mudou.push_back("+ " + l);
    std::vector<std::string> esperado;
    {
        std::istringstream f(LeArquivo("xmlimport/gravacao_muitos_itens_loja.txt"));
        for (std::string l; std::getline(f, l);)
            if (!l.empty() && l[0] != '#') esperado.push_back(l);
    }
    EXPECT_EQ(mudou, esperado);
}

}  // namespace
}  // namespace tela_teste
