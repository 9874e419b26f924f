/*
 * Writes XLSX and CSV files and checks the bytes that end up on disk, along with the character
 * conversion that CSV export needs. The XLSX tests unpack the parts of the workbook with unzip and
 * search the raw XML, so they are skipped where that tool is missing. Failure cases check both the
 * exception and that no partial file stays behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/report/file_util.h"
#include "platform/report/spreadsheet.h"
#include "test_support.h"

using namespace report;
using report_test::ReadFile;
using report_test::HaveTool;
using report_test::Quote;
using report_test::Shell;
using report_test::TempDir;

namespace {

// The XML element of one cell ("<c r=\"B2\" ...>...</c>") of sheet 1.
std::string CellXml(const std::string& sheetXml, const std::string& ref) {
    // The closing quote is part of the search, so "B2" does not match "B21". A missing cell gives
    // "", which the check for null cells relies on.
    size_t p = sheetXml.find("<c r=\"" + ref + "\"");
    if (p == std::string::npos) return {};
    // A cell may close itself or end in "</c>", and the nearer end wins: in <c r="A1"/><c
    // r="B1">...</c> the element of A1 stops at its own "/>" and does not run on into B1.
    size_t selfClose = sheetXml.find("/>", p), close = sheetXml.find("</c>", p);
    size_t end = std::min(selfClose == std::string::npos ? std::string::npos : selfClose + 2,
                          close == std::string::npos ? std::string::npos : close + 4);
    return sheetXml.substr(p, end - p);
}

}  // namespace

TEST(Xlsx, ReopensWithTypedCells) {
    if (!HaveTool("unzip")) GTEST_SKIP() << "unzip not installed";
    TableSource src({{"NOME", "Nome", ColumnKind::Text},
                     {"QTDE", "Quantidade", ColumnKind::Integer},
                     {"VALOR", "Valor", ColumnKind::Float},
                     {"EMISSAO", "Emissão", ColumnKind::Date},
                     {"ATIVO", "Ativo", ColumnKind::Boolean}});
    // Row 1 of the sheet holds the captions, so this record is row 2 and the next is row 3. The
    // serial 45658 is 1 January 2025 counted in days as spreadsheets do.
    src.AddRow({Cell::Text("Cláudia & Cia <Ltda>"), Cell::Int(12), Cell::Number(12.5), Cell::Date(45658),
                Cell::Bool(true)});
    src.AddRow({Cell::Text("12,5"), Cell::Null(), Cell::Number(-0.25), Cell::Null(), Cell::Bool(false)});
    TempDir dir;
    std::string path = dir.File("export.xlsx");
    WriteXlsx(path, SheetFromSource(src));

    std::string sheet = Shell("unzip -p " + Quote(path) + " xl/worksheets/sheet1.xml");
    std::string strings = Shell("unzip -p " + Quote(path) + " xl/sharedStrings.xml");
    std::string workbook = Shell("unzip -p " + Quote(path) + " xl/workbook.xml");
    ASSERT_FALSE(sheet.empty());
    EXPECT_NE(workbook.find("name=\"Relatório\""), std::string::npos);
    // Captions from the display labels, texts as shared strings (escaped).
    EXPECT_NE(CellXml(sheet, "A1").find("t=\"s\""), std::string::npos);
    EXPECT_NE(strings.find("Emissão"), std::string::npos);
    EXPECT_NE(strings.find("Cláudia &amp; Cia &lt;Ltda&gt;"), std::string::npos);
    // Numbers are number cells (no type attribute), with their values.
    EXPECT_EQ(CellXml(sheet, "B2").find("t="), std::string::npos);
    EXPECT_NE(CellXml(sheet, "B2").find("<v>12</v>"), std::string::npos);
    EXPECT_NE(CellXml(sheet, "C2").find("<v>12.5</v>"), std::string::npos);
    EXPECT_NE(CellXml(sheet, "C3").find("<v>-0.25</v>"), std::string::npos);
    // A date is its serial with a date style; a text that reads as a number stays text.
    std::string d = CellXml(sheet, "D2");
    EXPECT_NE(d.find("<v>45658</v>"), std::string::npos) << d;
    // With the leading space the search finds the whole attribute name, not the tail of a longer
    // one.
    EXPECT_NE(d.find(" s=\""), std::string::npos) << d;
    std::string styles = Shell("unzip -p " + Quote(path) + " xl/styles.xml");
    EXPECT_NE(styles.find("formatCode=\"dd/mm/yyyy\""), std::string::npos);
    EXPECT_NE(CellXml(sheet, "A3").find("t=\"s\""), std::string::npos);
    EXPECT_NE(CellXml(sheet, "E2").find("t=\"b\""), std::string::npos);
    // Null cells are left out.
    EXPECT_EQ(CellXml(sheet, "B3"), "");
}

TEST(Xlsx, LongSheetNamesAreCutByCharacters) {
    if (!HaveTool("unzip")) GTEST_SKIP() << "unzip not installed";
    // 27 bytes of this name end inside "ç"; the cut must count characters.
    SheetData s;
    s.Name = "Títulos não pagos em março de 2026";
    s.Columns = {SheetColumn{"A", 0, {}}};
    TempDir dir;
    std::string path = dir.File("nomes.xlsx");
    // The same sheet goes in twice to force a name clash. The first name is cut to 31 characters,
    // the most Excel accepts. The second keeps 27 characters and gets " 2"; the 27th is itself a
    // space, hence the two spaces in a row.
    WriteXlsx(path, std::vector<SheetData>{s, s});
    std::string workbook = Shell("unzip -p " + Quote(path) + " xl/workbook.xml");
    EXPECT_NE(workbook.find("name=\"Títulos não pagos em março de 2\""), std::string::npos) << workbook;
    EXPECT_NE(workbook.find("name=\"Títulos não pagos em março  2\""), std::string::npos) << workbook;
}

TEST(Xlsx, UnwritableTargetLeavesNothing) {
    TempDir dir;
    SheetData s;
    s.Columns = {SheetColumn{"A", 0, {}}};
    s.Rows = {{Cell::Int(1)}};
    EXPECT_THROW(WriteXlsx(dir.File("missing/x.xlsx"), s), EReportError);
    std::filesystem::create_directory(dir.File("sub"));
    EXPECT_THROW(WriteXlsx(dir.File("sub"), s), EReportError);  // a folder, not a file
    // The one entry is "sub" itself, so neither failed write left a temporary file beside its
    // target.
    EXPECT_EQ(dir.EntryCount(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("sub")));
}

TEST(Csv, SeparatorQuotingAndEncoding) {
    TempDir dir;
    std::vector<std::string> header{"Código", "Descrição"};
    std::vector<std::vector<std::string>> rows{{"1", "Açúcar; cristal"}, {"2", "Diz \"olá\""}};

    // The defaults give semicolons, CRLF and UTF-8. A field is quoted when it holds the separator
    // or a quote, and inner quotes are doubled: Diz "olá" becomes "Diz ""olá""".
    CsvOptions semi;
    WriteCsv(dir.File("a.csv"), header, rows, semi);
    EXPECT_EQ(ReadFile(dir.File("a.csv")),
              "Código;Descrição\r\n1;\"Açúcar; cristal\"\r\n2;\"Diz \"\"olá\"\"\"\r\n");

    CsvOptions latin;
    latin.Encoding = "ISO-8859-1";
    latin.Separator = ",";
    latin.LineEnd = "\n";
    // The separator then also follows the last field, in the header as well as in the rows.
    latin.TrailingSeparator = true;
    WriteCsv(dir.File("b.csv"), header, {{"1", "Açúcar"}, {"2", "€ 5"}}, latin);
    // The literals are split because a hex escape takes in the hex digits after it: "\xf3d" would
    // be read as one escape. The euro sign has no place in ISO-8859-1 and is written as EUR.
    EXPECT_EQ(ReadFile(dir.File("b.csv")), "C\xf3" "digo,Descri\xe7\xe3o,\n1,A\xe7\xfa" "car,\n2,EUR 5,\n");

    CsvOptions bad;
    bad.Encoding = "NO-SUCH-ENCODING";
    EXPECT_THROW(WriteCsv(dir.File("c.csv"), header, rows, bad), EReportError);
    // The unknown encoding must be noticed without leaving an empty or partial file.
    EXPECT_FALSE(std::filesystem::exists(dir.File("c.csv")));
}

TEST(ConvertReplacing, TransliteratesOrMarksWhatTheEncodingLacks) {
    // A character without an equivalent becomes one "?" however many bytes it has in UTF-8, and
    // after an invalid byte the conversion goes on with the next character.
    struct Case {
        const char* text;
        const char* encoding;
        const char* expected;
    } cases[] = {
        {"ação € 5", "ISO-8859-1", "a\xe7\xe3o EUR 5"},
        {"Razão", "CP850", "Raz\xc6o"},
        {"中 ok", "ISO-8859-1", "? ok"},
        {"a\xe7" "b", "ISO-8859-1", "a?b"},  // a stray Latin-1 byte in the UTF-8 text
        {"", "CP850", ""},
    };
    for (const Case& c : cases) {
        // The old content shows that the result replaces the string and is not appended, even for
        // empty input.
        std::string out = "stale";
        ASSERT_TRUE(ConvertReplacing(c.text, c.encoding, out)) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
    }
    std::string out = "kept";
    // On an unknown encoding the function returns false and leaves the output string alone.
    EXPECT_FALSE(ConvertReplacing("ação", "NO-SUCH-ENCODING", out));
    EXPECT_EQ(out, "kept");
}
