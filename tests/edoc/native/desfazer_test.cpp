// "Desfazer Faturamento" on the load tab of the in-process screen: the
// selection check, the redelivery question, the closed remittance on
// account and order, and each order undone as one unit with its retained
// ICMS-ST controls and the reclassification post.
#include <string>
#include <tuple>
#include <vector>

#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace {

struct Pedido {
    int pedido;  // 0: the note has no order
    bool reentrega;
    const char* situacao;
};

const char* const kPergunta = "Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?";
const char* const kReentrega =
    "Atenção! Este Romaneio possui pedidos de Reentrega que não foram selecionados. Deseja continuar?";
const char* const kRemessa =
    "Atenção! Este Romaneio possui Remessa por Conta e Ordem fechada.\rÉ necessário \"desfazer o fechamento\" da "
    "Remessa por Conta e Ordem desse romaneio para cancelar o faturamento.";

class DesfazerNativo : public base_nativa::BaseNativa {
protected:
    // Load 94001 of company 1 with one exit note per order: notes 94101...,
    // numbers 7101... in the list's order. A redelivery is listed on the
    // load it is delivered again with.
    void Carga(const std::vector<Pedido>& pedidos) {
        Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO, CODIGO_EMPRESA)"
                " VALUES (94001, 94001, 1)");
        for (size_t i = 0; i < pedidos.size(); ++i) {
            const std::string nota = std::to_string(94101 + i), numero = std::to_string(7101 + i);
            const Pedido& p = pedidos[i];
            const std::string pedido = std::to_string(p.pedido);
            if (p.pedido)
                Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA,"
                        " SEQUENCIAL_ROMANEIO, REENTREGA) VALUES (" +
                        pedido + ", " + pedido + ", 1, 94001, " + (p.reentrega ? "1" : "0") + ")");
            if (p.reentrega)
                Executa("INSERT INTO KORVA_VEN.CONTROLE_PEDIDO_ENTREGAS (ID_CONTROLE_PEDIDO_ENTREGAS, SEQUENCIAL_PEDIDO,"
                        " SITUACAO, SEQUENCIAL_ROMANEIO_REENTREGA) VALUES (" +
                        pedido + ", " + pedido + ", 'F', 94001)");
            Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO,"
                    " SITUACAO, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL) VALUES (" +
                    nota + ", 1, 1, 1, '" + p.situacao + "', 1, " + numero + ", '1', 'CLIENTE', 10)");
            Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
                    " SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO) VALUES (" +
                    nota + ", 1, " + numero + ", " + nota + ", 94001, " + (p.pedido ? pedido : std::string("NULL")) +
                    ")");
        }
    }
    void LimpaCarga() {
        for (const char* sql : {"DELETE FROM KORVA_VEN.CONTROLE_PEDIDO_ENTREGAS WHERE SEQUENCIAL_ROMANEIO_REENTREGA = 94001",
                                "DELETE FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = 94001",
                                "DELETE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL BETWEEN 94101 AND 94104",
                                "DELETE FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = 94001",
                                "DELETE FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 94001"})
            Executa(sql);
    }
    // The load tab with the notes at `marcadas` (list positions) ticked and
    // "Desfazer Faturamento" clicked; the answers are set before.
    void Desfaz(const std::vector<int>& marcadas) {
        NoRomaneio(94001, [&](TF_eDoc_Nativo& e) {
            visivel = e.btnDesfazer->Visible();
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
        });
    }
    bool Existe(int nota) {
        return Valor("SELECT COUNT(*) FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " + std::to_string(nota)) ==
               "1";
    }
    std::vector<int> Restantes() {
        std::vector<int> r;
        for (int n = 94101; n <= 94104; ++n)
            if (Existe(n)) r.push_back(n);
        return r;
    }
    bool Disse(const std::string& parte) {
        for (const std::string& t : runner.MessageTexts())
            if (t.find(parte) != std::string::npos) return true;
        return false;
    }
    // Entry note 7001 brought 100 units of material 55; each exit note of
    // `usos` used some of them.
    void Controles(const std::vector<std::pair<int, int>>& usos) {
        Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
                " QUANTIDADE) VALUES (94701, 7001, 55, 100)");
        int id = 94801, disponiveis = 100;
        for (const auto& [saida, usadas] : usos) {
            disponiveis -= usadas;
            Executa("INSERT INTO KORVA_VEN.CONTROLE_ICMSST_RETIDO (ID_CONTROLE_ICMSST_RETIDO, SEQUENCIAL_NOTA_ENTRADA,"
                    " CODIGO_MATERIAL, SEQUENCIAL_NOTA_SAIDA, UNIDADES_UTILIZADAS, UNIDADES_DISPONIVEIS) VALUES (" +
                    std::to_string(id++) + ", 7001, 55, " + std::to_string(saida) + ", " + std::to_string(usadas) +
                    ", " + std::to_string(disponiveis) + ")");
        }
    }
    std::string ControlesDe(int saida) {
        return Valor("SELECT COUNT(*) FROM KORVA_VEN.CONTROLE_ICMSST_RETIDO WHERE SEQUENCIAL_NOTA_SAIDA = " +
                     std::to_string(saida));
    }
    bool visivel = false, habilitado = false;
};

}  // namespace

TEST_F(DesfazerNativo, ARowNotInTypingIsRefusedUnlessItsNoteWasMovedIntoABilledOrder) {
    struct Caso {
        const char* nome;
        const char* ajuste;
        bool desfaz;
    } casos[] = {
        {"authorised", nullptr, false},
        {"authorised, with a billed order",
         "UPDATE KORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO_FATURADO = 94999 WHERE SEQUENCIAL_NOTA_SAIDA = 94101", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        LimpaCarga();
        Carga({{94201, false, "A"}});
        if (c.ajuste) Executa(c.ajuste);
        runner.ClearRecord();
        if (c.desfaz) runner.Answer(kPergunta, ui::mrYes);
        Desfaz({0});
        EXPECT_TRUE(visivel);
        EXPECT_EQ(Existe(94101), !c.desfaz);
        EXPECT_EQ(Disse("Somente é permitido Desfazer o faturamento de notas fiscais em digitaçao!"), !c.desfaz);
        EXPECT_EQ(Disse(kPergunta), c.desfaz);
        EXPECT_EQ(Disse("Processamento Concluído!"), c.desfaz);
    }
    // Nothing ticked.
    LimpaCarga();
    Carga({{94201, false, "D"}});
    runner.ClearRecord();
    Desfaz({});
    EXPECT_TRUE(Existe(94101));
    EXPECT_TRUE(Disse("Selecione uma nota para prosseguir!"));
    EXPECT_FALSE(Disse(kPergunta));
}

TEST_F(DesfazerNativo, LeavingARedeliveryOrderUntickedAsksFirst) {
    struct Caso {
        const char* nome;
        std::vector<int> marcadas;
        ui::ModalResult resposta;
        bool pergunta;
        std::vector<int> restantes;
    } casos[] = {
        {"one of two ticked, refused", {0}, ui::mrNo, true, {94101, 94102, 94103}},
        {"one of two ticked, accepted", {0}, ui::mrYes, true, {94102, 94103}},
        {"both ticked", {0, 1}, ui::mrYes, false, {94103}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        LimpaCarga();
        Carga({{94201, true, "D"}, {94202, true, "D"}, {94203, false, "D"}});
        runner.ClearRecord();
        runner.Answer(kPergunta, ui::mrYes);
        runner.Answer(kReentrega, c.resposta);
        Desfaz(c.marcadas);
        EXPECT_EQ(Disse(kReentrega), c.pergunta);
        EXPECT_EQ(Restantes(), c.restantes);
    }
}

TEST_F(DesfazerNativo, AClosedRemittanceOnAccountAndOrderStopsTheRunAndKeepsTheOrdersBeforeIt) {
    // Order 94202 asks for the acquirer's key; the load's remittance was
    // closed and note 94103 is the remittance made for it.
    Executa("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO,"
            " EXIGIR_CHAVE_ADIQUIRENTE_ROMAN) VALUES (94301, 'VENDA A ORDEM', 1)");
    Carga({{94201, false, "D"}, {94202, false, "D"}, {94203, false, "D"}});
    Executa("UPDATE KORVA_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 94301 WHERE SEQUENCIAL_PEDIDO = 94202");
    Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET SQ_PEDIDO_REMESSA_CONTA_ORDEM = 94202 WHERE SEQUENCIAL_NOTA_SAIDA = 94103");
    Executa("UPDATE KORVA_VEN.ROMANEIO SET DATA_FECHAMENTO_REMESSA = SYSDATE WHERE SEQUENCIAL_ROMANEIO = 94001");
    runner.Answer(kPergunta, ui::mrYes);
    Desfaz({0, 1, 2});
    EXPECT_TRUE(Disse(kRemessa));
    EXPECT_FALSE(Disse("Processamento Concluído!"));
    // The first order is undone for good, the refused one and the rest stay.
    EXPECT_EQ(Restantes(), (std::vector<int>{94102, 94103}));
    EXPECT_FALSE(database->InTransaction());
    EXPECT_TRUE(habilitado);
}

TEST_F(DesfazerNativo, AnOrderGivesBackItsRetainedIcmsStAndARedeliveryKeepsItsControls) {
    Carga({{94201, false, "D"}, {94202, true, "D"}});
    // Note 94101 used 30 units, the redelivery's note 94102 20 and another
    // exit note 9002 25.
    Controles({{94101, 30}, {94102, 20}, {9002, 25}});
    runner.Answer(kPergunta, ui::mrYes);
    Desfaz({0, 1});
    EXPECT_EQ(Restantes(), std::vector<int>{});
    EXPECT_EQ(ControlesDe(94101), "0");
    EXPECT_EQ(ControlesDe(94102), "1");
    // The first other row of the entry note gets the entry less what the
    // other exit notes use: 100 - 20 - 25.
    EXPECT_EQ(Valor("SELECT UNIDADES_DISPONIVEIS FROM KORVA_VEN.CONTROLE_ICMSST_RETIDO"
                    " WHERE ID_CONTROLE_ICMSST_RETIDO = 94802"),
              "55");
    EXPECT_TRUE(Disse("Processamento Concluído!"));
    EXPECT_TRUE(habilitado);
}

TEST_F(DesfazerNativo, AFailingReclassificationPostLeavesTheOrderWithItsControlsAsItWas) {
    // Order 94201 ships a cut taken from a product current account; the
    // demo's reclassification webhook is enabled on an address that never
    // resolves.
    Executa("INSERT INTO KORVA_FIS.TIPO_ITEM_EFD (ID_TIPO_ITEM_EFD, CODIGO, DESCRICAO) VALUES (9401, '04', 'Acabado')");
    for (int m : {9451, 9452})
        Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, ID_TIPO_ITEM_EFD) VALUES (" +
                std::to_string(m) + ", 'CORTE', 9401)");
    Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, DESCRICAO) VALUES (94501, 9451, 'CARCACA')");
    Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, DESCRICAO) VALUES (94502, 9452, 'PICANHA')");
    Executa("INSERT INTO KORVA_VEN.ENTRADA_ESTOQUE (ID_ENTRADA_ESTOQUE, SEQUENCIAL_PRODUTO) VALUES (94401, 94501)");
    struct Caso {
        const char* nome;
        const char* contaCorrente;
        bool desfaz;
    } casos[] = {{"from a product account", "94901", false}, {"not from an account: no post", "NULL", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("DELETE FROM KORVA_VEN.CONTROLE_ICMSST_RETIDO WHERE ID_CONTROLE_ICMSST_RETIDO BETWEEN 94801 AND 94809");
        Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 94701");
        Executa("DELETE FROM KORVA_VEN.LOTE_ITEM_PEDIDO WHERE ID_LOTE_ITEM_PEDIDO = 94601");
        Executa("DELETE FROM KORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 94301");
        LimpaCarga();
        Carga({{94201, false, "D"}});
        Controles({{94101, 30}, {9002, 25}});
        Executa(std::string("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO,"
                            " SEQUENCIAL_PRODUTO, ID_ENTRADA_ESTOQUE, SEQ_CONTA_CORRENTE_ENTRADA)"
                            " VALUES (94301, 94201, 94501, 94401, ") +
                c.contaCorrente + ")");
        Executa("INSERT INTO KORVA_VEN.LOTE_ITEM_PEDIDO (ID_LOTE_ITEM_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO,"
                " CODIGO_ALMOXARIFADO, PESO) VALUES (94601, 94301, 94502, 5, 10.25)");
        runner.ClearRecord();
        runner.Answer(kPergunta, ui::mrYes);
        Desfaz({0});
        EXPECT_EQ(Existe(94101), !c.desfaz);
        EXPECT_EQ(Disse("Erro ao comunicar com o WebHooks \r"), !c.desfaz);
        EXPECT_EQ(Disse("Processamento Concluído!"), c.desfaz);
        // The post comes last: its failure takes back the balance and the
        // control rows with the reversal.
        EXPECT_EQ(ControlesDe(94101), c.desfaz ? "0" : "1");
        EXPECT_EQ(Valor("SELECT UNIDADES_DISPONIVEIS FROM KORVA_VEN.CONTROLE_ICMSST_RETIDO"
                        " WHERE ID_CONTROLE_ICMSST_RETIDO = 94802"),
                  c.desfaz ? "75" : "45");
        EXPECT_FALSE(database->InTransaction());
    }
}
