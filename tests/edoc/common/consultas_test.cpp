// The lookups both e-document screens call: payment guides of a cattle
// purchase order, the company of an NF-e, the MDF-e that blocks a
// cancellation, the reading of the manager's error answers, and the TX2's
// field writer (a control character pasted into a text folds to a blank, so
// the note converts; a TX2 still holding one is refused naming the field).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocTX2NFe.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/fiscal/conversor_tx2.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/component.h"
#include "platform/ui/headless.h"
#include "platform/xml/xml.h"
#include "support/loja.h"

using namespace korva;

namespace consultas_teste {

class ConsultasEdoc : public ::testing::Test {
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
    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }
    ui::HeadlessRunner runner;
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
};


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

// The line the writer gives for a row whose item description is `descricao`.
std::string LinhaDaDescricao(db::Database& database, const std::string& descricao) {
    db::Query q;
    q.SetDatabase(&database);
    q.SQL.SetText("SELECT :d \"xProd_I04\", 1 \"id_nota\" FROM DUAL");
    q.ParamByName("d").SetAsString(descricao);
    q.Open();
    rtl::TStringList tx2;
    adicionarCamposTX2(tx2, q);
    EXPECT_EQ(tx2.Count(), 1);
    return tx2.Count() ? tx2[0] : std::string();
}

TEST_F(ConsultasEdoc, AVerticalTabInAnItemDescriptionConvertsWithASpaceThere) {
    struct Caso {
        std::string descricao, linha;
    };
    for (const Caso& c : {Caso{"POLPA\vACEROLA 100G", "xProd_I04=POLPA ACEROLA 100G"},
                          Caso{"POLPA\tACEROLA\x7F" "100G", "xProd_I04=POLPA ACEROLA 100G"},
                          Caso{"POLPA\x01\x1F" "ACEROLA", "xProd_I04=POLPA  ACEROLA"},
                          Caso{" POLPA\r\nAÇAÍ\f", "xProd_I04=POLPA AÇAÍ"}}) {
        const std::string linha = LinhaDaDescricao(*database, c.descricao);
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

TEST_F(ConsultasEdoc, ATx2StillCarryingAControlCharacterIsRefusedNamingTheField) {
    try {
        Converte(ComDescricao("xProd_I04=POLPA\vACEROLA"));
        ADD_FAILURE() << "converted";
    } catch (const fiscal::EFiscalError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("o campo xProd_I04 tem um caractere de controle (código 11)"), std::string::npos) << m;
        EXPECT_NE(m.find("TX2 inválido na linha"), std::string::npos) << m;
    }
}

}  // namespace consultas_teste

using consultas_teste::ConsultasEdoc;

TEST_F(ConsultasEdoc, PaymentGuidesCountOnlyWhenTheCompanyAsksForThem) {
    Executa("INSERT INTO KORVA_PEC.ORDEM_COMPRA_GUIA_REC_ICMS (ID_ORDEM_COMPRA_GUIA_REC_ICMS, ID_ORDEM_COMPRA_GADO,"
            " NUMERO_GUIA) VALUES (1, 700, 'GR-1')");
    // No cattle-purchase parameter row: never guides, even with one written.
    EXPECT_FALSE(existeGuiaRecolhimento(700, 1));
    Executa("INSERT INTO KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO (CODIGO_EMPRESA, INFORMAR_GUIA_RECOLHIMENTO)"
            " VALUES (1, 0)");
    EXPECT_FALSE(existeGuiaRecolhimento(700, 1));
    Executa("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET INFORMAR_GUIA_RECOLHIMENTO = 1");
    EXPECT_TRUE(existeGuiaRecolhimento(700, 1));
    EXPECT_FALSE(existeGuiaRecolhimento(701, 1));  // an order without guides
}

TEST_F(ConsultasEdoc, TheCompanyOfAnUnknownNoteIsZero) {
    EXPECT_EQ(empresaNota(9301), 1);
    EXPECT_EQ(empresaNota(9201), 2);
    EXPECT_EQ(empresaNota(987654), 0);
}

TEST_F(ConsultasEdoc, AManifestThatStillCarriesTheDocumentBlocksItsCancellationInAnyRowOrder) {
    std::unique_ptr<ui::Component> dono(new ui::Component(nullptr));
    db::Query* q = CriaConsultaMDFeDocumentos(dono.get());
    EXPECT_FALSE(mdfeImpedeCancelamento(*q, 0, 9303));  // in no manifest
    struct Caso {
        const char* nome;
        int primeiro, segundo;  // ids of the "C" and the "A" manifest
    } casos[] = {{"cancelado primeiro", 10, 20}, {"autorizado primeiro", 20, 10}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("DELETE FROM KORVA_FIS.MDFE");
        Executa("DELETE FROM KORVA_FIS.MDFE_DOCUMENTO");
        Executa("INSERT INTO KORVA_FIS.MDFE (ID_MDFE, SITUACAO_MDFE) VALUES (" + std::to_string(c.primeiro) + ", 'C')");
        Executa("INSERT INTO KORVA_FIS.MDFE (ID_MDFE, SITUACAO_MDFE) VALUES (" + std::to_string(c.segundo) + ", 'A')");
        Executa("INSERT INTO KORVA_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, ID_NOTA_FISCAL) VALUES (1, " +
                std::to_string(c.primeiro) + ", 9303)");
        Executa("INSERT INTO KORVA_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, ID_NOTA_FISCAL) VALUES (2, " +
                std::to_string(c.segundo) + ", 9303)");
        EXPECT_TRUE(mdfeImpedeCancelamento(*q, 0, 9303));
        EXPECT_EQ(Texto(q->FieldByName("SITUACAO_MDFE")), "A");
        EXPECT_EQ(Texto(q->FieldByName("DESCRICAO_SITUACAO")), "Autorizado");
        // The same note asked as a CT-e id finds nothing.
        EXPECT_FALSE(mdfeImpedeCancelamento(*q, 9303, 0));
    }
    // Only typing and cancelled manifests: the note may be cancelled.
    Executa("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'D' WHERE SITUACAO_MDFE = 'A'");
    EXPECT_FALSE(mdfeImpedeCancelamento(*q, 0, 9303));
    // A CT-e in an authorised manifest.
    Executa("INSERT INTO KORVA_FIS.MDFE (ID_MDFE, SITUACAO_MDFE) VALUES (30, 'E')");
    Executa("INSERT INTO KORVA_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, ID_CTE) VALUES (3, 30, 55)");
    EXPECT_TRUE(mdfeImpedeCancelamento(*q, 55, 0));
    EXPECT_EQ(Texto(q->FieldByName("DESCRICAO_SITUACAO")), "Encerrado");
}

TEST_F(ConsultasEdoc, TheManagersErrorAnswerBecomesClassAndMessage) {
    EXPECT_TRUE(respostaErroManager("exception|X|y"));
    EXPECT_FALSE(respostaErroManager("OK|100|Autorizado"));
    EXPECT_EQ(mensagemErroManager("EXCEPTION|EspdManException|Rejeicao", "|"), "EspdManException Rejeicao");
    EXPECT_EQ(mensagemErroManager("EXCEPTION|EspdManException|Rejeicao", ""), " EXCEPTION|EspdManException|Rejeicao");
}

// The field-line writer both TX2 builders (and the coupons' on their own
// connection) use: the last column is the row's key and never goes, so a
// statement of one column writes nothing.
TEST_F(ConsultasEdoc, TheFieldWriterLeavesTheKeyColumnOut) {
    struct Caso {
        const char* sql;
        std::vector<std::string> linhas;
    } casos[] = {
        {"SELECT 77 \"id_cupom\" FROM DUAL", {}},
        {"SELECT '65' \"mod_B06\", 77 \"id_cupom\" FROM DUAL", {"mod_B06=65"}},
        {"SELECT NULL \"xCpl_E08\", ' linha 1\r\n linha 2 ' \"infCpl_Z03\", 77 \"id_cupom\" FROM DUAL",
         {"infCpl_Z03=linha 1 linha 2"}},
    };
    for (const Caso& c : casos) {
        db::Query q;
        q.SetDatabase(database.get());
        q.SQL.SetText(c.sql);
        q.Open();
        rtl::TStringList tx2;
        adicionarCamposTX2(tx2, q);
        std::vector<std::string> linhas;
        for (int i = 0; i < tx2.Count(); ++i) linhas.push_back(tx2[i]);
        EXPECT_EQ(linhas, c.linhas) << c.sql;
    }
}
