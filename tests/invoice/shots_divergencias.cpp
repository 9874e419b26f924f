// The divergence viewer on screen: the demo invoice of the Paraná branch
// saved in the editor, as a clerk saves it, and the viewer the save shows,
// saved as a PNG for a person to look at.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "invoice/editor/dialogs/U_Consulta_Divergencia_Detalhe_Novo.h"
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

class TelaDivergencias : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_invoice_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

TEST_F(TelaDivergencias, TheViewerASaveShowsOnTheBranchsDemoInvoice) {
    ui::HeadlessRunner runner;
    void* biblioteca = teste::Biblioteca();
    ASSERT_NE(biblioteca, nullptr) << dlerror();
    auto conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
    conn->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(2); END;")->Execute();
    reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(biblioteca, "DBSync"))(nullptr, conn.get(), nullptr);
    reinterpret_cast<void (*)(void*, bool)>(dlsym(biblioteca, "Ex_F_Nota_Entrada_Novo"))(nullptr, false);
    auto* r = static_cast<korva::TF_Nota_Entrada_Novo*>(ui::Application->FindForm("F_Nota_Entrada_Novo"));
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(45013)));
    std::string arquivo;
    int linhas = 0;
    runner.OnForm("TF_Consulta_Divergencia_Detalhe_Novo", [&](ui::Form& f) {
        auto& v = static_cast<korva::TF_Consulta_Divergencia_Detalhe_Novo&>(f);
        linhas = v.Q_Compra->RecordCount();
        if (arquivo.empty()) {
            f.SetBounds(0, 0, 900, 300);
            ui::qt::ProcessEvents();
            arquivo = teste::ArquivoTela("divergencias_45013.png");
            EXPECT_TRUE(ui::qt::SaveScreenshot(f, arquivo)) << arquivo;
        }
        ui::Application->UserClick(v.B_Sair);
    }, 2);
    runner.Answer("Deseja realmente sair", ui::mrYes);
    runner.OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
        ui::Application->UserClick(static_cast<korva::TF_Nota_Entrada_Detalhe_Novo&>(f).B_Grava);
    });
    ui::Application->UserClick(r->B_Altera);
    ASSERT_FALSE(arquivo.empty());
    EXPECT_GT(std::filesystem::file_size(arquivo), 0u);
    // Quantity of 1001 above the order ('O'), price of 1002 above it ('A'),
    // no payables where the category asks for them ('O'), the IPI ('A').
    EXPECT_EQ(linhas, 4);
    r->Free();
}

}  // namespace
