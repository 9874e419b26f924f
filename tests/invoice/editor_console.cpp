// The "Conferência" tab as a clerk reads it: one sub-tab with the reception
// comparison without the console, the handed-over divergences on the second
// with it, the tolerance text, and how the rows are painted.
#include "tests/invoice/editor_apoio.h"

namespace comandos_teste {
namespace {

class EditorConsole : public EditorTeste {
protected:
    void SetUp() override {
        EditorTeste::SetUp();
        runner->Answer("Dados alterados. Deseja gravar o registro?", ui::mrNo, ui::HeadlessRunner::kAlways);
        runner->Answer("Ainda possue(m) divergência(s) para esta nota.", ui::mrYes, ui::HeadlessRunner::kAlways);
        Lista(Nota(9801, 801));
        // A reception of the invoice, two materials: 8851 disregarded, 8852 short by 3 kg (tolerance 5 %).
        Executa("INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA) VALUES (8861, 1)");
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_RECEPCAO_PRODUTO = 8861, SITUACAO = 'D'"
                " WHERE SEQUENCIAL_NOTA_ENTRADA = 9801");
        Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_UNIDADE_MEDIDA, DESCONSIDERA_RECEPCAO)"
                " VALUES (8851, 'EMBALAGEM', 'UN', 1)");
        Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_UNIDADE_MEDIDA, TOLERANCIA_RECEPCAO)"
                " VALUES (8852, 'MILHO', 'KG', 5)");
        int i = 0;
        for (auto [material, nota, recebida] : {std::tuple{8851, 10.0, 10.0}, std::tuple{8852, 100.0, 103.0}}) {
            ++i;
            Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,"
                    " CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE_UND, VALOR_MERCADORIA, VALOR_TOTAL)"
                    " VALUES (:s, 9801, :m, 1, :q, 50, 50)",
                    {{"s", rtl::Variant(98010 + i)}, {"m", rtl::Variant(material)}, {"q", rtl::Variant(nota)}});
            Executa("INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO_ITEM (ID_RECEPCAO_PRODUTO_ITEM, ID_RECEPCAO_PRODUTO,"
                    " CODIGO_MATERIAL, QUANTIDADE) VALUES (:s, 8861, :m, :q)",
                    {{"s", rtl::Variant(98010 + i)}, {"m", rtl::Variant(material)}, {"q", rtl::Variant(recebida)}});
        }
        // Two divergences: an obligatory one handed over to an open occurrence, a warning left alone.
        for (auto [id, tipo] : {std::pair{98021, "O"}, std::pair{98022, "A"}})
            Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA,"
                    " TIPO, DESCRICAO, SITUACAO, TIPO_DIVERGENCIA) VALUES (:id, 9801, :t, 'Divergência ' || :id, 'P', 'RF')",
                    {{"id", rtl::Variant(id)}, {"t", rtl::Variant(std::string(tipo))}});
        Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORRENCIA (ID_NOTA_ENTRADA_OCORRENCIA, SEQUENCIAL_NOTA_ENTRADA,"
                " SITUACAO) VALUES (98031, 9801, 'P')");
        Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM, ID_NOTA_ENTRADA_OCORRENCIA,"
                " ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA) VALUES (98041, 98031, 98021, 9801)");
    }
    void Console(int valor) {
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA_PARAMETROS SET UTILIZA_CONSOLE_DIVERGENCIA = :v WHERE CODIGO_EMPRESA = 1",
                {{"v", rtl::Variant(valor)}});
    }
    static std::vector<std::string> Abas(ui::PageControl* p) {
        std::vector<std::string> r;
        for (int i = 0; i < p->ControlCount(); ++i)
            if (auto* a = dynamic_cast<ui::TabSheet*>(p->Controls(i)); a && a->TabVisible()) r.push_back(a->Caption());
        return r;
    }
    static std::vector<std::string> Coluna(db::Query* q, const char* campo) {
        std::vector<std::string> r;
        for (q->First(); !q->Eof(); q->Next()) r.push_back(q->FieldByName(campo).DisplayText());
        q->First();
        return r;
    }
};

TEST_F(EditorConsole, WithoutTheConsoleOneSubTabCarriesEveryDivergenceAndTheReception) {
    Console(0);
    Altera([&](Editor& e) {
        Aba(e, e.TabSheetConferencia);
        EXPECT_EQ(Abas(e.pgcConferencia), std::vector<std::string>{"Divergências Nota"});
        EXPECT_EQ(e.grpRecepcaoFisica->Parent(), e.tbsDivergenciaNota);
        EXPECT_EQ(Coluna(e.Q_Compra, "TIPO"), (std::vector<std::string>{"O", "A"}));
        // The tolerance as the grid shows it, null as zero.
        EXPECT_EQ(Coluna(e.Q_DivergenciaRecepcaoFisica, "TOLERANCIA_DESC"),
                  (std::vector<std::string>{"    0,00%", "    5,00%"}));
        EXPECT_EQ(Coluna(e.Q_DivergenciaRecepcaoFisica, "DIFERENCA_PESO"),
                  (std::vector<std::string>{"0,0000", "-3,0000"}));
        // Obligatory rows red; a disregarded product struck out; a negative weight red and bold.
        e.Q_Compra->Last();
        EXPECT_EQ(e.view_Conferencia->PaintCell(0, e.view_Conferencia->Columns(1)).FontColor, ui::clRed);
        const ui::CellPaint selecionada = e.view_Conferencia->PaintCell(1, e.view_Conferencia->Columns(1));
        EXPECT_EQ(selecionada.FontColor, ui::clWhite);
        EXPECT_EQ(selecionada.BrushColor, static_cast<ui::TColor>(0x6A240A));
        ui::GridColumn* produto = e.view_RecepcaoFisica->ColumnByFieldName("PRODUTO");
        ui::GridColumn* peso = e.view_RecepcaoFisica->ColumnByFieldName("DIFERENCA_PESO");
        EXPECT_EQ(e.view_RecepcaoFisica->PaintCell(0, produto).FontStyle, ui::fsStrikeOut);
        EXPECT_EQ(e.view_RecepcaoFisica->PaintCell(1, produto).FontStyle, 0);
        const ui::CellPaint negativo = e.view_RecepcaoFisica->PaintCell(1, peso);
        EXPECT_EQ(negativo.FontColor, ui::clRed);
        EXPECT_EQ(negativo.FontStyle, ui::fsBold);
        EXPECT_EQ(e.view_RecepcaoFisica->PaintCell(0, peso).FontStyle & ui::fsBold, 0);
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorConsole, WithTheConsoleTheHandedOverDivergencesMoveToTheSecondSubTab) {
    Console(1);
    Altera([&](Editor& e) {
        Aba(e, e.TabSheetConferencia);
        EXPECT_EQ(Abas(e.pgcConferencia),
                  (std::vector<std::string>{"Divergências Nota", "Divergências Ordem Compra x Nota",
                                            "Divergências Resolvidas pelo Console"}));
        EXPECT_EQ(e.grpRecepcaoFisica->Parent(), e.tbsDivergenciaCompra);
        EXPECT_EQ(Coluna(e.Q_Compra, "TIPO"), std::vector<std::string>{"A"});
        ui::Application->UserAct(e.pgcConferencia, [&] { e.pgcConferencia->SelectPage(e.tbsDivergenciaCompra); });
        EXPECT_EQ(Coluna(e.Q_DivergenciaCompra, "OCORRENCIA"), std::vector<std::string>{"Divergência 98021"});
        EXPECT_EQ(Coluna(e.Q_DivergenciaCompra, "SITUACAO_OCORRENCIA"), std::vector<std::string>{"Pendente"});
        EXPECT_TRUE(e.b_EnviarAnalise->Enabled());
        EXPECT_EQ(e.b_EnviarAnalise->Caption(), "Enviar para Análise");
    });
    // Resolved, the occurrence leaves the second sub-tab, and the command has nothing to send.
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA_OCORRENCIA SET SITUACAO = 'R'");
    Altera([&](Editor& e) {
        Aba(e, e.TabSheetConferencia);
        ui::Application->UserAct(e.pgcConferencia, [&] { e.pgcConferencia->SelectPage(e.tbsDivergenciaCompra); });
        EXPECT_TRUE(e.Q_DivergenciaCompra->IsEmpty());
        EXPECT_FALSE(e.b_EnviarAnalise->Enabled());
        // ... and shows among those the console resolved.
        ui::Application->UserAct(e.pgcConferencia, [&] { e.pgcConferencia->SelectPage(e.tbsDivergenciaConsole); });
        EXPECT_EQ(Coluna(e.Q_ItensOcorencias, "DESCRICAO_DIVERGENCIA"), std::vector<std::string>{"Divergência 98021"});
        EXPECT_EQ(Coluna(e.Q_ItensOcorencias, "DESCRICAO_SITUACAO"), std::vector<std::string>{"Pendente"});
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// Milho (8852) bought as a composed product: the kernel (8871, weighed in
// kg) and the bag (8872, counted in pieces). Every source of the component
// level brings its measure under the product's row: the reception's
// material and product items, a bulletin re-invoiced without reception and
// its return lot, a closed complement invoice, an issued return note and a
// stock adjustment; a source of another invoice, a bulletin that came back
// through a reception, an open complement and a return not issued stay out.
TEST_F(EditorConsole, AComposedProductShowsItsComponentsUnderItsRow) {
    Console(1);
    const std::string entidadeTexto = Valor("SELECT ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 301");
    ASSERT_FALSE(entidadeTexto.empty());
    const int entidade = std::stoi(entidadeTexto);
    for (auto [material, descricao, unidade] : {std::tuple{8871, "GRAO DE MILHO", "KG"}, std::tuple{8872, "SACARIA", "UN"}})
        Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_UNIDADE_MEDIDA) VALUES (:m, :d, :u)",
                {{"m", rtl::Variant(material)}, {"d", rtl::Variant(std::string(descricao))},
                 {"u", rtl::Variant(std::string(unidade))}});
    for (auto [seq, material, apura] : {std::tuple{8852, 8852, 0}, std::tuple{8871, 8871, 0}, std::tuple{8872, 8872, 1}})
        Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, APURACAO_QUANTIDADE_EXPEDIDA)"
                " VALUES (:s, :m, :a)",
                {{"s", rtl::Variant(seq)}, {"m", rtl::Variant(material)}, {"a", rtl::Variant(apura)}});
    Executa("INSERT INTO KORVA_VEN.COMPOSICAO (ID_COMPOSICAO, SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_ITEM, QUANTIDADE)"
            " VALUES (88521, 8852, 8871, 1)");
    Executa("INSERT INTO KORVA_VEN.COMPOSICAO (ID_COMPOSICAO, SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_ITEM, QUANTIDADE)"
            " VALUES (88522, 8852, 8872, 2)");
    // The reception of this invoice (number and series) and one of another invoice.
    Executa("UPDATE KORVA_VEN.RECEPCAO_PRODUTO SET NUMERO_NOTA_ENTRADA = 801, SERIE = '1', ID_ENTIDADE = :e"
            " WHERE ID_RECEPCAO_PRODUTO = 8861",
            {{"e", rtl::Variant(entidade)}});
    Executa("INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, NUMERO_NOTA_ENTRADA, SERIE,"
            " ID_ENTIDADE) VALUES (8862, 1, 802, '1', :e)",
            {{"e", rtl::Variant(entidade)}});
    Executa("INSERT INTO KORVA_VEN.ITEM_RECEPCAO_MATERIAL (ID_ITEM_RECEPCAO_MATERIAL, ID_RECEPCAO_PRODUTO,"
            " CODIGO_MATERIAL, PESO, QUANTIDADE) VALUES (88611, 8861, 8871, 101.5, 0)");
    Executa("INSERT INTO KORVA_VEN.ITEM_RECEPCAO_MATERIAL (ID_ITEM_RECEPCAO_MATERIAL, ID_RECEPCAO_PRODUTO,"
            " CODIGO_MATERIAL, PESO, QUANTIDADE) VALUES (88612, 8862, 8871, 999, 0)");
    Executa("INSERT INTO KORVA_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO,"
            " CODIGO_MATERIAL, PESO, QUANTIDADE) VALUES (88613, 8861, 8872, 3, 4)");
    // A closed complement invoice of this one, and an open one.
    for (auto [seq, situacao, caixas] : {std::tuple{9802, "F", 2}, std::tuple{9803, "A", 50}}) {
        Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA,"
                " CODIGO_FORNECEDOR, SERIE, SITUACAO, NUMERO_COMPLEMENTO, SERIE_COMPLEMENTO)"
                " VALUES (:s, :s, 1, 301, '1', :sit, 801, '1')",
                {{"s", rtl::Variant(seq)}, {"sit", rtl::Variant(std::string(situacao))}});
        Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
                " QUANTIDADE_UND, QUANTIDADE_CAIXA) VALUES (:i, :n, 8872, 0, :c)",
                {{"i", rtl::Variant(seq * 10)}, {"n", rtl::Variant(seq)}, {"c", rtl::Variant(caixas)}});
    }
    // An issued return note and one whose exit invoice is not issued.
    for (auto [id, situacao, kg] : {std::tuple{8881, "I", 1.25}, std::tuple{8882, "C", 70.0}}) {
        Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SITUACAO) VALUES (:i, :s)",
                {{"i", rtl::Variant(id)}, {"s", rtl::Variant(std::string(situacao))}});
        Executa("INSERT INTO KORVA_MAT.NOTA_DEVOLUCAO (ID_NOTA_DEVOLUCAO, SEQUENCIAL_NOTA_SAIDA) VALUES (:i, :i)",
                {{"i", rtl::Variant(id)}});
        Executa("INSERT INTO KORVA_MAT.ENTRADA_NOTA_DEVOLUCAO (ID_ENTRADA_NOTA_DEVOLUCAO, SEQUENCIAL_NOTA_ENTRADA,"
                " ID_NOTA_DEVOLUCAO) VALUES (:i, 9801, :i)",
                {{"i", rtl::Variant(id)}});
        Executa("INSERT INTO KORVA_MAT.ITEM_NOTA_DEVOLUCAO (ID_ITEM_NOTA_DEVOLUCAO, ID_NOTA_DEVOLUCAO, CODIGO_MATERIAL,"
                " QUANTIDADE_DIGITADA, QUANTIDADE_CAIXA_DIGITADA) VALUES (:i, :i, 8871, :k, 1)",
                {{"i", rtl::Variant(id)}, {"k", rtl::Variant(kg)}});
    }
    // The kernel adjusted out of stock under the invoice's item of milho.
    Executa("INSERT INTO KORVA_MAT.CONTA_CORRENTE_ESTOQUE_AJUSTE (ID_AJUSTE, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
            " QUANTIDADE, OPERACAO, SEQUENCIAL_ITEM_ENTRADA) VALUES (88891, 9801, 8871, 0.5, 'S', 98012)");
    // What a closed conference of the delivered order counted of an item without code.
    Executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA)"
            " VALUES (9801, 2026, 8801)");
    Executa("INSERT INTO KORVA_MAT.CONFERENCIA_FISICA_OC (ID_CONFERENCIA_FISICA_OC, ANO_ORDEM_COMPRA,"
            " NUMERO_ORDEM_COMPRA, CODIGO_FORNECEDOR, SERIE, NOTA_ENTRADA, SITUACAO) VALUES (8801, 2026, 8801, 301, '1',"
            " 801, 'F')");
    Executa("INSERT INTO KORVA_MAT.ITEM_CONFERENCIA_FISICA_OC (ID_ITEM_CONFERENCIA_FISICA_OC, ID_CONFERENCIA_FISICA_OC,"
            " NOME_ITEM, UNIDADE, QUANTIDADE_CONFERIDA) VALUES (88011, 8801, 'LONA DE COBERTURA', 'UN', 3)");

    // A bulletin of the invoice re-invoiced without reception (kernel in boxes of two packages of 25 kg,
    // three shipped; bags with nothing shipped count one), one that came back through a reception, and
    // a return lot of the first bringing 7 kg of kernel against its milho item.
    Executa("UPDATE KORVA_VEN.PRODUTO SET PESO_LIQUIDO = 25, QUANTIDADE_EMBALAGEM = 2 WHERE SEQUENCIAL_PRODUTO = 8871");
    for (auto [id, pedido, recepcao] : {std::tuple{88901, 8890, 0}, std::tuple{88902, 8891, 1}})
        Executa("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO,"
                " SEQUENCIAL_NOTA_ENTRADA, REFATURAMENTO, RECEPCAO_FISICA) VALUES (:i, :p, 9801, 1, :r)",
                {{"i", rtl::Variant(id)}, {"p", rtl::Variant(pedido)}, {"r", rtl::Variant(recepcao)}});
    Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
            " TIPO_UNIDADE, QUANTIDADE, QUANTIDADE_EXPEDIDA) VALUES (889001, 8890, 8871, 'C', 4, 3)");
    Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
            " TIPO_UNIDADE, QUANTIDADE, QUANTIDADE_EXPEDIDA) VALUES (889002, 8890, 8872, 'U', 6, NULL)");
    Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
            " TIPO_UNIDADE, QUANTIDADE, QUANTIDADE_EXPEDIDA) VALUES (889101, 8891, 8871, 'P', 1000, 1000)");
    Executa("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM,"
            " ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PRODUTO) VALUES (889011, 88901, 8852)");
    Executa("INSERT INTO KORVA_VEN.LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, ID_BOLETIM_OCORRENCIA_DEV) VALUES (88951, 88901)");
    Executa("INSERT INTO KORVA_VEN.ITEM_LOTE_DEVOLUCAO (ID_ITEM_LOTE_DEVOLUCAO, ID_LOTE_DEVOLUCAO,"
            " ID_BOLETIM_OCORRENCIA_DEV_ITEM, CODIGO_MATERIAL, PESO, QUANTIDADE) VALUES (889511, 88951, 889011, 8871, 7, 0)");

    Altera([&](Editor& e) {
        Aba(e, e.TabSheetConferencia);
        ASSERT_TRUE(e.lvl_RecepcaoFisica2->Visible());
        db::Query* det = e.Q_DivergenciaRecepcaoFisicaDet;
        // Ordered by the parent, then the description: milho's components, then the item without code.
        EXPECT_EQ(Coluna(det, "PRODUTO"), (std::vector<std::string>{"    8871 - GRAO DE MILHO", "    8872 - SACARIA",
                                                                      "LONA DE COBERTURA"}));
        EXPECT_EQ(Coluna(det, "CODIGO_MATERIAL_PAI"), (std::vector<std::string>{"8852", "8852", ""}));
        EXPECT_EQ(Coluna(det, "QTDE_RECEPCAO"), (std::vector<std::string>{"2,00", "4,00", "3,00"}));
        // A weight counts only for a product sold by the kilo.
        EXPECT_EQ(Coluna(det, "PESO_RECEPCAO"), (std::vector<std::string>{"108,500", "0,000", "0,000"}));
        EXPECT_EQ(Coluna(det, "PESO_REFATURAMENTO"), (std::vector<std::string>{"50,000", "0,000", "0,000"}));
        EXPECT_EQ(Coluna(det, "QTDE_REFATURAMENTO"), (std::vector<std::string>{"3", "1", "0"}));
        EXPECT_EQ(Coluna(det, "QTDE_COMPLEMENTO"), (std::vector<std::string>{"0,00", "2,00", "0,00"}));
        EXPECT_EQ(Coluna(det, "PESO_DEVOLUCAO"), (std::vector<std::string>{"1,250", "0,000", "0,000"}));
        EXPECT_EQ(Coluna(det, "QTDE_DEVOLUCAO"), (std::vector<std::string>{"1,00", "0,00", "0,00"}));
        EXPECT_EQ(Coluna(det, "QTDE_AJUSTE_SAIDA"), (std::vector<std::string>{"0,500", "0,000", "0,000"}));
        // Under milho's row (the second product), open from the start; nothing under the packaging.
        ui::GridBandedTableView* v = e.view_RecepcaoFisica;
        EXPECT_EQ(Coluna(e.Q_DivergenciaRecepcaoFisica, "CODIGO_MATERIAL"), (std::vector<std::string>{"8851", "8852"}));
        EXPECT_TRUE(v->DetailRecords(e.lvl_RecepcaoFisica2, 0).empty());
        EXPECT_EQ(v->DetailRecords(e.lvl_RecepcaoFisica2, 1), (std::vector<int>{0, 1}));
        EXPECT_FALSE(v->MasterRowExpanded(0));
        EXPECT_TRUE(v->MasterRowExpanded(1));
        EXPECT_EQ(e.Q_DivergenciaRecepcaoFisica->RecNo(), 1);
        EXPECT_EQ(e.view_RecepcaoFisicaDet->PaintRecord(0, e.view_RecepcaoFisicaDet->ColumnByFieldName("PRODUTO")).Text,
                  "    8871 - GRAO DE MILHO");
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// Without a composed product the level stays hidden.
TEST_F(EditorConsole, WithoutComposedProductsTheComponentLevelIsHidden) {
    Console(0);
    Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, ROMANEIO_COMPOSICAO) VALUES (8852, 8852, 0)");
    Altera([&](Editor& e) {
        Aba(e, e.TabSheetConferencia);
        EXPECT_FALSE(e.lvl_RecepcaoFisica2->Visible());
    });
    // A product whose shipping list counts it by composition makes the invoice's products composed.
    Executa("UPDATE KORVA_VEN.PRODUTO SET ROMANEIO_COMPOSICAO = 1 WHERE SEQUENCIAL_PRODUTO = 8852");
    Altera([&](Editor& e) {
        Aba(e, e.TabSheetConferencia);
        EXPECT_TRUE(e.lvl_RecepcaoFisica2->Visible());
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

}  // namespace
}  // namespace comandos_teste
