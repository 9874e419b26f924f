// Typed values of the output layers: what a row source hands to a report
// band and what a spreadsheet cell holds. Dates are TDateTime (days since
// 1899-12-30), the same serial a spreadsheet uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace report {

struct Cell {
    enum class Kind { Empty, Text, Integer, Number, Date, DateTime, Boolean };
    Kind kind = Kind::Empty;
    std::string text;
    int64_t integer = 0;
    double number = 0;  // Number, Date, DateTime

    static Cell Null() { return {}; }
    static Cell Text(std::string s) { Cell c; c.kind = Kind::Text; c.text = std::move(s); return c; }
    static Cell Int(int64_t v) { Cell c; c.kind = Kind::Integer; c.integer = v; return c; }
    static Cell Number(double v) { Cell c; c.kind = Kind::Number; c.number = v; return c; }
    static Cell Date(double dt) { Cell c; c.kind = Kind::Date; c.number = dt; return c; }
    static Cell DateTime(double dt) { Cell c; c.kind = Kind::DateTime; c.number = dt; return c; }
    static Cell Bool(bool v) { Cell c; c.kind = Kind::Boolean; c.integer = v ? 1 : 0; return c; }

    bool IsNull() const { return kind == Kind::Empty; }
    bool IsNumeric() const { return kind == Kind::Integer || kind == Kind::Number; }
    double AsNumber() const { return kind == Kind::Integer || kind == Kind::Boolean ? static_cast<double>(integer) : number; }
    // Display form with the pt-BR conventions: decimal comma, dd/mm/yyyy.
    std::string ToString() const;
};

// "dd/mm/yyyy" and "dd/mm/yyyy hh:nn:ss" of a TDateTime.
std::string FormatDate(double dt);
std::string FormatDateTime(double dt);

}  // namespace report
