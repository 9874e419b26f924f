// Rendering of the page model with cairo: PDF (one PDF page per page, text
// kept as text, page sizes as the model says) and raster pages at a given
// resolution. Also the text metrics that layout code needs to wrap and
// stretch, measured with the same fonts the renderer draws with.
#pragma once

#include <string>
#include <vector>

#include "platform/report/page.h"

namespace report {

// Writes the PDF through a temporary file: an error (unwritable folder,
// empty document) raises EReportError and leaves no file at `path`.
void SavePdf(const Document& doc, const std::string& path);
std::string PdfBytes(const Document& doc);

// One page as pixels, white background; dpi of 96 gives design pixels.
Image RenderPage(const Page& page, double dpi);
void SavePagePng(const Page& page, double dpi, const std::string& path);

// Text metrics in millimetres.
double TextWidth(const Font& font, const std::string& text);
double LineHeight(const Font& font);
// The lines a text takes in a box `width` wide: "\n" breaks, and with
// wordWrap also breaks at blanks (a word wider than the box is cut).
std::vector<std::string> LayoutLines(const Font& font, const std::string& text, double width, bool wordWrap);
// Height the text needs in a box `width` wide.
double TextHeight(const Font& font, const std::string& text, double width, bool wordWrap);

}  // namespace report
