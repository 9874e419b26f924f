// Standard controls: typing rules of edits, the check/radio states and the
// modal result of buttons.
#include "platform/ui/stdctrls.h"

#include <algorithm>

#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"

namespace ui {

namespace {

// The edit's character case, by the rtl's case tables (accents included).
std::string ApplyCase(const std::string& text, CharCase cc) {
    if (cc == CharCase::ecUpperCase) return rtl::UpperCase(text);
    if (cc == CharCase::ecLowerCase) return rtl::LowerCase(text);
    return text;
}

}  // namespace

TRect CaptionFrameInsets(const Control& box) {
    // The caption's line: 13 pixels for the 8-point font the forms use.
    const int line = box.Font.Size() * 5 / 3;
    return TRect{2, line + 2, 2, 2};
}

// ---------------------------------------------------------------- Label

Label::Label(Component* owner)
    : Control(owner), AutoSize(this, prop::AutoSize, true),
      Alignment(this, prop::Alignment, ui::Alignment::taLeftJustify), WordWrap(this, prop::WordWrap, false),
      Transparent(this, prop::Transparent, false), Layout(this, prop::Layout, TextLayout::tlTop),
      FocusControl(this, prop::FocusControl, nullptr, [](Component& c, Control* const& v) {
          auto& self = static_cast<Label&>(c);
          if (v) self.FreeNotification(v);
          self.FocusControl.Set(v);
      }) {
    Height.Set(13);
}

void Label::Notification(Component* component, Operation operation) {
    Control::Notification(component, operation);
    if (operation == Operation::opRemove && component == FocusControl()) FocusControl.Set(nullptr);
}

// ---------------------------------------------------------------- Edit

Edit::Edit(Component* owner)
    : Control(owner),
      Text(this, prop::Text, std::string(),
           [](Component& c, const std::string& v) { static_cast<Edit&>(c).StoreText(v); }),
      CharCase(this, prop::CharCase, ui::CharCase::ecNormal,
               [](Component& c, const ui::CharCase& v) {
                   auto& self = static_cast<Edit&>(c);
                   self.CharCase.Set(v);
                   self.StoreText(self.Text());
               }),
      MaxLength(this, prop::MaxLength, 0), ReadOnly(this, prop::ReadOnly, false), PasswordChar(this, prop::PasswordChar, 0),
      AutoSelect(this, prop::AutoSelect, true), Modified(this, prop::Modified, false),
      Alignment(this, prop::Alignment, ui::Alignment::taLeftJustify), SelStart(this, prop::SelStart, 0),
      SelLength(this, prop::SelLength, 0) {
    TabStop.Set(true);
    Color.Set(clWindow);
    Width.Set(121);
    Height.Set(21);
}

std::string Edit::NormaliseText(const std::string& text) const { return ApplyCase(text, CharCase()); }

void Edit::StoreText(const std::string& text) {
    std::string t = NormaliseText(text);
    if (Text.Set(t)) {
        int len = rtl::Length(t);
        if (SelStart() > len) SelStart.Set(len);
        if (SelStart() + SelLength() > len) SelLength.Set(len - SelStart());
        Change();
    }
}

void Edit::Change() {
    if (OnChange) OnChange(this);
}

void Edit::SelectAll() {
    SelStart = 0;
    SelLength = ShownLength();
}

int Edit::ShownLength() const { return rtl::Length(Text()); }

void Edit::ExtendSelection(int caret) {
    const int s = SelStart(), l = SelLength();
    int anchor = anchor_;
    if (l == 0 || (anchor != s && anchor != s + l)) anchor = s;
    caret = std::clamp(caret, 0, ShownLength());
    SelStart = std::min(anchor, caret);
    SelLength = std::abs(caret - anchor);
    anchor_ = anchor;
}

void Edit::CopyToClipboard() {
    // A password never leaves its field.
    if (PasswordChar() || SelLength() == 0) return;
    Clipboard().SetAsText(SelText());
}

void Edit::CutToClipboard() {
    if (ReadOnly() || PasswordChar() || SelLength() == 0) return;
    CopyToClipboard();
    DeleteSelection();
}

void Edit::PasteFromClipboard() {
    if (ReadOnly()) return;
    std::string text = Clipboard().AsText();
    if (text.empty()) return;
    Paste(text);
}

void Edit::Paste(const std::string& text) {
    std::string t = text;
    if (MaxLength() > 0) {
        int room = MaxLength() - (rtl::Length(Text()) - SelLength());
        t = room > 0 ? rtl::Copy(t, 1, room) : std::string();
    }
    Modified = true;
    SetSelText(t);
}

void Edit::DeleteSelection() {
    if (SelLength() == 0) {
        if (SelStart() >= rtl::Length(Text())) return;
        SelLength.Set(1);
    }
    Modified = true;
    SetSelText("");
}

std::string Edit::SelText() const { return rtl::Copy(Text(), SelStart() + 1, SelLength()); }

void Edit::SetSelText(const std::string& text) {
    const std::string& t = Text();
    int start = SelStart(), len = SelLength();
    std::string next = rtl::Copy(t, 1, start) + text + rtl::Copy(t, start + len + 1);
    int caret = start + rtl::Length(text);
    SelLength.Set(0);
    StoreText(next);
    SelStart.Set(std::min(caret, rtl::Length(Text())));
}

void Edit::DoEnter() {
    if (AutoSelect()) SelectAll();
    Control::DoEnter();
}

bool Edit::AcceptChar(char32_t key) const {
    if (key == 8) return true;
    if (key < 32) return false;
    if (MaxLength() > 0 && rtl::Length(Text()) - SelLength() >= MaxLength()) return false;
    return true;
}

void Edit::KeyDown(Word& key, ShiftState shift) {
    Control::KeyDown(key, shift);
    if (!key) return;
    const int len = ShownLength();
    const bool extend = (shift & ssShift) != 0, ctrl = (shift & ssCtrl) != 0;
    // Where the caret end of the selection stands now.
    const int caret = SelLength() > 0 && anchor_ == SelStart() ? SelStart() + SelLength() : SelStart();
    auto moveTo = [&](int to) {
        if (extend) return ExtendSelection(to);
        SelStart = std::clamp(to, 0, len);
        SelLength = 0;
    };
    switch (key) {
        case VK_HOME: moveTo(0); break;
        case VK_END: moveTo(len); break;
        case VK_LEFT:
            if (extend) moveTo(caret - 1);
            else moveTo(SelStart() - 1);
            break;
        case VK_RIGHT:
            if (extend) moveTo(caret + 1);
            else moveTo(SelStart() + SelLength() + 1);
            break;
        case VK_DELETE:
            if (ReadOnly() || ctrl) break;
            if (extend) CutToClipboard();
            else DeleteSelection();
            break;
        case VK_INSERT:
            if (ctrl && !extend) CopyToClipboard();
            else if (extend && !ctrl) PasteFromClipboard();
            break;
        case 'A': case 'C': case 'X': case 'V':
            if (!ctrl || extend) return;
            if (key == 'A') SelectAll();
            else if (key == 'C') CopyToClipboard();
            else if (key == 'X') CutToClipboard();
            else PasteFromClipboard();
            break;
        default: return;
    }
}

void Edit::TypeOverZero(char32_t key) {
    if (!zeroOnEntry_) return;
    zeroOnEntry_ = false;
    if (key < '0' || key > '9' || ReadOnly()) return;
    SelStart = 0;
    SelLength = rtl::Length(Text());
}

void Edit::KeyPress(char32_t& key) {
    Control::KeyPress(key);
    if (!key || ReadOnly()) return;
    TypeOverZero(key);
    if (!AcceptChar(key)) return;
    if (key == 8) {
        if (SelLength() == 0) {
            if (SelStart() == 0) return;
            SelStart.Set(SelStart() - 1);
            SelLength.Set(1);
        }
        Modified = true;
        SetSelText("");
        return;
    }
    Modified = true;
    SetSelText(rtl::Utf8Encode(key));
}

// ---------------------------------------------------------------- Memo

Memo::Memo(Component* owner)
    : Edit(owner), Lines(this, prop::Lines, [](Component& c) { static_cast<Memo&>(c).LinesChanged(); }),
      WantReturns(this, prop::WantReturns, true), WantTabs(this, prop::WantTabs, false), WordWrap(this, prop::WordWrap, true),
      ScrollBars(this, prop::ScrollBars, 0) {
    AutoSelect.Set(false);
    Width.Set(185);
    Height.Set(89);
}

void Memo::LinesChanged() {
    if (syncing_) return;
    rtl::Restore syncing(syncing_, true);
    std::string t;
    for (int i = 0; i < Lines.Count(); ++i) {
        if (i) t += "\r\n";
        t += Lines[i];
    }
    StoreText(t);
}

void Memo::Change() {
    if (!syncing_) {
        syncing_ = true;
        Lines.SetText(Text());
        syncing_ = false;
    }
    Edit::Change();
}

void Memo::KeyPress(char32_t& key) {
    if (key == U'\r') {
        Control::KeyPress(key);
        if (!key || ReadOnly() || !WantReturns()) return;
        Modified = true;
        SetSelText("\r\n");
        return;
    }
    Edit::KeyPress(key);
}

// ---------------------------------------------------------------- CheckBox

CheckBox::CheckBox(Component* owner)
    : Control(owner),
      Checked(this, prop::Checked, false,
              [](Component& c, const bool& v) {
                  static_cast<CheckBox&>(c).State = v ? CheckBoxState::cbChecked : CheckBoxState::cbUnchecked;
              }),
      State(this, prop::State, CheckBoxState::cbUnchecked,
            [](Component& c, const CheckBoxState& v) {
                auto& self = static_cast<CheckBox&>(c);
                if (self.State() == v) return;
                self.State.Set(v);
                self.Checked.Set(v == CheckBoxState::cbChecked);
                // A change of state is a click, as on the original.
                if (!self.clicking_ && self.OnClick) self.OnClick(&self);
            }),
      AllowGrayed(this, prop::AllowGrayed, false), Alignment(this, prop::Alignment, ui::Alignment::taRightJustify) {
    TabStop.Set(true);
    Width.Set(97);
    Height.Set(17);
}

void CheckBox::Toggle() {
    switch (State()) {
        case CheckBoxState::cbUnchecked:
            State = AllowGrayed() ? CheckBoxState::cbGrayed : CheckBoxState::cbChecked;
            break;
        case CheckBoxState::cbGrayed: State = CheckBoxState::cbChecked; break;
        case CheckBoxState::cbChecked: State = CheckBoxState::cbUnchecked; break;
    }
}

void CheckBox::DoClick() {
    // A click toggles; the state change fires OnClick once.
    Toggle();
}

void CheckBox::KeyPress(char32_t& key) {
    Control::KeyPress(key);
    if (key == U' ') {
        key = 0;
        Click();
    }
}

// ---------------------------------------------------------------- RadioButton

RadioButton::RadioButton(Component* owner)
    : Control(owner), Checked(this, prop::Checked, false, [](Component& c, const bool& v) {
          auto& self = static_cast<RadioButton&>(c);
          if (!self.Checked.Set(v)) return;
          if (v) {
              if (Control* p = self.Parent())
                  for (Control* k : p->ControlList())
                      if (auto* r = dynamic_cast<RadioButton*>(k); r && r != &self) r->Checked = false;
              if (!self.clicking_ && self.OnClick) self.OnClick(&self);
          }
      }) {
    TabStop.Set(true);
    Width.Set(113);
    Height.Set(17);
}

void RadioButton::DoClick() {
    if (Checked()) return;
    Checked = true;
}

// ---------------------------------------------------------------- RadioGroup

RadioGroup::RadioGroup(Component* owner)
    : Control(owner), Items(this, prop::Items,
                            [](Component& c) {
                                auto& self = static_cast<RadioGroup&>(c);
                                self.disabled_.resize(self.Items.Count(), false);
                                if (self.ItemIndex() >= self.Items.Count()) self.ItemIndex.Set(-1);
                            }),
      ItemIndex(this, prop::ItemIndex, -1,
                [](Component& c, const int& v) {
                    auto& self = static_cast<RadioGroup&>(c);
                    int idx = (v < -1 || v >= self.Items.Count()) ? -1 : v;
                    if (self.ItemIndex.Set(idx)) self.ItemIndexChanged();
                }),
      Columns(this, prop::Columns, 1) {
    TabStop.Set(true);
    Width.Set(185);
    Height.Set(105);
}

bool RadioGroup::ItemEnabled(int index) const {
    if (index < 0 || index >= Items.Count()) return false;
    return index >= static_cast<int>(disabled_.size()) || !disabled_[index];
}

void RadioGroup::SetItemEnabled(int index, bool enabled) {
    if (index < 0 || index >= Items.Count()) return;
    disabled_.resize(Items.Count(), false);
    if (disabled_[index] == !enabled) return;
    disabled_[index] = !enabled;
    Notify(*this, prop::ItemEnabled);
}

void RadioGroup::ClickItem(int index) {
    if (!IsEnabled() || !IsVisible() || !ItemEnabled(index)) return;
    ItemIndex = index;
}

void RadioGroup::ItemIndexChanged() {
    if (OnClick) OnClick(this);
}

// ---------------------------------------------------------------- ComboBox

ComboBox::ComboBox(Component* owner)
    : Control(owner), Items(this, prop::Items, [](Component& c) { static_cast<ComboBox&>(c).ItemsChanged(); }),
      ItemIndex(this, prop::ItemIndex, -1,
                [](Component& c, const int& v) {
                    auto& self = static_cast<ComboBox&>(c);
                    int idx = (v < -1 || v >= self.Items.Count()) ? -1 : v;
                    self.ItemIndex.Set(idx);
                    // Assigning the index in code changes the text, not OnChange.
                    self.Text.Set(idx >= 0 ? self.Items[idx] : std::string());
                }),
      Text(this, prop::Text, std::string(),
           [](Component& c, const std::string& v) {
               auto& self = static_cast<ComboBox&>(c);
               std::string t = ApplyCase(v, self.CharCase());
               int idx = self.Items.IndexOf(t);
               if (self.ListOnly() && idx < 0 && !t.empty()) return;
               self.ItemIndex.Set(idx);
               self.Text.Set(t);
           }),
      Style(this, prop::Style, ComboBoxStyle::csDropDown), DropDownCount(this, prop::DropDownCount, 8),
      CharCase(this, prop::CharCase, ui::CharCase::ecNormal), Sorted(this, prop::Sorted, false) {
    TabStop.Set(true);
    Color.Set(clWindow);
    Width.Set(145);
    Height.Set(21);
}

ItemPaint ComboBox::PaintItem(int index, bool selected) {
    ItemPaint out;
    if (index < 0 || index >= Items.Count()) return out;
    out.Text = Items[index];
    if (selected) {
        out.FontColor = clHighlightText;
        out.BrushColor = clHighlight;
    }
    if (!OwnerDrawn() || !OnDrawItem) return out;
    Canvas = ui::Canvas{};
    Canvas.Font.Color = out.FontColor;
    Canvas.Brush.Color = out.BrushColor;
    OnDrawItem(this, index, TRect{0, 0, Width(), ItemHeight}, selected ? odSelected : 0);
    // An owner-drawn item shows only what its owner wrote.
    out.Text = Canvas.TextDrawn ? Canvas.TextWritten : std::string();
    out.FontColor = Canvas.Font.Color;
    out.BrushColor = Canvas.Brush.Color;
    return out;
}

void ComboBox::ItemsChanged() {
    if (ItemIndex() >= Items.Count()) {
        ItemIndex.Set(-1);
        if (ListOnly()) Text.Set("");
    } else if (ItemIndex() >= 0 && Items[ItemIndex()] != Text()) {
        Text.Set(Items[ItemIndex()]);
    }
}

void ComboBox::Change() {
    if (OnChange) OnChange(this);
}

void ComboBox::Select(int index) {
    if (!IsEnabled() || !IsVisible()) return;
    if (index < 0 || index >= Items.Count()) return;
    if (OnDropDown) OnDropDown(this);
    bool changed = index != ItemIndex();
    ItemIndex = index;
    if (OnCloseUp) OnCloseUp(this);
    if (changed) Change();
    if (OnSelect) OnSelect(this);
}

bool ComboBox::SelectText(const std::string& text) {
    int i = Items.IndexOf(text);
    if (i < 0) return false;
    Select(i);
    return true;
}

void ComboBox::KeyDown(Word& key, ShiftState shift) {
    Control::KeyDown(key, shift);
    if (!key) return;
    if (key == VK_DOWN && ItemIndex() + 1 < Items.Count()) {
        ItemIndex = ItemIndex() + 1;
        Change();
        if (OnSelect) OnSelect(this);
    } else if (key == VK_UP && ItemIndex() > 0) {
        ItemIndex = ItemIndex() - 1;
        Change();
        if (OnSelect) OnSelect(this);
    }
}

void ComboBox::KeyPress(char32_t& key) {
    Control::KeyPress(key);
    if (!key || key < 32) {
        if (key == 8 && !ListOnly() && !Text().empty()) {
            Text = rtl::Copy(Text(), 1, rtl::Length(Text()) - 1);
            Change();
        }
        return;
    }
    if (ListOnly()) {
        // Typing a letter picks the next item starting with it.
        std::string k = rtl::UpperCase(rtl::Utf8Encode(key));
        int n = Items.Count();
        for (int step = 1; step <= n; ++step) {
            int i = (ItemIndex() + step) % n;
            if (rtl::UpperCase(rtl::Copy(Items[i], 1, 1)) == k) {
                ItemIndex = i;
                Change();
                if (OnSelect) OnSelect(this);
                break;
            }
        }
        return;
    }
    Text = Text() + rtl::Utf8Encode(key);
    Change();
}

// ---------------------------------------------------------------- buttons

Button::Button(Component* owner)
    : Control(owner), ModalResult(this, prop::ModalResult, mrNone), Default(this, prop::Default, false),
      Cancel(this, prop::Cancel, false) {
    TabStop.Set(true);
}

void Button::DoClick() {
    if (ModalResult() != mrNone)
        if (Form* f = ParentForm()) f->ModalResult = ModalResult();
    Control::DoClick();
}

void Button::KeyPress(char32_t& key) {
    Control::KeyPress(key);
    if (key == U' ' || key == U'\r') {
        key = 0;
        Click();
    }
}

SpeedButton::SpeedButton(Component* owner)
    : Control(owner), Flat(this, prop::Flat, false), Glyph(this, prop::Glyph),
      Layout(this, prop::Layout, ButtonLayout::blGlyphLeft), GroupIndex(this, prop::GroupIndex, 0),
      Down(this, prop::Down, false,
           [](Component& c, const bool& v) {
               auto& self = static_cast<SpeedButton&>(c);
               if (!self.Down.Set(v) || !v || self.GroupIndex() == 0) return;
               if (Control* p = self.Parent())
                   for (Control* k : p->ControlList())
                       if (auto* s = dynamic_cast<SpeedButton*>(k); s && s != &self && s->GroupIndex() == self.GroupIndex())
                           s->Down.Set(false);
           }),
      AllowAllUp(this, prop::AllowAllUp, false), ModalResult(this, prop::ModalResult, mrNone),
      NumGlyphs(this, prop::NumGlyphs, 1) {
    Width.Set(23);
    Height.Set(22);
}

void SpeedButton::DoClick() {
    if (GroupIndex() != 0) {
        if (!Down()) Down = true;
        else if (AllowAllUp()) Down = false;
    }
    if (ModalResult() != mrNone)
        if (Form* f = ParentForm()) f->ModalResult = ModalResult();
    Control::DoClick();
}

Panel::Panel(Component* owner)
    : Control(owner), BevelInner(this, prop::BevelInner, BevelCut::bvNone),
      BevelOuter(this, prop::BevelOuter, BevelCut::bvRaised), BevelWidth(this, prop::BevelWidth, 1),
      BorderWidth(this, prop::BorderWidth, 0), Alignment(this, prop::Alignment, ui::Alignment::taCenter),
      ParentColor(this, prop::ParentColor, false) {
    Width.Set(185);
    Height.Set(41);
}

TRect Panel::ClientInsets() const {
    const int b = BorderWidth() + (BevelOuter() != BevelCut::bvNone ? BevelWidth() : 0) +
                  (BevelInner() != BevelCut::bvNone ? BevelWidth() : 0);
    return TRect{b, b, b, b};
}

}  // namespace ui
