// Extra controls: masked edit, date edit (the empty mask reads as no date),
// numeric and currency edits, spin edit, the coloured log, image, splitter,
// shape, and the timer driven by the rtl clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/mask.h"
#include "platform/ui/stdctrls.h"

namespace ui {

// A masked edit. EditMask is "picture;saveLiterals;blank", e.g.
// "!99/99/9999;1;_" or "99.999.999/9999-99;0;_" (see rtl::EditMask); Text is
// the stored value, with or without the literals as the mask says.
class MaskEdit : public Edit {
public:
    explicit MaskEdit(Component* owner);
    const char* ClassName() const override { return "TMaskEdit"; }
    Property<std::string> EditMask;
    // The text with literals and blanks, as shown while editing.
    std::string EditText() const;
    // No input position holds a character.
    bool IsEmptyMask() const;
    std::string SelText() const override;
    // Typing overwrites the input position at (or after) the caret; Delete
    // and Backspace blank positions: the literals never move.
    void KeyPress(char32_t& key) override;

protected:
    std::string NormaliseText(const std::string& text) const override;
    int ShownLength() const override;
    void Paste(const std::string& text) override;
    void DeleteSelection() override;
    rtl::EditMask mask_{std::string()};

private:
    std::u32string Shown() const;
    // Where typing at the caret goes in.
    int TypingStart(const std::u32string& shown) const;
    // Blanks the input positions in [from, to).
    void BlankRange(std::u32string& shown, int from, int to) const;
    // Puts c at the input position at or after caret; false when it does not fit.
    bool Put(std::u32string& shown, int& caret, char32_t c) const;
    void Store(const std::u32string& shown, int caret);
};

// The mask of every date field: day, month and year typed over the blanks.
inline constexpr char kDateMask[] = "!99/99/9999;1;_";

// A date field. Date() is 0 when the field is empty ("  /  /    ").
// Leaving the field with an impossible date raises EConvertError, so the
// focus stays in it.
class DateEdit : public MaskEdit {
public:
    explicit DateEdit(Component* owner);
    const char* ClassName() const override { return "TDateEdit"; }
    Property<rtl::TDateTime> Date;
    bool IsEmpty() const { return Date() == 0; }
    void DoExit() override;
    // An impossible date raises EConvertError "'31/02/2026' não é uma data
    // válida"; the text stays as typed.
    void ValidateEdit() override;

protected:
    void Change() override;

private:
    bool syncing_ = false;
};

// A number field: only digits, one decimal separator and a leading minus
// go in; leaving it shows the value with DecimalPlaces and, with a
// DisplayFormat, formatted by it ("###,###,##0.00").
class NumericEdit : public Edit {
public:
    explicit NumericEdit(Component* owner);
    const char* ClassName() const override { return "TNumericEdit"; }
    Property<double> Value;
    Property<int> DecimalPlaces;
    Property<std::string> DisplayFormat;
    Property<double> MinValue;
    Property<double> MaxValue;  // both 0: no range
    void DoEnter() override;
    void DoExit() override;
    // Esc: the value the field had when it was entered.
    bool UndoTyping() override;

protected:
    bool AcceptChar(char32_t key) const override;
    void KeyPressFilter(char32_t& key);
    void KeyPress(char32_t& key) override;
    void Change() override;
    std::string Shown(bool editing) const;

private:
    bool syncing_ = false;
    bool editing_ = false;
    double entered_ = 0;
};

class CurrencyEdit : public NumericEdit {
public:
    explicit CurrencyEdit(Component* owner) : NumericEdit(owner) { DisplayFormat.Set(",0.00"); }
    const char* ClassName() const override { return "TCurrencyEdit"; }
};

class SpinEdit : public Edit {
public:
    explicit SpinEdit(Component* owner);
    const char* ClassName() const override { return "TSpinEdit"; }
    Property<int> Value;
    Property<int> MinValue;
    Property<int> MaxValue;  // both 0: no range
    Property<int> Increment;
    void KeyDown(Word& key, ShiftState shift) override;

protected:
    bool AcceptChar(char32_t key) const override;
    void Change() override;

private:
    int Clamp(int v) const;
    bool syncing_ = false;
};

// A read-only log of coloured lines (progress and findings of long runs).
class ColorLog : public Control {
public:
    struct Line {
        std::string Text;
        TColor Color = clWindowText;
        FontStyles Style = 0;
    };
    explicit ColorLog(Component* owner);
    const char* ClassName() const override { return "TRichEdit"; }
    WidgetKind Widget() const override { return WidgetKind::ColorLog; }
    bool IsFocusable() const override { return true; }
    EnterRole GetEnterRole() const override { return EnterRole::Memo; }
    void Add(const std::string& text, TColor color = clWindowText, FontStyles style = 0);
    void Clear();
    int Count() const { return static_cast<int>(lines_.size()); }
    const Line& Lines(int index) const { return lines_.at(index); }
    const std::vector<Line>& AllLines() const { return lines_; }
    std::string Text() const;

private:
    std::vector<Line> lines_;
};

// The platform's own pictures an image shows while it holds none of its own:
// the icons of its message boxes.
enum class StockPicture { spNone, spError, spWarning, spInformation, spConfirmation };

class Image : public Control {
public:
    explicit Image(Component* owner);
    const char* ClassName() const override { return "TImage"; }
    WidgetKind Widget() const override { return WidgetKind::Image; }
    Property<bool> Stretch;
    Property<bool> Center;
    Property<bool> Proportional;
    Property<bool> Transparent;
    Property<ui::StockPicture> StockPicture;
    void LoadFromFile(const std::string& path);  // raises EInOutError when unreadable
    void LoadFromBytes(std::vector<uint8_t> data);
    void ClearPicture();
    const std::vector<uint8_t>& PictureData() const { return picture_; }
    bool HasPicture() const { return !picture_.empty(); }

private:
    std::vector<uint8_t> picture_;
};

// Pictures of one size kept by index, for controls and handlers that draw
// them (a grid cell's icon).
class ImageList : public Component {
public:
    explicit ImageList(Component* owner, int width = 16, int height = 16)
        : Component(owner), width_(width), height_(height) {}
    const char* ClassName() const override { return "TImageList"; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Adds a PNG picture of the list's size; answers its index.
    int Add(std::vector<uint8_t> png) {
        pictures_.push_back(std::move(png));
        return static_cast<int>(pictures_.size()) - 1;
    }
    int Count() const { return static_cast<int>(pictures_.size()); }
    // The picture at `index`, or false (and an empty bitmap) when there is none.
    bool GetBitmap(int index, Bitmap& bitmap) const {
        bitmap = {};
        if (index < 0 || index >= Count()) return false;
        bitmap = {pictures_[index], width_, height_};
        return true;
    }

private:
    int width_, height_;
    std::vector<std::vector<uint8_t>> pictures_;
};

class Splitter : public Control {
public:
    explicit Splitter(Component* owner);
    const char* ClassName() const override { return "TSplitter"; }
    WidgetKind Widget() const override { return WidgetKind::Splitter; }
    Property<int> MinSize;
    Property<bool> ResizeStyle;
};

enum class ShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class Shape : public Control {
public:
    explicit Shape(Component* owner)
        : Control(owner), ShapeKind(this, prop::Shape, ShapeType::stRectangle), BrushColor(this, prop::BrushColor, clWhite),
          PenColor(this, prop::PenColor, clBlack) {}
    const char* ClassName() const override { return "TShape"; }
    WidgetKind Widget() const override { return WidgetKind::Shape; }
    Property<ShapeType> ShapeKind;
    Property<TColor> BrushColor;
    Property<TColor> PenColor;
};

// Fires OnTimer every Interval milliseconds of the rtl clock while enabled.
// The Application checks timers when it processes messages; a test advances
// its test clock and processes messages, and nothing ever sleeps.
class Timer : public Component {
public:
    explicit Timer(Component* owner);
    ~Timer() override;
    const char* ClassName() const override { return "TTimer"; }
    Property<bool> Enabled;
    Property<int> Interval;  // milliseconds
    NotifyEvent OnTimer;

    int64_t DueAt() const { return due_; }
    void Rearm(int64_t now);
    void Fire();

private:
    void Restart();
    int64_t due_ = 0;
};

}  // namespace ui
