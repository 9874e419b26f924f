// The headless runner: registered scripts and answers, the record of what was
// shown, and loud failure on anything unscripted.
#include "platform/ui/headless.h"

#include "platform/ui/dialogs.h"

namespace ui {

namespace {
const char* KindName(MsgDlgType k) {
    switch (k) {
        case MsgDlgType::mtWarning: return "warning";
        case MsgDlgType::mtError: return "error";
        case MsgDlgType::mtInformation: return "information";
        case MsgDlgType::mtConfirmation: return "confirmation";
        case MsgDlgType::mtCustom: return "message";
    }
    return "message";
}

// Spends one use of a registration. Zero means used up, a positive count goes down by one, and a
// negative count is left alone, so kAlways (-1) never runs out. With times 2 the calls leave 1,
// then 0, and the third returns false.
bool Use(int& times) {
    if (times == 0) return false;
    if (times > 0) --times;
    return true;
}
}  // namespace

HeadlessRunner::HeadlessRunner(bool install) {
    if (install) {
        // The displaced runner is kept so the destructor can put it back. Nested runners must
        // therefore be destroyed in reverse order of installation.
        previous_ = Application->SetModalRunner(this);
        installed_ = true;
    }
}

HeadlessRunner::~HeadlessRunner() {
    if (installed_) Application->SetModalRunner(previous_);
}

void HeadlessRunner::OnForm(const std::string& match, FormScript script, int times) {
    // Entries are searched from the front, so for the same match the earlier registration serves
    // until its uses are spent, then the next one takes over.
    forms_.push_back({match, std::move(script), times});
}

void HeadlessRunner::Answer(const std::string& textPart, ui::ModalResult answer, int times) {
    answers_.push_back({textPart, answer, times});
}

void HeadlessRunner::AnswerInput(const std::string& match, const std::string& value, bool ok, int times) {
    inputs_.push_back({match, value, ok, times});
}

void HeadlessRunner::AnswerFile(const std::string& match, std::vector<std::string> files, int times) {
    files_.push_back({match, std::move(files), times});
}

void HeadlessRunner::AnswerPrint(bool ok, int times) { prints_.push_back({ok, times}); }

std::vector<std::string> HeadlessRunner::MessageTexts() const {
    std::vector<std::string> out;
    for (const auto& m : messages_) out.push_back(m.Text);
    return out;
}

void HeadlessRunner::ClearRecord() {
    messages_.clear();
    formsShown_.clear();
}

// Counts registrations, not remaining uses: an entry with 3 uses left adds 1. Entries registered
// with kAlways are negative and never count as pending.
int HeadlessRunner::PendingScripts() const {
    int n = 0;
    for (const auto& f : forms_) n += f.times > 0;
    for (const auto& a : answers_) n += a.times > 0;
    for (const auto& i : inputs_) n += i.times > 0;
    for (const auto& f : files_) n += f.times > 0;
    for (const auto& p : prints_) n += p.times > 0;
    return n;
}

void HeadlessRunner::Fail(const std::string& what) { throw EUnexpectedDialog(what); }

void HeadlessRunner::RunModal(Form& form) {
    // Recorded before anything can fail or close the form, so even an unscripted form appears in
    // FormsShown.
    formsShown_.push_back(form.ClassName());
    // Posted messages and the script may destroy the form, so ref is asked after each of them
    // before the form is touched again.
    ComponentRef ref(&form);
    // The modal loop first runs what is already posted (a close the form
    // posted to itself while being created or shown ends the run here).
    Application->ProcessMessages();
    if (!ref.Get()) return;
    Application->CheckModal();
    // A form that has already closed itself returns here without spending a registration.
    if (!form.Modal() || !form.Visible()) return;
    FormEntry* entry = nullptr;
    for (auto& e : forms_) {
        if (e.times == 0) continue;
        // Whole-string comparison, unlike the substring search for message boxes. An empty match
        // is no wildcard here.
        if (e.match == form.ClassName() || e.match == form.Name() || e.match == form.Caption()) {
            entry = &e;
            break;
        }
    }
    if (!entry)
        Fail(std::string("Unexpected modal form ") + form.ClassName() + " \"" + form.Caption() + "\" (" +
             form.Name() + ")");
    // Counted before the script runs, so a script that shows the same form again gets the next
    // registration. The entry must not be used once the script starts: an OnForm call inside it
    // may reallocate forms_ and leave the pointer dangling.
    Use(entry->times);
    FormScript script = entry->script;  // a copy: the script may register more
    script(form);
    if (!ref.Get()) return;
    // Lets a close that the script only posted take effect before the form is checked for being
    // still open.
    Application->ProcessMessages();
    if (!ref.Get()) return;
    Application->CheckModal();
    if (form.Modal() && form.Visible())
        Fail(std::string("The script of modal form ") + form.ClassName() + " \"" + form.Caption() +
             "\" ended with the form still open");
}

ui::ModalResult HeadlessRunner::ShowMessage(const MessageRequest& request) {
    // Answer starts as mrNone, which is what the record keeps when the box ends in a failure.
    ShownMessage shown{request.Kind, request.Caption, request.Text, request.Buttons, mrNone};
    for (auto& a : answers_) {
        if (a.times == 0) continue;
        if (!a.match.empty() && request.Text.find(a.match) == std::string::npos) continue;
        std::vector<ModalResult> allowed = ButtonsInOrder(request.Buttons);
        bool ok = false;
        for (ModalResult r : allowed) ok = ok || r == a.answer;
        // An answer the box has no button for throws at once, without spending the use or trying
        // later entries. For example, mrYes scripted for a box with only OK fails here.
        if (!ok) {
            messages_.push_back(shown);
            Fail("Scripted answer " + std::to_string(a.answer) + " is not a button of the " +
                 KindName(request.Kind) + " box \"" + request.Caption + "\": " + request.Text);
        }
        Use(a.times);
        shown.Answer = a.answer;
        messages_.push_back(shown);
        return a.answer;
    }
    // Reached only when no registration matched, so a scripted answer takes precedence over the
    // automatic OK.
    if (!strict_ && (request.Buttons == mbOK || request.Buttons == 0)) {
        shown.Answer = mrOk;
        messages_.push_back(shown);
        return mrOk;
    }
    messages_.push_back(shown);
    Fail(std::string("Unexpected ") + KindName(request.Kind) + " box \"" + request.Caption + "\": " + request.Text);
}

bool HeadlessRunner::InputQuery(InputRequest& request) {
    for (auto& e : inputs_) {
        if (e.times == 0) continue;
        if (!e.match.empty() && request.Caption.find(e.match) == std::string::npos &&
            request.Prompt.find(e.match) == std::string::npos)
            continue;
        Use(e.times);
        // The box joins the same record as messages, with the prompt as its text. The value typed
        // is not recorded.
        messages_.push_back({MsgDlgType::mtCustom, request.Caption, request.Prompt, mbOKCancel, e.ok ? mrOk : mrCancel});
        // On Cancel the caller's Value stays as it was.
        if (e.ok) request.Value = e.value;
        return e.ok;
    }
    Fail("Unexpected input box \"" + request.Caption + "\": " + request.Prompt);
}

bool HeadlessRunner::FileDialog(FileRequest& request) {
    for (auto& e : files_) {
        if (e.times == 0) continue;
        // Only the title is matched. The dialog kind plays no part in the choice and serves just
        // the failure text below.
        if (!e.match.empty() && request.Title.find(e.match) == std::string::npos) continue;
        Use(e.times);
        // Cancel still spends a use, and leaves the request's files untouched.
        if (e.files.empty()) return false;
        request.Files = e.files;
        request.FileName = e.files.front();
        return true;
    }
    const char* kind = request.Kind == FileDialogKind::Open   ? "open"
                       : request.Kind == FileDialogKind::Save ? "save"
                                                              : "folder";
    Fail(std::string("Unexpected ") + kind + " dialog \"" + request.Title + "\"");
}

bool HeadlessRunner::PrintDialog(PrintRequest&) {
    for (auto& e : prints_) {
        // Print answers have no match text, so they are taken strictly in order. After
        // AnswerPrint(false) and AnswerPrint(true, kAlways), the first dialog is cancelled and all
        // later ones are accepted.
        if (!Use(e.times)) continue;
        return e.ok;
    }
    Fail("Unexpected print dialog");
}

}  // namespace ui
