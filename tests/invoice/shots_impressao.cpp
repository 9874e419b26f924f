// The print options of a demo invoice over the register, and the
// certificate form of the demo's issued exit invoice, shown by the Qt
// renderer and saved as pictures for a person to look at.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/oracle/driver.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt.h"
#include "printing/U_Nota_Entrada_Impressao.h"
#include "printing/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "support/biblioteca.h"
#include "support/telas_qt.h"

namespace {

class TelaImpressao : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_invoice_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

}  // namespace

TEST_F(TelaImpressao, ThePrintOptionsOfADemoInvoiceAndTheCertificateForm) {
    ui::HeadlessRunner runner;
    auto conn = teste::AbreRegistroDemo([](ora::OracleConnection& c) {
        // The cooperative's billing: the invoice's customer and its rural property are asked for.
        c.Prepare("UPDATE KORVA.CONFIG_KORVA SET CALCULO_FATURAMENTO = 'METODO_A'")->Execute();
        c.Prepare("UPDATE KORVA_MAT.NOTA_ENTRADA SET CODIGO_CLIENTE = 402, ID_PROPRIEDADE_RURAL = 611,"
                  " SEQUENCIAL_TRANSPORTADORA = 72 WHERE SEQUENCIAL_NOTA_ENTRADA = 45001")->Execute();
    });
    ASSERT_NE(conn, nullptr) << dlerror();
    auto* r = static_cast<korva::TF_Nota_Entrada_Novo*>(ui::Application->FindForm("F_Nota_Entrada_Novo"));
    ASSERT_NE(r, nullptr);
    r->WindowState = ui::WindowState::wsNormal;
    r->SetBounds(0, 0, 1366, 768);
    ASSERT_TRUE(r->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(45001)));
    std::string cliente, transportadora, propriedade;
    runner.OnForm("TF_Nota_Entrada_Impressao", [&](ui::Form& f) {
        auto& d = static_cast<korva::TF_Nota_Entrada_Impressao&>(f);
        ui::qt::ProcessEvents();
        cliente = d.lbNomeCliente->Caption();
        transportadora = d.lbNomeTransportadora->Caption();
        propriedade = d.lbNomePropriedade->Caption();
        const std::string arquivo = teste::ArquivoTela("print_options.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, arquivo)) << arquivo;
        ui::Application->UserClick(d.B_Cancela);
    });
    r->b_imprime_notaClick(nullptr);
    EXPECT_EQ(transportadora, "TRANSPORTES RODOSUL LTDA");
    EXPECT_EQ(propriedade, "SITIO BOA ESPERANCA - LINHA SAO ROQUE");
    EXPECT_EQ(runner.PendingScripts(), 0);

    auto* c = ui::Create<korva::TF_Rel_Nota_Avulsa_Certificado_Inspecao>(ui::Application);
    korva::F_Rel_Nota_Avulsa_Certificado_Inspecao = c;
    c->SequencialNotaSaida = 47901;
    c->NotaSaida = 8812;
    c->CodigoEmpresa = 1;
    c->rgTipoDocumento->ItemIndex = 1;
    c->edNumeroLacre->Text = "778899";
    c->edMeioTransporte->Text = "CAMINHAO BAU";
    c->edPlaca->Text = "MKZ4C21";
    teste::SalvaTela(*c, "certificate_form.png");
    EXPECT_EQ(c->edSerie->Text(), "A");
    c->Free();
    r->Free();
}
