// Data-aware controls: edit, memo, check box, combo, lookup combo, radio
// group, text label and image bound to a db::DataSource and a field name.
// They read their field whenever the data changes; edits write on exit (and
// when the dataset posts), check boxes, combos and radio groups write when
// they change; a change puts the dataset into Edit when the data source's
// AutoEdit allows, and a read-only field, dataset or control refuses typing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace ui {

// The link of one control to one field (the original's field data link).
class FieldDataLink : public db::DataLink {
public:
    explicit FieldDataLink(Control* control) : control_(control) {}
    ~FieldDataLink() override;

    void SetFieldName(const std::string& name);
    const std::string& FieldName() const { return fieldName_; }
    db::Field* Field() const { return field_; }
    // The field can be written through this link now or after Edit().
    bool CanModify() const;
    // Edit() and the control's own read-only state in one check.
    bool EditData();
    // The control's value changed and must be written at UpdateRecord.
    void Modified() { modified_ = true; }
    bool IsModified() const { return modified_; }
    void Reset() { modified_ = false; }
    // Writes a pending change now (exit of the control).
    void UpdateRecord();

    std::function<void()> OnDataChange;     // read the field again
    std::function<void()> OnEditingChange;  // the dataset entered or left Edit/Insert
    std::function<void()> OnUpdateData;     // write the control's value into the field
    std::function<void()> OnActiveChange;

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void RecordChanged(db::Field* field) override;
    void FieldFormatChanged(db::Field* field) override;
    void EditingChanged() override;
    void UpdateData() override;

private:
    void FindField();
    Control* control_;
    std::string fieldName_;
    db::Field* field_ = nullptr;
    bool modified_ = false;
    bool writing_ = false;
};

// Shared binding properties of the data controls.
#define KORVA_UI_DATA_BINDING                                                     \
    Property<db::DataSource*> DataSource;                                         \
    Property<std::string> DataField;                                              \
    db::Field* Field() const { return link_.Field(); }                           \
    FieldDataLink& DataLink() { return link_; }

// Bound to a date field, the edit takes the date mask (the field's own
// EditMask when it has one), so a date is typed over "__/__/____" with
// Delete and overwrite as in every other date field; an impossible date is
// refused at exit in Portuguese and the focus stays.
class DBEdit : public MaskEdit {
public:
    explicit DBEdit(Component* owner);
    const char* ClassName() const override { return "TDBEdit"; }
    KORVA_UI_DATA_BINDING
    // Read-only in effect: the control, the link, the field or the dataset.
    bool EffectiveReadOnly() const;
    void DoEnter() override;
    void DoExit() override;
    void KeyDown(Word& key, ShiftState shift) override;
    void KeyPress(char32_t& key) override;
    bool UndoTyping() override;

protected:
    void Change() override;
    void LoadFromField();
    FieldDataLink link_;
    bool loading_ = false;

    // A date field with no digit typed reads as empty text, as a null date.
    std::string NormaliseText(const std::string& text) const override;

private:
    // Gives the edit the mask its field asks for (a date field's), unless
    // the screen set a mask of its own.
    void FollowFieldMask();
    // The text to write into the field; raises for an impossible date.
    std::string TextForField() const;
    std::string fieldMask_;
};

// A data edit of whole numbers (the original's data-aware spin edit):
// digits and a minus sign only; the up and down keys step the value by
// Increment, which reaches the field like typed text.
class DBSpinEdit : public DBEdit {
public:
    explicit DBSpinEdit(Component* owner);
    const char* ClassName() const override { return "TDBSpinEdit"; }
    Property<int> Increment;
    void KeyDown(Word& key, ShiftState shift) override;

protected:
    bool AcceptChar(char32_t key) const override;
};

class DBMemo : public Memo {
public:
    explicit DBMemo(Component* owner);
    const char* ClassName() const override { return "TDBMemo"; }
    KORVA_UI_DATA_BINDING
    bool EffectiveReadOnly() const;
    void DoExit() override;
    void KeyPress(char32_t& key) override;

protected:
    void Change() override;
    void LoadFromField();
    FieldDataLink link_;
    bool loading_ = false;
};

// Checked when the field's text is one of ValueChecked's texts (";"
// separated, without regard to letter case), or a true Boolean field.
class DBCheckBox : public CheckBox {
public:
    explicit DBCheckBox(Component* owner);
    const char* ClassName() const override { return "TDBCheckBox"; }
    KORVA_UI_DATA_BINDING
    Property<std::string> ValueChecked;
    Property<std::string> ValueUnchecked;
    Property<bool> ReadOnly;

protected:
    void Toggle() override;
    void LoadFromField();
    FieldDataLink link_;
    bool loading_ = false;
};

class DBComboBox : public ComboBox {
public:
    explicit DBComboBox(Component* owner);
    const char* ClassName() const override { return "TDBComboBox"; }
    KORVA_UI_DATA_BINDING
    Property<bool> ReadOnly;

protected:
    void Change() override;
    void LoadFromField();
    FieldDataLink link_;
    bool loading_ = false;
};

// Shows, for the key in its field (or in KeyValue when unbound), the
// ListField text of the ListSource row whose KeyField matches. Choosing a
// row writes its key into the field.
class DBLookupComboBox : public Control {
public:
    explicit DBLookupComboBox(Component* owner);
    const char* ClassName() const override { return "TDBLookupComboBox"; }
    WidgetKind Widget() const override { return WidgetKind::LookupCombo; }
    bool IsFocusable() const override { return true; }
    KORVA_UI_DATA_BINDING
    Property<db::DataSource*> ListSource;
    Property<std::string> KeyField;
    Property<std::string> ListField;  // first of a ";" list is shown
    Property<bool> ReadOnly;
    Property<int> DropDownRows;
    NotifyEvent OnChange;
    NotifyEvent OnCloseUp;

    rtl::Variant KeyValue() const;
    void SetKeyValue(const rtl::Variant& key);
    std::string Text() const;  // the shown text of the current key
    // The list, read from ListSource without moving its cursor.
    int ListCount() const;
    std::string ListText(int row) const;
    rtl::Variant ListKey(int row) const;
    // A person choosing the row with that key / that shown text; false when
    // refused (read-only, disabled) or not in the list.
    bool SelectKey(const rtl::Variant& key);
    bool SelectText(const std::string& text);

private:
    void LoadFromField();
    db::Field* ListFieldOf(const std::string& name) const;
    db::Dataset* ListDataSet() const;
    struct ListLink : db::DataLink {
        DBLookupComboBox* combo = nullptr;
        void ActiveChanged() override { Notify(*combo, prop::Data); }
        void DataSetChanged() override { Notify(*combo, prop::Data); }
        void DataSetScrolled() override {}
    };
    FieldDataLink link_;
    ListLink listLink_;
    rtl::Variant key_;
    bool loading_ = false;
};

// The selected item follows the field: Values (when given) or Items hold
// the field texts of the items.
class DBRadioGroup : public RadioGroup {
public:
    explicit DBRadioGroup(Component* owner);
    const char* ClassName() const override { return "TDBRadioGroup"; }
    KORVA_UI_DATA_BINDING
    Strings Values;
    Property<bool> ReadOnly;
    NotifyEvent OnChange;
    std::string Value() const;

protected:
    void ItemIndexChanged() override;
    void LoadFromField();
    std::string ValueOf(int index) const;
    FieldDataLink link_;
    bool loading_ = false;
};

// A label showing its field's display text.
class DBText : public Label {
public:
    explicit DBText(Component* owner);
    const char* ClassName() const override { return "TDBText"; }
    KORVA_UI_DATA_BINDING

private:
    FieldDataLink link_;
};

class DBImage : public Image {
public:
    explicit DBImage(Component* owner);
    const char* ClassName() const override { return "TDBImage"; }
    KORVA_UI_DATA_BINDING
    Property<bool> ReadOnly;
    // Stores a picture into the field (dataset into Edit when allowed).
    void LoadPicture(const std::vector<uint8_t>& data);

private:
    FieldDataLink link_;
};

}  // namespace ui
