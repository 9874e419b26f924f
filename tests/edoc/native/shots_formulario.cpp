// The demo's Paraguayan invoice 6201 as "Imprime" of the print panel puts
// it on the company's form, saved as a PNG for a person to look at: the
// header with the sale condition and the carrier, the item lines with
// their unit counts and weights, and the total in Spanish and English.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edoc/common/U_eDocValidaNumeroNota.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "platform/report/render.h"
#include "platform/ui/application.h"
#include "platform/ui/qt/qt.h"
#include "support/telas_qt.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace formulario_tela_teste {

class TelaFormulario : public base_nativa::BaseNativa {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_edoc_native_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

TEST_F(TelaFormulario, TheDemoInvoiceOnItsForm) {
    std::vector<report::Document> impressos;
    ImpressoraRelatorio anterior = DefineImpressoraRelatorio(
        [&](const report::Document& d, const report::PrintOptions&) { impressos.push_back(d); });
    runner.OnForm("TF_eDocValidaNumeroNota", [](ui::Form& f) {
        auto& d = static_cast<TF_eDocValidaNumeroNota&>(f);
        ui::Application->UserType(d.Edit1, "6201");
        ui::Application->UserClick(d.SpeedButton2);
    });
    NoRomaneio(62010, [](TF_eDoc_Nativo& f) {
        for (f.Q_Romaneio->First(); !f.Q_Romaneio->Eof(); f.Q_Romaneio->Next()) {
            f.Q_Romaneio->Edit();
            f.Q_Romaneio->FieldByName("SEL").SetValue(rtl::Variant(1));
            f.Q_Romaneio->Post();
        }
        ui::Application->UserClick(f.btnImprimeNota);
    });
    DefineImpressoraRelatorio(anterior);
    ASSERT_FALSE(impressos.empty());
    ASSERT_FALSE(impressos[0].Pages().empty());
    const std::string arquivo = teste::ArquivoTela("edoc_nativo_formulario_6201.png");
    report::SavePagePng(impressos[0].Pages()[0], 150, arquivo);
    EXPECT_FALSE(arquivo.empty());
}

}  // namespace formulario_tela_teste
