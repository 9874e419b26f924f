// Message boxes, input boxes, file, folder and print dialogs, clipboard.
#include "platform/ui/dialogs.h"

#include <filesystem>

namespace ui {

std::vector<ui::ModalResult> ButtonsInOrder(MsgDlgButtons buttons) {
    static const std::pair<MsgDlgButtons, ModalResult> order[] = {
        {mbYes, mrYes},     {mbNo, mrNo},       {mbOK, mrOk},           {mbCancel, mrCancel},
        {mbAbort, mrAbort}, {mbRetry, mrRetry}, {mbIgnore, mrIgnore},   {mbAll, mrAll},
        {mbNoToAll, mrNoToAll}, {mbYesToAll, mrYesToAll},
    };
    std::vector<ModalResult> out;
    for (const auto& [b, r] : order)
        if (buttons & b) out.push_back(r);
    if (out.empty()) out.push_back(mrOk);
    return out;
}

namespace {
std::string CaptionOf(MsgDlgType kind) {
    switch (kind) {
        case MsgDlgType::mtWarning: return "Aviso";
        case MsgDlgType::mtError: return "Erro";
        case MsgDlgType::mtInformation: return "Informação";
        case MsgDlgType::mtConfirmation: return "Confirmação";
        case MsgDlgType::mtCustom: break;
    }
    return Application->Title();
}
}  // namespace

ui::ModalResult MessageDlgCaption(const std::string& caption, const std::string& text, MsgDlgType kind,
                                  MsgDlgButtons buttons, ui::ModalResult defaultButton) {
    MessageRequest r;
    r.Kind = kind;
    r.Caption = caption;
    r.Text = text;
    r.Buttons = buttons ? buttons : mbOK;
    std::vector<ModalResult> order = ButtonsInOrder(r.Buttons);
    r.Default = defaultButton != mrNone ? defaultButton : order.front();
    return Application->Runner().ShowMessage(r);
}

ui::ModalResult MessageDlg(const std::string& text, MsgDlgType kind, MsgDlgButtons buttons, int,
                           ui::ModalResult defaultButton) {
    return MessageDlgCaption(CaptionOf(kind), text, kind, buttons, defaultButton);
}

void ShowMessage(const std::string& text) {
    MessageDlgCaption(Application->Title(), text, MsgDlgType::mtCustom, mbOK);
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    InputRequest r;
    r.Caption = caption;
    r.Prompt = prompt;
    r.Value = value;
    if (!Application->Runner().InputQuery(r)) return false;
    value = r.Value;
    return true;
}

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue) {
    std::string v = defaultValue;
    if (!InputQuery(caption, prompt, v)) return defaultValue;
    return v;
}

bool SelectDirectory(const std::string& caption, const std::string& root, std::string& directory) {
    FileRequest r;
    r.Kind = FileDialogKind::Folder;
    r.Title = caption;
    r.InitialDir = directory.empty() ? root : directory;
    if (!Application->Runner().FileDialog(r) || r.FileName.empty()) return false;
    directory = r.FileName;
    return true;
}

// ---------------------------------------------------------------- file dialogs

OpenDialog::OpenDialog(Component* owner)
    : Component(owner), Title(this, "Title"), Filter(this, "Filter"), FilterIndex(this, "FilterIndex", 1),
      InitialDir(this, "InitialDir"), FileName(this, "FileName"), DefaultExt(this, "DefaultExt"),
      Options(this, "Options", ofHideReadOnly), Files(this, "Files") {}

bool OpenDialog::Execute() {
    FileRequest r;
    r.Kind = Kind();
    r.Title = Title();
    r.Filter = Filter();
    r.FilterIndex = FilterIndex();
    r.InitialDir = InitialDir();
    r.FileName = FileName();
    r.DefaultExt = DefaultExt();
    r.MultiSelect = (Options() & ofAllowMultiSelect) != 0;
    r.OverwritePrompt = (Options() & ofOverwritePrompt) != 0;
    if (!Application->Runner().FileDialog(r)) return false;
    if (r.Files.empty()) r.Files.push_back(r.FileName);
    if (!r.MultiSelect) r.Files.resize(1);
    Files = r.Files;
    FileName = r.Files.front();
    FilterIndex = r.FilterIndex;
    return true;
}

bool SaveDialog::Execute() {
    if (!OpenDialog::Execute()) return false;
    std::string name = FileName();
    if (!DefaultExt().empty() && std::filesystem::path(name).extension().empty()) {
        std::string ext = DefaultExt();
        if (ext.front() == '.') ext.erase(0, 1);
        name += "." + ext;
        FileName = name;
        Files = std::vector<std::string>{name};
    }
    if ((Options() & ofOverwritePrompt) && std::filesystem::exists(name)) {
        std::string shown = std::filesystem::path(name).filename().string();
        if (MessageDlgCaption(Title().empty() ? "Salvar como" : Title(),
                              shown + " já existe.\nDeseja substituí-lo?", MsgDlgType::mtWarning,
                              mbYesNo, mrNo) != mrYes)
            return false;
    }
    return true;
}

PrintDialog::PrintDialog(Component* owner)
    : Component(owner), Copies(this, "Copies", 1), FromPage(this, "FromPage", 0), ToPage(this, "ToPage", 0),
      Printer(this, "Printer") {}

bool PrintDialog::Execute() {
    PrintRequest r;
    r.Copies = Copies();
    r.FromPage = FromPage();
    r.ToPage = ToPage();
    r.Printer = Printer();
    if (!Application->Runner().PrintDialog(r)) return false;
    Copies = r.Copies;
    FromPage = r.FromPage;
    ToPage = r.ToPage;
    Printer = r.Printer;
    return true;
}

std::string ClipboardClass::AsText() const { return Application->Runner().ClipboardText(); }
void ClipboardClass::SetAsText(const std::string& text) { Application->Runner().SetClipboardText(text); }

ClipboardClass& Clipboard() {
    static ClipboardClass clipboard;
    return clipboard;
}

}  // namespace ui
