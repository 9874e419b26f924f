// The bare side of the PDF benchmarks: a composed document's pages drawn
// straight with cairo to a PDF file, item by item (texts, rules, frames,
// pictures, bars and QR modules), as the plainest program would.
#pragma once

#include <cairo-pdf.h>
#include <cairo.h>

#include <string>
#include <variant>

#include "platform/report/page.h"

namespace bench {

inline double Pt(double mm) { return mm * 72.0 / 25.4; }

// Pictures as image surfaces; bitmaps of bars and modules scaled without
// smoothing.
inline void DrawPicture(cairo_t* cr, const report::ImageItem& it) {
    const report::Image& img = *it.image;
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(img.Pixels().data())), CAIRO_FORMAT_ARGB32,
        img.Width(), img.Height(), img.Width() * 4);
    cairo_save(cr);
    cairo_translate(cr, Pt(it.box.x), Pt(it.box.y));
    cairo_scale(cr, Pt(it.box.w) / img.Width(), Pt(it.box.h) / img.Height());
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), it.pixelated ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

// Every page of `doc` into the PDF file `path`; the pages drawn.
inline int DrawPdf(const report::Document& doc, const std::string& path) {
    int pages = 0;
    cairo_surface_t* s = cairo_pdf_surface_create(path.c_str(), Pt(210), Pt(297));
    cairo_t* cr = cairo_create(s);
    for (const report::Page& p : doc.Pages()) {
        cairo_pdf_surface_set_size(s, Pt(p.Width()), Pt(p.Height()));
        for (const report::Item& item : p.Items()) {
            if (auto* t = std::get_if<report::TextItem>(&item)) {
                if (t->background) {
                    cairo_rectangle(cr, Pt(t->box.x), Pt(t->box.y), Pt(t->box.w), Pt(t->box.h));
                    cairo_set_source_rgb(cr, t->background->r, t->background->g, t->background->b);
                    cairo_fill(cr);
                }
                cairo_select_font_face(cr, t->font.Name.c_str(), CAIRO_FONT_SLANT_NORMAL,
                                       t->font.Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
                cairo_set_font_size(cr, t->font.Size);
                cairo_set_source_rgb(cr, t->font.color.r, t->font.color.g, t->font.color.b);
                cairo_move_to(cr, Pt(t->box.x), Pt(t->box.y) + t->font.Size);
                cairo_show_text(cr, t->text.c_str());
            } else if (auto* l = std::get_if<report::LineItem>(&item)) {
                cairo_set_line_width(cr, Pt(l->width));
                cairo_move_to(cr, Pt(l->x1), Pt(l->y1));
                cairo_line_to(cr, Pt(l->x2), Pt(l->y2));
                cairo_set_source_rgb(cr, 0, 0, 0);
                cairo_stroke(cr);
            } else if (auto* r = std::get_if<report::RectItem>(&item)) {
                cairo_rectangle(cr, Pt(r->box.x), Pt(r->box.y), Pt(r->box.w), Pt(r->box.h));
                cairo_set_line_width(cr, Pt(r->lineWidth));
                cairo_set_source_rgb(cr, 0, 0, 0);
                cairo_stroke(cr);
            } else if (auto* i = std::get_if<report::ImageItem>(&item)) {
                DrawPicture(cr, *i);
            } else if (auto* b = std::get_if<report::BarCodeItem>(&item)) {
                cairo_set_source_rgb(cr, 0, 0, 0);
                for (const report::Bar& bar : b->code.Bars())
                    cairo_rectangle(cr, Pt(b->x + bar.x), Pt(b->y), Pt(bar.width), Pt(b->code.height));
                cairo_fill(cr);
            } else if (auto* q = std::get_if<report::QrItem>(&item)) {
                const double m = std::min(q->box.w, q->box.h) / q->code.size;
                cairo_set_source_rgb(cr, 0, 0, 0);
                for (int y = 0; y < q->code.size; ++y)
                    for (int x = 0; x < q->code.size; ++x)
                        if (q->code.Dark(x, y))
                            cairo_rectangle(cr, Pt(q->box.x + x * m), Pt(q->box.y + y * m), Pt(m), Pt(m));
                cairo_fill(cr);
            }
        }
        cairo_show_page(cr);
        ++pages;
    }
    cairo_destroy(cr);
    cairo_surface_finish(s);
    cairo_surface_destroy(s);
    return pages;
}

}  // namespace bench
