// The editor's list commands as a clerk uses them: marking every item, the
// nature search of the taxes tab (its list chosen by where the party is),
// the tax row that names the nature, and the purchase-order history button.
#include "frame/forms/U_PesquisaGlobal5.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_OC_Novo.h"
#include "tests/invoice/editor_apoio.h"

namespace comandos_teste {
namespace {

class EditorListas : public EditorTeste {
protected:
    void SetUp() override {
        EditorTeste::SetUp();
        NaturezasEEstados();
        Executa(
            "INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, NOME, OPERACAO)"
            " VALUES (5102, 'DE', 'VENDA DE MERCADORIA', 'S')");
        for (int m : {8801, 8802, 8803})
            Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO) VALUES (:m, 'MATERIAL')",
                    {{"m", rtl::Variant(m)}});
        runner->Answer("Dados alterados. Deseja gravar o registro?", ui::mrNo, ui::HeadlessRunner::kAlways);
    }
    void Item(double nota, double item, int material) {
        Executa(
            "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
            " CODIGO_ALMOXARIFADO, VALOR_TOTAL, CODIGO_NATUREZA_OPERACAO) VALUES (:i, :k, :m, 1, 10, 1102)",
            {{"i", rtl::Variant(item)}, {"k", rtl::Variant(nota)}, {"m", rtl::Variant(material)}});
    }
    static std::vector<std::string> Marcas(Editor& e) {
        std::vector<std::string> r;
        db::Query& q = *e.Q_Item_Entrada;
        for (int i = 0; i < q.RecordCount(); ++i) r.push_back(q.ValueAt(i, q.FieldByName("SELECIONADO")).AsString());
        return r;
    }
};

TEST_F(EditorListas, SelectingAllMarksEveryItemAndComesBackToTheSameRow) {
    Lista(Nota(9601, 601));
    for (int i = 1; i <= 3; ++i) Item(9601, 96010 + i, 8800 + i);
    Altera([&](Editor& e) {
        e.Q_Item_Entrada->SetRecNo(2);
        ui::Application->UserClick(e.b_MarcarTodos);
        EXPECT_EQ(Marcas(e), (std::vector<std::string>{"True", "True", "True"}));
        EXPECT_EQ(e.Q_Item_Entrada->RecNo(), 2);
        EXPECT_FALSE(e.vSelecao);
        EXPECT_FALSE(e.Q_Item_Entrada->ControlsDisabled());
        ui::Application->UserClick(e.b_DesmarcarTodos);
        EXPECT_EQ(Marcas(e), (std::vector<std::string>{"False", "False", "False"}));
        EXPECT_EQ(e.Q_Item_Entrada->RecNo(), 2);
        EXPECT_FALSE(e.vSelecao);
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorListas, SelectingAllOnAnEmptyListChangesNothing) {
    Lista(Nota(9602, 602));
    Altera([&](Editor& e) {
        ui::Application->UserClick(e.b_MarcarTodos);
        EXPECT_TRUE(e.Q_Item_Entrada->IsEmpty());
        EXPECT_FALSE(e.vSelecao);
        EXPECT_FALSE(e.Q_Item_Entrada->UpdatesPending());
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// Company 1 is in SC; supplier 310 in SC, 311 in PR, 313 abroad.
TEST_F(EditorListas, TheNatureSearchListsTheEntryNaturesOfWhereThePartyIs) {
    struct Caso {
        int fornecedor;
        int categoria;
        std::vector<int> naturezas;
        int escolhida;
    };
    const Caso casos[] = {
        // In the order of their names.
        {310, 1, {1102, 1101}, 1101},
        {311, 1, {2352, 2102, 2101}, 2102},  // 2101: the demo's interstate purchase; 2352: its freight
        {313, 1, {3102}, 3102},
        // A freight note: every entry nature, whatever the states.
        {311, 91, {2352, 3102, 2102, 1102, 1101, 2101}, 1102},
    };
    int seq = 9611;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fornecedor);
        runner->ClearRecord();
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        if (registro) registro->Free();
        registro = nullptr;
        NotaTeste n = Nota(seq, seq - 9000);
        ++seq;
        n.fornecedor = c.fornecedor;
        n.categoria = c.categoria;
        Lista(n);
        std::vector<int> listadas;
        Altera([&](Editor& e) {
            Aba(e, e.TabSheetImpostos);
            runner->OnForm("TF_PesquisaGlobal5", [&](ui::Form& f) {
                auto& d = static_cast<korva::TF_PesquisaGlobal5&>(f);
                for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                    listadas.push_back(static_cast<int>(d.Query->FieldByName("Código").AsInteger()));
                ASSERT_TRUE(d.Query->Locate("Código", {rtl::Variant(c.escolhida)}));
                ui::Application->UserClick(d.B_OK);
            });
            ui::Application->UserClick(e.SpeedButton1);
            EXPECT_EQ(e.Edit1->Text(), std::to_string(c.escolhida));
            EXPECT_FALSE(e.Label32->Caption().empty());
            EXPECT_TRUE(runner->Messages().empty()) << runner->Messages()[0].Text;
        });
        EXPECT_EQ(listadas, c.naturezas);
        EXPECT_TRUE(falhas.empty()) << falhas[0];
    }
}

// The form binds no event to it; the routine stands for whoever calls it.
TEST_F(EditorListas, ATaxRowClickNamesItsNatureInTheCombo) {
    Lista(Nota(9621, 621));
    Executa(
        "INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,"
        " CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, IMPOSTO_CREDITADO, CODIGO_NATUREZA_OPERACAO, ORIGEM)"
        " VALUES (96211, 9621, 1, 1, 10, 1101, 'M')");
    Altera([&](Editor& e) {
        ASSERT_FALSE(e.Q_Grid_Tributacao->IsEmpty());
        e.Edit1->Text = std::string();
        e.DBGrid4CellClick(e.GrTributacao);
        EXPECT_EQ(e.Edit1->Text(), "1101");
        EXPECT_EQ(e.Label32->Caption(), "COMPRA PARA INDUSTRIALIZACAO");
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorListas, TheHistoryButtonShowsOnlyForAnItemOfTheInvoicesPurchaseOrders) {
    Lista(Nota(9631, 631));
    Item(9631, 96311, 8801);
    Item(9631, 96312, 8803);
    Executa(
        "INSERT INTO KORVA_MAT.ITEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, ITEM, CODIGO_MATERIAL)"
        " VALUES (2026, 78, 1, 8801)");
    Executa(
        "INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA)"
        " VALUES (9631, 2026, 78)");
    Altera([&](Editor& e) {
        e.Q_Item_Entrada->First();
        EXPECT_TRUE(e.btnHistoricoOC->Visible());
        e.Q_Item_Entrada->Next();
        EXPECT_FALSE(e.btnHistoricoOC->Visible());
        e.Q_Item_Entrada->First();
        EXPECT_TRUE(e.btnHistoricoOC->Visible());
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// The order item's history: the invoices that received it, newest number
// first, under the order item's figures; an item of no order opens it empty.
TEST_F(EditorListas, TheOrderItemHistoryListsEveryInvoiceThatReceivedTheItemNewestFirst) {
    Lista(Nota(9641, 641));
    NovaNota(Nota(9642, 642));
    Item(9641, 96411, 8801);
    Item(9641, 96412, 8803);
    Executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) VALUES (2026, 79)");
    Executa("INSERT INTO KORVA_MAT.ITEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, ITEM, CODIGO_MATERIAL, QUANTIDADE,"
            " QUANTIDADE_RECEBIDA, VALOR_UNITARIO, VALOR_IPI, VALOR_ICMS_ST, VALOR_TOTAL)"
            " VALUES (2026, 79, 1, 8801, 10, 4, 2.5, 1, 0.5, 26.5)");
    for (int nota : {9641, 9642})
        Executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA,"
                " NUMERO_ORDEM_COMPRA) VALUES (:n, 2026, 79)",
                {{"n", rtl::Variant(nota)}});
    std::vector<std::vector<std::string>> vistos;
    runner->OnForm("TF_Nota_Entrada_Detalhe_OC_Novo", [&](ui::Form& f) {
        auto& d = static_cast<korva::TF_Nota_Entrada_Detalhe_OC_Novo&>(f);
        std::vector<std::string> linha{d.Caption(), d.DBText3->Caption()};
        for (d.Q_Notas->First(); !d.Q_Notas->Eof(); d.Q_Notas->Next())
            linha.push_back(d.Q_Notas->FieldByName("NOTA_ENTRADA").AsString() + " " +
                            d.Q_Notas->FieldByName("DESCRICAO_SITUACAO").AsString());
        vistos.push_back(linha);
        f.ModalResult.Set(ui::mrOk);
    }, 2);
    std::string saldo, impostos;
    Altera([&](Editor& e) {
        e.Q_Item_Entrada->First();
        ASSERT_TRUE(e.btnHistoricoOC->Visible());
        e.b_Historico_OCClick(e.btnHistoricoOC);
        saldo = e.Q_ItensOrdemCompra->FieldByName("QUANTIDADE_SALDO").DisplayText();
        impostos = e.Q_ItensOrdemCompra->FieldByName("VALOR_IMPOSTOS").DisplayText();
        e.Q_Item_Entrada->Next();
        e.b_Historico_OCClick(e.btnHistoricoOC);
    });
    ASSERT_EQ(vistos.size(), 2u);
    const std::string nome = Valor("SELECT NOME FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 8801");
    EXPECT_EQ(vistos[0], (std::vector<std::string>{"Notas de Entrada vinculadas ao Item da Ordem de Compra",
                                                   "8801 - " + nome, "642 ABERTA", "641 ABERTA"}));
    EXPECT_EQ(vistos[1], (std::vector<std::string>{"Notas de Entrada vinculadas ao Item da Ordem de Compra", ""}));
    EXPECT_EQ(saldo, "6,0000 UN");
    EXPECT_EQ(impostos, "1,50");
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

}  // namespace
}  // namespace comandos_teste
