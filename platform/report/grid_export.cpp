/*
 * Turns grids into the two inputs the report layer takes: ListingColumn lists for a Listing and
 * SheetData for a spreadsheet. The listing functions copy column settings and read no rows. The
 * sheet functions also walk the rows, and the type of each column's field decides whether a cell
 * carries the raw value or the displayed text. No state is kept between calls, and every result is
 * returned by value.
 */
#include "platform/report/grid_export.h"

#include "platform/report/dataset_source.h"

namespace report {

namespace {

// Any alignment other than right or centre comes out as Left, so no input is left without a
// result.
Align AlignOf(ui::Alignment a) {
    switch (a) {
        case ui::Alignment::taRightJustify: return Align::Right;
        case ui::Alignment::taCenter: return Align::Center;
        default: return Align::Left;
    }
}

// A column bound to no field counts as not numeric, so callers pass Field() on without testing it.
bool IsNumber(const db::Field* f) {
    if (!f) return false;
    db::FieldType t = f->DataType();
    return t == db::FieldType::Integer || t == db::FieldType::Float || t == db::FieldType::Currency;
}

// Wider than IsNumber, since dates, times and Booleans are typed cells too. The null test here is
// what lets the sheet functions use f->DataType() straight after Typed(f).
bool Typed(const db::Field* f) {
    if (!f) return false;
    switch (f->DataType()) {
        case db::FieldType::Integer:
        case db::FieldType::Float:
        case db::FieldType::Currency:
        case db::FieldType::Date:
        case db::FieldType::DateTime:
        case db::FieldType::Time:
        case db::FieldType::Boolean: return true;
        default: return false;
    }
}

// Shared by the table and banded views. Both alignments are derived from the field type here,
// whereas the DBGrid version copies the ones set on the column.
ListingColumn FromViewColumn(const ui::GridColumn& c) {
    ListingColumn l;
    l.Caption = c.Caption();
    l.FieldName = c.FieldName();
    l.Width = c.Width() > 0 ? c.Width() : 64;
    l.Visible = c.Visible();
    l.Numeric = IsNumber(c.Field());
    l.Alignment = l.Numeric ? Align::Right : Align::Left;
    l.TitleAlignment = l.Alignment;
    return l;
}

}  // namespace

std::vector<ListingColumn> ListingColumnsOf(const ui::DBGrid& grid) {
    std::vector<ListingColumn> out;
    for (int i = 0; i < grid.ColumnCount(); ++i) {
        const ui::Column* c = grid.Columns(i);
        ListingColumn l;
        // An empty title falls back to the field's display name; without a field as well, the
        // caption stays empty.
        l.Caption = c->Title.Caption.empty() && c->Field() ? c->Field()->DisplayName() : c->Title.Caption;
        l.FieldName = c->FieldName;
        l.Width = c->Width;
        l.TitleAlignment = AlignOf(c->Title.Alignment);
        l.Alignment = AlignOf(c->Alignment);
        l.Visible = c->Visible;
        l.Numeric = IsNumber(c->Field());
        out.push_back(l);
    }
    return out;
}

std::vector<ListingColumn> ListingColumnsOf(const ui::GridTableView& view) {
    std::vector<ListingColumn> out;
    for (int i = 0; i < view.ColumnCount(); ++i) out.push_back(FromViewColumn(*view.Columns(i)));
    return out;
}

std::vector<ListingColumn> ListingColumnsOf(const ui::GridBandedTableView& view) {
    std::vector<ListingColumn> out;
    for (int b = 0; b < view.BandCount(); ++b)
        for (ui::GridColumn* c : view.BandColumns(b)) out.push_back(FromViewColumn(*c));
    return out;
}

SheetData SheetFromGrid(const ui::DBGrid& grid, const std::string& sheetName) {
    SheetData sheet;
    sheet.Name = sheetName;
    std::vector<ui::Column*> cols = grid.VisibleColumns();
    for (ui::Column* c : cols)
        sheet.Columns.push_back(SheetColumn{c->Title.Caption.empty() && c->Field() ? c->Field()->DisplayName()
                                                                                     : c->Title.Caption,
                                            0, {}});
    // Each row gets exactly one cell per entry of cols, empty ones included, so cells stay lined
    // up with the headers.
    for (int r = 0; r < grid.RowCount(); ++r) {
        std::vector<Cell> row;
        for (size_t i = 0; i < cols.size(); ++i) {
            const db::Field* f = cols[i]->Field();
            if (Typed(f))
                row.push_back(CellOfValue(grid.RowValue(r, cols[i]->FieldName), f->DataType()));
            else {
                std::string text = grid.CellText(r, static_cast<int>(i));
                row.push_back(text.empty() ? Cell::Null() : Cell::Text(text));
            }
        }
        sheet.Rows.push_back(std::move(row));
    }
    return sheet;
}

SheetData SheetFromGrid(const ui::GridTableView& view, const std::string& sheetName) {
    SheetData sheet;
    sheet.Name = sheetName;
    std::vector<ui::GridColumn*> cols = view.VisibleColumns();
    for (ui::GridColumn* c : cols) sheet.Columns.push_back(SheetColumn{c->Caption(), 0, {}});
    for (int i = 0; i < view.FilteredRecordCount(); ++i) {
        // i counts positions among the filtered records, while Value and DisplayText are given the
        // record index, so the translation must come first.
        int record = view.FilteredRecordIndex(i);
        std::vector<Cell> row;
        for (ui::GridColumn* c : cols) {
            const db::Field* f = c->Field();
            if (Typed(f))
                row.push_back(CellOfValue(view.Value(record, c), f->DataType()));
            else {
                std::string text = view.DisplayText(record, c);
                // Empty text becomes a null cell, not a text cell of length zero.
                row.push_back(text.empty() ? Cell::Null() : Cell::Text(text));
            }
        }
        sheet.Rows.push_back(std::move(row));
    }
    return sheet;
}

}  // namespace report
