// The TX2 batch into the enviNFe document: a golden TX2 written in the order
// the e-document screen writes it gives, element by element, the published
// sample NF-e it was taken from; faults name their field and note.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fiscal/conversor_tx2.h"
#include "platform/xml/xml.h"

namespace {

std::string LeArquivoTX2(const std::string& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string kDadosTX2 = KORVA_TEST_DATA "/fiscal/tx2/";
const std::string kEsquemasTX2 = KORVA_TEST_DATA "/../../platform/fiscal/esquemas";

struct ComponenteTX2 {
    fiscal::TspdNFe nfe{nullptr};
    ComponenteTX2() { nfe.DiretorioEsquemas = kEsquemasTX2; }
    std::string Converte(const std::string& tx2) {
        return fiscal::ConverterLoteParaXml(nfe, tx2, fiscal::lkTXTDataSet, fiscal::pl_010b, false);
    }
};

// Names, attributes, texts and order of two element trees; "" when equal.
std::string DiferencaTX2(xml::Node a, xml::Node b, const std::string& onde) {
    const std::string aqui = onde + "/" + std::string(a.Name());
    if (a.Name() != b.Name()) return aqui + ": esperado " + std::string(a.Name()) + ", obtido " + std::string(b.Name());
    if (a.Attributes() != b.Attributes()) return aqui + ": atributos diferentes";
    xml::Node fa = a.FirstChild(), fb = b.FirstChild();
    if (!fa && !fb) return a.Text() == b.Text() ? "" : aqui + ": '" + a.Text() + "' <> '" + b.Text() + "'";
    for (; fa && fb; fa = fa.Next(), fb = fb.Next())
        if (std::string d = DiferencaTX2(fa, fb, aqui); !d.empty()) return d;
    if (fa) return aqui + ": falta " + std::string(fa.Name());
    if (fb) return aqui + ": sobra " + std::string(fb.Name());
    return "";
}

TEST(ConverterLoteParaXml, GoldenTx2OfTheReformNoteGivesTheSampleElementByElement) {
    ComponenteTX2 c;
    const std::string xml = c.Converte(LeArquivoTX2(kDadosTX2 + "nfe_reforma.tx2"));
    const xml::Document obtido = xml::Document::Parse(xml);
    const xml::Document esperado = xml::Document::LoadFile(kDadosTX2 + "nfe_reforma.xml");
    EXPECT_EQ(obtido.Root().Name(), "enviNFe");
    EXPECT_EQ(obtido.Root().ChildText("idLote"), "1");
    EXPECT_EQ(DiferencaTX2(esperado.Root(), obtido.Root(), ""), "");
    // The directives (printer, e-mail) wrote nothing.
    EXPECT_EQ(xml.find("Assunto"), std::string::npos);
}

// A published import note: a foreign recipient, three items each with its
// import declaration and addition (written after the item's taxes, as the
// screen writes them), the import tax, and its payment part.
TEST(ConverterLoteParaXml, GoldenTx2OfTheImportNoteGivesTheSampleElementByElement) {
    ComponenteTX2 c;
    const std::string xml = c.Converte(LeArquivoTX2(kDadosTX2 + "nfe_importacao.tx2"));
    const xml::Document obtido = xml::Document::Parse(xml);
    const xml::Document esperado = xml::Document::LoadFile(kDadosTX2 + "nfe_importacao.xml");
    EXPECT_EQ(DiferencaTX2(esperado.Root(), obtido.Root(), ""), "");
}

TEST(ConverterLoteParaXml, EachIncluirIsOneNoteOfTheBatch) {
    ComponenteTX2 c;
    const std::string uma = LeArquivoTX2(kDadosTX2 + "nfe_reforma.tx2");
    const xml::Document lote = xml::Document::Parse(c.Converte(uma + uma));
    EXPECT_EQ(lote.Root().Children("NFe").size(), 2u);
}

// The tax-situation groups are named from the item's CST/CSOSN; a CST 60
// with the destination's ST base is the group of ST passed on.
TEST(ConverterLoteParaXml, TaxGroupsFollowTheItemsSituation) {
    const std::string golden = LeArquivoTX2(kDadosTX2 + "nfe_reforma.tx2");
    const std::string icms =
        "orig_N11=0\nCST_N12=10\nmodBC_N13=3\nvBC_N15=56768.66\npICMS_N16=12.0000\nvICMS_N17=6812.24\n"
        "modBCST_N18=4\npMVAST_N19=35.0000\nvBCST_N21=76637.69\npICMSST_N22=12.0000\nvICMSST_N23=2384.28\n";
    const std::string pis = "CST_Q06=01\nvBC_Q07=49956.42\npPis_Q08=1.6500\nvPIS_Q09=824.28\n";
    struct Caso {
        std::string de, para, caminho;
    } casos[] = {
        {icms, "orig_N11=0\nCST_N12=41\n", "ICMS/ICMS40/CST"},
        {icms, "orig_N11=0\nCST_N12=60\nvBCSTRet_N26=100.00\npST_N26a=17.0000\nvICMSSTRet_N27=12.00\n",
         "ICMS/ICMS60/pST"},
        {icms,
         "orig_N11=0\nCST_N12=60\nvBCSTRet_N26=100.00\npST_N26a=17.0000\nvICMSSTRet_N27=12.00\n"
         "vBCSTDest_N31=0.00\nvICMSSTDest_N32=0.00\n",
         "ICMS/ICMSST/vICMSSTDest"},
        {icms, "orig_N11=0\nCSOSN_N12a=103\n", "ICMS/ICMSSN102/CSOSN"},
        {icms, "orig_N11=0\nCSOSN_N12a=900\n", "ICMS/ICMSSN900/CSOSN"},
        {"CST_O09=51\n", "CST_O09=50\nvBC_O10=10.00\npIPI_O13=5.0000\nvIPI_O14=0.50\n", "IPI/IPITrib/vIPI"},
        {pis, "CST_Q06=07\n", "PIS/PISNT/CST"},
        {pis, "CST_Q06=99\nvBC_Q07=1.00\npPis_Q08=1.0000\nvPIS_Q09=0.01\n", "PIS/PISOutr/vPIS"},
    };
    ComponenteTX2 c;
    for (const Caso& k : casos) {
        std::string tx2 = golden;
        tx2.replace(tx2.find(k.de), k.de.size(), k.para);
        const xml::Document d = xml::Document::Parse(c.Converte(tx2));
        std::string xpath = "//n:det/n:imposto";
        for (size_t i = 0, f; i <= k.caminho.size(); i = f + 1) {
            f = k.caminho.find('/', i);
            if (f == std::string::npos) f = k.caminho.size();
            xpath += "/n:" + k.caminho.substr(i, f - i);
        }
        EXPECT_TRUE(d.SelectFirst(xpath, {{"n", xml::kNFeNamespace}})) << k.caminho;
    }
}

TEST(ConverterLoteParaXml, FaultsNameTheFieldAndTheNote) {
    const std::string golden = LeArquivoTX2(kDadosTX2 + "nfe_reforma.tx2");
    auto troca = [&](const std::string& de, const std::string& para) {
        std::string t = golden;
        t.replace(t.find(de), de.size(), para);
        return t;
    };
    struct Caso {
        std::string tx2;
        std::vector<std::string> trechos;
    } casos[] = {
        {troca("cProd_I02=98007", "cProd_I20x=98007"),
         {"campo desconhecido cProd_I20x no item", "nota 15231207933914000154550010006643501427015088"}},
        {troca("cUF_B02=15", "cUF_B02=99"),
         {"campo cUF_B02", "nota 15231207933914000154550010006643501427015088"}},
        {troca("INCLUIRPARTE=YA", "INCLUIRPARTE=YZ"), {"parte desconhecida \"YZ\""}},
        {troca("SALVARITEM", "SALVARPARTE=Nref"), {"fechamento do bloco Nref fora de lugar"}},
        {"INCLUIR\ncUF_B02=15\ncUF_B02=15\nSALVAR\n", {"campo cUF_B02 repetido", "nota 1 do lote"}},
        {"INCLUIR\ncUF_B02=15\n", {"falta \"SALVAR\""}},
        {"", {"nenhuma nota"}},
    };
    ComponenteTX2 c;
    for (const Caso& k : casos) {
        try {
            c.Converte(k.tx2);
            ADD_FAILURE() << "accepted: " << k.trechos[0];
        } catch (const fiscal::EFiscalError& e) {
            for (const std::string& t : k.trechos) EXPECT_NE(e.Message.find(t), std::string::npos) << e.Message;
        }
    }
}

TEST(ConverterLoteParaXml, WithoutSchemaFolderNothingIsConverted) {
    fiscal::TspdNFe nfe(nullptr);
    EXPECT_THROW(fiscal::ConverterLoteParaXml(nfe, "INCLUIR\ncUF_B02=15\nSALVAR\n", fiscal::lkTXTDataSet, fiscal::pl_010b,
                                              false),
                 fiscal::EFiscalError);
}

}  // namespace
