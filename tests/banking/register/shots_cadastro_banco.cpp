// The bank register on screen: the list of the demo banks, the bank's
// dialog on bank 341 (one picture per tab) and its default bar-code type,
// saved where a person looks at them.
#include <gtest/gtest.h>

#include <string>

#include "banking/U_Banco.h"
#include "banking/U_Banco_Detalhe.h"
#include "banking/U_TipoCodBar.h"
#include "cadastro_apoio.h"
#include "support/telas_qt.h"

// The system's font configuration keeps caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so"; }

namespace bancoteste {
namespace {

class Tela : public Cadastro {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_banking_register_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

TEST_F(Tela, TheBankListAndEachTabOfTheDialogOnBank341) {
    korva::TF_Banco* l = Lista(341);
    teste::SalvaTela(*l, "banco_lista.png");
    korva::TF_Banco_Detalhe* d = l->F_Banco_Detalhe;
    // The dialog as the list's "&Altera" leaves it, without its modal run.
    d->MainTable = l->Q_Banco;
    l->Q_Banco->Edit();
    d->Show();
    for (ui::TabSheet* aba : {d->TabSheet1, d->TabSheet2, d->TabSheet3, d->TabSheet4, d->TabSheet5}) {
        d->PageControl1->ActivePage = aba;
        teste::SalvaTela(*d, "banco_detalhe_" + aba->Name() + ".png");
    }
    // The default type with its fields grouped by kind of code.
    korva::TF_TipoCodBar* t = d->F_TipoCodBar;
    ASSERT_TRUE(d->Q_TipoCodBar->Locate("ID_TIPO_CODBAR", 1));
    t->MainTable = d->Q_TipoCodBar;
    t->SetBounds(0, 0, 640, 520);
    teste::SalvaTela(*t, "banco_tipo_codbar.png");
    EXPECT_EQ(t->cxGrid1DBTableView1->ViewRowCount(), 2 + 9);
    t->Hide();
    d->Hide();
    l->Q_Banco->Cancel();
}

}  // namespace
}  // namespace bancoteste
