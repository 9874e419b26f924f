/*
 * Turns tabular report data into .xlsx and CSV output. SheetFromSource walks a RowSource into a
 * SheetData of typed cells, which WriteXlsx hands to libxlsxwriter cell by cell; CsvText joins
 * plain strings into delimited text, which WriteCsv encodes and stores. Nothing is built at the
 * final path: the workbook is committed only after it closes without error, and CSV text is fully
 * converted before WriteFileAtomic is called. Failures detected here are raised as EReportError.
 */
#include "platform/report/spreadsheet.h"

#include <xlsxwriter.h>

#include <algorithm>

#include "platform/report/error.h"
#include "platform/report/file_util.h"
#include "platform/rtl/strings.h"

namespace report {

namespace {

// `used` is shared by the sheets of one workbook and gains the name returned. Characters are
// replaced before the duplicate search, so "a/b" and "a?b" both become "a_b" and are then told
// apart by number.
std::string SheetName(std::string name, std::vector<std::string>& used) {
    // Excel refuses []:*?/\ and names over 31 characters.
    for (char& c : name)
        if (std::string("[]:*?/\\").find(c) != std::string::npos) c = '_';
    if (name.empty()) name = "Planilha";
    const std::string base = rtl::Copy(name, 1, 31);
    // A repeated name is cut to 27 characters, which leaves room within 31 for a blank and up to
    // three digits: a second "Vendas" becomes "Vendas 2", a third "Vendas 3".
    std::string candidate = base;
    // Counted in characters, so a cut never splits one.
    for (int i = 2; std::find(used.begin(), used.end(), candidate) != used.end(); ++i)
        candidate = rtl::Copy(base, 1, 27) + " " + std::to_string(i);
    used.push_back(candidate);
    return candidate;
}

void Check(lxw_error e, const std::string& path) {
    if (e != LXW_NO_ERROR)
        throw EReportError("Erro ao gerar a planilha \"" + path + "\": " + lxw_strerror(e));
}

}  // namespace

void WriteXlsx(const std::string& path, const SheetData& sheet) { WriteXlsx(path, std::vector<SheetData>{sheet}); }

// Errors met while filling the sheets are kept in `failure` instead of thrown on the spot, because
// workbook_close must still run: it is the call that releases the workbook.
void WriteXlsx(const std::string& path, const std::vector<SheetData>& sheets) {
    if (sheets.empty()) throw EReportError("Planilha sem folhas");
    PendingFile file(path);
    lxw_workbook_options opts{};
    // With constant memory on, the library would write strings inline and drop each row once the
    // next one starts; off, texts go to the shared string table.
    opts.constant_memory = LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(file.TempPath().c_str(), &opts);
    if (!wb) throw EReportError("Erro ao gerar a planilha \"" + path + "\"");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* dateTime = workbook_add_format(wb);
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");
    std::vector<std::string> used;
    std::string failure;
    for (const SheetData& s : sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, SheetName(s.Name, used).c_str());
        if (!ws) {
            failure = "folha inválida";
            break;
        }
        std::vector<lxw_format*> numFormats;
        std::vector<double> widths;
        // Both vectors run parallel to Columns. A null format means the general one, and a width
        // starts as the caption's length in characters plus 2 for padding.
        for (const SheetColumn& c : s.Columns) {
            lxw_format* f = nullptr;
            if (!c.NumberFormat.empty()) {
                f = workbook_add_format(wb);
                format_set_num_format(f, c.NumberFormat.c_str());
            }
            numFormats.push_back(f);
            widths.push_back(static_cast<double>(rtl::Length(c.Caption)) + 2);
        }
        for (size_t col = 0; col < s.Columns.size(); ++col)
            worksheet_write_string(ws, 0, static_cast<lxw_col_t>(col), s.Columns[col].Caption.c_str(), bold);
        // Row 0 holds the captions, so data row r lands on sheet row r + 1. The test on `failure`
        // also skips the rows of later sheets once a cell has failed.
        for (size_t r = 0; r < s.Rows.size() && failure.empty(); ++r) {
            const auto& row = s.Rows[r];
            lxw_row_t xr = static_cast<lxw_row_t>(r + 1);
            for (size_t col = 0; col < row.size(); ++col) {
                lxw_col_t xc = static_cast<lxw_col_t>(col);
                const Cell& cell = row[col];
                // A row may hold more cells than there are declared columns; the extra ones are
                // written without a number format and don't count towards any width.
                lxw_format* nf = col < numFormats.size() ? numFormats[col] : nullptr;
                lxw_error e = LXW_NO_ERROR;
                size_t len = 0;
                switch (cell.kind) {
                    case Cell::Kind::Empty: break;
                    case Cell::Kind::Text:
                        e = worksheet_write_string(ws, xr, xc, cell.text.c_str(), nullptr);
                        len = static_cast<size_t>(rtl::Length(cell.text));
                        break;
                    case Cell::Kind::Integer:
                        e = worksheet_write_number(ws, xr, xc, static_cast<double>(cell.integer), nf);
                        len = std::to_string(cell.integer).size();
                        break;
                    case Cell::Kind::Number:
                        e = worksheet_write_number(ws, xr, xc, cell.number, nf);
                        len = cell.ToString().size();
                        break;
                    case Cell::Kind::Date:
                        e = worksheet_write_number(ws, xr, xc, cell.number, date);
                        // Dates are measured by their formatted length, 10 for dd/mm/yyyy and 19
                        // with the time, not by the serial number stored in the cell.
                        len = 10;
                        break;
                    case Cell::Kind::DateTime:
                        e = worksheet_write_number(ws, xr, xc, cell.number, dateTime);
                        len = 19;
                        break;
                    case Cell::Kind::Boolean:
                        e = worksheet_write_boolean(ws, xr, xc, cell.integer != 0, nullptr);
                        len = 5;
                        break;
                }
                if (e != LXW_NO_ERROR) {
                    failure = lxw_strerror(e);
                    break;
                }
                if (col < widths.size()) widths[col] = std::max(widths[col], static_cast<double>(len) + 2);
            }
        }
        for (size_t col = 0; col < s.Columns.size(); ++col) {
            // A positive Width wins over the measured one. Otherwise the longest content decides,
            // up to 60: a 20-character text gives 22, an 80-character text gives 60 instead of 82.
            double w = s.Columns[col].Width > 0 ? s.Columns[col].Width : std::min(widths[col], 60.0);
            worksheet_set_column(ws, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col), w, nullptr);
        }
    }
    // Closing writes the file and frees the workbook, so it comes before either throw. A cell
    // failure is reported ahead of a close error, and both leave Commit uncalled.
    lxw_error closed = workbook_close(wb);
    if (!failure.empty()) throw EReportError("Erro ao gerar a planilha \"" + path + "\": " + failure);
    Check(closed, path);
    file.Commit();
}

// Moves the source's cursor from First to Eof and does not restore it. The column list is read
// once, so the cells of each row follow the order of the captions.
SheetData SheetFromSource(RowSource& source, const std::string& sheetName) {
    SheetData sheet;
    sheet.Name = sheetName;
    std::vector<SourceColumn> cols = source.Columns();
    for (const SourceColumn& c : cols) sheet.Columns.push_back(SheetColumn{c.label.empty() ? c.name : c.label, 0, {}});
    for (source.First(); !source.Eof(); source.Next()) {
        std::vector<Cell> row;
        row.reserve(cols.size());
        for (const SourceColumn& c : cols) {
            Cell v = source.Value(c.name);
            // Nulls are kept as they are, ahead of the choice by kind, so they are not turned into
            // display text.
            if (v.IsNull()) {
                row.push_back(v);
                continue;
            }
            switch (c.kind) {
                case ColumnKind::Integer:
                case ColumnKind::Float:
                case ColumnKind::Currency:
                case ColumnKind::Date:
                case ColumnKind::DateTime:
                case ColumnKind::Boolean:
                    row.push_back(v);
                    break;
                default:
                    row.push_back(Cell::Text(source.DisplayText(c.name)));
            }
        }
        sheet.Rows.push_back(std::move(row));
    }
    return sheet;
}

std::string CsvText(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows,
                    const CsvOptions& o) {
    // Quotes a field only when its content calls for it, doubling inner quotes: with ";" as
    // separator, a;"b" becomes "a;""b""". With Quote off, values go out unchanged, even those
    // holding the separator.
    auto field = [&](const std::string& v) {
        if (!o.Quote || (v.find(o.Separator) == std::string::npos && v.find_first_of("\"\r\n") == std::string::npos))
            return v;
        std::string q = "\"";
        for (char c : v) {
            if (c == '"') q += '"';
            q += c;
        }
        return q + "\"";
    };
    std::string out;
    // Serves header and rows alike. Values a and b give a;b, or a;b; with TrailingSeparator; an
    // empty row gives just the line end.
    auto line = [&](const std::vector<std::string>& values) {
        for (size_t i = 0; i < values.size(); ++i) {
            if (i) out += o.Separator;
            out += field(values[i]);
        }
        if (o.TrailingSeparator && !values.empty()) out += o.Separator;
        out += o.LineEnd;
    };
    if (!header.empty()) line(header);
    for (const auto& r : rows) line(r);
    return out;
}

void WriteCsv(const std::string& path, const std::vector<std::string>& header,
              const std::vector<std::vector<std::string>>& rows, const CsvOptions& o) {
    std::string text = CsvText(header, rows, o);
    // Only this copy is upper-cased, for the comparison; conversion and error message use the name
    // as the caller gave it. UTF-8 needs no conversion, and the byte order mark is added in this
    // branch alone.
    std::string enc = o.Encoding;
    std::transform(enc.begin(), enc.end(), enc.begin(), ::toupper);
    if (enc == "UTF-8" || enc == "UTF8") {
        if (o.ByteOrderMark) text.insert(0, "\xEF\xBB\xBF");
        WriteFileAtomic(path, text);
        return;
    }
    std::string out;
    if (!ConvertReplacing(text, o.Encoding, out)) throw EReportError("Codificação desconhecida: " + o.Encoding);
    WriteFileAtomic(path, out);
}

}  // namespace report
