// Forms driven as a person would: clicks, exit checks, modal runs through
// scripts, message boxes, posted messages, timers, keyboard rules and the
// language switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/clock.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/grids.h"
#include "platform/ui/headless.h"
#include "platform/ui/language.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "ui_test_support.h"

using namespace ui;
using uitest::Make;
using uitest::Owned;

namespace {

// A record screen written the way the library's screens are: components in
// the constructor, handlers bound to members.
class TF_Cadastro : public Form {
public:
    // Each component is given the form as owner, while Parent decides where it sits and whose
    // enabled and visible state it follows. The order of creation matters: E_Codigo is the first
    // control here that can take the focus, so Show lands on it, and its exit check then guards
    // moves to the other fields.
    explicit TF_Cadastro(Component* owner) : Form(owner) {
        Name = "F_Cadastro";
        Caption = "Cadastro de Teste";
        KeyPreview = true;
        // Under this rule Enter moves the focus on from an edit, but stays in a data grid or a
        // memo, where the key has a use of its own.
        EnterRule = EnterKeyRule::PassGridMemo;

        Panel_ToolBar = new Panel(this);
        Panel_ToolBar->Parent = this;
        Panel_ToolBar->Name = "Panel_ToolBar";
        Panel_ToolBar->Align = ui::Align::alTop;

        B_Grava = new SpeedButton(this);
        B_Grava->Parent = Panel_ToolBar;
        B_Grava->Name = "B_Grava";
        B_Grava->Caption = "&Grava";
        B_Grava->OnClick = Bind(this, &TF_Cadastro::B_GravaClick);

        B_Sair = new SpeedButton(this);
        B_Sair->Parent = Panel_ToolBar;
        B_Sair->Name = "B_Sair";
        B_Sair->Caption = "&Sair";
        B_Sair->OnClick = Bind(this, &TF_Cadastro::B_SairClick);

        E_Codigo = new Edit(this);
        E_Codigo->Parent = this;
        E_Codigo->Name = "E_Codigo";
        E_Codigo->OnExit = Bind(this, &TF_Cadastro::E_CodigoExit);

        E_Nome = new Edit(this);
        E_Nome->Parent = this;
        E_Nome->Name = "E_Nome";
        E_Nome->CharCase = ui::CharCase::ecUpperCase;

        M_Obs = new Memo(this);
        M_Obs->Parent = this;
        M_Obs->Name = "M_Obs";

        B_OK = new Button(this);
        B_OK->Parent = this;
        B_OK->Name = "B_OK";
        B_OK->Caption = "&OK";
        B_OK->OnClick = Bind(this, &TF_Cadastro::B_OKClick);

        PopupMenu1 = new ui::PopupMenu(this);
        PopupMenu1->Name = "PopupMenu1";
        // Esc runs through three steps: the shortcut finds Sair1, Sair1Click clicks B_Sair, and
        // B_SairClick calls Close. Grava1 instead shares B_GravaClick with the toolbar button, so
        // gravou counts saves from both routes.
        Sair1 = PopupMenu1->AddItem("Sair1", "&Sair", TextToShortCut("Esc"), Bind(this, &TF_Cadastro::Sair1Click));
        Grava1 = PopupMenu1->AddItem("Grava1", "&Grava", TextToShortCut("Ctrl+S"),
                                     Bind(this, &TF_Cadastro::B_GravaClick));
        PopupMenu = PopupMenu1;

        // The form's events are bound in the constructor but OnCreate runs after construction has
        // finished. A derived screen can therefore assign its own OnCreate in its constructor and
        // have it run in place of FormCreate, as TF_Inativa does below.
        OnCreate = Bind(this, &TF_Cadastro::FormCreate);
        OnDestroy = Bind(this, &TF_Cadastro::FormDestroy);
        OnClose = Bind(this, &TF_Cadastro::FormClose);
    }
    const char* ClassName() const override { return "TF_Cadastro"; }

    Panel* Panel_ToolBar;
    SpeedButton* B_Grava;
    SpeedButton* B_Sair;
    Edit* E_Codigo;
    Edit* E_Nome;
    Memo* M_Obs;
    Button* B_OK;
    ui::PopupMenu* PopupMenu1;
    MenuItem* Sair1;
    MenuItem* Grava1;

    int gravou = 0, oks = 0, exits = 0, created = 0;
    // While this is true and E_Codigo is empty, leaving the field shows a box and aborts. Tests
    // that move the focus without typing a code must clear it first, or their own focus changes
    // are refused.
    bool exigeCodigo = true;
    // Hiding keeps the object alive after a close, so a test can still read its fields and show it
    // again. With caFree the pointer is dead once messages have been processed.
    CloseAction closeAction = CloseAction::caHide;
    // Borrowed, not owned: the vector must outlive the form, because FormDestroy writes to it
    // during destruction. Null means nothing is logged.
    std::vector<std::string>* destroyLog = nullptr;

    void FormCreate(Component*) { ++created; }
    void FormDestroy(Component*) {
        // Runs while every member is still alive.
        if (destroyLog) destroyLog->push_back(E_Codigo->Text());
    }
    // The action comes in by reference, and what is written here decides what Close does with the
    // form.
    void FormClose(Component*, CloseAction& action) { action = closeAction; }
    void B_GravaClick(Component*) { ++gravou; }
    void B_SairClick(Component*) { Close(); }
    // Going through Click rather than calling Close keeps the button's own state in force: with
    // B_Sair disabled or hidden, Esc would do nothing.
    void Sair1Click(Component*) { B_Sair->Click(); }
    void B_OKClick(Component*) {
        ++oks;
        // Setting a result other than mrNone is what ends a modal run, and ShowModal returns that
        // value. No call to Close is needed.
        ModalResult = mrOk;
    }
    // Returning normally lets the focus leave. The abort is what refuses: it unwinds through the
    // focus change and also drops the click or key that asked for it.
    void E_CodigoExit(Component*) {
        ++exits;
        if (exigeCodigo && E_Codigo->Text().empty()) {
            MessageDlg("Informe o código!", MsgDlgType::mtWarning, mbOK);
            rtl::Abort();
        }
    }
};

class Forms : public uitest::UiTest {};

TEST_F(Forms, CreateRunsOnCreateOnceAndFreeRunsOnDestroyWithMembersAlive) {
    std::vector<std::string> log;
    {
        // The inner block destroys the form before the log is read. The log is declared outside it
        // so that it is still there when FormDestroy appends to it.
        auto f = Make<TF_Cadastro>(Application);
        EXPECT_EQ(f->created, 1);
        EXPECT_EQ(f->Owner(), Application);
        // The text is read back from inside OnDestroy, so finding "42" in the log shows that the
        // edit had not been destroyed by then.
        f->E_Codigo->Text = "42";
        f->destroyLog = &log;
    }
    EXPECT_EQ(log, std::vector<std::string>{"42"});
}

TEST_F(Forms, DisabledOrHiddenControlsIgnoreClick) {
    auto f = Make<TF_Cadastro>(nullptr);
    f->Show();
    // The first four flags are set on the button and on its panel; clicks is the number expected
    // from one route. One false flag on either control is enough to block the click.
    struct Case {
        bool enabled, visible, parentEnabled, parentVisible;
        int clicks;
    } cases[] = {
        {true, true, true, true, 1},   {false, true, true, true, 0}, {true, false, true, true, 0},
        {true, true, false, true, 0},  {true, true, true, false, 0},
    };
    for (const auto& c : cases) {
        f->gravou = 0;
        f->B_Grava->Enabled = c.enabled;
        f->B_Grava->Visible = c.visible;
        f->Panel_ToolBar->Enabled = c.parentEnabled;
        f->Panel_ToolBar->Visible = c.parentVisible;
        // Two routes are tried, the direct call and the simulated mouse click, hence the doubled
        // count: the first row expects 1 * 2 = 2 and the others 0.
        f->B_Grava->Click();
        Application->UserClick(f->B_Grava);
        EXPECT_EQ(f->gravou, c.clicks * 2) << c.enabled << c.visible << c.parentEnabled << c.parentVisible;
    }
    // A menu item's shortcut still reaches a hidden (but enabled) item.
    f->Panel_ToolBar->Visible = true;
    // The last row left the panel hidden. All four flags are set again so that the shortcut check
    // depends on the menu item's state alone.
    f->Panel_ToolBar->Enabled = true;
    f->B_Grava->Enabled = true;
    f->B_Grava->Visible = true;
    f->Grava1->Visible = false;
    f->gravou = 0;
    // Ctrl+S matches the shortcut given to Grava1 and takes gravou from 0 to 1. After the item is
    // disabled the same key leaves it at 1.
    Application->UserKey('S', ssCtrl);
    EXPECT_EQ(f->gravou, 1);
    f->Grava1->Enabled = false;
    Application->UserKey('S', ssCtrl);
    EXPECT_EQ(f->gravou, 1);
}

TEST_F(Forms, ExitCheckRaisingAbortKeepsTheFocusAndAbandonsTheAction) {
    auto f = Make<TF_Cadastro>(nullptr);
    f->Show();
    ASSERT_TRUE(f->E_Codigo->Focused());  // first control in tab order

    // Clicking a button that takes the focus runs the exit check first.
    EXPECT_FALSE(Application->UserClick(f->B_OK));
    // The refused click has three effects to check: the focus stays, B_OKClick does not run, and
    // the exit check ran once rather than once more while the focus was being put back.
    EXPECT_TRUE(f->E_Codigo->Focused());
    EXPECT_EQ(f->oks, 0);
    EXPECT_EQ(f->exits, 1);
    // Only the check's own message was shown: the abort itself is silent.
    EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{"Informe o código!"});

    // Tab is refused the same way.
    Application->UserKey(VK_TAB);
    EXPECT_TRUE(f->E_Codigo->Focused());

    // With "15" in the field the exit check returns normally, so this time the same click moves
    // the focus and then runs the button's handler.
    Application->UserType(f->E_Codigo, "15");
    EXPECT_TRUE(Application->UserClick(f->B_OK));
    EXPECT_TRUE(f->B_OK->Focused());
    EXPECT_EQ(f->oks, 1);

    // A speed button never takes the focus, so no exit check runs for it.
    f->E_Codigo->SetFocus();
    f->E_Codigo->Text = "";
    // The field was emptied while it had the focus, so the check would refuse if it ran. Comparing
    // the counter before and after shows that it did not run at all, which is stronger than seeing
    // the click succeed.
    int exits = f->exits;
    Application->UserClick(f->B_Grava);
    EXPECT_EQ(f->gravou, 1);
    EXPECT_EQ(f->exits, exits);
    // Taking the focus away on purpose (before a search) runs it, and refuses.
    EXPECT_FALSE(Application->Perform([&] { f->DefocusControl(); }));
    EXPECT_TRUE(f->E_Codigo->Focused());
}

// An exit check that sends the focus on itself (to the next field of a
// pair) runs once, and the focus lands where it sent it; the next field's
// exit runs only when that field is left in turn.
TEST_F(Forms, AnExitThatMovesTheFocusItselfRunsOnce) {
    auto f = Make<TF_Cadastro>(nullptr);
    f->Show();
    int codigo = 0, nome = 0;
    f->E_Codigo->OnExit = [&](Component*) {
        ++codigo;
        // This is a focus change inside a focus change. E_Codigo is already being left, so its
        // exit must not start again, and the outer move to B_OK must give way to the one made
        // here.
        f->E_Nome->SetFocus();
    };
    f->E_Nome->OnExit = [&](Component*) { ++nome; };
    ASSERT_TRUE(f->E_Codigo->Focused());
    Application->UserClick(f->B_OK);
    EXPECT_EQ(codigo, 1);
    EXPECT_EQ(nome, 0);
    EXPECT_TRUE(f->E_Nome->Focused());
    // Tab now leaves E_Nome, which runs its exit for the first time. codigo stays at 1, since
    // E_Codigo was left long before.
    Application->UserKey(VK_TAB);
    EXPECT_EQ(codigo, 1);
    EXPECT_EQ(nome, 1);
}

TEST_F(Forms, ErrorsReachTheInstalledHandlerWhichCanBeReplacedAndRestored) {
    auto f = Make<TF_Cadastro>(nullptr);
    f->Show();
    f->B_Grava->OnClick = [](Component*) { throw rtl::Exception("Falha ao gravar"); };
    std::vector<std::string> handled;
    {
        // The scope object swaps the handler in and puts the earlier one back at the closing
        // brace. The sender passed to it is the control whose event threw, which is why the entry
        // starts with B_Grava.
        ExceptionHandlerScope scope([&](Component* sender, const std::exception& e) {
            handled.push_back(sender->Name() + ": " + e.what());
        });
        Application->UserClick(f->B_Grava);
        EXPECT_EQ(handled, std::vector<std::string>{"B_Grava: Falha ao gravar"});
        // A replaced handler takes over completely: the default error box is not shown as well.
        EXPECT_TRUE(runner.Messages().empty());
    }
    // Restored: the default handler shows the text in an error box.
    Application->UserClick(f->B_Grava);
    ASSERT_EQ(runner.Messages().size(), 1u);
    EXPECT_EQ(runner.Messages()[0].Kind, MsgDlgType::mtError);
    EXPECT_EQ(runner.Messages()[0].Text, "Falha ao gravar");
    // EAbort never reaches any handler.
    f->B_Grava->OnClick = [](Component*) { rtl::Abort(); };
    Application->UserClick(f->B_Grava);
    // The count is still 1 from the error before, so the abort added no box.
    EXPECT_EQ(runner.Messages().size(), 1u);
}

TEST_F(Forms, ModalFormReturnsItsResultThroughTheRegisteredScript) {
    auto f = Make<TF_Cadastro>(nullptr);
    // Scripts must be registered before ShowModal, because that call does not return until the
    // form closes. The script runs while the form is up and plays the user's part.
    runner.OnForm("TF_Cadastro", [](Form& form) {
        auto& c = static_cast<TF_Cadastro&>(form);
        EXPECT_TRUE(form.Modal());
        EXPECT_EQ(Application->ModalForm(), &form);
        // The code has to be typed before the click on B_OK, or the exit check would refuse the
        // click and the form would stay open.
        Application->UserType(c.E_Codigo, "7");
        Application->UserType(c.E_Nome, "joão");
        Application->UserClick(c.B_OK);
    });
    EXPECT_EQ(f->ShowModal(), mrOk);
    EXPECT_FALSE(f->Visible());
    EXPECT_FALSE(f->Modal());
    // The ecUpperCase setting covers accented letters too: "joão" is stored as "JOÃO".
    EXPECT_EQ(f->E_Nome->Text(), "JOÃO");
    EXPECT_EQ(runner.FormsShown(), std::vector<std::string>{"TF_Cadastro"});

    // By caption, closing with Esc through the form's menu: Cancel.
    runner.OnForm("Cadastro de Teste", [](Form&) { Application->UserKey(VK_ESCAPE); });
    f->exigeCodigo = false;
    // Sair1 leads to a plain Close with no result set beforehand, and a modal form closed that way
    // returns mrCancel.
    EXPECT_EQ(f->ShowModal(), mrCancel);
    // Each script served one showing, so after two runs none is left waiting.
    EXPECT_EQ(runner.PendingScripts(), 0);
}

TEST_F(Forms, UnexpectedModalFormOrQuestionFailsLoudly) {
    auto f = Make<TF_Cadastro>(nullptr);
    try {
        // No script is registered, so the run must throw rather than wait for input that would not
        // come. FAIL is reached only if the call returns.
        f->ShowModal();
        FAIL() << "no failure";
    } catch (const EUnexpectedDialog& e) {
        EXPECT_NE(std::string(e.what()).find("TF_Cadastro"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Cadastro de Teste"), std::string::npos);
    }
    // The exception passes through ShowModal, which must still undo its state on the way out.
    // Otherwise the form would be left modal and visible for the steps below.
    EXPECT_FALSE(f->Modal());
    EXPECT_FALSE(f->Visible());

    try {
        MessageDlg("Deseja excluir registro?", MsgDlgType::mtConfirmation, mbYesNo);
        FAIL() << "no failure";
    } catch (const EUnexpectedDialog& e) {
        EXPECT_NE(std::string(e.what()).find("Deseja excluir registro?"), std::string::npos);
    }
    // A handler cannot swallow it either.
    f->Show();
    f->B_Grava->OnClick = [](Component*) { MessageDlg("Confirma?", MsgDlgType::mtConfirmation, mbYesNo); };
    // An ordinary exception from a click goes to the installed handler and UserClick returns.
    // EUnexpectedDialog has to come out of UserClick instead, or a missing answer would be turned
    // into just another error box.
    EXPECT_THROW(Application->UserClick(f->B_Grava), EUnexpectedDialog);
    // A script that leaves its form open fails too.
    f->Hide();
    // The script returns with no close and no result set, so nothing would ever end the run;
    // ShowModal reports it by throwing.
    runner.OnForm("TF_Cadastro", [](Form&) {});
    EXPECT_THROW(f->ShowModal(), EUnexpectedDialog);
}

TEST_F(Forms, CloseQueryCanKeepAModalFormOpen) {
    auto f = Make<TF_Cadastro>(nullptr);
    f->exigeCodigo = false;
    int asked = 0;
    // The handler runs on each close request, before the form is hidden. Only Cancel sets canClose
    // to false; both Yes and No let the close go on.
    f->OnCloseQuery = [&](Component*, bool& canClose) {
        ++asked;
        ModalResult r = MessageDlg("Dados alterados. Deseja gravar o registro?", MsgDlgType::mtConfirmation,
                                   mbYesNoCancel);
        canClose = r != mrCancel;
    };
    // Two answers for the same text are used in the order given. The first click gets mrCancel, so
    // canClose is false; the second gets mrNo, so canClose is true and asked ends at 2.
    runner.Answer("Dados alterados", mrCancel);
    runner.Answer("Dados alterados", mrNo);
    runner.OnForm("TF_Cadastro", [&](Form& form) {
        auto& c = static_cast<TF_Cadastro&>(form);
        Application->UserClick(c.B_Sair);
        EXPECT_TRUE(form.Visible());  // Cancel kept it open, edits and all
        // A refused close must put the result back to mrNone. A leftover mrCancel would end the
        // modal run although the user chose to stay.
        EXPECT_EQ(form.ModalResult(), mrNone);
        Application->UserClick(c.B_Sair);
    });
    // This mrCancel comes from Close itself, not from the answer to the question, which was mrNo
    // the second time.
    EXPECT_EQ(f->ShowModal(), mrCancel);
    EXPECT_EQ(asked, 2);
}

// A close refused by an error of its handler (a typed value the field will
// not take) ends that close request: the form stays up, and the clerk's
// next key does not try the close again.
TEST_F(Forms, ACloseRefusedByAnErrorIsNotRetriedOnTheNextAction) {
    auto f = Make<TF_Cadastro>(nullptr);
    f->exigeCodigo = false;
    int fechamentos = 0;
    f->OnClose = [&](Component*, CloseAction&) {
        // The first close throws and the second goes through, so the counter tells a retried close
        // apart from one that was asked for.
        if (++fechamentos == 1) throw rtl::EConvertError("'31/02/2027' não é uma data válida");
    };
    std::vector<std::string> erros;
    auto anterior = Application->SetExceptionHandler(
        [&](Component*, const std::exception& e) { erros.push_back(e.what()); });
    // The previous handler is put back however the test ends, including when a failed assertion
    // returns early or an exception passes through.
    rtl::ScopeExit devolve([&] { Application->SetExceptionHandler(std::move(anterior)); });
    runner.OnForm("TF_Cadastro", [&](Form& form) {
        auto& c = static_cast<TF_Cadastro&>(form);
        Application->UserClick(c.B_Sair);
        EXPECT_TRUE(form.Visible());
        EXPECT_EQ(form.ModalResult(), mrNone);
        // Typing is the next action after the refusal. If the close request were still pending,
        // this would run OnClose again and fechamentos would already be 2 on the next line.
        Application->UserType(c.E_Nome, "x");
        EXPECT_EQ(fechamentos, 1);
        EXPECT_EQ(erros.size(), 1u);
        // A fresh request is still honoured: the refusal ended one attempt, not the form's ability
        // to close.
        Application->UserClick(c.B_Sair);
    });
    EXPECT_EQ(f->ShowModal(), mrCancel);
    EXPECT_EQ(fechamentos, 2);
    EXPECT_EQ(erros, std::vector<std::string>{"'31/02/2027' não é uma data válida"});
}

TEST_F(Forms, MessageBoxesAreRecordedInOrderWithTheirAnswers) {
    // Answers are matched by a part of the text, so "excluir" serves "Deseja excluir registro?".
    // They must be queued before the box is shown, since the call returns at once with the answer.
    runner.Answer("excluir", mrYes);
    runner.Answer("Sair sem gravar", mrNo);
    // No answer is queued for this box. Outside strict mode a box with just an OK button answers
    // itself, and it is recorded like the others.
    ShowMessage("Registro gravado.");
    EXPECT_EQ(MessageDlg("Deseja excluir registro?", MsgDlgType::mtConfirmation, mbYesNo), mrYes);
    // MessageBox speaks in Windows codes: it returns IDNO here, while the record of the same box
    // keeps mrNo. The question icon is what makes its recorded kind mtConfirmation.
    EXPECT_EQ(Application->MessageBox("Sair sem gravar?", "Atenção", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2),
              IDNO);
    EXPECT_EQ(MessageDlg("Nota inexistente", MsgDlgType::mtError, mbOK), mrOk);

    const auto& m = runner.Messages();
    // This one is an ASSERT because the lines below index into the vector.
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(runner.MessageTexts(), (std::vector<std::string>{"Registro gravado.", "Deseja excluir registro?",
                                                               "Sair sem gravar?", "Nota inexistente"}));
    // MessageDlg takes no caption, so the title follows from the kind: "Confirmação" for a
    // question and "Erro" for an error. MessageBox keeps the title it was given.
    EXPECT_EQ(m[1].Caption, "Confirmação");
    EXPECT_EQ(m[1].Buttons, mbYesNo);
    EXPECT_EQ(m[1].Answer, mrYes);
    EXPECT_EQ(m[2].Caption, "Atenção");
    EXPECT_EQ(m[2].Kind, MsgDlgType::mtConfirmation);
    EXPECT_EQ(m[2].Answer, mrNo);
    EXPECT_EQ(m[3].Kind, MsgDlgType::mtError);
    EXPECT_EQ(m[3].Caption, "Erro");

    // An answer that is not one of the box's buttons is a broken script.
    runner.Answer("Atenção!", mrCancel);
    EXPECT_THROW(MessageDlg("Atenção!", MsgDlgType::mtWarning, mbYesNo), EUnexpectedDialog);
    // Strict: even an OK box needs an answer.
    runner.Strict(true);
    EXPECT_THROW(ShowMessage("Pronto"), EUnexpectedDialog);
}

TEST_F(Forms, PostedCloseClosesTheFormWhenMessagesAreProcessed) {
    // Create gives a plain pointer, with no owning handle. That is needed here because caFree
    // makes the form destroy itself, and a handle would free it a second time.
    auto* f = Create<TF_Cadastro>(nullptr);
    f->exigeCodigo = false;
    f->closeAction = CloseAction::caFree;
    f->Show();
    // The reference turns null when the form is destroyed. After messages are processed f dangles,
    // so the check has to go through ref.
    ComponentRef ref(f);
    // Posting only queues the request, so the form is still visible on the next line. The close
    // runs inside ProcessMessages.
    Application->PostClose(f);
    EXPECT_TRUE(f->Visible());
    Application->ProcessMessages();
    // caFree: hidden at once, freed by a message of its own, all in one pass.
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(Application->PendingMessages(), 0);

    // A close posted to a form that is gone by then does nothing.
    auto* g = Create<TF_Cadastro>(nullptr);
    g->Show();
    Application->PostClose(g);
    // The form is freed while its close is still queued. The message must notice that its target
    // is gone rather than call into freed memory.
    g->Free();
    Application->ProcessMessages();

    // Posted functions run in order, and an error in one goes to the handler.
    std::vector<int> order;
    Application->Post([&] { order.push_back(1); });
    // The throw must not stop the queue: the function posted after it still runs, which gives 1
    // and 3, and the error shows up as one box through the default handler.
    Application->Post([&] { throw rtl::Exception("falhou"); });
    Application->Post([&] { order.push_back(3); });
    Application->ProcessMessages();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{"falhou"});
}

TEST_F(Forms, ACloseTheFormPostsToItselfWhileCreatedEndsItsModalRun) {
    // A screen that refuses to open: it shows why and posts its own close.
    struct TF_Inativa : TF_Cadastro {
        explicit TF_Inativa(Component* owner) : TF_Cadastro(owner) {
            exigeCodigo = false;
            // Assigned after the base constructor has bound FormCreate, so this lambda replaces it
            // and created is not counted for this form.
            OnCreate = [this](Component*) {
                MessageDlg("É necessário configurar o sistema para ativar a utilização da tela!",
                           MsgDlgType::mtError, mbOK);
                // The close is queued before ShowModal has been called. It waits until the modal
                // loop processes messages and then ends the run that has just begun.
                Application->PostClose(this);
            };
        }
    };
    auto f = Make<TF_Inativa>(nullptr);
    EXPECT_EQ(f->ShowModal(), mrCancel);  // no script needed: the loop ran the close
    EXPECT_EQ(runner.Messages().size(), 1u);
}

TEST_F(Forms, ActiveControlNamedBeforeShowGetsTheFocusAndItsEnterAtShow) {
    auto f = Make<TF_Cadastro>(nullptr);
    int enters = 0;
    f->E_Nome->OnEnter = [&](Component*) { ++enters; };
    // Before the form is shown this merely records the choice. Nothing is entered or left yet, so
    // enters stays 0 and E_Codigo's exit check is not run.
    f->ActiveControl = f->E_Nome;
    EXPECT_EQ(enters, 0);
    EXPECT_EQ(f->exits, 0);
    f->Show();
    EXPECT_TRUE(f->E_Nome->Focused());
    // Show goes straight to the named control. Passing through E_Codigo first would have run its
    // exit check with an empty code.
    EXPECT_EQ(enters, 1);
    // Hiding the focused control moves the focus on.
    f->E_Nome->Visible = false;
    EXPECT_FALSE(f->E_Nome->Focused());
    // Hiding the focused control must not leave the form without an active one while others can
    // still take the focus.
    EXPECT_NE(f->ActiveControl(), nullptr);
}

TEST_F(Forms, TimerFiresWhenTheClockAdvances) {
    rtl::TestClock clock;
    // Timers read the installed clock, so time moves only through Advance and the test does not
    // wait. Both clock objects are declared before the form and so outlive it and its timer.
    rtl::ScopedClock use(clock);
    auto f = Make<TF_Cadastro>(nullptr);
    auto* TimerSefaz = new Timer(f.get());
    TimerSefaz->Name = "TimerSefaz";
    TimerSefaz->Enabled = false;
    TimerSefaz->Interval = 6000;
    int fired = 0;
    TimerSefaz->OnTimer = [&](Component*) { ++fired; };

    clock.Advance(10000);
    // Advancing the clock fires nothing by itself. A timer that is due is noticed when messages
    // are processed, so each step needs both calls.
    Application->ProcessMessages();
    EXPECT_EQ(fired, 0);  // disabled

    // The interval counts from here. The 10000 ms that passed while the timer was off do not
    // count, and it becomes due at exactly 5999 + 1 = 6000.
    TimerSefaz->Enabled = true;
    clock.Advance(5999);
    Application->ProcessMessages();
    EXPECT_EQ(fired, 0);
    clock.Advance(1);
    Application->ProcessMessages();
    EXPECT_EQ(fired, 1);
    // A long gap fires once, and the count starts again from then.
    clock.Advance(20000);
    Application->ProcessMessages();
    // 20000 ms hold three whole intervals of 6000, yet fired goes up by one: missed ticks are not
    // made up.
    EXPECT_EQ(fired, 2);
    clock.Advance(5000);
    // Restarting (stop, start) begins the interval anew.
    TimerSefaz->Enabled = false;
    TimerSefaz->Enabled = true;
    // By now 10000 ms have passed since the last firing but 5000 since the restart, so nothing is
    // due. The next 1000 complete the new interval of 6000.
    clock.Advance(5000);
    Application->ProcessMessages();
    EXPECT_EQ(fired, 2);
    clock.Advance(1000);
    Application->ProcessMessages();
    EXPECT_EQ(fired, 3);
    // Freed with its form: nothing fires any more.
    TimerSefaz->Free();
    clock.Advance(60000);
    Application->ProcessMessages();
    EXPECT_EQ(fired, 3);
}

TEST_F(Forms, LanguageSwitchChangesCaptions) {
    // The caption table is built in the constructor, as screens do.
    struct TF_Idioma : TF_Cadastro {
        explicit TF_Idioma(Component* owner) : TF_Cadastro(owner) {
            siLang = new LangTable(this);
            siLang->Name = "siLang_F_Cadastro";
            // The three texts are in the order Portuguese, Spanish, English, and belong to the
            // named property of the named component.
            siLang->Add("B_Sair", "Caption", "&Sair", "&Salir", "&Exit");
            siLang->Add("B_Sair", "Hint", "Fechar a tela", "Cerra la pantalla", "Close the screen");
            siLang->Add("Sair1", "Caption", "&Sair", "&Salir", "E&xit");
            // This row supplies the form's own caption, as the checks on f->Caption() below show.
            siLang->Add("", "Caption", "Cadastro de Teste", "Registro de Prueba", "");
            // Strings added this way belong to no component. Code asks for them by key through
            // GetString and gets the text of the language active at that moment.
            siLang->AddString("IDS_0", "Deseja excluir registro?", "¿Desea borrar el registro?",
                              "Delete the record?");
        }
        LangTable* siLang;
    };
    auto build = [] { return Make<TF_Idioma>(nullptr); };
    auto f = build();
    auto* siLang = f->Find<LangTable>("siLang_F_Cadastro");
    EXPECT_EQ(ActiveLanguage(), lgPortuguese);
    EXPECT_EQ(siLang->GetString("IDS_0"), "Deseja excluir registro?");

    // The switch reaches forms that already exist: captions, hints and menu items change at once,
    // with no call on the form.
    SetActiveLanguage(lgSpanish);
    EXPECT_EQ(f->B_Sair->Caption(), "&Salir");
    EXPECT_EQ(f->B_Sair->Hint(), "Cerra la pantalla");
    EXPECT_EQ(f->Sair1->Caption(), "&Salir");
    EXPECT_EQ(f->Caption(), "Registro de Prueba");
    EXPECT_EQ(siLang->GetString("IDS_0"), "¿Desea borrar el registro?");

    SetActiveLanguage(lgEnglish);
    EXPECT_EQ(f->B_Sair->Caption(), "&Exit");
    EXPECT_EQ(f->Caption(), "Cadastro de Teste");  // no English text: Portuguese stays
    // A form created while English is active starts in English.
    auto g = build();
    EXPECT_EQ(g->Sair1->Caption(), "E&xit");

    SetActiveLanguage(lgPortuguese);
    EXPECT_EQ(f->B_Sair->Caption(), "&Sair");
    // Both open forms follow the switch, including g, which was created in English and had not
    // shown its Portuguese texts.
    EXPECT_EQ(g->B_Sair->Hint(), "Fechar a tela");
    EXPECT_THROW(SetActiveLanguage(4), rtl::Exception);
    // A rejected language number must leave the active one as it was, so the range has to be
    // checked before anything changes.
    EXPECT_EQ(ActiveLanguage(), lgPortuguese);
}

// The Enter rules: which rule, which control has the focus, whether Enter
// moved the focus.
TEST_F(Forms, EnterMovesToTheNextControlByTheFormsRule) {
    struct Case {
        EnterKeyRule rule;
        const char* focused;
        bool moves;
    } cases[] = {
        {EnterKeyRule::None, "edit", false},         {EnterKeyRule::MoveAlways, "edit", true},
        {EnterKeyRule::MoveAlways, "memo", true},    {EnterKeyRule::MoveAlways, "grid", true},
        {EnterKeyRule::PassGrid, "memo", true},      {EnterKeyRule::PassGrid, "grid", false},
        {EnterKeyRule::PassGridMemo, "memo", false}, {EnterKeyRule::PassGridMemo, "edit", true},
        {EnterKeyRule::PassGridMemoSite, "site", false}, {EnterKeyRule::PassGridMemo, "site", true},
        {EnterKeyRule::PassGridOrNone, "memo", true},
    };
    // A new form for every row keeps focus, memo text and rule from carrying over from the row
    // before.
    for (const auto& c : cases) {
        auto f = Make<TF_Cadastro>(nullptr);
        // Show puts the focus on the empty E_Codigo, and the exit check would otherwise abort the
        // move to the target control.
        f->exigeCodigo = false;
        auto* grid = new DBGrid(f.get());
        grid->Parent = f.get();
        // Two kinds of grid are told apart. PassGridMemo lets Enter stay in a DBGrid but moves on
        // from this plain Grid, which needs PassGridMemoSite to keep the key.
        auto* site = new Grid(f.get());
        site->Parent = f.get();
        f->EnterRule = c.rule;
        f->Show();
        std::string focused = c.focused;
        // The casts give the branches of the conditional one common type, since the four controls
        // are of different classes.
        Control* target = focused == "edit" ? static_cast<Control*>(f->E_Nome)
                          : focused == "memo" ? static_cast<Control*>(f->M_Obs)
                          : focused == "grid" ? static_cast<Control*>(grid)
                                              : static_cast<Control*>(site);
        target->SetFocus();
        f->M_Obs->Text = "";
        Application->UserKey(VK_RETURN);
        EXPECT_EQ(!target->Focused(), c.moves) << static_cast<int>(c.rule) << " " << c.focused;
        if (focused == "memo") {
            // Enter in a memo either moves the focus or adds a line break, never both. With
            // PassGridMemo the text becomes "\r\n" and the focus stays; with MoveAlways the text
            // stays empty and the focus goes.
            EXPECT_EQ(f->M_Obs->Text() == "\r\n", !c.moves) << static_cast<int>(c.rule);
        }
    }
}

TEST_F(Forms, EnterInADataGridMovesItsColumnAndWrapsAfterTheLast) {
    auto f = Make<TF_Cadastro>(nullptr);
    f->EnterRule = EnterKeyRule::PassGrid;
    auto* grid = new DBGrid(f.get());
    grid->Parent = f.get();
    // Two columns are enough to see both steps: the first Enter selects index 1, and the second
    // wraps to 0 instead of leaving the grid.
    grid->AddColumn("A");
    grid->AddColumn("B");
    f->Show();
    f->exigeCodigo = false;
    grid->SetFocus();
    Application->UserKey(VK_RETURN);
    EXPECT_EQ(grid->SelectedIndex(), 1);
    Application->UserKey(VK_RETURN);
    EXPECT_EQ(grid->SelectedIndex(), 0);
    EXPECT_TRUE(grid->Focused());
}

TEST_F(Forms, ShortcutsPreferTheFocusedControlsOwnMenu) {
    auto f = Make<TF_Cadastro>(nullptr);
    f->exigeCodigo = false;
    auto* gridMenu = new ui::PopupMenu(f.get());
    int gridSair = 0;
    // The item uses the same key as the form's Sair1, so only the order of the search decides
    // which of the two runs.
    gridMenu->AddItem("Cancela1", "Cancela", TextToShortCut("Esc"), [&](Component*) { ++gridSair; });
    f->M_Obs->PopupMenu = gridMenu;
    f->Show();
    f->M_Obs->SetFocus();
    Application->UserKey(VK_ESCAPE);
    EXPECT_EQ(gridSair, 1);
    // One menu item used up the key. Had Esc also gone on to the form's menu, Sair1 would have
    // closed the form.
    EXPECT_TRUE(f->Visible());
    // Elsewhere Esc reaches the form's menu: Sair1 clicks B_Sair, which closes.
    f->E_Nome->SetFocus();
    Application->UserKey(VK_ESCAPE);
    EXPECT_FALSE(f->Visible());
}

TEST_F(Forms, F3ClicksTheSearchButtonOfTheFieldOnlyWhenEnabled) {
    auto f = Make<TF_Cadastro>(nullptr);
    auto* b_fornecedor = new SpeedButton(f.get());
    b_fornecedor->Parent = f.get();
    int searches = 0;
    b_fornecedor->OnClick = [&](Component*) { ++searches; };
    // This ties the button to the field: F3 pressed in E_Nome clicks it. The click follows the
    // usual rules, so a disabled button ignores the key.
    f->E_Nome->SearchButton = b_fornecedor;
    f->Show();
    // The exit check is still switched on in this test, so the code must be filled in before the
    // focus can move to E_Nome.
    f->E_Codigo->Text = "1";
    f->E_Nome->SetFocus();
    Application->UserKey(VK_F3);
    EXPECT_EQ(searches, 1);
    b_fornecedor->Enabled = false;
    Application->UserKey(VK_F3);
    EXPECT_EQ(searches, 1);
    // Alt + the hot key clicks a toolbar button.
    Application->UserKey('G', ssAlt);
    // The letter comes from the "&" in the caption "&Grava", and the button is clicked although
    // the focus is in an edit.
    EXPECT_EQ(f->gravou, 1);
    // Key up reaches the form first (key preview), then the control.
    std::vector<std::string> ups;
    // Both handlers are set after the earlier keys, so the list holds just the release of F5,
    // whose key code is 116. The form's handler leaves k unchanged and the edit sees the same
    // value.
    f->OnKeyUp = [&](Component*, Word& k, ShiftState) { ups.push_back("form " + std::to_string(k)); };
    f->E_Nome->OnKeyUp = [&](Component*, Word& k, ShiftState) { ups.push_back("edit " + std::to_string(k)); };
    Application->UserKey(VK_F5);
    EXPECT_EQ(ups, (std::vector<std::string>{"form 116", "edit 116"}));
}

TEST_F(Forms, DefaultAndCancelButtonsTakeEnterAndEsc) {
    // A plain Form has no popup menu here, so nothing else competes for Esc. Its scripts are
    // registered under the class name "TForm".
    auto f = Make<Form>(nullptr);
    auto* e = new Edit(f.get());
    e->Parent = f.get();
    auto* ok = new Button(f.get());
    ok->Parent = f.get();
    ok->Default = true;
    // A button with a modal result passes it to the form when clicked, so neither button needs a
    // handler to end the run.
    ok->ModalResult = mrOk;
    auto* cancel = new Button(f.get());
    cancel->Parent = f.get();
    cancel->Cancel = true;
    cancel->ModalResult = mrCancel;
    runner.OnForm("TForm", [&](Form&) { Application->UserKey(VK_RETURN); });
    EXPECT_EQ(f->ShowModal(), mrOk);
    runner.OnForm("TForm", [&](Form&) { Application->UserKey(VK_ESCAPE); });
    // The same form is shown a second time, so its result must start from mrNone again. A leftover
    // mrOk would end this run with the wrong answer.
    EXPECT_EQ(f->ShowModal(), mrCancel);
}

TEST_F(Forms, HourGlassRestoresTheCursorEvenOnError) {
    Screen->Cursor = crDefault;
    try {
        // The cursor is put back by the destructor. Unwinding destroys the object before the catch
        // block is entered, so an error needs no cleanup code.
        HourGlass wait;
        EXPECT_EQ(Screen->Cursor(), crHourGlass);
        throw rtl::Exception("x");
    } catch (const rtl::Exception&) {
    }
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(Forms, DialogsGoThroughTheRunner) {
    runner.AnswerInput("Valor igual a", "123");
    // The false marks the input as cancelled. InputQuery then returns false and must leave the
    // caller's variable alone, which is why v starts with a value that can be recognised.
    runner.AnswerInput("Menor que", "", false);
    EXPECT_EQ(InputBox("Valor igual a", "", ""), "123");
    std::string v = "x";
    EXPECT_FALSE(InputQuery("Menor que", "", v));
    EXPECT_EQ(v, "x");

    auto f = Make<Form>(nullptr);
    auto* open = new OpenDialog(f.get());
    open->Title = "Importar XML";
    open->Filter = "XML (*.xml)|*.xml";
    open->Options = ofAllowMultiSelect;
    runner.AnswerFile("Importar", {"/tmp/a.xml", "/tmp/b.xml"});
    ASSERT_TRUE(open->Execute());
    // Files holds the whole selection, and FileName gives its first entry.
    EXPECT_EQ(open->Files.Count(), 2);
    EXPECT_EQ(open->FileName(), "/tmp/a.xml");
    // An empty list stands for a cancelled dialog.
    runner.AnswerFile("Importar", {});
    EXPECT_FALSE(open->Execute());

    // Save: the default extension is added; an existing file needs a Yes.
    std::string existing = std::string(KORVA_TEST_DATA) + "/ui/existing";
    auto* save = new SaveDialog(f.get());
    save->Title = "Exportar";
    save->DefaultExt = "txt";
    save->Options = ofOverwritePrompt;
    // The scripted name has no extension. The dialog adds DefaultExt itself, and FileName returns
    // the completed path ending in ".txt".
    runner.AnswerFile("Exportar", {existing});
    runner.Answer("já existe", mrNo);
    // Refusing to overwrite makes Execute return false, just as cancelling would, so callers need
    // a single test before they write.
    EXPECT_FALSE(save->Execute());
    runner.AnswerFile("Exportar", {existing});
    runner.Answer("já existe", mrYes);
    EXPECT_TRUE(save->Execute());
    EXPECT_EQ(save->FileName(), existing + ".txt");
    runner.AnswerFile("Exportar", {"/tmp/nao_existe_korva"});
    // No answer is queued for this name. An overwrite question would have thrown for lack of one,
    // so reaching true shows that none was asked.
    EXPECT_TRUE(save->Execute());

    std::string dir;
    runner.AnswerFile("Pasta", {"/tmp"});
    EXPECT_TRUE(SelectDirectory("Pasta de destino", "", dir));
    EXPECT_EQ(dir, "/tmp");
    auto* print = new PrintDialog(f.get());
    runner.AnswerPrint(true);
    EXPECT_TRUE(print->Execute());
    // One AnswerPrint serves one Execute. The second finds nothing queued and throws, as an
    // unscripted form or question does.
    EXPECT_THROW(print->Execute(), EUnexpectedDialog);

    Clipboard().SetAsText("35240112345678000190550010000012341000012345");
    EXPECT_EQ(Clipboard().AsText(), "35240112345678000190550010000012341000012345");
}

}  // namespace
