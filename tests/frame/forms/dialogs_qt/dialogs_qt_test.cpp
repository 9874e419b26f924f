// The search and filter dialogs on the Qt front (offscreen), each captured
// while it runs modally as a PNG, into KORVA_SHOTS_DIR when set (for people
// to look at), else the test's temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "dialogs_fixture.h"
#include "frame/forms/U_FiltroGlobal.h"
#include "frame/forms/U_FiltroGlobal2.h"
#include "frame/forms/U_Login_Confirmacao.h"
#include "frame/forms/U_PesquisaGlobal5Report.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "platform/report/image.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/qt/qt.h"
#include "support/telas_qt.h"
#include "platform/ui/stdctrls.h"

// LeakSanitizer looks this function up by its plain C name, hence extern "C". Leaks whose stack
// passes through libfontconfig.so are left out of its report; leaks elsewhere still count.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so"; }

using namespace korva;
using namespace dialogostest;

namespace {

// Runs the dialogs in real Qt windows and saves a picture of each. A test queues its action with
// QuandoAberto and then calls Open, Filtro or ShowModal, which blocks in the modal loop; the
// action fills the dialog and posts a second step that takes the picture and cancels. That extra
// post gives the loop a turn to handle the changes first. Qt is started once for the suite and
// shared by its tests, and stopped after the last one.
class DialogosQt : public Dialogos {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_forms_dialogs_qt"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
    static std::string Arquivo(const std::string& nome) { return teste::ArquivoTela(nome); }
    // Runs `acao` from the modal loop once the dialog's window is up (the
    // loop runs the application's posted messages), a few rounds later so
    // the window has been laid out.
    static void QuandoAberto(ui::Form& f, std::function<void()> acao, int rodadas = 3) {
        // acao is captured by copy because the posted call runs after this function has returned.
        // The form is captured by reference, so it has to stay alive until the queued calls have
        // run.
        ui::Application->Post([&f, acao, rodadas] {
            if (rodadas > 0 && !(f.Modal() && f.Visible())) return QuandoAberto(f, acao, rodadas - 1);
            if (rodadas > 0) return QuandoAberto(f, acao, rodadas - 1);
            acao();
        });
    }
    static void Confere(const std::string& arquivo, ui::Form& f) {
        // Loading the file back shows that a readable image was written, not merely that saving
        // reported success.
        report::Image img = report::Image::LoadFromFile(arquivo);
        // Loose limits, in whole numbers: for a form 605 wide, 605 * 9 / 10 gives 544 as the
        // smallest width accepted.
        EXPECT_GE(img.Width(), f.Width() * 9 / 10);
        EXPECT_GT(img.Height(), f.Height() / 2);
    }
};

TEST_F(DialogosQt, SearchDialog) {
    Owned<TF_PesquisaGlobal5> d(ui::Create<TF_PesquisaGlobal5>(ui::Application));
    const std::string arquivo = Arquivo("pesquisa_global5.png");
    bool salvo = false;
    QuandoAberto(*d, [&] {
        // "a" is contained in three names, so the dialog stays open for the picture. With the
        // initial "Iniciado" it would match ALFA LTDA alone, and the single hit would close the
        // dialog at once.
        d->ComboBox2->Select(2);  // Contendo
        d->Word_Search->Text = "a";
        d->B_Localiza->Click();
        ui::Application->Post([&] {
            salvo = ui::qt::SaveScreenshot(*d, arquivo);
            // Setting ModalResult ends the modal loop. Without it the call that opened the dialog
            // would not return and the test would hang.
            d->ModalResult = ui::mrCancel;
        });
    });
    d->Open("SELECT CODIGO, NOME, VALOR, DATA FROM KORVA.TESTE_DIALOGO", 1, 2, 1, pgWordSearch, "NOME");
    // Stops the test here if no picture was saved, before Confere tries to load it.
    ASSERT_TRUE(salvo);
    Confere(arquivo, *d);
}

TEST_F(DialogosQt, FilterDialog) {
    // Declared before the dialog and so destroyed after it: the dialog works on this query through
    // a plain pointer.
    auto lista = Lista();
    Owned<TF_FiltroGlobal> d(ui::Create<TF_FiltroGlobal>(ui::Application));
    d->SQL_MAINTABLE = kSqlLista;
    // The condition is put in before Filtro runs, so the picture shows a dialog with a filter
    // already written.
    d->MemoWhere->Text = " \"NOME\" like '%ALFA%' AND  \"VALOR\" > 10";
    const std::string arquivo = Arquivo("filtro_global.png");
    bool salvo = false;
    QuandoAberto(*d, [&] {
        d->ListFieldWhere->Select(3);
        ui::Application->Post([&] {
            salvo = ui::qt::SaveScreenshot(*d, arquivo);
            d->ModalResult = ui::mrCancel;
        });
    });
    db::Query* q = lista.get();
    d->Filtro(q, false);
    ASSERT_TRUE(salvo);
    Confere(arquivo, *d);
}

TEST_F(DialogosQt, CriteriaGridFilterDialog) {
    auto lista = Lista();
    Owned<TF_FiltroGlobal2> d(ui::Create<TF_FiltroGlobal2>(ui::Application));
    const std::string arquivo = Arquivo("filtro_global2.png");
    bool salvo = false;
    QuandoAberto(*d, [&] {
        // Two criteria that read: NOME contains ALFA, or VALOR is between 10 and 250. The first
        // has no CONECTOR because nothing comes before it, and "ENTRE" takes both VALOR1 and
        // VALOR2. Post ends each row before the next Append.
        db::Query& c = *d->Q_Criterio;
        c.Append();
        c.FieldByName("CAMPO").SetAsString("NOME");
        c.FieldByName("OPERADOR").SetAsString("CONTENDO");
        c.FieldByName("VALOR1").SetAsString("ALFA");
        c.Post();
        c.Append();
        c.FieldByName("CONECTOR").SetAsString("OU");
        c.FieldByName("CAMPO").SetAsString("VALOR");
        c.FieldByName("OPERADOR").SetAsString("ENTRE");
        c.FieldByName("VALOR1").SetAsString("10");
        c.FieldByName("VALOR2").SetAsString("250");
        c.Post();
        ui::Application->Post([&] {
            salvo = ui::qt::SaveScreenshot(*d, arquivo);
            d->ModalResult = ui::mrCancel;
        });
    });
    db::Query* q = lista.get();
    d->Filtro(q);
    ASSERT_TRUE(salvo);
    Confere(arquivo, *d);
}

TEST_F(DialogosQt, MultipleSelectionSearchDialog) {
    Owned<TF_PesquisaGlobal5Report> d(ui::Create<TF_PesquisaGlobal5Report>(ui::Application));
    d->parametrosPesquisa.Sql = "SELECT 0 SEL, CODIGO, NOME, VALOR, ATIVO FROM KORVA.TESTE_DIALOGO";
    d->parametrosPesquisa.utilizaMultiplasSelecao = true;
    const std::string arquivo = Arquivo("pesquisa_global5report.png");
    bool salvo = false;
    QuandoAberto(*d, [&] {
        // Brings in row 3, so all four rows are shown. None is marked yet, so inverting the
        // selection marks them all.
        ui::Application->UserClick(d->chkInativos);  // active and inactive rows
        ui::Application->UserClick(d->b_InverterSelecao);
        ui::Application->Post([&] {
            salvo = ui::qt::SaveScreenshot(*d, arquivo);
            d->ModalResult = ui::mrCancel;
        });
    });
    // The marked rows are dropped on cancel: the result is an empty pointer, not a list of them.
    EXPECT_EQ(d->Open(), nullptr);
    ASSERT_TRUE(salvo);
    Confere(arquivo, *d);
}

TEST_F(DialogosQt, ReloginDialog) {
    Owned<TF_Login_Confirmacao> d(ui::Create<TF_Login_Confirmacao>(ui::Application));
    const std::string arquivo = Arquivo("login_confirmacao.png");
    bool salvo = false;
    QuandoAberto(*d, [&] {
        // The password is filled in but not confirmed, so no logon is attempted and conectou must
        // still be false at the end.
        d->Senha->Text = "segredo";
        ui::Application->Post([&] {
            salvo = ui::qt::SaveScreenshot(*d, arquivo);
            d->ModalResult = ui::mrCancel;
        });
    });
    d->ShowModal();
    EXPECT_FALSE(d->conectou);
    ASSERT_TRUE(salvo);
    Confere(arquivo, *d);
}

}  // namespace
