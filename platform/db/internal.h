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
