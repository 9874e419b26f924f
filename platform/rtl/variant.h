// Variant: the loosely typed value of fields, parameters and settings.
// Null (the database's missing value) and Empty (never assigned) are kept
// apart, as on the original platform. Conversions follow its rules: a Null
// read as a number or a date raises EVariantError; text converts through the
// fixed pt-BR settings ("," decimal); VarToStr of Null is an empty text.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/rtl/datetime.h"

namespace rtl {

// Fixed-point money: the value times 10000, as the original's Currency.
struct Currency {
    int64_t scaled = 0;
    static Currency FromDouble(double v);
    double ToDouble() const { return static_cast<double>(scaled) / 10000.0; }
    bool operator==(const Currency&) const = default;
};

using Bytes = std::vector<uint8_t>;

enum class VarType { Empty, Null, Integer, Float, Currency, String, Boolean, DateTime, Blob };

class Variant {
public:
    Variant() = default;  // Empty
    Variant(int v) : type_(VarType::Integer), int_(v) {}
    Variant(long v) : type_(VarType::Integer), int_(v) {}
    Variant(long long v) : type_(VarType::Integer), int_(v) {}
    Variant(unsigned v) : type_(VarType::Integer), int_(v) {}
    Variant(unsigned long v) : type_(VarType::Integer), int_(static_cast<int64_t>(v)) {}
    Variant(unsigned long long v) : type_(VarType::Integer), int_(static_cast<int64_t>(v)) {}
    Variant(double v) : type_(VarType::Float), dbl_(v) {}
    Variant(Currency v) : type_(VarType::Currency), int_(v.scaled) {}
    Variant(bool v) : type_(VarType::Boolean), int_(v ? 1 : 0) {}
    Variant(const char* v) : type_(VarType::String), str_(v ? v : "") {}
    Variant(std::string v) : type_(VarType::String), str_(std::move(v)) {}
    Variant(Bytes v) : type_(VarType::Blob), blob_(std::move(v)) {}

    Variant(const Variant&) = default;
    Variant(Variant&&) noexcept = default;
    Variant& operator=(const Variant&) = default;
    // Most values a row takes are numbers or Nulls over numbers or Nulls,
    // with no text or bytes on either side: those move as three words.
    Variant& operator=(Variant&& o) noexcept {
        type_ = o.type_;
        int_ = o.int_;
        dbl_ = o.dbl_;
        if (!str_.empty() || !o.str_.empty() || !blob_.empty() || !o.blob_.empty()) MoveContents(o);
        return *this;
    }
    ~Variant() = default;

    static Variant Null();
    // A Null made where it stands (each value of a new row), without the
    // copy of its text and bytes that copying Null() costs.
    struct NullTag {};
    explicit Variant(NullTag) : type_(VarType::Null) {}
    static Variant FromDateTime(TDateTime dt);

    VarType Type() const { return type_; }
    bool IsNull() const { return type_ == VarType::Null; }
    bool IsEmpty() const { return type_ == VarType::Empty; }
    bool IsNullOrEmpty() const { return IsNull() || IsEmpty(); }
    bool IsNumeric() const;  // integer, float or currency

    // Conversions with the platform's rules and errors.
    std::string AsString() const;   // Null/Empty give ""
    double AsFloat() const;         // Empty gives 0, Null raises
    int64_t AsInteger() const;      // floats are rounded half-even, like Round
    int AsInt() const { return static_cast<int>(AsInteger()); }
    TDateTime AsDateTime() const;
    bool AsBoolean() const;
    Currency AsCurrency() const;
    const Bytes& AsBytes() const;   // Blob only; a string gives its bytes
    // A String's own text, uncopied (a driver binding a document's text);
    // "" for any other type.
    const std::string& TextRef() const { return type_ == VarType::String ? str_ : EmptyText(); }
    std::string TypeName() const;

    // Exact equality of type and value; numbers of different kinds compare by value.
    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }

private:
    static const std::string& EmptyText();
    void MoveContents(Variant& o) noexcept;
    VarType type_ = VarType::Empty;
    int64_t int_ = 0;
    double dbl_ = 0;
    std::string str_;
    mutable Bytes blob_;  // AsBytes of a text fills it
};

inline Variant Null() { return Variant::Null(); }
inline bool VarIsNull(const Variant& v) { return v.IsNull(); }
inline bool VarIsEmpty(const Variant& v) { return v.IsEmpty(); }
inline bool VarIsClear(const Variant& v) { return v.IsNullOrEmpty(); }
inline std::string VarToStr(const Variant& v) { return v.AsString(); }
std::string VarToStrDef(const Variant& v, const std::string& def);

}  // namespace rtl
