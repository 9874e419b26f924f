// The purchase-order picker and the referenced-documents dialog on screen,
// opened from the editor on the demo's first invoice as a clerk opens them,
// saved as PNGs for a person to look at.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Ordem_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "invoice/editor/dialogs/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.h"
#include "platform/oracle/driver.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt.h"
#include "server/store.h"
#include "support/biblioteca.h"
#include "support/telas_qt.h"
#include "support/loja.h"

namespace {

class TelaVinculos : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_invoice_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

TEST_F(TelaVinculos, ThePickerAndTheReferencedDocumentsOfTheDemosFirstInvoice) {
    ui::HeadlessRunner runner;
    void* biblioteca = teste::Biblioteca();
    ASSERT_NE(biblioteca, nullptr) << dlerror();
    auto conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
    conn->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;")->Execute();
    // The demo key of this invoice, written with its check digit so that the
    // header check the lists' commands save through passes; typed by hand, so its orders can be added.
    conn->Prepare("UPDATE KORVA_MAT.NOTA_ENTRADA SET CHAVE_ACESSO_NFE = '42261245987321000106550010000012341000012341'"
                  ", IMPORTADA = 0"
                  " WHERE SEQUENCIAL_NOTA_ENTRADA = 45001")
        ->Execute();
    // The goods category relates documents of entry notes for this picture.
    conn->Prepare("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET RELACIONAR_DOCUMENTOS = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30")
        ->Execute();
    conn->Prepare("UPDATE KORVA_MAT.NOTA_ENTRADA SET TIPO_DOCUMENTOS_RELACIONADOS = 'NE' WHERE SEQUENCIAL_NOTA_ENTRADA = 45001")
        ->Execute();
    reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(biblioteca, "DBSync"))(nullptr, conn.get(), nullptr);
    reinterpret_cast<void (*)(void*, bool)>(dlsym(biblioteca, "Ex_F_Nota_Entrada_Novo"))(nullptr, false);
    auto* r = static_cast<korva::TF_Nota_Entrada_Novo*>(ui::Application->FindForm("F_Nota_Entrada_Novo"));
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(45001)));
    std::string picker, documentos, editor;
    runner.Answer("Dados alterados. Deseja gravar o registro?", ui::mrNo, ui::HeadlessRunner::kAlways);
    runner.Answer("Atencão! Existem itens lançados na Nota de Entrada.", ui::mrYes, ui::HeadlessRunner::kAlways);
    runner.OnForm("TF_Nota_Entrada_Detalhe_Ordem_Novo", [&](ui::Form& f) {
        auto& d = static_cast<korva::TF_Nota_Entrada_Detalhe_Ordem_Novo&>(f);
        ui::Application->UserFocus(d.DBEdit1);
        ui::Application->UserType(d.DBEdit1, "OC-502");
        ui::Application->UserFocus(d.DBEdit1);
        d.DBEdit1->OnExit(d.DBEdit1);
        ui::qt::ProcessEvents();
        picker = teste::ArquivoTela("pedido_compra_45001.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, picker)) << picker;
        f.ModalResult.Set(ui::mrCancel);
    });
    runner.OnForm("TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo", [&](ui::Form& f) {
        auto& d = static_cast<korva::TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo&>(f);
        ui::Application->UserFocus(d.edt_fornecedor_cliente_ne);
        ui::Application->UserType(d.edt_fornecedor_cliente_ne, "07.654.123/0001-55");
        ui::Application->UserFocus(d.edt_numero_nota_ne);
        ui::Application->UserType(d.edt_numero_nota_ne, "4567");
        ui::Application->UserFocus(d.edt_fornecedor_cliente_ne);
        ui::qt::ProcessEvents();
        documentos = teste::ArquivoTela("documentos_referenciados_45001.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, documentos)) << documentos;
        f.ModalResult.Set(ui::mrCancel);
    });
    runner.OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
        auto& e = static_cast<korva::TF_Nota_Entrada_Detalhe_Novo&>(f);
        ui::Application->UserClick(e.b_add_ordem);
        ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(e.tsDocumentosRelacionados); });
        ui::Application->UserClick(e.b_addDocumentosRelacionados);
        ui::qt::ProcessEvents();
        editor = teste::ArquivoTela("editor_vinculos_45001.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, editor)) << editor;
        ui::Application->UserClick(e.B_Sair);
        if (f.Visible()) f.ModalResult.Set(ui::mrCancel);
    });
    ui::Application->UserClick(r->B_Altera);
    ASSERT_FALSE(picker.empty());
    ASSERT_FALSE(documentos.empty());
    EXPECT_GT(std::filesystem::file_size(picker), 0u);
    EXPECT_GT(std::filesystem::file_size(documentos), 0u);
    r->Free();
}

}  // namespace
