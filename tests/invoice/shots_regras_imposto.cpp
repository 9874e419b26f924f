// The automatic entry taxes on screen, on the demo store: a new item of
// invoice 5120 (RS to SC, the demo's rules found) with its applied-rules
// viewer; the same item without the category's IPI and PIS/COFINS rules,
// with the rule-not-found notice, saved as PNGs to look at.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "invoice/editor/dialogs/U_MsgRegraNaoLocalizada.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt.h"
#include "server/store.h"
#include "support/biblioteca.h"
#include "support/telas_qt.h"
#include "support/loja.h"

namespace {

class TelaRegras : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_invoice_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }

    // A new item on the demo invoice `nota` with material 1001 typed; `olha`
    // runs on the item editor afterwards.
    void NovoItem(double nota, ui::HeadlessRunner& runner,
                  const std::function<void(korva::TF_Nota_Entrada_Detalhe_Item_Novo&)>& olha,
                  const std::vector<std::string>& preparo = {}) {
        void* biblioteca = teste::Biblioteca();
        ASSERT_NE(biblioteca, nullptr) << dlerror();
        auto conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
        // Brazil under the country code the item's tax group is shown for.
        conn->Prepare("UPDATE KORVA_FIS.PAIS SET CODIGO_PAIS = 55 WHERE ID_PAIS = 1")->Execute();
        for (const std::string& sql : preparo) conn->Prepare(sql)->Execute();
        conn->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;")->Execute();
        reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(biblioteca, "DBSync"))(nullptr, conn.get(), nullptr);
        reinterpret_cast<void (*)(void*, bool)>(dlsym(biblioteca, "Ex_F_Nota_Entrada_Novo"))(nullptr, false);
        auto* r = static_cast<korva::TF_Nota_Entrada_Novo*>(ui::Application->FindForm("F_Nota_Entrada_Novo"));
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(r->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(nota)));
        bool visto = false;
        runner.OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
            auto& e = static_cast<korva::TF_Nota_Entrada_Detalhe_Novo&>(f);
            runner.OnForm("TF_Nota_Entrada_Detalhe_Item_Novo", [&](ui::Form& g) {
                visto = true;
                auto& i = static_cast<korva::TF_Nota_Entrada_Detalhe_Item_Novo&>(g);
                ui::qt::ProcessEvents();
                ui::Application->UserFocus(i.DBEdit1);
                ui::Application->UserType(i.DBEdit1, "1001");
                ui::Application->UserFocus(i.DBMemo1);
                olha(i);
                i.MainTable->Cancel();
                g.ModalResult.Set(ui::mrCancel);
                g.Hide();
            });
            ui::Application->UserClick(e.b_add_item);
            f.ModalResult.Set(ui::mrCancel);
            f.Hide();
        });
        ui::Application->UserClick(r->B_Altera);
        EXPECT_TRUE(visto);
        r->Free();
    }
};

TEST_F(TelaRegras, TheAppliedRulesOfAnInterstateItem) {
    ui::HeadlessRunner runner;
    std::string arquivo, item;
    runner.OnForm("TF_Nota_Entrada_Detalhe_Item_RegrasImposto", [&](ui::Form& f) {
        ui::qt::ProcessEvents();
        arquivo = teste::ArquivoTela("regras_imposto_viewer.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, arquivo)) << arquivo;
        f.ModalResult.Set(ui::mrCancel);
    });
    NovoItem(45003, runner, [&](korva::TF_Nota_Entrada_Detalhe_Item_Novo& i) {
        EXPECT_TRUE(runner.MessageTexts().empty());
        ui::qt::ProcessEvents();
        item = teste::ArquivoTela("regras_imposto_item.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(i, item)) << item;
        ASSERT_TRUE(i.btnVisualizaRegrasImpostos->Visible());
        ui::Application->UserClick(i.btnVisualizaRegrasImpostos);
    });
    ASSERT_FALSE(arquivo.empty());
    EXPECT_GT(std::filesystem::file_size(arquivo), 0u);
}

TEST_F(TelaRegras, TheNoticeOfMissingRules) {
    ui::HeadlessRunner runner;
    std::string arquivo;
    runner.OnForm("TF_MsgRegraNaoLocalizada", [&](ui::Form& f) {
        auto& m = static_cast<korva::TF_MsgRegraNaoLocalizada&>(f);
        EXPECT_FALSE(m.gbICMS->Visible());
        EXPECT_TRUE(m.gbIPI->Visible());
        EXPECT_TRUE(m.gbPISCOFINS->Visible());
        ui::qt::ProcessEvents();
        arquivo = teste::ArquivoTela("regras_imposto_nao_localizada.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, arquivo)) << arquivo;
        ui::Application->UserClick(m.cxButton1);
    });
    NovoItem(45003, runner, [](korva::TF_Nota_Entrada_Detalhe_Item_Novo&) {},
             {"DELETE FROM KORVA_FIS.PARAMETRO_IMP_ENT_IPI", "DELETE FROM KORVA_FIS.PARAMETRO_IMP_ENT_PISCOFINS"});
    ASSERT_FALSE(arquivo.empty());
    EXPECT_GT(std::filesystem::file_size(arquivo), 0u);
}

}  // namespace
