// The headless modal runner: what the user does in a modal form, answers to
// a message box, an input box or a file dialog, all registered beforehand by
// a test (or a batch run). Everything shown is recorded in order. A modal
// form or a question nobody scripted fails loudly (EUnexpectedDialog, with
// the caption and text), so a test can never pass by accident through an
// unexpected dialog.
//
//   ui::HeadlessRunner runner;                       // installed until it goes
//   runner.OnForm("TF_Login", [](ui::Form& f) {      // class, name or caption
//       ui::Application->UserType(f.Find<ui::Edit>("E_Senha"), "x");
//       ui::Application->UserClick(f.Find<ui::Control>("B_OK"));
//   });
//   runner.Answer("Deseja excluir registro?", ui::mrYes);
//   ...
//   EXPECT_EQ(runner.Messages()[0].Text, "...");
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/application.h"

namespace ui {

struct ShownMessage {
    MsgDlgType Kind = MsgDlgType::mtInformation;
    std::string Caption;
    std::string Text;
    MsgDlgButtons Buttons = mbOK;
    ui::ModalResult Answer = mrNone;
};

class HeadlessRunner : public ModalRunner {
public:
    using FormScript = std::function<void(Form&)>;
    static constexpr int kAlways = -1;

    // Installs itself as the Application's runner (and puts the previous one
    // back when destroyed) unless `install` is false.
    explicit HeadlessRunner(bool install = true);
    ~HeadlessRunner() override;
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    // What happens when a form whose class name, component name or caption
    // is `match` is shown modally. The script acts on the form and must end
    // its modal run (a ModalResult, a close). Used `times` times (kAlways:
    // every time); registrations for one form are used in order.
    void OnForm(const std::string& match, FormScript script, int times = 1);
    // The answer to a message whose text contains `textPart` (empty: any
    // message), used `times` times.
    void Answer(const std::string& textPart, ui::ModalResult answer, int times = 1);
    // The answer to an input box whose caption or prompt contains `match`;
    // `ok` false answers Cancel.
    void AnswerInput(const std::string& match, const std::string& value, bool ok = true, int times = 1);
    // The choice in a file or folder dialog whose title contains `match`
    // (empty: any); an empty list answers Cancel.
    void AnswerFile(const std::string& match, std::vector<std::string> files, int times = 1);
    void AnswerPrint(bool ok, int times = 1);

    // Boxes with only an OK button need no answer unless Strict(true): they
    // are recorded and answered OK.
    void Strict(bool strict) { strict_ = strict; }

    const std::vector<ShownMessage>& Messages() const { return messages_; }
    std::vector<std::string> MessageTexts() const;
    // Class names of the forms run modally, in order.
    const std::vector<std::string>& FormsShown() const { return formsShown_; }
    void ClearRecord();
    // Registrations not used up (a test can check that every one was needed).
    int PendingScripts() const;

    void RunModal(Form& form) override;
    ui::ModalResult ShowMessage(const MessageRequest& request) override;
    bool InputQuery(InputRequest& request) override;
    bool FileDialog(FileRequest& request) override;
    bool PrintDialog(PrintRequest& request) override;

private:
    struct FormEntry {
        std::string match;
        FormScript script;
        int times;
    };
    struct AnswerEntry {
        std::string match;
        ui::ModalResult answer;
        int times;
    };
    struct InputEntry {
        std::string match;
        std::string value;
        bool ok;
        int times;
    };
    struct FileEntry {
        std::string match;
        std::vector<std::string> files;
        int times;
    };
    struct PrintEntry {
        bool ok;
        int times;
    };
    [[noreturn]] void Fail(const std::string& what);

    bool installed_ = false;
    ModalRunner* previous_ = nullptr;
    bool strict_ = false;
    std::vector<FormEntry> forms_;
    std::vector<AnswerEntry> answers_;
    std::vector<InputEntry> inputs_;
    std::vector<FileEntry> files_;
    std::vector<PrintEntry> prints_;
    std::vector<ShownMessage> messages_;
    std::vector<std::string> formsShown_;
};

}  // namespace ui
