/*
 * Builds the standard page frame in the constructor and lets Listing add columns to it at run
 * time. Positions are given in design pixels and converted to millimetres at once, as boxes are
 * stored in millimetres. Each new column is placed from what the header band already holds, so the
 * order of AdicionaColuna calls is the order on paper. The page may turn to landscape along the
 * way, and it is not turned back here.
 */
#include "platform/report/listing.h"

namespace report {

namespace {

Rect Px(double x, double y, double w, double h) { return Rect{PxToMm(x), PxToMm(y), PxToMm(w), PxToMm(h)}; }

}  // namespace

StandardReport::StandardReport() {
    Title = "Título do Relatório";
    QRBand2 = &AddBand(BandKind::PageHeader, "QRBand2", PxToMm(48));
    // The elements that end in width minus their own x reach the right edge of the printable area,
    // whatever the page width is at this point.
    const double width = MmToPx(PageWidth());
    QRImage1 = &QRBand2->AddImage("QRImage1", Px(0, 0, 120, 40));
    QRLabel1 = &QRBand2->AddLabel("QRLabel1", Px(130, 8, width - 130, 26), "Título do Relatório");
    QRLabel1->font.Size = 14;
    QRLabel1->font.Bold = true;
    QRLabel1->Alignment = Align::Right;
    QRShape1 = &QRBand2->AddShape("QRShape1", Px(0, 42, width, 4));

    QRBand4 = &AddBand(BandKind::PageFooter, "QRBand4", PxToMm(22));
    QRShape2 = &QRBand4->AddShape("QRShape2", Px(0, 0, width, 4));
    QRLabel4 = &QRBand4->AddLabel("QRLabel4", Px(0, 6, 250, 14), "KORVA - Sistemas Corporativos");
    QRLabel5 = &QRBand4->AddLabel("QRLabel5", Px(400, 6, 50, 14), "Emissão:");
    QRSysData1 = &QRBand4->AddSysData("QRSysData1", Px(450, 6, 120, 14), SysDataKind::DateTime);
    QRLabel6 = &QRBand4->AddLabel("QRLabel6", Px(600, 6, 50, 14), "Página:");
    QRSysData2 = &QRBand4->AddSysData("QRSysData2", Px(650, 6, width - 650, 14), SysDataKind::PageNumber);
    QRSysData2->Alignment = Align::Right;
    // The casts give the braced list a single element type; Label and SysData pointers together
    // would not deduce one.
    for (TextElement* t : {static_cast<TextElement*>(QRLabel4), static_cast<TextElement*>(QRLabel5),
                           static_cast<TextElement*>(QRSysData1), static_cast<TextElement*>(QRLabel6),
                           static_cast<TextElement*>(QRSysData2)})
        t->font.Size = 8;

    // The hook captures this, so it belongs to this very instance. Code that assigns its own
    // BeforePrint replaces it and has to call CarregaLogotipo itself to keep the logo.
    BeforePrint = [this](BandedReport&) { CarregaLogotipo(); };
}

void StandardReport::CarregaLogotipo() {
    if (!QRImage1 || !QRImage1->Enabled || QRImage1->Tag != 0) return;
    // Tag serves as the done mark and is set before loading, so neither a failed load nor a
    // missing loader is tried again. LogotipoEmpresa must therefore be set before the first print.
    // A disabled image returns earlier and stays unmarked.
    QRImage1->Tag = 1;
    if (!LogotipoEmpresa) return;
    try {
        QRImage1->Picture = LogotipoEmpresa();
    } catch (...) {
        // A missing or broken logo leaves the header without it.
        QRImage1->Picture.reset();
    }
}

Listing::Listing(Style style) : style_(style) {
    // The base constructor has already made both lines; they are switched off, not removed, so
    // their pointers stay valid for AdicionaColuna. The footer gets a top frame instead.
    QRShape1->Enabled = false;
    QRShape2->Enabled = false;
    QRBand4->FrameTop = true;
    const double h5 = style == Style::Style5;
    ColumnHeaderBand1 = &AddBand(BandKind::ColumnHeader, "ColumnHeaderBand1", PxToMm(h5 ? 20 : 18));
    ColumnHeaderBand1->BackColor = Color::Silver();
    DetailBand1 = &AddBand(BandKind::Detail, "DetailBand1", PxToMm(h5 ? 17 : 14));
    DetailBand1->BackColor = Color::White();
}

// Adds to the columns already present, so a second call on the same listing continues to their
// right. A null dataset is still stored, but no column is added.
int Listing::CriaRelatorio(RowSource* dataset, const std::vector<ListingColumn>& columns) {
    DataSet = dataset;
    if (!dataset) return 0;
    int added = 0;
    for (const ListingColumn& c : columns) {
        if (style_ == Style::Classic && !c.Visible) continue;
        if (AdicionaColuna(c)) ++added;
    }
    return added;
}

bool Listing::AdicionaColuna(const ListingColumn& column) {
    double right = MmToPx(ColumnHeaderBand1->ContentRight());
    // The first column starts at pixel 1. If it is 64 wide it ends at 65, and the next one starts
    // at 75.
    double left = ColumnHeaderBand1->Elements().empty() ? 1 : right + 10;
    Label& caption = ColumnHeaderBand1->AddLabel("", Px(left, 2, column.Width, 14), column.Caption);
    caption.font.Bold = true;
    caption.font.Size = 8;
    caption.Alignment = style_ == Style::Classic ? column.TitleAlignment : (column.Numeric ? Align::Right : Align::Left);
    DBText& text = DetailBand1->AddDBText("", Px(left, 1, column.Width, 13), column.FieldName);
    text.font.Size = 8;
    text.Alignment = style_ == Style::Classic ? column.Alignment : caption.Alignment;

    // Reads the page width anew on each call, so the second test below sees the landscape width.
    // The small tolerance absorbs rounding from the pixel conversion.
    auto passes = [&] { return text.Box.Right() > PageWidth() + 1e-9; };
    if (passes() && !Page.Landscape()) {
        SetOrientationLandscape(true);
        // 328 pixels are about 86.8 mm, close to the 87 mm by which A4 landscape is wider than
        // portrait.
        const double shift = PxToMm(kFooterShiftPx);
        for (Element* e : {static_cast<Element*>(QRLabel5), static_cast<Element*>(QRSysData1),
                           static_cast<Element*>(QRLabel6), static_cast<Element*>(QRSysData2)})
            e->Box.x += shift;
        // Lines and the title follow the wider band.
        const double width = PageWidth();
        QRShape1->Box.w = width;
        QRShape2->Box.w = width;
        QRLabel1->Box.w = width - QRLabel1->Box.x;
    }
    // Caption and data text go together, so that the two bands keep matching columns. A page
    // turned for this column stays landscape, and a narrower column given later can still fit.
    if (passes()) {
        ColumnHeaderBand1->Remove(&caption);
        DetailBand1->Remove(&text);
        return false;
    }
    return true;
}

}  // namespace report
