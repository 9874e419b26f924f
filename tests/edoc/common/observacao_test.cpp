// The observations dialog as the e-document screens open it: the caller's
// observation row in the memo, the selection asked from the calling screen,
// the same text written to every selected document in one unit of work.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edoc/common/U_eDocObservacao.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/faults.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "support/loja.h"

using namespace korva;

namespace observacao_teste {

// The calling screen: its selection is the list of ids it was given.
class TelaSelecao : public TEdocIndisponivel {
public:
    explicit TelaSelecao(const char* sql) : TEdocIndisponivel("TF_eDoc"), sql_(sql) {}
    std::vector<int> ids;
    db::Query* selecionarNFe() override { return abre(); }
    db::Query* selecionarCTe() override { return abre(); }

private:
    db::Query* abre() {
        std::string lista = "0";
        for (int id : ids) lista += "," + std::to_string(id);
        q_.Close();
        q_.SQL.SetText(std::string(sql_) + " (" + lista + ")");
        q_.Open();
        return &q_;
    }
    const char* sql_;
    db::Query q_{std::string("Data_Base")};
};

class Observacoes : public ::testing::Test {
protected:
    void SetUp() override {
        conn = teste::LojaVazia();
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
        for (const char* sql :
             {"INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, ID_NOTA_FISCAL, OBSERVACOES_ADICIONAIS)"
              " VALUES (1, 501, 'ANTIGA 501')",
              "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, ID_NOTA_FISCAL, OBSERVACOES_ADICIONAIS)"
              " VALUES (2, 502, 'ANTIGA 502')",
              "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ID_NOTA_FISCAL, OBSERVACOES_CORPO)"
              " VALUES (1, 601, 'CORPO 601')",
              "INSERT INTO KORVA_FIS.CTE (ID_CTE, OBSERVACOES_GERAIS) VALUES (701, 'GERAIS 701')",
              "INSERT INTO KORVA_FIS.MDFE (ID_MDFE, INFORMACAO_COMPLEMENTAR) VALUES (801, 'COMPLEMENTO 801')"})
            conn->Prepare(sql)->Execute();
    }
    void TearDown() override {
        observacoes.reset();
        database.reset();
        conn.reset();
    }
    std::string Valor(const std::string& sql) {
        db::Query q("Data_Base");
        q.SQL.SetText(sql);
        q.Open();
        return Texto(q.Fields(0));
    }
    // The caller's observation row of one document, as the screens open it.
    void AbreObservacao(const std::string& tipo, const std::string& coluna, const std::string& tabela,
                        const std::string& chave, int id) {
        observacoes = std::make_unique<db::Query>("Data_Base");
        observacoes->CachedUpdates = true;
        observacoes->SQL.SetText("SELECT '" + tipo + "' TIPO, " + coluna + " OBSERVACOES, " + chave + " ID FROM " +
                                 tabela + " WHERE " + chave + " = " + std::to_string(id));
        observacoes->Open();
        fonte = std::make_unique<db::DataSource>(observacoes.get());
    }
    // Opens the dialog as a screen does; `usuario` acts on it.
    void Abre(IImplementsEdoc& tela, const std::string& tipo, const std::string& situacao,
              std::function<void(TF_eDocObservacao&)> usuario) {
        runner.OnForm("TF_eDocObservacao", [&](ui::Form& f) { usuario(static_cast<TF_eDocObservacao&>(f)); });
        F_eDocObservacao = new TF_eDocObservacao(nullptr);
        F_eDocObservacao->prc_set_database(database.get());
        F_eDocObservacao->prc_set_dsObservacoes(fonte.get());
        F_eDocObservacao->prc_set_situacaoDocumento(situacao);
        F_eDocObservacao->prc_set_telaEdoc(&tela);
        F_eDocObservacao->prc_set_tipoObservacao(tipo);
        F_eDocObservacao->ShowModal();
        delete F_eDocObservacao;
    }
    static void Digita(TF_eDocObservacao& d, const std::string& texto) {
        ui::Application->UserType(d.DBMemo1, texto);
        ui::Application->UserClick(d.B_Grava);
    }
    ui::HeadlessRunner runner;
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Query> observacoes;
    std::unique_ptr<db::DataSource> fonte;
};

}  // namespace observacao_teste

using observacao_teste::Observacoes;
using observacao_teste::TelaSelecao;

TEST_F(Observacoes, EachKindWritesItsOwnColumnWithALineBreakAfterTheLastLine) {
    struct Caso {
        const char* tipo;
        const char* coluna;
        const char* tabela;
        const char* chave;
        int id;
        const char* antes;
    } casos[] = {
        {"ne", "OBSERVACOES_ADICIONAIS", "KORVA_MAT.NOTA_ENTRADA", "ID_NOTA_FISCAL", 501, "ANTIGA 501"},
        {"ns", "OBSERVACOES_CORPO", "KORVA_MAT.NOTA_SAIDA", "ID_NOTA_FISCAL", 601, "CORPO 601"},
        {"ct", "OBSERVACOES_GERAIS", "KORVA_FIS.CTE", "ID_CTE", 701, "GERAIS 701"},
        // The manifest's row of the caller: its edit is stored, not dropped.
        {"mdf", "INFORMACAO_COMPLEMENTAR", "KORVA_FIS.MDFE", "ID_MDFE", 801, "COMPLEMENTO 801"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        const std::string selecao = std::string("SELECT ") + c.chave + " FROM " + c.tabela + " WHERE " + c.chave + " IN";
        TelaSelecao tela(selecao.c_str());
        tela.ids = {c.id};
        AbreObservacao(c.tipo, c.coluna, c.tabela, c.chave, c.id);
        Abre(tela, c.tipo, "A", [&](TF_eDocObservacao& d) {
            EXPECT_EQ(d.DBMemo1->Text(), c.antes);
            EXPECT_FALSE(d.DBMemo1->ReadOnly);
            Digita(d, " REVISADA\rSEGUNDA LINHA");
        });
        EXPECT_EQ(Valor(std::string("SELECT ") + c.coluna + " FROM " + c.tabela + " WHERE " + c.chave + " = " +
                        std::to_string(c.id)),
                  std::string(c.antes) + " REVISADA\r\nSEGUNDA LINHA\r\n");
        EXPECT_TRUE(runner.Messages().empty());  // one document: no question
    }
    // The caller's dataset is never written: only the statements above.
    EXPECT_EQ(Valor("SELECT OBSERVACOES_ADICIONAIS FROM KORVA_MAT.NOTA_ENTRADA WHERE ID_NOTA_FISCAL = 502"),
              "ANTIGA 502");
}

TEST_F(Observacoes, TwoSelectedNotesGetTheSameTextOnlyAfterTheQuestion) {
    TelaSelecao tela("SELECT ID_NOTA_FISCAL FROM KORVA_MAT.NOTA_ENTRADA WHERE ID_NOTA_FISCAL IN");
    tela.ids = {501, 502};
    const std::string pergunta =
        "Atenção! Existe mais de uma NFe selecionada. Esta observação será aplicada em todas NFe´s selecionadas.\r"
        "Cofirma a operação?";
    struct Caso {
        ui::ModalResult resposta;
        const char* nota501;
        const char* nota502;
    } casos[] = {
        {ui::mrNo, "ANTIGA 501", "ANTIGA 502"},
        {ui::mrYes, "ANTIGA 501 LOTE\r\n", "ANTIGA 501 LOTE\r\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta == ui::mrYes ? "sim" : "não");
        runner.ClearRecord();
        runner.Answer(pergunta, c.resposta);
        AbreObservacao("ne", "OBSERVACOES_ADICIONAIS", "KORVA_MAT.NOTA_ENTRADA", "ID_NOTA_FISCAL", 501);
        Abre(tela, "ne", "A", [](TF_eDocObservacao& d) { Digita(d, " LOTE"); });
        ASSERT_EQ(runner.Messages().size(), 1u);
        EXPECT_EQ(runner.Messages()[0].Caption, "Atenção");
        EXPECT_EQ(runner.Messages()[0].Kind, ui::MsgDlgType::mtWarning);
        EXPECT_EQ(Valor("SELECT OBSERVACOES_ADICIONAIS FROM KORVA_MAT.NOTA_ENTRADA WHERE ID_NOTA_FISCAL = 501"),
                  c.nota501);
        EXPECT_EQ(Valor("SELECT OBSERVACOES_ADICIONAIS FROM KORVA_MAT.NOTA_ENTRADA WHERE ID_NOTA_FISCAL = 502"),
                  c.nota502);
    }
    // The question for CT-e names them.
    TelaSelecao ctes("SELECT ID_CTE FROM KORVA_FIS.CTE WHERE ID_CTE IN");
    conn->Prepare("INSERT INTO KORVA_FIS.CTE (ID_CTE) VALUES (702)")->Execute();
    ctes.ids = {701, 702};
    runner.ClearRecord();
    runner.Answer("Existe mais de uma CTe selecionada. Esta observação será aplicada em todas CTe´s", ui::mrYes);
    AbreObservacao("ct", "OBSERVACOES_GERAIS", "KORVA_FIS.CTE", "ID_CTE", 701);
    Abre(ctes, "ct", "A", [](TF_eDocObservacao& d) { Digita(d, "."); });
    EXPECT_EQ(Valor("SELECT OBSERVACOES_GERAIS FROM KORVA_FIS.CTE WHERE ID_CTE = 702"), "GERAIS 701.\r\n");
}

TEST_F(Observacoes, ACancelledDocumentOpensReadOnlyAndSavingKeepsItsText) {
    TelaSelecao tela("SELECT ID_NOTA_FISCAL FROM KORVA_MAT.NOTA_ENTRADA WHERE ID_NOTA_FISCAL IN");
    tela.ids = {501};
    AbreObservacao("ne", "OBSERVACOES_ADICIONAIS", "KORVA_MAT.NOTA_ENTRADA", "ID_NOTA_FISCAL", 501);
    Abre(tela, "ne", "C", [](TF_eDocObservacao& d) {
        EXPECT_TRUE(d.DBMemo1->ReadOnly);
        Digita(d, "NÃO ENTRA");
    });
    EXPECT_EQ(Valor("SELECT OBSERVACOES_ADICIONAIS FROM KORVA_MAT.NOTA_ENTRADA WHERE ID_NOTA_FISCAL = 501"),
              "ANTIGA 501\r\n");
}

TEST_F(Observacoes, AFailureHalfWayLeavesEverySelectedNoteAsItWasAndSaysWhy) {
    TelaSelecao tela("SELECT ID_NOTA_FISCAL FROM KORVA_MAT.NOTA_ENTRADA WHERE ID_NOTA_FISCAL IN");
    tela.ids = {501, 502};
    runner.Answer("Existe mais de uma NFe selecionada", ui::mrYes);
    AbreObservacao("ne", "OBSERVACOES_ADICIONAIS", "KORVA_MAT.NOTA_ENTRADA", "ID_NOTA_FISCAL", 501);
    {
        db::FaultInjector falha(*database);
        Abre(tela, "ne", "A", [&](TF_eDocObservacao& d) {
            falha.FailWrite(2);  // the second note's update
            Digita(d, " PERDIDA");
        });
        EXPECT_EQ(falha.Raised(), 1);
    }
    EXPECT_FALSE(database->InTransaction());
    EXPECT_EQ(Valor("SELECT OBSERVACOES_ADICIONAIS FROM KORVA_MAT.NOTA_ENTRADA WHERE ID_NOTA_FISCAL = 501"),
              "ANTIGA 501");
    ASSERT_EQ(runner.Messages().size(), 2u);
    EXPECT_EQ(runner.Messages()[1].Text.rfind("Problemas ao gravar Observações!\r", 0), 0u) << runner.Messages()[1].Text;
    EXPECT_EQ(runner.Messages()[1].Kind, ui::MsgDlgType::mtError);
}
