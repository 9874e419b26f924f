// The EPEC contingency dialog opened from the in-process screen's alert:
// the notes it lists and marks, the run that hands the marked notes to the
// screen's resolve (and only those), its counters, and the regeneration of
// the notes' data on the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "edoc/common/U_eDocContingenciaEPEC.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "platform/ui/application.h"
#include "platform/ui/grids.h"
#include "platform/ui/headless.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace epec_teste {

class DialogoEPEC : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        // The demo's own EPEC notes (another company's) are not part of these lists.
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE FORMA_EMISSAO = 4");
    }
    // An NF-e of company 1 in EPEC (form 4) without an access key yet: the
    // screen's resolve puts such a note back into typing.
    void Nota(int id, const std::string& situacao, int forma = 4, const std::string& origem = "",
              int sequencial = 0) {
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO, SITUACAO,"
                " TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL, ORIGEM, SEQUENCIAL_NOTA) VALUES (" +
                std::to_string(id) + ", 1, 1, " + std::to_string(forma) + ", '" + situacao + "', 1, " +
                std::to_string(id) + ", '1', 'CLIENTE " + std::to_string(id) + "', 10, " +
                (origem.empty() ? std::string("NULL") : "'" + origem + "'") + ", " +
                (sequencial ? std::to_string(sequencial) : std::string("NULL")) + ")");
    }
    std::string Situacao(int id) {
        return Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = " + std::to_string(id));
    }
    static std::vector<int> Listadas(TF_eDocContingenciaEPEC& d) {
        std::vector<int> ids;
        ui::GridColumn* id = d.cxGridNFeTB->ColumnByFieldName("ID_NOTA_FISCAL");
        for (const ui::ViewRow& r : d.cxGridNFeTB->ViewRows())
            ids.push_back(d.cxGridNFeTB->Value(r.Record, id).AsInteger());
        return ids;
    }
    // The clerk ticks or unticks the note's box.
    static void Clica(TF_eDocContingenciaEPEC& d, int nota) {
        ui::GridColumn* id = d.cxGridNFeTB->ColumnByFieldName("ID_NOTA_FISCAL");
        const auto& linhas = d.cxGridNFeTB->ViewRows();
        for (int i = 0; i < static_cast<int>(linhas.size()); ++i)
            if (d.cxGridNFeTB->Value(linhas[i].Record, id).AsInteger() == nota) {
                ASSERT_TRUE(ui::Application->UserAct(d.cxGridNFe, [&] { d.cxGridNFeTB->ToggleCheck(i, d.cxGridNFeTBSEL); }));
            }
    }
    static std::vector<std::string> Log(const ui::ColorLog& log) {
        std::vector<std::string> linhas;
        for (const auto& l : log.AllLines()) linhas.push_back(l.Text);
        return linhas;
    }
    // Opens the dialog from the screen's EPEC button and runs `trabalha` on it.
    void NoDialogo(const std::function<void(TF_eDoc_Nativo&, TF_eDocContingenciaEPEC&)>& trabalha) {
        NaTela(9301, [&](TF_eDoc_Nativo& t) {
            bool aberto = false;
            runner.OnForm("TF_eDocContingenciaEPEC", [&](ui::Form& f) {
                aberto = true;
                EXPECT_EQ(F_eDocContingenciaEPEC, &f);
                trabalha(t, static_cast<TF_eDocContingenciaEPEC&>(f));
                f.Close();
            });
            ui::Application->Perform([&] { t.btnContingenciaClick(t.btnContingencia); });
            EXPECT_TRUE(aberto);
            EXPECT_EQ(F_eDocContingenciaEPEC, nullptr);
        });
    }
};

}  // namespace epec_teste

using epec_teste::DialogoEPEC;

TEST_F(DialogoEPEC, TheMarkedNotesGoToTheScreensResolveAndStayListedWithTheCountersInBounds) {
    Nota(99301, "P");
    Nota(99302, "P");
    Nota(99303, "P");
    Nota(99304, "D");     // typing: listed only once handled here
    Nota(99305, "P", 1);  // processing, not EPEC
    NoDialogo([&](TF_eDoc_Nativo& tela, TF_eDocContingenciaEPEC& d) {
        EXPECT_EQ(d.Caption(), "Documentos em Contingência EPEC não Autorizados");
        EXPECT_EQ(Listadas(d), (std::vector<int>{99301, 99302, 99303}));
        EXPECT_EQ(d.lblTransmQTD->Caption(), "0 / 3");
        EXPECT_EQ(d.lblErrosQTD->Caption(), "3");
        EXPECT_EQ(d.lblAutorizadosQTD->Caption(), "0");

        // The clerk leaves the second note out.
        Clica(d, 99302);
        d.B_Grava->Click();
        EXPECT_EQ(Situacao(99301), "D");
        EXPECT_EQ(Situacao(99302), "P") << "an unmarked note is never transmitted";
        EXPECT_EQ(Situacao(99303), "D");
        const auto linhas = Log(*d.RichProgresso);
        ASSERT_FALSE(linhas.empty());
        EXPECT_EQ(linhas.back(), "Processo Concluído");
        EXPECT_EQ(d.RichProgresso->AllLines().back().Style, 0);
        // The screen's own log, copied line by line.
        EXPECT_EQ(Log(*d.RichProgresso).size(), Log(*tela.RichProgresso).size() + 1);
        EXPECT_NE(std::find(linhas.begin(), linhas.end(), "NFe Resolvida!!"), linhas.end());
        const std::string contador = d.lblTransmQTD->Caption();
        EXPECT_TRUE(contador == "1 / 3" || contador == "2 / 3" || contador == "3 / 3") << contador;
        EXPECT_TRUE(d.B_Grava->Enabled());
        EXPECT_TRUE(d.b_Resolver->Enabled());
        EXPECT_FALSE(d.vEnviandoSefaz);

        // "&Localiza": the handled notes stay, marked again as typing notes.
        d.b_localiza->Click();
        EXPECT_EQ(Listadas(d), (std::vector<int>{99301, 99302, 99303}));
        EXPECT_EQ(d.lblErrosQTD->Caption(), "1");

        // Inverting a list where every note is marked unmarks them all.
        d.b_SelecionarTodos->Click();
        d.b_InverterSelecao->Click();
        for (d.Q_Nota->First(); !d.Q_Nota->Eof(); d.Q_Nota->Next())
            EXPECT_EQ(d.Q_Nota->FieldByName("SEL").AsInteger(), 0);
    });
    // A note in typing never handled here is not listed.
    EXPECT_EQ(Situacao(99304), "D");
}

TEST_F(DialogoEPEC, AMarkedRefusedNoteMakesTheScreenRefuseTheRunAndAnEmptyRunStillEnds) {
    Nota(99311, "P");
    Nota(99312, "R");
    NoDialogo([&](TF_eDoc_Nativo&, TF_eDocContingenciaEPEC& d) {
        runner.Answer("Atenção! Somente é permitido resolver NFe em Processamento!", ui::mrOk);
        d.B_Grava->Click();
        EXPECT_EQ(Situacao(99311), "P");
        EXPECT_EQ(Log(*d.RichProgresso).back(), "Processo Concluído");

        // Unmarked, the refused note lets the other through.
        Clica(d, 99312);
        d.B_Grava->Click();
        EXPECT_EQ(Situacao(99311), "D");
        EXPECT_EQ(Situacao(99312), "R");

        // Nothing marked: the screen refuses the empty selection; the run ends.
        d.b_DesmarcarTodos->Click();
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (10, 1)");
        runner.ClearRecord();
        runner.Answer("Atenção! Selecione uma nota para prosseguir!", ui::mrOk);
        d.B_Grava->Click();
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE IN (1, 10)"), "0");
        const auto linhas = Log(*d.RichProgresso);
        EXPECT_EQ(linhas.back(), "Processo Concluído");
        EXPECT_EQ(runner.MessageTexts().size(), 1u);
    });
}

TEST_F(DialogoEPEC, ResolverRegeneratesEachMarkedNotesDataAndItsItemsInReplicationModeAndEndsOutOfIt) {
    Nota(99321, "P", 4, "F", 7001);
    Nota(99322, "P", 4, "FE", 7002);
    Executa("INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA) VALUES (81, 7001)");
    Executa("INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA) VALUES (82, 7001)");
    Executa("INSERT INTO KORVA_PEC.ITEM_ESPECIE_NOTA (ID_ITEM_ESPECIE_NOTA, SEQUENCIAL_NOTA_ENTRADA) VALUES (91, 7002)");
    Executa("INSERT INTO KORVA_PEC.ITEM_DESCRICAO_NOTA (ID_ITEM_DESCRICAO_NOTA, SEQUENCIAL_NOTA_ENTRADA)"
            " VALUES (92, 7002)");
    NoDialogo([&](TF_eDoc_Nativo&, TF_eDocContingenciaEPEC& d) { d.b_Resolver->Click(); });
    auto st = conn->Prepare("SELECT ROTINA, CHAVE, TRIM(ORIGEM), REPLICACAO FROM KORVA_NFE.NOTA_FISCAL_GERACAO"
                            " ORDER BY ROWID");
    st->Execute();
    std::vector<std::string> chamadas;
    while (st->Fetch())
        chamadas.push_back(st->Value(0).AsString() + " " + st->Value(1).AsString() + " " + st->Value(2).AsString() +
                           " " + st->Value(3).AsString());
    EXPECT_EQ(chamadas, (std::vector<std::string>{"GERAR_NFE 7001 F 1", "GERAR_ITEM_NFE 81 F 1",
                                                  "GERAR_ITEM_NFE 82 F 1", "GERAR_NFE 7002 FE 1",
                                                  "GERAR_ITEM_NFE 91 FE 1", "GERAR_ITEM_NFE 92 FE 1"}));
    EXPECT_EQ(Valor("SELECT KORVA.PKG_RPL.GET_REPLICATION_MODE FROM DUAL"), "0");
}

// Inside the host's open transaction the regeneration's block leaves its
// COMMIT out: the notes are regenerated in the host's transaction, which
// is still open after "Resolver", and its rollback takes them back.
TEST_F(DialogoEPEC, ResolverInsideTheHostsTransactionRegeneratesInItAndCommitsNothing) {
    Nota(99321, "P", 4, "F", 7001);
    Executa("INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA) VALUES (81, 7001)");
    const std::string geradas = "SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL_GERACAO";
    database->StartTransaction();
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET NOME_DEST = 'DO DONO' WHERE ID_NOTA_FISCAL = 99321");
    bool aberta = false;
    std::string durante;
    NoDialogo([&](TF_eDoc_Nativo&, TF_eDocContingenciaEPEC& d) {
        d.b_Resolver->Click();
        aberta = database->InTransaction();
        durante = Valor(geradas);
    });
    EXPECT_TRUE(aberta);
    EXPECT_EQ(durante, "2");
    ASSERT_TRUE(database->InTransaction());
    database->Rollback();
    EXPECT_EQ(Valor(geradas), "0");
    EXPECT_EQ(Valor("SELECT SITUACAO || ' ' || NOME_DEST FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 99321"),
              "P CLIENTE 99321");
}
