// Text and value helpers of the dataset layer.
#include "platform/db/internal.h"

#include "platform/rtl/strings.h"

#include <cctype>
#include <cmath>

namespace db::internal {

// Splits name lists, turns values into the form a field type stores, and orders two values of a
// column. Both Coerce overloads first ask StoredAsIs and hand a fitting value straight back; only
// a value that does not fit goes through Converted, where the rtl's As... calls may raise.
// CompareValues converts nothing for storage and works on values of unlike types as well. The
// functions share no state, so they can be called in any order.
std::vector<std::string> SplitNames(const std::string& names) {
    std::vector<std::string> out;
    size_t start = 0;
    // A trailing semicolon gives one more pass over an empty rest, which is dropped: "A;" yields
    // only "A". The end of the text counts as a last separator, so start then passes the size and
    // the loop ends.
    while (start <= names.size()) {
        size_t semi = names.find(';', start);
        if (semi == std::string::npos) semi = names.size();
        std::string n = rtl::Trim(names.substr(start, semi - start));
        if (!n.empty()) out.push_back(n);
        start = semi + 1;
    }
    return out;
}

rtl::Variant Converted(const rtl::Variant& v, FieldType type) {
    if (v.IsNullOrEmpty()) return rtl::Null();
    switch (type) {
        case FieldType::String:
        case FieldType::Memo: {
            std::string s = v.AsString();
            if (s.empty()) return rtl::Null();
            return rtl::Variant(std::move(s));
        }
        case FieldType::Integer: return rtl::Variant(static_cast<long long>(v.AsInteger()));
        case FieldType::Float: return rtl::Variant(v.AsFloat());
        case FieldType::Currency: return rtl::Variant(v.AsCurrency());
        // The three share one conversion: a Date field keeps whatever time of day AsDateTime
        // returns, as nothing is cut off here.
        case FieldType::Date:
        case FieldType::DateTime:
        case FieldType::Time: return rtl::Variant::FromDateTime(v.AsDateTime());
        case FieldType::Boolean: return rtl::Variant(v.AsBoolean());
        case FieldType::Blob: {
            std::string s = v.AsString();
            return rtl::Variant(rtl::Bytes(s.begin(), s.end()));
        }
        default: return v;
    }
}

rtl::Variant Coerce(const rtl::Variant& v, FieldType type) {
    if (StoredAsIs(v, type)) return v;
    return Converted(v, type);
}

rtl::Variant Coerce(rtl::Variant&& v, FieldType type) {
    // Moved from only when it is kept; otherwise Converted reads it by reference and the caller's
    // value is left as it was.
    if (StoredAsIs(v, type)) return std::move(v);
    return Converted(v, type);
}

int CompareValues(const rtl::Variant& a, const rtl::Variant& b, bool caseInsensitive) {
    bool an = a.IsNullOrEmpty(), bn = b.IsNullOrEmpty();
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    auto numeric = [](const rtl::Variant& v) {
        return v.IsNumeric() || v.Type() == rtl::VarType::DateTime || v.Type() == rtl::VarType::Boolean;
    };
    // Both sides must be numeric for a comparison by value. Integer 10 against the text "9" is
    // compared as text, so 10 sorts first.
    if (numeric(a) && numeric(b)) {
        double x = a.Type() == rtl::VarType::DateTime ? a.AsDateTime() : a.AsFloat();
        double y = b.Type() == rtl::VarType::DateTime ? b.AsDateTime() : b.AsFloat();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    std::string x = a.AsString(), y = b.AsString();
    if (caseInsensitive) {
        x = rtl::LowerCase(x);
        y = rtl::LowerCase(y);
    }
    int c = x.compare(y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

const char* FieldTypeName(FieldType t) {
    switch (t) {
        case FieldType::String: return "String";
        case FieldType::Integer: return "Integer";
        case FieldType::Float: return "Float";
        case FieldType::Currency: return "Currency";
        case FieldType::Date: return "Date";
        case FieldType::DateTime: return "DateTime";
        case FieldType::Time: return "Time";
        case FieldType::Boolean: return "Boolean";
        case FieldType::Memo: return "Memo";
        case FieldType::Blob: return "Blob";
        default: return "Unknown";
    }
}

}  // namespace db::internal
