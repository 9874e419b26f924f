// Data-aware controls: the field link and the read/write rules of each
// control.
#include "platform/ui/dbctrls.h"

#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"

namespace ui {

namespace {

// Binds edits, memos, check boxes, combos, radio groups, labels and images to a dataset field
// through a FieldDataLink. Data comes in when the link fires OnDataChange and the control reloads
// under a loading flag, so that the reload is not taken for typing. Data goes out after EditData()
// has put the dataset into Edit: text controls mark the link modified and UpdateRecord() writes
// the text later, while a choice or a click is written at once. Entering Edit can itself cause a
// reload, so several controls save the user's value before asking for it.
template <class C>
typename Property<db::DataSource*>::Setter SourceSetter() {
    return [](Component& c, db::DataSource* const& v) {
        auto& self = static_cast<C&>(c);
        // The property is stored first, so a reload set off by moving the link already sees the
        // new source.
        self.DataSource.Set(v);
        self.DataLink().SetDataSource(v);
    };
}

template <class C>
typename Property<std::string>::Setter FieldSetter() {
    return [](Component& c, const std::string& v) {
        auto& self = static_cast<C&>(c);
        self.DataField.Set(v);
        self.DataLink().SetFieldName(v);
    };
}

// Gives at least one element, even for an empty string, so callers may take front() unchecked.
// Blanks are kept and a trailing separator adds an empty part: "S;Y;" gives "S", "Y" and "".
std::vector<std::string> SplitSemi(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == ';') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

}  // namespace

// ---------------------------------------------------------------- link

FieldDataLink::~FieldDataLink() {
    // The handlers capture the control that owns this link, which is already being destroyed. They
    // are cleared before the detach, which could otherwise call back into it.
    OnDataChange = nullptr;
    OnEditingChange = nullptr;
    OnUpdateData = nullptr;
    OnActiveChange = nullptr;
    SetDataSource(nullptr);
}

void FieldDataLink::SetFieldName(const std::string& name) {
    if (fieldName_ == name) return;
    fieldName_ = name;
    FindField();
    if (OnDataChange) OnDataChange();
}

void FieldDataLink::FindField() {
    // The cached pointer is dropped first, so an inactive dataset or an empty name leaves no field
    // bound.
    field_ = nullptr;
    if (Active() && !fieldName_.empty()) field_ = DataSet()->FindField(fieldName_);
}

bool FieldDataLink::CanModify() const {
    if (ReadOnly || !field_ || field_->ReadOnly) return false;
    // Fields of any other kind can be shown through the link but not written.
    if (field_->Kind() != db::FieldKind::Data) return false;
    db::Dataset* ds = DataSet();
    return ds && ds->CanModify();
}

bool FieldDataLink::EditData() {
    // Tested before Edit(), so that typing into a field that cannot be changed does not put the
    // dataset into Edit.
    if (!CanModify()) return false;
    return Edit();
}

void FieldDataLink::UpdateRecord() {
    if (!modified_) return;
    if (OnUpdateData) {
        // While this is set, RecordChanged() ignores the notice our own write causes; without it
        // the control would reload in the middle of writing. Restore puts the old value back even
        // when the handler raises.
        rtl::Restore writing(writing_, true);
        OnUpdateData();
    }
    // Reached only when the write went through. If the handler raises, the link stays modified, so
    // the refused text is still pending and is tried again at the next exit or post.
    modified_ = false;
}

void FieldDataLink::ActiveChanged() {
    FindField();
    // Text not yet written belonged to the previous state of the dataset and is given up before
    // the controls reload.
    modified_ = false;
    if (OnActiveChange) OnActiveChange();
    if (OnDataChange) OnDataChange();
}

void FieldDataLink::DataSetChanged() {
    // Fields are made anew when a dataset opens: look ours up again.
    FindField();
    modified_ = false;
    if (OnDataChange) OnDataChange();
}

void FieldDataLink::RecordChanged(db::Field* field) {
    // A null field stands for the whole record and concerns this link whatever its field.
    if (field && field != field_) return;
    if (writing_) return;  // our own write coming back
    // A change from elsewhere wins over pending text: the flag is cleared and the control reloads.
    modified_ = false;
    if (OnDataChange) OnDataChange();
}

void FieldDataLink::FieldFormatChanged(db::Field* field) {
    // Text being typed stays; the value shown is read again in the new format.
    if (field != field_ || modified_ || writing_) return;
    if (OnDataChange) OnDataChange();
}

void FieldDataLink::EditingChanged() {
    if (OnEditingChange) OnEditingChange();
}

void FieldDataLink::UpdateData() { UpdateRecord(); }

// ---------------------------------------------------------------- DBEdit

DBEdit::DBEdit(Component* owner)
    : MaskEdit(owner), DataSource(this, prop::DataSource, nullptr, SourceSetter<DBEdit>()),
      DataField(this, prop::DataField, std::string(), FieldSetter<DBEdit>()), link_(this) {
    link_.OnDataChange = [this] { LoadFromField(); };
    link_.OnUpdateData = [this] {
        // TextForField() may raise on a bad date. That happens before SetText, so the field keeps
        // its value and the link stays modified.
        if (db::Field* f = link_.Field()) f->SetText(TextForField());
    };
    link_.OnEditingChange = [this] { Notify(*this, prop::Data); };
}

// Also true when no field is bound, since CanModify() then fails. The key handlers test for a
// field first, so an unbound edit can still be typed into.
bool DBEdit::EffectiveReadOnly() const { return ReadOnly() || !link_.CanModify(); }

namespace {

// The input mask a field asks for: a date field's (its own EditMask when
// it has one); none for a date and time shown with its hour, nor for the
// other types, whose EditMask only formats what is shown.
std::string InputMaskOf(const db::Field* f) {
    if (!f) return {};
    const db::FieldType t = f->DataType();
    if (t != db::FieldType::Date && t != db::FieldType::DateTime) return {};
    if (t == db::FieldType::DateTime) {
        // Both formats are joined so that an hour or minute in either is enough, in capitals or
        // not. "dd/mm/yyyy hh:nn" gets no mask; "dd/mm/yyyy" gets the date mask.
        const std::string formato = rtl::LowerCase(f->DisplayFormat + f->EditFormat);
        if (formato.find('h') != std::string::npos || formato.find('n') != std::string::npos) return {};
    }
    return f->EditMask.empty() ? std::string(kDateMask) : f->EditMask;
}

}  // namespace

void DBEdit::FollowFieldMask() {
    // fieldMask_ remembers the mask last taken from a field. A mask equal to it may be replaced or
    // cleared when the field changes, for instance from a date to a text field; one that differs
    // was set by the screen and stays.
    if (!EditMask().empty() && EditMask() != fieldMask_) return;  // the screen's own
    const std::string mask = InputMaskOf(link_.Field());
    fieldMask_ = mask;
    if (mask == EditMask()) return;
    // Setting the mask can alter the text, and Change() must not take that for typing and open the
    // record for editing.
    rtl::Restore loading(loading_, true);
    EditMask = mask;
}

std::string DBEdit::NormaliseText(const std::string& text) const {
    std::string t = MaskEdit::NormaliseText(text);
    // With the field's own mask, text without a single digit is only the separators, as in "  /  /
    // ", and counts as empty. A mask set by the screen is left alone, as its letters may matter.
    if (!fieldMask_.empty() && EditMask() == fieldMask_ && t.find_first_of("0123456789") == std::string::npos) return {};
    return t;
}

std::string DBEdit::TextForField() const {
    if (EditMask().empty() || fieldMask_.empty()) return Text();
    // A date left blank writes an empty text to the field instead of failing the date check below.
    if (IsEmptyMask()) return {};
    rtl::TDateTime d = 0;
    // The parsed value is thrown away; parsing is just the test. A complete but impossible date
    // such as 31 February raises here, and DoExit() turns that into keeping the focus.
    if (!rtl::TryStrToDate(Text(), d)) throw rtl::EConvertError("'" + EditText() + "' não é uma data válida");
    return Text();
}

void DBEdit::LoadFromField() {
    FollowFieldMask();
    // Marks the new text as coming from the field, so Change() does not put the dataset into Edit
    // or mark the link modified.
    loading_ = true;
    db::Field* f = link_.Field();
    std::string t;
    // The field's edit form while the control has the focus, its display form otherwise. DoEnter()
    // and DoExit() make the same switch when the focus moves.
    if (f) t = Focused() ? f->Text() : f->DisplayText();
    Text.Set(NormaliseText(t));
    loading_ = false;
    Notify(*this, prop::Data);
}

void DBEdit::Change() {
    if (!loading_) {
        // Text assigned in code or typed: the dataset goes into Edit and the
        // text is written at exit or post.
        if (link_.Field()) {
            // Saved because EditData() can reload the control. With "10" in the field and "105"
            // typed, the reload brings back "10" and the lines below restore "105".
            std::string wanted = Text();
            if (!link_.EditData()) {
                // Editing was refused: the field's value returns and the inherited Change() is
                // skipped.
                LoadFromField();
                return;
            }
            if (Text() != wanted) {  // entering Edit re-read the field
                loading_ = true;
                Text.Set(wanted);
                loading_ = false;
            }
            // Marks the text as pending. The field itself is not touched until UpdateRecord()
            // runs.
            link_.Modified();
        }
    }
    MaskEdit::Change();
}

void DBEdit::DoEnter() {
    // The edit format while editing, the display format otherwise.
    if (link_.Field() && !link_.IsModified()) {
        loading_ = true;
        Text.Set(NormaliseText(link_.Field()->Text()));
        loading_ = false;
    }
    MaskEdit::DoEnter();
    const db::Field* f = link_.Field();
    const bool numero = f && (f->DataType() == db::FieldType::Integer || f->DataType() == db::FieldType::Float ||
                              f->DataType() == db::FieldType::Currency);
    // True for a number field that holds a zero. The type and null tests come first, so AsFloat()
    // is not asked of a text or empty field.
    ZeroOnEntry(numero && !f->IsNull() && f->AsFloat() == 0);
}

void DBEdit::DoExit() {
    // The text goes into the field before OnExit runs; a refused value keeps
    // the focus here (the exception propagates to the focus change).
    {
        // If the write raises, the guard selects the whole text on the way out, so the next key
        // replaces the refused value. Release() cancels this once the write has gone through.
        rtl::ScopeExit refused([this] { SelectAll(); });
        link_.UpdateRecord();
        refused.Release();
    }
    if (link_.Field() && !link_.IsModified()) {
        loading_ = true;
        Text.Set(NormaliseText(link_.Field()->DisplayText()));
        loading_ = false;
    }
    MaskEdit::DoExit();
}

void DBEdit::KeyDown(Word& key, ShiftState shift) {
    // On a read-only field the key goes no further than the base handler: OnKeyDown still runs,
    // but the deletion in the edit classes is not reached.
    if (key == VK_DELETE && link_.Field() && EffectiveReadOnly()) {
        Control::KeyDown(key, shift);
        return;
    }
    MaskEdit::KeyDown(key, shift);
}

void DBEdit::KeyPress(char32_t& key) {
    Control::KeyPress(key);
    // OnKeyPress has just run and may have set the key to 0 to swallow it. That must be seen
    // before the dataset is put into Edit.
    if (!key) return;
    if (db::Field* f = link_.Field()) {
        // Esc ends here whether or not there was something to undo.
        if (key == 27) {
            UndoTyping();
            return;
        }
        // Printable characters and Backspace change the text, so the dataset must be in Edit
        // first. Other control keys pass without opening the record.
        if (key >= 32 || key == 8) {
            if (EffectiveReadOnly() || !link_.EditData()) return;  // refused
        }
        // A number field takes only what a number is written with (its own
        // text conversion, when it has one, decides for itself).
        if (key >= 32 && !f->OnSetText && !f->IsValidChar(key)) {
            Application->Beep();
            key = 0;
            return;
        }
    }
    // The control's own OnKeyPress already ran above.
    rtl::Restore ownHandler(OnKeyPress, nullptr);
    MaskEdit::KeyPress(key);
}

bool DBEdit::UndoTyping() {
    // A pending edit is dropped: the field's value comes back.
    if (!link_.Field() || !link_.IsModified()) return false;
    link_.Reset();
    LoadFromField();
    if (Focused()) SelectAll();
    return true;
}

// ---------------------------------------------------------------- DBSpinEdit

DBSpinEdit::DBSpinEdit(Component* owner) : DBEdit(owner), Increment(this, prop::Increment, 1) {}

bool DBSpinEdit::AcceptChar(char32_t key) const {
    // Narrows what DBEdit accepts to digits, minus and Backspace; a character must pass both
    // tests.
    return (key == 8 || (key >= '0' && key <= '9') || key == '-') && DBEdit::AcceptChar(key);
}

void DBSpinEdit::KeyDown(Word& key, ShiftState shift) {
    if (key != VK_UP && key != VK_DOWN) {
        DBEdit::KeyDown(key, shift);
        return;
    }
    // Goes straight to Control so that OnKeyDown runs once and the edit's own handling of the
    // arrows is skipped. A key the handler has set to 0 is not acted on.
    Control::KeyDown(key, shift);
    if (!key) return;
    // Worked out before the key is cleared on the next line. The key counts as used even when the
    // field is read-only.
    const int passo = key == VK_UP ? Increment() : -Increment();
    key = 0;
    if (EffectiveReadOnly()) return;
    // Text that is not a number counts as 0: with Increment 5, Up on "7" gives 12 and Down on an
    // empty text gives -5. Assigning Text takes the same road as typing, through Change(), so the
    // value is pending until exit or post.
    Text = std::to_string(rtl::StrToIntDef(Text(), 0) + passo);
}

// ---------------------------------------------------------------- DBMemo

DBMemo::DBMemo(Component* owner)
    : Memo(owner), DataSource(this, prop::DataSource, nullptr, SourceSetter<DBMemo>()),
      DataField(this, prop::DataField, std::string(), FieldSetter<DBMemo>()), link_(this) {
    link_.OnDataChange = [this] { LoadFromField(); };
    link_.OnUpdateData = [this] {
        if (db::Field* f = link_.Field()) f->SetAsString(Text());
    };
}

bool DBMemo::EffectiveReadOnly() const { return ReadOnly() || !link_.CanModify(); }

void DBMemo::LoadFromField() {
    loading_ = true;
    db::Field* f = link_.Field();
    // The memo shows the plain value, with no display format, whether or not it has the focus.
    Text.Set(f ? f->AsString() : std::string());
    Memo::Change();  // keeps Lines in step (no write: loading)
    loading_ = false;
    Notify(*this, prop::Data);
}

void DBMemo::Change() {
    if (!loading_ && link_.Field()) {
        // Saved for the same reason as in DBEdit: entering Edit can reload the field over what was
        // just typed.
        std::string wanted = Text();
        if (!link_.EditData()) {
            LoadFromField();
            return;
        }
        if (Text() != wanted) {
            loading_ = true;
            Text.Set(wanted);
            // The reload also rebuilt Lines from the old text, so they are brought back in step
            // with the restored one while loading_ still blocks a write.
            Memo::Change();
            loading_ = false;
        }
        link_.Modified();
    }
    if (loading_) return;
    Memo::Change();
}

void DBMemo::DoExit() {
    // A refused value raises here, so the inherited DoExit() and its OnExit do not run.
    link_.UpdateRecord();
    Memo::DoExit();
}

void DBMemo::KeyPress(char32_t& key) {
    // Enter counts as text in a memo, so it too must open the record for editing.
    if (link_.Field() && (key >= 32 || key == 8 || key == U'\r')) {
        if (EffectiveReadOnly() || !link_.EditData()) {
            // Refused: OnKeyPress still gets the key, but the memo's own handling, which would
            // insert it, is skipped.
            Control::KeyPress(key);
            return;
        }
    }
    Memo::KeyPress(key);
}

// ---------------------------------------------------------------- DBCheckBox

DBCheckBox::DBCheckBox(Component* owner)
    : CheckBox(owner), DataSource(this, prop::DataSource, nullptr, SourceSetter<DBCheckBox>()),
      DataField(this, prop::DataField, std::string(), FieldSetter<DBCheckBox>()),
      ValueChecked(this, prop::ValueChecked, "True",
                   [](Component& c, const std::string& v) {
                       auto& self = static_cast<DBCheckBox&>(c);
                       self.ValueChecked.Set(v);
                       // The set of values that mean checked has changed, so the state is worked
                       // out again. ValueUnchecked needs no such step: it is read only when a
                       // click is written.
                       self.LoadFromField();
                   }),
      ValueUnchecked(this, prop::ValueUnchecked, "False"),
      ReadOnly(this, prop::ReadOnly, false), link_(this) {
    link_.OnDataChange = [this] { LoadFromField(); };
}

void DBCheckBox::LoadFromField() {
    loading_ = true;
    CheckBoxState st = CheckBoxState::cbUnchecked;
    if (db::Field* f = link_.Field()) {
        if (f->IsNull()) {
            st = AllowGrayed() ? CheckBoxState::cbGrayed : CheckBoxState::cbUnchecked;
        } else if (f->DataType() == db::FieldType::Boolean) {
            st = f->AsBoolean() ? CheckBoxState::cbChecked : CheckBoxState::cbUnchecked;
        } else {
            std::string v = rtl::AsciiLowerCase(f->AsString());
            // Any listed value checks the box, whatever its letter case: with "S;Y" a stored "y"
            // shows as checked. A value found nowhere in the list shows as unchecked, even when it
            // is not the one in ValueUnchecked.
            for (const auto& c : SplitSemi(ValueChecked()))
                if (rtl::AsciiLowerCase(c) == v) st = CheckBoxState::cbChecked;
        }
    }
    clicking_ = true;  // a value read from the data is not a click
    State.Set(st);
    Checked.Set(st == CheckBoxState::cbChecked);
    clicking_ = false;
    loading_ = false;
    Notify(*this, prop::Data);
}

void DBCheckBox::Toggle() {
    db::Field* f = link_.Field();
    if (!f) {
        CheckBox::Toggle();
        return;
    }
    if (ReadOnly() || !link_.EditData()) return;
    // Read after EditData(), which may have refreshed the state from the field. A grayed box
    // becomes checked.
    bool nowChecked = State() != CheckBoxState::cbChecked;
    if (f->DataType() == db::FieldType::Boolean) {
        f->SetAsBoolean(nowChecked);
    } else {
        // The first entry is the one written: "S;Y" reads both but stores "S".
        std::string v = SplitSemi(nowChecked ? ValueChecked() : ValueUnchecked()).front();
        f->SetAsString(v);
    }
    // The field's change comes back through the link and sets the state;
    // the click is then reported once.
    LoadFromField();
    if (OnClick) OnClick(this);
}

// ---------------------------------------------------------------- DBComboBox

DBComboBox::DBComboBox(Component* owner)
    : ComboBox(owner), DataSource(this, prop::DataSource, nullptr, SourceSetter<DBComboBox>()),
      DataField(this, prop::DataField, std::string(), FieldSetter<DBComboBox>()), ReadOnly(this, prop::ReadOnly, false),
      link_(this) {
    link_.OnDataChange = [this] { LoadFromField(); };
    link_.OnUpdateData = [this] {
        if (db::Field* f = link_.Field()) f->SetText(Text());
    };
}

void DBComboBox::LoadFromField() {
    loading_ = true;
    std::string t = link_.Field() ? link_.Field()->AsString() : std::string();
    // An exact match is preferred. The search below ignores case and takes the first item that
    // fits.
    int idx = Items.IndexOf(t);
    // The stored text chooses its item whatever its letter case.
    if (idx < 0 && !t.empty()) {
        const std::string u = rtl::UpperCase(t);
        for (int i = 0; i < Items.Count() && idx < 0; ++i)
            if (rtl::UpperCase(Items[i]) == u) idx = i;
    }
    ItemIndex.Set(idx);
    // With the item "Rio" and "RIO" stored, a list-only combo shows the item's spelling, "Rio",
    // and an editable one the stored text; both select the same item. A value missing from the
    // list leaves the list-only combo blank.
    if (ListOnly())
        Text.Set(idx < 0 ? std::string() : Items[idx]);
    else
        Text.Set(t);
    loading_ = false;
    Notify(*this, prop::Data);
}

void DBComboBox::Change() {
    if (!loading_ && link_.Field()) {
        if (ReadOnly() || !link_.EditData()) {
            LoadFromField();
            return;
        }
        // Needed before the write, because UpdateRecord() does nothing on a link that is not
        // modified.
        link_.Modified();
        link_.UpdateRecord();  // a choice is written at once
    }
    ComboBox::Change();
}

// ---------------------------------------------------------------- lookup combo

DBLookupComboBox::DBLookupComboBox(Component* owner)
    : Control(owner), DataSource(this, prop::DataSource, nullptr, SourceSetter<DBLookupComboBox>()),
      DataField(this, prop::DataField, std::string(), FieldSetter<DBLookupComboBox>()),
      ListSource(this, prop::ListSource, nullptr,
                 [](Component& c, db::DataSource* const& v) {
                     auto& self = static_cast<DBLookupComboBox&>(c);
                     self.ListSource.Set(v);
                     self.listLink_.SetDataSource(v);
                 }),
      KeyField(this, prop::KeyField), ListField(this, prop::ListField),
      ReadOnly(this, prop::ReadOnly, false), DropDownRows(this, prop::DropDownRows, 7), link_(this) {
    TabStop.Set(true);
    Color.Set(clWindow);
    listLink_.combo = this;
    link_.OnDataChange = [this] { LoadFromField(); };
}

db::Dataset* DBLookupComboBox::ListDataSet() const {
    db::DataSource* ls = listLink_.GetDataSource();
    db::Dataset* ds = ls ? ls->DataSet() : nullptr;
    // A closed dataset is treated as no list at all, so the lookups below give an empty result and
    // read no rows.
    return ds && ds->Active() ? ds : nullptr;
}

void DBLookupComboBox::LoadFromField() {
    // A source without a usable field clears the key. With no source the key is left alone, so an
    // unbound combo keeps what SetKeyValue() gave it.
    if (db::Field* f = link_.Field()) key_ = f->Value();
    else if (link_.GetDataSource()) key_ = rtl::Variant();
    Notify(*this, prop::Data);
}

rtl::Variant DBLookupComboBox::KeyValue() const { return key_; }

void DBLookupComboBox::SetKeyValue(const rtl::Variant& key) {
    // Sets the key without looking for it in the list, writing the field or running OnChange;
    // SelectKey() is the path for a user's choice.
    key_ = key;
    Notify(*this, prop::KeyValue);
}

db::Field* DBLookupComboBox::ListFieldOf(const std::string& name) const {
    db::Dataset* ds = ListDataSet();
    // ListField may name several fields separated by semicolons; the first one supplies the text.
    return ds ? ds->FindField(SplitSemi(name).front()) : nullptr;
}

int DBLookupComboBox::ListCount() const {
    db::Dataset* ds = ListDataSet();
    return ds ? ds->RecordCount() : 0;
}

std::string DBLookupComboBox::ListText(int row) const {
    db::Field* f = ListFieldOf(ListField());
    // A field found here implies an active list dataset, so ListDataSet() needs no second check.
    return f ? ListDataSet()->DisplayTextAt(row, *f) : std::string();
}

rtl::Variant DBLookupComboBox::ListKey(int row) const {
    db::Field* f = ListFieldOf(KeyField());
    return f ? ListDataSet()->ValueAt(row, *f) : rtl::Variant();
}

std::string DBLookupComboBox::Text() const {
    // The text is looked up from the key on each call, row by row. A key that is not in the list
    // gives an empty text, though the key itself is kept.
    if (key_.IsNullOrEmpty()) return {};
    for (int i = 0, n = ListCount(); i < n; ++i)
        if (ListKey(i) == key_) return ListText(i);
    return {};
}

bool DBLookupComboBox::SelectKey(const rtl::Variant& key) {
    if (!IsEnabled() || !IsVisible() || ReadOnly()) return false;
    int found = -1;
    for (int i = 0, n = ListCount(); i < n && found < 0; ++i)
        if (ListKey(i) == key) found = i;
    // Only a key present in the list can be chosen, and nothing has been changed up to this point.
    if (found < 0) return false;
    // Compared before the write: the field's change already shows the new key.
    const bool changed = !(key_ == key);
    if (db::Field* f = link_.Field()) {
        if (!link_.EditData()) return false;
        f->SetValue(key);
    }
    // Set after the write, because entering Edit can reload the old key through LoadFromField().
    // An unbound combo comes straight here.
    key_ = key;
    Notify(*this, prop::KeyValue);
    // Closing the list is reported even when the same key is picked again; OnChange and OnClick
    // need a different key.
    if (OnCloseUp) OnCloseUp(this);
    if (changed) {
        if (OnChange) OnChange(this);
        if (OnClick) OnClick(this);
    }
    return true;
}

bool DBLookupComboBox::SelectText(const std::string& text) {
    for (int i = 0, n = ListCount(); i < n; ++i)
        if (ListText(i) == text) return SelectKey(ListKey(i));
    return false;
}

// ---------------------------------------------------------------- radio group

DBRadioGroup::DBRadioGroup(Component* owner)
    : RadioGroup(owner), DataSource(this, prop::DataSource, nullptr, SourceSetter<DBRadioGroup>()),
      DataField(this, prop::DataField, std::string(), FieldSetter<DBRadioGroup>()),
      Values(this, prop::Values, [](Component& c) { static_cast<DBRadioGroup&>(c).LoadFromField(); }),
      ReadOnly(this, prop::ReadOnly, false), link_(this) {
    link_.OnDataChange = [this] { LoadFromField(); };
}

std::string DBRadioGroup::ValueOf(int index) const {
    if (index < 0) return {};
    // Values may be shorter than Items; the rest fall back on their captions. Items "Male",
    // "Female", "Other" with Values "M", "F" give "M", "F" and "Other".
    if (index < Values.Count()) return Values[index];
    return index < Items.Count() ? Items[index] : std::string();
}

std::string DBRadioGroup::Value() const { return ValueOf(ItemIndex()); }

void DBRadioGroup::LoadFromField() {
    loading_ = true;
    // Stays -1, no button chosen, for a null field or a value that matches nothing. The comparison
    // is exact, letter case included.
    int idx = -1;
    if (db::Field* f = link_.Field(); f && !f->IsNull()) {
        std::string v = f->AsString();
        for (int i = 0; i < Items.Count(); ++i)
            if (ValueOf(i) == v) {
                idx = i;
                break;
            }
    }
    ItemIndex.Set(idx);
    loading_ = false;
    Notify(*this, prop::Data);
}

void DBRadioGroup::ItemIndexChanged() {
    if (!loading_ && link_.Field()) {
        // Kept because EditData() can reload the group and move ItemIndex back to the stored value
        // before the write below.
        int chosen = ItemIndex();
        if (ReadOnly() || !link_.EditData()) {
            LoadFromField();
            return;
        }
        // Written at once, with nothing left pending, which is why this link has no OnUpdateData
        // handler.
        link_.Field()->SetAsString(ValueOf(chosen));
        if (OnChange) OnChange(this);
    }
    // An index set while loading raises no change event, so moving between records does not look
    // like a choice by the user.
    if (!loading_) RadioGroup::ItemIndexChanged();
}

// ---------------------------------------------------------------- DBText

DBText::DBText(Component* owner)
    : Label(owner), DataSource(this, prop::DataSource, nullptr, SourceSetter<DBText>()),
      DataField(this, prop::DataField, std::string(), FieldSetter<DBText>()), link_(this) {
    // The label keeps its design size whatever the length of the field's text.
    AutoSize.Set(false);
    link_.OnDataChange = [this] { Caption = link_.Field() ? link_.Field()->DisplayText() : std::string(); };
}

// ---------------------------------------------------------------- DBImage

DBImage::DBImage(Component* owner)
    : Image(owner), DataSource(this, prop::DataSource, nullptr, SourceSetter<DBImage>()),
      DataField(this, prop::DataField, std::string(), FieldSetter<DBImage>()), ReadOnly(this, prop::ReadOnly, false),
      link_(this) {
    link_.OnDataChange = [this] {
        db::Field* f = link_.Field();
        if (f && !f->IsNull()) LoadFromBytes(f->AsBytes());
        else ClearPicture();
    };
}

void DBImage::LoadPicture(const std::vector<uint8_t>& data) {
    db::Field* f = link_.Field();
    if (!f || ReadOnly() || !link_.EditData()) return;
    // The picture is not set here: the new bytes go to the field, and the control shows them when
    // the link reports the change. Without a field nothing is loaded.
    f->SetAsBytes(data);
}

}  // namespace ui
