// A db::Dataset as the rows of a report band or a spreadsheet: the report
// moves the dataset's own cursor (as banded reports always did) and reads
// the fields' values and display texts, display formats included.
#pragma once

#include "platform/db/dataset.h"
#include "platform/report/banded.h"

namespace report {

class DatasetSource : public RowSource {
public:
    // Fields: every field of the dataset (visibleOnly: those with Visible).
    explicit DatasetSource(db::Dataset& dataset, bool visibleOnly = false)
        : dataset_(dataset), visibleOnly_(visibleOnly) {}

    std::vector<SourceColumn> Columns() const override;
    void First() override;
    void Next() override { dataset_.Next(); }
    bool Eof() const override { return dataset_.Eof(); }
    Cell Value(const std::string& column) const override;
    std::string DisplayText(const std::string& column) const override;

    db::Dataset& DataSet() const { return dataset_; }

private:
    db::Dataset& dataset_;
    bool visibleOnly_;
};

ColumnKind ColumnKindOf(db::FieldType type);
// A field's value as a typed cell (Null stays empty).
Cell CellOf(const db::Field& field);
// A value of a column of that type as a typed cell.
Cell CellOfValue(const rtl::Variant& v, db::FieldType type);

}  // namespace report
