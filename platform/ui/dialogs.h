// The Dialogs service: message boxes with kind, buttons, caption and default
// (returning the button chosen), input boxes, open and save dialogs (filter,
// multi-select, default extension, overwrite question), the folder browser,
// the print dialog and clipboard text. Everything goes through the
// Application's modal runner, so tests script the answers.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/application.h"

namespace ui {

// The buttons of a set in the order a box shows them.
std::vector<ui::ModalResult> ButtonsInOrder(MsgDlgButtons buttons);

// Caption by kind: "Aviso", "Erro", "Informação", "Confirmação"; a custom box
// takes the application's title.
ui::ModalResult MessageDlg(const std::string& text, MsgDlgType kind, MsgDlgButtons buttons,
                           int helpContext = 0, ui::ModalResult defaultButton = mrNone);
ui::ModalResult MessageDlgCaption(const std::string& caption, const std::string& text, MsgDlgType kind,
                                  MsgDlgButtons buttons, ui::ModalResult defaultButton = mrNone);
void ShowMessage(const std::string& text);

// Cancel leaves the default (InputBox) or returns false (InputQuery).
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue);
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);

// The folder browser; true with `directory` set when the user chose one.
bool SelectDirectory(const std::string& caption, const std::string& root, std::string& directory);

using OpenOptions = unsigned;
constexpr OpenOptions ofOverwritePrompt = 1, ofAllowMultiSelect = 2, ofFileMustExist = 4, ofPathMustExist = 8,
                      ofHideReadOnly = 16, ofNoChangeDir = 32;

// The files and folders a person chose in this process's file and folder
// dialogs, so that routines handing files to the desktop (open, print) can
// tell a path the user picked from one that came from elsewhere. A chosen
// folder covers what lies under it.
void RememberUserChoice(const std::string& path, bool folder);
bool ChosenByUser(const std::string& path);

class OpenDialog : public Component {
public:
    explicit OpenDialog(Component* owner);
    const char* ClassName() const override { return "TOpenDialog"; }
    Property<std::string> Title;
    Property<std::string> Filter;
    Property<int> FilterIndex;
    Property<std::string> InitialDir;
    Property<std::string> FileName;
    Property<std::string> DefaultExt;  // without the dot
    Property<OpenOptions> Options;
    Strings Files;
    // True when the user chose; FileName and Files hold the choice.
    virtual bool Execute();

protected:
    virtual FileDialogKind Kind() const { return FileDialogKind::Open; }
};

// The one extension the filter at `filterIndex` (from 1) names, in lower
// case and without the dot ("xlsx" for "Excel (*.xlsx)|*.XLSX"); empty when
// that filter takes several extensions or any file.
std::string FilterExtension(const std::string& filter, int filterIndex);

// Save: a name without extension gets the one of the chosen filter (as the
// desktop's dialog gives it), else the default extension; with
// ofOverwritePrompt an existing file is only taken after a Yes.
class SaveDialog : public OpenDialog {
public:
    explicit SaveDialog(Component* owner) : OpenDialog(owner) {}
    const char* ClassName() const override { return "TSaveDialog"; }
    bool Execute() override;

protected:
    FileDialogKind Kind() const override { return FileDialogKind::Save; }
};

class PrintDialog : public Component {
public:
    explicit PrintDialog(Component* owner);
    const char* ClassName() const override { return "TPrintDialog"; }
    Property<int> Copies;
    Property<int> FromPage;
    Property<int> ToPage;
    Property<std::string> Printer;
    bool Execute();
};

// The text clipboard (in memory headless; the desktop's under Qt).
class ClipboardClass {
public:
    std::string AsText() const;
    void SetAsText(const std::string& text);
    void Clear() { SetAsText(std::string()); }
};
ClipboardClass& Clipboard();

}  // namespace ui
