// Text and value helpers of the dataset layer.
#include "platform/db/internal.h"

#include <cctype>
#include <cmath>

namespace db::internal {

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

std::string Upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Fold(const std::string& s) {
    std::string out = s;
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c < 0x80) {
            out[i] = static_cast<char>(std::tolower(c));
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // U+00C0..U+00DE (but not U+00D7) are the capitals of U+00E0..U+00FE.
            unsigned char d = static_cast<unsigned char>(out[i + 1]);
            if (d >= 0x80 && d <= 0x9E && d != 0x97) out[i + 1] = static_cast<char>(d + 0x20);
            ++i;
        }
    }
    return out;
}

bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    return Fold(a) == Fold(b);
}

std::vector<std::string> SplitNames(const std::string& names) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= names.size()) {
        size_t semi = names.find(';', start);
        if (semi == std::string::npos) semi = names.size();
        std::string n = Trim(names.substr(start, semi - start));
        if (!n.empty()) out.push_back(n);
        start = semi + 1;
    }
    return out;
}

rtl::Variant Coerce(const rtl::Variant& v, FieldType type) {
    if (v.IsNullOrEmpty()) return rtl::Null();
    switch (type) {
        case FieldType::String:
        case FieldType::Memo: {
            if (v.Type() == rtl::VarType::String) {
                if (v.AsString().empty()) return rtl::Null();
                return v;
            }
            std::string s = v.AsString();
            if (s.empty()) return rtl::Null();
            return rtl::Variant(std::move(s));
        }
        case FieldType::Integer:
            if (v.Type() == rtl::VarType::Integer) return v;
            return rtl::Variant(static_cast<long long>(v.AsInteger()));
        case FieldType::Float:
            if (v.Type() == rtl::VarType::Float) return v;
            return rtl::Variant(v.AsFloat());
        case FieldType::Currency:
            if (v.Type() == rtl::VarType::Currency) return v;
            return rtl::Variant(v.AsCurrency());
        case FieldType::Date:
        case FieldType::DateTime:
        case FieldType::Time:
            if (v.Type() == rtl::VarType::DateTime) return v;
            return rtl::Variant::FromDateTime(v.AsDateTime());
        case FieldType::Boolean:
            if (v.Type() == rtl::VarType::Boolean) return v;
            return rtl::Variant(v.AsBoolean());
        case FieldType::Blob:
            if (v.Type() == rtl::VarType::Blob) return v;
            {
                std::string s = v.AsString();
                return rtl::Variant(rtl::Bytes(s.begin(), s.end()));
            }
        default:
            return v;
    }
}

int CompareValues(const rtl::Variant& a, const rtl::Variant& b, bool caseInsensitive) {
    bool an = a.IsNullOrEmpty(), bn = b.IsNullOrEmpty();
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    auto numeric = [](const rtl::Variant& v) {
        return v.IsNumeric() || v.Type() == rtl::VarType::DateTime || v.Type() == rtl::VarType::Boolean;
    };
    if (numeric(a) && numeric(b)) {
        double x = a.Type() == rtl::VarType::DateTime ? a.AsDateTime() : a.AsFloat();
        double y = b.Type() == rtl::VarType::DateTime ? b.AsDateTime() : b.AsFloat();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    std::string x = a.AsString(), y = b.AsString();
    if (caseInsensitive) {
        x = Fold(x);
        y = Fold(y);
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
