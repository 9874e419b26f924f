// The Qt modal runner: modal forms run a real nested event loop, and
// message, input, file, folder and print dialogs are Qt dialogs with the
// system's Portuguese button texts. Also the front's entry points (start,
// loop, screenshots).
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStyleFactory>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <memory>

#include "platform/rtl/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/language.h"
#include "platform/ui/qt/qt.h"
#include "platform/ui/qt/renderer.h"
#include "platform/ui/qt/util.h"

namespace ui::qt {

namespace {

// The file list's modification dates as the clerk's language writes them:
// the system's model writes them in the machine's locale ("Dec").
class DatasDoDialogo : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        if (index.column() == 3 && role == Qt::DisplayRole)
            if (auto* arquivos = qobject_cast<QFileSystemModel*>(sourceModel()))
                return QLocale().toString(arquivos->lastModified(mapToSource(index)), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

namespace {

QString ButtonText(ModalResult r) {
    switch (r) {
        case mrYes: return QStringLiteral("&Sim");
        case mrNo: return QStringLiteral("&Não");
        case mrOk: return QStringLiteral("OK");
        case mrCancel: return QStringLiteral("Cancelar");
        case mrAbort: return QStringLiteral("&Abortar");
        case mrRetry: return QStringLiteral("&Repetir");
        case mrIgnore: return QStringLiteral("&Ignorar");
        case mrAll: return QStringLiteral("&Todos");
        case mrNoToAll: return QStringLiteral("N&ão para todos");
        case mrYesToAll: return QStringLiteral("Sim para t&odos");
        default: return QStringLiteral("OK");
    }
}

QMessageBox::ButtonRole RoleOf(ModalResult r) {
    switch (r) {
        case mrYes: case mrYesToAll: return QMessageBox::YesRole;
        case mrNo: case mrNoToAll: return QMessageBox::NoRole;
        case mrCancel: case mrAbort: return QMessageBox::RejectRole;
        default: return QMessageBox::AcceptRole;
    }
}

// "Texto (*.txt)|*.txt|Todos (*.*)|*.*" as Qt's "Texto (*.txt);;Todos (*)".
QStringList FiltersOf(const std::string& filter) {
    QStringList parts = Q(filter).split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        int paren = label.lastIndexOf(QLatin1Char('('));
        if (paren > 0) label = label.left(paren).trimmed();
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        out << QStringLiteral("%1 (%2)").arg(label, patterns);
    }
    return out;
}

void FollowLanguage();

class QtRunner : public ModalRunner {
public:
    void RunModal(Form& form) override { Renderer::Instance().RunModal(form); }

    ModalResult ShowMessage(const MessageRequest& request) override {
        FollowLanguage();
        // No parent: a window freed by the model while the box runs must not
        // take the box with it.
        QMessageBox box;
        box.setWindowTitle(Q(request.Caption.empty() ? Application->Title() : request.Caption));
        QString text = Q(request.Text);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        box.setTextFormat(Qt::PlainText);
        box.setText(text);
        switch (request.Kind) {
            case MsgDlgType::mtWarning: box.setIcon(QMessageBox::Warning); break;
            case MsgDlgType::mtError: box.setIcon(QMessageBox::Critical); break;
            case MsgDlgType::mtInformation: box.setIcon(QMessageBox::Information); break;
            case MsgDlgType::mtConfirmation: box.setIcon(QMessageBox::Question); break;
            case MsgDlgType::mtCustom: box.setIcon(QMessageBox::NoIcon); break;
        }
        std::vector<ModalResult> order = ButtonsInOrder(request.Buttons);
        std::map<QAbstractButton*, ModalResult> results;
        QPushButton* def = nullptr;
        QPushButton* first = nullptr;
        for (ModalResult r : order) {
            QPushButton* b = box.addButton(ButtonText(r), RoleOf(r));
            results[b] = r;
            if (!first) first = b;
            if (r == request.Default) def = b;
        }
        box.setDefaultButton(def ? def : first);
        // Escape and the close box answer as the original's did: Cancel,
        // else No, else OK, else the only button.
        ModalResult escape = mrNone;
        for (ModalResult r : {mrCancel, mrNo, mrOk})
            if (std::find(order.begin(), order.end(), r) != order.end()) {
                escape = r;
                break;
            }
        if (escape == mrNone && order.size() == 1) escape = order.front();
        for (auto& [b, r] : results)
            if (r == escape) box.setEscapeButton(b);
        box.exec();
        Renderer::Instance().GiveFocusBack();
        auto it = results.find(box.clickedButton());
        Renderer::Instance().Pump();
        if (it != results.end()) return it->second;
        return escape != mrNone ? escape : mrCancel;
    }

    bool InputQuery(InputRequest& request) override {
        FollowLanguage();
        QInputDialog dlg;
        dlg.setWindowTitle(Q(request.Caption));
        dlg.setLabelText(Q(request.Prompt));
        dlg.setTextValue(Q(request.Value));
        dlg.setTextEchoMode(request.Password ? QLineEdit::Password : QLineEdit::Normal);
        dlg.setOkButtonText(QStringLiteral("OK"));
        dlg.setCancelButtonText(QStringLiteral("Cancelar"));
        bool ok = dlg.exec() == QDialog::Accepted;
        Renderer::Instance().GiveFocusBack();
        if (ok) request.Value = S(dlg.textValue());
        return ok;
    }

    bool FileDialog(FileRequest& request) override {
        FollowLanguage();
        QFileDialog dlg(nullptr, Q(request.Title), Q(request.InitialDir));
        dlg.setOption(QFileDialog::DontUseNativeDialog, true);
        // The model asks its own overwrite question.
        dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
        dlg.setProxyModel(new DatasDoDialogo(&dlg));
        if (request.Kind == FileDialogKind::Folder) {
            dlg.setFileMode(QFileDialog::Directory);
            dlg.setOption(QFileDialog::ShowDirsOnly, true);
        } else {
            dlg.setAcceptMode(request.Kind == FileDialogKind::Save ? QFileDialog::AcceptSave
                                                                   : QFileDialog::AcceptOpen);
            dlg.setFileMode(request.Kind == FileDialogKind::Save ? QFileDialog::AnyFile
                            : request.MultiSelect                 ? QFileDialog::ExistingFiles
                                                                  : QFileDialog::ExistingFile);
            QStringList filters = FiltersOf(request.Filter);
            // A name typed without extension takes the chosen filter's, else the default one.
            auto sufixo = [&request](int index) {
                const std::string e = FilterExtension(request.Filter, index);
                return Q(e.empty() ? request.DefaultExt : e);
            };
            dlg.setDefaultSuffix(sufixo(request.FilterIndex));
            if (!filters.isEmpty()) {
                dlg.setNameFilters(filters);
                int idx = std::clamp(request.FilterIndex, 1, int(filters.size())) - 1;
                dlg.selectNameFilter(filters[idx]);
                dlg.setDefaultSuffix(sufixo(idx + 1));
                QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg, filters, sufixo](const QString& f) {
                    dlg.setDefaultSuffix(sufixo(int(filters.indexOf(f)) + 1));
                });
            }
            if (!request.FileName.empty()) dlg.selectFile(Q(request.FileName));
        }
        const bool accepted = dlg.exec() == QDialog::Accepted;
        Renderer::Instance().GiveFocusBack();
        if (!accepted) return false;
        request.Files.clear();
        for (const QString& f : dlg.selectedFiles()) request.Files.push_back(S(f));
        if (request.Files.empty()) return false;
        request.FileName = request.Files.front();
        QStringList filters = dlg.nameFilters();
        int fi = int(filters.indexOf(dlg.selectedNameFilter()));
        if (fi >= 0) request.FilterIndex = fi + 1;
        return true;
    }

    bool PrintDialog(PrintRequest& request) override {
        FollowLanguage();
        QPrinter printer;
        if (!request.Printer.empty()) printer.setPrinterName(Q(request.Printer));
        printer.setCopyCount(std::max(1, request.Copies));
        if (request.FromPage > 0) printer.setFromTo(request.FromPage, std::max(request.FromPage, request.ToPage));
        QPrintDialog dlg(&printer);
        const bool accepted = dlg.exec() == QDialog::Accepted;
        Renderer::Instance().GiveFocusBack();
        if (!accepted) return false;
        request.Printer = S(printer.printerName());
        request.Copies = printer.copyCount();
        request.FromPage = printer.fromPage();
        request.ToPage = printer.toPage();
        return true;
    }

    std::string ClipboardText() override { return S(QGuiApplication::clipboard()->text()); }
    void SetClipboardText(const std::string& text) override { QGuiApplication::clipboard()->setText(Q(text)); }
};

// Texts of Qt's file dialog that the installed Portuguese translation
// lacks (the file kinds of the icon provider came with Qt 6): asked before
// the system's translation, it answers only these.
class TextosQtPortugues : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override {
        static const std::map<std::pair<std::string, std::string>, const char*> textos = {
            {{"QAbstractFileIconProvider", "Folder"}, "Pasta"},
            {{"QAbstractFileIconProvider", "Drive"}, "Unidade"},
            {{"QAbstractFileIconProvider", "File"}, "Arquivo"},
            {{"QAbstractFileIconProvider", "%1 File"}, "Arquivo %1"},
            {{"QAbstractFileIconProvider", "Alias"}, "Atalho"},
            {{"QAbstractFileIconProvider", "Shortcut"}, "Atalho"},
            {{"QFileSystemModel", "Name"}, "Nome"},
            {{"QFileSystemModel", "Size"}, "Tamanho"},
            {{"QFileSystemModel", "Kind"}, "Tipo"},
            {{"QFileSystemModel", "Type"}, "Tipo"},
            {{"QFileSystemModel", "Date Modified"}, "Data de modificação"},
            {{"QFileSystemModel", "My Computer"}, "Meu computador"},
            {{"QFileSystemModel", "Computer"}, "Computador"},
            {{"QFileDialog", "Unknown"}, "Desconhecido"},
        };
        if (!context || !sourceText) return {};
        auto it = textos.find({context, sourceText});
        return it == textos.end() ? QString() : QString::fromUtf8(it->second);
    }
};

struct State {
    QtRunner runner;
    ModalRunner* previous = nullptr;
    QApplication* ownApp = nullptr;
    // Qt's own texts (file and print dialogs, their buttons and columns) in
    // the dispatcher's language, from the translations the system installs.
    std::unique_ptr<QTranslator> translator;
    std::unique_ptr<QTranslator> lacking;  // what the system's translation lacks
    int translatorLanguage = 0;
    bool started = false;
    QEventLoop* mainLoop = nullptr;
    int exitCode = 0;
};

State& St() {
    static State s;
    return s;
}

// The window a person is looking at.
QWidget* ActiveWindow() {
    if (QWidget* m = QApplication::activeModalWidget()) return m;
    if (QWidget* a = QApplication::activeWindow()) return a;
    QWidget* last = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow() && !qobject_cast<QMenu*>(w)) last = w;
    return last;
}

bool SaveWindow(QWidget* w, const std::string& file) {
    if (!w || !w->isVisible()) return false;
    // Let layouts settle and the window paint once before taking it.
    QApplication::processEvents();
    QPixmap content = w->grab();
    // A plain title bar with the caption, so the picture reads like the
    // window a person sees.
    const int bar = 26, border = 1;
    QImage img(content.width() + 2 * border, content.height() + bar + border, QImage::Format_ARGB32);
    img.fill(QColor(0x70, 0x70, 0x70));
    QPainter p(&img);
    p.fillRect(QRect(border, border, content.width(), bar - border), QColor(0x2B, 0x57, 0x9A));
    QFont f = QApplication::font();
    f.setBold(true);
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(border + 8, border, content.width() - 16, bar - border), Qt::AlignVCenter | Qt::AlignLeft,
               w->windowTitle());
    p.drawText(QRect(border, border, content.width() - 10, bar - border), Qt::AlignVCenter | Qt::AlignRight,
               QStringLiteral("✕"));
    p.drawPixmap(border, bar, content);
    p.end();
    return img.save(Q(file), "PNG");
}

}  // namespace

namespace {

void FollowLanguage() {
    State& s = St();
    const int language = ActiveLanguage();
    if (!QCoreApplication::instance() || language == s.translatorLanguage) return;
    if (s.translator) QCoreApplication::removeTranslator(s.translator.get());
    if (s.lacking) QCoreApplication::removeTranslator(s.lacking.get());
    s.translator.reset();
    s.lacking.reset();
    s.translatorLanguage = language;
    // The locale names the file kinds the dialogs show ("Pasta",
    // "Desconhecido") from the system's type descriptions.
    QLocale::setDefault(language == lgPortuguese ? QLocale(QLocale::Portuguese, QLocale::Brazil)
                        : language == lgSpanish  ? QLocale(QLocale::Spanish, QLocale::Spain)
                                                 : QLocale(QLocale::English, QLocale::UnitedStates));
    const char* name = language == lgPortuguese ? "qtbase_pt_BR" : language == lgSpanish ? "qtbase_es" : nullptr;
    if (!name) return;  // English: Qt's own texts
    auto t = std::make_unique<QTranslator>();
    if (t->load(QLatin1String(name), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(t.get());
        s.translator = std::move(t);
    }
    if (language == lgPortuguese) {
        s.lacking = std::make_unique<TextosQtPortugues>();
        QCoreApplication::installTranslator(s.lacking.get());
    }
}

}  // namespace

namespace {

// The offscreen platform's own screen is a square of 800 pixels, no desk's:
// it gets the common 1366x768 screen the program is used on, so windows
// (and their pictures) lay out and fit as on a clerk's desk. A platform
// given its own options keeps them.
void TelaOffscreen() {
    const char* plataforma = std::getenv("QT_QPA_PLATFORM");
    if (!plataforma || std::string(plataforma) != "offscreen") return;
    try {
        const std::string arquivo = rtl::TempFolder() + "tela-offscreen.json";
        std::ofstream(arquivo, std::ios::trunc)
            << "{\"screens\": [{\"name\": \"Tela\", \"x\": 0, \"y\": 0, \"width\": 1366, \"height\": 768,"
               " \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n";
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + arquivo).c_str(), 1);
    } catch (const std::exception&) {
        // Without a temporary folder the platform keeps its own screen.
    }
}

}  // namespace

void Start(int& argc, char** argv) {
    State& s = St();
    if (s.started) return;
    if (!QApplication::instance()) {
        TelaOffscreen();
        s.ownApp = new QApplication(argc, argv);
        if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(style);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    s.started = true;
    FollowLanguage();
    Renderer::Instance().Attach();
    s.previous = Application->SetModalRunner(&s.runner);
}

void Stop() {
    State& s = St();
    if (!s.started) return;
    Application->SetModalRunner(s.previous);
    s.previous = nullptr;
    Renderer::Instance().Detach();
    s.started = false;
    if (s.translator) QCoreApplication::removeTranslator(s.translator.get());
    if (s.lacking) QCoreApplication::removeTranslator(s.lacking.get());
    s.translator.reset();
    s.lacking.reset();
    s.translatorLanguage = 0;
    if (s.ownApp) {
        delete s.ownApp;
        s.ownApp = nullptr;
    }
}

bool Started() { return St().started; }

namespace {
bool AnyFormVisible() {
    for (Form* f : Application->Forms())
        if (f->Visible()) return true;
    return false;
}
}  // namespace

int Run() {
    State& s = St();
    if (!s.started) return 0;
    s.exitCode = 0;
    QEventLoop loop;
    s.mainLoop = &loop;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, &loop, [&loop] {
        if (!AnyFormVisible() && !QApplication::activeModalWidget()) loop.quit();
    });
    watch.start();
    if (AnyFormVisible()) loop.exec();
    s.mainLoop = nullptr;
    return s.exitCode;
}

void Quit(int code) {
    State& s = St();
    s.exitCode = code;
    if (s.mainLoop) s.mainLoop->quit();
}

void ProcessEvents() {
    if (!St().started) return;
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    Renderer::Instance().Pump();
}

bool SaveScreenshot(Form& form, const std::string& file) {
    if (!St().started) return false;
    return SaveWindow(Renderer::Instance().WindowOf(form), file);
}

bool SaveActiveWindowScreenshot(const std::string& file) {
    if (!St().started) return false;
    return SaveWindow(ActiveWindow(), file);
}

bool AnyWindowShown() {
    if (!St().started) return false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMenu*>(w)) return true;
    return false;
}

void CloseActiveWindow() {
    QWidget* w = ActiveWindow();
    if (!w) return;
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        if (QAbstractButton* esc = box->escapeButton()) esc->click();
        else box->reject();
        return;
    }
    if (auto* dlg = qobject_cast<QDialog*>(w)) {
        dlg->reject();
        return;
    }
    w->close();  // a form's window asks the model
}

namespace {
class QtTicker : public Ticker {
public:
    QtTicker(int ms, std::function<void()> tick) : tick_(std::move(tick)) {
        timer_.setInterval(ms);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { SafeCall(tick_); });
        timer_.start();
    }

private:
    std::function<void()> tick_;
    QTimer timer_;
};
}  // namespace

std::unique_ptr<Ticker> Every(int intervalMs, std::function<void()> tick) {
    return std::make_unique<QtTicker>(intervalMs, std::move(tick));
}

QWidget* WidgetOf(Component* component) {
    if (!St().started) return nullptr;
    return Renderer::Instance().WidgetOf(component);
}

}  // namespace ui::qt
