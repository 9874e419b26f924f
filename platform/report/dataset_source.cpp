#include "platform/report/dataset_source.h"

#include <cmath>

#include "platform/report/error.h"

namespace report {

ColumnKind ColumnKindOf(db::FieldType type) {
    switch (type) {
        case db::FieldType::Integer: return ColumnKind::Integer;
        case db::FieldType::Float: return ColumnKind::Float;
        case db::FieldType::Currency: return ColumnKind::Currency;
        case db::FieldType::Date: return ColumnKind::Date;
        case db::FieldType::DateTime: return ColumnKind::DateTime;
        case db::FieldType::Time: return ColumnKind::DateTime;
        case db::FieldType::Boolean: return ColumnKind::Boolean;
        case db::FieldType::Memo: return ColumnKind::Memo;
        default: return ColumnKind::Text;
    }
}

Cell CellOf(const db::Field& field) {
    if (field.Value().Type() == rtl::VarType::Blob) return Cell::Text(field.DisplayText());
    return CellOfValue(field.Value(), field.DataType());
}

Cell CellOfValue(const rtl::Variant& v, db::FieldType type) {
    switch (v.Type()) {
        case rtl::VarType::Empty:
        case rtl::VarType::Null: return Cell::Null();
        case rtl::VarType::Integer: return Cell::Int(v.AsInteger());
        case rtl::VarType::Float: return Cell::Number(v.AsFloat());
        case rtl::VarType::Currency: return Cell::Number(v.AsCurrency().ToDouble());
        case rtl::VarType::Boolean: return Cell::Bool(v.AsBoolean());
        case rtl::VarType::DateTime: {
            // A store's date column holds a time of day too: a value without
            // one is a plain date and is written as one.
            const double instante = v.AsDateTime();
            const bool semHora = instante == std::floor(instante);
            return type == db::FieldType::Date || semHora ? Cell::Date(instante) : Cell::DateTime(instante);
        }
        case rtl::VarType::String: return Cell::Text(v.AsString());
        case rtl::VarType::Blob: return Cell::Null();
    }
    return Cell::Null();
}

std::vector<SourceColumn> DatasetSource::Columns() const {
    std::vector<SourceColumn> out;
    for (db::Field* f : dataset_.FieldList()) {
        if (visibleOnly_ && !f->Visible) continue;
        out.push_back(SourceColumn{f->FieldName(), f->DisplayName(), ColumnKindOf(f->DataType())});
    }
    return out;
}

void DatasetSource::First() {
    if (!dataset_.Active()) dataset_.Open();
    dataset_.First();
}

Cell DatasetSource::Value(const std::string& column) const { return CellOf(dataset_.FieldByName(column)); }

std::string DatasetSource::DisplayText(const std::string& column) const {
    return dataset_.FieldByName(column).DisplayText();
}

}  // namespace report
