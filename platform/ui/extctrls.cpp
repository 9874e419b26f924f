// Extra controls: edit masks, date, number and spin edits, the coloured log,
// images and the timer.
#include "platform/ui/extctrls.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/rtl/clock.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"

namespace ui {

namespace {
std::vector<std::string> Chars(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        out.push_back(text.substr(i, len));
        i += len;
    }
    return out;
}

char32_t FirstCp(const std::string& s) {
    if (s.empty()) return 0;
    unsigned char c = static_cast<unsigned char>(s[0]);
    if (c < 0x80) return c;
    int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    char32_t cp = len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < len && k < static_cast<int>(s.size()); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[k]) & 0x3F);
    return cp;
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0x24F); }
}  // namespace

// ---------------------------------------------------------------- masks

EditMaskFormat::EditMaskFormat(const std::string& mask) {
    std::string body = mask;
    // "mask;saveLiterals;blank": the last two fields are optional, one character each.
    size_t n = body.size();
    if (n >= 4 && body[n - 2] == ';' && body[n - 4] == ';') {
        saveLiterals_ = body[n - 3] != '0';
        blank_ = body[n - 1];
        body.resize(n - 4);
    } else if (n >= 2 && body[n - 2] == ';') {
        saveLiterals_ = body[n - 1] != '0';
        body.resize(n - 2);
    }
    int caseMode = 0;
    auto chars = Chars(body);
    for (size_t i = 0; i < chars.size(); ++i) {
        const std::string& ch = chars[i];
        if (ch == "!") continue;
        if (ch == ">") {
            caseMode = 1;
            continue;
        }
        if (ch == "<") {
            caseMode = caseMode == 1 && i + 1 < chars.size() && chars[i + 1] == ">" ? 0 : -1;
            if (caseMode == 0) ++i;
            continue;
        }
        Slot s;
        if (ch == "\\" && i + 1 < chars.size()) {
            s.literal = true;
            s.text = chars[++i];
        } else if (ch.size() == 1 && std::string("09LlAaCc#").find(ch[0]) != std::string::npos) {
            s.kind = ch[0];
            s.caseMode = caseMode;
        } else {
            s.literal = true;
            s.text = ch;
        }
        slots_.push_back(s);
    }
}

bool EditMaskFormat::Accepts(int slot, char32_t c) const {
    const Slot& s = slots_.at(slot);
    if (s.literal) return false;
    switch (s.kind) {
        case '0': case '9': return IsDigit(c);
        case '#': return IsDigit(c) || c == '+' || c == '-';
        case 'L': case 'l': return IsLetter(c);
        case 'A': case 'a': return IsLetter(c) || IsDigit(c);
        default: return c >= 32;
    }
}

bool EditMaskFormat::Required(int slot) const {
    const Slot& s = slots_.at(slot);
    return !s.literal && (s.kind == '0' || s.kind == 'L' || s.kind == 'A' || s.kind == 'C');
}

int EditMaskFormat::Upper(int slot) const { return slots_.at(slot).caseMode; }

std::string EditMaskFormat::Render(const std::vector<std::string>& values) const {
    std::string out;
    for (int i = 0; i < SlotCount(); ++i) {
        if (slots_[i].literal) out += slots_[i].text;
        else if (i < static_cast<int>(values.size()) && !values[i].empty()) out += values[i];
        else out += blank_;
    }
    return out;
}

std::string EditMaskFormat::Value(const std::vector<std::string>& values) const {
    std::string out;
    bool any = false;
    for (int i = 0; i < SlotCount(); ++i) {
        if (slots_[i].literal) {
            if (saveLiterals_) out += slots_[i].text;
        } else if (i < static_cast<int>(values.size()) && !values[i].empty()) {
            out += values[i];
            any = true;
        } else {
            out += ' ';
        }
    }
    if (!any && !saveLiterals_) return std::string();
    // Trailing blanks of a value without literals are dropped, as on the original.
    if (!saveLiterals_)
        while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::vector<std::string> EditMaskFormat::Parse(const std::string& text) const {
    std::vector<std::string> values(slots_.size());
    auto chars = Chars(text);
    size_t k = 0;
    for (int i = 0; i < SlotCount() && k < chars.size(); ++i) {
        if (slots_[i].literal) {
            if (chars[k] == slots_[i].text) ++k;
            continue;
        }
        // Skip characters that cannot go here (a literal of another form).
        while (k < chars.size() && !Accepts(i, FirstCp(chars[k])) && chars[k] != " " &&
               chars[k] != std::string(1, blank_))
            ++k;
        if (k >= chars.size()) break;
        if (chars[k] != " " && chars[k] != std::string(1, blank_)) {
            std::string c = chars[k];
            if (slots_[i].caseMode > 0) c = UpperCaseText(c);
            else if (slots_[i].caseMode < 0) c = LowerCaseText(c);
            values[i] = c;
        }
        ++k;
    }
    return values;
}

// ---------------------------------------------------------------- MaskEdit

MaskEdit::MaskEdit(Component* owner)
    : Edit(owner), EditMask(this, "EditMask", std::string(), [](Component& c, const std::string& v) {
          auto& self = static_cast<MaskEdit&>(c);
          std::string old = self.Text();
          self.EditMask.Set(v);
          self.format_ = EditMaskFormat(v);
          self.StoreText(old);
      }) {}

std::string MaskEdit::NormaliseText(const std::string& text) const {
    std::string t = Edit::NormaliseText(text);
    if (format_.Empty()) return t;
    return format_.Value(format_.Parse(t));
}

std::string MaskEdit::EditText() const {
    if (format_.Empty()) return Text();
    return format_.Render(format_.Parse(Text()));
}

bool MaskEdit::IsEmptyMask() const {
    for (const auto& v : format_.Parse(Text()))
        if (!v.empty()) return false;
    return true;
}

void MaskEdit::KeyPress(char32_t& key) {
    if (format_.Empty()) {
        Edit::KeyPress(key);
        return;
    }
    Control::KeyPress(key);
    if (!key || ReadOnly()) return;
    auto values = format_.Parse(Text());
    if (SelLength() > 0 && SelLength() >= Utf8Length(EditText())) {
        // All selected: typing replaces the whole value.
        values.assign(values.size(), std::string());
        SelLength.Set(0);
    }
    if (key == 8) {
        for (int i = format_.SlotCount() - 1; i >= 0; --i)
            if (!values[i].empty()) {
                values[i].clear();
                break;
            }
    } else {
        int slot = -1;
        for (int i = 0; i < format_.SlotCount(); ++i) {
            if (format_.Accepts(i, key) || (!values[i].empty())) {
                if (values[i].empty() && format_.Accepts(i, key)) {
                    slot = i;
                    break;
                }
            }
        }
        if (slot < 0) return;  // refused
        std::string c = Utf8Of(key);
        if (format_.Upper(slot) > 0) c = UpperCaseText(c);
        else if (format_.Upper(slot) < 0) c = LowerCaseText(c);
        values[slot] = c;
    }
    Modified = true;
    StoreText(format_.Value(values));
    SelStart.Set(Utf8Length(EditText()));
}

// ---------------------------------------------------------------- DateEdit

DateEdit::DateEdit(Component* owner)
    : MaskEdit(owner), Date(this, "Date", 0.0, [](Component& c, const rtl::TDateTime& v) {
          auto& self = static_cast<DateEdit&>(c);
          rtl::TDateTime d = std::floor(v);
          self.Date.Set(d);
          if (self.syncing_) return;
          self.syncing_ = true;
          try {
              self.Text = d == 0 ? std::string() : rtl::DateToStr(d);
          } catch (...) {
              self.syncing_ = false;
              throw;
          }
          self.syncing_ = false;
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
    : Edit(owner), Value(this, "Value", 0.0, [](Component& c, const double& v) {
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
    : Edit(owner), Value(this, "Value", 0, [](Component& c, const int& v) {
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
    Notify(*this, "Lines");
}

void ColorLog::Clear() {
    lines_.clear();
    Notify(*this, "Lines");
}

std::string ColorLog::Text() const {
    std::string s;
    for (const auto& l : lines_) s += l.Text + "\r\n";
    return s;
}

// ---------------------------------------------------------------- Image

Image::Image(Component* owner)
    : Control(owner), Stretch(this, "Stretch", false), Center(this, "Center", false),
      Proportional(this, "Proportional", false), Transparent(this, "Transparent", false) {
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
    Notify(*this, "Picture");
}

void Image::ClearPicture() {
    if (picture_.empty()) return;
    picture_.clear();
    Notify(*this, "Picture");
}

Splitter::Splitter(Component* owner)
    : Control(owner), MinSize(this, "MinSize", 30), ResizeStyle(this, "ResizeStyle", true) {
    Align.Set(ui::Align::alLeft);
    Width.Set(3);
}

// ---------------------------------------------------------------- Timer

Timer::Timer(Component* owner)
    : Component(owner), Enabled(this, "Enabled", true,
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
