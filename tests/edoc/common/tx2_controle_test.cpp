// A control character pasted into a text (a vertical tab in an item's
// description) on its way into a document: the TX2's field writer folds it
// to a blank, so the note converts and the XML has a space there; a TX2
// that still carries one is refused by the converter naming the field.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "edoc/common/U_eDocTX2NFe.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/fiscal/conversor_tx2.h"
#include "platform/rtl/stringlist.h"
#include "platform/xml/xml.h"
#include "support/loja.h"

namespace tx2_controle_teste {
namespace {

std::string LeTX2(const std::string& arquivo) {
    std::ifstream in(KORVA_TEST_DATA "/fiscal/tx2/" + arquivo, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The golden note with its first item's description line replaced by `linha`.
std::string ComDescricao(const std::string& linha) {
    std::string tx2 = LeTX2("nfe_reforma.tx2");
    const size_t inicio = tx2.find("xProd_I04=");
    EXPECT_NE(inicio, std::string::npos);
    const size_t fim = tx2.find_first_of("\r\n", inicio);
    return tx2.replace(inicio, fim - inicio, linha);
}

std::string Converte(const std::string& tx2) {
    fiscal::TspdNFe nfe{nullptr};
    nfe.DiretorioEsquemas = KORVA_TEST_DATA "/../../platform/fiscal/esquemas";
    return fiscal::ConverterLoteParaXml(nfe, tx2, fiscal::lkTXTDataSet, fiscal::pl_010b, false);
}

class ControleTX2 : public ::testing::Test {
protected:
    void SetUp() override {
        conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
    }
    void TearDown() override {
        database.reset();
        conn.reset();
    }
    // The lines the writer gives for a row whose item description is `descricao`.
    std::string LinhaDaDescricao(const std::string& descricao) {
        db::Query q;
        q.SetDatabase(database.get());
        q.SQL.SetText("SELECT :d \"xProd_I04\", 1 \"id_nota\" FROM DUAL");
        q.ParamByName("d").SetAsString(descricao);
        q.Open();
        rtl::TStringList tx2;
        korva::adicionarCamposTX2(tx2, q);
        EXPECT_EQ(tx2.Count(), 1);
        return tx2.Count() ? tx2[0] : std::string();
    }
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
};

TEST_F(ControleTX2, AVerticalTabInAnItemDescriptionConvertsWithASpaceThere) {
    struct Caso {
        std::string descricao, linha;
    };
    for (const Caso& c : {Caso{"POLPA\vACEROLA 100G", "xProd_I04=POLPA ACEROLA 100G"},
                          Caso{"POLPA\tACEROLA\x7F" "100G", "xProd_I04=POLPA ACEROLA 100G"},
                          Caso{"POLPA\x01\x1F" "ACEROLA", "xProd_I04=POLPA  ACEROLA"},
                          Caso{" POLPA\r\nAÇAÍ\f", "xProd_I04=POLPA AÇAÍ"}}) {
        const std::string linha = LinhaDaDescricao(c.descricao);
        EXPECT_EQ(linha, c.linha);
        std::string xml;
        ASSERT_NO_THROW(xml = Converte(ComDescricao(linha))) << linha;
        const xml::Document d = xml::Document::Parse(xml);
        std::string texto;
        d.Root().Walk([&](xml::Node n) {
            if (texto.empty() && n.Name() == "xProd") texto = n.Text();
        });
        EXPECT_EQ(texto, c.linha.substr(std::string("xProd_I04=").size()));
    }
}

TEST_F(ControleTX2, ATx2StillCarryingAControlCharacterIsRefusedNamingTheField) {
    try {
        Converte(ComDescricao("xProd_I04=POLPA\vACEROLA"));
        ADD_FAILURE() << "converted";
    } catch (const fiscal::EFiscalError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("o campo xProd_I04 tem um caractere de controle (código 11)"), std::string::npos) << m;
        EXPECT_NE(m.find("TX2 inválido na linha"), std::string::npos) << m;
    }
}

}  // namespace
}  // namespace tx2_controle_teste
