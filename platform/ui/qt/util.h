// Small conversions shared by the Qt front: texts, colours, fonts, caret
// positions between the model's code points and Qt's UTF-16, menus, and the
// guard that keeps exceptions out of Qt's event loop.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include <functional>
#include <string>

#include "platform/ui/controls.h"

class QWidget;

namespace ui {
class Edit;
class MenuItem;
}  // namespace ui

namespace ui::qt {

inline QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string S(const QString& s) { return s.toUtf8().toStdString(); }

// $00BBGGRR or a system colour, read against a palette.
QColor ToQColor(TColor color, const QPalette& palette, QPalette::ColorRole fallback);
QFont ToQFont(const ui::Font& font);
bool IsDefaultFont(const ui::Font& font);

// What an edit shows: masked edits show their literals and blanks.
std::string ShownText(const Edit& edit);
// Caret positions: the model counts code points (a memo's "\r\n" as two),
// Qt counts UTF-16 units (a memo's line break as one).
int ModelPosToQt(const std::string& text, int pos, bool memo = false);
int QtPosToModel(const std::string& text, int qpos, bool memo = false);

// Runs a model call from a Qt callback: nothing may leave it, since Qt's
// event loop cannot carry exceptions. What escapes the Application's own
// handling is reported on standard error.
void SafeCall(const std::function<void()>& fn);

// Fills a menu bar or pop-up (any QWidget taking actions) from a menu item's
// children; a chosen item is passed to `chosen`.
void BuildMenu(QWidget* menu, MenuItem* root, const std::function<void(MenuItem*)>& chosen);

}  // namespace ui::qt
