// A clerk at the Qt window on the demo's invoices: the register opened by the
// host's export, each invoice opened by a double click on its row, the
// editor's buttons clicked where they are drawn, and the store read before
// and after.
#include <QtWidgets/QWidget>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/oracle/driver.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt.h"
#include "support/biblioteca.h"
#include "support/telas_qt.h"

namespace {

using Editor = korva::TF_Nota_Entrada_Detalhe_Novo;

class Balcao : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_invoice_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
    void SetUp() override {
        conn = teste::AbreRegistroDemo();
        ASSERT_NE(conn, nullptr) << dlerror();
        registro = static_cast<korva::TF_Nota_Entrada_Novo*>(ui::Application->FindForm("F_Nota_Entrada_Novo"));
        ASSERT_NE(registro, nullptr);
        registro->WindowState = ui::WindowState::wsNormal;
        registro->SetBounds(0, 0, 1366, 768);
        ui::qt::ProcessEvents();
    }
    void TearDown() override {
        if (registro) registro->Free();
        ui::qt::ProcessEvents();
    }
    std::string Valor(const std::string& sql) {
        auto st = conn->Prepare(sql);
        st->Execute();
        if (!st->Fetch()) return "<nenhuma linha>";
        const rtl::Variant v = st->Value(0);
        return v.IsNullOrEmpty() ? "<null>" : v.AsString();
    }
    // The register's row that shows the invoice number `numero`; -1 when none.
    int LinhaDaNota(const std::string& numero) {
        const int coluna = teste::ColunaGrade(registro->grd_NotasEntrada, "Documento");
        if (coluna < 0) return -1;
        for (int l = 0; l < teste::LinhasGrade(registro->grd_NotasEntrada); ++l)
            if (teste::TextoCelula(registro->grd_NotasEntrada, l, coluna) == numero) return l;
        return -1;
    }
    // Double-clicks the invoice's row; `trabalha` runs on the editor as it
    // comes up, as large as a workstation's screen.
    void NaNota(const std::string& numero, const std::function<void(Editor&)>& trabalha) {
        const int linha = LinhaDaNota(numero);
        ASSERT_GE(linha, 0) << "nota " << numero << " fora da lista";
        bool aberto = false;
        runner.OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
            aberto = true;
            f.WindowState = ui::WindowState::wsNormal;
            f.SetBounds(0, 0, 1366, 768);
            ui::qt::ProcessEvents();
            trabalha(static_cast<Editor&>(f));
            if (f.Visible()) {
                ADD_FAILURE() << "o editor ficou aberto";
                f.OnClose = nullptr;
                f.ModalResult = ui::mrCancel;
                f.Hide();
            }
        });
        teste::CliqueDuploCelula(registro->grd_NotasEntrada, linha, teste::ColunaGrade(registro->grd_NotasEntrada, "Documento"));
        EXPECT_TRUE(aberto);
    }
    std::unique_ptr<ora::OracleConnection> conn;
    korva::TF_Nota_Entrada_Novo* registro = nullptr;
    ui::HeadlessRunner runner;
};

// An invoice without items is not closed by its save: "Grava" on 6300 (the
// demo payables' invoice, no items yet) leaves it with its divergence
// "Nota sem itens." and its total as it was.
TEST_F(Balcao, SavingAnInvoiceWithoutItemsKeepsItOpenAndSaysWhy) {
    const std::string chave = "SELECT SITUACAO || '|' || VALOR_TOTAL FROM KORVA_MAT.NOTA_ENTRADA"
                              " WHERE SEQUENCIAL_NOTA_ENTRADA = 45015";
    ASSERT_EQ(Valor(chave), "A|16018,65");
    ASSERT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 45015"), "0");
    // Leaving, the editor reminds the clerk of the divergence.
    const char* const aviso = "Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?";
    runner.Answer(aviso, ui::mrYes);
    NaNota("6300", [&](Editor& e) {
        teste::Clica(e.B_Grava);
        EXPECT_FALSE(e.Visible());
    });
    EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{aviso});
    // The register's row says so (the demo company reads its divergences
    // in the console, so no viewer comes up).
    const int linha = LinhaDaNota("6300");
    ASSERT_GE(linha, 0);
    EXPECT_EQ(teste::TextoCelula(registro->grd_NotasEntrada, linha,
                                 teste::ColunaGrade(registro->grd_NotasEntrada, "Situação")),
              "DIVERGÊNCIAS");
    EXPECT_EQ(Valor(chave), "D|16018,65");
    EXPECT_EQ(Valor("SELECT DESCRICAO FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA WHERE SEQUENCIAL_NOTA_ENTRADA = 45015"
                    " AND TIPO = 'O' AND NVL(SITUACAO, 'P') <> 'R'"),
              "Nota sem itens.");
    EXPECT_EQ(runner.PendingScripts(), 0);
}

// The item editor of the grain dryer (4611, an asset item with its lower
// tabs) opened by "Modifica": its "Estoque" box lies inside the window,
// whole, and its one lower tab shows its page without a click.
TEST_F(Balcao, TheItemEditorShowsItsStockBoxAndItsAssetPageWhole) {
    bool visto = false;
    runner.OnForm("TF_Nota_Entrada_Detalhe_Item_Novo", [&](ui::Form& f) {
        visto = true;
        auto& i = static_cast<korva::TF_Nota_Entrada_Detalhe_Item_Novo&>(f);
        ui::qt::ProcessEvents();
        teste::SalvaTela(f, "balcao_item_4611.png");
        QWidget* caixa = teste::WidgetDe(i.GroupBox2);
        QWidget* janela = teste::WidgetDe(&f);
        ASSERT_NE(caixa, nullptr);
        ASSERT_NE(janela, nullptr);
        const QRect naJanela(caixa->mapTo(janela->window(), QPoint(0, 0)), caixa->size());
        EXPECT_LE(naJanela.right(), janela->window()->width() - 1) << "a caixa Estoque passa da janela";
        // The box sits on a panel at the window's left edge.
        EXPECT_LE(i.GroupBox2->BoundsRect().Right, f.ClientRect().Right);
        // The one lower tab, "Patrimônio", shows its page at once.
        EXPECT_EQ(i.PageControl1->ActivePage(), i.TabSheet1);
        QWidget* pagina = teste::WidgetDe(i.TabSheet1);
        ASSERT_NE(pagina, nullptr);
        EXPECT_TRUE(pagina->isVisible()) << "a aba Patrimônio abriu vazia";
        // Values read as the grid shows them: grouped, with the column's places.
        EXPECT_EQ(teste::TextoMostrado(i.DBEdit14), "96.000,00");
        EXPECT_EQ(teste::TextoMostrado(i.DBEdit3), "48.000,0000000");
        // Only looked at: the item goes back as it was (its CIAP parcels are
        // not the subject here).
        i.MainTable->Cancel();
        f.ModalResult = ui::mrCancel;
        f.Hide();
    });
    NaNota("4611", [&](Editor& e) {
        teste::Clica(e.b_modifica_item);
        teste::Clica(e.B_Sair);
    });
    EXPECT_TRUE(visto);
    EXPECT_EQ(runner.PendingScripts(), 0);
}

// The queue takes one document per "&Gerar Nota Entrada": two authorised
// NF-e ticked by clicks on their tick cells are refused with the reason, in
// a box and in red in the results log, and nothing is stored.
TEST_F(Balcao, TheQueueRefusesTwoTickedNotesAndSaysWhy) {
    ui::Application->UserAct(registro->pgPrincipal,
                             [&] { registro->pgPrincipal->SelectPage(registro->tsImportacaoXML); });
    teste::Clica(registro->btnLocaliza);
    const int situacao = teste::ColunaGrade(registro->grd_ImportacaoXml, "Situação");
    ASSERT_GE(situacao, 0);
    std::vector<int> autorizadas;
    for (int l = 0; l < teste::LinhasGrade(registro->grd_ImportacaoXml) && autorizadas.size() < 2; ++l)
        if (teste::CelulaTemCaixa(registro->grd_ImportacaoXml, l, 0) &&
            teste::TextoCelula(registro->grd_ImportacaoXml, l, situacao) == "AUTORIZADA")
            autorizadas.push_back(l);
    ASSERT_EQ(autorizadas.size(), 2u);
    for (int l : autorizadas) {
        teste::ClicaCelula(registro->grd_ImportacaoXml, l, 0);
        EXPECT_TRUE(teste::CelulaMarcada(registro->grd_ImportacaoXml, l, 0));
    }
    ASSERT_EQ(registro->ContaSelecionadasAutorizadas(), 2);
    const std::string notas = Valor("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA");
    const char* const recusa = "Não é permitido selecionar mais que 1 nota simultaneamente!";
    runner.Answer(recusa, ui::mrOk);
    teste::Clica(registro->b_importa_nota);
    EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{recusa});
    ASSERT_GT(registro->redtResultado->Count(), 0);
    const auto& linha = registro->redtResultado->Lines(registro->redtResultado->Count() - 1);
    EXPECT_EQ(linha.Text, recusa);
    EXPECT_EQ(linha.Color, ui::clRed);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA"), notas);
}

}  // namespace
