// The library's standard report frame and the grid listing built on it.
//
// StandardReport: A4 portrait, 10 mm margins, a page header with the
// company logo (stretched, top left), the title right-aligned and a line
// below; a page footer with the system's name, "Emissão:" with the printing
// date and time and "Página:" with the page number. The logo is loaded once
// per report instance, before the first print; a failing load leaves the
// header without it.
//
// Listing: adds a column-header band and a detail band filled at run time
// from a grid's columns. Each column becomes a bold caption and a data text
// placed 10 pixels right of the previous one; when a column passes the
// portrait width the page turns landscape (the footer's date and page
// fields move right with it), and a column that passes even the landscape
// width is left out. Sizes here are design pixels (96 per inch).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/banded.h"

namespace report {

class StandardReport : public BandedReport {
public:
    StandardReport();

    Band* QRBand2 = nullptr;       // page header
    ImageElement* QRImage1 = nullptr;
    Label* QRLabel1 = nullptr;     // the title
    Shape* QRShape1 = nullptr;     // line under the header
    Band* QRBand4 = nullptr;       // page footer
    Shape* QRShape2 = nullptr;     // line over the footer
    Label* QRLabel4 = nullptr;     // "KORVA - Sistemas Corporativos"
    Label* QRLabel5 = nullptr;     // "Emissão:"
    SysData* QRSysData1 = nullptr; // printing date and time
    Label* QRLabel6 = nullptr;     // "Página:"
    SysData* QRSysData2 = nullptr; // page number

    // The company's logo; may throw, the report then prints without it.
    std::function<std::shared_ptr<const Image>()> LogotipoEmpresa;
    void CarregaLogotipo();
};

struct ListingColumn {
    std::string Caption;    // the column's title caption
    std::string FieldName;
    int Width = 64;         // pixels
    Align TitleAlignment = Align::Left;
    Align Alignment = Align::Left;
    bool Visible = true;
    bool Numeric = false;   // the field is a number (right alignment in the "5" style)
};

class Listing : public StandardReport {
public:
    // Classic: visible columns only, each with its own title and column
    // alignment. Style5: every column given, right-aligned when numeric.
    enum class Style { Classic, Style5 };
    explicit Listing(Style style = Style::Classic);

    Band* ColumnHeaderBand1 = nullptr;
    Band* DetailBand1 = nullptr;

    // Binds the source and adds the columns (the listing's own caller then
    // sets the title and prints). Returns how many columns made it in.
    int CriaRelatorio(RowSource* dataset, const std::vector<ListingColumn>& columns);
    // One column; false when it was left out for want of room.
    bool AdicionaColuna(const ListingColumn& column);

    // The footer fields that follow a turn to landscape, and by how much.
    static constexpr int kFooterShiftPx = 328;

private:
    Style style_;
};

}  // namespace report
