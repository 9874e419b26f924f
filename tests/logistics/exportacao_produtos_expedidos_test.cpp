// The transfer of shipped boxes between sales orders through the form's own
// fields and buttons: the boxes that move and the transfer record each one
// leaves (none once it is back home), the item quantities that follow the
// boxes, the products found in a composite of the destination, and the
// refusals of a composite origin and of a destination that cannot take
// boxes, and the same moves into an order of the master database behind
// the link "@MASTER", atomic over both stores.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame/forms/U_PesquisaGlobal2.h"
#include "logistics/U_ExportacaoProdutosExpedidos.h"
#include "platform/db/database.h"
#include "platform/db/faults.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/exception.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "support/loja.h"

using namespace korva;

namespace {

class Expedidos : public ::testing::Test {
protected:
    void SetUp() override {
        conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
        Executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (88101, 'ACOUGUE CENTRAL')");
        Produto(88101, 8801, "COSTELA BOVINA");
        Produto(88102, 8802, "FRALDINHA");
        Produto(88103, 8803, "KIT CHURRASCO");
        Pedido(8811, "A");
        Pedido(8812, "A");
        Item(88111, 8811, 88101);
        Item(88112, 8811, 88102);
        Item(88121, 8812, 88101);
        for (int i = 1; i <= 3; ++i) Caixa(881100 + i, 88111, "CX8811" + std::to_string(i), 88101);
        Caixa(881104, 88112, "CX88114", 88102);
    }
    void TearDown() override {
        if (F_ExportacaoProdutosExpedidos) F_ExportacaoProdutosExpedidos->Free();
        database.reset();
        conn.reset();
    }
    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }
    std::string Valor(const std::string& sql) {
        auto st = conn->Prepare(sql);
        st->Execute();
        if (!st->Fetch()) return "<nenhuma linha>";
        const rtl::Variant v = st->Value(0);
        return v.IsNullOrEmpty() ? "<null>" : v.AsString();
    }
    int Numero(const std::string& sql) { return std::stoi(Valor(sql)); }
    void Produto(int seq, int codigo, const std::string& descricao) {
        Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (" +
                std::to_string(seq) + ", " + std::to_string(codigo) + ", '" + descricao + "')");
    }
    void Pedido(int seq, const std::string& situacao) {
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO)"
                " VALUES (" +
                std::to_string(seq) + ", " + std::to_string(seq) + ", 1, 88101, '" + situacao + "')");
    }
    void Item(int seq, int pedido, int produto) {
        Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
                " MODO_EMBARQUE) VALUES (" +
                std::to_string(seq) + ", " + std::to_string(pedido) + ", " + std::to_string(produto) + ", 'L')");
    }
    void Caixa(int id, int item, const std::string& numero, int produto) {
        Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, NUMERO_CAIXA,"
                " SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (" +
                std::to_string(id) + ", " + std::to_string(item) + ", '" + numero + "', " + std::to_string(produto) +
                ", 1, 18.25)");
    }
    int CaixasNoPedido(int pedido) {
        return Numero("SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L JOIN KORVA_VEN.ITEM_PEDIDO I"
                      " ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO WHERE I.SEQUENCIAL_PEDIDO = " +
                      std::to_string(pedido));
    }
    int Controles() { return Numero("SELECT COUNT(*) FROM KORVA_VEN.CONTROLE_ETIQUETA"); }

    // The form with both orders typed and left, every product on both sides.
    TF_ExportacaoProdutosExpedidos& Formulario(double origem, double destino) {
        F_ExportacaoProdutosExpedidos = new TF_ExportacaoProdutosExpedidos(ui::Application);
        auto& f = *F_ExportacaoProdutosExpedidos;
        Sai(f.nedtPedOrigem, origem);
        Sai(f.Edt_ItemOrigem, 0);
        Sai(f.nedtPedDestino, destino);
        Sai(f.Edt_ItemDestino, 0);
        return f;
    }
    // Types the value and leaves the field; false when the exit refused it.
    bool Sai(ui::NumericEdit* e, double valor) {
        e->Value = valor;
        try {
            e->OnExit(e);
        } catch (const rtl::EAbort&) {
            return false;
        }
        return true;
    }
    bool Contem(const std::string& parte) {
        for (const auto& m : runner.Messages())
            if (m.Text.find(parte) != std::string::npos) return true;
        for (const auto& m : runner.Messages()) ADD_FAILURE() << m.Text;
        return false;
    }
    bool Mensagem(const std::string& texto) {
        for (const auto& m : runner.Messages())
            if (m.Text == texto) return true;
        return false;
    }

    ui::HeadlessRunner runner;
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
};

}  // namespace

TEST_F(Expedidos, ThreeSelectedBoxesLeaveThreeRecordsAndTheWayBackLeavesNone) {
    auto& f = Formulario(8811, 8812);
    EXPECT_EQ(f.LinkOrigem(), "LOCAL");
    EXPECT_EQ(f.lblClienteDestino->Caption(), "ACOUGUE CENTRAL");
    ASSERT_EQ(f.Q_Origem->RecordCount(), 4);
    // The three costela boxes, chosen with Ctrl+click.
    for (int linha = 0; linha < 3; ++linha) f.cxGridOrigemDBTableView1->ClickCell(linha, 0, ui::ssCtrl);
    runner.Answer("Deseja transferir as caixas selecionadas", ui::mrYes);
    ui::Application->UserClick(f.btnOrigemDestino);
    EXPECT_EQ(CaixasNoPedido(8812), 3);
    EXPECT_EQ(CaixasNoPedido(8811), 1);
    EXPECT_EQ(Controles(), 3);
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM KORVA_VEN.CONTROLE_ETIQUETA WHERE SEQUENCIAL_PEDIDO_ORIGEM = 8811"
                     " AND SEQUENCIAL_PEDIDO_DESTINO = 8812 AND USUARIO_TRANSFERENCIA IS NOT NULL"
                     " AND DATA_TRANSFERENCIA IS NOT NULL"),
              3);
    // The items follow their boxes.
    EXPECT_EQ(Valor("SELECT EXPEDIDO || ' ' || QUANTIDADE_EXPEDIDA || ' ' || QUANTIDADE_PESO * 100"
                    "  FROM KORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 88121"),
              "1 3 5475");
    EXPECT_EQ(Valor("SELECT QUANTIDADE_EXPEDIDA FROM KORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 88111"), "0");
    // All of them back: A -> B -> A leaves no record.
    ASSERT_EQ(f.Q_Destino->RecordCount(), 3);
    runner.Answer("Deseja transferir todas caixas", ui::mrYes);
    ui::Application->UserClick(f.btnDestinoOrigemTodos);
    EXPECT_EQ(CaixasNoPedido(8811), 4);
    EXPECT_EQ(Controles(), 0);
}

TEST_F(Expedidos, AProductMissingFromTheDestinationStaysAndIsNamedOnceAComponentFindsItsComposite) {
    // The destination holds the kit whose composition has the fraldinha.
    Item(88122, 8812, 88103);
    Executa("INSERT INTO KORVA_VEN.COMPOSICAO (ID_COMPOSICAO, SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_ITEM)"
            " VALUES (88101, 88103, 88102)");
    Produto(88104, 8804, "ACEM");
    Item(88113, 8811, 88104);
    Caixa(881105, 88113, "CX88115", 88104);
    Caixa(881106, 88113, "CX88116", 88104);
    auto& f = Formulario(8811, 8812);
    runner.Answer("Deseja transferir todas caixas", ui::mrYes);
    ui::Application->UserClick(f.btnOrigemDestinoTodos);
    // Costela to its item, fraldinha to the kit, the acem left behind.
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE WHERE SEQUENCIAL_ITEM_PEDIDO = 88121"), 3);
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_ITEM_PEDIDO FROM KORVA_VEN.ITEM_PEDIDO_LOTE WHERE ID_ITEM_PEDIDO_LOTE = 881104"),
              "88122");
    EXPECT_EQ(CaixasNoPedido(8811), 2);
    EXPECT_TRUE(Mensagem("Os seguintes produtos não estão cadastrados no pedido destino e não puderam ser transferidos."
                         "\r\n00008804 - ACEM"));
    // Each box that did move is recorded.
    EXPECT_EQ(Controles(), 4);
}

TEST_F(Expedidos, OrdersThatCannotTakePartAreRefusedWhenTheirFieldIsLeft) {
    Pedido(8813, "C");
    Pedido(8814, "F");
    Executa("UPDATE KORVA_VEN.PRODUTO SET ROMANEIO_COMPOSICAO = 1 WHERE SEQUENCIAL_PRODUTO = 88101");
    struct Caso {
        const char* nome;
        double origem, destino;
        std::string mensagem;
    } casos[] = {
        {"cancelled destination", 8812, 8813, "Pedido Inexistente, Cancelado ou já Faturado!"},
        {"invoiced destination", 8812, 8814, "Pedido Inexistente, Cancelado ou já Faturado!"},
        {"same order", 8812, 8812, "Pedido de Origem e Destino iguais, verifique!"},
        {"composite origin", 8811, 0,
         "O Pedido Origem possui itens com produto composto! É necessário transferir item a item!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        F_ExportacaoProdutosExpedidos = new TF_ExportacaoProdutosExpedidos(ui::Application);
        auto& f = *F_ExportacaoProdutosExpedidos;
        ASSERT_TRUE(Sai(f.nedtPedOrigem, c.origem));
        const bool aceito = c.destino != 0 ? Sai(f.nedtPedDestino, c.destino) : Sai(f.Edt_ItemOrigem, 0);
        EXPECT_FALSE(aceito);
        EXPECT_TRUE(Mensagem(c.mensagem));
        EXPECT_FALSE(f.btnOrigemDestinoTodos->Enabled());
        f.Free();
    }
    EXPECT_EQ(CaixasNoPedido(8811), 4);
}

TEST_F(Expedidos, TheCancellationDrivesTheWholeOrderAndItsUndoWithoutQuestions) {
    // The cancelled invoice's order is invoiced: only the cancellation may move it.
    Executa("UPDATE KORVA_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 8811");
    Item(88122, 8812, 88102);
    bool leitura = false;
    runner.OnForm("TF_ExportacaoProdutosExpedidos", [&](ui::Form& f) {
        auto& t = static_cast<TF_ExportacaoProdutosExpedidos&>(f);
        leitura = !t.btnOrigemDestino->Enabled() && !t.Edt_ItemOrigem->Enabled();
        f.Close();
    });
    F_ExportacaoProdutosExpedidos = new TF_ExportacaoProdutosExpedidos(ui::Application);
    F_ExportacaoProdutosExpedidos->SetarPedidoOrigemDestino(8811, 8812);
    EXPECT_TRUE(leitura);
    EXPECT_TRUE(F_ExportacaoProdutosExpedidos->vFinalizadaTransferencia);
    EXPECT_EQ(CaixasNoPedido(8812), 4);
    EXPECT_EQ(Controles(), 4);
    F_ExportacaoProdutosExpedidos->Free();
    // No question was asked for either move.
    for (const auto& m : runner.Messages()) EXPECT_EQ(m.Text.find("Deseja transferir"), std::string::npos);

    F_ExportacaoProdutosExpedidos = new TF_ExportacaoProdutosExpedidos(ui::Application);
    EXPECT_TRUE(F_ExportacaoProdutosExpedidos->DesfazerTransferenciaPedidoOrigemDestino(8811, 8812));
    EXPECT_EQ(CaixasNoPedido(8811), 4);
    EXPECT_EQ(Controles(), 0);
    F_ExportacaoProdutosExpedidos->Free();
    // Either order 0: nothing to do.
    F_ExportacaoProdutosExpedidos = new TF_ExportacaoProdutosExpedidos(ui::Application);
    EXPECT_TRUE(F_ExportacaoProdutosExpedidos->DesfazerTransferenciaPedidoOrigemDestino(0, 0));
}

TEST_F(Expedidos, TheItemSearchOffersTheOrdersProductsAndLoadsTheChosenOnesBoxes) {
    F_ExportacaoProdutosExpedidos = new TF_ExportacaoProdutosExpedidos(ui::Application);
    auto& f = *F_ExportacaoProdutosExpedidos;
    ASSERT_TRUE(Sai(f.nedtPedOrigem, 8811));
    std::vector<int> oferecidos;
    runner.OnForm("TF_PesquisaGlobal2", [&](ui::Form& d) {
        auto& p = static_cast<TF_PesquisaGlobal2&>(d);
        // The order reaches the search as a bind value, not as text of its statement.
        EXPECT_EQ(p.Query->Text().find("8811"), std::string::npos) << p.Query->Text();
        EXPECT_EQ(p.Query->ParamByName("sequencial_pedido").AsInteger(), 8811);
        for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
            oferecidos.push_back(static_cast<int>(p.Query->FieldByName("Produto").AsInteger()));
        ASSERT_TRUE(p.Query->Locate("Produto", {rtl::Variant(8802)}));
        ui::Application->UserClick(p.B_OK);
    });
    ui::Application->UserClick(f.btnPesquisaItemOrigem);
    std::sort(oferecidos.begin(), oferecidos.end());
    EXPECT_EQ(oferecidos, (std::vector<int>{8801, 8802}));
    EXPECT_EQ(f.Edt_ItemOrigem->Value(), 8802);
    EXPECT_EQ(f.lblProdutoOrigem->Caption(), "FRALDINHA");
    ASSERT_EQ(f.Q_Origem->RecordCount(), 1);
    EXPECT_EQ(f.Q_Origem->FieldByName("NUMERO_CAIXA").AsString(), "CX88114");
}

namespace {

// The destination order lives in the master database, reached through the
// link "@MASTER": a second store attached to the local one.
class ExpedidosMaster : public Expedidos {
protected:
    void SetUp() override {
        Expedidos::SetUp();
        char pasta[] = "/tmp/korva-master-XXXXXX";
        ASSERT_NE(mkdtemp(pasta), nullptr);
        pastaMaster = pasta;
        const std::string arquivo = pastaMaster + "/master.db";
        {
            auto m = teste::ArquivoVazio(arquivo, {{"USER NAME", "DEMO"}});
            for (const std::string& sql : {
                     std::string("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (88201, 'CASA DE CARNES NORTE')"),
                     std::string("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (88101, 8801, 'COSTELA BOVINA')"),
                     std::string("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO)"
                                 " VALUES (8821, 8821, 1, 88201, 'A')"),
                     std::string("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
                                 " MODO_EMBARQUE) VALUES (88211, 8821, 88101, 'L')")})
                m->Prepare(sql)->Execute();
            auto st = m->Prepare("SELECT KORVA_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL FROM DUAL");
            st->Execute();
            st->Fetch();
            chaveAntes = static_cast<int>(st->Value(0).AsInteger());
        }
        ora::AttachDatabaseLink(*conn, "MASTER", arquivo);
        // What the copy must not carry over: the return, reception, exit and account of the box.
        Executa("UPDATE KORVA_VEN.ITEM_PEDIDO_LOTE SET SEQUENCIAL_CONTA_CORRENTE = 5, DATA_DEVOLUCAO = SYSDATE,"
                " ID_ITEM_RECEPCAO_PRODUTO = 6, ID_ITEM_SAIDA_PRODUTO = 7, CONTA_CORRENTE_CANCELADA = 1, LIBERADO = 0,"
                " ID_LOTE = 9, DATA_PRODUCAO = TO_DATE('01/12/2026', 'DD/MM/YYYY')");
    }
    void TearDown() override {
        Expedidos::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(pastaMaster, ec);
    }
    int CaixasNoMaster() {
        return Numero("SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE@MASTER WHERE SEQUENCIAL_ITEM_PEDIDO = 88211");
    }
    // The three costela boxes of 8811, chosen with Ctrl+click and moved with ">".
    bool MoveCostelas(TF_ExportacaoProdutosExpedidos& f) {
        for (int linha = 0; linha < 3; ++linha) f.cxGridOrigemDBTableView1->ClickCell(linha, 0, ui::ssCtrl);
        runner.Answer("Deseja transferir as caixas selecionadas", ui::mrYes);
        return ui::Application->UserClick(f.btnOrigemDestino);
    }

    std::string pastaMaster;
    int chaveAntes = 0;
};

}  // namespace

TEST_F(ExpedidosMaster, BoxesCopiedToAMasterOrderTakeTheMastersKeysAndLeaveTheirLocalHistoryBehind) {
    auto& f = Formulario(8811, 8821);
    EXPECT_EQ(f.LinkOrigem(), "LOCAL");
    EXPECT_EQ(f.lblClienteDestino->Caption(), "CASA DE CARNES NORTE");
    ASSERT_TRUE(MoveCostelas(f));
    EXPECT_EQ(CaixasNoPedido(8811), 1);
    EXPECT_EQ(CaixasNoMaster(), 3);
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE WHERE NUMERO_CAIXA LIKE 'CX8811_'"
                     " AND NUMERO_CAIXA <> 'CX88114'"),
              0);
    EXPECT_EQ(Valor("SELECT MIN(ID_ITEM_PEDIDO_LOTE) || '-' || MAX(ID_ITEM_PEDIDO_LOTE)"
                    "  FROM KORVA_VEN.ITEM_PEDIDO_LOTE@MASTER"),
              std::to_string(chaveAntes + 1) + "-" + std::to_string(chaveAntes + 3));
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE@MASTER WHERE LIBERADO = 1"
                     " AND SEQUENCIAL_CONTA_CORRENTE IS NULL AND DATA_DEVOLUCAO IS NULL AND ID_ITEM_RECEPCAO_PRODUTO IS NULL"
                     " AND ID_ITEM_SAIDA_PRODUTO IS NULL AND CONTA_CORRENTE_CANCELADA IS NULL"
                     " AND ID_LOTE = 9 AND PESO = 18.25 AND QUANTIDADE = 1 AND SEQUENCIAL_PRODUTO = 88101"
                     " AND TO_CHAR(DATA_PRODUCAO, 'DD/MM/YYYY') = '01/12/2026' AND USUARIO_CRIACAO = 'DEMO'"),
              3);
    EXPECT_EQ(Valor("SELECT EXPEDIDO FROM KORVA_VEN.ITEM_PEDIDO@MASTER WHERE SEQUENCIAL_ITEM_PEDIDO = 88211"), "1");
    // The transfer record stays local, one per box away from home.
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM KORVA_VEN.CONTROLE_ETIQUETA WHERE SEQUENCIAL_PEDIDO_ORIGEM = 8811"
                     " AND SEQUENCIAL_PEDIDO_DESTINO = 8821"),
              3);
    // And back: local keys again, no record left.
    runner.Answer("Deseja transferir todas caixas", ui::mrYes);
    ASSERT_TRUE(ui::Application->UserClick(f.btnDestinoOrigemTodos));
    EXPECT_EQ(CaixasNoPedido(8811), 4);
    EXPECT_EQ(CaixasNoMaster(), 0);
    EXPECT_EQ(Controles(), 0);
}

TEST_F(ExpedidosMaster, AFailureOnEitherSideOfTheLinkChangesNeither) {
    struct Caso {
        const char* nome;
        bool chaveOcupadaNoMaster;  // the master refuses the second copy
        bool commitFalha;           // everything written on both sides, then the commit fails
    } casos[] = {{"master side", true, false}, {"at the commit", false, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.chaveOcupadaNoMaster)
            Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE@MASTER (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO,"
                    " NUMERO_CAIXA) VALUES (" + std::to_string(chaveAntes + 2) + ", 99999, 'OCUPADA')");
        const int masterAntes = Numero("SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE@MASTER");
        auto& f = Formulario(8811, 8821);
        bool moveu = false;
        {
            db::FaultInjector falha(*database);
            if (c.commitFalha) falha.FailCommit();
            moveu = MoveCostelas(f);
            EXPECT_EQ(falha.Raised(), c.commitFalha ? 1 : 0);
        }
        EXPECT_FALSE(moveu);
        // The master's refusal is its key constraint, on the second box.
        if (c.chaveOcupadaNoMaster) { EXPECT_TRUE(Contem("ORA-00001")); }
        EXPECT_FALSE(database->InTransaction());
        EXPECT_EQ(CaixasNoPedido(8811), 4);
        EXPECT_EQ(Numero("SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE@MASTER"), masterAntes);
        EXPECT_EQ(Valor("SELECT NVL(EXPEDIDO, 0) FROM KORVA_VEN.ITEM_PEDIDO@MASTER WHERE SEQUENCIAL_ITEM_PEDIDO = 88211"),
                  "0");
        EXPECT_EQ(Controles(), 0);
        f.Free();
        F_ExportacaoProdutosExpedidos = nullptr;
        Executa("DELETE FROM KORVA_VEN.ITEM_PEDIDO_LOTE@MASTER WHERE NUMERO_CAIXA = 'OCUPADA'");
    }
}
