// The "xls" form of a spreadsheet export: the XML spreadsheet format that
// spreadsheet programs open as a workbook (one worksheet per sheet, typed
// cells: numbers, ISO date-times with a date style, texts). Written to a
// temporary file and renamed into place, like the .xlsx writer.
#pragma once

#include <string>

#include "platform/report/spreadsheet.h"

namespace report {

void WriteXmlSpreadsheet(const std::string& path, const SheetData& sheet);
std::string XmlSpreadsheetText(const SheetData& sheet);

}  // namespace report
