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

}  // namespace
}  // namespace comandos_teste
