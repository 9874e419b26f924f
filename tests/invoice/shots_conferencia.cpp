// The "Conferência" tab of an invoice with an obligatory divergence, a
// disregarded product and a weight received short, and the payment protocol
// of its payable in the preview, saved as PNGs for a person to look at.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/forms/U_Preview.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/oracle/driver.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt.h"
#include "server/store.h"
#include "support/biblioteca.h"
#include "support/telas_qt.h"
#include "support/loja.h"

namespace {

class TelaConferencia : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_invoice_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

TEST_F(TelaConferencia, TheReceptionComparisonAndThePaymentProtocol) {
    ui::HeadlessRunner runner;
    void* biblioteca = teste::Biblioteca();
    ASSERT_NE(biblioteca, nullptr) << dlerror();
    auto conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
    auto executa = [&](const std::string& sql) { conn->Prepare(sql)->Execute(); };
    executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
    executa("UPDATE KORVA_MAT.NOTA_ENTRADA_PARAMETROS SET UTILIZA_CONSOLE_DIVERGENCIA = 0 WHERE CODIGO_EMPRESA = 1");
    // The category receives its goods physically: the comparison shows.
    executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET POSSUI_RECEPCAO_FISICA = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30");
    executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR,"
            " ESPECIE, SERIE, DATA_EMISSAO, DATA_ENTRADA, TOTAL_PRODUTOS, VALOR_TOTAL, SEQUENCIAL_CATEGORIA_ENTRADA, SITUACAO,"
            " ORIGEM, CODIGO_INDICE, ID_RECEPCAO_PRODUTO) VALUES (45095, 7788, 1, 310, 'NFE', '1', TRUNC(SYSDATE) - 2,"
            " TRUNC(SYSDATE) - 1, 1500, 1500, 30, 'D', 'M', 1, 8961)");
    executa("INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA) VALUES (8961, 1)");
    executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_UNIDADE_MEDIDA, DESCONSIDERA_RECEPCAO)"
            " VALUES (8951, 'PALETE DE MADEIRA', 'UN', 1)");
    executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_UNIDADE_MEDIDA, TOLERANCIA_RECEPCAO)"
            " VALUES (8952, 'MILHO EM GRAO', 'KG', 0.5)");
    executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
            " CODIGO_ALMOXARIFADO, QUANTIDADE_UND, VALOR_MERCADORIA, VALOR_TOTAL) VALUES (945951, 45095, 8951, 1, 12, 300, 300)");
    executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
            " CODIGO_ALMOXARIFADO, QUANTIDADE_UND, VALOR_MERCADORIA, VALOR_TOTAL) VALUES (945952, 45095, 8952, 1, 1000,"
            " 1200, 1200)");
    executa("INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO_ITEM (ID_RECEPCAO_PRODUTO_ITEM, ID_RECEPCAO_PRODUTO, CODIGO_MATERIAL,"
            " QUANTIDADE) VALUES (89611, 8961, 8951, 12)");
    executa("INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO_ITEM (ID_RECEPCAO_PRODUTO_ITEM, ID_RECEPCAO_PRODUTO, CODIGO_MATERIAL,"
            " QUANTIDADE) VALUES (89612, 8961, 8952, 982)");
    executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA, TIPO,"
            " DESCRICAO, SITUACAO, TIPO_DIVERGENCIA, VALOR_A, VALOR_B) VALUES (989501, 45095, 'O',"
            " 'Peso recebido do material 8952 menor que o da nota', 'P', 'RF', 1000, 982)");
    executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA, TIPO,"
            " DESCRICAO, SITUACAO, TIPO_DIVERGENCIA, VALOR_A, VALOR_B) VALUES (989502, 45095, 'A',"
            " 'Frete da nota difere do frete da ordem de compra', 'P', 'RF', 80, 75)");
    executa("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ESPECIE_TITULO,"
            " NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, ORIGEM)"
            " VALUES (945951, 45095, 1, '7788', TRUNC(SYSDATE) - 2, TRUNC(SYSDATE) + 28, 1500, 1, 310, 'N')");
    reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(biblioteca, "DBSync"))(nullptr, conn.get(), nullptr);
    reinterpret_cast<void (*)(void*, bool)>(dlsym(biblioteca, "Ex_F_Nota_Entrada_Novo"))(nullptr, false);
    auto* r = static_cast<korva::TF_Nota_Entrada_Novo*>(ui::Application->FindForm("F_Nota_Entrada_Novo"));
    ASSERT_NE(r, nullptr);
    for (ui::CheckBox* c : {r->CkbAbertas, r->CkbDivergentes}) c->Checked = true;
    ui::Application->UserClick(r->btnLocaliza);
    ASSERT_TRUE(r->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(45095)));
    runner.Answer("Dados alterados. Deseja gravar o registro?", ui::mrNo, ui::HeadlessRunner::kAlways);
    runner.Answer("Ainda possue(m) divergência(s) para esta nota.", ui::mrYes, ui::HeadlessRunner::kAlways);
    std::string console, protocolo;
    runner.OnForm("TF_Preview", [&](ui::Form& f) {
        ui::qt::ProcessEvents();
        protocolo = teste::ArquivoTela("protocolo_pagamento_45095.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, protocolo)) << protocolo;
        f.ModalResult.Set(ui::mrCancel);
    });
    runner.OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
        auto& e = static_cast<korva::TF_Nota_Entrada_Detalhe_Novo&>(f);
        ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(e.TabSheetConferencia); });
        e.Q_Compra->Last();
        ui::qt::ProcessEvents();
        // The amounts compared read as money, as the descriptions write them.
        const int valorA = teste::ColunaGrade(e.grdConferencia, "Valor A");
        const int valorB = teste::ColunaGrade(e.grdConferencia, "Valor B");
        if (valorA < 0 || valorB < 0) {
            ADD_FAILURE() << "sem as colunas dos valores";
        } else {
            EXPECT_EQ(teste::TextoCelula(e.grdConferencia, 0, valorA), "1.000,00");
            EXPECT_EQ(teste::TextoCelula(e.grdConferencia, 0, valorB), "982,00");
            EXPECT_EQ(teste::TextoCelula(e.grdConferencia, 1, valorA), "80,00");
        }
        console = teste::ArquivoTela("editor_conferencia_45095.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, console)) << console;
        ui::Application->Perform([&] { e.btnProtocoloClick(e.btnProtocolo); });
        e.MainTable->Cancel();
        f.ModalResult.Set(ui::mrCancel);
    });
    ui::Application->UserClick(r->B_Altera);
    ASSERT_FALSE(console.empty());
    ASSERT_FALSE(protocolo.empty());
    r->Free();
}

// The demo's packaging kits (invoice 7795): a clerk opens the "Conferência"
// tab, its sub-tab of the order divergences, and sees, under the kit's row, what the reception counted and weighed
// of its carton and its film; the box at the row's left closes and opens
// them again.
TEST_F(TelaConferencia, TheComponentsOfAComposedProductUnderItsRow) {
    ui::HeadlessRunner runner;
    void* biblioteca = teste::Biblioteca();
    ASSERT_NE(biblioteca, nullptr) << dlerror();
    auto conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
    conn->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;")->Execute();
    reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(biblioteca, "DBSync"))(nullptr, conn.get(), nullptr);
    reinterpret_cast<void (*)(void*, bool)>(dlsym(biblioteca, "Ex_F_Nota_Entrada_Novo"))(nullptr, false);
    auto* r = static_cast<korva::TF_Nota_Entrada_Novo*>(ui::Application->FindForm("F_Nota_Entrada_Novo"));
    ASSERT_NE(r, nullptr);
    for (ui::CheckBox* c : {r->CkbAbertas, r->CkbDivergentes}) c->Checked = true;
    ui::Application->UserClick(r->btnLocaliza);
    ASSERT_TRUE(r->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(45096)));
    runner.Answer("Dados alterados. Deseja gravar o registro?", ui::mrNo, ui::HeadlessRunner::kAlways);
    runner.Answer("Ainda possue(m) divergência(s) para esta nota.", ui::mrYes, ui::HeadlessRunner::kAlways);
    std::string aberta, fechada;
    runner.OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
        auto& e = static_cast<korva::TF_Nota_Entrada_Detalhe_Novo&>(f);
        f.Show();
        ui::qt::ProcessEvents();
        ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(e.TabSheetConferencia); });
        // Company 1 works with the purchasing console: the comparison sits with the order divergences.
        ASSERT_EQ(e.grpRecepcaoFisica->Parent(), e.tbsDivergenciaCompra);
        ui::Application->UserAct(e.pgcConferencia, [&] { e.pgcConferencia->SelectPage(e.tbsDivergenciaCompra); });
        ui::qt::ProcessEvents();
        ui::Grid* grade = e.grdRecepcaoFisica;
        ASSERT_TRUE(grade->Visible());
        // The kit, then its two components (the level has no title line).
        ASSERT_EQ(teste::LinhasGrade(grade), 3);
        EXPECT_EQ(teste::TextoCelula(grade, 0, 0), "1901 - KIT EMBALAGEM CORTES EXPORTACAO");
        const std::string caixa = teste::TextoCelula(grade, 1, 0);
        const std::string filme = teste::TextoCelula(grade, 2, 0);
        EXPECT_EQ(caixa.rfind("    1902 - CAIXA PAPELAO ONDULADO 30KG | UN | ", 0), 0u) << caixa;
        EXPECT_NE(caixa.find("| 480,00 | 0,000 |"), std::string::npos) << caixa;
        EXPECT_EQ(filme.rfind("    1903 - FILME PLASTICO TERMOENCOLHIVEL | KG | ", 0), 0u) << filme;
        EXPECT_NE(filme.find("| 1,00 | 190,000 |"), std::string::npos) << filme;
        EXPECT_NE(filme.find("| 5,000 |"), std::string::npos) << filme;  // the film adjusted out
        aberta = teste::ArquivoTela("editor_conferencia_componentes_45096.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, aberta)) << aberta;
        // The box closes the kit's components and opens them again.
        teste::ClicaCaixaDetalhe(grade, 0);
        EXPECT_EQ(teste::LinhasGrade(grade), 1);
        EXPECT_FALSE(e.view_RecepcaoFisica->MasterRowExpanded(0));
        fechada = teste::ArquivoTela("editor_conferencia_componentes_fechados_45096.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, fechada)) << fechada;
        teste::ClicaCaixaDetalhe(grade, 0);
        EXPECT_EQ(teste::LinhasGrade(grade), 3);
        // A click on a component's row takes its dataset there.
        teste::ClicaCelula(grade, 2, 0);
        EXPECT_EQ(e.Q_DivergenciaRecepcaoFisicaDet->FieldByName("CODIGO_MATERIAL").AsInteger(), 1903);
        e.MainTable->Cancel();
        f.ModalResult.Set(ui::mrCancel);
    });
    ui::Application->UserClick(r->B_Altera);
    ASSERT_FALSE(aberta.empty());
    ASSERT_FALSE(fechada.empty());
    r->Free();
}

}  // namespace
