// XML spreadsheet writer (see xml_spreadsheet.h).
#include "platform/report/xml_spreadsheet.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/report/error.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/paths.h"

namespace report {

namespace {

// Builds a one-sheet workbook as a single string and writes it to disk. The text runs from a fixed
// header with three styles through the column widths and a bold caption row to the data rows, with
// each cell typed by its kind. Style ids used in cells must match those the header declares.
// Names, captions and cell texts are escaped here, quotes included because the sheet name goes
// into an attribute; CRLF becomes one line break.
std::string Escaped(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\n': out += "&#10;"; break;
            case '\r': break;
            default: out += c;
        }
    }
    return out;
}

// Fifteen significant digits hide binary rounding noise: 0.1 is written as 0.1, where 17 digits
// would give 0.10000000000000001.
std::string Number(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

std::string IsoDateTime(double dt) {
    int y, m, d, h, n, s, ms;
    rtl::DecodeDateTime(rtl::TDateTime(dt), y, m, d, h, n, s, ms);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", y, m, d, h, n, s, ms);
    return buf;
}

std::string CellXml(const Cell& c) {
    switch (c.kind) {
        // An empty cell still takes its place; without it the cells after it would shift one
        // column left.
        case Cell::Kind::Empty: return "<Cell/>";
        case Cell::Kind::Text: return "<Cell><Data ss:Type=\"String\">" + Escaped(c.text) + "</Data></Cell>";
        // Printed directly, since Number would round integers of more than 15 digits.
        case Cell::Kind::Integer: return "<Cell><Data ss:Type=\"Number\">" + std::to_string(c.integer) + "</Data></Cell>";
        case Cell::Kind::Number: return "<Cell><Data ss:Type=\"Number\">" + Number(c.number) + "</Data></Cell>";
        case Cell::Kind::Boolean: return "<Cell><Data ss:Type=\"Boolean\">" + std::to_string(c.integer ? 1 : 0) + "</Data></Cell>";
        // Date and DateTime write the same full value; the style decides whether the time is
        // shown.
        case Cell::Kind::Date:
            return "<Cell ss:StyleID=\"d\"><Data ss:Type=\"DateTime\">" + IsoDateTime(c.number) + "</Data></Cell>";
        case Cell::Kind::DateTime:
            return "<Cell ss:StyleID=\"dt\"><Data ss:Type=\"DateTime\">" + IsoDateTime(c.number) + "</Data></Cell>";
    }
    return "<Cell/>";
}

}  // namespace

std::string XmlSpreadsheetText(const SheetData& sheet) {
    std::string x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<?mso-application progid=\"Excel.Sheet\"?>\r\n"
        "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
        "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\r\n"
        "<Styles><Style ss:ID=\"h\"><Font ss:Bold=\"1\"/></Style>"
        "<Style ss:ID=\"d\"><NumberFormat ss:Format=\"dd/mm/yyyy\"/></Style>"
        "<Style ss:ID=\"dt\"><NumberFormat ss:Format=\"dd/mm/yyyy hh:mm:ss\"/></Style></Styles>\r\n";
    x += "<Worksheet ss:Name=\"" + Escaped(sheet.Name) + "\"><Table>\r\n";
    // Width 10 gives 70, and 12.4 gives 87 (86.8 rounded). At zero or less the element stays
    // without a width, so later widths keep their column.
    for (const SheetColumn& c : sheet.Columns)
        x += c.Width > 0 ? "<Column ss:Width=\"" + Number(std::round(c.Width * 7)) + "\"/>" : std::string("<Column/>");
    x += "\r\n<Row>";
    for (const SheetColumn& c : sheet.Columns)
        x += "<Cell ss:StyleID=\"h\"><Data ss:Type=\"String\">" + Escaped(c.Caption) + "</Data></Cell>";
    x += "</Row>\r\n";
    for (const auto& row : sheet.Rows) {
        x += "<Row>";
        for (const Cell& c : row) x += CellXml(c);
        x += "</Row>\r\n";
    }
    x += "</Table></Worksheet>\r\n</Workbook>\r\n";
    return x;
}

void WriteXmlSpreadsheet(const std::string& path, const SheetData& sheet) {
    const std::string temp = path + ".tmp";
    {
        // The stream closes at the end of this block, before the rename. Checking the flush first
        // means a full disk raises the error while any earlier file at path is still intact.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw EReportError("Não foi possível gravar " + path);
        out << XmlSpreadsheetText(sheet);
        if (!out.flush()) throw EReportError("Não foi possível gravar " + path);
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        throw EReportError("Não foi possível gravar " + path);
    }
}

}  // namespace report
