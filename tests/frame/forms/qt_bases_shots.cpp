// The base forms as windows: one of each family (plain, list and record of
// both generations) is shown through the Qt renderer and saved as a PNG into
// KORVA_SHOTS_DIR when set (for a person to look at), else the test's
// temporary folder.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bases_fixture.h"
#include "frame/forms/C_Consult_Form5.h"
#include "platform/ui/qt/qt.h"
#include "support/telas_qt.h"

// The system's font configuration keeps caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so"; }

using namespace korva;

namespace {

class Janelas : public basestest::Base {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_forms_bases_qt"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
    std::string Salva(ui::Form& f, const std::string& nome) { return teste::SalvaTela(f, nome); }
};

TEST_F(Janelas, OneWindowOfEachFamily) {
    auto* consulta = ui::Create<TF_Consult_Form5>(ui::Application);
    consulta->Caption = "Consulta de Teste";
    Salva(*consulta, "bases_plain_consult_form5.png");

    auto* lista = ui::Create<basestest::TF_Lista2>(ui::Application);
    Salva(*lista, "bases_list_entrygrid2.png");

    auto* dialogo = lista->F_Cadastro;
    ASSERT_TRUE(lista->Q_Cadastro->Locate("CODIGO", 2));
    dialogo->MainTable = lista->Q_Cadastro.get();
    Salva(*dialogo, "bases_record_detailgrid2.png");

    // The "5" generation: list on the base's own query, and its dialog.
    auto* lista5 = ui::Create<basestest::TF_Lista5>(ui::Application);
    Salva(*lista5, "bases_list_entrygrid5.png");
    auto* dialogo5 = lista5->F_Cadastro;
    ASSERT_TRUE(lista5->MainTable->Locate("CODIGO", 1));
    dialogo5->MainTable = lista5->MainTable.get();
    Salva(*dialogo5, "bases_record_detailgrid5.png");
}

}  // namespace
