// Spreadsheet and CSV export. The .xlsx writer keeps the cells' types:
// numbers stay numbers, dates are date serials with a date format, texts
// are shared strings, so the file reopens with sortable, summable columns.
// Both writers fill a temporary file and rename it into place.
#pragma once

#include <string>
#include <vector>

#include "platform/report/banded.h"
#include "platform/report/cell.h"

namespace report {

struct SheetColumn {
    std::string Caption;
    double Width = 0;         // characters; 0 fits the longest text
    std::string NumberFormat; // for number cells, e.g. "#,##0.00"; empty: general
};

struct SheetData {
    std::string Name = "Planilha1";
    std::vector<SheetColumn> Columns;
    std::vector<std::vector<Cell>> Rows;
};

void WriteXlsx(const std::string& path, const std::vector<SheetData>& sheets);
void WriteXlsx(const std::string& path, const SheetData& sheet);

// Every column of a source (its display labels as captions), from its first
// row; texts as the source's display text, numbers and dates typed.
SheetData SheetFromSource(RowSource& source, const std::string& sheetName = "Relatório");

struct CsvOptions {
    std::string Separator = ";";
    std::string Encoding = "UTF-8";  // any iconv name: "ISO-8859-1", "CP1252", ...
    std::string LineEnd = "\r\n";
    bool Quote = true;               // quote fields holding the separator, quotes or line breaks
    bool TrailingSeparator = false;  // a separator after every field, the last one included
    bool ByteOrderMark = false;      // UTF-8 only
};

// Header (may be empty: no header line) and rows of texts.
void WriteCsv(const std::string& path, const std::vector<std::string>& header,
              const std::vector<std::vector<std::string>>& rows, const CsvOptions& options = {});
std::string CsvText(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows,
                    const CsvOptions& options = {});

}  // namespace report
