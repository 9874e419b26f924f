// Conversions of the Qt front (see util.h).
#include "platform/ui/qt/util.h"

#include <QAction>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>

#include <cstdio>

#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace ui::qt {

// The two "no colour" values are tested first, so they always take the caller's palette role. With
// the top bit set, the low byte is a system colour index, and an index without a case also ends at
// the fallback.
QColor ToQColor(TColor color, const QPalette& palette, QPalette::ColorRole fallback) {
    if (color == clNone || color == clDefault) return palette.color(fallback);
    if (static_cast<uint32_t>(color) & 0x80000000u) {
        switch (static_cast<uint32_t>(color) & 0xFFu) {
            case 5: return palette.color(QPalette::Base);                // clWindow
            case 8: return palette.color(QPalette::Text);                // clWindowText
            case 13: return palette.color(QPalette::Highlight);          // clHighlight
            case 14: return palette.color(QPalette::HighlightedText);    // clHighlightText
            case 15: return palette.color(QPalette::Button);             // clBtnFace
            case 16: return palette.color(QPalette::Mid);                // clBtnShadow
            case 17: return palette.color(QPalette::PlaceholderText);    // clGrayText
            case 18: return palette.color(QPalette::ButtonText);         // clBtnText
            case 23: return palette.color(QPalette::ToolTipText);        // clInfoText
            case 24: return palette.color(QPalette::ToolTipBase);        // clInfoBk
            case 2: return palette.color(QPalette::Highlight);           // clActiveCaption
            default: return palette.color(fallback);
        }
    }
    // Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

namespace {

// The Windows faces the screens name are not on a Linux desktop; a sans
// face of similar width keeps the designed layouts readable.
QString FamilyFor(const std::string& name) {
    // Looked up once, on the first call, and kept for the life of the process; the first installed
    // face in the list wins. An empty result means none was found, and the requested name is then
    // used as it is. The font database needs a running QGuiApplication.
    static const QString sans = [] {
        const QStringList families = QFontDatabase::families();
        for (const char* f : {"Liberation Sans", "Arimo", "DejaVu Sans Condensed", "DejaVu Sans"})
            if (families.contains(QString::fromLatin1(f))) return QString::fromLatin1(f);
        return QString();
    }();
    static const QString mono = [] {
        const QStringList families = QFontDatabase::families();
        for (const char* f : {"Liberation Mono", "DejaVu Sans Mono"})
            if (families.contains(QString::fromLatin1(f))) return QString::fromLatin1(f);
        return QString();
    }();
    QString n = Q(name);
    QString lower = n.toLower();
    // Tested before the installed families, so a fixed-width request gets the mono substitute even
    // when the named face exists.
    if (lower.contains(QLatin1String("courier")) || lower.contains(QLatin1String("consol")) ||
        lower.contains(QLatin1String("mono")))
        return mono.isEmpty() ? n : mono;
    if (QFontDatabase::families().contains(n)) return n;
    return sans.isEmpty() ? n : sans;
}

}  // namespace

QFont ToQFont(const ui::Font& font) {
    QFont f(FamilyFor(font.Name()));
    // Points at the original's 96 dots per inch, so that designed bounds fit
    // whatever the screen reports.
    f.setPixelSize(std::max(6, (font.Size() * 96 + 36) / 72));
    FontStyles st = font.Style();
    f.setBold(st & fsBold);
    f.setItalic(st & fsItalic);
    f.setUnderline(st & fsUnderline);
    f.setStrikeOut(st & fsStrikeOut);
    return f;
}

bool IsDefaultFont(const ui::Font& font) {
    return font.Name() == "MS Sans Serif" && font.Size() == 8 && font.Style() == 0 &&
           (font.Color() == clWindowText || font.Color() == clBtnText);
}

std::string ShownText(const Edit& edit) {
    // A masked edit without a mask behaves like a plain one.
    if (auto* m = dynamic_cast<const MaskEdit*>(&edit)) return m->EditMask().empty() ? m->Text() : m->EditText();
    return edit.Text();
}

namespace {

// Code points of UTF-8 text.
std::u32string Decode(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())).toStdU32String(); }

}  // namespace

// Sums the UTF-16 width of the code points before pos. In a memo holding "a\r\nb", position 3 maps
// to 2, because the '\r' of a pair adds nothing. A pos past the end gives the full length, a
// negative one 0.
int ModelPosToQt(const std::string& text, int pos, bool memo) {
    std::u32string cps = Decode(text);
    int q = 0;
    for (int i = 0; i < pos && i < static_cast<int>(cps.size()); ++i) {
        char32_t c = cps[i];
        if (memo && c == U'\r' && i + 1 < static_cast<int>(cps.size()) && cps[i + 1] == U'\n') continue;
        q += c > 0xFFFF ? 2 : 1;
    }
    return q;
}

// Inverse walk: it stops once qpos units are consumed. In "a\r\nb" as a memo, 1 gives 1, before
// the '\r', and 2 gives 3, after the whole pair. A qpos inside a surrogate pair lands after that
// character.
int QtPosToModel(const std::string& text, int qpos, bool memo) {
    std::u32string cps = Decode(text);
    int q = 0, i = 0;
    for (; i < static_cast<int>(cps.size()) && q < qpos; ++i) {
        char32_t c = cps[i];
        if (memo && c == U'\r' && i + 1 < static_cast<int>(cps.size()) && cps[i + 1] == U'\n') continue;
        q += c > 0xFFFF ? 2 : 1;
    }
    return i;
}

// The caller returns normally either way and cannot tell that fn failed. An empty fn is reported
// too, since calling it throws std::bad_function_call.
void SafeCall(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korva: unhandled error in the window loop: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "korva: unhandled error in the window loop\n");
    }
}

// Appends to what the menu already holds, recursing for submenus. Separators and submenus need a
// QMenuBar or QMenu; plain actions go to any widget.
void BuildMenu(QWidget* menu, MenuItem* root, const std::function<void(MenuItem*)>& chosen) {
    if (!root) return;
    auto* bar = qobject_cast<QMenuBar*>(menu);
    auto* pop = qobject_cast<QMenu*>(menu);
    for (int i = 0; i < root->Count(); ++i) {
        MenuItem* item = root->Items(i);
        if (!item->Visible()) continue;
        if (item->IsLine()) {
            if (pop) pop->addSeparator();
            else if (bar) bar->addSeparator();
            continue;
        }
        QString text = Q(item->Caption());
        // An item with children becomes a submenu and gets no action of its own, so `chosen` is
        // not called for it.
        if (item->Count() > 0) {
            auto* sub = new QMenu(text, menu);
            sub->setEnabled(item->Enabled());
            BuildMenu(sub, item, chosen);
            if (pop) pop->addMenu(sub);
            else if (bar) bar->addMenu(sub);
            continue;
        }
        // The shortcut is shown but left to the model's key handling.
        if (item->ShortCut()) text += QLatin1Char('\t') + Q(ShortCutToText(item->ShortCut()));
        auto* act = new QAction(text, menu);
        act->setEnabled(item->Enabled());
        // Must precede setChecked, which QAction ignores while the action is not checkable.
        act->setCheckable(item->Checked() || item->AutoCheck() || item->RadioItem());
        act->setChecked(item->Checked());
        // The item is looked up again at the click, and nothing is called if the reference no
        // longer yields one. The lambda holds its own copy of `chosen`, as the parameter is only a
        // reference. With `menu` as context, the connection ends when the menu is destroyed.
        ComponentRef ref(item);
        QObject::connect(act, &QAction::triggered, menu, [ref, chosen] {
            if (auto* it = ref.As<MenuItem>()) chosen(it);
        });
        menu->addAction(act);
    }
}

}  // namespace ui::qt
