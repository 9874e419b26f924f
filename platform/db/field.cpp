// Fields: typed reads and writes of the current row, and the texts shown and
// typed through the rtl's pt-BR formatting.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/db/dataset.h"
#include "platform/db/internal.h"
#include "platform/db/rows.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/format.h"
#include "platform/rtl/mask.h"
#include "platform/rtl/strings.h"

namespace db {

// Gives typed and textual access to one column of a dataset's current row. A Field holds no value
// of its own: reads go to the dataset's slot or packed cell, and writes end in WriteSlot. Text
// takes two routes out, DisplayText for showing and Text for editing, both built on FormatFor and
// finished by the OnGetText event. Typed text comes back through SetText, which parses it by field
// type. Changes to a format or a required mark are reported to the dataset, and FieldDefs keeps a
// plain list of column definitions.
Field::Field(Dataset* dataset, std::string fieldName, FieldType type, int size, FieldKind kind)
    : Size(size), dataset_(dataset), name_(std::move(fieldName)), type_(type), kind_(kind) {}

Field::Field(Dataset* dataset, const std::string* keptName, FieldType type, int size, FieldKind kind)
    : Size(size), dataset_(dataset), named_(keptName), type_(type), kind_(kind) {}

// Searches the dataset by address, not by name, so the cost grows with the number of fields. Gives
// -1 when the dataset no longer lists this field.
int Field::Index() const {
    for (int i = 0; i < dataset_->FieldCount(); ++i)
        if (&dataset_->Fields(i) == this) return i;
    return -1;
}

rtl::Variant Field::Value() const { return dataset_->ReadSlot(*this); }

// Copies the value so that WriteSlot gets a temporary it may move from, leaving the caller's
// Variant untouched.
void Field::SetValue(const rtl::Variant& value) { dataset_->WriteSlot(*this, rtl::Variant(value)); }

void Field::SetValue(rtl::Variant&& value) { dataset_->WriteSlot(*this, std::move(value)); }

rtl::Variant Field::OldValue() const { return dataset_->ReadOldSlot(*this); }

bool Field::IsNullRead() const {
    return dataset_->ReadSlot(*this).IsNullOrEmpty();
}

std::string Field::AsStringRead() const {
    // A packed text the inline read left: one kept apart from its row.
    if (Dataset::Cell c; dataset_->PackedCell(*this, c)) {
        // A null cell reads as empty text, the same answer FieldText gives for a null Variant.
        if (c.type == rtl::VarType::Null) return "";
        // Only text held in a text field can be returned as it lies. Other combinations need the
        // formatting by field type below.
        if (c.type == rtl::VarType::String && (type_ == FieldType::String || type_ == FieldType::Memo))
            return Dataset::CellText(c);
    }
    return FieldText(dataset_->ReadSlot(*this), type_);
}

// The field's type picks the format, not the Variant's: the same moment gives only a date in a
// Date field, but date and time in a DateTime field.
std::string FieldText(const rtl::Variant& v, FieldType type) {
    if (v.IsNullOrEmpty()) return "";
    switch (type) {
        case FieldType::Date:
            return rtl::DateToStr(v.AsDateTime());
        case FieldType::Time:
            return rtl::TimeToStr(v.AsDateTime());
        case FieldType::DateTime:
            return rtl::DateTimeToStr(v.AsDateTime());
        case FieldType::Boolean:
            return v.AsBoolean() ? "True" : "False";
        case FieldType::Float:
            return rtl::FloatToStr(v.AsFloat());
        case FieldType::Currency:
            return rtl::FloatToStr(v.AsFloat());
        case FieldType::Blob:
            if (v.Type() == rtl::VarType::Blob) {
                // The bytes are copied one for one, zero bytes included, with no change of
                // encoding.
                const auto& b = v.AsBytes();
                return std::string(b.begin(), b.end());
            }
            return v.AsString();
        default:
            return v.AsString();
    }
}

// Null reads as 0, so a caller that must tell a missing number from a real zero has to test IsNull
// first.
double Field::AsFloatRead() const {
    const rtl::Variant& v = dataset_->ReadSlot(*this);
    if (v.IsNullOrEmpty()) return 0;
    return v.AsFloat();
}

int64_t Field::AsIntegerRead() const {
    const rtl::Variant& v = dataset_->ReadSlot(*this);
    if (v.IsNullOrEmpty()) return 0;
    return v.AsInteger();
}

rtl::TDateTime Field::AsDateTime() const {
    // Tries the packed bytes first to avoid building a Variant. A null cell pointer means a null
    // value and reads as 0.
    if (const uint8_t* cell; dataset_->PackedCellBytes(*this, cell)) {
        if (!cell) return 0;
        // When the cell does not hold a fixed date, control falls through to the slot read, which
        // converts whatever is there.
        if (double d; rows::Fixed(cell, rtl::VarType::DateTime, &d)) return d;
    }
    const rtl::Variant& v = dataset_->ReadSlot(*this);
    if (v.IsNullOrEmpty()) return 0;
    return v.AsDateTime();
}

bool Field::AsBoolean() const {
    const rtl::Variant& v = dataset_->ReadSlot(*this);
    if (v.IsNullOrEmpty()) return false;
    return v.AsBoolean();
}

rtl::Currency Field::AsCurrency() const {
    const rtl::Variant& v = dataset_->ReadSlot(*this);
    if (v.IsNullOrEmpty()) return {};
    return v.AsCurrency();
}

rtl::Bytes Field::AsBytes() const {
    const rtl::Variant& v = dataset_->ReadSlot(*this);
    if (v.IsNullOrEmpty()) return {};
    // Only a real blob gives its bytes directly. Any other value gives the bytes of its text form,
    // so a number 12 becomes the two characters "12".
    if (v.Type() == rtl::VarType::Blob) return v.AsBytes();
    std::string s = v.AsString();
    return rtl::Bytes(s.begin(), s.end());
}

void Field::SaveToFile(const std::string& path) const {
    if (Dataset::Cell c; dataset_->PackedCell(*this, c)) {
        // A null value still creates the file, with no bytes in it, and replaces any earlier
        // content.
        if (c.type == rtl::VarType::Null) return rtl::WriteFileBytes(path, nullptr, 0);
        // kLobCell is a marker kept beside the VarType codes, so the type is compared as a raw
        // byte.
        if (static_cast<uint8_t>(c.type) == rows::kLobCell) {
            // A value left in the store goes to the file a chunk at a time.
            std::ofstream f(path, std::ios::binary | std::ios::trunc);
            if (!f) throw rtl::EInOutError("Cannot create file \"" + path + "\". " + std::strerror(errno));
            rows::LobOf(c.p).Stream([&](const char* p, size_t n) { f.write(p, static_cast<std::streamsize>(n)); });
            // Closed before the test because buffered bytes may reach the disk only now; a failure
            // while flushing would otherwise go unnoticed.
            f.close();
            if (!f) throw rtl::EInOutError("Cannot write file \"" + path + "\"");
            return;
        }
        // Bytes and text are written straight from the row. Other packed types drop to the slot
        // read below, which writes them as text.
        if (c.type == rtl::VarType::Blob || c.type == rtl::VarType::String)
            return rtl::WriteFileBytes(path, c.p, c.len);
    }
    const rtl::Variant& v = dataset_->ReadSlot(*this);
    if (v.Type() == rtl::VarType::Blob) {
        const rtl::Bytes& b = v.AsBytes();
        rtl::WriteFileBytes(path, reinterpret_cast<const char*>(b.data()), b.size());
    } else {
        rtl::WriteFileBytes(path, v.IsNullOrEmpty() ? std::string() : v.AsString());
    }
}

void Field::SetAsString(const std::string& v) {
    // Text reaches typed fields through the pt-BR parsers, as typing does.
    switch (type_) {
        case FieldType::String:
        case FieldType::Memo:
        case FieldType::Unknown:
            // Text types skip SetText, so OnSetText does not run for them on this path. It does
            // run for the other types, which go through SetText.
            dataset_->WriteSlot(*this, rtl::Variant(v));
            return;
        default:
            SetText(v);
    }
}
// Each typed value goes to the write as the one Variant it stands for.
void Field::SetAsFloat(double v) { dataset_->WriteSlot(*this, rtl::Variant(v)); }
// The cast names one Variant constructor: int64_t is long on some platforms and long long on
// others.
void Field::SetAsInteger(int64_t v) { dataset_->WriteSlot(*this, rtl::Variant(static_cast<long long>(v))); }
// FromDateTime marks the value as a date, so that it is not taken for a plain number.
void Field::SetAsDateTime(rtl::TDateTime v) { dataset_->WriteSlot(*this, rtl::Variant::FromDateTime(v)); }
void Field::SetAsBoolean(bool v) { dataset_->WriteSlot(*this, rtl::Variant(v)); }
void Field::SetAsCurrency(rtl::Currency v) { dataset_->WriteSlot(*this, rtl::Variant(v)); }
void Field::SetAsBytes(const rtl::Bytes& v) { dataset_->WriteSlot(*this, rtl::Variant(v)); }

namespace {

std::string BooleanText(const Field& f, bool value) {
    // DisplayValues holds the true text, a semicolon and the false text: "Sim;Não" gives "Sim" for
    // true and "Não" for false. Without a semicolon, "Sim" serves for true and false shows
    // nothing.
    if (!f.DisplayValues.empty()) {
        auto semi = f.DisplayValues.find(';');
        if (semi == std::string::npos) return value ? f.DisplayValues.str() : std::string();
        return value ? f.DisplayValues.substr(0, semi) : f.DisplayValues.substr(semi + 1);
    }
    return value ? "True" : "False";
}

}  // namespace

static std::string FormatFor(const Field& f, const std::string& mask) {
    const rtl::Variant v = f.Value();
    // Tested before the type, so a null blob or memo shows as blank and not as its placeholder.
    if (v.IsNullOrEmpty()) return "";
    switch (f.DataType()) {
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::Integer:
            if (!mask.empty()) return rtl::FormatFloat(mask, v.AsFloat());
            // An integer without a mask is turned into text directly, with no detour through a
            // floating-point number.
            if (f.DataType() == FieldType::Integer) return v.AsString();
            return rtl::FloatToStr(v.AsFloat());
        case FieldType::Date:
        case FieldType::DateTime:
        case FieldType::Time:
            if (!mask.empty()) return rtl::FormatDateTime(mask, v.AsDateTime());
            return f.AsString();
        case FieldType::Boolean:
            return BooleanText(f, v.AsBoolean());
        case FieldType::Blob:
            return "(BLOB)";
        case FieldType::Memo:
            return "(MEMO)";
        default:
            return f.AsString();
    }
}

// A decimal column (NUMBER(p,s), s > 0) read without a format of its own
// shows its declared places: the same value reads alike in every edit and
// grid of every screen, grouped for reading, plain for typing.
static std::string MascaraDaEscala(const Field& f, bool agrupada) {
    if (f.DataType() != FieldType::Float && f.DataType() != FieldType::Currency) return {};
    // Without a usable scale the mask is empty, and FormatFor then falls back to the plain
    // FloatToStr text.
    if (f.Scale <= 0 || f.Scale > 10) return {};
    // A scale of 2 gives "#,##0.00" grouped and "0.00" plain.
    return std::string(agrupada ? "#,##0." : "0.") + std::string(static_cast<size_t>(f.Scale), '0');
}

FieldRequired& FieldRequired::operator=(bool on) {
    on_ = on;
    // Only switching on is reported. Switching off changes this field alone and leaves the
    // dataset's mark set.
    if (on) owner_.MarkedRequired();
    return *this;
}

void Field::MarkedRequired() {
    // Says that some field was marked at some time, not that one still is; the fields themselves
    // hold the current state.
    if (dataset_) dataset_->requiredMarked_ = true;
}

FieldFormat& FieldFormat::operator=(std::string text) {
    // Assigning the same text again stops here, so it does not send the dataset an event.
    if (text == text_) return *this;
    text_ = std::move(text);
    owner_.FormatChanged();
    return *this;
}

void Field::FormatChanged() {
    // A field without a dataset, or with a closed one, changes its format silently.
    if (dataset_ && dataset_->Active()) dataset_->DataEvent(DataSource::Event::Format, this);
}

std::string Field::DisplayText() const {
    std::string text = FormatFor(*this, DisplayFormat.empty() ? MascaraDaEscala(*this, true) : DisplayFormat);
    // A text field shows its value laid into its edit mask, as masked edits do.
    if (type_ == FieldType::String && !EditMask.empty() && !text.empty()) text = rtl::FormatMaskText(EditMask, text);
    // The handler comes last, so it receives the finished text and what it leaves there is final.
    // The flag is true for display and false for editing. The cast is needed because the event
    // takes a non-const field while this method is const.
    if (OnGetText) OnGetText(const_cast<Field&>(*this), text, true);
    return text;
}

// The edit text of a number shown with a display format: the same decimal
// places, without the thousands grouping the clerk would have to type back.
static std::string EditFormatOf(const std::string& displayFormat) {
    std::string out;
    bool quoted = false;
    for (char c : displayFormat) {
        // Either kind of quote flips the state, so a comma inside quoted literal text is kept.
        // "#,##0.00" becomes "###0.00".
        if (c == '"' || c == '\'') quoted = !quoted;
        if (c == ',' && !quoted) continue;
        out += c;
    }
    return out;
}

std::string Field::Text() const {
    std::string text;
    // Memos are read directly, because FormatFor would put "(MEMO)" in the edit in place of the
    // content.
    if (type_ == FieldType::Memo) {
        text = AsString();
    } else if (type_ == FieldType::Boolean && DisplayValues.empty()) {
        text = IsNull() ? "" : (AsBoolean() ? "True" : "False");
    } else if ((type_ == FieldType::Float || type_ == FieldType::Currency) && EditFormat.empty() &&
               !DisplayFormat.empty()) {
        // Without an edit format the display format decides, as it does on
        // screen: one value reads the same in the grid and in its edit.
        text = FormatFor(*this, EditFormatOf(DisplayFormat));
    } else if ((type_ == FieldType::Float || type_ == FieldType::Currency) && EditFormat.empty()) {
        // With no format at all, the column's scale still fixes the decimals: 1234.5 at scale 2 is
        // edited with two places and no grouping.
        text = FormatFor(*this, MascaraDaEscala(*this, false));
    } else {
        text = FormatFor(*this, EditFormat.empty() && (type_ == FieldType::Date || type_ == FieldType::DateTime)
                                    ? std::string()
                                    : EditFormat);
    }
    if (OnGetText) OnGetText(const_cast<Field&>(*this), text, false);
    return text;
}

// A number typed as shown ("95.000,00") reads without its thousands
// separators; a text not grouped in threes is left for the conversion to judge.
static std::string SemAgrupamento(const std::string& t) {
    const rtl::FormatSettings& fs = rtl::DefaultFormatSettings();
    const char mil = fs.ThousandSeparator, dec = fs.DecimalSeparator;
    if (!mil || t.find(mil) == std::string::npos) return t;
    size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
    // Marks the end of the integer part: the decimal mark, or the end of the text. Only the part
    // before it is checked for grouping.
    const size_t fim = t.find(dec) == std::string::npos ? t.size() : t.find(dec);
    std::string inteiro = t.substr(i, fim - i);
    // d{1,3}(.ddd)+
    size_t primeiro = inteiro.find(mil);
    // The first group must have one to three digits, so "1234.567" goes back unchanged. A
    // separator found only after the decimal mark gives npos here and is refused by the same test.
    if (primeiro == 0 || primeiro > 3) return t;
    for (size_t k = 0; k < inteiro.size(); ++k) {
        // Separators must stand every fourth place from the first: in "95.000" the first is at
        // index 2 and another could only be at 6.
        const bool separador = k >= primeiro && (k - primeiro) % 4 == 0;
        if (separador ? inteiro[k] != mil : !std::isdigit(static_cast<unsigned char>(inteiro[k]))) return t;
    }
    // The last group must be full: "95.000" leaves 6 - 2 = 4 and passes, while "95.00" leaves 3
    // and is returned as typed.
    if ((inteiro.size() - primeiro) % 4 != 0) return t;
    std::string out = t.substr(0, i);
    for (char c : inteiro)
        if (c != mil) out += c;
    // Puts the sign and the decimal part back around the bare digits: "-95.000,00" becomes
    // "-95000,00".
    return out + t.substr(fim);
}

// Judges one character without its position, so a minus sign passes even in mid-number; SetText
// has the last word on the whole text.
bool Field::IsValidChar(char32_t c) const {
    const rtl::FormatSettings& fs = rtl::DefaultFormatSettings();
    const bool digito = c >= '0' && c <= '9';
    switch (type_) {
        case FieldType::Integer: return digito || c == '+' || c == '-';
        case FieldType::Float:
        case FieldType::Currency:
            // The separators go through unsigned char because a negative char would widen to a
            // huge value and match no character.
            return digito || c == '+' || c == '-' || c == static_cast<unsigned char>(fs.DecimalSeparator) ||
                   (fs.ThousandSeparator && c == static_cast<unsigned char>(fs.ThousandSeparator)) ||
                   (type_ == FieldType::Float && (c == 'e' || c == 'E'));
        default: return true;
    }
}

void Field::SetText(const std::string& text) {
    // A handler replaces the parsing below entirely, and nothing is written unless it writes the
    // value itself.
    if (OnSetText) {
        OnSetText(*this, text);
        return;
    }
    std::string t = rtl::Trim(text);
    // Blank input clears a typed field to null. String and Memo are left out because blanks are
    // valid content there.
    if (t.empty() && type_ != FieldType::String && type_ != FieldType::Memo) {
        SetValue(rtl::Null());
        return;
    }
    switch (type_) {
        case FieldType::Integer: {
            double d = rtl::StrToFloat(t);
            // Parsed as a number first, so a whole value written with decimals is accepted, while
            // 12,5 differs from its floor of 12 and is refused.
            if (d != std::floor(d)) throw rtl::EConvertError("'" + text + "' não é um número inteiro válido");
            SetValue(static_cast<long long>(d));
            return;
        }
        case FieldType::Float:
            SetValue(rtl::StrToFloat(SemAgrupamento(t)));
            return;
        case FieldType::Currency:
            SetValue(rtl::StrToCurr(SemAgrupamento(t)));
            return;
        case FieldType::Date:
            SetValue(rtl::Variant::FromDateTime(rtl::StrToDate(t)));
            return;
        case FieldType::Time:
            SetValue(rtl::Variant::FromDateTime(rtl::StrToTime(t)));
            return;
        case FieldType::DateTime:
            SetValue(rtl::Variant::FromDateTime(rtl::StrToDateTime(t)));
            return;
        case FieldType::Boolean: {
            // The field's own two texts are tried before the general words. If DisplayValues has
            // no semicolon, the false text is empty and cannot match here, so false has to come
            // from StrToBool.
            if (!DisplayValues.empty()) {
                if (rtl::SameText(t, BooleanText(*this, true))) {
                    SetValue(true);
                    return;
                }
                if (rtl::SameText(t, BooleanText(*this, false))) {
                    SetValue(false);
                    return;
                }
            }
            SetValue(rtl::StrToBool(t));
            return;
        }
        case FieldType::Blob:
            // Takes the text as typed, not the trimmed copy, because leading and trailing blanks
            // are part of the bytes.
            SetValue(rtl::Variant(rtl::Bytes(text.begin(), text.end())));
            return;
        default:
            SetValue(text);
    }
}

bool Field::Modified() const { return dataset_->SlotModified(*this); }

// ---------------------------------------------------------------------------

void FieldDefs::Add(const std::string& name, FieldType type, int size, bool required) {
    FieldDef d;
    d.Name = name;
    d.DataType = type;
    d.Size = size;
    d.Required = required;
    // Appends without looking for an equal name. With duplicates, IndexOf finds the one added
    // first.
    items_.push_back(d);
}

int FieldDefs::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (rtl::SameText(items_[i].Name, name)) return static_cast<int>(i);
    return -1;
}

}  // namespace db
