// Variant conversions. Each As* accepts the types the original platform
// converted silently and raises EVariantError with its wording ("Could not
// convert variant of type (Null) into type (Double)") for the rest. Text
// goes through the default (pt-BR) format settings, so "1,5" is 1.5.
// Booleans become numbers as the original did: True is -1.
#include "platform/rtl/variant.h"

#include <cmath>

#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"

namespace rtl {

namespace {

[[noreturn]] void CannotConvert(const Variant& v, const char* target) {
    throw EVariantError("Não foi possível converter o valor do tipo (" + v.TypeName() + ") no tipo (" +
                        target + ")");
}

}  // namespace

Variant Variant::Null() { return Variant(NullTag{}); }

void Variant::MoveContents(Variant& o) noexcept {
    str_ = std::move(o.str_);
    blob_ = std::move(o.blob_);
}

Variant Variant::FromDateTime(TDateTime dt) {
    Variant v;
    v.type_ = VarType::DateTime;
    v.dbl_ = dt;
    return v;
}

bool Variant::IsNumeric() const {
    return type_ == VarType::Integer || type_ == VarType::Float || type_ == VarType::Currency;
}

std::string Variant::TypeName() const {
    switch (type_) {
        case VarType::Empty: return "Empty";
        case VarType::Null: return "Null";
        case VarType::Integer: return "Int64";
        case VarType::Float: return "Double";
        case VarType::Currency: return "Currency";
        case VarType::String: return "String";
        case VarType::Boolean: return "Boolean";
        case VarType::DateTime: return "Date";
        case VarType::Blob: return "Array Byte";
    }
    return "Unknown";
}

const std::string& Variant::EmptyText() {
    static const std::string empty;
    return empty;
}

std::string Variant::AsString() const {
    switch (type_) {
        case VarType::Empty:
        case VarType::Null: return "";
        case VarType::Integer: return std::to_string(int_);
        case VarType::Float: return FloatToStr(dbl_);
        case VarType::Currency: return CurrToStr(Currency{int_});
        case VarType::String: return str_;
        case VarType::Boolean: return int_ ? "True" : "False";
        case VarType::DateTime: {
            // A bare time shows as a time, as the original's VarToStr did.
            if (dbl_ != 0 && std::trunc(dbl_) == 0) return TimeToStr(dbl_);
            return DateTimeToStr(dbl_);
        }
        case VarType::Blob: return std::string(blob_.begin(), blob_.end());
    }
    return "";
}

double Variant::AsFloat() const {
    switch (type_) {
        case VarType::Empty: return 0;
        case VarType::Integer: return static_cast<double>(int_);
        case VarType::Float:
        case VarType::DateTime: return dbl_;
        case VarType::Currency: return static_cast<double>(int_) / 10000.0;
        case VarType::Boolean: return int_ ? -1.0 : 0.0;
        case VarType::String: {
            double d;
            if (TryStrToFloat(str_, d)) return d;
            break;
        }
        default: break;
    }
    CannotConvert(*this, "Double");
}

int64_t Variant::AsInteger() const {
    switch (type_) {
        case VarType::Empty: return 0;
        case VarType::Integer: return int_;
        case VarType::Float:
        case VarType::DateTime:
            if (!std::isfinite(dbl_) || std::fabs(dbl_) >= 9.2e18) break;
            return Round(dbl_);
        case VarType::Currency: {
            // Half to even on the fixed-point value itself.
            const int64_t q = int_ / 10000, r = int_ % 10000;
            if (r > 5000 || (r == 5000 && (q % 2 != 0))) return q + 1;
            if (r < -5000 || (r == -5000 && (q % 2 != 0))) return q - 1;
            return q;
        }
        case VarType::Boolean: return int_ ? -1 : 0;
        case VarType::String: {
            int64_t i;
            if (TryStrToInt64(str_, i)) return i;
            double d;
            if (TryStrToFloat(str_, d) && std::fabs(d) < 9.2e18) return Round(d);
            bool b;
            if (TryStrToBool(str_, b)) return b ? -1 : 0;
            break;
        }
        default: break;
    }
    CannotConvert(*this, "Int64");
}

TDateTime Variant::AsDateTime() const {
    switch (type_) {
        case VarType::Empty: return 0;
        case VarType::Integer: return static_cast<double>(int_);
        case VarType::Float:
        case VarType::DateTime: return dbl_;
        case VarType::Currency: return static_cast<double>(int_) / 10000.0;
        case VarType::String: {
            TDateTime d;
            if (TryStrToDateTime(str_, d)) return d;
            double f;
            if (TryStrToFloat(str_, f)) return f;
            break;
        }
        default: break;
    }
    CannotConvert(*this, "Date");
}

bool Variant::AsBoolean() const {
    switch (type_) {
        case VarType::Empty: return false;
        case VarType::Integer:
        case VarType::Boolean:
        case VarType::Currency: return int_ != 0;
        case VarType::Float:
        case VarType::DateTime: return dbl_ != 0;
        case VarType::String: {
            bool b;
            if (TryStrToBool(str_, b)) return b;
            break;
        }
        default: break;
    }
    CannotConvert(*this, "Boolean");
}

Currency Variant::AsCurrency() const {
    switch (type_) {
        case VarType::Empty: return Currency{};
        case VarType::Currency: return Currency{int_};
        case VarType::Integer:
            if (int_ > 922337203685477LL || int_ < -922337203685477LL) break;
            return Currency{int_ * 10000};
        case VarType::Boolean: return Currency{int_ ? -10000 : 0};
        case VarType::Float:
        case VarType::DateTime:
            if (!std::isfinite(dbl_) || std::fabs(dbl_) >= 922337203685477.0) break;
            return Currency::FromDouble(dbl_);
        case VarType::String: {
            Currency c;
            if (TryStrToCurr(str_, c)) return c;
            break;
        }
        default: break;
    }
    CannotConvert(*this, "Currency");
}

const Bytes& Variant::AsBytes() const {
    if (type_ == VarType::Blob) return blob_;
    if (type_ == VarType::String || type_ == VarType::Empty || type_ == VarType::Null) {
        // A text read as bytes: kept alongside so the reference stays valid.
        blob_.assign(str_.begin(), str_.end());
        return blob_;
    }
    CannotConvert(*this, "Array Byte");
}

bool Variant::operator==(const Variant& other) const {
    if (IsNumeric() && other.IsNumeric()) {
        if (type_ == VarType::Integer && other.type_ == VarType::Integer) return int_ == other.int_;
        if (type_ == VarType::Currency && other.type_ == VarType::Currency) return int_ == other.int_;
        return AsFloat() == other.AsFloat();
    }
    if (type_ != other.type_) return false;
    switch (type_) {
        case VarType::Empty:
        case VarType::Null: return true;
        case VarType::Boolean: return int_ == other.int_;
        case VarType::DateTime: return dbl_ == other.dbl_;
        case VarType::String: return str_ == other.str_;
        case VarType::Blob: return blob_ == other.blob_;
        default: return false;
    }
}

std::string VarToStrDef(const Variant& v, const std::string& def) {
    return v.IsNullOrEmpty() ? def : v.AsString();
}

}  // namespace rtl
