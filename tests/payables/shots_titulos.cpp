// The payables form's list view on the demo payables, saved where a person
// looks at it.
#include <gtest/gtest.h>

#include "support/telas_qt.h"
#include "tests/payables/registro_apoio.h"

// The system's font configuration keeps caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so"; }

namespace registro_teste {
namespace {

class Tela : public RegistroTitulos {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_payables_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
    bool TitulosDemo() const override { return true; }
};

TEST_F(Tela, TheListViewOnTheDemoPayables) {
    korva::TF_Titulo_Pagar* f = Form(1);
    f->CheckBox1->Checked = true;
    f->CheckBox2->Checked = true;
    f->CheckBox3->Checked = true;
    f->Show();
    EXPECT_GE(f->Q_TituloPagar->RecordCount(), 4);
    teste::SalvaTela(*f, "titulos_pagar_lista.png");
    f->Hide();
}

}  // namespace
}  // namespace registro_teste
