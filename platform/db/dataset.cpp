// The dataset cursor: rows held in the client, the state machine and its
// events, the edit buffer, the change log of cached updates, searches,
// bookmarks and the notifications that data sources pass to controls.
#include "platform/db/dataset.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/db/database.h"
#include "platform/db/filter.h"
#include "platform/db/internal.h"
#include "platform/db/query.h"
#include "platform/db/rows.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace db {

Dataset::RowPtr Dataset::NewRow() { return RowPtr(new Row()); }

Dataset::RowPtr Dataset::NewRow(const Row& copy) {
    Row* r = new Row(copy);
    r->refs = 0;
    r->pooled = false;
    return RowPtr(r);
}

namespace {

const rtl::Variant& NullValue() {
    static const rtl::Variant v = rtl::Null();
    return v;
}

// `n` Nulls in `values`, each made in place: a new row of a wide table
// would otherwise copy a Null, text and bytes and all, into every field.
void AllNull(std::vector<rtl::Variant>& values, size_t n) {
    values.clear();
    values.reserve(n);
    for (size_t i = 0; i < n; ++i) values.emplace_back(rtl::Variant::NullTag{});
}

// Fetched rows take their position as id, so that a bookmark taken before a
// reopen finds the same position again; rows inserted in the client take ids
// from a range that fetched rows never reach.
constexpr uint64_t kInsertedIdBase = uint64_t(1) << 40;

}  // namespace

Dataset::Dataset() = default;

Dataset::~Dataset() {
    SetFirstPacketDue(false);
    // Controls let go of fields that are about to go.
    for (DataSource* s : std::vector<DataSource*>(sources_)) {
        s->DataSetGone();
        s->Notify(DataSource::Event::Active);
    }
}

// ---------------------------------------------------------------------------
// Fields

namespace {

// The names of a dataset's fields as SameText compares them, for naming the
// fields of a wide result without a copy of each name: plain ASCII names
// (what a server reports) lie in a table, hashed with the letter case bit
// cleared; the few others are compared one by one.
class FieldNames {
public:
    explicit FieldNames(size_t count) {
        size_t n = 16;
        while (n < 2 * count + 2) n *= 2;
        slots_.assign(n, nullptr);
        others_.reserve(count);
    }
    // Where `name` is to be kept (the caller puts there the name's lasting
    // copy before it asks again), or nullptr when the set holds it already.
    const std::string** Place(const std::string& name) {
        for (const std::string* o : others_)
            if (rtl::SameText(*o, name)) return nullptr;
        uint64_t high = 0;
        const size_t h = Hash(name, high);
        if (high & 0x8080808080808080ULL) {
            for (const std::string* p : slots_)
                if (p && rtl::SameText(*p, name)) return nullptr;
            others_.push_back(nullptr);
            return &others_.back();
        }
        const size_t mask = slots_.size() - 1;
        size_t at = h & mask;
        for (; slots_[at]; at = (at + 1) & mask)
            if (rtl::AsciiSameText(*slots_[at], name)) return nullptr;
        return &slots_[at];
    }

private:
    // Eight characters at a time; `high` gathers their top bits.
    static size_t Hash(const std::string& s, uint64_t& high) {
        constexpr uint64_t kFold = 0xDFDFDFDFDFDFDFDFULL;
        uint64_t h = 1469598103934665603ULL ^ s.size();
        size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            high |= w;
            h = (h ^ (w & kFold)) * 0x100000001b3ULL;
            h ^= h >> 32;
        }
        uint64_t w = 0;
        std::memcpy(&w, s.data() + i, s.size() - i);
        high |= w;
        h = (h ^ (w & kFold)) * 0x100000001b3ULL;
        return static_cast<size_t>(h ^ (h >> 29));
    }
    std::vector<const std::string*> slots_, others_;
};

}  // namespace

Field& Dataset::NewField(const std::string& name, FieldType type, int size, FieldKind kind) {
    if (FindField(name)) throw EDatabaseError("Duplicate field name '" + name + "'");
    fields_.emplace_back(new Field(this, name, type, size, kind));
    byName_.Clear();  // it may hold the new name as absent
    return *fields_.back();
}

Field& Dataset::AddField(const std::string& name, FieldType type, int size) {
    CheckInactive();
    persistentFields_ = true;
    return NewField(name, type, size, FieldKind::Data);
}

Field& Dataset::AddCalcField(const std::string& name, FieldType type, int size) {
    CheckInactive();
    persistentFields_ = true;
    return NewField(name, type, size, FieldKind::Calculated);
}

Field& Dataset::AddLookupField(const std::string& name, FieldType type, Dataset* lookupDataSet,
                               const std::string& lookupKeyFields, const std::string& lookupResultField,
                               const std::string& keyFields, int size) {
    CheckInactive();
    persistentFields_ = true;
    Field& f = NewField(name, type, size, FieldKind::Lookup);
    f.LookupDataSet = lookupDataSet;
    f.LookupKeyFields = lookupKeyFields;
    f.LookupResultField = lookupResultField;
    f.KeyFields = keyFields;
    return f;
}

Field& Dataset::Fields(int index) const {
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(DescribeForErrors() + ": List index out of bounds (" + std::to_string(index) + ")");
    return *fields_[index];
}

Field* Dataset::FindField(std::string_view name) const {
    if (Field* const* known = byName_.Find(name)) return *known;
    const std::string asked(name);
    Field* found = nullptr;
    for (const auto& f : fields_)
        if (f->FieldName().size() == asked.size() && rtl::SameText(f->FieldName(), asked)) {
            found = f.get();
            break;
        }
    // Names may be written with surrounding blanks.
    if (!found) {
        std::string t = rtl::Trim(asked);
        if (t.size() != asked.size())
            for (const auto& f : fields_)
                if (rtl::SameText(f->FieldName(), t)) {
                    found = f.get();
                    break;
                }
    }
    // A name that is absent stays absent until the fields change: a screen
    // asking whether a dataset has a field does not search again each time.
    byName_.Add(asked, found);
    return found;
}

uint64_t Dataset::NameCache::Hash(std::string_view name) {
    // Eight characters at a time: names are short.
    uint64_t h = 0x9E3779B97F4A7C15ULL ^ name.size();
    size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, name.data() + i, 8);
        h = (h ^ w) * 0x100000001B3ULL;
        h ^= h >> 32;
    }
    uint64_t w = 0;
    std::memcpy(&w, name.data() + i, name.size() - i);
    h = (h ^ w) * 0x9E3779B97F4A7C15ULL;
    return h ^ (h >> 29);
}

Field* const* Dataset::NameCache::Find(std::string_view name) const {
    if (slots_.empty()) return nullptr;
    const uint64_t h = Hash(name);
    const size_t mask = slots_.size() - 1;
    for (size_t at = h & mask; slots_[at].used; at = (at + 1) & mask)
        if (slots_[at].hash == h && slots_[at].name == name) return &slots_[at].field;
    return nullptr;
}

void Dataset::NameCache::Add(std::string_view name, Field* field) {
    if (2 * (used_ + 1) > slots_.size()) {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.resize(old.empty() ? 16 : 2 * old.size());
        const size_t mask = slots_.size() - 1;
        for (Slot& s : old) {
            if (!s.used) continue;
            size_t at = s.hash & mask;
            while (slots_[at].used) at = (at + 1) & mask;
            slots_[at] = std::move(s);
        }
    }
    const uint64_t h = Hash(name);
    const size_t mask = slots_.size() - 1;
    size_t at = h & mask;
    for (; slots_[at].used; at = (at + 1) & mask)
        if (slots_[at].hash == h && slots_[at].name == name) {
            slots_[at].field = field;
            return;
        }
    slots_[at].hash = h;
    slots_[at].name.assign(name);
    slots_[at].field = field;
    slots_[at].used = true;
    ++used_;
}

void Dataset::NameCache::Clear() {
    slots_.clear();
    used_ = 0;
}

Field& Dataset::FieldByName(std::string_view name) const {
    Field* f = FindField(name);
    if (!f) {
        std::string who = DescribeForErrors();
        throw EDatabaseError((who.empty() ? "" : who + ": ") + "Field '" + std::string(name) + "' not found");
    }
    return *f;
}

std::vector<Field*> Dataset::FieldList() const {
    std::vector<Field*> out;
    for (const auto& f : fields_) out.push_back(f.get());
    return out;
}

std::vector<Field*> Dataset::ResolveFields(const std::string& names) const {
    std::vector<Field*> out;
    for (const auto& n : internal::SplitNames(names)) out.push_back(&FieldByName(n));
    return out;
}

void Dataset::FieldDrop::operator()(Field* f) const {
    if (pooled)
        f->~Field();
    else
        delete f;
}

void Dataset::DropFields() {
    byName_.Clear();
    fields_.clear();
    fieldBlock_.reset();
    columnsKept_.reset();
    requiredMarked_ = false;
}

namespace {

// The kept description last found to name its columns apart (as SameText
// compares names): a list opened again on its text makes its fields
// without checking the names anew. A description is never changed while
// it lives, and the control block held here outlives it, so the same owner
// is the same description.
thread_local std::weak_ptr<const void> namedApart;

bool NamedApart(const std::shared_ptr<const void>& kept) {
    return kept && !namedApart.owner_before(kept) && !kept.owner_before(namedApart);
}

}  // namespace

void Dataset::BindFields(const std::vector<ColumnInfo>& columns, std::shared_ptr<const void> kept) {
    if (!persistentFields_) {
        DropFields();
        // Where the driver keeps the description for as long as it is held,
        // the fields go by its names instead of copies of them.
        columnsKept_ = std::move(kept);
        fieldBlock_.reset(new std::byte[columns.size() * sizeof(Field)]);
        auto* block = reinterpret_cast<Field*>(fieldBlock_.get());
        fields_.reserve(columns.size());
        auto made = [&](size_t i, Field* f) {
            fields_.emplace_back(f, FieldDrop{true});
            const ColumnInfo& c = columns[i];
            f->Precision = c.precision;
            f->Scale = c.scale;
            f->column_ = static_cast<int>(i);
        };
        auto typeOf = [](const ColumnInfo& c) { return c.type == FieldType::Unknown ? FieldType::String : c.type; };
        const bool apart = NamedApart(columnsKept_);
        for (size_t i = 0; apart && i < columns.size(); ++i) {
            const ColumnInfo& c = columns[i];
            made(i, new (block + i) Field(this, &c.name, typeOf(c), c.size, FieldKind::Data));
        }
        // The names given so far, as SameText compares them: a wide result
        // names its fields without searching them one by one.
        FieldNames taken(apart ? 0 : columns.size());
        bool renamed = false;
        for (size_t i = 0; !apart && i < columns.size(); ++i) {
            const ColumnInfo& c = columns[i];
            const std::string** place = taken.Place(c.name);
            renamed = renamed || !place;
            if (place && columnsKept_) {
                made(i, new (block + i) Field(this, &c.name, typeOf(c), c.size, FieldKind::Data));
            } else {
                std::string name = c.name;
                // Two columns of one name: the second becomes NAME_1, as the
                // familiar layer names them.
                for (int k = 1; !place; ++k) place = taken.Place(name = c.name + "_" + std::to_string(k));
                made(i, new (block + i) Field(this, std::move(name), typeOf(c), c.size, FieldKind::Data));
            }
            *place = &fields_.back()->FieldName();
        }
        if (!apart && !renamed && columnsKept_) namedApart = columnsKept_;
    } else {
        for (auto& f : fields_) {
            f->column_ = -1;
            if (f->kind_ != FieldKind::Data) continue;
            for (size_t i = 0; i < columns.size(); ++i)
                if (rtl::SameText(columns[i].name, f->FieldName())) {
                    f->column_ = static_cast<int>(i);
                    break;
                }
            if (f->column_ < 0 && !StoresInClient()) {
                std::string who = DescribeForErrors();
                throw EDatabaseError((who.empty() ? "" : who + ": ") + "Field '" + f->FieldName() + "' not found");
            }
        }
    }
    // Data slots first, in field order, then calculated and lookup slots.
    int slot = 0;
    for (auto& f : fields_)
        if (f->kind_ == FieldKind::Data) f->slot_ = slot++;
    dataSlots_ = slot;
    for (auto& f : fields_)
        if (f->kind_ != FieldKind::Data) f->slot_ = slot++;
}

// ---------------------------------------------------------------------------
// Reading and writing the current row


rtl::Variant Dataset::CellVariant(const Cell& c) const {
    switch (c.type) {
        case rtl::VarType::Integer: return rtl::Variant(static_cast<long long>(c.i));
        case rtl::VarType::Float: return rtl::Variant(c.d);
        case rtl::VarType::Currency: return rtl::Variant(rtl::Currency{c.i});
        case rtl::VarType::Boolean: return rtl::Variant(c.i != 0);
        case rtl::VarType::DateTime: return rtl::Variant::FromDateTime(c.d);
        case rtl::VarType::String: return rtl::Variant(CellText(c));
        case rtl::VarType::Blob: {
            const auto* p = reinterpret_cast<const uint8_t*>(c.p);
            return rtl::Variant(rtl::Bytes(p, p + c.len));
        }
        default:
            if (static_cast<uint8_t>(c.type) == rows::kLobCell) {
                rtl::Bytes bytes;
                rows::LobOf(c.p).Stream([&](const char* p, size_t n) { bytes.insert(bytes.end(), p, p + n); });
                return rtl::Variant(std::move(bytes));
            }
            return rtl::Null();
    }
}

void Dataset::DropRows() {
    // Every holder of a pooled row lets go before the arena does.
    edit_.reset();
    editOf_.reset();
    spare_.reset();
    log_.clear();
    deleted_.clear();
    // Fetched rows that were only read own nothing but their place in the
    // arena: a long list is let go without touching each row again.
    if (!rowsOwnStorage_)
        for (RowPtr& r : rows_) r.Forget();
    rows_.clear();
    rowsOwnStorage_ = false;
    view_.clear();
    arena_.Clear();
    cellsOf_ = nullptr;
    RowsChanged();
    lobs_.clear();
    packed_ = false;
}

void Dataset::BlankCells() const {
    cellsBlank_.assign(fields_.size(), kNoCell);
    for (const PackPlan& p : plan_) cellsBlank_[static_cast<size_t>(p.slot)] = 0;
    blankChanged_ = true;
}

void Dataset::IndexCells(const Row& row) const {
    if (cellsBlank_.size() != fields_.size()) BlankCells();
    // Only the planned slots can hold a cell, and the walk below sets each
    // of them: the others keep what the blank says.
    if (blankChanged_) {
        cellAt_ = cellsBlank_;
        blankChanged_ = false;
    }
    const auto* bits = reinterpret_cast<const uint64_t*>(row.packed);
    const uint8_t* cell = row.packed + 8 * rows::BitmapWords(packedCells_);
    uint16_t* at = cellAt_.data();
    for (const PackPlan& p : plan_) {
        const auto slot = static_cast<size_t>(p.slot);
        if (!((bits[slot >> 6] >> (slot & 63)) & 1)) {
            at[slot] = 0;
            continue;
        }
        at[slot] = static_cast<uint16_t>(cell - row.packed);
        cell = rows::SkipCell(cell);
    }
    cellsOf_ = row.packed;
    cellsCur_ = -1;
}

bool Dataset::PackedCellBytesOfRow(const Field& f, const uint8_t*& cell) const {
    const Row* row = ActiveRowData();
    if (!row || !row->packed) return false;
    if (cellsOf_ != row->packed) IndexCells(*row);
    if (state_ == DataSetState::Browse && !override_) {
        cellsCur_ = cur_;
        cellsVersion_ = rowsVersion_;
    }
    const uint16_t at = cellAt_[static_cast<size_t>(f.slot_)];
    if (at == kNoCell) return false;
    cell = at ? row->packed + at : nullptr;
    return true;
}

void Dataset::PackBegin(int cells) {
    packedCells_ = cells;
    pack_.clear();
    packBits_.assign(rows::BitmapWords(cells), 0);
}

// Cell `k` (cells come in order) starts here, with its type byte.
void Dataset::PackAt(int k) {
    packBits_[static_cast<size_t>(k) >> 6] |= uint64_t(1) << (k & 63);
}

void Dataset::PackFixed(int k, rtl::VarType t, const void* value) {
    PackAt(k);
    pack_.push_back(static_cast<char>(t));
    pack_.append(static_cast<const char*>(value), 8);
}

void Dataset::PackText(int k, rtl::VarType t, const char* data, size_t n) {
    unsigned char head[10];
    const size_t h = static_cast<size_t>(rows::WriteLength(head, n) - head);
    PackAt(k);
    if (n > rows::kNearText || pack_.size() + h + n > 60000) {
        char* p = static_cast<char*>(arena_.Alloc(h + n, 1));
        std::memcpy(p, head, h);
        if (n) std::memcpy(p + h, data, n);
        pack_.push_back(static_cast<char>(static_cast<uint8_t>(t) | rows::kFar));
        pack_.append(reinterpret_cast<const char*>(&p), sizeof p);
        return;
    }
    pack_.push_back(static_cast<char>(t));
    pack_.append(reinterpret_cast<const char*>(head), h);
    pack_.append(data, n);
}

void Dataset::PackLob(int k, std::shared_ptr<LobSource> lob) {
    lobs_.push_back(std::move(lob));
    const LobSource* p = lobs_.back().get();
    PackAt(k);
    pack_.push_back(static_cast<char>(rows::kLobCell));
    pack_.append(reinterpret_cast<const char*>(&p), sizeof p);
}

void Dataset::PackVariant(int k, const rtl::Variant& v) {
    int64_t i = 0;
    double d = 0;
    switch (v.Type()) {
        case rtl::VarType::Integer: i = v.AsInteger(); return PackFixed(k, rtl::VarType::Integer, &i);
        case rtl::VarType::Boolean: i = v.AsBoolean() ? 1 : 0; return PackFixed(k, rtl::VarType::Boolean, &i);
        case rtl::VarType::Currency: i = v.AsCurrency().scaled; return PackFixed(k, rtl::VarType::Currency, &i);
        case rtl::VarType::Float: d = v.AsFloat(); return PackFixed(k, rtl::VarType::Float, &d);
        case rtl::VarType::DateTime: d = v.AsDateTime(); return PackFixed(k, rtl::VarType::DateTime, &d);
        case rtl::VarType::String: {
            const std::string& str = v.AsString();
            return PackText(k, rtl::VarType::String, str.data(), str.size());
        }
        case rtl::VarType::Blob: {
            const auto& b = v.AsBytes();
            return PackText(k, rtl::VarType::Blob, reinterpret_cast<const char*>(b.data()), b.size());
        }
        default: return;  // NULL: the offset says so
    }
}

Dataset::Row* Dataset::PackEnd() {
    const size_t bitmap = 8 * packBits_.size();
    // Where a cell starts is kept in 16 bits (IndexCells).
    if (bitmap + pack_.size() > 0xffff) throw EDatabaseError(DescribeForErrors() + ": row too large");
    static_assert(sizeof(Row) % alignof(uint64_t) == 0);
    char* mem = static_cast<char*>(arena_.Alloc(sizeof(Row) + bitmap + pack_.size(), alignof(Row)));
    Row* row = new (mem) Row();
    row->pooled = true;
    char* cells = mem + sizeof(Row);
    std::memcpy(cells, packBits_.data(), bitmap);
    std::memcpy(cells + bitmap, pack_.data(), pack_.size());
    row->packed = reinterpret_cast<const uint8_t*>(cells);
    return row;
}

void Dataset::Materialize(Row& row) const {
    if (!row.packed) return;
    rowsOwnStorage_ = true;
    AllNull(row.values, fields_.size());
    for (const auto& f : fields_)
        if (f->kind_ == FieldKind::Data && f->column_ >= 0) row.values[f->slot_] = CellVariant(ReadCell(row, f->slot_));
    row.packed = nullptr;
    RowsChanged();
}

const rtl::Variant& Dataset::ReadSlot(const Field& f) const {
    if (f.dataset_ != this || f.slot_ < 0) return NullValue();
    Row* row = ActiveRowData();
    if (row && row->packed && f.kind_ == FieldKind::Data) {
        // A read leaves a fetched row as it was fetched: a pass over every
        // row (a Locate, a sum, a grid fitting its columns) would otherwise
        // hold each one as a row of variants. A large object is kept once read.
        if (f.column_ < 0) return NullValue();
        const Cell c = ReadCell(*row, f.slot_);
        if (static_cast<uint8_t>(c.type) != rows::kLobCell) {
            if (read_.size() < fields_.size()) read_.resize(fields_.size());
            return read_[static_cast<size_t>(f.slot_)] = CellVariant(c);
        }
    }
    if (row) Materialize(*row);
    if (!row || f.slot_ >= static_cast<int>(row->values.size())) return NullValue();
    if (f.kind_ != FieldKind::Data) {
        if (!row->calcValid) CalcRow(*row);
    } else if (row == edit_.get() && editOf_ && !written_[f.slot_]) {
        return editOf_->values[f.slot_];
    }
    return row->values[f.slot_];
}

const rtl::Variant& Dataset::EditValue(int slot) const {
    if (editOf_ && !written_[slot]) return editOf_->values[slot];
    return edit_->values[slot];
}

rtl::Variant Dataset::ReadOldSlot(const Field& f) const {
    if (f.slot_ < 0 || f.kind_ != FieldKind::Data) return rtl::Null();
    Row* row = ActiveRowData();
    if (!row) return rtl::Null();
    // The edit buffer had what the row it copies has.
    if (state_ == DataSetState::Edit && row == edit_.get() && editOf_) row = editOf_.get();
    Materialize(*row);
    if (row->status == UpdateStatus::Inserted || (state_ == DataSetState::Insert && row == edit_.get()))
        return rtl::Null();
    if (!row->old.empty()) return row->old[f.slot_];
    return row->values[f.slot_];
}

bool Dataset::SlotModified(const Field& f) const {
    Row* row = ActiveRowData();
    if (!row || f.slot_ < 0 || f.slot_ >= static_cast<int>(row->blobModified.size())) return false;
    return row->blobModified[f.slot_];
}

void Dataset::CalcRow(Row& row) const {
    auto* self = const_cast<Dataset*>(this);
    Materialize(row);
    row.calcValid = true;  // reads inside the handler see the slots as they are
    rtl::ScopeExit restore([this, self, saved = override_, savedCalc = calculating_] {
        override_ = saved;
        self->calculating_ = savedCalc;
    });
    override_ = &row;
    self->calculating_ = true;
    {
        for (auto& f : fields_) {
            if (f->kind_ == FieldKind::Calculated) {
                row.values[f->slot_] = rtl::Null();
            } else if (f->kind_ == FieldKind::Lookup) {
                rtl::Variant v = rtl::Null();
                if (f->LookupDataSet && f->LookupDataSet->Active()) {
                    std::vector<rtl::Variant> keys;
                    for (Field* k : ResolveFields(f->KeyFields)) keys.push_back(k->Value());
                    v = f->LookupDataSet->Lookup(f->LookupKeyFields, keys, f->LookupResultField);
                }
                row.values[f->slot_] = v;
            }
        }
        if (OnCalcFields) self->OnCalcFields(*self);
    }
}

void Dataset::WriteSlot(Field& f, rtl::Variant&& v) {
    if (f.dataset_ != this || f.slot_ < 0) throw EDatabaseError("Field '" + f.FieldName() + "' is not open");
    if (f.kind_ != FieldKind::Data) {
        if (!calculating_ && state_ != DataSetState::Edit && state_ != DataSetState::Insert)
            throw EDatabaseError(DescribeForErrors() + ": Dataset not in edit or insert mode");
        Row* row = ActiveRowData();
        if (row) {
            internal::CoerceInPlace(v, f.type_);
            row->values[f.slot_] = std::move(v);
        }
        return;
    }
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw EDatabaseError(DescribeForErrors() + ": Dataset not in edit or insert mode");
    if (f.ReadOnly) throw EDatabaseError("Field '" + f.DisplayName() + "' cannot be modified");
    Row* row = edit_.get();
    // The value is converted where it lies: one of the field's type (a
    // typed setter's) is neither copied nor moved until it is stored.
    try {
        internal::CoerceInPlace(v, f.type_);
    } catch (rtl::Exception& e) {
        throw rtl::EConvertError("Valor inválido para o campo '" + f.DisplayName() + "': " + e.Message);
    }
    if (f.type_ == FieldType::String && f.Size > 0 && v.TextRef().size() > static_cast<size_t>(f.Size)) {
        // Keep at most Size characters (UTF-8 aware), as a text column would;
        // a text of no more bytes than that has no more characters either.
        const std::string& s = v.TextRef();
        std::string kept = rtl::Copy(s, 1, f.Size);
        if (kept.size() < s.size()) v = rtl::Variant(std::move(kept));
    }
    // Editing a row, the buffer holds the value from now on.
    const bool own = !editOf_ || written_[f.slot_];
    if (f.OnValidate) {
        // A refused value gives the old one back.
        rtl::Variant previous = own ? std::move(row->values[f.slot_]) : rtl::Variant();
        row->values[f.slot_] = std::move(v);
        if (!own) written_[f.slot_] = 1;
        rtl::ScopeExit refused([&] {
            if (own)
                row->values[f.slot_] = std::move(previous);
            else if (editOf_)
                written_[f.slot_] = 0;
        });
        f.OnValidate(f);
        refused.Release();
    } else {
        row->values[f.slot_] = std::move(v);
        if (!own) written_[f.slot_] = 1;
    }
    if (f.IsBlob()) {
        if (row->blobModified.size() < row->values.size()) row->blobModified.resize(row->values.size());
        row->blobModified[f.slot_] = true;
    }
    row->calcValid = false;
    modified_ = true;
    if (f.OnChange) f.OnChange(f);
    DataEvent(DataSource::Event::Record, &f);
}

void Dataset::ClearFields() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw EDatabaseError(DescribeForErrors() + ": Dataset not in edit or insert mode");
    for (int i = 0; i < dataSlots_; ++i) edit_->values[i] = rtl::Null();
    if (editOf_) written_.assign(static_cast<size_t>(dataSlots_), 1);
    edit_->calcValid = false;
    modified_ = true;
    DataEvent(DataSource::Event::Record, nullptr);
}

rtl::Variant Dataset::ValueAt(int row, const Field& field) const {
    if (row >= static_cast<int>(view_.size())) ReadFirstPacket();
    if (row < 0 || row >= static_cast<int>(view_.size())) return rtl::Null();
    if (row == cur_ && (state_ == DataSetState::Edit)) return field.Value();
    rtl::ScopeExit restore([this, saved = override_] { override_ = saved; });
    override_ = rows_[view_[row]].get();
    return field.Value();
}

std::string Dataset::DisplayTextAt(int row, const Field& field) const {
    if (row >= static_cast<int>(view_.size())) ReadFirstPacket();
    if (row < 0 || row >= static_cast<int>(view_.size())) return "";
    if (row == cur_ && (state_ == DataSetState::Edit)) return field.DisplayText();
    rtl::ScopeExit restore([this, saved = override_] { override_ = saved; });
    override_ = rows_[view_[row]].get();
    return field.DisplayText();
}

// ---------------------------------------------------------------------------
// Open and close

void Dataset::CheckActive() const {
    if (!Active()) throw EDatabaseError(DescribeForErrors() + ": Cannot perform this operation on a closed dataset");
}

void Dataset::CheckInactive() const {
    if (Active()) throw EDatabaseError(DescribeForErrors() + ": Cannot perform this operation on an open dataset");
}

void Dataset::SetState(DataSetState s) {
    if (state_ == s) return;
    state_ = s;
    DataEvent(DataSource::Event::State);
}

void Dataset::Open() {
    if (Active()) return;
    if (BeforeOpen) BeforeOpen(*this);
    Source src;
    DoOpen(src);
    {
        rtl::ScopeExit unbound([&] {
            if (src.stream) DoFetchDone();
            DoClose();
        });
        if (src.stream) BindFields(src.stream->Columns(), src.stream->ColumnsKeeper());
        else BindFields(src.columns, nullptr);
        unbound.Release();
    }
    DropRows();
    fetchedId_ = 0;
    if (src.stream) {
        stream_ = src.stream;
        rtl::ScopeExit failed([this] {
            EndStream();
            DropRows();
            DoClose();
        });
        StartFetch();
        failed.Release();
    }
    rows_.reserve(rows_.size() + src.rows.size());
    const int slots = FieldCount();
    bool direct = !persistentFields_ && slots == static_cast<int>(src.columns.size());
    uint64_t id = fetchedId_;
    for (auto& values : src.rows) {
        RowPtr row = NewRow();
        row->id = ++id;
        if (direct) {
            row->values = std::move(values);
            row->values.resize(slots);
        } else {
            AllNull(row->values, slots);
            for (auto& f : fields_)
                if (f->column_ >= 0 && f->column_ < static_cast<int>(values.size()))
                    row->values[f->slot_] = internal::Coerce(values[f->column_], f->type_);
        }
        rows_.push_back(std::move(row));
        rowsOwnStorage_ = true;
    }
    log_.clear();
    deleted_.clear();
    DropEdit();
    modified_ = false;
    state_ = DataSetState::Browse;
    Rebuild(0);
    cur_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
    DataEvent(DataSource::Event::Active);
    if (AfterOpen) {
        AfterOpen(*this);
        // The handler may give fields their display formats: controls bound
        // before the open show their text again in them.
        DataEvent(DataSource::Event::Layout);
    }
    if (AfterScroll) AfterScroll(*this);
}

void Dataset::StartFetch() {
    Statement& st = *stream_;
    const int ncol = static_cast<int>(st.Columns().size());
    // Values stay packed, one cell per data field: default fields take the
    // columns as they come, persistent ones their values made their type.
    packed_ = true;
    raw_.assign(static_cast<size_t>(ncol), RawValue{});
    PlanPacking();
    // A filter is judged on every row at once, as it is when it changes.
    const bool whole = filtered_ && (filterTree_ || OnFilterRecord);
    // A lazy open costs the query's first row. Not where a BLOB may be left
    // in the store: a row keeps such a value as it was only once it is read.
    const bool lazy = LazyFirstPacket && std::none_of(st.Columns().begin(), st.Columns().end(), [](const ColumnInfo& c) {
                          return c.type == FieldType::Blob;
                      });
    FetchPacket(whole ? -1 : lazy ? 1 : kPacketRows);
    SetFirstPacketDue(stream_ != nullptr && lazy);
    // The session asks for the rest: at once, or (asked from inside a fetch,
    // by a routine the query calls) as soon as that fetch ends.
    auto finish = [this] {
        if (fetching_) finishAsked_ = true;
        else FetchRest(true);
    };
    if (stream_ && !stream_->HoldOpen(finish)) FetchPacket(-1);
}

int Dataset::FetchPacket(int limit) {
    if (!stream_ || fetching_) return 0;
    BlankCells();
    Statement& st = *stream_;
    const size_t before = rows_.size();
    int n = 0;
    {
        fetching_ = true;
        rtl::ScopeExit done([this] { fetching_ = false; });
        try {
            while (limit < 0 || n < limit) {
                if (!st.Fetch()) {
                    fetching_ = false;
                    EndStream();
                    break;
                }
                PackFetched(st);
                ++n;
            }
        } catch (EDatabaseError& e) {
            // The rows read stay; the cursor goes.
            fetching_ = false;
            EndStream();
            DoFetchError(e);
            throw;
        }
    }
    // Rows read after the open join the view (a filter had them all read).
    if (state_ != DataSetState::Inactive)
        for (size_t i = before; i < rows_.size(); ++i) view_.push_back(static_cast<int>(i));
    if (finishAsked_) {
        finishAsked_ = false;
        n += FetchPacket(-1);
    }
    return n;
}

namespace {

// How a fetched value goes into its cell: as the driver handed it over (a
// number, a text), made a float for a float field, left in the store, or
// through a Variant (Value, then Coerce for a persistent field).
enum class Take : uint8_t { Null, Integer, IntegerAsFloat, Float, DateTime, Text, Lob, Variant };

Take TakeOf(const RawValue& v, FieldType t, bool asRead) {
    switch (v.type) {
        case rtl::VarType::Null: return Take::Null;
        case rtl::VarType::Integer:
            if (asRead || t == FieldType::Integer) return Take::Integer;
            return t == FieldType::Float ? Take::IntegerAsFloat : Take::Variant;
        case rtl::VarType::Float: return asRead || t == FieldType::Float ? Take::Float : Take::Variant;
        case rtl::VarType::DateTime: return asRead || t == FieldType::DateTime ? Take::DateTime : Take::Variant;
        case rtl::VarType::String:
        case rtl::VarType::Blob:
            if (v.byReference) return asRead || t == FieldType::Blob ? Take::Lob : Take::Variant;
            if (asRead ||
                (v.type == rtl::VarType::String && v.size > 0 && (t == FieldType::String || t == FieldType::Memo)) ||
                (v.type == rtl::VarType::Blob && t == FieldType::Blob))
                return Take::Text;
            return Take::Variant;
        default: return Take::Variant;  // Empty: only Value reads it
    }
}

}  // namespace

void Dataset::PlanPacking() {
    packedCells_ = dataSlots_;
    plan_.clear();
    plan_.reserve(fields_.size());
    const int ncol = static_cast<int>(raw_.size());
    for (const auto& f : fields_)
        if (f->kind_ == FieldKind::Data && f->column_ >= 0 && f->column_ < ncol)  // else NULL
            plan_.push_back(PackPlan{f->column_, f->slot_, f->type_, 0, 0xff});
}

void Dataset::PackFetched(Statement& st) {
    st.RowRaw(raw_.data(), static_cast<int>(raw_.size()));
    const bool asRead = !persistentFields_;
    const size_t words = rows::BitmapWords(packedCells_);
    // The usual row: every value packs as the driver handed it over, and the
    // row stays small enough for 16-bit places. It is written in one pass,
    // straight into the arena's free room; one that does not fit there is
    // measured on the way and written again where it fits.
    enum class Packed { Done, NoRoom, Slowly };
    // Locals: the cells are written through bytes, which the compiler must
    // take to touch every member.
    const RawValue* const raw = raw_.data();
    PackPlan* const plan = plan_.data();
    const size_t planned = plan_.size();
    auto pack = [raw, plan, planned, words, asRead](uint8_t* packed, size_t room, size_t& size) {
        size_t used = 8 * words;  // the caller's room holds the bitmap
        rows::BitmapWriter bitmap(packed);
        for (size_t k = 0; k < planned; ++k) {
            PackPlan& p = plan[k];
            const RawValue& v = raw[p.column];
            // A column's values mostly come as the one before: how it was
            // taken is kept with what decides it (the type, a reference, an
            // empty text).
            const uint8_t seen = static_cast<uint8_t>(static_cast<uint8_t>(v.type) | (v.byReference ? 0x40 : 0) |
                                                      (v.size > 0 ? 0x80 : 0));
            if (seen != p.seen) {
                p.seen = seen;
                p.take = static_cast<uint8_t>(TakeOf(v, p.type, asRead));
            }
            const auto take = static_cast<Take>(p.take);
            // The cell's type byte and its 8 bytes, or its text.
            uint8_t type = static_cast<uint8_t>(v.type);
            int64_t fixed = 0;
            size_t bytes = 9;
            switch (take) {
                case Take::Null: continue;
                case Take::Integer: std::memcpy(&fixed, &v.integer, 8); break;
                case Take::IntegerAsFloat: {
                    const double d = static_cast<double>(v.integer);
                    type = static_cast<uint8_t>(rtl::VarType::Float);
                    std::memcpy(&fixed, &d, 8);
                    break;
                }
                case Take::Float:
                case Take::DateTime: std::memcpy(&fixed, &v.real, 8); break;
                case Take::Text:
                    if (v.size > rows::kNearText) return Packed::Slowly;
                    bytes = 1 + rows::LengthBytes(v.size) + v.size;
                    break;
                default: return Packed::Slowly;
            }
            used += bytes;
            if (used > room) [[unlikely]] {
                // Measured on; past the room every later cell is too.
                if (used > 60000) return Packed::Slowly;
                continue;
            }
            bitmap.Set(static_cast<size_t>(p.slot));
            uint8_t* out = packed + used - bytes;
            if (take == Take::Text) {
                rows::WriteTextCell(out, type, v.text, v.size);
                continue;
            }
            *out = type;
            std::memcpy(out + 1, &fixed, 8);
        }
        size = used;
        if (used > 60000) return Packed::Slowly;
        if (used > room) return Packed::NoRoom;
        bitmap.Finish(words);
        return Packed::Done;
    };
    // A list without persistent fields keeps each value as it came: its
    // type alone says how it packs, and a number's 8 bytes go as they are.
    // Apart, so that its loop keeps what it carries in registers.
    auto packAsRead = [raw, plan, planned, words](uint8_t* packed, size_t room,
                                                  size_t& size) __attribute__((noinline)) {
        constexpr unsigned kFixed = 1u << static_cast<int>(rtl::VarType::Integer) |
                                    1u << static_cast<int>(rtl::VarType::Float) |
                                    1u << static_cast<int>(rtl::VarType::DateTime);
        constexpr unsigned kText = 1u << static_cast<int>(rtl::VarType::String) |
                                   1u << static_cast<int>(rtl::VarType::Blob);
        // Locals: the cells are written through bytes, which the compiler
        // must take to touch whatever the lambda holds.
        const RawValue* const values = raw;
        const PackPlan* const first = plan;
        const PackPlan* const last = plan + planned;
        const size_t bitmapWords = words;
        // A row that does not fit the room is measured whole, to be written
        // again where it fits.
        auto measure = [&] {
            size_t total = 8 * bitmapWords;
            for (const PackPlan* p = first; p != last; ++p) {
                const RawValue& v = values[p->column];
                const auto type = static_cast<unsigned>(v.type);
                if ((kFixed >> type) & 1) total += 9;
                else if ((kText >> type) & 1) total += 1 + rows::LengthBytes(v.size) + v.size;
            }
            size = total;
            return total > 60000 ? Packed::Slowly : Packed::NoRoom;
        };
        uint8_t* out = packed + 8 * bitmapWords;  // the room holds the bitmap
        const uint8_t* const end = packed + room;
        rows::BitmapWriter bitmap(packed);
        for (const PackPlan* p = first; p != last; ++p) {
            const RawValue& v = values[p->column];
            const auto type = static_cast<unsigned>(v.type);
            const bool fixed = (kFixed >> type) & 1;
            if (!fixed) {
                if (!((kText >> type) & 1)) {
                    if (v.type == rtl::VarType::Null) continue;
                    return Packed::Slowly;
                }
                if (v.byReference || v.size > rows::kNearText) return Packed::Slowly;
            }
            bitmap.Set(static_cast<size_t>(p->slot));
            if (fixed) {
                if (end - out < 9) [[unlikely]] return measure();
                *out = static_cast<uint8_t>(type);
                std::memcpy(out + 1, &v.integer, 8);
                out += 9;
                continue;
            }
            const size_t n = v.size;
            if (static_cast<size_t>(end - out) < 1 + rows::LengthBytes(n) + n) [[unlikely]] return measure();
            out = rows::WriteTextCell(out, static_cast<uint8_t>(type), v.text, n);
        }
        size = static_cast<size_t>(out - packed);
        if (size > 60000) return Packed::Slowly;
        bitmap.Finish(bitmapWords);
        return Packed::Done;
    };
    auto packRow = [&](uint8_t* packed, size_t room, size_t& size) {
        return asRead ? packAsRead(packed, room, size) : pack(packed, room, size);
    };
    static_assert(sizeof(Row) % alignof(uint64_t) == 0);
    size_t room = 0, used = 0;
    char* mem = arena_.Room(room, alignof(Row), sizeof(Row) + 8 * words);
    Packed done = packRow(reinterpret_cast<uint8_t*>(mem + sizeof(Row)), room - sizeof(Row), used);
    if (done == Packed::NoRoom) {
        const size_t size = used;
        mem = static_cast<char*>(arena_.Alloc(sizeof(Row) + size, alignof(Row)));
        done = packRow(reinterpret_cast<uint8_t*>(mem + sizeof(Row)), size, used);
    } else if (done == Packed::Done) {
        arena_.Claim(mem + sizeof(Row) + used);
    }
    if (done != Packed::Done) return PackSlowly(st);
    Row* row = new (mem) Row();
    row->pooled = true;
    row->packed = reinterpret_cast<const uint8_t*>(mem + sizeof(Row));
    row->id = ++fetchedId_;
    rows_.push_back(RowPtr(row));
}

// A row with a value that needs the driver's Value, a reader of the store or
// room apart: its cells go through pack_ first.
void Dataset::PackSlowly(Statement& st) {
    const bool asRead = !persistentFields_;
    PackBegin(dataSlots_);
    for (const PackPlan& p : plan_) {
        const RawValue& v = raw_[p.column];
        switch (TakeOf(v, p.type, asRead)) {
            case Take::Null: continue;
            case Take::Integer: PackFixed(p.slot, rtl::VarType::Integer, &v.integer); continue;
            case Take::IntegerAsFloat: {
                const double d = static_cast<double>(v.integer);
                PackFixed(p.slot, rtl::VarType::Float, &d);
                continue;
            }
            case Take::Float:
            case Take::DateTime: PackFixed(p.slot, v.type, &v.real); continue;
            case Take::Text: PackText(p.slot, v.type, v.text, v.size); continue;
            case Take::Lob:
                if (auto lob = st.Lob(p.column)) {
                    PackLob(p.slot, std::move(lob));
                    continue;
                }
                break;
            case Take::Variant: break;
        }
        rtl::Variant value = st.Value(p.column);
        PackVariant(p.slot, asRead ? value : internal::Coerce(value, p.type));
    }
    Row* row = PackEnd();
    row->id = ++fetchedId_;
    rows_.push_back(RowPtr(row));
}

void Dataset::ReadFirstPacket() const {
    if (!firstPacketDue_ || fetching_ || state_ == DataSetState::Inactive) return;
    auto* self = const_cast<Dataset*>(this);
    self->SetFirstPacketDue(false);
    if (fetchedId_ < static_cast<uint64_t>(kPacketRows)) self->FetchPacket(kPacketRows - static_cast<int>(fetchedId_));
}

int Dataset::FetchedRecordCount() const {
    ReadFirstPacket();
    return static_cast<int>(view_.size());
}

bool Dataset::AllRowsFetched() const {
    ReadFirstPacket();
    return stream_ == nullptr;
}

void Dataset::SetFirstPacketDue(bool due) {
    if (due == firstPacketDue_) return;
    firstPacketDue_ = due;
    if (due) {
        dueOn_ = AttachedDatabase();
        if (dueOn_) ++dueOn_->firstPacketsDue_;
    } else if (dueOn_) {
        --dueOn_->firstPacketsDue_;
        dueOn_ = nullptr;
    }
}

void Dataset::EndStream() {
    SetFirstPacketDue(false);
    if (!stream_) return;
    Statement* st = stream_;
    stream_ = nullptr;
    finishAsked_ = false;
    st->HoldOpen(nullptr);
    // Every row is in: the arena keeps no room for more.
    arena_.Trim();
    DoFetchDone();
}

void Dataset::FetchRest(bool notify) {
    if (!stream_ || fetching_) return;
    ReadFirstPacket();
    const size_t before = view_.size();
    FetchPacket(-1);
    if (notify && view_.size() != before) DataEvent(DataSource::Event::DataSet);
}

void Dataset::FetchAll() { FetchRest(true); }

int Dataset::FetchMore() {
    ReadFirstPacket();
    const size_t before = view_.size();
    FetchPacket(kPacketRows);
    return static_cast<int>(view_.size() - before);
}

bool Dataset::EnsureRow(int index) const {
    auto* self = const_cast<Dataset*>(this);
    if (index >= static_cast<int>(view_.size())) ReadFirstPacket();
    const size_t before = view_.size();
    // Rows join the view once the dataset is open.
    while (stream_ && !fetching_ && state_ != DataSetState::Inactive && index >= static_cast<int>(view_.size()))
        self->FetchPacket(kPacketRows);
    if (view_.size() != before) self->DataEvent(DataSource::Event::DataSet);
    return index >= 0 && index < static_cast<int>(view_.size());
}

int Dataset::FindVisible(uint64_t id) const {
    for (size_t i = 0;; ++i) {
        if (i >= view_.size() && !EnsureRow(static_cast<int>(i))) return -1;
        if (rows_[view_[i]]->id == id) return static_cast<int>(i);
    }
}

void Dataset::Close() {
    if (!Active()) return;
    if (BeforeClose) BeforeClose(*this);
    DropEdit();
    EndStream();
    DoClose();
    DropRows();
    cur_ = -1;
    eof_ = bof_ = true;
    modified_ = false;
    state_ = DataSetState::Inactive;
    DataEvent(DataSource::Event::Active);
    if (!persistentFields_) DropFields();
    if (AfterClose) AfterClose(*this);
}

void Dataset::ClearRows() {
    EndStream();
    rows_.clear();
    view_.clear();
    RowsChanged();
    log_.clear();
    deleted_.clear();
    cur_ = -1;
    eof_ = bof_ = true;
    DataEvent(DataSource::Event::DataSet);
}

void Dataset::Refresh() {
    CheckActive();
    CheckBrowseMode();
    if (BeforeRefresh) BeforeRefresh(*this);
    int recNo = RecNo();
    {
        DisableControls();
        rtl::ScopeExit enable([this] { EnableControls(); });
        Close();
        Open();
        if (recNo > 0) EnsureRow(recNo - 1);
        if (recNo > 0 && !view_.empty()) cur_ = std::min(recNo, static_cast<int>(view_.size())) - 1;
        bof_ = cur_ <= 0;
        eof_ = view_.empty();
    }
    if (AfterRefresh) AfterRefresh(*this);
}

// ---------------------------------------------------------------------------
// Filter and order

bool Dataset::Accept(Row& row) const {
    if (!filtered_) return true;
    if (!filterTree_ && !OnFilterRecord) return true;
    rtl::ScopeExit restore([this, saved = override_] { override_ = saved; });
    override_ = &row;
    bool ok = true;
    if (filterTree_) ok = EvaluateFilter(*filterTree_, *this, filterOptions_);
    if (ok && OnFilterRecord) const_cast<Dataset*>(this)->OnFilterRecord(const_cast<Dataset&>(*this), ok);
    return ok;
}

void Dataset::Rebuild(uint64_t keepId) {
    int oldPos = cur_;
    // Built aside: a filter that fails on some row leaves the view as it was.
    std::vector<int> view;
    view.reserve(rows_.size());
    const bool all = !filtered_ || (!filterTree_ && !OnFilterRecord);
    for (size_t i = 0; i < rows_.size(); ++i)
        if (all || Accept(*rows_[i])) view.push_back(static_cast<int>(i));
    view_.swap(view);
    RowsChanged();
    cur_ = -1;
    if (keepId)
        for (size_t i = 0; i < view_.size(); ++i)
            if (rows_[view_[i]]->id == keepId) {
                cur_ = static_cast<int>(i);
                break;
            }
    if (cur_ < 0 && !view_.empty()) cur_ = std::clamp(oldPos, 0, static_cast<int>(view_.size()) - 1);
    if (view_.empty()) {
        eof_ = bof_ = true;
    } else {
        eof_ = bof_ = false;
    }
}

bool Dataset::ShowsEveryRow(size_t added) const {
    const bool all = !filtered_ || (!filterTree_ && !OnFilterRecord);
    // The view lists rows in their order: as many as the rows means all of them.
    return all && view_.size() + added == rows_.size();
}

void Dataset::DropEdit() {
    editOf_.reset();
    if (edit_ && edit_->refs == 1 && !edit_->pooled) {
        spare_ = std::move(edit_);
        return;
    }
    edit_.reset();
}

void Dataset::SetFilter(const std::string& text) {
    auto tree = text.empty() ? nullptr : ParseFilter(text, *this);
    std::string oldText = filterText_;
    auto oldTree = filterTree_;
    filterText_ = text;
    filterTree_ = std::move(tree);
    if (Active() && filtered_) {
        // An unknown field in the new text: the old filter stays.
        rtl::ScopeExit refused([&] {
            filterText_ = oldText;
            filterTree_ = oldTree;
        });
        Refilter();
        refused.Release();
    }
}

void Dataset::SetFiltered(bool filtered) {
    if (filtered_ == filtered) return;
    if (filtered && !filterText_.empty() && !filterTree_) filterTree_ = ParseFilter(filterText_, *this);
    filtered_ = filtered;
    if (Active()) {
        rtl::ScopeExit refused([&] { filtered_ = !filtered; });
        Refilter();
        refused.Release();
    }
}

void Dataset::SetFilterOptions(FilterOptions options) {
    filterOptions_ = options;
    if (Active() && filtered_) Refilter();
}

void Dataset::Refilter() {
    CheckActive();
    CheckBrowseMode();
    FetchRest(false);
    uint64_t keep = cur_ >= 0 ? rows_[view_[cur_]]->id : 0;
    Rebuild(keep);
    if (!view_.empty()) {
        bof_ = cur_ == 0;
        eof_ = false;
    }
    DataEvent(DataSource::Event::DataSet);
}

void Dataset::SortOnFields(const std::string& fieldNames, bool caseInsensitive, bool descending) {
    CheckActive();
    CheckBrowseMode();
    auto keys = ResolveFields(fieldNames);
    FetchRest(false);
    uint64_t keep = cur_ >= 0 ? rows_[view_[cur_]]->id : 0;
    // Values are read through the fields so calculated keys sort too.
    std::vector<std::pair<std::vector<rtl::Variant>, RowPtr>> items;
    items.reserve(rows_.size());
    {
        rtl::ScopeExit restore([this, saved = override_] { override_ = saved; });
        for (auto& r : rows_) {
            override_ = r.get();
            std::vector<rtl::Variant> k;
            for (Field* f : keys) k.push_back(f->Value());
            items.emplace_back(std::move(k), r);
        }
    }
    std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) {
        for (size_t i = 0; i < keys.size(); ++i) {
            int c = internal::CompareValues(a.first[i], b.first[i], caseInsensitive);
            if (c != 0) return descending ? c > 0 : c < 0;
        }
        return false;
    });
    for (size_t i = 0; i < items.size(); ++i) rows_[i] = items[i].second;
    Rebuild(keep);
    DataEvent(DataSource::Event::DataSet);
}

// ---------------------------------------------------------------------------
// Navigation

bool Dataset::IsEmpty() const {
    if (state_ == DataSetState::Insert) return false;
    return !EnsureRow(0);
}

int Dataset::RecordCount() const {
    const_cast<Dataset*>(this)->FetchAll();
    return static_cast<int>(view_.size());
}

size_t Dataset::RowMemory() const {
    ReadFirstPacket();
    size_t n = arena_.Reserved() + rows_.capacity() * sizeof(RowPtr) + view_.capacity() * sizeof(int);
    for (const RowPtr& r : rows_) {
        if (!r->pooled) n += sizeof(Row);
        n += (r->values.capacity() + r->old.capacity()) * sizeof(rtl::Variant);
    }
    return n;
}

int Dataset::RecNo() const {
    if (state_ == DataSetState::Insert) return 0;
    return cur_ < 0 ? 0 : cur_ + 1;
}

void Dataset::SetRecNo(int recNo) {
    CheckActive();
    EnsureRow(recNo - 1);
    if (view_.empty()) return;
    int target = std::clamp(recNo, 1, static_cast<int>(view_.size())) - 1;
    DoScroll([&] {
        cur_ = target;
        bof_ = eof_ = false;
    });
}

void Dataset::DoScroll(const std::function<void()>& move) {
    CheckActive();
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(*this);
    int before = cur_;
    move();
    if (cur_ != before) DataEvent(DataSource::Event::Scroll);
    if (AfterScroll) AfterScroll(*this);
}

void Dataset::First() {
    DoScroll([&] {
        cur_ = view_.empty() ? -1 : 0;
        bof_ = true;
        eof_ = view_.empty();
    });
}

void Dataset::Last() {
    DoScroll([&] {
        FetchAll();
        cur_ = static_cast<int>(view_.size()) - 1;
        eof_ = true;
        bof_ = view_.empty();
    });
}

void Dataset::Next() {
    DoScroll([&] {
        if (EnsureRow(cur_ + 1)) {
            ++cur_;
            bof_ = false;
            eof_ = false;
        } else {
            eof_ = true;
            bof_ = view_.empty();
        }
    });
}

void Dataset::Prior() {
    DoScroll([&] {
        if (cur_ > 0) {
            --cur_;
            eof_ = false;
            bof_ = false;
        } else {
            bof_ = true;
            eof_ = view_.empty();
        }
    });
}

int Dataset::MoveBy(int distance) {
    int moved = 0;
    DoScroll([&] {
        if (distance > 0) EnsureRow(cur_ + distance);
        int n = static_cast<int>(view_.size());
        if (n == 0) {
            eof_ = bof_ = true;
            return;
        }
        int target = cur_ + distance;
        if (target >= n) {
            target = n - 1;
            eof_ = true;
        } else if (target < 0) {
            target = 0;
            bof_ = true;
        } else {
            eof_ = bof_ = false;
        }
        moved = target - cur_;
        cur_ = target;
    });
    return moved;
}

// ---------------------------------------------------------------------------
// Bookmarks

Bookmark Dataset::GetBookmark() const {
    if (!Active() || cur_ < 0 || state_ == DataSetState::Insert) return {};
    return Bookmark{rows_[view_[cur_]]->id};
}

Bookmark Dataset::BookmarkAt(int row) const {
    if (row >= static_cast<int>(view_.size())) ReadFirstPacket();
    if (!Active() || row < 0 || row >= static_cast<int>(view_.size())) return {};
    return Bookmark{rows_[view_[row]]->id};
}

bool Dataset::BookmarkValid(const Bookmark& bookmark) const {
    if (!Active() || bookmark.IsNull()) return false;
    return FindVisible(bookmark.id) >= 0;
}

void Dataset::GotoBookmark(const Bookmark& bookmark) {
    CheckActive();
    if (int i = bookmark.IsNull() ? -1 : FindVisible(bookmark.id); i >= 0) {
        DoScroll([&] {
            cur_ = i;
            bof_ = eof_ = false;
        });
        return;
    }
    throw EDatabaseError(DescribeForErrors() + ": Record not found");
}

// ---------------------------------------------------------------------------
// Editing

bool Dataset::CanModify() const {
    if (ReadOnly) return false;
    return StoresInClient() || CachedUpdates || UpdateObject != nullptr || static_cast<bool>(OnUpdateRecord);
}

void Dataset::CheckBrowseMode() {
    CheckActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        UpdateRecord();
        if (modified_)
            Post();
        else
            Cancel();
    }
}

void Dataset::UpdateRecord() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw EDatabaseError(DescribeForErrors() + ": Dataset not in edit or insert mode");
    DataEvent(DataSource::Event::UpdateData);
}

void Dataset::Insert() { StartInsert(false); }

void Dataset::Append() { StartInsert(true); }

// Insert and Append differ only in where the new row goes; the place is
// taken after the Before handlers, which may move the cursor.
void Dataset::StartInsert(bool atEnd) {
    CheckActive();
    CheckBrowseMode();
    if (!CanModify()) throw EDatabaseError(DescribeForErrors() + ": Cannot modify a read-only dataset");
    // Changes are made on every row: a write on the session would have the
    // rest read in the middle of it anyway.
    FetchRest(false);
    if (BeforeInsert) BeforeInsert(*this);
    if (BeforeScroll) BeforeScroll(*this);
    insertAt_ = !atEnd && cur_ >= 0 ? view_[cur_] : static_cast<int>(rows_.size());
    edit_ = NewRow();
    AllNull(edit_->values, static_cast<size_t>(FieldCount()));
    edit_->status = UpdateStatus::Inserted;
    SetState(DataSetState::Insert);
    {
        rtl::ScopeExit refused([this] {
            DropEdit();
            SetState(DataSetState::Browse);
        });
        if (OnNewRecord) OnNewRecord(*this);
        refused.Release();
    }
    modified_ = false;
    DataEvent(DataSource::Event::DataSet);
    if (AfterInsert) AfterInsert(*this);
    if (AfterScroll) AfterScroll(*this);
}

void Dataset::Edit() {
    CheckActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
    if (view_.empty()) {
        Insert();
        return;
    }
    if (!CanModify()) throw EDatabaseError(DescribeForErrors() + ": Cannot modify a read-only dataset");
    FetchRest(false);
    if (BeforeEdit) BeforeEdit(*this);
    const RowPtr& of = rows_[view_[cur_]];
    Materialize(*of);
    // The buffer takes the data values as they are written; until then they,
    // and what the row had before (OldValue, the update's keys), are read
    // from the row itself. Its calculated values are the row's. A buffer let
    // go before lends its storage.
    RowPtr buffer = spare_ ? std::move(spare_) : NewRow();
    buffer->id = of->id;
    buffer->values.resize(of->values.size());
    std::copy(of->values.begin() + dataSlots_, of->values.end(), buffer->values.begin() + dataSlots_);
    written_.assign(static_cast<size_t>(dataSlots_), 0);
    buffer->old.clear();
    buffer->blobModified.clear();
    buffer->nextId = of->nextId;
    buffer->status = of->status;
    buffer->calcValid = of->calcValid;
    buffer->inLog = of->inLog;
    edit_ = std::move(buffer);
    editOf_ = of;
    SetState(DataSetState::Edit);
    modified_ = false;
    if (AfterEdit) AfterEdit(*this);
}

void Dataset::LogChange(const RowPtr& row, UpdateStatus status) {
    if (row->status == UpdateStatus::Unmodified || status == UpdateStatus::Deleted) row->status = status;
    if (!row->inLog) {
        row->inLog = true;
        log_.push_back(row);
    }
}

void Dataset::Post() {
    CheckActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw EDatabaseError(DescribeForErrors() + ": Dataset not in edit or insert mode");
    UpdateRecord();
    if (BeforePost) BeforePost(*this);
    // A wide row of fields none of which was ever marked is not looked through.
    if (requiredMarked_)
        for (auto& f : fields_) {
            if (f->kind_ != FieldKind::Data || !f->Required) continue;
            if (EditValue(f->slot_).IsNullOrEmpty())
                throw EDatabaseError("O campo '" + f->DisplayName() + "' deve ser informado");
        }
    uint64_t keepId;
    int insertedAt = -1;
    if (state_ == DataSetState::Insert) {
        RowPtr row = edit_;
        row->id = kInsertedIdBase + (++insertedCount_);
        if (!CachedUpdates && !StoresInClient()) {
            WriteNow(*row, UpdateKind::Insert);
            row->status = UpdateStatus::Unmodified;
            row->old.clear();
        } else if (CachedUpdates) {
            row->status = UpdateStatus::Unmodified;
            LogChange(row, UpdateStatus::Inserted);
        } else {
            row->status = UpdateStatus::Unmodified;
        }
        row->blobModified.clear();
        int at = std::clamp(insertAt_, 0, static_cast<int>(rows_.size()));
        rows_.insert(rows_.begin() + at, row);
        rowsOwnStorage_ = true;
        RowsChanged();
        keepId = row->id;
        insertedAt = at;
    } else {
        RowPtr target = rows_[view_[cur_]];
        Materialize(*target);
        // The values written go into the row; its calculated values are
        // worked out again. When most were written the buffer's values become
        // the row's, taking over the few the edit left, and the row's storage
        // stays with the buffer for the next Edit.
        auto take = [&] {
            const auto written = std::count(written_.begin(), written_.end(), uint8_t{1});
            if (2 * written > dataSlots_) {
                for (int s = 0; s < dataSlots_; ++s)
                    if (!written_[s]) edit_->values[s] = std::move(target->values[s]);
                target->values.swap(edit_->values);
            } else {
                for (int s = 0; s < dataSlots_; ++s)
                    if (written_[s]) target->values[s] = std::move(edit_->values[s]);
            }
        };
        if (!CachedUpdates && !StoresInClient()) {
            WriteNow(*edit_, UpdateKind::Modify);
            take();
            target->old.clear();
        } else if (CachedUpdates) {
            if (target->status == UpdateStatus::Unmodified)
                target->old.assign(target->values.begin(), target->values.begin() + dataSlots_);
            take();
            if (modified_) LogChange(target, UpdateStatus::Modified);
        } else {
            take();
        }
        target->blobModified.clear();
        target->calcValid = false;
        keepId = target->id;
    }
    DropEdit();
    modified_ = false;
    state_ = DataSetState::Browse;
    // Without a filter the view is every row in order: the post puts the new
    // row into it (or leaves it as it is) instead of building it again.
    if (ShowsEveryRow(insertedAt >= 0 ? 1 : 0)) {
        if (insertedAt >= 0) {
            view_.push_back(static_cast<int>(view_.size()));
            cur_ = insertedAt;
        }
        eof_ = bof_ = false;
    } else {
        Rebuild(keepId);
    }
    DataEvent(DataSource::Event::State);
    DataEvent(DataSource::Event::DataSet);
    if (AfterPost) AfterPost(*this);
}

void Dataset::Cancel() {
    CheckActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    if (BeforeCancel) BeforeCancel(*this);
    DropEdit();
    modified_ = false;
    state_ = DataSetState::Browse;
    DataEvent(DataSource::Event::State);
    DataEvent(DataSource::Event::DataSet);
    if (AfterCancel) AfterCancel(*this);
}

void Dataset::Delete() {
    CheckActive();
    if (state_ == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (view_.empty()) throw EDatabaseError(DescribeForErrors() + ": Cannot perform this operation on an empty dataset");
    if (!CanModify()) throw EDatabaseError(DescribeForErrors() + ": Cannot modify a read-only dataset");
    FetchRest(false);
    if (state_ == DataSetState::Edit) {
        UpdateRecord();  // controls let go of their text; the edit itself is dropped
    }
    if (BeforeDelete) BeforeDelete(*this);
    if (BeforeScroll) BeforeScroll(*this);
    int pos = view_[cur_];
    RowPtr row = rows_[pos];
    Materialize(*row);
    if (!CachedUpdates && !StoresInClient()) {
        WriteNow(*row, UpdateKind::Delete);
    } else if (CachedUpdates) {
        if (row->status == UpdateStatus::Inserted) {
            // Never reached the server: it simply leaves the log.
            log_.erase(std::remove(log_.begin(), log_.end(), row), log_.end());
            row->inLog = false;
        } else {
            if (row->status == UpdateStatus::Unmodified)
                row->old.assign(row->values.begin(), row->values.begin() + dataSlots_);
            row->nextId = pos + 1 < static_cast<int>(rows_.size()) ? rows_[pos + 1]->id : 0;
            LogChange(row, UpdateStatus::Deleted);
            deleted_.push_back(row);
        }
    }
    const bool everyRow = ShowsEveryRow();
    DropEdit();
    modified_ = false;
    state_ = DataSetState::Browse;
    rows_.erase(rows_.begin() + pos);
    RowsChanged();
    int keepPos = cur_;
    if (everyRow) {
        view_.pop_back();
        cur_ = view_.empty() ? -1 : keepPos;
    } else {
        Rebuild(0);
    }
    if (!view_.empty()) cur_ = std::min(keepPos, static_cast<int>(view_.size()) - 1);
    eof_ = bof_ = view_.empty();
    DataEvent(DataSource::Event::DataSet);
    if (AfterDelete) AfterDelete(*this);
    if (AfterScroll) AfterScroll(*this);
}

void Dataset::AppendRecord(const std::vector<rtl::Variant>& values) {
    Append();
    rtl::ScopeExit refused([this] {
        if (state_ == DataSetState::Insert) Cancel();
    });
    for (size_t i = 0; i < values.size() && i < fields_.size(); ++i)
        if (!values[i].IsEmpty()) fields_[i]->SetValue(values[i]);
    Post();
    refused.Release();
}

void Dataset::InsertRecord(const std::vector<rtl::Variant>& values) {
    Insert();
    rtl::ScopeExit refused([this] {
        if (state_ == DataSetState::Insert) Cancel();
    });
    for (size_t i = 0; i < values.size() && i < fields_.size(); ++i)
        if (!values[i].IsEmpty()) fields_[i]->SetValue(values[i]);
    Post();
    refused.Release();
}

// ---------------------------------------------------------------------------
// Writing changes

void Dataset::ApplyChange(Row& row, UpdateKind kind) {
    rtl::ScopeExit restore([this, saved = override_] { override_ = saved; });
    override_ = &row;
    {
        for (;;) {
            try {
                if (UpdateObject) UpdateObject->DataSet = this;
                if (OnUpdateRecord) {
                    UpdateAction action = UpdateAction::Fail;
                    OnUpdateRecord(*this, kind, action);
                    if (action == UpdateAction::Abort) rtl::Abort();
                    if (action == UpdateAction::Fail)
                        throw EDatabaseError(DescribeForErrors() + ": Update failed");
                } else if (UpdateObject) {
                    UpdateObject->Apply(kind);
                } else if (!StoresInClient()) {
                    throw EDatabaseError(DescribeForErrors() + ": No update object to write the changes");
                }
                break;
            } catch (EDatabaseError& e) {
                if (!OnUpdateError) throw;
                UpdateAction action = UpdateAction::Fail;
                OnUpdateError(*this, e, kind, action);
                if (action == UpdateAction::Retry) continue;
                if (action == UpdateAction::Skip || action == UpdateAction::Applied) break;
                if (action == UpdateAction::Abort) rtl::Abort();
                throw;
            }
        }
    }
}

void Dataset::WriteNow(Row& row, UpdateKind kind) { ApplyChange(row, kind); }

bool Dataset::UpdatesPending() const { return !log_.empty(); }

UpdateStatus Dataset::GetUpdateStatus() const {
    Row* row = ActiveRowData();
    return row ? row->status : UpdateStatus::Unmodified;
}

void Dataset::ApplyUpdates() {
    CheckActive();
    if (!CachedUpdates) throw EDatabaseError(DescribeForErrors() + ": Cached updates not enabled");
    CheckBrowseMode();
    if (log_.empty()) return;
    Database* db = UpdateDatabase();
    // Our own transaction when the caller has none: a failed apply then
    // leaves nothing half-written, and the log stays whole in every case.
    bool own = db && db->Connected() && !db->InTransaction() && !StoresInClient();
    if (own) db->StartTransaction();
    rtl::ScopeExit rollback([&] {
        if (own && db->InTransaction()) db->Rollback();
    });
    std::vector<RowPtr> log = log_;
    for (const RowPtr& row : log) {
        UpdateKind kind = row->status == UpdateStatus::Inserted  ? UpdateKind::Insert
                          : row->status == UpdateStatus::Deleted ? UpdateKind::Delete
                                                                 : UpdateKind::Modify;
        ApplyChange(*row, kind);
    }
    // Still guarded: a commit that fails leaves our transaction to undo.
    if (own) db->Commit();
    rollback.Release();
}

void Dataset::CommitUpdates() {
    CheckActive();
    for (auto& row : log_) {
        row->inLog = false;
        row->old.clear();
        row->status = UpdateStatus::Unmodified;
    }
    log_.clear();
    deleted_.clear();
}

void Dataset::CancelUpdates() {
    CheckActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) Cancel();
    uint64_t keep = cur_ >= 0 ? rows_[view_[cur_]]->id : 0;
    for (auto it = log_.rbegin(); it != log_.rend(); ++it) {
        RowPtr row = *it;
        row->inLog = false;
        switch (row->status) {
            case UpdateStatus::Modified:
                if (!row->old.empty()) std::copy(row->old.begin(), row->old.end(), row->values.begin());
                row->old.clear();
                row->calcValid = false;
                break;
            case UpdateStatus::Inserted:
                rows_.erase(std::remove(rows_.begin(), rows_.end(), row), rows_.end());
                break;
            case UpdateStatus::Deleted: {
                if (!row->old.empty()) std::copy(row->old.begin(), row->old.end(), row->values.begin());
                row->old.clear();
                row->calcValid = false;
                auto at = rows_.end();
                if (row->nextId)
                    at = std::find_if(rows_.begin(), rows_.end(), [&](const RowPtr& r) { return r->id == row->nextId; });
                rows_.insert(at, row);
                rowsOwnStorage_ = true;
                break;
            }
            default:
                break;
        }
        row->status = UpdateStatus::Unmodified;
    }
    log_.clear();
    deleted_.clear();
    Rebuild(keep);
    DataEvent(DataSource::Event::DataSet);
}

void Dataset::RevertRecord() {
    CheckActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) Cancel();
    if (cur_ < 0) return;
    RowPtr row = rows_[view_[cur_]];
    if (!row->inLog) return;
    log_.erase(std::remove(log_.begin(), log_.end(), row), log_.end());
    row->inLog = false;
    if (row->status == UpdateStatus::Inserted) {
        rows_.erase(rows_.begin() + view_[cur_]);
        Rebuild(0);
    } else {
        if (!row->old.empty()) std::copy(row->old.begin(), row->old.end(), row->values.begin());
        row->old.clear();
        row->calcValid = false;
        row->status = UpdateStatus::Unmodified;
    }
    DataEvent(DataSource::Event::DataSet);
}

// ---------------------------------------------------------------------------
// Searches

bool Dataset::MatchRow(Row& row, const std::vector<Field*>& keys, const std::vector<rtl::Variant>& values,
                       LocateOptions options) const {
    rtl::ScopeExit restore([this, saved = override_] { override_ = saved; });
    override_ = &row;
    bool ok = true;
    {
        for (size_t i = 0; i < keys.size() && ok; ++i) {
            const rtl::Variant& v = keys[i]->dataset_->ReadSlot(*keys[i]);
            const rtl::Variant& want = values[i];
            if (want.IsNullOrEmpty() || v.IsNullOrEmpty()) {
                ok = want.IsNullOrEmpty() && v.IsNullOrEmpty();
                continue;
            }
            FieldType t = keys[i]->DataType();
            bool text = t == FieldType::String || t == FieldType::Memo || t == FieldType::Unknown;
            if (!text && (want.IsNumeric() || want.Type() == rtl::VarType::DateTime ||
                          want.Type() == rtl::VarType::Boolean)) {
                ok = internal::CompareValues(v, want, false) == 0;
                continue;
            }
            if (!text) {
                // A text key against a typed field: compare as the field's type.
                try {
                    ok = internal::CompareValues(v, internal::Coerce(want, t), false) == 0;
                } catch (rtl::Exception&) {
                    ok = false;
                }
                continue;
            }
            std::string a = v.AsString(), b = want.AsString();
            if (options & loCaseInsensitive) {
                a = rtl::LowerCase(a);
                b = rtl::LowerCase(b);
            }
            ok = (options & loPartialKey) ? a.compare(0, b.size(), b) == 0 : a == b;
        }
    }
    return ok;
}

bool Dataset::Locate(const std::string& keyFields, const std::vector<rtl::Variant>& keyValues,
                     LocateOptions options) {
    CheckActive();
    CheckBrowseMode();
    auto keys = ResolveFields(keyFields);
    if (keys.size() != keyValues.size())
        throw EDatabaseError(DescribeForErrors() + ": Locate needs one value per key field");
    for (size_t i = 0; EnsureRow(static_cast<int>(i)); ++i) {
        if (MatchRow(*rows_[view_[i]], keys, keyValues, options)) {
            DoScroll([&] {
                cur_ = static_cast<int>(i);
                bof_ = eof_ = false;
            });
            return true;
        }
    }
    return false;
}

std::vector<rtl::Variant> Dataset::LookupValues(const std::string& keyFields,
                                                const std::vector<rtl::Variant>& keyValues,
                                                const std::string& resultFields) {
    CheckActive();
    auto keys = ResolveFields(keyFields);
    auto results = ResolveFields(resultFields);
    if (keys.size() != keyValues.size())
        throw EDatabaseError(DescribeForErrors() + ": Lookup needs one value per key field");
    for (size_t i = 0; EnsureRow(static_cast<int>(i)); ++i) {
        Row& row = *rows_[view_[i]];
        if (MatchRow(row, keys, keyValues, 0)) {
            std::vector<rtl::Variant> out;
            rtl::ScopeExit restore([this, saved = override_] { override_ = saved; });
            override_ = &row;
            for (Field* f : results) out.push_back(f->Value());
            return out;
        }
    }
    return std::vector<rtl::Variant>(results.size(), rtl::Null());
}

rtl::Variant Dataset::Lookup(const std::string& keyFields, const std::vector<rtl::Variant>& keyValues,
                             const std::string& resultField) {
    auto v = LookupValues(keyFields, keyValues, resultField);
    return v.empty() ? rtl::Null() : v.front();
}

// ---------------------------------------------------------------------------
// Notifications

void Dataset::DisableControls() { ++disableCount_; }

void Dataset::EnableControls() {
    if (disableCount_ == 0) return;
    if (--disableCount_ == 0 && pendingChange_) {
        pendingChange_ = false;
        bool activeChanged = pendingActive_;
        pendingActive_ = false;
        for (DataSource* s : internal::Snapshot<DataSource*>(sources_)) {
            if (activeChanged) s->Notify(DataSource::Event::Active);
            s->Notify(DataSource::Event::DataSet);
        }
    }
}

void Dataset::TellSources(DataSource::Event ev, Field* field) {
    for (DataSource* s : internal::Snapshot<DataSource*>(sources_)) s->Notify(ev, field);
}

}  // namespace db
