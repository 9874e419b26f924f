// Undoing a billing from the manager screen: "Desfazer Faturamento" on a
// load (the selection check, the redelivery question, one transaction per
// order, the retained ICMS-ST clean-up) and "Desfazer Manifestação" on the
// trip tab (the trip and the load variants of the server's reversal).
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "platform/db/faults.h"
#include "platform/rtl/exception.h"
#include "tests/edoc/manager/cte_apoio.h"

using namespace korva;

namespace {

struct Pedido {
    int pedido;  // 0: the note has no order
    bool reentrega;
    const char* situacao;
};

class Desfazer : public gerenciador_teste::TelaCTe {
protected:
    // Load 93001 of company 1 with one exit note per order: notes 93101...,
    // numbers 6001... in the list's order.
    void Carga(const std::vector<Pedido>& pedidos) {
        Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO) VALUES (93001, 93001)");
        for (size_t i = 0; i < pedidos.size(); ++i) {
            const std::string nota = std::to_string(93101 + i), numero = std::to_string(6001 + i);
            const Pedido& p = pedidos[i];
            if (p.pedido)
                Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA,"
                        " SEQUENCIAL_ROMANEIO, REENTREGA) VALUES (" +
                        std::to_string(p.pedido) + ", " + std::to_string(p.pedido) + ", 1, 93001, " +
                        (p.reentrega ? "1" : "0") + ")");
            Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO,"
                    " SITUACAO, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL) VALUES (" +
                    nota + ", 1, 1, 1, '" + p.situacao + "', 1, " + numero + ", '1', 'CLIENTE', 10)");
            Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
                    " SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO) VALUES (" +
                    nota + ", 1, " + numero + ", " + nota + ", 93001, " +
                    (p.pedido ? std::to_string(p.pedido) : std::string("NULL")) + ")");
        }
    }
    // The load tab with the notes of `marcadas` (list positions) marked;
    // "Desfazer Faturamento" clicked. The questions' answers are set before.
    void DesfazNaCarga(const std::vector<int>& marcadas) {
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 93001)");
        TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            auto& e = static_cast<TF_eDoc&>(f);
            visivel = e.btnDesfazer->Visible() && !e.btnDesfazerFaturamentoCTe->Visible();
            int linha = 0;
            for (e.Q_Romaneio->First(); !e.Q_Romaneio->Eof(); e.Q_Romaneio->Next(), ++linha) {
                bool marca = false;
                for (int m : marcadas) marca = marca || m == linha;
                e.Q_Romaneio->Edit();
                e.Q_Romaneio->FieldByName("SEL").SetValue(rtl::Variant(marca ? 1 : 0));
                e.Q_Romaneio->Post();
            }
            ui::Application->UserClick(e.btnDesfazer);
            habilitado = e.btnDesfazer->Enabled() && e.btnEnvia->Enabled();
            f.Close();
        });
        tela->gerenciarRomaneio();
    }
    bool Existe(int nota) {
        return Valor("SELECT COUNT(*) FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " + std::to_string(nota)) ==
               "1";
    }
    std::vector<int> Restantes() {
        std::vector<int> r;
        for (int n = 93101; n <= 93104; ++n)
            if (Existe(n)) r.push_back(n);
        return r;
    }
    bool Perguntou(const std::string& parte) {
        for (const std::string& t : runner.MessageTexts())
            if (t.find(parte) != std::string::npos) return true;
        return false;
    }
    bool visivel = false, habilitado = false;
};

const char* const kPergunta = "Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?";
const char* const kReentrega = "Este Romaneio possui pedidos de Reentrega que não foram selecionados";

}  // namespace

TEST_F(Desfazer, TheRedeliveryQuestionComesOnlyWhenSomeRedeliveryOrderIsLeftUnmarked) {
    struct Caso {
        const char* nome;
        std::vector<Pedido> pedidos;
        std::vector<int> marcadas;
        bool pergunta;
    } casos[] = {
        {"one of two redeliveries marked", {{93201, true, "D"}, {93202, true, "D"}, {93203, false, "D"}}, {0}, true},
        {"both redeliveries marked", {{93201, true, "D"}, {93202, true, "D"}, {93203, false, "D"}}, {0, 1}, false},
        {"no redelivery in the load", {{93201, false, "D"}, {93202, false, "D"}}, {0}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("DELETE FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = 93001");
        Executa("DELETE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL BETWEEN 93101 AND 93104");
        Executa("DELETE FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 93001");
        Executa("DELETE FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 93001");
        Carga(c.pedidos);
        runner.ClearRecord();
        runner.Answer(kPergunta, ui::mrYes);
        // Refused: the load stays whole.
        if (c.pergunta) runner.Answer(kReentrega, ui::mrNo);
        DesfazNaCarga(c.marcadas);
        EXPECT_TRUE(visivel);
        EXPECT_EQ(Perguntou(kReentrega), c.pergunta);
        if (c.pergunta) {
            EXPECT_EQ(Restantes().size(), c.pedidos.size());
            EXPECT_FALSE(Perguntou("Processamento Concluído!"));
        } else {
            EXPECT_EQ(Restantes().size(), c.pedidos.size() - c.marcadas.size());
            EXPECT_TRUE(Perguntou("Processamento Concluído!"));
            EXPECT_TRUE(habilitado);
        }
    }
}

TEST_F(Desfazer, ARowNotInTypingBlocksUnlessItsNoteWasMovedOrItIsARedelivery) {
    struct Caso {
        const char* nome;
        Pedido pedido;
        const char* ajuste;
        bool desfaz;
    } casos[] = {
        {"authorised", {93201, false, "A"}, nullptr, false},
        {"authorised, moved into an invoiced order", {93201, false, "A"},
         "UPDATE KORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO_FATURADO = 93999 WHERE SEQUENCIAL_NOTA_SAIDA = 93101", true},
        {"authorised redelivery", {93201, true, "A"}, nullptr, true},
        {"in typing", {93201, false, "D"}, nullptr, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("DELETE FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = 93001");
        Executa("DELETE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL BETWEEN 93101 AND 93104");
        Executa("DELETE FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 93001");
        Executa("DELETE FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 93001");
        Carga({c.pedido});
        if (c.ajuste) Executa(c.ajuste);
        runner.ClearRecord();
        if (c.desfaz) runner.Answer(kPergunta, ui::mrYes);
        DesfazNaCarga({0});
        EXPECT_EQ(Existe(93101), !c.desfaz);
        EXPECT_EQ(Perguntou("Somente é permitido Desfazer o faturamento de notas fiscais em digitaçao!"), !c.desfaz);
        EXPECT_EQ(Perguntou(kPergunta), c.desfaz);
    }
    // Nothing marked (the last case undid the load's note: a new one).
    Executa("DELETE FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 93001");
    Executa("DELETE FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 93001");
    Carga({{93201, false, "D"}});
    runner.ClearRecord();
    DesfazNaCarga({});
    EXPECT_TRUE(Existe(93101));
    EXPECT_TRUE(Perguntou("Selecione uma nota para prosseguir!"));
}

TEST_F(Desfazer, EachOrderIsItsOwnTransactionAndAFailureStopsAtTheFailingOne) {
    // The second note has no order: the server refuses it.
    Carga({{93201, false, "D"}, {0, false, "D"}, {93203, false, "D"}});
    runner.Answer(kPergunta, ui::mrYes);
    DesfazNaCarga({0, 1, 2});
    // The first stays undone, the failing one and the one after it stay.
    EXPECT_EQ(Restantes(), (std::vector<int>{93102, 93103}));
    EXPECT_TRUE(Perguntou("não faturado no romaneio 93001"));
    EXPECT_FALSE(Perguntou("Processamento Concluído!"));
    // The commands are back, the local ones with them.
    EXPECT_TRUE(habilitado);
    EXPECT_FALSE(database->InTransaction());
}

TEST_F(Desfazer, AFailingCommitPutsTheOrderBack) {
    Carga({{93201, false, "D"}, {93202, false, "D"}});
    runner.Answer(kPergunta, ui::mrYes);
    {
        db::FaultInjector falha(*database);
        falha.FailCommit();
        DesfazNaCarga({0, 1});
        EXPECT_EQ(falha.Raised(), 1);
    }
    EXPECT_EQ(Restantes(), (std::vector<int>{93101, 93102}));
}

TEST_F(Desfazer, AnOrderThatIsNotARedeliveryGivesBackItsRetainedIcmsStAndARedeliveryKeepsIt) {
    Carga({{93201, false, "D"}, {93202, true, "D"}});
    // Entry note 7001 brought 100 units of material 55; note 93101 used 30,
    // note 93102 (the redelivery) 20, and another exit note 9002 used 25.
    Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
            " QUANTIDADE) VALUES (93701, 7001, 55, 100)");
    int id = 0;
    for (const auto& [saida, usadas, disponiveis] :
         std::vector<std::tuple<int, int, int>>{{93101, 30, 70}, {93102, 20, 50}, {9002, 25, 45}})
        Executa("INSERT INTO KORVA_VEN.CONTROLE_ICMSST_RETIDO (ID_CONTROLE_ICMSST_RETIDO, SEQUENCIAL_NOTA_ENTRADA,"
                " CODIGO_MATERIAL, SEQUENCIAL_NOTA_SAIDA, UNIDADES_UTILIZADAS, UNIDADES_DISPONIVEIS) VALUES (" +
                std::to_string(93801 + id++) + ", 7001, 55, " + std::to_string(saida) + ", " + std::to_string(usadas) +
                ", " + std::to_string(disponiveis) + ")");
    runner.Answer(kPergunta, ui::mrYes);
    DesfazNaCarga({0, 1});
    EXPECT_EQ(Restantes(), std::vector<int>{});
    const auto controles = [this](int saida) {
        return Valor("SELECT COUNT(*) FROM KORVA_VEN.CONTROLE_ICMSST_RETIDO WHERE SEQUENCIAL_NOTA_SAIDA = " +
                     std::to_string(saida));
    };
    EXPECT_EQ(controles(93101), "0");
    EXPECT_EQ(controles(93102), "1");
    // The first other row of the entry note gets the entry less the units
    // the other exit notes use: 100 - 20 - 25.
    EXPECT_EQ(Valor("SELECT UNIDADES_DISPONIVEIS FROM KORVA_VEN.CONTROLE_ICMSST_RETIDO"
                    " WHERE ID_CONTROLE_ICMSST_RETIDO = 93802"),
              "55");
}

TEST_F(Desfazer, OnTheTripTabEachMarkedCTeIsReversedByTheTripVariant) {
    runner.Answer("Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?", ui::mrYes);
    bool visivelCTe = false;
    NaViagem([&](TF_eDoc& e) {
        visivelCTe = e.btnDesfazerFaturamentoCTe->Visible() && !e.btnDesfazer->Visible();
        ui::Application->UserClick(e.btnDesfazerFaturamentoCTe);
    });
    EXPECT_TRUE(visivelCTe);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE WHERE ID_CTE IN (68201, 68202)"), "0");
    // The trip variant takes the CT-e's orders off the trip.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE_VIAGEM_PEDIDO WHERE ID_CTE_VIAGEM = 68100"), "0");
    const std::vector<std::string> textos = runner.MessageTexts();
    EXPECT_NE(std::find(textos.begin(), textos.end(), "Processamento Concluído!"), textos.end());
}

TEST_F(Desfazer, WithTwoTripsListedEachCTeIsReversedOnItsOwnTrip) {
    // A second trip of the same issuer with one typed CT-e.
    Executa("INSERT INTO KORVA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, CODIGO_EMPRESA, SITUACAO, DATA_EMISSAO, ID_EMITENTE)"
            " VALUES (68900, 2, 'P', TRUNC(SYSDATE), 9290)");
    Executa("INSERT INTO KORVA_FIS.CTE (ID_CTE, NUMERO_DOCUMENTO, SERIE, ESPECIE, DATA_EMISSAO, SITUACAO,"
            " EMITENTE_ID_ENTIDADE, CODIGO_EMPRESA, FECHADO, ID_CATEGORIA_CTE, TIPO_CTE, MODELO_DOCUMENTO_FISCAL,"
            " FORMA_EMISSAO, ID_CTE_VIAGEM)"
            " SELECT 68902, 68902, SERIE, ESPECIE, DATA_EMISSAO, 'D', EMITENTE_ID_ENTIDADE, CODIGO_EMPRESA, 1,"
            " ID_CATEGORIA_CTE, TIPO_CTE, MODELO_DOCUMENTO_FISCAL, 1, 68900 FROM KORVA_FIS.CTE WHERE ID_CTE = 68202");
    Executa("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE)"
            " VALUES (68901, 68900, 68902)");
    Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 68900)");
    runner.Answer("Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?", ui::mrYes);
    int linhas = 0;
    NaViagem([&](TF_eDoc& e) {
        linhas = e.Q_Viagem->RecordCount();
        ui::Application->UserClick(e.btnDesfazerFaturamentoCTe);
    });
    ASSERT_EQ(linhas, 3);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE WHERE ID_CTE IN (68201, 68202, 68902)"), "0");
    // Each trip lost its own orders: none reversed on the other trip.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE_VIAGEM_PEDIDO WHERE ID_CTE_VIAGEM IN (68100, 68900)"), "0");
}

TEST_F(Desfazer, OnTheTripTabACTeNotInTypingOrAUserWithoutPermissionChangesNothing) {
    struct Caso {
        const char* nome;
        const char* ajuste;
        const char* aviso;
    } casos[] = {
        {"authorised CT-e", "UPDATE KORVA_FIS.CTE SET SITUACAO = 'A' WHERE ID_CTE = 68202",
         "Somente é permitido Desfazer o faturamento de CTe´s em digitaçao!"},
        {"no permission", "UPDATE KORVA_RH.FUNCIONARIO SET CTE_PERMITIR_FATURAR = 0 WHERE USERNAME = 'DEMO'",
         "O seu Usuário não tem Permissão para Manifestar um CTe"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa(c.ajuste);
        runner.ClearRecord();
        NaViagem([&](TF_eDoc& e) {
            // Both CT-e marked.
            for (e.Q_Viagem->First(); !e.Q_Viagem->Eof(); e.Q_Viagem->Next()) {
                e.Q_Viagem->Edit();
                e.Q_Viagem->FieldByName("SEL").SetValue(rtl::Variant(1));
                e.Q_Viagem->Post();
            }
            ui::Application->UserClick(e.btnDesfazerFaturamentoCTe);
        });
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE WHERE ID_CTE IN (68201, 68202)"), "2");
        bool avisou = false;
        for (const std::string& t : runner.MessageTexts()) avisou = avisou || t.find(c.aviso) != std::string::npos;
        EXPECT_TRUE(avisou);
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
        Executa("UPDATE KORVA_FIS.CTE SET SITUACAO = 'D' WHERE ID_CTE = 68202");
    }
}

TEST_F(Desfazer, WithTheShownLoadHavingATripCTeTheLoadVariantIsUsed) {
    Carga({{93201, false, "A"}});
    // The load's note travels on the demo trip under CT-e 68201.
    Executa("UPDATE KORVA_FIS.CTE_VIAGEM_PEDIDO SET SEQUENCIAL_NOTA_SAIDA = 93101 WHERE ID_CTE_VIAGEM_PEDIDO = 68101");
    Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 93001)");
    runner.Answer("Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?", ui::mrYes);
    bool naViagem = false;
    TF_eDoc* tela = Tela();
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        e.PageControl1->SelectPage(e.TabSheetViagem);
        naViagem = e.PageControl1->ActivePage() == e.TabSheetViagem && e.btnDesfazerFaturamentoCTe->Visible();
        for (e.Q_Viagem->First(); !e.Q_Viagem->Eof(); e.Q_Viagem->Next()) {
            e.Q_Viagem->Edit();
            e.Q_Viagem->FieldByName("SEL").SetValue(rtl::Variant(1));
            e.Q_Viagem->Post();
        }
        ui::Application->UserClick(e.btnDesfazerFaturamentoCTe);
        f.Close();
    });
    tela->gerenciarRomaneio();
    ASSERT_TRUE(naViagem);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE WHERE ID_CTE = 68201"), "0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE WHERE ID_CTE = 68202"), "1");
    // The load's order stays on the trip, without a CT-e.
    EXPECT_EQ(Valor("SELECT NVL(TO_CHAR(ID_CTE), 'sem') FROM KORVA_FIS.CTE_VIAGEM_PEDIDO WHERE ID_CTE_VIAGEM_PEDIDO = 68101"),
              "sem");
}

TEST_F(Desfazer, AnOrderTakenFromAProductAccountPostsTheReclassificationAndItsFailureStopsTheRow) {
    // Order 93201 ships cut 9352 of carcass 9351 from a stock entry; the
    // demo's reclassification webhook is enabled on an address that never
    // answers.
    Executa("INSERT INTO KORVA_FIS.TIPO_ITEM_EFD (ID_TIPO_ITEM_EFD, CODIGO, DESCRICAO) VALUES (9301, '04', 'Acabado')");
    for (int m : {9351, 9352})
        Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, ID_TIPO_ITEM_EFD) VALUES (" +
                std::to_string(m) + ", 'CORTE', 9301)");
    Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, DESCRICAO) VALUES (93501, 9351, 'CARCACA')");
    Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, DESCRICAO) VALUES (93502, 9352, 'PICANHA')");
    Executa("INSERT INTO KORVA_VEN.ENTRADA_ESTOQUE (ID_ENTRADA_ESTOQUE, SEQUENCIAL_PRODUTO) VALUES (93401, 93501)");
    struct Caso {
        const char* nome;
        const char* contaCorrente;
        bool desfaz;
    } casos[] = {{"from a product account", "93901", false}, {"not from an account", "NULL", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("DELETE FROM KORVA_VEN.LOTE_ITEM_PEDIDO WHERE ID_LOTE_ITEM_PEDIDO = 93601");
        Executa("DELETE FROM KORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 93301");
        Executa("DELETE FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 93001");
        Executa("DELETE FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 93001");
        Executa("DELETE FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = 93001");
        Executa("DELETE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL BETWEEN 93101 AND 93104");
        Carga({{93201, false, "D"}});
        Executa(std::string("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO,"
                            " SEQUENCIAL_PRODUTO, ID_ENTRADA_ESTOQUE, SEQ_CONTA_CORRENTE_ENTRADA)"
                            " VALUES (93301, 93201, 93501, 93401, ") +
                c.contaCorrente + ")");
        Executa("INSERT INTO KORVA_VEN.LOTE_ITEM_PEDIDO (ID_LOTE_ITEM_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO,"
                " CODIGO_ALMOXARIFADO, PESO) VALUES (93601, 93301, 93502, 5, 10.25)");
        runner.ClearRecord();
        runner.Answer(kPergunta, ui::mrYes);
        DesfazNaCarga({0});
        EXPECT_EQ(Existe(93101), !c.desfaz);
        EXPECT_EQ(Perguntou("Erro ao comunicar com o WebHooks"), !c.desfaz);
        EXPECT_EQ(Perguntou("Processamento Concluído!"), c.desfaz);
    }
}
