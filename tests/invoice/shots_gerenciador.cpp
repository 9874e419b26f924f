// The e-document manager screen on screen: the register opened by the
// host's export on the demo data of company 2, which works through the
// manager, "e&Doc" clicked on an authorised own NF-e and on an NF-e
// imported from a supplier's XML, each shown by the Qt renderer and saved
// as a PNG for a person to look at.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/sandbox/gerenciador_edoc.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/oracle/driver.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt.h"
#include "support/biblioteca.h"
#include "support/telas_qt.h"

namespace {

class TelaGerenciador : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_invoice_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
    void SetUp() override {
        korva::CaBundleManagerEDoc() = peers::SharedPki().CaCert.string();
        gerenciador.Start();
        conn = teste::AbreRegistroDemo([this](ora::OracleConnection& c) {
            c.Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(2); END;")->Execute();
            c.Prepare("UPDATE KORVA_NFE.PARAMETROS SET EDOC_PORTA = " + std::to_string(gerenciador.Porta()) +
                      " WHERE CODIGO_EMPRESA = 2")
                ->Execute();
        });
        ASSERT_NE(conn, nullptr) << dlerror();
        registro = static_cast<korva::TF_Nota_Entrada_Novo*>(ui::Application->FindForm("F_Nota_Entrada_Novo"));
        ASSERT_NE(registro, nullptr);
    }
    void TearDown() override {
        if (registro) registro->Free();
        ui::qt::ProcessEvents();
        gerenciador.Stop();
        korva::CaBundleManagerEDoc().clear();
    }
    // "e&Doc" on the demo invoice; the manager screen is saved as `arquivo`.
    std::string NoGerenciador(double sequencial, const std::string& arquivo) {
        std::string salvo;
        EXPECT_TRUE(registro->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(sequencial)));
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            salvo = teste::SalvaTela(f, arquivo);
            f.Close();
        });
        ui::Application->UserClick(registro->BtneDoc);
        return salvo;
    }
    ui::HeadlessRunner runner;
    peers::GerenciadorEdocTeste gerenciador;
    std::unique_ptr<ora::OracleConnection> conn;
    korva::TF_Nota_Entrada_Novo* registro = nullptr;
};

}  // namespace

TEST_F(TelaGerenciador, AnAuthorisedOwnNFeOfTheDemo) {
    const std::string arquivo = NoGerenciador(47203, "edoc_gerenciador_nfe_103.png");
    EXPECT_FALSE(arquivo.empty());
    EXPECT_TRUE(runner.Messages().empty()) << runner.MessageTexts().front();
    EXPECT_EQ(gerenciador.PedidosSemCertificado("nfe/modo").size(), 1u);
}

TEST_F(TelaGerenciador, AnNFeImportedFromASuppliersXml) {
    const std::string arquivo = NoGerenciador(47205, "edoc_gerenciador_dfe_2210.png");
    EXPECT_FALSE(arquivo.empty());
    EXPECT_TRUE(runner.Messages().empty()) << runner.MessageTexts().front();
}
