// The editor's tabs as a clerk opens them: the items generated from the
// purchase orders the invoice delivers (the header stored first), the tax
// lines generated from the items once, the freight invoice's distribution
// from the invoices it carried, everything generated committed with the
// save, and gone again when the clerk leaves without saving.
#include "tests/invoice/editor_apoio.h"

namespace comandos_teste {
namespace {

class EditorGeracao : public EditorTeste {
protected:
    void SetUp() override {
        EditorTeste::SetUp();
        Executa("UPDATE KORVA.CONFIG_KORVA SET GERAR_ITEM_ENTRADA = 1");
        Executa(
            "INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_UNIDADE_MEDIDA)"
            " VALUES (8801, 'ADUBO NPK 10-10-10', 'SC')");
        Executa(
            "INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_UNIDADE_MEDIDA)"
            " VALUES (8802, 'CALCARIO DOLOMITICO', 'TN')");
        // Both stocked in the demo's central warehouse, where the generated items go.
        Executa(
            "INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_EMPRESA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, ATIVO)"
            " SELECT CODIGO_EMPRESA, CODIGO_MATERIAL, 1, 1 FROM KORVA_FIS.EMPRESA, KORVA_MAT.MATERIAL"
            " WHERE CODIGO_MATERIAL IN (8801, 8802)");
    }
    // A purchase order of two items delivered by the invoice.
    void Pedido(double nota) {
        Executa(
            "INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_FORNECEDOR)"
            " VALUES (2026, 77, 301)");
        Executa(
            "INSERT INTO KORVA_MAT.ITEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, ITEM, CODIGO_MATERIAL,"
            " QUANTIDADE, UNIDADE, VALOR_UNITARIO) VALUES (2026, 77, 1, 8801, 10, 'SC', 6)");
        Executa(
            "INSERT INTO KORVA_MAT.ITEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, ITEM, CODIGO_MATERIAL,"
            " QUANTIDADE, UNIDADE, VALOR_UNITARIO) VALUES (2026, 77, 2, 8802, 2, 'TN', 20)");
        Executa(
            "INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA,"
            " NUMERO_ORDEM_COMPRA) VALUES (:k, 2026, 77)",
            {{"k", rtl::Variant(nota)}});
    }
    void Item(double nota, double item, int material, double valor, double icms) {
        Executa(
            "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
            " QUANTIDADE_UND, VALOR_UNITARIO, VALOR_MERCADORIA, VALOR_TOTAL, BASE_CALCULO_ICMS, ICMS, VALOR_ICMS_NFE,"
            " CODIGO_NATUREZA_OPERACAO, CODIGO_ALMOXARIFADO) VALUES (:i, :k, :m, 1, :v, :v, :v, :v, 12, :icms, 1102, 1)",
            {{"i", rtl::Variant(item)},
             {"k", rtl::Variant(nota)},
             {"m", rtl::Variant(material)},
             {"v", rtl::Variant(valor)},
             {"icms", rtl::Variant(icms)}});
    }
    std::string Observacao(double nota) {
        return Valor("SELECT NVL(OBSERVACOES, '-') FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " +
                     std::to_string(static_cast<long long>(nota)));
    }
};

TEST_F(EditorGeracao, OpeningTheItemsOfAnEmptyInvoiceStoresTheHeaderAndGeneratesTheItemsUntilTheClerkLeaves) {
    Lista(Nota(9401, 401));
    Pedido(9401);
    const char* pergunta = "Dados alterados. Deseja gravar o registro?";
    Altera([&](Editor& e) {
        Digita(e.DBMemoObservacoes, "ENTREGA PARCIAL", e.DBEdit2);
        Aba(e, e.TabSheetImpostos);
        Aba(e, e.TabSheetItens);
        // The header went to the store first, then the server generated the items.
        EXPECT_EQ(Observacao(9401), "ENTREGA PARCIAL");
        EXPECT_EQ(Conta("KORVA_MAT.ITEM_ENTRADA", 9401), 2);
        ASSERT_EQ(e.Q_Item_Entrada->RecordCount(), 2);
        EXPECT_EQ(e.Q_Item_Entrada->FieldByName("CODIGO_MATERIAL").AsInteger(), 8801);
        EXPECT_DOUBLE_EQ(e.Q_Item_Entrada->FieldByName("VALOR_TOTAL").AsFloat(), 60);
        EXPECT_EQ(e.MainTable->State(), db::dsEdit);
        EXPECT_TRUE(e.GeracaoPendente());
        // Cancel keeps the editor open with the generated items.
        runner->Answer(pergunta, ui::mrCancel);
        ui::Application->UserClick(e.B_Sair);
        EXPECT_TRUE(e.Visible());
        EXPECT_EQ(Conta("KORVA_MAT.ITEM_ENTRADA", 9401), 2);
        runner->Answer(pergunta, ui::mrNo);
    });
    // Leaving without saving: the store as it was before the edit. The
    // question said what a No would discard.
    EXPECT_EQ(Conta("KORVA_MAT.ITEM_ENTRADA", 9401), 0);
    EXPECT_EQ(Observacao(9401), "-");
    const std::string descarte = std::string(pergunta) +
                                 "\r\n\r\nSe não gravar, serão descartados: o cabeçalho da nota gravado para a geração, "
                                 "os itens gerados e as demais alterações desta nota ainda não gravadas.";
    EXPECT_EQ(runner->MessageTexts(), (std::vector<std::string>{descarte, descarte}));
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorGeracao, SavingAfterTheItemsWereGeneratedCommitsThemWithTheHeader) {
    Lista(Nota(9404, 404));
    Pedido(9404);
    // Whatever the evaluation finds is looked at and left.
    runner->OnForm("TF_Consulta_Divergencia_Detalhe_Novo", [](ui::Form& f) { f.Close(); }, ui::HeadlessRunner::kAlways);
    runner->Answer("Deseja realmente sair", ui::mrYes, ui::HeadlessRunner::kAlways);
    Altera([&](Editor& e) {
        Digita(e.DBMemoObservacoes, "ENTREGA PARCIAL", e.DBEdit2);
        Aba(e, e.TabSheetImpostos);
        Aba(e, e.TabSheetItens);
        ASSERT_TRUE(e.GeracaoPendente());
        ui::Application->UserClick(e.B_Grava);
        EXPECT_FALSE(e.Visible());
        EXPECT_FALSE(e.GeracaoPendente());
    });
    // Committed: nothing is left open, and the close asked nothing about the saved invoice.
    EXPECT_FALSE(db::Database::Get("Data_Base").InTransaction());
    EXPECT_EQ(Conta("KORVA_MAT.ITEM_ENTRADA", 9404), 2);
    EXPECT_EQ(Observacao(9404), "ENTREGA PARCIAL");
    for (const std::string& t : runner->MessageTexts()) EXPECT_EQ(t.find("Dados alterados"), std::string::npos) << t;
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorGeracao, AClosedInvoiceIsNotStoredFirstButStillGetsItsItems) {
    NotaTeste n = Nota(9402, 402);
    n.situacao = "F";
    Lista(n);
    Pedido(9402);
    Executa("UPDATE KORVA.CONFIG_KORVA SET GERAR_ITEM_ENTRADA = 1");
    Altera([&](Editor& e) {
        Aba(e, e.TabSheetImpostos);
        Aba(e, e.TabSheetItens);
        EXPECT_EQ(e.Q_Item_Entrada->RecordCount(), 2);
        runner->Answer("Dados alterados. Deseja gravar o registro?", ui::mrNo);
    });
    EXPECT_EQ(Conta("KORVA_MAT.ITEM_ENTRADA", 9402), 0);
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorGeracao, TheTaxesTabGeneratesTheTaxLinesOnceAndKeepsTheFirstNature) {
    // A supplier of the company's own state, so the items' nature 1102 is accepted.
    NotaTeste n = Nota(9403, 403);
    n.fornecedor = 310;
    Lista(n);
    Item(9403, 94031, 8801, 60, 7.2);
    Item(9403, 94032, 8802, 40, 4.8);
    Altera([&](Editor& e) {
        Aba(e, e.TabSheetImpostos);
        // The taxed ICMS line and the exempt IPI line of the items.
        EXPECT_EQ(Conta("KORVA_MAT.TRIBUTACAO_ENTRADA", 9403), 2);
        EXPECT_EQ(e.Edit1->Text(), "1102");
        EXPECT_EQ(e.Label32->Caption(), "COMPRA PARA COMERCIALIZACAO");
        ASSERT_FALSE(e.Q_Grid_Tributacao->IsEmpty());
        EXPECT_DOUBLE_EQ(e.Q_Grid_Tributacao->FieldByName("IMPOSTO_CREDITADO").AsFloat(), 12);
        // The second visit finds the lines: a generation now would have taken the new ICMS.
        Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_ICMS_NFE = 9 WHERE SEQUENCIAL_ITEM_ENTRADA = 94031");
        Aba(e, e.TabSheetItens);
        Aba(e, e.TabSheetImpostos);
        EXPECT_EQ(Conta("KORVA_MAT.TRIBUTACAO_ENTRADA", 9403), 2);
        EXPECT_DOUBLE_EQ(e.Q_Grid_Tributacao->FieldByName("IMPOSTO_CREDITADO").AsFloat(), 12);
        EXPECT_EQ(e.Edit1->Text(), "1102");
        EXPECT_TRUE(runner->Messages().empty()) << runner->Messages()[0].Text;
        runner->Answer("Dados alterados. Deseja gravar o registro?", ui::mrNo);
    });
    // Nothing generated outlives the unsaved edit; the test's own change goes with it.
    EXPECT_EQ(Conta("KORVA_MAT.TRIBUTACAO_ENTRADA", 9403), 0);
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorGeracao, TheFinancialTabOfAFreightInvoiceDistributesItsFreightFromTheSystemsCostDate) {
    CategoriaFrete();
    Executa("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (83, 'FRETES')");
    struct Caso {
        const char* inicio;  // Data_Sistema_Custo_NE; the entry date is 10/11/2026
        bool distribui;
    };
    int seq = 9411;
    for (const Caso& c : {Caso{"01/01/2026", true}, Caso{"01/12/2026", false}}) {
        SCOPED_TRACE(c.inicio);
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        Executa("UPDATE KORVA.CONFIG_KORVA SET DATA_SISTEMA_CUSTO_NE = TO_DATE(:d, 'DD/MM/YYYY')",
                {{"d", rtl::Variant(c.inicio)}});
        if (registro) registro->Free();
        registro = nullptr;
        NotaTeste n = Nota(seq, seq - 9000);
        n.categoria = 91;
        Lista(n);
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET CODIGO_EMPENHO = 83 WHERE SEQUENCIAL_NOTA_ENTRADA = :k",
                {{"k", rtl::Variant(seq)}});
        Executa(
            "INSERT INTO KORVA_MAT.FRETE_NOTA_ENTRADA (SEQUENCIAL_NOTA_FRETE, SEQUENCIAL_NOTA_ENTRADA, VALOR_FRETE)"
            " VALUES (:k, 9999, 50)",
            {{"k", rtl::Variant(seq)}});
        Altera([&](Editor& e) {
            Aba(e, e.TabSheetCusto);
            EXPECT_EQ(e.GrCusto->Visible(), c.distribui);
            EXPECT_EQ(e.Q_DistribuicaoCusto->RecordCount(), c.distribui ? 1 : 0);
            if (c.distribui) {
                EXPECT_DOUBLE_EQ(e.Q_DistribuicaoCusto->FieldByName("VALOR").AsFloat(), 50);
                EXPECT_EQ(e.Q_DistribuicaoCusto->FieldByName("CODIGO_EMPENHO").AsInteger(), 83);
                EXPECT_EQ(e.Q_DistribuicaoCusto->FieldByName("ORIGEM").AsString(), "A");
            }
            runner->Answer("Dados alterados. Deseja gravar o registro?", ui::mrNo);
        });
        EXPECT_EQ(Conta("KORVA_MAT.NOTA_ENTRADA_CUSTO", seq), 0);
        EXPECT_TRUE(falhas.empty()) << falhas[0];
        ++seq;
    }
}

// A distribution typed and saved before is the invoice's own: opening the
// financial tab generates nothing new, and the close's question does not
// say a No would discard it (nor does a No).
TEST_F(EditorGeracao, TheFinancialTabOfAnInvoiceWithItsDistributionNamesNothingGenerated) {
    Executa("UPDATE KORVA.CONFIG_KORVA SET DATA_SISTEMA_CUSTO_NE = TO_DATE('01/01/2026', 'DD/MM/YYYY')");
    Executa("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (83, 'INSUMOS')");
    Lista(Nota(9431, 431));
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO,"
            " VALOR, ORIGEM) VALUES (1, 9431, 83, 100, 'M')");
    const char* pergunta = "Dados alterados. Deseja gravar o registro?";
    Altera([&](Editor& e) {
        Aba(e, e.TabSheetCusto);
        ASSERT_TRUE(e.GrCusto->Visible());
        EXPECT_EQ(e.Q_DistribuicaoCusto->RecordCount(), 1);
        Digita(e.DBMemoObservacoes, "CONFERIR RATEIO", e.DBEdit2);
        runner->Answer(pergunta, ui::mrNo);
    });
    ASSERT_EQ(runner->MessageTexts().size(), 1u);
    EXPECT_EQ(runner->MessageTexts()[0].find("distribuição financeira"), std::string::npos) << runner->MessageTexts()[0];
    EXPECT_EQ(Valor("SELECT ID_NOTA_ENTRADA_CUSTO || '/' || VALOR || '/' || ORIGEM FROM KORVA_MAT.NOTA_ENTRADA_CUSTO"
                    " WHERE SEQUENCIAL_NOTA_ENTRADA = 9431"),
              "1/100/M");
    EXPECT_EQ(Observacao(9431), "-");
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorGeracao, ADistributionTableSharesTheTotalInTheEditorsTransaction) {
    // The distribution tables are offered on freight invoices.
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET FRETE = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    Executa("UPDATE KORVA.CONFIG_KORVA SET DATA_SISTEMA_CUSTO_NE = TO_DATE('01/01/2026', 'DD/MM/YYYY')");
    Executa("INSERT INTO KORVA_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO) VALUES (5, 'RATEIO PADRAO')");
    Executa("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (83, 'INSUMOS')");
    Executa("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (84, 'MANUTENCAO')");
    Executa(
        "INSERT INTO KORVA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO, CODIGO_EMPENHO, PERCENTUAL) VALUES (5, 83, 60)");
    Executa(
        "INSERT INTO KORVA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO, CODIGO_EMPENHO, PERCENTUAL) VALUES (5, 84, 40)");
    Lista(Nota(9421, 421));  // total 100
    const char* pergunta = "Deseja incluir a Distribuição Financeira com base na Tabela RATEIO PADRAO?";
    Altera([&](Editor& e) {
        Aba(e, e.TabSheetCusto);
        ASSERT_TRUE(e.GrCusto->Visible());
        Digita(e.edtTabelaRateio, "5", e.GrDistribuicao);
        EXPECT_EQ(e.lblTabelaRateio->Caption(), "RATEIO PADRAO");
        runner->Answer(pergunta, ui::mrYes);
        ui::Application->UserClick(e.b_aplicaTabelaRateio);
        ASSERT_EQ(e.Q_DistribuicaoCusto->RecordCount(), 2);
        EXPECT_DOUBLE_EQ(e.Q_DistribuicaoCusto->FieldByName("VALOR").AsFloat(), 60);
        e.Q_DistribuicaoCusto->Last();
        EXPECT_DOUBLE_EQ(e.Q_DistribuicaoCusto->FieldByName("VALOR").AsFloat(), 40);
        runner->Answer("Dados alterados. Deseja gravar o registro?", ui::mrNo);
    });
    EXPECT_EQ(runner->MessageTexts().front(), pergunta);
    EXPECT_EQ(Conta("KORVA_MAT.NOTA_ENTRADA_CUSTO", 9421), 0);
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

}  // namespace
}  // namespace comandos_teste
