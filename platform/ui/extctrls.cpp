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

void MaskEdit::KeyPress(char32_t& key) {
    if (mask_.Length() == 0) {
        Edit::KeyPress(key);
        return;
    }
    Control::KeyPress(key);
    if (!key || ReadOnly()) return;
    std::u32string shown = rtl::Utf8Decode(mask_.Fit(Text()));
    const char32_t blank = mask_.Blank();
    if (SelLength() > 0 && SelLength() >= static_cast<int>(shown.size())) {
        // All selected: typing replaces the whole value.
        shown = rtl::Utf8Decode(mask_.EmptyText());
        SelLength.Set(0);
    }
    if (key == 8) {
        for (int i = mask_.PrevInput(mask_.Length() - 1); i >= 0; i = mask_.PrevInput(i - 1))
            if (shown[i] != blank) {
                shown[i] = blank;
                break;
            }
    } else {
        // The first empty position that takes the character.
        int pos = -1;
        for (int i = mask_.NextInput(0); i >= 0; i = mask_.NextInput(i + 1))
            if (shown[i] == blank && mask_.Accepts(i, key)) {
                pos = i;
                break;
            }
        if (pos < 0) return;  // refused
        shown[pos] = mask_.Convert(pos, key);
    }
    Modified = true;
    StoreText(mask_.Value(rtl::Utf8Encode(shown)));
    SelStart.Set(rtl::Length(EditText()));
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
    EditMask = "!99/99/9999;1;_";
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

void DateEdit::DoExit() {
    if (!IsEmptyMask()) {
        rtl::TDateTime d = 0;
        if (!rtl::TryStrToDate(Text(), d))
            throw rtl::EConvertError("'" + EditText() + "' is not a valid date");
        Date = d;
    } else {
        Date = 0.0;
    }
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
      DecimalPlaces(this, "DecimalPlaces", 2), DisplayFormat(this, "DisplayFormat"), MinValue(this, "MinValue", 0.0),
      MaxValue(this, "MaxValue", 0.0) {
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
    Edit::DoEnter();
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
      MinValue(this, "MinValue", 0), MaxValue(this, "MaxValue", 0), Increment(this, "Increment", 1) {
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
      Proportional(this, prop::Proportional, false), Transparent(this, prop::Transparent, false) {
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
    : Control(owner), MinSize(this, "MinSize", 30), ResizeStyle(this, "ResizeStyle", true) {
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
      Interval(this, "Interval", 1000, [](Component& c, const int& v) {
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
