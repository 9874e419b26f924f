// Grids of the component model as report and spreadsheet input: the columns
// of a data grid or of a table/banded view become listing columns (caption,
// field, width, alignments, visibility, whether the field is a number), and
// their rows, in the grid's own order, become typed spreadsheet rows.
#pragma once

#include <string>
#include <vector>

#include "platform/report/listing.h"
#include "platform/report/spreadsheet.h"
#include "platform/ui/grids.h"

namespace report {

// Every column (hidden ones carry Visible false, for the listing to skip).
std::vector<ListingColumn> ListingColumnsOf(const ui::DBGrid& grid);
std::vector<ListingColumn> ListingColumnsOf(const ui::GridTableView& view);
// A banded view's visible columns, band by band.
std::vector<ListingColumn> ListingColumnsOf(const ui::GridBandedTableView& view);

// The visible columns and every row (view order, through the view's filter;
// groups make no difference): numbers, dates and Booleans typed, texts as
// the grid shows them.
SheetData SheetFromGrid(const ui::DBGrid& grid, const std::string& sheetName = "Planilha1");
SheetData SheetFromGrid(const ui::GridTableView& view, const std::string& sheetName = "Planilha1");

}  // namespace report
