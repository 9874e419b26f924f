// The component model's classes by name only, for a header that passes
// them by pointer or reference and need not see them whole.
#pragma once

namespace ui {
class Button;
class ColorLog;
class ComboBox;
class Component;
class Control;
class DBGrid;
class DBText;
class Label;
class Memo;
class MenuItem;
class PopupMenu;
class Timer;
}  // namespace ui
