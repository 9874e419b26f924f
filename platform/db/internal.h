// Small text and value helpers shared by the dataset layer's sources.
#pragma once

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
// Orders two values of a column: numbers by value, dates by value, texts
// by bytes (or folded). Null sorts first.
int CompareValues(const rtl::Variant& a, const rtl::Variant& b, bool caseInsensitive);
const char* FieldTypeName(FieldType t);

// Drops every name of the registry of connections.h that holds `database`
// (a database that goes never stays reachable by name).
void ForgetConnection(const Database* database);

}  // namespace db::internal
