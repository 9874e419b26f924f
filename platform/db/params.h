// Statement text as a list of lines, and the named parameters of a
// statement. A query re-parses its parameters whenever its text changes,
// keeping the values of the names that survive.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/driver.h"
#include "platform/rtl/variant.h"

namespace db {

// Lines of text (a statement); OnChange runs after every change.
class StringList {
public:
    int Count() const { return static_cast<int>(lines_.size()); }
    const std::string& operator[](int i) const { return lines_.at(i); }
    const std::string& Strings(int i) const { return lines_.at(i); }
    void Set(int i, const std::string& line);
    void Add(const std::string& line);  // a text with line breaks adds several lines
    void Insert(int i, const std::string& line);
    void Delete(int i);
    void Clear();
    // Lines joined, each ended by "\r\n" (the familiar Text form).
    std::string Text() const;
    // Splits at CR, LF or CR LF; a final line break adds no empty line.
    void SetText(const std::string& text);
    void Assign(const StringList& other) { SetText(other.Text()); }
    // Lines joined by "\n", as sent to the server: joined once after each
    // change, the same text for every open in between.
    const std::string& Joined() const;
    const std::vector<std::string>& Lines() const { return lines_; }
    bool IsEmpty() const;  // no line, or only blank lines
    // Groups several changes into one OnChange.
    void BeginUpdate() { ++updating_; }
    void EndUpdate();
    // "NAME=value" lines: the value of a name (any letter case), "" when absent.
    std::string Values(const std::string& name) const;
    void SetValues(const std::string& name, const std::string& value);

    std::function<void()> OnChange;
    // Every change counted, those an update holds back too.
    uint64_t Changes() const { return changes_; }

private:
    void Changed();
    std::vector<std::string> lines_;
    uint64_t changes_ = 0;
    int updating_ = 0;
    bool pending_ = false;
    mutable std::string joined_;
    mutable bool joinedValid_ = false;
};

// One named parameter: a value with a type and a direction. The typed
// setters also set DataType, as the familiar parameters do.
class Param {
public:
    Param() = default;
    Param(std::string name, FieldType type, ParamDir dir) : Name(std::move(name)), DataType(type), ParamType(dir) {}

    std::string Name;
    FieldType DataType = FieldType::Unknown;
    ParamDir ParamType = ParamDir::Input;
    rtl::Variant Value;  // Empty until assigned; Null binds NULL

    bool IsNull() const { return Value.IsNullOrEmpty(); }
    bool Bound() const { return !Value.IsEmpty(); }
    void Clear() { Value = rtl::Null(); File.clear(); }

    std::string AsString() const { return Value.AsString(); }
    double AsFloat() const { return Value.AsFloat(); }
    int64_t AsInteger() const { return Value.AsInteger(); }
    rtl::TDateTime AsDateTime() const { return Value.AsDateTime(); }
    bool AsBoolean() const { return Value.AsBoolean(); }
    rtl::Currency AsCurrency() const { return Value.AsCurrency(); }
    void SetAsString(const std::string& v) { Value = v; DataType = FieldType::String; }
    void SetAsMemo(const std::string& v) { Value = v; DataType = FieldType::Memo; }
    void SetAsFloat(double v) { Value = v; DataType = FieldType::Float; }
    void SetAsInteger(int64_t v) { Value = static_cast<long long>(v); DataType = FieldType::Integer; }
    void SetAsDateTime(rtl::TDateTime v) { Value = rtl::Variant::FromDateTime(v); DataType = FieldType::DateTime; }
    void SetAsDate(rtl::TDateTime v) { Value = rtl::Variant::FromDateTime(v); DataType = FieldType::Date; }
    void SetAsBoolean(bool v) { Value = v; DataType = FieldType::Boolean; }
    void SetAsCurrency(rtl::Currency v) { Value = v; DataType = FieldType::Currency; }
    void SetAsBlob(const rtl::Bytes& v) { Value = v; DataType = FieldType::Blob; File.clear(); }
    // The bytes of a file as the value of a large object: a driver that can
    // reads them in chunks while the statement runs, so that the object is
    // never held whole in memory; the others get them whole. A value set
    // afterwards (not null) takes the file's place.
    void LoadFromFile(const std::string& path, FieldType type) {
        Value = rtl::Null();
        DataType = type;
        File = path;
    }
    std::string File;  // LoadFromFile's file, "" without one
    // Sets the value, and the type from the value when none was set.
    void SetValue(const rtl::Variant& v);
};

// The parameters of a statement, in order of first appearance.
class ParamList {
public:
    ParamList() = default;
    ParamList(const ParamList& other) { *this = other; }
    ParamList& operator=(const ParamList& other);

    int Count() const { return static_cast<int>(items_.size()); }
    Param& operator[](int i) const { return *items_.at(i); }
    Param& Items(int i) const { return *items_.at(i); }
    // Any letter case; the first of a name given twice. Found through an
    // index of upper-cased names, so that binding every column of a long
    // INSERT costs no search through the others.
    Param* FindParam(const std::string& name) const;
    Param& ParamByName(const std::string& name) const; // raises "Parameter 'X' not found"
    Param& CreateParam(FieldType type, const std::string& name, ParamDir dir = ParamDir::Input);
    void Clear() {
        items_.clear();
        byName_.clear();
    }
    // Copies the values and types of parameters with the same names.
    void AssignValues(const ParamList& other);
    // Rebuilds the list from a statement's binds; with keepValues, the
    // parameters whose names remain keep their type, kind and value.
    void ParseSQL(const std::string& sql, bool keepValues);

private:
    void Index(Param* p);
    // Built again from the items when a name was changed through them.
    void Reindex() const;
    std::vector<std::unique_ptr<Param>> items_;
    // The first parameter of each name, by its upper case.
    mutable std::unordered_map<std::string, Param*> byName_;
};

// Raises the layer's error for a failed statement: the server's text and the
// statement's first line, keeping the server's code.
[[noreturn]] void RaiseStatementError(const std::string& serverText, int code, const std::string& sql);
// The first non-blank line of a statement, trimmed.
std::string FirstLine(const std::string& sql);

}  // namespace db
