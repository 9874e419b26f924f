// The bare side of the PDF benchmarks: a composed document's pages drawn
// straight with cairo to a PDF file, item by item (texts, rules, frames,
// pictures, bars and QR modules), as the plainest program that prints the
// same page would: texts broken into their lines and aligned in their
// boxes (each line converted to glyphs once, measured and drawn from them),
// cut at the box only where they leave it, frames filled and coloured,
// pictures fitted.
#pragma once

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "platform/report/page.h"

namespace bench {

inline double Pt(double mm) { return mm * 72.0 / 25.4; }

// Pictures as image surfaces; bitmaps of bars and modules scaled without
// smoothing.
inline void DrawPicture(cairo_t* cr, const report::ImageItem& it) {
    const report::Image& img = *it.image;
    double sx = Pt(it.box.w) / img.Width(), sy = Pt(it.box.h) / img.Height();
    double ox = Pt(it.box.x), oy = Pt(it.box.y);
    if (it.keepAspect) {
        const double s = std::min(sx, sy);
        ox += (Pt(it.box.w) - img.Width() * s) / 2;
        oy += (Pt(it.box.h) - img.Height() * s) / 2;
        sx = sy = s;
    }
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(img.Pixels().data())), CAIRO_FORMAT_ARGB32,
        img.Width(), img.Height(), img.Width() * 4);
    cairo_save(cr);
    cairo_translate(cr, ox, oy);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), it.pixelated ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

// The font of a text, set when it is not the one the text before used.
inline void SetFont(cairo_t* cr, const report::Font& f, const report::Font*& last) {
    if (last && last->Name == f.Name && last->Size == f.Size && last->Bold == f.Bold && last->Italic == f.Italic &&
        last->HorizontalScale == f.HorizontalScale)
        return;
    cairo_select_font_face(cr, f.Name.empty() ? "Arial" : f.Name.c_str(),
                           f.Italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           f.Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, f.Size * f.HorizontalScale, f.Size);
    cairo_set_font_matrix(cr, &m);
    last = &f;
}

inline double TextAdvance(cairo_t* cr, const std::string& s) {
    if (s.empty()) return 0;
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    return e.x_advance;
}

// The lines of a text in a box `width` points wide: at "\n" and, where it
// wraps, greedily at blanks from the width of each word and of a blank; a
// word wider than the box is cut where it stops fitting.
inline std::vector<std::string> TextLines(cairo_t* cr, const report::TextItem& t, double width) {
    std::vector<std::string> out;
    const double blank = TextAdvance(cr, " ");
    size_t start = 0;
    while (true) {
        const size_t nl = t.text.find('\n', start);
        std::string para = t.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (!t.wordWrap || width <= 0) {
            out.push_back(para);
        } else {
            std::string line;
            double lineWidth = 0;
            size_t i = 0;
            while (i <= para.size()) {
                size_t j = para.find(' ', i);
                if (j == std::string::npos) j = para.size();
                std::string word = para.substr(i, j - i);
                double w = TextAdvance(cr, word);
                if (line.empty() && word.empty()) {
                    // A blank that begins a line adds nothing.
                } else if ((line.empty() ? w : lineWidth + blank + w) <= width + 1e-9) {
                    lineWidth = line.empty() ? w : lineWidth + blank + w;
                    line = line.empty() ? word : line + " " + word;
                } else {
                    if (!line.empty()) out.push_back(line);
                    while (!word.empty() && w > width + 1e-9) {
                        size_t cut = 1;
                        while (cut < word.size() && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) ++cut;
                        for (size_t k = cut; k <= word.size(); ++k) {
                            if (k < word.size() && (static_cast<unsigned char>(word[k]) & 0xC0) == 0x80) continue;
                            if (TextAdvance(cr, word.substr(0, k)) > width + 1e-9) break;
                            cut = k;
                        }
                        out.push_back(word.substr(0, cut));
                        word.erase(0, cut);
                        w = TextAdvance(cr, word);
                    }
                    line = word;
                    lineWidth = w;
                }
                i = j + 1;
            }
            out.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

// One line of a text converted to glyphs once, measured and drawn from
// them (with its text, which the PDF keeps).
struct GlyphLine {
    cairo_glyph_t* glyphs = nullptr;
    int n = 0;
    cairo_text_cluster_t* clusters = nullptr;
    int nc = 0;
    cairo_text_cluster_flags_t flags{};
    cairo_text_extents_t e{};
    GlyphLine(cairo_t* cr, const std::string& s) {
        cairo_scaled_font_t* f = cairo_get_scaled_font(cr);
        cairo_scaled_font_text_to_glyphs(f, 0, 0, s.data(), static_cast<int>(s.size()), &glyphs, &n, &clusters, &nc,
                                         &flags);
        cairo_scaled_font_glyph_extents(f, glyphs, n, &e);
    }
    GlyphLine(GlyphLine&& o) noexcept
        : glyphs(o.glyphs), n(o.n), clusters(o.clusters), nc(o.nc), flags(o.flags), e(o.e) {
        o.glyphs = nullptr;
        o.clusters = nullptr;
    }
    GlyphLine(const GlyphLine&) = delete;
    ~GlyphLine() {
        cairo_glyph_free(glyphs);
        cairo_text_cluster_free(clusters);
    }
    void Draw(cairo_t* cr, const std::string& s, double x, double y) {
        for (int i = 0; i < n; ++i) {
            glyphs[i].x += x;
            glyphs[i].y += y;
        }
        if (n > 0) cairo_show_text_glyphs(cr, s.data(), static_cast<int>(s.size()), glyphs, n, clusters, nc, flags);
    }
};

inline void DrawTextItem(cairo_t* cr, const report::TextItem& t, const report::Font*& font) {
    const double x0 = Pt(t.box.x), y0 = Pt(t.box.y), w = Pt(t.box.w), h = Pt(t.box.h);
    if (t.background) {
        cairo_rectangle(cr, x0, y0, w, h);
        cairo_set_source_rgb(cr, t.background->r, t.background->g, t.background->b);
        cairo_fill(cr);
    }
    SetFont(cr, t.font, font);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    const std::vector<std::string> lines = TextLines(cr, t, w);
    double y = y0;
    if (t.valign == report::VAlign::Middle) y += (h - fe.height * lines.size()) / 2;
    if (t.valign == report::VAlign::Bottom) y += h - fe.height * lines.size();
    // Where each line goes, and whether any of it leaves the box (the
    // accents over the capitals of a line that begins in it may rise above).
    std::vector<GlyphLine> glyphs;
    std::vector<double> xs;
    double top = y0;
    bool leaves = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        glyphs.emplace_back(cr, lines[i]);
        const cairo_text_extents_t& e = glyphs.back().e;
        double x = x0;
        if (t.align == report::Align::Center) x += (w - e.x_advance) / 2;
        if (t.align == report::Align::Right) x += w - e.x_advance;
        xs.push_back(x);
        if (e.width <= 0 || e.height <= 0) continue;
        const double lineTop = y + fe.height * i, baseline = lineTop + fe.ascent;
        if (lineTop >= y0) top = std::min(top, baseline + e.y_bearing - 0.05);
        leaves = leaves || lineTop < y0 || x + e.x_bearing < x0 || x + e.x_bearing + e.width > x0 + w ||
                 baseline + e.y_bearing + e.height > y0 + h;
    }
    if (t.clip && leaves) {
        cairo_save(cr);
        cairo_rectangle(cr, x0, top, w, y0 + h - top);
        cairo_clip(cr);
    }
    cairo_set_source_rgb(cr, t.font.color.r, t.font.color.g, t.font.color.b);
    for (size_t i = 0; i < lines.size(); ++i) {
        const double baseline = y + fe.height * i + fe.ascent;
        glyphs[i].Draw(cr, lines[i], xs[i], baseline);
        if (t.font.Underline && !lines[i].empty()) {
            const double lw = std::max(Pt(0.05), t.font.Size / 16);
            cairo_set_line_width(cr, lw);
            cairo_move_to(cr, xs[i], baseline + lw * 2);
            cairo_line_to(cr, xs[i] + glyphs[i].e.x_advance, baseline + lw * 2);
            cairo_stroke(cr);
        }
    }
    if (t.clip && leaves) cairo_restore(cr);
}

// Every page of `doc` into the PDF file `path`; the pages drawn.
inline int DrawPdf(const report::Document& doc, const std::string& path) {
    int pages = 0;
    cairo_surface_t* s = cairo_pdf_surface_create(path.c_str(), Pt(210), Pt(297));
    cairo_t* cr = cairo_create(s);
    for (const report::Page& p : doc.Pages()) {
        cairo_pdf_surface_set_size(s, Pt(p.Width()), Pt(p.Height()));
        const report::Font* font = nullptr;
        for (const report::Item& item : p.Items()) {
            if (auto* t = std::get_if<report::TextItem>(&item)) {
                DrawTextItem(cr, *t, font);
            } else if (auto* l = std::get_if<report::LineItem>(&item)) {
                cairo_set_line_width(cr, Pt(l->width));
                cairo_move_to(cr, Pt(l->x1), Pt(l->y1));
                cairo_line_to(cr, Pt(l->x2), Pt(l->y2));
                cairo_set_source_rgb(cr, l->color.r, l->color.g, l->color.b);
                cairo_stroke(cr);
            } else if (auto* r = std::get_if<report::RectItem>(&item)) {
                cairo_rectangle(cr, Pt(r->box.x), Pt(r->box.y), Pt(r->box.w), Pt(r->box.h));
                if (r->fill) {
                    cairo_set_source_rgb(cr, r->fill->r, r->fill->g, r->fill->b);
                    cairo_fill_preserve(cr);
                }
                if (r->lineWidth > 0) {
                    cairo_set_line_width(cr, Pt(r->lineWidth));
                    cairo_set_source_rgb(cr, r->line.r, r->line.g, r->line.b);
                    cairo_stroke(cr);
                }
                cairo_new_path(cr);
            } else if (auto* i = std::get_if<report::ImageItem>(&item)) {
                DrawPicture(cr, *i);
            } else if (auto* b = std::get_if<report::BarCodeItem>(&item)) {
                // The quiet zones white whatever lies under the symbol.
                cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_rectangle(cr, Pt(b->x), Pt(b->y), Pt(b->code.Width()), Pt(b->code.height));
                cairo_fill(cr);
                cairo_set_source_rgb(cr, 0, 0, 0);
                for (const report::Bar& bar : b->code.Bars())
                    cairo_rectangle(cr, Pt(b->x + bar.x), Pt(b->y), Pt(bar.width), Pt(b->code.height));
                cairo_fill(cr);
            } else if (auto* q = std::get_if<report::QrItem>(&item)) {
                const double m = std::min(q->box.w, q->box.h) / q->code.size;
                const double ox = q->box.x + (q->box.w - m * q->code.size) / 2;
                const double oy = q->box.y + (q->box.h - m * q->code.size) / 2;
                cairo_set_source_rgb(cr, 0, 0, 0);
                for (int y = 0; y < q->code.size; ++y)
                    for (int x = 0; x < q->code.size; ++x)
                        if (q->code.Dark(x, y))
                            cairo_rectangle(cr, Pt(ox + x * m), Pt(oy + y * m), Pt(m), Pt(m));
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
