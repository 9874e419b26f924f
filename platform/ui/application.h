// Application: the message queue (posted functions and close commands),
// ProcessMessages, the installed exception handler (EAbort is dropped
// silently), the modal runner that modal forms and dialogs go through,
// timers driven by the rtl clock, and the user-action entry points that a
// renderer or a test uses to act as a person would. Screen holds the cursor.
#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/forms.h"

namespace ui {

class Timer;

// ---------------------------------------------------------------- dialogs

enum class MsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
using MsgDlgButtons = unsigned;
constexpr MsgDlgButtons mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32,
                        mbIgnore = 64, mbAll = 128, mbNoToAll = 256, mbYesToAll = 512, mbHelp = 1024;
constexpr MsgDlgButtons mbYesNo = mbYes | mbNo, mbYesNoCancel = mbYes | mbNo | mbCancel,
                        mbOKCancel = mbOK | mbCancel, mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

// A message box as the user sees it.
struct MessageRequest {
    MsgDlgType Kind = MsgDlgType::mtInformation;
    std::string Caption;
    std::string Text;
    MsgDlgButtons Buttons = mbOK;
    ui::ModalResult Default = mrNone;  // button chosen by Enter; mrNone: the first one
};

struct InputRequest {
    std::string Caption;
    std::string Prompt;
    std::string Value;      // default in, answer out
    bool Password = false;
};

enum class FileDialogKind { Open, Save, Folder };
struct FileRequest {
    FileDialogKind Kind = FileDialogKind::Open;
    std::string Title;
    std::string Filter;        // "XML (*.xml)|*.xml|Todos (*.*)|*.*"
    int FilterIndex = 1;
    std::string InitialDir;
    std::string FileName;      // default in, first choice out
    std::string DefaultExt;
    bool MultiSelect = false;
    bool OverwritePrompt = false;
    std::vector<std::string> Files;  // choices out
};

struct PrintRequest {
    std::string Printer;
    int Copies = 1;
    int FromPage = 0, ToPage = 0;
};

// Runs modal forms and dialogs. The headless runner (the default, used by
// tests) plays registered scripts; the Qt runner runs real nested loops.
// A runner's RunModal loops until the form is no longer Modal() or no longer
// Visible(), processing the Application's posted messages and calling
// Application->CheckModal() after every event it delivers.
class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    // The form is shown and marked modal; return once it closed (its
    // ModalResult set and accepted by Form::CloseModal).
    virtual void RunModal(Form& form) = 0;
    virtual ui::ModalResult ShowMessage(const MessageRequest& request) = 0;
    virtual bool InputQuery(InputRequest& request) = 0;
    virtual bool FileDialog(FileRequest& request) = 0;
    virtual bool PrintDialog(PrintRequest& request) = 0;
    virtual std::string ClipboardText() { return clipboard_; }
    virtual void SetClipboardText(const std::string& text) { clipboard_ = text; }

private:
    std::string clipboard_;
};

// ---------------------------------------------------------------- Application

using ExceptionEvent = std::function<void(Component* Sender, const std::exception& E)>;

class ApplicationClass : public Component {
public:
    ApplicationClass();
    ~ApplicationClass() override;
    const char* ClassName() const override { return "TApplication"; }

    Property<std::string> Title;

    // Posted messages run in order when messages are processed.
    void Post(std::function<void()> message);
    // The system close command posted to a form's window: the form closes as
    // soon as messages are processed (nothing happens if it is gone by then).
    void PostClose(Form* form);
    // Runs every queued message (and those they queue) and fires due timers;
    // an exception of a message goes to HandleException.
    void ProcessMessages();
    int PendingMessages() const { return static_cast<int>(queue_.size()); }
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }

    // The installed handler; unassigned it shows the error's text in an error
    // box. EAbort never reaches it. Returns the handler it replaces.
    ExceptionEvent SetExceptionHandler(ExceptionEvent handler);
    ExceptionEvent OnException;
    // Call inside a catch block: EAbort is dropped, a failing test script is
    // thrown on, anything else goes to the handler.
    void HandleException(Component* sender = nullptr);
    void HandleException(std::exception_ptr error, Component* sender);
    void ShowException(const std::exception& e);

    // Installs a runner (not owned); null puts the default headless one back.
    // Returns the runner it replaces.
    ModalRunner* SetModalRunner(ModalRunner* runner);
    ModalRunner& Runner();

    // The refusal sound of edits (a counter headless, so tests can see it).
    void Beep() { ++beeps_; }
    int BeepCount() const { return beeps_; }

    // Windows-style message box: MB_ flags in, ID answer out.
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags = 0);

    const std::vector<Form*>& Forms() const { return forms_; }
    Form* ActiveForm() const { return activeForm_; }
    Form* ModalForm() const { return modalStack_.empty() ? nullptr : modalStack_.back(); }
    Form* MainForm = nullptr;
    Form* FindForm(const std::string& nameOrClass) const;

    // User actions, as a person would do them. Each runs inside the loop: an
    // exception goes to HandleException (EAbort silently), and a ModalResult
    // set by the action ends the modal run of its form. Each returns true
    // when the action ran to its end without an exception.
    // Other actions of a person (choosing a tab, a combo item, a grid cell)
    // are run through Perform so that they meet the same rules.
    bool Perform(const std::function<void()>& action, Component* sender = nullptr);
    // Click: a control that takes the focus gets it first (so the exit check
    // of the control being left runs and may refuse); then Click().
    bool UserClick(Control* control);
    // Any other action of a person on a control (choosing a combo item, a
    // radio item, a list row): the same rules as a click, then the action.
    bool UserAct(Control* control, const std::function<void()>& action);
    bool UserDblClick(Control* control);
    bool UserFocus(Control* control);
    // Key to the focused control of the active form (the modal one first).
    bool UserKey(Word key, ShiftState shift = 0);
    // Focuses the control and types the text, one character at a time.
    bool UserType(Control* control, const std::string& text);
    // Chooses a menu item (pop-up or main menu) as a person would.
    bool UserMenu(class MenuItem* item);

    // Timers: the rtl clock decides when they are due.
    void RegisterTimer(Timer* timer);
    void UnregisterTimer(Timer* timer);
    void CheckTimers();

    // Forms register themselves; modal runs stack.
    void AddForm(Form* form);
    void RemoveForm(Form* form);
    void SetActiveForm(Form* form);
    void PushModal(Form* form);
    void PopModal(Form* form);
    // Ends the modal run of the top modal form when its ModalResult is set.
    void CheckModal();

private:
    std::deque<std::function<void()>> queue_;
    std::vector<Form*> forms_;
    std::vector<Form*> modalStack_;
    Form* activeForm_ = nullptr;
    std::vector<Timer*> timers_;
    ModalRunner* runner_ = nullptr;
    bool terminated_ = false;
    bool processing_ = false;
    int beeps_ = 0;
};

extern ApplicationClass* const Application;

class ScreenClass : public Component {
public:
    ScreenClass();
    const char* ClassName() const override { return "TScreen"; }
    Property<TCursor> Cursor;
    Form* ActiveForm() const { return Application->ActiveForm(); }
    Control* ActiveControl() const;
    int FormCount() const { return static_cast<int>(Application->Forms().size()); }
};

extern ScreenClass* const Screen;

// Replaces the exception handler for a scope and puts the earlier one back.
class ExceptionHandlerScope {
public:
    explicit ExceptionHandlerScope(ExceptionEvent handler)
        : previous_(Application->SetExceptionHandler(std::move(handler))) {}
    ~ExceptionHandlerScope() { Application->SetExceptionHandler(std::move(previous_)); }
    ExceptionHandlerScope(const ExceptionHandlerScope&) = delete;
    ExceptionHandlerScope& operator=(const ExceptionHandlerScope&) = delete;

private:
    ExceptionEvent previous_;
};

// Raised by a test runner when something happened that the test did not
// script (an unexpected modal form or message). The message loop never
// swallows it, so the test fails with the caption and text.
class EUnexpectedDialog : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Windows message-box flags and answers.
constexpr unsigned MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
                   MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5, MB_ICONHAND = 0x10, MB_ICONERROR = 0x10,
                   MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
                   MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40, MB_ICONINFORMATION = 0x40,
                   MB_DEFBUTTON1 = 0x0, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200,
                   MB_APPLMODAL = 0x0, MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000;
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

}  // namespace ui
