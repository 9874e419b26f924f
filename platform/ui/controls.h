// Control: the visual component. Parent and bounds, visibility and enabled
// state, font and colour, tab order and focus, the mouse and keyboard events,
// and the rule every interaction relies on: Click() on a disabled or hidden
// control does nothing. Also the headless canvas handed to custom-draw events.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/component.h"

namespace ui {

class Form;
class PopupMenu;

class Font {
public:
    explicit Font(Component* owner)
        : Color(owner, prop::FontColor, clWindowText), Style(owner, prop::FontStyle, 0),
          Size(owner, prop::FontSize, 8), Name(owner, prop::FontName, "MS Sans Serif") {}
    Property<TColor> Color;
    Property<FontStyles> Style;
    Property<int> Size;
    Property<std::string> Name;
};

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

// A picture in memory: its PNG bytes and its size in pixels.
struct Bitmap {
    std::vector<uint8_t> Data;
    int Width = 0, Height = 0;
    bool Empty() const { return Data.empty(); }
};

// What a custom-draw handler sets: the font and brush of one cell, and
// whether it filled the cell, wrote its own text or drew pictures. The grid reads it back
// to paint; tests read it to see what a person would see.
struct Canvas {
    struct FontState {
        TColor Color = clWindowText;
        FontStyles Style = 0;
        int Size = 8;
        std::string Name = "MS Sans Serif";
    } Font;
    struct BrushState {
        TColor Color = clWindow;
    } Brush;
    bool Filled = false;       // FillRect ran
    std::string TextWritten;   // TextOut/TextRect text, when a handler drew its own
    bool TextDrawn = false;
    // The pictures a handler drew, where it drew them (in the rectangle it
    // was handed).
    struct Drawing {
        int X = 0, Y = 0;
        Bitmap Picture;
    };
    std::vector<Drawing> Drawings;
    void FillRect(const TRect&) { Filled = true; }
    void TextOut(int, int, const std::string& text) { TextWritten = text; TextDrawn = true; }
    void TextRect(const TRect&, int, int, const std::string& text) { TextOut(0, 0, text); }
    void Draw(int x, int y, const Bitmap& picture) {
        if (!picture.Empty()) Drawings.push_back({x, y, picture});
    }
};

// What a control is, for the Enter rules of forms.
enum class EnterRole { Other, DataGrid, Memo, GridSite };

class EInvalidOperation : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

class Control;

// The family of widget that shows a control: the toolkit front gives each its
// widget, so it never has to guess a control's kind from its class.
enum class WidgetKind {
    Form, Label, Edit, Memo, CheckBox, RadioButton, RadioGroup, ComboBox, Button, SpeedButton,
    GroupBox, Panel, Bevel, ScrollBox, Image, Shape, Splitter, ColorLog, PageControl, TabSheet,
    StatusBar, ProgressBar, ToolBar, Grid, LookupCombo, ListView, Container,
};

// The alignment rule of the original: aligned children share the client
// area top first, then bottom, left and right (each group in the order of
// its position), and the alClient ones take what is left. Gives every
// visible aligned child its rectangle; `area` shrinks to what is left.
// Control::BoundsRect and the Qt front both place by this. With `giveWay`
// the columns beside the client give up spare width to its fields (a
// screen narrower than the design); without it the design's own places.
std::vector<std::pair<Control*, TRect>> AlignControls(const std::vector<Control*>& children, TRect& area,
                                                      bool giveWay = true);
// The width a control's own fields need to be seen whole.
int NeededWidth(const Control* c);

class Control : public Component {
public:
    explicit Control(Component* owner);
    ~Control() override;
    const char* ClassName() const override { return "TControl"; }
    virtual WidgetKind Widget() const { return WidgetKind::Container; }

    Property<Control*> Parent;
    Property<int> Left, Top, Width, Height;
    Property<ui::Align> Align;
    Property<ui::Anchors> Anchors;
    Property<bool> Visible;
    Property<bool> Enabled;
    Property<std::string> Caption;
    Property<std::string> Hint;
    Property<bool> ShowHint;
    ui::Font Font;
    Property<TColor> Color;
    Property<bool> ParentFont;
    Property<int> TabOrder;
    Property<bool> TabStop;
    Property<ui::PopupMenu*> PopupMenu;
    Property<TCursor> Cursor;
    // The search button beside an edit: F3 in the control clicks it (which
    // does nothing while the button is disabled).
    Property<Control*> SearchButton;

    NotifyEvent OnClick;
    NotifyEvent OnDblClick;
    NotifyEvent OnEnter;
    NotifyEvent OnExit;
    KeyEvent OnKeyDown;
    KeyEvent OnKeyUp;
    KeyPressEvent OnKeyPress;

    int ControlCount() const { return static_cast<int>(children_.size()); }
    Control* Controls(int index) const { return children_.at(index); }
    const std::vector<Control*>& ControlList() const { return children_; }
    void SetBounds(int left, int top, int width, int height);

    // Where the control sits in its parent's client area: its own bounds,
    // or for an aligned control the place its alignment gives it there.
    virtual TRect BoundsRect() const;
    // The area the children share, in the control's own coordinates: the
    // control less its frame (a panel's bevels, a group box's caption line).
    virtual TRect ClientRect() const;
    // That frame, as distances from each edge.
    virtual TRect ClientInsets() const { return {}; }

    // Own state and that of every parent below the form.
    bool IsEnabled() const;
    bool IsVisible() const;
    // Whether this kind of control takes the keyboard (windowed controls do;
    // labels, speed buttons, images and bevels do not).
    virtual bool IsFocusable() const { return false; }
    bool CanFocus() const;
    bool Focused() const;
    // Moves the focus here through the form, running the exit check of the
    // control that had it (which may refuse by raising) and then OnEnter.
    // Raises EInvalidOperation when the control cannot take the focus.
    void SetFocus();
    Form* ParentForm() const;

    // Runs OnClick; nothing at all when the control is disabled or hidden.
    virtual void Click();
    void DblClick();

    // Focus and keyboard hooks the form calls; derived controls extend them.
    virtual void DoEnter();
    virtual void DoExit();
    virtual void KeyDown(Word& key, ShiftState shift);
    virtual void KeyPress(char32_t& key);
    // Checks the value typed so far as leaving the control would, raising
    // when it is refused: a click on a control that takes no focus (a tool
    // button) must not act on a value the field still refuses.
    virtual void ValidateEdit() {}
    // Esc: gives the control back the value it had before the clerk typed
    // into it (the form calls it before Esc does anything else, so leaving
    // never stumbles on text the field refuses). True when something was
    // given back.
    virtual bool UndoTyping() { return false; }
    // The control keeps Enter for itself (a memo's line break, a grid's
    // editor) so the Enter-moves-focus rules leave it alone.
    virtual bool WantsReturn() const { return false; }
    virtual EnterRole GetEnterRole() const { return EnterRole::Other; }
    // A data grid moves its selected column on Enter (last wraps to first).
    virtual void EnterInGrid() {}

protected:
    virtual void DoClick();
    void Notification(Component* component, Operation operation) override;

private:
    friend class Form;
    void SetParentControl(Control* parent);
    std::vector<Control*> children_;
    // A Form, from its construction to its destruction: ParentForm asks it
    // of each parent instead of a dynamic cast.
    bool isForm_ = false;
};

}  // namespace ui
