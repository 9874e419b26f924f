// The item editor on screen: the demo's seed item changed from the invoice
// editor's items tab, on its batch tab, saved as a PNG for a person to look at.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Despesa_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/oracle/driver.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt.h"
#include "server/store.h"
#include "support/biblioteca.h"
#include "support/telas_qt.h"
#include "support/loja.h"

namespace {

class TelaItem : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_invoice_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

// The demo invoice `nota` in the register, "&Altera", its item `item`
// changed; `prepara` opens the page to look at, then the editor is saved as
// `nome`. The path of the saved picture.
std::string MostraItem(double nota, double item, const std::function<void(korva::TF_Nota_Entrada_Detalhe_Item_Novo&)>& prepara,
                       const std::string& nome, const std::string& ajuste = {}) {
    ui::HeadlessRunner runner;
    void* biblioteca = teste::Biblioteca();
    EXPECT_NE(biblioteca, nullptr) << dlerror();
    if (!biblioteca) return {};
    auto conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
    if (!ajuste.empty()) conn->Prepare(ajuste)->Execute();
    conn->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;")->Execute();
    reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(biblioteca, "DBSync"))(nullptr, conn.get(), nullptr);
    reinterpret_cast<void (*)(void*, bool)>(dlsym(biblioteca, "Ex_F_Nota_Entrada_Novo"))(nullptr, false);
    auto* r = static_cast<korva::TF_Nota_Entrada_Novo*>(ui::Application->FindForm("F_Nota_Entrada_Novo"));
    EXPECT_NE(r, nullptr);
    if (!r) return {};
    EXPECT_TRUE(r->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(nota)));
    std::string arquivo;
    runner.OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
        auto& e = static_cast<korva::TF_Nota_Entrada_Detalhe_Novo&>(f);
        runner.OnForm("TF_Nota_Entrada_Detalhe_Item_Novo", [&](ui::Form& g) {
            auto& i = static_cast<korva::TF_Nota_Entrada_Detalhe_Item_Novo&>(g);
            prepara(i);
            ui::qt::ProcessEvents();
            for (const std::string& t : teste::RotulosQueSeTocam(teste::WidgetDe(&g)))
                ADD_FAILURE() << nome << ": rótulos juntos: " << t;
            arquivo = teste::ArquivoTela(nome);
            EXPECT_TRUE(ui::qt::SaveScreenshot(g, arquivo)) << arquivo;
            i.MainTable->Cancel();
            g.ModalResult.Set(ui::mrCancel);
            g.Hide();
        });
        EXPECT_TRUE(e.Q_Item_Entrada->Locate("SEQUENCIAL_ITEM_ENTRADA", rtl::Variant(item)));
        ui::Application->UserClick(e.b_modifica_item);
        f.ModalResult.Set(ui::mrCancel);
        f.Hide();
    });
    ui::Application->UserClick(r->B_Altera);
    r->Free();
    return arquivo;
}

TEST_F(TelaItem, TheDemoSeedItemWithItsBatches) {
    int lotes = 0;
    const std::string arquivo = MostraItem(20009, 200091, [&](korva::TF_Nota_Entrada_Detalhe_Item_Novo& i) {
        ui::Application->UserAct(i.PageControl1, [&] { i.PageControl1->SelectPage(i.TabLoteValidade); });
        lotes = i.Q_LoteValidade->RecordCount();
    }, "item_editor_200091.png");
    ASSERT_FALSE(arquivo.empty());
    EXPECT_GT(std::filesystem::file_size(arquivo), 0u);
    EXPECT_EQ(lotes, 2);
}

// The clerk clicks into "Valor Unitário" of the seed item and types a value
// of five places: the edit reads like the grid beside it, seven places from
// its field, focused and after Tab.
TEST_F(TelaItem, TheUnitValueReadsInItsFieldsFormatFocusedAndAfterTab) {
    std::string antes, focado, depois, valor;
    MostraItem(20009, 200091, [&](korva::TF_Nota_Entrada_Detalhe_Item_Novo& i) {
        antes = teste::TextoMostrado(i.DBEdit3);
        teste::Clica(i.DBEdit3);
        focado = teste::TextoMostrado(i.DBEdit3);
        teste::Preenche(i.DBEdit3, "46,60375");
        teste::Tecla(i.DBEdit3, Qt::Key_Tab);
        depois = teste::TextoMostrado(i.DBEdit3);
        valor = i.MainTable->FieldByName("VALOR_UNITARIO_ITEM").DisplayText();
    }, "item_editor_valor_unitario.png");
    EXPECT_EQ(antes, "180,0000000");
    EXPECT_EQ(focado, "180,0000000");
    EXPECT_EQ(depois, "46,6037500");
    EXPECT_EQ(valor, "46,6037500");
}

TEST_F(TelaItem, TheDemoDryersWithTheirAssetsAndCiap) {
    bool ciap = false;
    const std::string arquivo = MostraItem(20010, 200101, [&](korva::TF_Nota_Entrada_Detalhe_Item_Novo& i) {
        ui::Application->UserAct(i.PageControl1, [&] { i.PageControl1->SelectPage(i.TabSheet1); });
        ciap = i.DBValorCredito->Visible();
    }, "item_editor_patrimonio_200101.png");
    ASSERT_FALSE(arquivo.empty());
    EXPECT_GT(std::filesystem::file_size(arquivo), 0u);
    EXPECT_TRUE(ciap);
}

TEST_F(TelaItem, TheDemoImportItemWithItsDeclaration) {
    bool intermediador = true;
    const std::string arquivo = MostraItem(20011, 200111, [&](korva::TF_Nota_Entrada_Detalhe_Item_Novo& i) {
        ui::Application->UserAct(i.PageControl1, [&] { i.PageControl1->SelectPage(i.TS_Importacao); });
        intermediador = i.DBIntermediador->Visible();
    }, "item_editor_importacao_200111.png");
    ASSERT_FALSE(arquivo.empty());
    EXPECT_GT(std::filesystem::file_size(arquivo), 0u);
    EXPECT_FALSE(intermediador);
}

// The system's company abroad (country 5860) records IVA on the item.
TEST_F(TelaItem, TheIvaTabOfACompanyAbroad) {
    bool iva = false;
    const std::string arquivo = MostraItem(20011, 200111, [&](korva::TF_Nota_Entrada_Detalhe_Item_Novo& i) {
        iva = i.TabIVA->TabVisible() && !i.TabSheet10->TabVisible();
    }, "item_editor_iva_200111.png", "UPDATE KORVA.CONFIG_KORVA SET CODIGO_PAIS_EMPRESA = 5860");
    ASSERT_FALSE(arquivo.empty());
    EXPECT_TRUE(iva);
}

TEST_F(TelaItem, TheDemoDirectApplicationItemWithItsDistribution) {
    int linhas = 0;
    const std::string arquivo = MostraItem(20012, 200121, [&](korva::TF_Nota_Entrada_Detalhe_Item_Novo& i) {
        ui::Application->UserAct(i.PageControl1, [&] { i.PageControl1->SelectPage(i.TabSheet2); });
        linhas = i.Q_Objeto_Custo_Empenho->RecordCount();
    }, "item_editor_distribuicao_200121.png");
    ASSERT_FALSE(arquivo.empty());
    EXPECT_EQ(linhas, 2);
}

// "Despesa" on that tab: the supplier's two free trip expenses, one ticked.
TEST_F(TelaItem, TheTripExpensePickerOfTheDemoItem) {
    int despesas = 0;
    std::string picker;
    MostraItem(20012, 200121, [&](korva::TF_Nota_Entrada_Detalhe_Item_Novo& i) {
        ui::Application->UserAct(i.PageControl1, [&] { i.PageControl1->SelectPage(i.TabSheet2); });
        auto& runner = static_cast<ui::HeadlessRunner&>(ui::Application->Runner());
        runner.OnForm("TF_Nota_Entrada_Detalhe_Item_Despesa_Novo", [&](ui::Form& f) {
            auto& p = static_cast<korva::TF_Nota_Entrada_Detalhe_Item_Despesa_Novo&>(f);
            despesas = p.Q_ViagemDespesa->RecordCount();
            p.Q_ViagemDespesa->First();
            p.Q_ViagemDespesa->Edit();
            p.Q_ViagemDespesa->FieldByName("SELECIONADO").SetAsInteger(1);
            p.Q_ViagemDespesa->Post();
            ui::qt::ProcessEvents();
            picker = teste::ArquivoTela("item_editor_despesa_viagem_200121.png");
            EXPECT_TRUE(ui::qt::SaveScreenshot(f, picker)) << picker;
            f.ModalResult.Set(ui::mrCancel);
            f.Hide();
        });
        ui::Application->UserClick(i.btnDespesa);
    }, "item_editor_distribuicao_despesa_200121.png");
    ASSERT_FALSE(picker.empty());
    EXPECT_EQ(despesas, 2);
}

// The demo's interstate item (Rio Grande do Sul into Santa Catarina) with
// Brazil's country code: its tax pages and the DIFAL share computed.
TEST_F(TelaItem, TheDemoInterstateItemOnItsTaxPages) {
    // Brazil's code, and the purchase category moving stock (the quantities stay open).
    const std::string pais =
        "BEGIN UPDATE KORVA_FIS.PAIS SET CODIGO_PAIS = 55 WHERE ID_PAIS = 1;"
        " UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET ESTOQUE = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1; END;";
    struct Pagina {
        const char* nome;
        ui::TabSheet* korva::TF_Nota_Entrada_Detalhe_Item_Novo::*aba;
    };
    using TF = korva::TF_Nota_Entrada_Detalhe_Item_Novo;
    for (const Pagina& p : {Pagina{"item_editor_icms_200131.png", &TF::TabSheet10},
                            Pagina{"item_editor_pis_cofins_200131.png", &TF::TabSheet13},
                            Pagina{"item_editor_ibscbs_200131.png", &TF::tbsIBSCBS}}) {
        bool visivel = false;
        const std::string arquivo = MostraItem(20013, 200131, [&](TF& i) {
            ui::TabSheet* aba = i.*p.aba;
            aba->TabVisible = true;
            ui::Application->UserAct(i.PageControl4, [&] { i.PageControl4->SelectPage(aba); });
            visivel = i.GroupBox1->Visible();
        }, p.nome, pais);
        ASSERT_FALSE(arquivo.empty());
        EXPECT_TRUE(visivel);
    }
    double destino = 0;
    const std::string arquivo = MostraItem(20013, 200131, [&](TF& i) {
        ui::Application->UserAct(i.PageControl4, [&] { i.PageControl4->SelectPage(i.tbDifal); });
        ui::Application->UserClick(i.btnCalculoDifal);
        destino = i.MainTable->FieldByName("DIFAL_VALOR_ICMS_DESTINO").AsFloat();
    }, "item_editor_difal_200131.png", pais);
    ASSERT_FALSE(arquivo.empty());
    // Double base 2000.00 at 12 % and 17 % with 2 % of poverty fund.
    EXPECT_DOUBLE_EQ(destino, 132.84);
}

// The demo's diesel item under CST 015 on its single-phase tab, the demo's
// service on the retention tab, and the diesel's IBS/CBS once the reform is
// in force, computed by the server.
TEST_F(TelaItem, TheDemoFuelAndServiceItemsOnTheirTaxTabs) {
    using TF = korva::TF_Nota_Entrada_Detalhe_Item_Novo;
    const std::string pais =
        "BEGIN UPDATE KORVA_FIS.PAIS SET CODIGO_PAIS = 55 WHERE ID_PAIS = 1;"
        " UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET ESTOQUE = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1; END;";
    double retencao = 0;
    bool aba = false;
    std::string arquivo = MostraItem(20014, 200141, [&](TF& i) {
        aba = i.TbS_TributacaoMonofasica->TabVisible();
        ui::Application->UserAct(i.PageControl4, [&] { i.PageControl4->SelectPage(i.TbS_TributacaoMonofasica); });
        i.CalculaICMSMonofasico();
        retencao = i.MainTable->FieldByName("QBCMONORETEN").AsFloat();
    }, "item_editor_monofasico_200141.png", pais);
    ASSERT_FALSE(arquivo.empty());
    EXPECT_TRUE(aba);
    // 5000 litres at a blend of 14 %: 4300 own, 700 subject to retention.
    EXPECT_DOUBLE_EQ(retencao, 700);

    double total = 0;
    arquivo = MostraItem(20015, 200151, [&](TF& i) {
        ui::Application->UserAct(i.PageControl4, [&] { i.PageControl4->SelectPage(i.tbPrevidencia); });
        total = i.MainTable->FieldByName("PREV_TOTAL_GERAL").AsFloat();
    }, "item_editor_previdencia_200151.png", pais);
    ASSERT_FALSE(arquivo.empty());
    // 330 less 30 suspended, plus the additional 20.
    EXPECT_DOUBLE_EQ(total, 320);

    std::string cst;
    arquivo = MostraItem(20014, 200141, [&](TF& i) {
        ui::Application->UserAct(i.PageControl4, [&] { i.PageControl4->SelectPage(i.tbsIBSCBS); });
        i.PageControl4->ActivePage = i.tbsIBSCBS;
        i.CalculaIBSCBS();
        cst = i.MainTable->FieldByName("CST_IBS_CBS").AsString();
    }, "item_editor_reforma_200141.png",
        "BEGIN UPDATE KORVA_FIS.PAIS SET CODIGO_PAIS = 55 WHERE ID_PAIS = 1;"
        " UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET ESTOQUE = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1;"
        " UPDATE KORVA.CONFIG_KORVA SET INICIO_REFORMA_TRIBUTARIA = TO_DATE('01/01/2026', 'DD/MM/YYYY'); END;");
    ASSERT_FALSE(arquivo.empty());
    EXPECT_EQ(cst, "000");
}

}  // namespace
