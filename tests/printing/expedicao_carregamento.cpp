// The loading screen as the shipping clerk uses it: the load list and its
// status boxes, the checks of a run, the graphic report with its groups and
// summaries, the summary of several loads, and the screenless run of the
// e-document screen.
#include <algorithm>
#include <cstring>
#include <sstream>

#include "expedicao_apoio.h"
#include "platform/report/banded.h"
#include "platform/report/dotmatrix.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"
#include "platform/report/test_support.h"
#include "printing/U_Rel_Expedicao.h"

namespace expedicao_teste {
namespace {

using korva::TF_Rel_Expedicao;

class Carregamento : public ExpedicaoTeste {
protected:
    void SetUp() override {
        ExpedicaoTeste::SetUp();
        if (HasFatalFailure()) return;
        tela = ui::Create<TF_Rel_Expedicao>(ui::Application);
    }
    void TearDown() override {
        if (tela) tela->Free();
        ExpedicaoTeste::TearDown();
    }

    // The screen as it opens: company 1, today, "Não Expedidos" marked.
    void Abre() { tela->Show(); }
    void Clica(ui::Control* c) { ui::Application->UserClick(c); }
    // The loads listed, top to bottom.
    std::vector<std::string> Listados() {
        std::vector<std::string> r;
        if (!tela->Q_Romaneio->Active()) return r;
        for (int i = 0; i < tela->DBGrid1->RowCount(); ++i)
            r.push_back(tela->DBGrid1->RowValue(i, "SEQUENCIAL_ROMANEIO").AsString());
        return r;
    }
    // Selects the listed loads, in the order given, as ctrl-clicks do.
    void Seleciona(std::initializer_list<const char*> romaneios) {
        for (const char* r : romaneios)
            for (int i = 0; i < tela->DBGrid1->RowCount(); ++i)
                if (tela->DBGrid1->RowValue(i, "SEQUENCIAL_ROMANEIO").AsString() == r) tela->DBGrid1->SelectRow(i, true);
    }
    std::vector<std::string> Coluna(const std::string& campo) {
        std::vector<std::string> r;
        db::Query& q = *tela->Q_Relatorio;
        for (q.First(); !q.Eof(); q.Next()) r.push_back(q.FieldByName(campo).IsNull() ? "" : q.FieldByName(campo).AsString());
        return r;
    }

    TF_Rel_Expedicao* tela = nullptr;
};

TEST_F(Carregamento, TheStatusBoxesChooseTheLoadsListed) {
    // Load 15 got a shipped batch; load 12 was sealed on the truck.
    Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA, PESO)"
            " VALUES (1, 70151, 80001, 20)");
    Abre();
    const std::string filtro =
        " WHERE ((V.PEDIDOS = V.EXPEDIDOS AND V.TEM_ITEM_LOTE = 0) OR (V.EXPEDIDOS = 0 AND V.TEM_ITEM_LOTE = 0))";
    EXPECT_NE(tela->Q_Romaneio->SQL.Text().find(filtro), std::string::npos);
    EXPECT_EQ(Listados(), (std::vector<std::string>{"12"}));  // the load with batch rows is out

    Executa("UPDATE KORVA_VEN.ROMANEIO SET NUMERO_LACRE = 'LC-7781' WHERE SEQUENCIAL_ROMANEIO = 12");
    struct Caso {
        bool naoExpedidos, expedidos;
        std::vector<std::string> listados;
        bool aberta;
    };
    const Caso casos[] = {{true, false, {}, true}, {false, true, {"12"}, true}, {true, true, {"15", "12"}, true},
                          {false, false, {}, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.naoExpedidos) + std::to_string(c.expedidos));
        if (tela->CheckBox1->Checked() != c.naoExpedidos) Clica(tela->CheckBox1);
        if (tela->CheckBox2->Checked() != c.expedidos) Clica(tela->CheckBox2);
        Clica(tela->b_executa);
        EXPECT_EQ(tela->Q_Romaneio->Active(), c.aberta);
        EXPECT_EQ(Listados(), c.listados);
        // Every search starts again from the designed text.
        const std::string sql = tela->Q_Romaneio->SQL.Text();
        EXPECT_EQ(sql.find("/*FILTRO*/") == std::string::npos, c.naoExpedidos && !c.expedidos);
    }
    // A status box searches only the loads handed over by the e-document
    // screen (key 12); the search button every load of the period.
    Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 12");
    Clica(tela->CheckBox1);
    EXPECT_TRUE(tela->Q_Romaneio->Active());
    EXPECT_TRUE(Listados().empty());
    Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (12, 15)");
    Clica(tela->CheckBox2);
    EXPECT_EQ(Listados(), (std::vector<std::string>{"15"}));
}

TEST_F(Carregamento, TheRowsShowTheLoadsState) {
    Executa("UPDATE KORVA_VEN.ROMANEIO SET NUMERO_LACRE = 'LC-7781' WHERE SEQUENCIAL_ROMANEIO = 12");
    Executa("UPDATE KORVA_VEN.ITEM_PEDIDO SET EXPEDIDO = 1 WHERE SEQUENCIAL_PEDIDO = 7015");
    Abre();
    Clica(tela->CheckBox2);
    Clica(tela->b_executa);
    ASSERT_EQ(Listados(), (std::vector<std::string>{"15", "12"}));
    tela->Q_Romaneio->Last();  // the cursor off the row looked at
    EXPECT_EQ(tela->DBGrid1->PaintCell(1, 0).FontColor, ui::clRed);    // sealed
    EXPECT_NE(tela->DBGrid1->PaintCell(0, 0).FontColor, ui::clBlack);  // one order shipped
    Executa("UPDATE KORVA_VEN.ITEM_PEDIDO SET EXPEDIDO = 0 WHERE SEQUENCIAL_PEDIDO = 7015");
    Clica(tela->b_executa);
    tela->Q_Romaneio->Last();
    EXPECT_EQ(tela->DBGrid1->PaintCell(0, 0).FontColor, ui::clBlack);  // untouched
    Clica(tela->b_seleciona);
    EXPECT_EQ(tela->DBGrid1->PaintCell(1, 0).FontColor, ui::clWhite);  // selected
}

class CarregamentoOutroUsuario : public Carregamento {
protected:
    std::string Usuario() const override { return "EXPEDICAO2"; }
};

TEST_F(CarregamentoOutroUsuario, SeesOnlyTheRegionsItMay) {
    Executa("INSERT INTO KORVA.USUARIO_EMPRESA (USERNAME, CODIGO_EMPRESA) VALUES ('EXPEDICAO2', 1)");
    Executa("UPDATE KORVA_VEN.ROMANEIO SET CODIGO_REGIAO_VENDA = 2 WHERE SEQUENCIAL_ROMANEIO = 15");
    Abre();
    EXPECT_TRUE(Listados().empty());  // no employee row: no loads at all
    Executa("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, VISUALIZAR_REGIOES)"
            " VALUES (931, 'EXPEDIÇÃO 2', 'EXPEDICAO2', 0)");
    Clica(tela->b_executa);
    EXPECT_TRUE(Listados().empty());  // no region of its own yet
    Executa("INSERT INTO KORVA_FIN.REGIAO_USUARIO (CODIGO_REGIAO_VENDA, USERNAME) VALUES (2, 'EXPEDICAO2')");
    Clica(tela->b_executa);
    EXPECT_EQ(Listados(), (std::vector<std::string>{"15"}));
    Executa("UPDATE KORVA_RH.FUNCIONARIO SET VISUALIZAR_REGIOES = 1 WHERE USERNAME = 'EXPEDICAO2'");
    Clica(tela->b_executa);
    EXPECT_EQ(Listados(), (std::vector<std::string>{"15", "12"}));
}

TEST_F(Carregamento, ARunIsRefusedWithoutLoadsRowsOrNetWeight) {
    Abre();
    GuardaPreviews();
    Clica(tela->B_Visualiza);
    ASSERT_EQ(runner->MessageTexts(), (std::vector<std::string>{"ATENÇÃO: É necessário selecionar o(s) romaneio(s) !"}));

    // Every item of load 15 has a label of its own: nothing to load.
    Executa("UPDATE KORVA_VEN.ITEM_PEDIDO SET ROTULO = 'ETQ' WHERE SEQUENCIAL_PEDIDO IN (7015, 7016)");
    Seleciona({"15"});
    Clica(tela->B_Visualiza);
    EXPECT_EQ(runner->MessageTexts().back(),
              "Não há pedidos a serem impressos para o(s) romaneio(s) selecionado(s) ou os mesmos não estão aprovados.");
    EXPECT_FALSE(tela->Q_Relatorio->Active());

    // The first row is a weight item of a product without net weight.
    Executa("UPDATE KORVA_VEN.PRODUTO SET PESO_LIQUIDO = 0 WHERE SEQUENCIAL_PRODUTO = 2101");
    tela->DBGrid1->ClearSelection();
    Seleciona({"12"});
    Clica(tela->B_Visualiza);
    EXPECT_EQ(runner->MessageTexts().back(),
              "O Peso Líquido do Produto \"PERNIL SUÍNO C/ OSSO RESFRIADO\" está zerado! Por favor, verifique no Cadastro! ");
    EXPECT_TRUE(vistos.empty());
}

TEST_F(Carregamento, OneLoadGivesTheReportOnlyTwoAddTheSummary) {
    Abre();
    GuardaPreviews();
    Seleciona({"12"});
    Clica(tela->B_Visualiza);
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(vistos[0].classe, "TF_Preview");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 0"), "1");
    // Load 12: location 1 and location 2, each on a page of its own, the
    // product summary of each packaging type under it.
    const report::Document& doc = vistos[0].documento;
    ASSERT_GE(doc.PageCount(), 2u);
    const std::string p1 = TextoPagina(doc.GetPage(0));
    EXPECT_NE(p1.find("Local Embarque: 1"), std::string::npos) << p1;
    EXPECT_NE(p1.find("PERNIL SUÍNO C/ OSSO RESFRIADO"), std::string::npos);
    EXPECT_NE(p1.find("Resumo por Produto - Tipo Embalagem"), std::string::npos);
    EXPECT_NE(p1.find(" Total - Tipo Embalagem: "), std::string::npos) << p1;
    EXPECT_NE(p1.find("CARLOS ANDRADE"), std::string::npos);
    EXPECT_EQ(p1.find("LOMBO SUÍNO CONGELADO"), std::string::npos);
    EXPECT_NE(TextoDocumento(doc).find("Local Embarque: 2"), std::string::npos);
    EXPECT_EQ(tela->PaginasResumo(), 0);

    vistos.clear();
    tela->DBGrid1->ClearSelection();
    Seleciona({"12", "15"});
    Clica(tela->B_Visualiza);
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_EQ(vistos[1].classe, "TPreviewForm");
    const std::string resumo = TextoDocumento(vistos[1].documento);
    EXPECT_NE(resumo.find("Romaneio (s)\n12, 15"), std::string::npos) << resumo;
    // 400 kg of pernil (20 boxes) and 200 kg (10 boxes); 15 boxes of loin.
    EXPECT_NE(resumo.find("PERNIL SUÍNO C/ OSSO RESFRIADO"), std::string::npos);
    EXPECT_NE(resumo.find("Total Caixas:"), std::string::npos);
    EXPECT_NE(resumo.find("Total Peças:"), std::string::npos);
    EXPECT_EQ(resumo.find("Resumo por Linha de Produto"), std::string::npos);

    // The extremes of the loading order over both loads; one agent or "DIVERSOS".
    const auto ordens = Coluna("DESCRICAO_ORDEM_CARREGAMENTO");
    EXPECT_NE(std::find(ordens.begin(), ordens.end(), "1 - FUNDO"), ordens.end());
    EXPECT_NE(std::find(ordens.begin(), ordens.end(), "2 - PORTA"), ordens.end());
    db::Query& q = *tela->Q_Relatorio;
    for (q.First(); !q.Eof(); q.Next()) {
        const bool quinze = q.FieldByName("SEQUENCIAL_ROMANEIO").AsString() == "15";
        EXPECT_EQ(q.FieldByName("NOME_FANTASIA_AGENTE").AsString(), quinze ? "DIVERSOS" : "31 - CARLOS ANDRADE");
        EXPECT_EQ(q.FieldByName("CODIGO_REPRESENTANTE").AsString(), quinze ? "0" : "31");
    }
}

TEST_F(Carregamento, ImprimeAsksThePrinterAndPrintsTheSummary) {
    report_test::CupsStandIn cups;
    Abre();
    GuardaPreviews();
    Seleciona({"12", "15"});
    runner->AnswerPrint(false);
    Clica(tela->B_Imprime);
    EXPECT_TRUE(vistos.empty());
    EXPECT_EQ(cups.Jobs(), 0);
    // Printing: the loading report still goes to its viewer, the summary
    // of the two loads to the printer.
    runner->AnswerPrint(true);
    Clica(tela->B_Imprime);
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(vistos[0].classe, "TF_Preview");
    EXPECT_EQ(cups.Jobs(), 1);
    EXPECT_GT(tela->PaginasResumo(), 0);
}

TEST_F(Carregamento, TheSummaryOfLinesAndAProductWithoutNetWeight) {
    // A weight item of a product without net weight further down counts 0
    // boxes in the summary instead of failing the run.
    Executa("UPDATE KORVA_VEN.PRODUTO SET PESO_LIQUIDO = 0 WHERE SEQUENCIAL_PRODUTO = 2103");
    Abre();
    GuardaPreviews();
    Clica(tela->cbxResumoLinha);
    Seleciona({"12", "15"});
    Clica(tela->B_Visualiza);
    ASSERT_EQ(vistos.size(), 2u) << ::testing::PrintToString(runner->MessageTexts());
    const std::string resumo = TextoDocumento(vistos[1].documento);
    EXPECT_NE(resumo.find("Resumo por Linha de Produto - Caixas"), std::string::npos) << resumo;
    EXPECT_NE(resumo.find("CONGELADOS"), std::string::npos);
    EXPECT_NE(resumo.find("PÉ SUÍNO CONGELADO"), std::string::npos);
}

TEST_F(Carregamento, LinesPickedByDateSummariseTheBoxesToPickPerProductionDate) {
    // Chilled pork is picked oldest production first: the 20 boxes of pernil
    // of load 12 come from the 6 boxes of nine days ago, the 8 of two days
    // ago and 6 of yesterday's.
    Executa("UPDATE KORVA_VEN.LINHA SET HABILITA_PEPS = 1 WHERE CODIGO_LINHA = 10");
    Abre();
    GuardaPreviews();
    Seleciona({"12"});
    Clica(tela->B_Visualiza);
    ASSERT_EQ(vistos.size(), 1u) << ::testing::PrintToString(runner->MessageTexts());
    const std::string p1 = TextoPagina(vistos[0].documento.GetPage(0));
    EXPECT_NE(p1.find("Data Produção"), std::string::npos) << p1;
    for (const auto& [dias, caixas] : {std::pair{9, "6"}, {2, "8"}, {1, "6"}}) {
        const std::string data = rtl::FormatDateTime("dd/mm/yyyy", Agora() - dias);
        const size_t at = p1.find(data);
        ASSERT_NE(at, std::string::npos) << data;
        const size_t inicio = p1.rfind('\n', at) + 1;
        EXPECT_NE(p1.substr(inicio, at - inicio).find(std::string(" ") + caixas + " "), std::string::npos)
            << p1.substr(inicio, at - inicio + 10);
    }
    // The totals add the boxes and weight of the dates printed (each date's
    // row repeats the product's own sums: those are never added up).
    for (const char* rotulo : {"Total:", "Total Geral:", "Total - Tipo Embalagem:"}) {
        const size_t at = p1.find(std::string(" ") + rotulo + " ");
        ASSERT_NE(at, std::string::npos) << rotulo << "\n" << p1;
        const size_t fim = p1.find('\n', at);
        std::istringstream linha(p1.substr(at + std::strlen(rotulo) + 1, fim - at - std::strlen(rotulo) - 1));
        std::string caixas, peso, resto;
        linha >> caixas >> peso >> resto;
        EXPECT_EQ(caixas + " " + peso + resto, "20 400,000") << rotulo;
    }
    // Lines picked by validity show the validity date instead.
    Executa("UPDATE KORVA_VEN.LINHA SET HABILITA_PEPS = 2 WHERE CODIGO_LINHA = 10");
    vistos.clear();
    Clica(tela->B_Visualiza);
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_NE(TextoPagina(vistos[0].documento.GetPage(0)).find("Data Validade"), std::string::npos);
}

TEST_F(Carregamento, SlaughterBatchesOnlyForParaguay) {
    Executa("UPDATE KORVA_PCP.LOTE_ENTRADA SET DATA_ABATE = DATA_PRODUCAO - 1, ORIGEM = 'GRANJA SÃO PEDRO'"
            " WHERE ID_LOTE_ENTRADA = 80001");
    Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA, PESO)"
            " VALUES (1, 70121, 80001, 20)");
    Abre();
    GuardaPreviews(8);
    Clica(tela->CheckBox2);  // the load now has batch rows
    Clica(tela->b_executa);
    Seleciona({"12"});
    for (const char* pais : {"1058", "5860"}) {
        Executa(std::string("UPDATE KORVA.CONFIG_KORVA SET CODIGO_PAIS_EMPRESA = ") + pais);
        vistos.clear();
        Clica(tela->B_Visualiza);
        ASSERT_EQ(vistos.size(), 1u);
        const std::string texto = TextoDocumento(vistos[0].documento);
        EXPECT_EQ(texto.find("Fecha Faena") != std::string::npos, std::string(pais) == "5860") << pais;
        if (std::string(pais) == "5860") {
            EXPECT_NE(texto.find("GRANJA SÃO PEDRO"), std::string::npos);
        }
    }
}

TEST_F(Carregamento, TheScreenlessRunOfTheEDocumentScreen) {
    // The invoice of yesterday's load: the search and the stock computation
    // both take the invoice's company and date.
    Executa("UPDATE KORVA_VEN.ROMANEIO SET DATA = TRUNC(SYSDATE) - 1 WHERE SEQUENCIAL_ROMANEIO = 15");
    Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 12");
    Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (12, 15)");
    GuardaPreviews();
    const std::string ontem = rtl::FormatDateTime("dd/mm/yyyy", Agora() - 1);
    tela->carregaFShow(nullptr);
    tela->executaPesquisa(nullptr, 1, ontem, ontem);
    tela->b_selecionaClick(nullptr);
    ui::Application->UserClick(tela->B_Visualiza);
    ASSERT_EQ(vistos.size(), 1u) << ::testing::PrintToString(runner->MessageTexts());
    EXPECT_NE(TextoDocumento(vistos[0].documento).find("SABOR DO SUL"), std::string::npos);
    EXPECT_EQ(Valor("SELECT MIN(SEQUENCIAL_PEDIDO) || '-' || MAX(SEQUENCIAL_PEDIDO)"
                    "  FROM KORVA_VEN.EMBARQUE_PEDIDOS_RESTRICAO_TMP"),
              "7015-7016");
    EXPECT_EQ(Valor("SELECT SUM(QUANTIDADE_ALOCADA) FROM KORVA_VEN.ESTOQUE_ALOCADO_EMBARQUE_TMP"
                    " WHERE SEQUENCIAL_PEDIDO = 7016"),
              "5");
}

}  // namespace
}  // namespace expedicao_teste
