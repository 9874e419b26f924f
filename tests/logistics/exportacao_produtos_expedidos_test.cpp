// The transfer of shipped boxes between sales orders through the form's own
// fields and buttons: the boxes that move and the transfer record each one
// leaves (none once it is back home), the item quantities that follow the
// boxes, the products found in a composite of the destination, and the
// refusals of a composite origin and of a destination that cannot take
// boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "frame/forms/U_PesquisaGlobal2.h"
#include "logistics/U_ExportacaoProdutosExpedidos.h"
#include "platform/db/database.h"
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
