// The invoice editor's header on a new NF-e whose typed key the XML-database
// service (played on loopback) knows as denied: the key panel with its red
// label and error glyph, saved as a PNG for a person to look at.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/U_QVX.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/oracle/driver.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt.h"
#include "server/store.h"
#include "support/biblioteca.h"
#include "host/sandbox/pki.h"
#include "support/telas_qt.h"
#include "support/xmldb.h"
#include "support/loja.h"

namespace {

const char* const kChave = "42261112345678000195550010000004011000004019";

class TelaChave : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_invoice_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

TEST_F(TelaChave, TheKeyPanelOfANewInvoiceWhoseKeyIsDenied) {
    ui::HeadlessRunner runner;
    void* biblioteca = teste::Biblioteca();
    ASSERT_NE(biblioteca, nullptr) << dlerror();
    peers::XmlDbTeste servico;
    servico.Start();
    servico.Documento("G1", "11222333000181", kChave, "DENEGADA");
    const korva::ConfiguracaoXmlDb antes = korva::ConfiguracaoServicoXmlDb();
    korva::ConfiguracaoServicoXmlDb() = {servico.BaseUrl(), peers::SharedPki().CaCert.string()};
    auto conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
    conn->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;")->Execute();
    conn->Prepare("UPDATE KORVA_MAT.NOTA_ENTRADA_PARAMETROS SET CONSULTA_CHAVE_ACESSO_SEFAZ = 1 WHERE CODIGO_EMPRESA = 1")
        ->Execute();
    conn->Prepare("UPDATE KORVA_NFE.PARAMETROS SET XML_HOST = '127.0.0.1', XML_PORTA = 1, XML_GRUPO = 'G1',"
                  " XML_USUARIO = 'admin', XML_SENHA = 'x', EDOC_DELIMITADOR = '|' WHERE CODIGO_EMPRESA = 1")
        ->Execute();
    reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(biblioteca, "DBSync"))(nullptr, conn.get(), nullptr);
    reinterpret_cast<void (*)(void*, bool)>(dlsym(biblioteca, "Ex_F_Nota_Entrada_Novo"))(nullptr, false);
    auto* r = static_cast<korva::TF_Nota_Entrada_Novo*>(ui::Application->FindForm("F_Nota_Entrada_Novo"));
    ASSERT_NE(r, nullptr);
    runner.Answer("Dados alterados. Deseja gravar o registro?", ui::mrNo, ui::HeadlessRunner::kAlways);
    runner.Answer("Não é permitido gravar essa Nota pois ela se encontra DENEGADA", ui::mrOk);
    std::string tela;
    runner.OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
        auto& e = static_cast<korva::TF_Nota_Entrada_Detalhe_Novo&>(f);
        ui::Application->UserFocus(e.DBEdit1);
        ui::Application->UserType(e.DBEdit1, "310");
        ui::Application->UserFocus(e.DBEdtModelo);
        ui::Application->UserType(e.DBEdtModelo, "55");
        ui::Application->UserFocus(e.DBEdtChaveAcesso);
        ui::Application->UserType(e.DBEdtChaveAcesso, kChave);
        ui::Application->UserFocus(e.DBEdit2);
        EXPECT_TRUE(e.pnConsultaChaveAcesso->Visible());
        EXPECT_EQ(e.LblResultadoSefaz->Caption(), "Nota Cancelada na SEFAZ!");
        ui::qt::ProcessEvents();
        tela = teste::ArquivoTela("editor_chave_denegada.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, tela)) << tela;
        e.MainTable->Cancel();
        f.ModalResult.Set(ui::mrCancel);
    });
    ui::Application->UserClick(r->B_Novo);
    ASSERT_FALSE(tela.empty());
    EXPECT_GT(std::filesystem::file_size(tela), 0u);
    r->Free();
    korva::ConfiguracaoServicoXmlDb() = antes;
}

}  // namespace
