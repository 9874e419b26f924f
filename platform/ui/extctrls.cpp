// Extra controls: masked edit, date, number and spin edits, the coloured log,
// images and the timer.
#include "platform/ui/extctrls.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/rtl/clock.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"

namespace ui {

namespace {
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
}  // namespace

// ---------------------------------------------------------------- MaskEdit

MaskEdit::MaskEdit(Component* owner)
    : Edit(owner), EditMask(this, prop::EditMask, std::string(), [](Component& c, const std::string& v) {
          auto& self = static_cast<MaskEdit&>(c);
          std::string old = self.Text();
          self.EditMask.Set(v);
          self.mask_ = rtl::EditMask(v);
          self.StoreText(old);
      }) {}

std::string MaskEdit::NormaliseText(const std::string& text) const {
    std::string t = Edit::NormaliseText(text);
    if (mask_.Length() == 0) return t;
    return mask_.Value(mask_.Fit(t));
}

std::string MaskEdit::EditText() const {
    if (mask_.Length() == 0) return Text();
    return mask_.Fit(Text());
}

bool MaskEdit::IsEmptyMask() const {
    const std::u32string shown = rtl::Utf8Decode(mask_.Fit(Text()));
    for (int i = mask_.NextInput(0); i >= 0; i = mask_.NextInput(i + 1))
        if (shown[i] != mask_.Blank()) return false;
    return true;
}

std::u32string MaskEdit::Shown() const { return rtl::Utf8Decode(mask_.Fit(Text())); }

int MaskEdit::ShownLength() const { return mask_.Length() == 0 ? Edit::ShownLength() : mask_.Length(); }

std::string MaskEdit::SelText() const {
    if (mask_.Length() == 0) return Edit::SelText();
    return rtl::Copy(EditText(), SelStart() + 1, SelLength());
}

int MaskEdit::TypingStart(const std::u32string& shown) const {
    const int start = std::clamp(SelStart(), 0, mask_.Length());
    if (SelLength() > 0) return start;
    // A caret past what was typed (a click right of the text) types at the
    // blank after the last character, not past the mask's end.
    int filled = 0;
    for (int i = mask_.NextInput(0); i >= 0; i = mask_.NextInput(i + 1))
        if (shown[i] != mask_.Blank()) filled = i + 1;
    return std::min(start, filled);
}

void MaskEdit::BlankRange(std::u32string& shown, int from, int to) const {
    for (int i = std::max(0, from); i < to && i < static_cast<int>(shown.size()); ++i)
        if (!mask_.IsLiteral(i)) shown[i] = mask_.Blank();
}

bool MaskEdit::Put(std::u32string& shown, int& caret, char32_t c) const {
    const int pos = mask_.NextInput(std::max(0, caret));
    if (pos < 0 || !mask_.Accepts(pos, c)) return false;
    shown[pos] = mask_.Convert(pos, c);
    const int next = mask_.NextInput(pos + 1);
    caret = next < 0 ? pos + 1 : next;
    return true;
}

void MaskEdit::Store(const std::u32string& shown, int caret) {
    Modified = true;
    SelLength.Set(0);
    StoreText(mask_.Value(rtl::Utf8Encode(shown)));
    SelStart.Set(std::clamp(caret, 0, ShownLength()));
}

void MaskEdit::KeyPress(char32_t& key) {
    if (mask_.Length() == 0) {
        Edit::KeyPress(key);
        return;
    }
    Control::KeyPress(key);
    if (!key || ReadOnly()) return;
    std::u32string shown = Shown();
    const int start = TypingStart(shown);
    const int end = std::min(start + SelLength(), mask_.Length());
    if (key == 8) {
        if (end > start) {
            BlankRange(shown, start, end);
            Store(shown, start);
            return;
        }
        const int prev = start > 0 ? mask_.PrevInput(start - 1) : -1;
        if (prev < 0) return;
        shown[prev] = mask_.Blank();
        Store(shown, prev);
        return;
    }
    if (key < 32) return;
    int caret = start;
    std::u32string typed = shown;
    if (!Put(typed, caret, key)) return;  // refused: the field stays as it was
    if (end > start) {
        // The rest of the selection goes blank; the typed character stays.
        const int at = mask_.NextInput(start);
        BlankRange(typed, at + 1, end);
    }
    Store(typed, caret);
}

void MaskEdit::DeleteSelection() {
    if (mask_.Length() == 0) return Edit::DeleteSelection();
    std::u32string shown = Shown();
    const int start = std::clamp(SelStart(), 0, mask_.Length());
    int end = std::min(start + SelLength(), mask_.Length());
    if (end == start) {
        const int at = mask_.NextInput(start);
        if (at < 0) return;
        end = at + 1;
    }
    BlankRange(shown, start, end);
    Store(shown, start);
}

void MaskEdit::Paste(const std::string& text) {
    if (mask_.Length() == 0) return Edit::Paste(text);
    std::u32string shown = Shown();
    const int start = TypingStart(shown);
    BlankRange(shown, start, std::min(start + SelLength(), mask_.Length()));
    int caret = start;
    // The pasted literals are skipped where they match; what fits no
    // position is left out.
    for (char32_t c : rtl::Utf8Decode(text)) {
        if (caret < mask_.Length() && mask_.IsLiteral(caret) && shown[caret] == c) {
            ++caret;
            continue;
        }
        int at = caret;
        if (Put(shown, at, c)) caret = at;
    }
    Store(shown, caret);
}

// ---------------------------------------------------------------- DateEdit

DateEdit::DateEdit(Component* owner)
    : MaskEdit(owner), Date(this, prop::Date, 0.0, [](Component& c, const rtl::TDateTime& v) {
          auto& self = static_cast<DateEdit&>(c);
          rtl::TDateTime d = std::floor(v);
          self.Date.Set(d);
          if (self.syncing_) return;
          rtl::Restore syncing(self.syncing_, true);
          self.Text = d == 0 ? std::string() : rtl::DateToStr(d);
      }) {
    EditMask = kDateMask;
}

void DateEdit::Change() {
    if (!syncing_) {
        syncing_ = true;
        rtl::TDateTime d = 0;
        if (!IsEmptyMask() && rtl::TryStrToDate(Text(), d)) Date.Set(d);
        else if (IsEmptyMask()) Date.Set(0);
        syncing_ = false;
    }
    MaskEdit::Change();
}

void DateEdit::ValidateEdit() {
    if (!IsEmptyMask()) {
        rtl::TDateTime d = 0;
        if (!rtl::TryStrToDate(Text(), d)) {
            SelectAll();
            throw rtl::EConvertError("'" + EditText() + "' não é uma data válida");
        }
        Date = d;
    } else {
        Date = 0.0;
    }
}

void DateEdit::DoExit() {
    ValidateEdit();
    MaskEdit::DoExit();
}

// ---------------------------------------------------------------- NumericEdit

NumericEdit::NumericEdit(Component* owner)
    : Edit(owner), Value(this, prop::Value, 0.0, [](Component& c, const double& v) {
          auto& self = static_cast<NumericEdit&>(c);
          self.Value.Set(v);
          if (self.syncing_) return;
          self.syncing_ = true;
          self.Text = self.Shown(self.editing_);
          self.syncing_ = false;
      }),
      DecimalPlaces(this, prop::DecimalPlaces, 2), DisplayFormat(this, prop::DisplayFormat), MinValue(this, prop::MinValue, 0.0),
      MaxValue(this, prop::MaxValue, 0.0) {
    Alignment.Set(ui::Alignment::taRightJustify);
    syncing_ = true;
    Text.Set(Shown(false));
    syncing_ = false;
}

std::string NumericEdit::Shown(bool editing) const {
    std::string mask = "0";
    if (DecimalPlaces() > 0) mask += "." + std::string(DecimalPlaces(), '0');
    if (!editing && !DisplayFormat().empty()) return rtl::FormatFloat(DisplayFormat(), Value());
    return rtl::FormatFloat(mask, Value());
}

bool NumericEdit::AcceptChar(char32_t key) const {
    if (key == 8) return true;
    char dec = rtl::DefaultFormatSettings().DecimalSeparator;
    if (IsDigit(key) || key == '-') return Edit::AcceptChar(key);
    if (key == static_cast<char32_t>(dec))
        return DecimalPlaces() > 0 && Text().find(dec) == std::string::npos && Edit::AcceptChar(key);
    return false;
}

void NumericEdit::KeyPressFilter(char32_t& key) {
    // "," and "." both stand for the decimal separator.
    if (key == ',' || key == '.') key = static_cast<char32_t>(rtl::DefaultFormatSettings().DecimalSeparator);
}

void NumericEdit::KeyPress(char32_t& key) {
    KeyPressFilter(key);
    Edit::KeyPress(key);
}

void NumericEdit::Change() {
    if (!syncing_) {
        syncing_ = true;
        std::string t;
        char dec = rtl::DefaultFormatSettings().DecimalSeparator;
        for (char c : Text())
            if (IsDigit(static_cast<unsigned char>(c)) || c == dec) t += c;
        double v = t.empty() ? 0 : rtl::StrToFloatDef(t, 0);
        if (!Text().empty() && Text()[0] == '-') v = -v;
        Value.Set(v);
        syncing_ = false;
    }
    Edit::Change();
}

void NumericEdit::DoEnter() {
    editing_ = true;
    syncing_ = true;
    Text = Shown(true);
    syncing_ = false;
    entered_ = Value();
    Edit::DoEnter();
    ZeroOnEntry(Value() == 0);
}

bool NumericEdit::UndoTyping() {
    if (!editing_ || (Value() == entered_ && Text() == Shown(true))) return false;
    Value = entered_;
    syncing_ = true;
    Text = Shown(true);
    syncing_ = false;
    SelectAll();
    return true;
}

void NumericEdit::DoExit() {
    if (!(MinValue() == 0 && MaxValue() == 0) && (Value() < MinValue() || Value() > MaxValue())) {
        SelectAll();
        throw rtl::EAbort("Value out of range");
    }
    editing_ = false;
    syncing_ = true;
    Text = Shown(false);
    syncing_ = false;
    Edit::DoExit();
}

// ---------------------------------------------------------------- SpinEdit

SpinEdit::SpinEdit(Component* owner)
    : Edit(owner), Value(this, prop::Value, 0, [](Component& c, const int& v) {
          auto& self = static_cast<SpinEdit&>(c);
          int x = self.Clamp(v);
          self.Value.Set(x);
          if (self.syncing_) return;
          self.syncing_ = true;
          self.Text = std::to_string(x);
          self.syncing_ = false;
      }),
      MinValue(this, prop::MinValue, 0), MaxValue(this, prop::MaxValue, 0), Increment(this, prop::Increment, 1) {
    Text.Set("0");
}

int SpinEdit::Clamp(int v) const {
    if (MinValue() == 0 && MaxValue() == 0) return v;
    return std::max(MinValue(), std::min(MaxValue(), v));
}

bool SpinEdit::AcceptChar(char32_t key) const {
    return (key == 8 || IsDigit(key) || key == '-') && Edit::AcceptChar(key);
}

void SpinEdit::Change() {
    if (!syncing_) {
        syncing_ = true;
        Value.Set(Clamp(rtl::StrToIntDef(Text(), 0)));
        syncing_ = false;
    }
    Edit::Change();
}

void SpinEdit::KeyDown(Word& key, ShiftState shift) {
    if (key == VK_UP || key == VK_DOWN) {
        Control::KeyDown(key, shift);
        if (!key || ReadOnly()) return;
        Value = Value() + (key == VK_UP ? Increment() : -Increment());
        key = 0;
        return;
    }
    Edit::KeyDown(key, shift);
}

// ---------------------------------------------------------------- ColorLog

ColorLog::ColorLog(Component* owner) : Control(owner) {
    Color.Set(clWindow);
    TabStop.Set(true);
}

void ColorLog::Add(const std::string& text, TColor color, FontStyles style) {
    lines_.push_back({text, color, style});
    Notify(*this, prop::Lines);
}

void ColorLog::Clear() {
    lines_.clear();
    Notify(*this, prop::Lines);
}

std::string ColorLog::Text() const {
    std::string s;
    for (const auto& l : lines_) s += l.Text + "\r\n";
    return s;
}

// ---------------------------------------------------------------- Image

Image::Image(Component* owner)
    : Control(owner), Stretch(this, prop::Stretch, false), Center(this, prop::Center, false),
      Proportional(this, prop::Proportional, false), Transparent(this, prop::Transparent, false),
      StockPicture(this, prop::StockPicture, ui::StockPicture::spNone) {
    Width.Set(105);
    Height.Set(105);
}

void Image::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw rtl::EInOutError("Cannot open file \"" + path + "\"");
    LoadFromBytes(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

void Image::LoadFromBytes(std::vector<uint8_t> data) {
    picture_ = std::move(data);
    Notify(*this, prop::Picture);
}

void Image::ClearPicture() {
    if (picture_.empty()) return;
    picture_.clear();
    Notify(*this, prop::Picture);
}

Splitter::Splitter(Component* owner)
    : Control(owner), MinSize(this, prop::MinSize, 30), ResizeStyle(this, prop::ResizeStyle, true) {
    Align.Set(ui::Align::alLeft);
    Width.Set(3);
}

// ---------------------------------------------------------------- Timer

Timer::Timer(Component* owner)
    : Component(owner), Enabled(this, prop::Enabled, true,
                                [](Component& c, const bool& v) {
                                    auto& self = static_cast<Timer&>(c);
                                    self.Enabled.Set(v);
                                    self.Restart();
                                }),
      Interval(this, prop::Interval, 1000, [](Component& c, const int& v) {
          auto& self = static_cast<Timer&>(c);
          self.Interval.Set(v);
          self.Restart();
      }) {
    Restart();
}

Timer::~Timer() { Application->UnregisterTimer(this); }

void Timer::Restart() {
    // Setting Enabled or Interval starts the count again, as on the original.
    if (Enabled() && Interval() > 0) {
        due_ = rtl::MonotonicMs() + Interval();
        Application->RegisterTimer(this);
    } else {
        Application->UnregisterTimer(this);
    }
}

void Timer::Rearm(int64_t now) { due_ = now + Interval(); }

void Timer::Fire() {
    if (Enabled() && OnTimer) OnTimer(this);
}

}  // namespace ui
