// The item editor on screen: the demo's seed item changed from the invoice
// editor's items tab, on its batch tab, saved as a PNG for a person to look at.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "invoice/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/U_Nota_Entrada_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/oracle/driver.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt.h"
#include "server/store.h"
#include "support/biblioteca.h"
#include "support/telas_qt.h"

namespace {

class TelaItem : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_invoice_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

TEST_F(TelaItem, TheDemoSeedItemWithItsBatches) {
    ui::HeadlessRunner runner;
    void* biblioteca = teste::Biblioteca();
    ASSERT_NE(biblioteca, nullptr) << dlerror();
    auto conn = server::OpenStore(":memory:", {{"USER NAME", "DEMO"}});
    server::LoadDemoData(*conn);
    conn->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;")->Execute();
    reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(biblioteca, "DBSync"))(nullptr, conn.get(), nullptr);
    reinterpret_cast<void (*)(void*, bool)>(dlsym(biblioteca, "Ex_F_Nota_Entrada_Novo"))(nullptr, false);
    auto* r = static_cast<korva::TF_Nota_Entrada_Novo*>(ui::Application->FindForm("F_Nota_Entrada_Novo"));
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(20009)));
    std::string arquivo;
    int lotes = 0;
    runner.OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
        auto& e = static_cast<korva::TF_Nota_Entrada_Detalhe_Novo&>(f);
        runner.OnForm("TF_Nota_Entrada_Detalhe_Item_Novo", [&](ui::Form& g) {
            auto& i = static_cast<korva::TF_Nota_Entrada_Detalhe_Item_Novo&>(g);
            ui::Application->UserAct(i.PageControl1, [&] { i.PageControl1->SelectPage(i.TabLoteValidade); });
            lotes = i.Q_LoteValidade->RecordCount();
            ui::qt::ProcessEvents();
            arquivo = teste::ArquivoTela("item_editor_200091.png");
            EXPECT_TRUE(ui::qt::SaveScreenshot(g, arquivo)) << arquivo;
            i.MainTable->Cancel();
            g.ModalResult.Set(ui::mrCancel);
            g.Hide();
        });
        ASSERT_TRUE(e.Q_Item_Entrada->Locate("SEQUENCIAL_ITEM_ENTRADA", rtl::Variant(200091)));
        ui::Application->UserClick(e.b_modifica_item);
        f.ModalResult.Set(ui::mrCancel);
        f.Hide();
    });
    ui::Application->UserClick(r->B_Altera);
    ASSERT_FALSE(arquivo.empty());
    EXPECT_GT(std::filesystem::file_size(arquivo), 0u);
    EXPECT_EQ(lotes, 2);
    r->Free();
}

}  // namespace
