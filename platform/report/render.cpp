// cairo renderer of the page model. User space is millimetres on every
// surface (the PDF surface is scaled from points, raster surfaces from
// pixels), so one drawing routine serves both. Text goes through cairo's
// font selection on fontconfig, which keeps it as real text in the PDF.
#include "platform/report/render.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "platform/report/error.h"
#include "platform/report/file_util.h"
#include "platform/rtl/strings.h"

namespace report {

namespace {

void ApplyFont(cairo_t* cr, const Font& font) {
    cairo_select_font_face(cr, font.Name.empty() ? "Arial" : font.Name.c_str(),
                           font.Italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           font.Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    double size = PtToMm(font.Size > 0 ? font.Size : 10);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, size * (font.HorizontalScale > 0 ? font.HorizontalScale : 1), size);
    cairo_set_font_matrix(cr, &m);
}

// Metrics come from unhinted outlines so that layout does not depend on the
// device the page is later drawn on.
void SetFontOptions(cairo_t* cr) {
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
}

struct Measurer {
    cairo_surface_t* surface;
    cairo_t* cr;
    Measurer() {
        surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        cr = cairo_create(surface);
        SetFontOptions(cr);
    }
    ~Measurer() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

cairo_t* MeasureContext(const Font& font) {
    thread_local Measurer m;
    ApplyFont(m.cr, font);
    return m.cr;
}

double Advance(cairo_t* cr, const std::string& text) {
    if (text.empty()) return 0;
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return e.x_advance;
}

size_t Utf8Next(const std::string& s, size_t i) {
    char32_t cp;
    if (i < s.size()) rtl::DecodeUtf8(s, i, cp);
    return i;
}

// Greedy breaking of one paragraph.
void WrapParagraph(cairo_t* cr, const std::string& para, double width, std::vector<std::string>& out) {
    std::string line;
    size_t i = 0;
    while (i <= para.size()) {
        size_t j = para.find(' ', i);
        if (j == std::string::npos) j = para.size();
        std::string word = para.substr(i, j - i);
        std::string candidate = line.empty() ? word : line + " " + word;
        if (Advance(cr, candidate) <= width + 1e-9 || (line.empty() && word.empty())) {
            line = candidate;
        } else {
            if (!line.empty()) out.push_back(line);
            line.clear();
            // A word wider than the box is cut where it stops fitting.
            while (!word.empty() && Advance(cr, word) > width + 1e-9) {
                size_t cut = 0, next = Utf8Next(word, 0);
                while (next <= word.size() && Advance(cr, word.substr(0, next)) <= width + 1e-9) {
                    cut = next;
                    if (next == word.size()) break;
                    next = Utf8Next(word, next);
                }
                if (cut == 0) cut = Utf8Next(word, 0);
                out.push_back(word.substr(0, cut));
                word.erase(0, cut);
            }
            line = word;
        }
        i = j + 1;
    }
    out.push_back(line);
}

std::vector<std::string> Lines(cairo_t* cr, const std::string& text, double width, bool wrap) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (wrap && width > 0)
            WrapParagraph(cr, para, width, out);
        else
            out.push_back(para);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

void SetColor(cairo_t* cr, const Color& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

void DrawText(cairo_t* cr, const TextItem& t) {
    cairo_save(cr);
    if (t.background) {
        SetColor(cr, *t.background);
        cairo_rectangle(cr, t.box.x, t.box.y, t.box.w, t.box.h);
        cairo_fill(cr);
    }
    if (t.clip) {
        cairo_rectangle(cr, t.box.x, t.box.y, t.box.w, t.box.h);
        cairo_clip(cr);
    }
    ApplyFont(cr, t.font);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    std::vector<std::string> lines = Lines(cr, t.text, t.box.w, t.wordWrap);
    double total = fe.height * lines.size();
    double y = t.box.y;
    if (t.valign == VAlign::Middle) y += (t.box.h - total) / 2;
    if (t.valign == VAlign::Bottom) y += t.box.h - total;
    SetColor(cr, t.font.color);
    for (const std::string& line : lines) {
        // Left-aligned text needs no measuring unless it is underlined.
        const bool measure = t.align != Align::Left || t.font.Underline;
        double w = measure ? Advance(cr, line) : 0;
        double x = t.box.x;
        if (t.align == Align::Center) x += (t.box.w - w) / 2;
        if (t.align == Align::Right) x += t.box.w - w;
        double baseline = y + fe.ascent;
        if (!line.empty()) {
            cairo_move_to(cr, x, baseline);
            cairo_show_text(cr, line.c_str());
            if (t.font.Underline) {
                double lw = std::max(0.05, PtToMm(t.font.Size) / 16);
                cairo_set_line_width(cr, lw);
                cairo_move_to(cr, x, baseline + lw * 2);
                cairo_line_to(cr, x + w, baseline + lw * 2);
                cairo_stroke(cr);
            }
        }
        y += fe.height;
    }
    cairo_restore(cr);
}

// The cairo surfaces of the images one rendering draws, one per image for
// the whole run: a picture that recurs (a bank's logo on each part of a
// slip) goes into the PDF once, and no pixel is copied on the way. An
// image's rows are packed as cairo's ARGB32 stride (4 bytes a pixel).
class ImageSurfaces {
public:
    ImageSurfaces() = default;
    ImageSurfaces(const ImageSurfaces&) = delete;
    ImageSurfaces& operator=(const ImageSurfaces&) = delete;
    ~ImageSurfaces() {
        for (auto& [image, surface] : surfaces_) cairo_surface_destroy(surface);
    }
    cairo_surface_t* Of(const Image& img) {
        cairo_surface_t*& s = surfaces_[&img];
        if (!s)
            s = cairo_image_surface_create_for_data(
                reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(img.Pixels().data())), CAIRO_FORMAT_ARGB32,
                img.Width(), img.Height(), img.Width() * 4);
        return s;
    }

private:
    std::map<const Image*, cairo_surface_t*> surfaces_;
};

void DrawImage(cairo_t* cr, const ImageItem& it, ImageSurfaces& surfaces) {
    if (!it.image || it.image->Empty() || it.box.w <= 0 || it.box.h <= 0) return;
    double sx = it.box.w / it.image->Width(), sy = it.box.h / it.image->Height();
    double ox = it.box.x, oy = it.box.y;
    if (it.keepAspect) {
        double s = std::min(sx, sy);
        ox += (it.box.w - it.image->Width() * s) / 2;
        oy += (it.box.h - it.image->Height() * s) / 2;
        sx = sy = s;
    }
    cairo_save(cr);
    cairo_rectangle(cr, it.box.x, it.box.y, it.box.w, it.box.h);
    cairo_clip(cr);
    cairo_translate(cr, ox, oy);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, surfaces.Of(*it.image), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), it.pixelated ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    // Edge pixels extend to the box edge instead of fading into it where
    // the page is rasterised here; a PDF keeps the picture as it is (there
    // the padding would make cairo write a padded copy at every drawing).
    if (cairo_surface_get_type(cairo_get_target(cr)) != CAIRO_SURFACE_TYPE_PDF)
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
}

void DrawBarCode(cairo_t* cr, const BarCodeItem& b) {
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, b.x, b.y, b.code.Width(), b.code.height);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const Bar& bar : b.code.Bars()) cairo_rectangle(cr, b.x + bar.x, b.y, bar.width, b.code.height);
    cairo_fill(cr);
    cairo_restore(cr);
}

void DrawQr(cairo_t* cr, const QrItem& q) {
    if (q.code.size <= 0 || q.box.w <= 0 || q.box.h <= 0) return;
    double m = std::min(q.box.w, q.box.h) / q.code.size;
    double ox = q.box.x + (q.box.w - m * q.code.size) / 2, oy = q.box.y + (q.box.h - m * q.code.size) / 2;
    // The matrix goes in as a one-pixel-per-module bitmap scaled without
    // smoothing: sharp at any zoom, and a fraction of the PDF operators that
    // one rectangle per module would take.
    const int n = q.code.size;
    cairo_surface_t* bits = cairo_image_surface_create(CAIRO_FORMAT_RGB24, n, n);
    unsigned char* data = cairo_image_surface_get_data(bits);
    const int stride = cairo_image_surface_get_stride(bits);
    for (int y = 0; y < n; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < n; ++x) row[x] = q.code.Dark(x, y) ? 0x000000u : 0xFFFFFFu;
    }
    cairo_surface_mark_dirty(bits);
    cairo_save(cr);
    cairo_translate(cr, ox, oy);
    cairo_scale(cr, m, m);
    cairo_set_source_surface(cr, bits, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, n, n);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(bits);
}

struct Drawer {
    cairo_t* cr;
    ImageSurfaces& surfaces;
    void operator()(const TextItem& t) const { DrawText(cr, t); }
    void operator()(const LineItem& l) const {
        cairo_save(cr);
        SetColor(cr, l.color);
        cairo_set_line_width(cr, l.width);
        cairo_move_to(cr, l.x1, l.y1);
        cairo_line_to(cr, l.x2, l.y2);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    void operator()(const RectItem& r) const {
        cairo_save(cr);
        cairo_rectangle(cr, r.box.x, r.box.y, r.box.w, r.box.h);
        if (r.fill) {
            SetColor(cr, *r.fill);
            cairo_fill_preserve(cr);
        }
        if (r.lineWidth > 0) {
            SetColor(cr, r.line);
            cairo_set_line_width(cr, r.lineWidth);
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
        cairo_restore(cr);
    }
    void operator()(const ImageItem& i) const { DrawImage(cr, i, surfaces); }
    void operator()(const BarCodeItem& b) const { DrawBarCode(cr, b); }
    void operator()(const QrItem& q) const { DrawQr(cr, q); }
};

void DrawPage(cairo_t* cr, const Page& page, ImageSurfaces& surfaces) {
    SetFontOptions(cr);
    Drawer d{cr, surfaces};
    for (const Item& item : page.Items()) std::visit(d, item);
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void RenderPdf(const Document& doc, cairo_surface_t* surface) {
    if (!doc.Title.empty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, doc.Title.c_str());
    if (!doc.Author.empty()) cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_AUTHOR, doc.Author.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Korva");
    cairo_t* cr = cairo_create(surface);
    // Let go of after the surface is finished below: the PDF reads the
    // pixels until then.
    ImageSurfaces surfaces;
    for (const Page& page : doc.Pages()) {
        cairo_pdf_surface_set_size(surface, page.Width() * 72 / MmPerInch, page.Height() * 72 / MmPerInch);
        cairo_save(cr);
        cairo_scale(cr, 72 / MmPerInch, 72 / MmPerInch);
        DrawPage(cr, page, surfaces);
        cairo_restore(cr);
        cairo_show_page(cr);
    }
    cairo_status_t st = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    if (st == CAIRO_STATUS_SUCCESS) st = cairo_surface_status(surface);
    if (st != CAIRO_STATUS_SUCCESS)
        throw EReportError(std::string("Erro ao gerar o PDF: ") + cairo_status_to_string(st));
}

void CheckDocument(const Document& doc) {
    if (doc.PageCount() == 0) throw EReportError("O relatório não possui páginas");
}

// Renders into a new PDF surface and destroys it, which writes the end of
// the file, whether rendering succeeds or throws.
void RenderPdfInto(const Document& doc, cairo_surface_t* surface) {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> owner(surface, cairo_surface_destroy);
    RenderPdf(doc, surface);
}

}  // namespace

void SavePdf(const Document& doc, const std::string& path) {
    CheckDocument(doc);
    PendingFile file(path);
    const Page& first = doc.GetPage(0);
    cairo_surface_t* surface = cairo_pdf_surface_create(file.TempPath().c_str(), first.Width() * 72 / MmPerInch,
                                                        first.Height() * 72 / MmPerInch);
    RenderPdfInto(doc, surface);
    file.Commit();
}

std::string PdfBytes(const Document& doc) {
    CheckDocument(doc);
    std::string out;
    const Page& first = doc.GetPage(0);
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(AppendBytes, &out, first.Width() * 72 / MmPerInch,
                                                                   first.Height() * 72 / MmPerInch);
    RenderPdfInto(doc, surface);
    return out;
}

Image RenderPage(const Page& page, double dpi) {
    if (dpi <= 0) throw EReportError("Resolução inválida");
    int w = static_cast<int>(std::lround(page.Width() * dpi / MmPerInch));
    int h = static_cast<int>(std::lround(page.Height() * dpi / MmPerInch));
    if (w <= 0 || h <= 0 || static_cast<double>(w) * h > 400e6) throw EReportError("Tamanho de imagem inválido");
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, dpi / MmPerInch, dpi / MmPerInch);
    ImageSurfaces surfaces;
    DrawPage(cr, page, surfaces);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    Image img(w, h, 0);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y)
        std::memcpy(&img.Pixels()[static_cast<size_t>(y) * w], data + static_cast<size_t>(y) * stride,
                    static_cast<size_t>(w) * 4);
    cairo_surface_destroy(surface);
    return img;
}

void SavePagePng(const Page& page, double dpi, const std::string& path) { RenderPage(page, dpi).SavePng(path); }

double TextWidth(const Font& font, const std::string& text) { return Advance(MeasureContext(font), text); }

double LineHeight(const Font& font) {
    cairo_font_extents_t fe;
    cairo_font_extents(MeasureContext(font), &fe);
    return fe.height;
}

std::vector<std::string> LayoutLines(const Font& font, const std::string& text, double width, bool wordWrap) {
    return Lines(MeasureContext(font), text, width, wordWrap);
}

double TextHeight(const Font& font, const std::string& text, double width, bool wordWrap) {
    return LineHeight(font) * LayoutLines(font, text, width, wordWrap).size();
}

}  // namespace report
