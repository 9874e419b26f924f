// Standard controls: label, edit, memo, check box, radio button and radio
// group, combo box, buttons (push and speed), group box, panel, scroll box
// and bevel. Typing goes through KeyPress so that filters, character case
// and maximum length behave as they do for a person.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/strings.h"
#include "platform/ui/controls.h"

namespace ui {

enum class CharCase { ecNormal, ecUpperCase, ecLowerCase };
enum class TextLayout { tlTop, tlCenter, tlBottom };

// Text is measured, cut and cased by platform/rtl/strings.h (rtl::Length,
// rtl::Copy, rtl::UpperCase).

// The frame of a captioned box (group box, radio group): two pixels and the
// caption's line at the top.
TRect CaptionFrameInsets(const Control& box);

class Label : public Control {
public:
    explicit Label(Component* owner);
    const char* ClassName() const override { return "TLabel"; }
    WidgetKind Widget() const override { return WidgetKind::Label; }
    Property<bool> AutoSize;
    Property<ui::Alignment> Alignment;
    Property<bool> WordWrap;
    Property<bool> Transparent;
    Property<TextLayout> Layout;
    Property<Control*> FocusControl;  // Alt + its hot key focuses this control

protected:
    void Notification(Component* component, Operation operation) override;
};

// The single-line edit. Text changes (typed or assigned) fire OnChange;
// typing respects ReadOnly, MaxLength and CharCase.
class Edit : public Control {
public:
    explicit Edit(Component* owner);
    const char* ClassName() const override { return "TEdit"; }
    WidgetKind Widget() const override { return WidgetKind::Edit; }
    bool IsFocusable() const override { return true; }

    Property<std::string> Text;
    Property<ui::CharCase> CharCase;
    Property<int> MaxLength;  // 0: no limit
    Property<bool> ReadOnly;
    Property<char> PasswordChar;  // 0: plain text
    Property<bool> AutoSelect;
    Property<bool> Modified;
    Property<ui::Alignment> Alignment;
    Property<int> SelStart;   // caret, in characters
    Property<int> SelLength;  // selected characters after SelStart
    NotifyEvent OnChange;

    void SelectAll();
    void Clear() { Text = std::string(); }
    virtual std::string SelText() const;
    // Replaces the selection as typing or pasting would.
    void SetSelText(const std::string& text);
    // Clipboard commands, as Ctrl+C, Ctrl+X and Ctrl+V give them.
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

    void DoEnter() override;
    void KeyDown(Word& key, ShiftState shift) override;
    void KeyPress(char32_t& key) override;

protected:
    // A number field that shows zero when it is entered: the first digit
    // typed takes the place of that zero wherever the caret is (a click may
    // have put it before the zero), so typing 30 into an empty field gives 30,
    // never 300. Derived number edits say so on entry; the first typed key
    // ends it.
    void ZeroOnEntry(bool zero) { zeroOnEntry_ = zero; }
    void TypeOverZero(char32_t key);
    // The text was changed; OnChange by default.
    virtual void Change();
    virtual std::string NormaliseText(const std::string& text) const;
    // Whether a typed character may go in; derived edits filter here.
    virtual bool AcceptChar(char32_t key) const;
    void StoreText(const std::string& text);
    // Caret positions run from 0 to this length (what the field shows).
    virtual int ShownLength() const;
    // Puts pasted text in place of the selection.
    virtual void Paste(const std::string& text);
    // Removes the selection (or the character after the caret) as Delete does.
    virtual void DeleteSelection();

private:
    // Moves the caret end of the selection, the other end staying put.
    void ExtendSelection(int caret);
    int anchor_ = 0;
    bool zeroOnEntry_ = false;
};

class Memo : public Edit {
public:
    explicit Memo(Component* owner);
    const char* ClassName() const override { return "TMemo"; }
    WidgetKind Widget() const override { return WidgetKind::Memo; }
    Strings Lines;  // kept in step with Text
    Property<bool> WantReturns;
    Property<bool> WantTabs;
    Property<bool> WordWrap;
    Property<int> ScrollBars;  // 0 none, 1 horizontal, 2 vertical, 3 both
    bool WantsReturn() const override { return WantReturns(); }
    EnterRole GetEnterRole() const override { return EnterRole::Memo; }
    void KeyPress(char32_t& key) override;

protected:
    void Change() override;

private:
    bool syncing_ = false;
    void LinesChanged();
};

enum class CheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// A click toggles the box; every change of Checked fires OnClick (as on the
// original, assigning Checked in code fires it too).
class CheckBox : public Control {
public:
    explicit CheckBox(Component* owner);
    const char* ClassName() const override { return "TCheckBox"; }
    WidgetKind Widget() const override { return WidgetKind::CheckBox; }
    bool IsFocusable() const override { return true; }
    Property<bool> Checked;
    Property<CheckBoxState> State;
    Property<bool> AllowGrayed;
    Property<ui::Alignment> Alignment;
    void KeyPress(char32_t& key) override;

protected:
    void DoClick() override;
    virtual void Toggle();
    bool clicking_ = false;
};

// Checking one radio button unchecks its siblings under the same parent.
class RadioButton : public Control {
public:
    explicit RadioButton(Component* owner);
    const char* ClassName() const override { return "TRadioButton"; }
    WidgetKind Widget() const override { return WidgetKind::RadioButton; }
    bool IsFocusable() const override { return true; }
    Property<bool> Checked;

protected:
    void DoClick() override;
    bool clicking_ = false;
};

// Items shown as radio buttons; ItemIndex -1 when none. Items can be
// disabled one by one. A change of ItemIndex fires OnClick.
class RadioGroup : public Control {
public:
    explicit RadioGroup(Component* owner);
    const char* ClassName() const override { return "TRadioGroup"; }
    WidgetKind Widget() const override { return WidgetKind::RadioGroup; }
    TRect ClientInsets() const override { return CaptionFrameInsets(*this); }
    bool IsFocusable() const override { return true; }
    Strings Items;
    Property<int> ItemIndex;
    Property<int> Columns;
    bool ItemEnabled(int index) const;
    void SetItemEnabled(int index, bool enabled);
    // A person choosing an item: nothing for a disabled item or group.
    void ClickItem(int index);

protected:
    virtual void ItemIndexChanged();
    std::vector<bool> disabled_;
};

enum class ComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

using OwnerDrawState = unsigned;
constexpr OwnerDrawState odSelected = 1, odFocused = 2, odDisabled = 4, odComboBoxEdit = 8;

// An owner-drawn list's handler: it paints item Index on the list's Canvas
// in Rect (the item's own rectangle, from 0,0).
using DrawItemEvent = std::function<void(Control* Control, int Index, const TRect& Rect, OwnerDrawState State)>;

// What a person sees in one item of a list after its owner drew it.
struct ItemPaint {
    std::string Text;
    TColor FontColor = clWindowText;
    TColor BrushColor = clWindow;
};

// Items with an index; a drop-down list shows only its items, a drop-down
// also takes free text.
class ComboBox : public Control {
public:
    explicit ComboBox(Component* owner);
    const char* ClassName() const override { return "TComboBox"; }
    WidgetKind Widget() const override { return WidgetKind::ComboBox; }
    bool IsFocusable() const override { return true; }
    Strings Items;
    Property<int> ItemIndex;
    Property<std::string> Text;
    Property<ComboBoxStyle> Style;
    Property<int> DropDownCount;
    Property<ui::CharCase> CharCase;
    Property<bool> Sorted;
    NotifyEvent OnChange;
    NotifyEvent OnSelect;
    NotifyEvent OnDropDown;
    NotifyEvent OnCloseUp;
    // Runs for each item shown while Style is one of the owner-drawn ones;
    // the handler draws on Canvas.
    DrawItemEvent OnDrawItem;
    ui::Canvas Canvas;
    int ItemHeight = 16;
    bool OwnerDrawn() const {
        return Style() == ComboBoxStyle::csOwnerDrawFixed || Style() == ComboBoxStyle::csOwnerDrawVariable;
    }
    // The owner-drawn styles are drop-down lists too: no free text.
    bool ListOnly() const { return Style() == ComboBoxStyle::csDropDownList || OwnerDrawn(); }
    // Item `index` as it is shown, selected (highlighted) or not: the owner's
    // drawing when the list is owner-drawn, else its text in the usual colours.
    ItemPaint PaintItem(int index, bool selected);
    // A person picking an item from the list: ItemIndex, OnChange, OnSelect.
    void Select(int index);
    bool SelectText(const std::string& text);
    void KeyPress(char32_t& key) override;
    void KeyDown(Word& key, ShiftState shift) override;

protected:
    virtual void Change();
    void ItemsChanged();
};

// Push button: its ModalResult is given to the form before OnClick.
class Button : public Control {
public:
    explicit Button(Component* owner);
    const char* ClassName() const override { return "TButton"; }
    WidgetKind Widget() const override { return WidgetKind::Button; }
    bool IsFocusable() const override { return true; }
    Property<ui::ModalResult> ModalResult;
    Property<bool> Default;
    Property<bool> Cancel;
    void KeyPress(char32_t& key) override;

protected:
    void DoClick() override;
};

class BitBtn : public Button {
public:
    explicit BitBtn(Component* owner) : Button(owner), Glyph(this, prop::Glyph), Kind(this, "Kind", 0) {}
    const char* ClassName() const override { return "TBitBtn"; }
    Property<std::string> Glyph;  // image file or resource name
    Property<int> Kind;
};

enum class ButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// Speed button: never takes the focus (so the exit check of the focused
// field does not run when it is clicked, as on the original).
class SpeedButton : public Control {
public:
    explicit SpeedButton(Component* owner);
    const char* ClassName() const override { return "TSpeedButton"; }
    WidgetKind Widget() const override { return WidgetKind::SpeedButton; }
    Property<bool> Flat;
    Property<std::string> Glyph;
    Property<ButtonLayout> Layout;
    Property<int> GroupIndex;
    Property<bool> Down;
    Property<bool> AllowAllUp;
    Property<ui::ModalResult> ModalResult;
    Property<int> NumGlyphs;

protected:
    void DoClick() override;
};

class GroupBox : public Control {
public:
    explicit GroupBox(Component* owner) : Control(owner) {}
    const char* ClassName() const override { return "TGroupBox"; }
    WidgetKind Widget() const override { return WidgetKind::GroupBox; }
    TRect ClientInsets() const override { return CaptionFrameInsets(*this); }
};

enum class BevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class Panel : public Control {
public:
    explicit Panel(Component* owner);
    const char* ClassName() const override { return "TPanel"; }
    WidgetKind Widget() const override { return WidgetKind::Panel; }
    Property<BevelCut> BevelInner;
    Property<BevelCut> BevelOuter;
    Property<int> BevelWidth;
    Property<int> BorderWidth;
    Property<ui::Alignment> Alignment;
    Property<bool> ParentColor;
    // The border and both bevels.
    TRect ClientInsets() const override;
};

class ScrollBox : public Control {
public:
    explicit ScrollBox(Component* owner) : Control(owner), AutoScroll(this, "AutoScroll", true) {}
    const char* ClassName() const override { return "TScrollBox"; }
    WidgetKind Widget() const override { return WidgetKind::ScrollBox; }
    TRect ClientInsets() const override { return TRect{2, 2, 2, 2}; }
    Property<bool> AutoScroll;
};

enum class BevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };

class Bevel : public Control {
public:
    explicit Bevel(Component* owner)
        : Control(owner), Shape(this, prop::Shape, BevelShape::bsBox), Style(this, prop::Style, BevelCut::bvLowered) {}
    const char* ClassName() const override { return "TBevel"; }
    WidgetKind Widget() const override { return WidgetKind::Bevel; }
    Property<BevelShape> Shape;
    Property<BevelCut> Style;
};

}  // namespace ui
