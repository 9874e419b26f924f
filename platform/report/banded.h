// The banded report engine: bands of elements laid out over the rows of a
// data source into pages of the page model. The bands are those of the
// classic banded designers: title (first page), page header (every page),
// column header (every page, below the header), group header and footer
// (on a change of the group's key), detail (once per row), sub-detail
// (after each detail, over its own source), summary (after the last row)
// and page footer (at the bottom of every page).
//
// BeforePrint handlers run each time a band is about to print: they fill
// labels, load pictures and may veto the band. Memos can stretch their
// band; "Pág. n/m" page numbers are filled in once all pages are known.
// Positions and sizes are millimetres relative to the band's top left.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/report/cell.h"
#include "platform/report/page.h"

namespace report {

// ---------------------------------------------------------------------------
// Data: a small forward-reading interface, so that reports run over the
// dataset layer (adapter in dataset_source.h), grids or plain tables.

enum class ColumnKind { Text, Integer, Float, Currency, Date, DateTime, Boolean, Memo };

struct SourceColumn {
    std::string name;
    std::string label;  // display label; the name when empty
    ColumnKind kind = ColumnKind::Text;
    bool IsNumeric() const { return kind == ColumnKind::Integer || kind == ColumnKind::Float || kind == ColumnKind::Currency; }
};

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual std::vector<SourceColumn> Columns() const = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    virtual Cell Value(const std::string& column) const = 0;  // current row; unknown column raises
    // The text a report shows; sources with display formats override it.
    virtual std::string DisplayText(const std::string& column) const { return Value(column).ToString(); }
};

// Rows held in memory (tests, computed listings).
class TableSource : public RowSource {
public:
    explicit TableSource(std::vector<SourceColumn> columns) : columns_(std::move(columns)) {}
    void AddRow(std::vector<Cell> row);
    size_t RowCount() const { return rows_.size(); }

    std::vector<SourceColumn> Columns() const override { return columns_; }
    void First() override { pos_ = 0; }
    void Next() override {
        if (pos_ < rows_.size()) ++pos_;
    }
    bool Eof() const override { return pos_ >= rows_.size(); }
    Cell Value(const std::string& column) const override;

private:
    std::vector<SourceColumn> columns_;
    std::vector<std::vector<Cell>> rows_;
    size_t pos_ = 0;
};

// ---------------------------------------------------------------------------
// Elements

class Band;
class BandedReport;

// What an element sees while its band prints.
struct PrintContext {
    BandedReport& report;
    const RowSource* source;  // the band's rows (null for bands without data)
    int pageNumber;           // 1-based
};

class Element {
public:
    virtual ~Element() = default;
    std::string Name;
    Rect Box;  // mm, relative to the band
    bool Enabled = true;
    int Tag = 0;

    // Extra height the element needs beyond its box (stretching memos).
    virtual double ExtraHeight(const PrintContext&) const { return 0; }
    // Adds the element's items to the page, the band's top at `top`.
    virtual void Emit(const PrintContext& ctx, Page& page, double left, double top, double extra) const = 0;
};

class TextElement : public Element {
public:
    Font font;
    Align Alignment = Align::Left;
    VAlign Layout = VAlign::Top;
    bool WordWrap = false;
    bool Transparent = true;
    Color BackColor = Color::White();
    bool Frame = false;  // a thin box around the element

protected:
    void EmitText(Page& page, double left, double top, const std::string& text, double extraHeight) const;
};

class Label : public TextElement {
public:
    std::string Caption;
    void Emit(const PrintContext& ctx, Page& page, double left, double top, double extra) const override;
};

// Text of the band's current row: DataField's display text. A text of
// another pipeline than its band's reads that one's current row; a display
// format ("#,##0.00", "dd/mm/yyyy") formats numbers and dates.
class DBText : public TextElement {
public:
    std::string DataField;
    std::string DataPipeline;      // the pipeline's name in a template; empty: the band's rows
    RowSource* Source = nullptr;   // the rows of DataPipeline; null: the band's
    std::string DisplayFormat;
    void Emit(const PrintContext& ctx, Page& page, double left, double top, double extra) const override;
};

// Several lines of text, or a data field's text, that may grow its band.
class Memo : public TextElement {
public:
    Memo() { WordWrap = true; }
    std::string Lines;      // used when DataField is empty
    std::string DataField;
    bool Stretch = false;  // grows the band to hold all its lines
    double ExtraHeight(const PrintContext& ctx) const override;
    void Emit(const PrintContext& ctx, Page& page, double left, double top, double extra) const override;
    std::string Text(const PrintContext& ctx) const;
};

enum class SysDataKind { PageNumber, PageOfPages, Date, Time, DateTime, ReportTitle };

// Printing data: "Pág. n/m" and the like. Text = Prefix + value.
class SysData : public TextElement {
public:
    SysDataKind Data = SysDataKind::PageNumber;
    std::string Prefix;
    void Emit(const PrintContext& ctx, Page& page, double left, double top, double extra) const override;
};

enum class ShapeKind { HorizontalLine, VerticalLine, Rectangle };

class Shape : public Element {
public:
    ShapeKind Kind = ShapeKind::HorizontalLine;
    double LineWidth = 0.2;
    Color LineColor = Color::Black();
    void Emit(const PrintContext& ctx, Page& page, double left, double top, double extra) const override;
};

class ImageElement : public Element {
public:
    std::shared_ptr<const Image> Picture;  // empty: nothing is drawn
    bool Stretch = true;                   // false: keep the aspect ratio, centred
    bool Pixelated = false;                // bars and QR modules: scaled without smoothing
    // Reads a PNG file; a missing file raises EReportError.
    void LoadFromFile(const std::string& path);
    void Emit(const PrintContext& ctx, Page& page, double left, double top, double extra) const override;
};

class BarCodeElement : public Element {
public:
    BarCode Code;  // drawn at Box's top left at its own size
    void Emit(const PrintContext& ctx, Page& page, double left, double top, double extra) const override;
};

class QrElement : public Element {
public:
    QrCode Code;  // scaled into Box
    void Emit(const PrintContext& ctx, Page& page, double left, double top, double extra) const override;
};

// ---------------------------------------------------------------------------
// Bands

enum class BandKind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, SubDetail, GroupFooter, Summary, PageFooter };

class Band {
public:
    Band(BandKind kind, std::string name, double height) : Kind(kind), Name(std::move(name)), Height(height) {}
    virtual ~Band() = default;
    BandKind Kind;
    std::string Name;
    double Height;  // mm
    bool Enabled = true;
    std::optional<Color> BackColor;
    bool FrameTop = false, FrameBottom = false;
    bool ForceNewPage = false;  // starts a new page before printing
    // Runs before each print of the band; setting PrintBand false skips it.
    std::function<void(Band& sender, bool& PrintBand)> BeforePrint;
    std::function<void(Band& sender)> AfterPrint;

    Label& AddLabel(const std::string& name, const Rect& box, const std::string& caption);
    DBText& AddDBText(const std::string& name, const Rect& box, const std::string& field);
    Memo& AddMemo(const std::string& name, const Rect& box, const std::string& lines = {}, bool stretch = false);
    SysData& AddSysData(const std::string& name, const Rect& box, SysDataKind data, const std::string& prefix = {});
    Shape& AddShape(const std::string& name, const Rect& box, ShapeKind kind = ShapeKind::HorizontalLine);
    ImageElement& AddImage(const std::string& name, const Rect& box);
    BarCodeElement& AddBarCode(const std::string& name, double x, double y, BarCode code);
    QrElement& AddQr(const std::string& name, const Rect& box, QrCode code);
    void Remove(Element* element);
    // Elements print in list order: the last one is in front.
    void BringToFront(Element* element);

    Element* Find(const std::string& name) const;
    template <class T>
    T* FindAs(const std::string& name) const { return dynamic_cast<T*>(Find(name)); }
    const std::vector<std::unique_ptr<Element>>& Elements() const { return elements_; }
    // Right edge of the rightmost element, 0 when empty.
    double ContentRight() const;

    // Rows a sub-detail band runs over (null: printed once), and their
    // pipeline's name in a template.
    RowSource* DataSet = nullptr;
    std::string DataPipeline;

private:
    std::vector<std::unique_ptr<Element>> elements_;
};

// A group: its header prints before the first row of each run of rows with
// the same key, its footer after the last.
struct Group {
    std::string Name;
    std::string Expression;                           // a column name of the report's source...
    std::function<std::string(const RowSource&)> Key; // ...or a key function
    Band* Header = nullptr;
    Band* Footer = nullptr;
};

struct Margins {
    double top = 10, left = 10, right = 10, bottom = 10;  // mm
};

class BandedReport {
public:
    BandedReport();
    virtual ~BandedReport();
    BandedReport(const BandedReport&) = delete;
    BandedReport& operator=(const BandedReport&) = delete;

    std::string Title;  // preview caption, PDF title, print job name
    PageSize Page = PageSize::A4();
    report::Margins Margins;
    RowSource* DataSet = nullptr;  // null: the detail band prints once
    std::string DataPipeline;      // DataSet's pipeline name in a template
    bool PrintIfEmpty = true;      // false: an empty source gives no pages
    double PrintingDate = 0;       // TDateTime for SysData; 0: the clock service at Prepare
    // Runs once at the start of each Prepare.
    std::function<void(BandedReport& sender)> BeforePrint;

    Band& AddBand(BandKind kind, const std::string& name, double height);
    Group& AddGroup(const std::string& name, const std::string& expression);
    Band* FindBand(const std::string& name) const;
    Element* FindComponent(const std::string& name) const;  // any element of any band
    const std::vector<std::unique_ptr<Band>>& Bands() const { return bands_; }
    const std::vector<std::unique_ptr<Group>>& Groups() const { return groups_; }
    // Takes the bands and groups of another report in place of its own
    // (a template loaded into a report its caller already holds).
    void ReplaceLayout(BandedReport& from);

    double PageWidth() const { return Page.width - Margins.left - Margins.right; }  // the band width
    void SetOrientationLandscape(bool landscape);

    // Composes the pages. Runs the handlers; a band taller than the room left
    // goes to a new page, one taller than a whole page is cut.
    Document Prepare();
    void SavePdf(const std::string& path);

    // Valid while Prepare runs (handlers) and after it.
    int PageNumber() const { return page_; }
    int PageCount() const { return pageCount_; }

private:
    friend class SysData;
    struct Layout;
    std::vector<std::unique_ptr<Band>> bands_;
    std::vector<std::unique_ptr<Group>> groups_;
    int page_ = 0, pageCount_ = 0;
    double printingDate_ = 0;
};

}  // namespace report
