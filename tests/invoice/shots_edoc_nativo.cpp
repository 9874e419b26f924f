// The in-process e-document screen on screen: the register opened by the
// host's export on the demo data of company 1, which issues its NF-e
// in-process, "e&Doc" clicked on its own NF-e in typing and on an NF-e
// imported from a supplier's XML, each shown by the Qt renderer and saved
// as a PNG for a person to look at.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/oracle/driver.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt.h"
#include "support/biblioteca.h"
#include "support/telas_qt.h"

namespace nativo_qt {

class TelaNativaQt : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_invoice_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
    void SetUp() override {
        conn = teste::AbreRegistroDemo(
            [](ora::OracleConnection& c) { c.Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;")->Execute(); });
        ASSERT_NE(conn, nullptr) << dlerror();
        registro = static_cast<korva::TF_Nota_Entrada_Novo*>(ui::Application->FindForm("F_Nota_Entrada_Novo"));
        ASSERT_NE(registro, nullptr);
    }
    void TearDown() override {
        if (registro) registro->Free();
        ui::qt::ProcessEvents();
    }
    // "e&Doc" on the demo invoice; the screen is saved as `arquivo`.
    std::string NaTela(double sequencial, const std::string& arquivo) {
        std::string salvo;
        EXPECT_TRUE(registro->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(sequencial)));
        runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& f) {
            salvo = teste::SalvaTela(f, arquivo);
            f.Close();
        });
        ui::Application->UserClick(registro->BtneDoc);
        return salvo;
    }
    ui::HeadlessRunner runner;
    std::unique_ptr<ora::OracleConnection> conn;
    korva::TF_Nota_Entrada_Novo* registro = nullptr;
};

}  // namespace nativo_qt

using nativo_qt::TelaNativaQt;

TEST_F(TelaNativaQt, AnOwnNFeInTypingOfTheDemo) {
    EXPECT_FALSE(NaTela(47301, "edoc_nativo_nfe_301.png").empty());
    EXPECT_TRUE(runner.Messages().empty()) << runner.MessageTexts().front();
}

TEST_F(TelaNativaQt, AnNFeImportedFromASuppliersXml) {
    EXPECT_FALSE(NaTela(45001, "edoc_nativo_dfe_1234.png").empty());
    EXPECT_TRUE(runner.Messages().empty()) << runner.MessageTexts().front();
}
