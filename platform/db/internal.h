// Small text and value helpers shared by the dataset layer's sources.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/db/driver.h"
#include "platform/rtl/variant.h"

namespace db {
class Database;
}

namespace db::internal {

// "A;B; C" -> {"A", "B", "C"}
std::vector<std::string> SplitNames(const std::string& names);
// The value as a field of the type stores it; raises the rtl's conversion
// errors on a mismatch. Null and Empty become Null; an empty text is Null
// for text fields.
rtl::Variant Coerce(const rtl::Variant& v, FieldType type);
// The same, taking the value over when it is of the field's type already.
rtl::Variant Coerce(rtl::Variant&& v, FieldType type);
// Whether a field of the type stores the value as it stands (the writes'
// common case, decided without a call).
inline bool StoredAsIs(const rtl::Variant& v, FieldType type) {
    switch (type) {
        case FieldType::String:
        case FieldType::Memo: return v.Type() == rtl::VarType::String && !v.TextRef().empty();
        case FieldType::Integer: return v.Type() == rtl::VarType::Integer;
        case FieldType::Float: return v.Type() == rtl::VarType::Float;
        case FieldType::Currency: return v.Type() == rtl::VarType::Currency;
        case FieldType::Date:
        case FieldType::DateTime:
        case FieldType::Time: return v.Type() == rtl::VarType::DateTime;
        case FieldType::Boolean: return v.Type() == rtl::VarType::Boolean;
        case FieldType::Blob: return v.Type() == rtl::VarType::Blob;
        default: return !v.IsNullOrEmpty();
    }
}
// What a field of the type stores for a value it does not store as it stands.
rtl::Variant Converted(const rtl::Variant& v, FieldType type);
// Coerce in place: a value of the field's type is left untouched; on a
// conversion error the value stays as it was.
inline void CoerceInPlace(rtl::Variant& v, FieldType type) {
    if (!StoredAsIs(v, type)) v = Converted(v, type);
}
// Orders two values of a column: numbers by value, dates by value, texts
// by bytes (or folded). Null sorts first.
int CompareValues(const rtl::Variant& a, const rtl::Variant& b, bool caseInsensitive);
const char* FieldTypeName(FieldType t);

// A copy of a short list taken before its members are told something that
// may change it: on the stack, unless the list is long.
template <class T, size_t N = 32>
class Snapshot {
public:
    explicit Snapshot(const std::vector<T>& items) : n_(items.size()) {
        if (n_ <= N)
            std::copy(items.begin(), items.end(), inline_);
        else
            heap_.assign(items.begin(), items.end());
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    const T* begin() const { return n_ <= N ? inline_ : heap_.data(); }
    const T* end() const { return begin() + n_; }

private:
    size_t n_;
    T inline_[N];
    std::vector<T> heap_;
};

// Drops every name of the registry of connections.h that holds `database`
// (a database that goes never stays reachable by name).
void ForgetConnection(const Database* database);

}  // namespace db::internal
