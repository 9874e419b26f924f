// Message boxes, input boxes, file, folder and print dialogs, clipboard.
#include "platform/ui/dialogs.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/rtl/strings.h"

namespace ui {

// Each dialog fills a request struct, hands it to Application->Runner() and, once the runner
// accepts, copies the answers back to the caller or the dialog's properties. Message boxes funnel
// through MessageDlgCaption, which uses the fixed button order here to pick a default; an empty or
// unknown mask yields OK. File and folder dialogs also record accepted paths in one process-wide,
// mutex-guarded list. ChosenByUser later tests a path against that list, so a path must be
// recorded before it is asked about.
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
        // Custom boxes leave the switch and take the application's title.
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
    // An empty mask becomes OK, so the request always carries a button to close the box with.
    r.Buttons = buttons ? buttons : mbOK;
    std::vector<ModalResult> order = ButtonsInOrder(r.Buttons);
    // Without an explicit default the first button in the fixed order wins: Yes and No together
    // default to Yes, whatever order the caller combined them in.
    r.Default = defaultButton != mrNone ? defaultButton : order.front();
    return Application->Runner().ShowMessage(r);
}

// The unnamed int is accepted but has no effect on the box.
ui::ModalResult MessageDlg(const std::string& text, MsgDlgType kind, MsgDlgButtons buttons, int,
                           ui::ModalResult defaultButton) {
    return MessageDlgCaption(CaptionOf(kind), text, kind, buttons, defaultButton);
}

void ShowMessage(const std::string& text) {
    MessageDlgCaption(Application->Title(), text, MsgDlgType::mtCustom, mbOK);
}

// The caller's value is both the initial text and the result; it stays untouched on cancel.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    InputRequest r;
    r.Caption = caption;
    r.Prompt = prompt;
    r.Value = value;
    if (!Application->Runner().InputQuery(r)) return false;
    value = r.Value;
    return true;
}

// Cancelling returns the default, so a caller that must tell cancel from an unchanged answer needs
// InputQuery.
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
    // An accepted dialog with no folder name counts as a cancel, leaving directory as it was.
    if (!Application->Runner().FileDialog(r) || r.FileName.empty()) return false;
    directory = r.FileName;
    // Recorded as a folder, so ChosenByUser also accepts paths beneath it.
    RememberUserChoice(directory, true);
    return true;
}

// ---------------------------------------------------------------- file dialogs

namespace {

// The mutex guards both vectors; hold it for every read or write of them.
struct UserChoices {
    std::mutex mutex;
    std::vector<std::string> files, folders;
};

UserChoices& Choices() {
    static UserChoices c;
    return c;
}

// Symbolic links resolved, so a link planted later cannot redirect a choice.
std::string Resolved(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    return ec ? std::string() : p.lexically_normal().string();
}

}  // namespace

void RememberUserChoice(const std::string& path, bool folder) {
    // Stored and queried paths both go through Resolved, so relative and absolute spellings of one
    // file compare equal. The work on the file system happens before the lock is taken.
    std::string r = Resolved(path);
    if (r.empty()) return;
    std::lock_guard lock(Choices().mutex);
    (folder ? Choices().folders : Choices().files).push_back(r);
}

bool ChosenByUser(const std::string& path) {
    std::string r = Resolved(path);
    if (r.empty()) return false;
    std::lock_guard lock(Choices().mutex);
    for (const std::string& f : Choices().files)
        if (f == r) return true;
    for (std::string d : Choices().folders) {
        // The closing slash keeps the prefix test on a folder boundary: "/a/b" covers "/a/b/c" but
        // not "/a/bc".
        if (d.back() != '/') d += '/';
        if (r.compare(0, d.size(), d) == 0) return true;
    }
    return false;
}

OpenDialog::OpenDialog(Component* owner)
    : Component(owner), Title(this, prop::Title), Filter(this, prop::Filter), FilterIndex(this, prop::FilterIndex, 1),
      InitialDir(this, prop::InitialDir), FileName(this, prop::FileName), DefaultExt(this, prop::DefaultExt),
      Options(this, prop::Options, ofHideReadOnly), Files(this, prop::Files) {}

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
    // A runner may fill in only FileName; copying it into Files guarantees the front() below has
    // an element.
    if (r.Files.empty()) r.Files.push_back(r.FileName);
    if (!r.MultiSelect) r.Files.resize(1);
    Files = r.Files;
    FileName = r.Files.front();
    // Written back because SaveDialog derives the extension from the filter the user ended on.
    FilterIndex = r.FilterIndex;
    for (const std::string& f : r.Files) RememberUserChoice(f, false);
    return true;
}

std::string FilterExtension(const std::string& filter, int filterIndex) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t bar; (bar = filter.find('|', from)) != std::string::npos; from = bar + 1)
        parts.push_back(filter.substr(from, bar - from));
    parts.push_back(filter.substr(from));
    // Parts alternate description and pattern, and the index counts from 1. With
    // "Text|*.txt|All|*.*", index 1 reads part 1 and gives "txt"; index 2 reads part 3, whose "*"
    // is rejected below. An index under 1 is treated as 1.
    const size_t at = static_cast<size_t>(std::max(filterIndex, 1) - 1) * 2 + 1;
    if (at >= parts.size()) return {};
    const std::string pattern = rtl::Trim(parts[at]);
    if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0) return {};
    const std::string ext = pattern.substr(2);
    // Only a single plain extension qualifies; lists such as "*.jpg;*.png" and compound ones such
    // as "*.tar.gz" give an empty result.
    if (ext.find_first_of("*?;. ") != std::string::npos) return {};
    return rtl::LowerCase(ext);
}

bool SaveDialog::Execute() {
    if (!OpenDialog::Execute()) return false;
    std::string name = FileName();
    const std::string escolhida = FilterExtension(Filter(), FilterIndex());
    // A typed extension is kept. Otherwise the chosen filter's wins over DefaultExt: "report"
    // under "*.txt" becomes "report.txt".
    if ((!escolhida.empty() || !DefaultExt().empty()) && std::filesystem::path(name).extension().empty()) {
        std::string ext = escolhida.empty() ? DefaultExt() : escolhida;
        // DefaultExt may be given with or without its dot; the condition above ensures ext is not
        // empty here.
        if (ext.front() == '.') ext.erase(0, 1);
        name += "." + ext;
        FileName = name;
        Files = std::vector<std::string>{name};
    }
    // Tested after the extension is added, so the question concerns the final name. No is the
    // default button, and any answer but Yes makes Execute return false.
    if ((Options() & ofOverwritePrompt) && std::filesystem::exists(name)) {
        std::string shown = std::filesystem::path(name).filename().string();
        if (MessageDlgCaption(Title().empty() ? "Salvar como" : Title(),
                              shown + " já existe.\nDeseja substituí-lo?", MsgDlgType::mtWarning,
                              mbYesNo, mrNo) != mrYes)
            return false;
    }
    // The base Execute recorded the name before an extension was added; ChosenByUser needs an
    // exact match for files, so the final name is recorded too.
    RememberUserChoice(name, false);
    return true;
}

PrintDialog::PrintDialog(Component* owner)
    : Component(owner), Copies(this, prop::Copies, 1), FromPage(this, prop::FromPage, 0), ToPage(this, prop::ToPage, 0),
      Printer(this, prop::Printer) {}

bool PrintDialog::Execute() {
    PrintRequest r;
    r.Copies = Copies();
    r.FromPage = FromPage();
    r.ToPage = ToPage();
    r.Printer = Printer();
    // On cancel the properties keep their earlier values, ready for the next Execute.
    if (!Application->Runner().PrintDialog(r)) return false;
    Copies = r.Copies;
    FromPage = r.FromPage;
    ToPage = r.ToPage;
    Printer = r.Printer;
    return true;
}

// Text is fetched from the runner on every call, with no copy kept here.
std::string ClipboardClass::AsText() const { return Application->Runner().ClipboardText(); }
void ClipboardClass::SetAsText(const std::string& text) { Application->Runner().SetClipboardText(text); }

ClipboardClass& Clipboard() {
    static ClipboardClass clipboard;
    return clipboard;
}

}  // namespace ui
