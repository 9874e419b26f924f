// Layout of the banded engine: one pass over the rows places the bands page
// by page; the page count is known only at the end, so "n/m" texts carry a
// marker that the last step replaces.
#include "platform/report/banded.h"

#include <algorithm>
#include <map>

#include "platform/report/error.h"
#include "platform/report/render.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/format.h"

namespace report {

namespace {

const std::string kPageCountMarker = "\x01#PAGES#\x01";

// Cuts the first eleven characters, the date and its separator, from the full text; substr would
// throw on a shorter one.
std::string FormatTime(double dt) {
    std::string s = FormatDateTime(dt);
    return s.substr(11);
}

// The last row of a group, kept for its footer after the source moved on.
class RowSnapshot : public RowSource {
public:
    // Copies the cell and the display text of every column at once, so later moves of the source
    // do not change what a footer reads. First and Next do nothing and Eof stays false: this
    // source stands on one row for good.
    explicit RowSnapshot(const RowSource& src) : columns_(src.Columns()) {
        for (const SourceColumn& c : columns_) values_[c.name] = {src.Value(c.name), src.DisplayText(c.name)};
    }
    std::vector<SourceColumn> Columns() const override { return columns_; }
    void First() override {}
    void Next() override {}
    bool Eof() const override { return false; }
    Cell Value(const std::string& column) const override { return Find(column).first; }
    std::string DisplayText(const std::string& column) const override { return Find(column).second; }

private:
    const std::pair<Cell, std::string>& Find(const std::string& column) const {
        auto it = values_.find(column);
        if (it == values_.end()) throw EReportError("Campo não encontrado: " + column);
        return it->second;
    }
    std::vector<SourceColumn> columns_;
    std::map<std::string, std::pair<Cell, std::string>> values_;
};

std::string FieldText(const PrintContext& ctx, const std::string& field) {
    if (field.empty() || !ctx.source) return {};
    return ctx.source->DisplayText(field);
}

}  // namespace

// ---------------------------------------------------------------------------

void TableSource::AddRow(std::vector<Cell> row) {
    // Short rows are filled with default cells and long ones cut, so a column's index is also
    // valid in the row when Value reads it.
    row.resize(columns_.size());
    rows_.push_back(std::move(row));
}

Cell TableSource::Value(const std::string& column) const {
    if (Eof()) throw EReportError("Fim dos dados");
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name == column) return rows_[pos_][i];
    throw EReportError("Campo não encontrado: " + column);
}

// ---------------------------------------------------------------------------

void TextElement::EmitText(Page& page, double left, double top, const std::string& text, double extraHeight) const {
    Rect box{left + Box.x, top + Box.y, Box.w, Box.h + extraHeight};
    // An opaque element is added even without text, since its background still has to cover the
    // box; a transparent empty one adds no text item. The frame depends on neither.
    if (!text.empty() || !Transparent) {
        TextItem& t = page.AddText(box, text, font, Alignment);
        t.valign = Layout;
        t.wordWrap = WordWrap;
        if (!Transparent) t.background = BackColor;
    }
    if (Frame) page.AddRect(box, 0.2);
}

void Label::Emit(const PrintContext&, Page& page, double left, double top, double) const {
    EmitText(page, left, top, Caption, 0);
}

void DBText::Emit(const PrintContext& ctx, Page& page, double left, double top, double) const {
    // The element's own Source takes precedence over the band's row. Only that own Source is
    // tested for its end, where the field prints empty.
    const RowSource* src = Source ? Source : ctx.source;
    std::string text;
    if (!DataField.empty() && src && !(Source && Source->Eof())) {
        if (DisplayFormat.empty()) {
            text = src->DisplayText(DataField);
        } else {
            const Cell v = src->Value(DataField);
            if (v.IsNumeric()) text = rtl::FormatFloat(DisplayFormat, v.AsNumber());
            else if (v.kind == Cell::Kind::Date || v.kind == Cell::Kind::DateTime)
                text = rtl::FormatDateTime(DisplayFormat, v.number);
            else text = src->DisplayText(DataField);
        }
    }
    EmitText(page, left, top, text, 0);
}

std::string Memo::Text(const PrintContext& ctx) const { return DataField.empty() ? Lines : FieldText(ctx, DataField); }

// Only growth counts: with Box.h 10, a text that needs 14 gives 4 and one that needs 8 gives 0.
// The band grows by the largest result among its enabled elements.
double Memo::ExtraHeight(const PrintContext& ctx) const {
    if (!Stretch) return 0;
    double need = TextHeight(font, Text(ctx), Box.w, WordWrap);
    return std::max(0.0, need - Box.h);
}

void Memo::Emit(const PrintContext& ctx, Page& page, double left, double top, double) const {
    EmitText(page, left, top, Text(ctx), ExtraHeight(ctx));
}

void SysData::Emit(const PrintContext& ctx, Page& page, double left, double top, double) const {
    std::string value;
    // Prepare fixed this date when it began, so all pages show the same moment however long the
    // layout takes.
    double when = ctx.report.printingDate_;
    switch (Data) {
        case SysDataKind::PageNumber: value = std::to_string(ctx.pageNumber); break;
        case SysDataKind::PageOfPages: value = std::to_string(ctx.pageNumber) + "/" + kPageCountMarker; break;
        case SysDataKind::Date: value = FormatDate(when); break;
        case SysDataKind::Time: value = FormatTime(when); break;
        case SysDataKind::DateTime: value = FormatDateTime(when); break;
        case SysDataKind::ReportTitle: value = ctx.report.Title; break;
    }
    EmitText(page, left, top, Prefix + value, 0);
}

void Shape::Emit(const PrintContext&, Page& page, double left, double top, double) const {
    Rect b{left + Box.x, top + Box.y, Box.w, Box.h};
    switch (Kind) {
        case ShapeKind::HorizontalLine: {
            LineItem& l = page.AddLine(b.x, b.y + b.h / 2, b.Right(), b.y + b.h / 2, LineWidth);
            l.color = LineColor;
            break;
        }
        case ShapeKind::VerticalLine: {
            LineItem& l = page.AddLine(b.x + b.w / 2, b.y, b.x + b.w / 2, b.Bottom(), LineWidth);
            l.color = LineColor;
            break;
        }
        case ShapeKind::Rectangle: {
            RectItem& r = page.AddRect(b, LineWidth);
            r.line = LineColor;
            break;
        }
    }
}

void ImageElement::LoadFromFile(const std::string& path) {
    Picture = std::make_shared<const Image>(Image::LoadFromFile(path));
}

void ImageElement::Emit(const PrintContext&, Page& page, double left, double top, double) const {
    if (!Picture || Picture->Empty()) return;
    ImageItem& i = page.AddImage(Rect{left + Box.x, top + Box.y, Box.w, Box.h}, Picture);
    i.keepAspect = !Stretch;
    i.pixelated = Pixelated;
}

void BarCodeElement::Emit(const PrintContext&, Page& page, double left, double top, double) const {
    if (Code.elements.empty()) return;
    page.AddBarCode(left + Box.x, top + Box.y, Code);
}

void QrElement::Emit(const PrintContext&, Page& page, double left, double top, double) const {
    if (Code.size == 0) return;
    page.AddQr(Rect{left + Box.x, top + Box.y, Box.w, Box.h}, Code);
}

// ---------------------------------------------------------------------------

template <class T>
static T& Adopt(std::vector<std::unique_ptr<Element>>& list, const std::string& name, const Rect& box) {
    // The list owns the element on the heap, so the returned reference survives growth of the list
    // and is valid until the element is removed or the band destroyed. The place in the list is
    // also the order in which elements are emitted.
    auto e = std::make_unique<T>();
    e->Name = name;
    e->Box = box;
    T& ref = *e;
    list.push_back(std::move(e));
    return ref;
}

Label& Band::AddLabel(const std::string& name, const Rect& box, const std::string& caption) {
    Label& l = Adopt<Label>(elements_, name, box);
    l.Caption = caption;
    return l;
}

DBText& Band::AddDBText(const std::string& name, const Rect& box, const std::string& field) {
    DBText& t = Adopt<DBText>(elements_, name, box);
    t.DataField = field;
    return t;
}

Memo& Band::AddMemo(const std::string& name, const Rect& box, const std::string& lines, bool stretch) {
    Memo& m = Adopt<Memo>(elements_, name, box);
    m.Lines = lines;
    m.Stretch = stretch;
    return m;
}

SysData& Band::AddSysData(const std::string& name, const Rect& box, SysDataKind data, const std::string& prefix) {
    SysData& s = Adopt<SysData>(elements_, name, box);
    s.Data = data;
    s.Prefix = prefix;
    return s;
}

Shape& Band::AddShape(const std::string& name, const Rect& box, ShapeKind kind) {
    Shape& s = Adopt<Shape>(elements_, name, box);
    s.Kind = kind;
    return s;
}

ImageElement& Band::AddImage(const std::string& name, const Rect& box) { return Adopt<ImageElement>(elements_, name, box); }

BarCodeElement& Band::AddBarCode(const std::string& name, double x, double y, BarCode code) {
    // The box takes its size from the code, so it has to be built before the code is moved away.
    BarCodeElement& b = Adopt<BarCodeElement>(elements_, name, Rect{x, y, code.Width(), code.height});
    b.Code = std::move(code);
    return b;
}

QrElement& Band::AddQr(const std::string& name, const Rect& box, QrCode code) {
    QrElement& q = Adopt<QrElement>(elements_, name, box);
    q.Code = std::move(code);
    return q;
}

// Destroys the element too, so references handed out for it become invalid. A pointer that is not
// in this band changes nothing.
void Band::Remove(Element* element) {
    elements_.erase(std::remove_if(elements_.begin(), elements_.end(),
                                   [element](const std::unique_ptr<Element>& e) { return e.get() == element; }),
                    elements_.end());
}

void Band::BringToFront(Element* element) {
    auto it = std::find_if(elements_.begin(), elements_.end(),
                           [element](const std::unique_ptr<Element>& e) { return e.get() == element; });
    // The element emitted last is the front one. Rotating keeps the others in order: A B C D with
    // B brought forward becomes A C D B.
    if (it != elements_.end()) std::rotate(it, it + 1, elements_.end());
}

Element* Band::Find(const std::string& name) const {
    for (const auto& e : elements_)
        if (e->Name == name) return e.get();
    return nullptr;
}

double Band::ContentRight() const {
    double r = 0;
    for (const auto& e : elements_) r = std::max(r, e->Box.Right());
    return r;
}

// ---------------------------------------------------------------------------

BandedReport::BandedReport() = default;
BandedReport::~BandedReport() = default;

Band& BandedReport::AddBand(BandKind kind, const std::string& name, double height) {
    bands_.push_back(std::make_unique<Band>(kind, name, height));
    return *bands_.back();
}

Group& BandedReport::AddGroup(const std::string& name, const std::string& expression) {
    auto g = std::make_unique<Group>();
    g->Name = name;
    g->Expression = expression;
    groups_.push_back(std::move(g));
    return *groups_.back();
}

// Destroys this report's own bands and groups and takes over those of the other. Pointers to the
// moved bands stay valid, since only their ownership changes hands.
void BandedReport::ReplaceLayout(BandedReport& from) {
    bands_ = std::move(from.bands_);
    groups_ = std::move(from.groups_);
    from.bands_.clear();
    from.groups_.clear();
}

Band* BandedReport::FindBand(const std::string& name) const {
    for (const auto& b : bands_)
        if (b->Name == name) return b.get();
    return nullptr;
}

Element* BandedReport::FindComponent(const std::string& name) const {
    for (const auto& b : bands_)
        if (Element* e = b->Find(name)) return e;
    return nullptr;
}

void BandedReport::SetOrientationLandscape(bool landscape) {
    if (Page.Landscape() != landscape) std::swap(Page.width, Page.height);
}

// State of one Prepare run: the document, the current page, and y, where the next band goes, which
// moves from the top margin down towards limit. Print advances y and starts new pages; Emit puts a
// band at a given height and leaves y alone.
struct BandedReport::Layout {
    BandedReport& r;
    Document doc;
    report::Page* page = nullptr;
    double y = 0, limit = 0;
    bool fresh = true;  // nothing but the page's own headers on it yet
    Band* pageHeader = nullptr;
    Band* pageFooter = nullptr;
    Band* columnHeader = nullptr;

    explicit Layout(BandedReport& rep) : r(rep) {
        for (const auto& b : r.bands_) {
            if (b->Kind == BandKind::PageHeader && !pageHeader) pageHeader = b.get();
            if (b->Kind == BandKind::PageFooter && !pageFooter) pageFooter = b.get();
            if (b->Kind == BandKind::ColumnHeader && !columnHeader) columnHeader = b.get();
        }
    }

    double FooterHeight() const { return pageFooter && pageFooter->Enabled ? pageFooter->Height : 0; }

    void FinishPage() {
        if (!page || !pageFooter) return;
        // The footer starts at limit: a page height of 297, a bottom margin of 10 and an enabled
        // footer of 12 put both at 275.
        double top = r.Page.height - r.Margins.bottom - pageFooter->Height;
        Emit(*pageFooter, nullptr, top, nullptr);
    }

    // The first page carries the title bands between the page header and
    // the column header, as the banded designers print them.
    void NewPage(const RowSource* src, const std::vector<Band*>& titles = {}) {
        // Has to come before the new page is added and page_ raised, or the old page's footer
        // would land on the new page under the new number. On the first call there is no page yet
        // and it does nothing.
        FinishPage();
        page = &doc.AddPage(r.Page);
        ++r.page_;
        y = r.Margins.top;
        limit = r.Page.height - r.Margins.bottom - FooterHeight();
        // The page and column headers print with breaking off: one that did not fit would
        // otherwise request another page, which starts with the same header.
        if (pageHeader) Print(*pageHeader, src, false);
        fresh = true;
        for (Band* b : titles) Print(*b, src);
        if (columnHeader) Print(*columnHeader, src, false);
        // Titles count as content, so a ForceNewPage band after them moves to the second page;
        // without titles it stays on the first.
        fresh = titles.empty();
    }

    // Runs the handler; false when the band does not print.
    bool Ask(Band& band) {
        // A disabled band does not run its handler. The handler can stop the band through print or
        // by clearing Enabled, hence the second test. It may also change the elements, so callers
        // run Ask before they measure heights.
        if (!band.Enabled) return false;
        bool print = true;
        if (band.BeforePrint) band.BeforePrint(band, print);
        return print && band.Enabled;
    }

    void Emit(Band& band, const RowSource* src, double top, double* height) {
        if (!Ask(band)) return;
        PrintContext ctx{r, src, r.page_};
        double extra = 0;
        for (const auto& e : band.Elements())
            if (e->Enabled) extra = std::max(extra, e->ExtraHeight(ctx));
        Place(band, ctx, top, band.Height + extra);
        if (height) *height = band.Height + extra;
    }

    void Place(Band& band, const PrintContext& ctx, double top, double h) {
        double left = r.Margins.left, w = r.PageWidth();
        if (band.BackColor) {
            RectItem& bg = page->AddRect(Rect{left, top, w, h}, 0);
            bg.fill = band.BackColor;
        }
        if (band.FrameTop) page->AddLine(left, top, left + w, top, 0.2);
        if (band.FrameBottom) page->AddLine(left, top + h, left + w, top + h, 0.2);
        for (const auto& e : band.Elements()) {
            if (!e->Enabled) continue;
            double extra = e->ExtraHeight(ctx);
            e->Emit(ctx, *page, left, top, extra);
        }
        if (band.AfterPrint) band.AfterPrint(band);
    }

    void Print(Band& band, const RowSource* src, bool mayBreak = true) {
        if (!Ask(band)) return;
        PrintContext ctx{r, src, r.page_};
        double extra = 0;
        for (const auto& e : band.Elements())
            if (e->Enabled) extra = std::max(extra, e->ExtraHeight(ctx));
        double h = band.Height + extra;
        // With y 270, h 8 and limit 275 the band moves to a new page. On a fresh page it prints
        // even when too tall, since another page would offer no more room and leave this one
        // without content; for the same reason ForceNewPage is ignored there. The small tolerance
        // absorbs rounding when a band fills the page exactly.
        if (mayBreak && ((band.ForceNewPage && !fresh) || (y + h > limit + 1e-9 && !fresh))) {
            NewPage(src);
            // The context was built with the number of the page just finished.
            ctx.pageNumber = r.page_;
        }
        Place(band, ctx, y, h);
        y += h;
        if (mayBreak) fresh = false;
    }
};

Document BandedReport::Prepare() {
    page_ = 0;
    pageCount_ = 0;
    printingDate_ = PrintingDate != 0 ? PrintingDate : rtl::GetClock().Now();
    // Runs before the layout looks at the bands, Title and DataSet, so the handler can still
    // change them.
    if (BeforePrint) BeforePrint(*this);
    Layout L(*this);
    L.doc.Title = Title;

    std::vector<Band*> titles, details, subdetails, summaries;
    for (const auto& b : bands_) {
        switch (b->Kind) {
            case BandKind::Title: titles.push_back(b.get()); break;
            case BandKind::Detail: details.push_back(b.get()); break;
            case BandKind::SubDetail: subdetails.push_back(b.get()); break;
            case BandKind::Summary: summaries.push_back(b.get()); break;
            default: break;
        }
    }

    RowSource* src = DataSet;
    if (src) {
        src->First();
        // No page is made here: the document comes back empty and pageCount_ stays 0. With
        // PrintIfEmpty the titles, headers and summaries print, but no details.
        if (src->Eof() && !PrintIfEmpty) return L.doc;
    }

    L.NewPage(src && !src->Eof() ? src : nullptr, titles);

    auto printDetail = [&](const RowSource* row) {
        for (Band* b : details) L.Print(*b, row);
        for (Band* sd : subdetails) {
            if (sd->DataSet) {
                // A subdetail's own data set is rewound for each master row and left at its end.
                // Without one the band prints once, from the master row.
                for (sd->DataSet->First(); !sd->DataSet->Eof(); sd->DataSet->Next()) L.Print(*sd, sd->DataSet);
            } else {
                L.Print(*sd, row);
            }
        }
    };

    if (!src) {
        printDetail(nullptr);
    } else if (!src->Eof()) {
        // A Key function takes precedence over Expression, which is read as a field name. With
        // neither, the key is always empty, so the group opens at the first row and closes after
        // the last.
        auto keyOf = [&](const Group& g) {
            if (g.Key) return g.Key(*src);
            return g.Expression.empty() ? std::string() : src->DisplayText(g.Expression);
        };
        // A snapshot reads all columns of a row, so it is taken only when some group has a footer
        // to print from it.
        bool needSnapshot = std::any_of(groups_.begin(), groups_.end(), [](const auto& g) { return g->Footer; });
        std::vector<std::string> prev;
        std::unique_ptr<RowSnapshot> last;
        bool first = true;
        while (!src->Eof()) {
            std::vector<std::string> keys;
            for (const auto& g : groups_) keys.push_back(keyOf(*g));
            // Index of the outermost group whose key differs; the groups inside it restart even if
            // their own keys are equal. With three groups and a change in the second it is 1:
            // footers 2 and 1 print, then headers 1 and 2. On the first row it stays 0, so all
            // headers print and no footers.
            size_t changed = 0;
            if (!first) {
                changed = keys.size();
                for (size_t i = 0; i < keys.size(); ++i)
                    if (keys[i] != prev[i]) {
                        changed = i;
                        break;
                    }
                // Footers close from the innermost group outwards. They read the snapshot because
                // src already stands on the first row of the next group.
                for (size_t i = groups_.size(); i-- > changed;)
                    if (groups_[i]->Footer) L.Print(*groups_[i]->Footer, last.get());
            }
            for (size_t i = changed; i < groups_.size(); ++i)
                if (groups_[i]->Header) L.Print(*groups_[i]->Header, src);
            printDetail(src);
            // Has to be taken before Next, while src is still on this row.
            if (needSnapshot) last = std::make_unique<RowSnapshot>(*src);
            prev = std::move(keys);
            first = false;
            src->Next();
        }
        // The end of the data closes every group, and src has no current row any more, so these
        // footers read the snapshot as well.
        for (size_t i = groups_.size(); i-- > 0;)
            if (groups_[i]->Footer) L.Print(*groups_[i]->Footer, last.get());
    }
    for (Band* b : summaries) L.Print(*b, nullptr);
    // NewPage finishes only the page before it, so the last page needs its own call, once the
    // summaries are placed.
    L.FinishPage();
    pageCount_ = page_;

    const std::string total = std::to_string(pageCount_);
    // On the third of 12 pages, "3/" and the marker become "3/12". The total consists of digits
    // only, so the search can go on from the same position without finding the marker in the new
    // text.
    for (report::Page& p : L.doc.Pages())
        for (Item& item : p.Items())
            if (auto* t = std::get_if<TextItem>(&item))
                for (size_t at = t->text.find(kPageCountMarker); at != std::string::npos;
                     at = t->text.find(kPageCountMarker, at))
                    t->text.replace(at, kPageCountMarker.size(), total);
    // The document is a member of L, not a local variable, so a plain return would copy it.
    return std::move(L.doc);
}

void BandedReport::SavePdf(const std::string& path) { report::SavePdf(Prepare(), path); }

}  // namespace report
