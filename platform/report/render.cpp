// cairo renderer of the page model. User space is millimetres on every
// surface (the PDF surface is scaled from points, raster surfaces from
// pixels), so one drawing routine serves both. Text goes through cairo's
// font selection on fontconfig, which keeps it as real text in the PDF.
#include "platform/report/render.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// The font a context has set. Setting one looks its face and its scaled
// font up in cairo's caches, and most texts use the font of the text
// before them, so a font is set again only when it changes.
class FontInUse {
public:
    void Apply(cairo_t* cr, const Font& font) {
        if (set_ && font.Name == font_.Name && font.Size == font_.Size && font.Bold == font_.Bold &&
            font.Italic == font_.Italic && font.HorizontalScale == font_.HorizontalScale)
            return;
        ApplyFont(cr, font);
        font_ = font;
        set_ = true;
    }

private:
    Font font_;
    bool set_ = false;
};

// Advances of one scaled font's characters, each asked of cairo once. A
// text's advance is their sum taken in order from the origin, the sum cairo
// takes when it measures the whole text, so lines break from the table
// where measuring each candidate line with cairo would break them.
class Advances {
public:
    explicit Advances(cairo_scaled_font_t* font) : font_(cairo_scaled_font_reference(font)) { low_.fill(-1); }
    Advances(const Advances&) = delete;
    Advances& operator=(const Advances&) = delete;
    ~Advances() { cairo_scaled_font_destroy(font_); }

    // A byte that is not UTF-8 advances nothing (cairo refuses such a text
    // where it draws it).
    double Of(std::string_view text) {
        double x = 0;
        size_t i = 0;
        while (i < text.size()) {
            const size_t at = i;
            char32_t cp;
            if (!rtl::DecodeUtf8(text, i, cp)) continue;
            x += Char(cp, text.substr(at, i - at));
        }
        return x;
    }

private:
    double Char(char32_t cp, std::string_view bytes) {
        double* known = cp < low_.size() ? &low_[cp] : nullptr;
        if (known && *known >= 0) return *known;
        if (!known) {
            auto it = high_.find(cp);
            if (it != high_.end()) return it->second;
        }
        cairo_glyph_t room[4];
        cairo_glyph_t* glyphs = room;
        int n = 4;
        double advance = 0;
        if (cairo_scaled_font_text_to_glyphs(font_, 0, 0, bytes.data(), static_cast<int>(bytes.size()), &glyphs, &n,
                                             nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS) {
            cairo_text_extents_t e;
            cairo_scaled_font_glyph_extents(font_, glyphs, n, &e);
            advance = e.x_advance;
            if (glyphs != room) cairo_glyph_free(glyphs);
        }
        if (known)
            *known = advance;
        else
            high_.emplace(cp, advance);
        return advance;
    }

    cairo_scaled_font_t* font_;
    std::array<double, 256> low_;
    std::unordered_map<char32_t, double> high_;
};

// The advance tables of the fonts a context measures with, by cairo's
// scaled font (each held, so that its address stays its own).
class FontAdvances {
public:
    Advances& For(cairo_scaled_font_t* font) {
        std::unique_ptr<Advances>& a = tables_[font];
        if (!a) a = std::make_unique<Advances>(font);
        return *a;
    }

private:
    std::map<cairo_scaled_font_t*, std::unique_ptr<Advances>> tables_;
};

struct Measurer {
    cairo_surface_t* surface;
    cairo_t* cr;
    FontInUse font;
    FontAdvances advances;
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

Measurer& MeasureContext(const Font& font) {
    thread_local Measurer m;
    m.font.Apply(m.cr, font);
    return m;
}

Advances& MeasureAdvances(const Font& font) {
    Measurer& m = MeasureContext(font);
    return m.advances.For(cairo_get_scaled_font(m.cr));
}

size_t Utf8Next(const std::string& s, size_t i) {
    char32_t cp;
    if (i < s.size()) rtl::DecodeUtf8(s, i, cp);
    return i;
}

// Greedy breaking of one paragraph.
void WrapParagraph(Advances& advances, const std::string& para, double width, std::vector<std::string>& out) {
    std::string line;
    size_t i = 0;
    while (i <= para.size()) {
        size_t j = para.find(' ', i);
        if (j == std::string::npos) j = para.size();
        std::string word = para.substr(i, j - i);
        std::string candidate = line.empty() ? word : line + " " + word;
        if (advances.Of(candidate) <= width + 1e-9 || (line.empty() && word.empty())) {
            line = candidate;
        } else {
            if (!line.empty()) out.push_back(line);
            line.clear();
            // A word wider than the box is cut where it stops fitting.
            while (!word.empty() && advances.Of(word) > width + 1e-9) {
                size_t cut = 0, next = Utf8Next(word, 0);
                while (next <= word.size() && advances.Of(std::string_view(word).substr(0, next)) <= width + 1e-9) {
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

std::vector<std::string> Lines(Advances& advances, const std::string& text, double width, bool wrap) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (wrap && width > 0)
            WrapParagraph(advances, para, width, out);
        else
            out.push_back(para);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

void SetColor(cairo_t* cr, const Color& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// Strokes the current path with a pen `width` millimetres wide at the
// device's own matrix: the path is already in device space, and a PDF
// stroked at the page's scale wraps every line in a graphics state of its
// own (and sets the pen again after it).
void StrokeMm(cairo_t* cr, double width) {
    double w = width, zero = 0;
    cairo_user_to_device_distance(cr, &w, &zero);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_identity_matrix(cr);
    cairo_set_line_width(cr, std::fabs(w));
    cairo_stroke(cr);
    cairo_set_matrix(cr, &m);
}

// The lines of the texts a page draws as glyphs, each line converted from
// its text once: measured (alignment, whether it stays in its box) and
// drawn from the same glyphs. Buffers are kept from text to text.
class GlyphLines {
public:
    struct Line {
        size_t glyph = 0, glyphs = 0, cluster = 0, clusters = 0;
        cairo_text_cluster_flags_t flags{};
        cairo_text_extents_t extents{};
    };

    void Clear() {
        lines_.clear();
        glyphs_.clear();
        clusters_.clear();
    }
    // False when cairo cannot convert the text (it is not UTF-8).
    bool Add(cairo_scaled_font_t* font, const std::string& text, bool withClusters) {
        Line l;
        l.glyph = glyphs_.size();
        l.cluster = clusters_.size();
        // A character gives at most one glyph and one cluster.
        const int room = static_cast<int>(text.size()) + 1;
        glyphs_.resize(l.glyph + room);
        clusters_.resize(l.cluster + (withClusters ? room : 0));
        cairo_glyph_t* g = glyphs_.data() + l.glyph;
        cairo_text_cluster_t* c = withClusters ? clusters_.data() + l.cluster : nullptr;
        int ng = room, nc = withClusters ? room : 0;
        const cairo_status_t st =
            cairo_scaled_font_text_to_glyphs(font, 0, 0, text.data(), static_cast<int>(text.size()), &g, &ng,
                                             withClusters ? &c : nullptr, withClusters ? &nc : nullptr, &l.flags);
        if (st != CAIRO_STATUS_SUCCESS) {
            glyphs_.resize(l.glyph);
            clusters_.resize(l.cluster);
            return false;
        }
        Take(glyphs_, l.glyph, g, ng, cairo_glyph_free);
        if (withClusters) Take(clusters_, l.cluster, c, nc, cairo_text_cluster_free);
        l.glyphs = static_cast<size_t>(ng);
        l.clusters = withClusters ? static_cast<size_t>(nc) : 0;
        cairo_scaled_font_glyph_extents(font, glyphs_.data() + l.glyph, ng, &l.extents);
        lines_.push_back(l);
        return true;
    }
    const Line& operator[](size_t i) const { return lines_[i]; }
    // Moves line `i` from the origin to `x`, `baseline` and draws it, with
    // its text and clusters where the surface keeps them.
    void Draw(cairo_t* cr, size_t i, const std::string& text, double x, double baseline) {
        const Line& l = lines_[i];
        if (l.glyphs == 0) return;
        cairo_glyph_t* g = glyphs_.data() + l.glyph;
        for (size_t k = 0; k < l.glyphs; ++k) {
            g[k].x += x;
            g[k].y += baseline;
        }
        if (l.clusters > 0)
            cairo_show_text_glyphs(cr, text.data(), static_cast<int>(text.size()), g, static_cast<int>(l.glyphs),
                                   clusters_.data() + l.cluster, static_cast<int>(l.clusters), l.flags);
        else
            cairo_show_glyphs(cr, g, static_cast<int>(l.glyphs));
    }

private:
    // What cairo wrote into the room given (or into an array of its own,
    // copied in and freed) trimmed to the `n` written.
    template <typename T, typename Free>
    static void Take(std::vector<T>& v, size_t at, T* written, int n, Free free) {
        if (written != v.data() + at) {
            v.resize(at);
            v.insert(v.end(), written, written + n);
            free(written);
        } else {
            v.resize(at + static_cast<size_t>(n));
        }
    }

    std::vector<Line> lines_;
    std::vector<cairo_glyph_t> glyphs_;
    std::vector<cairo_text_cluster_t> clusters_;
};

// What drawing one page keeps from item to item.
struct PageState {
    FontAdvances& advances;  // the rendering's, from page to page
    FontInUse font;
    GlyphLines lines;
    // On a PDF a text's clip is left out where it would cut nothing (each
    // one costs the file a graphics state of its own). Raster pages keep it:
    // the clip's edge shades the pixels it crosses.
    bool vector = false;
};

// Room kept between a text's marks and the edge of its clip before the
// clip is left out: glyph outlines are measured to 1/64 of a pixel of the
// size cairo loads them at.
constexpr double kClipClearance = 0.01;  // mm

struct Extent {
    double left, top, right, bottom;
    bool Within(const Extent& o) const {
        return left >= o.left + kClipClearance && right <= o.right - kClipClearance && top >= o.top + kClipClearance &&
               bottom <= o.bottom - kClipClearance;
    }
};

void DrawText(cairo_t* cr, const TextItem& t, PageState& st) {
    if (t.background) {
        SetColor(cr, *t.background);
        cairo_rectangle(cr, t.box.x, t.box.y, t.box.w, t.box.h);
        cairo_fill(cr);
    }
    st.font.Apply(cr, t.font);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
    const std::vector<std::string> lines = Lines(st.advances.For(font), t.text, t.box.w, t.wordWrap);
    double y = t.box.y;
    const double total = fe.height * lines.size();
    if (t.valign == VAlign::Middle) y += (t.box.h - total) / 2;
    if (t.valign == VAlign::Bottom) y += t.box.h - total;

    const bool withClusters = cairo_surface_has_show_text_glyphs(cairo_get_target(cr));
    const double lw = std::max(0.05, PtToMm(t.font.Size) / 16);  // the underline's
    st.lines.Clear();
    std::vector<double> xs(lines.size()), baselines(lines.size());
    // A text's clip is its box, but for the marks over the capitals of a
    // line that begins in the box (accents, which rise above the font's
    // ascent): a field's "SÉRIE" keeps its accent.
    Extent area{t.box.x, t.box.y, t.box.Right(), t.box.Bottom()};
    // On a PDF the clip is left out where it would cut nothing.
    const bool weigh = t.clip && st.vector;
    std::vector<Extent> marks;
    for (size_t i = 0; i < lines.size(); ++i, y += fe.height) {
        if (!st.lines.Add(font, lines[i], withClusters)) {
            // Not UTF-8: cairo's own call reports it on the context.
            cairo_show_text(cr, lines[i].c_str());
            return;
        }
        const cairo_text_extents_t& e = st.lines[i].extents;
        const double w = e.x_advance, baseline = y + fe.ascent;
        double x = t.box.x;
        if (t.align == Align::Center) x += (t.box.w - w) / 2;
        if (t.align == Align::Right) x += t.box.w - w;
        xs[i] = x;
        baselines[i] = baseline;
        if (lines[i].empty()) continue;
        if (e.width > 0 && e.height > 0) {
            const Extent ink{x + e.x_bearing, baseline + e.y_bearing, x + e.x_bearing + e.width,
                             baseline + e.y_bearing + e.height};
            if (weigh) marks.push_back(ink);
            if (y >= t.box.y) area.top = std::min(area.top, ink.top - 2 * kClipClearance);
        }
        if (weigh && t.font.Underline) marks.push_back(Extent{x, baseline + lw * 1.5, x + w, baseline + lw * 2.5});
    }
    const bool clip =
        t.clip && (!weigh || !std::all_of(marks.begin(), marks.end(), [&](const Extent& m) { return m.Within(area); }));
    if (clip) {
        cairo_save(cr);
        cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
        cairo_clip(cr);
    }
    SetColor(cr, t.font.color);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const double baseline = baselines[i];
        st.lines.Draw(cr, i, lines[i], xs[i], baseline);
        if (t.font.Underline) {
            cairo_move_to(cr, xs[i], baseline + lw * 2);
            cairo_line_to(cr, xs[i] + st.lines[i].extents.x_advance, baseline + lw * 2);
            StrokeMm(cr, lw);
        }
    }
    if (clip) cairo_restore(cr);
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

// What one rendering keeps from page to page.
struct Resources {
    ImageSurfaces images;
    FontAdvances advances;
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
    PageState& state;
    void operator()(const TextItem& t) const { DrawText(cr, t, state); }
    void operator()(const LineItem& l) const {
        SetColor(cr, l.color);
        cairo_move_to(cr, l.x1, l.y1);
        cairo_line_to(cr, l.x2, l.y2);
        StrokeMm(cr, l.width);
    }
    void operator()(const RectItem& r) const {
        cairo_rectangle(cr, r.box.x, r.box.y, r.box.w, r.box.h);
        if (r.fill) {
            SetColor(cr, *r.fill);
            cairo_fill_preserve(cr);
        }
        if (r.lineWidth > 0) {
            SetColor(cr, r.line);
            StrokeMm(cr, r.lineWidth);
        }
        cairo_new_path(cr);
    }
    void operator()(const ImageItem& i) const { DrawImage(cr, i, surfaces); }
    void operator()(const BarCodeItem& b) const { DrawBarCode(cr, b); }
    void operator()(const QrItem& q) const { DrawQr(cr, q); }
};

void DrawPage(cairo_t* cr, const Page& page, Resources& resources) {
    SetFontOptions(cr);
    PageState state{resources.advances};
    state.vector = cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_PDF;
    Drawer d{cr, resources.images, state};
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
    Resources resources;
    for (const Page& page : doc.Pages()) {
        cairo_pdf_surface_set_size(surface, page.Width() * 72 / MmPerInch, page.Height() * 72 / MmPerInch);
        cairo_save(cr);
        cairo_scale(cr, 72 / MmPerInch, 72 / MmPerInch);
        DrawPage(cr, page, resources);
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
    Resources resources;
    DrawPage(cr, page, resources);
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

double TextWidth(const Font& font, const std::string& text) { return MeasureAdvances(font).Of(text); }

double LineHeight(const Font& font) {
    cairo_font_extents_t fe;
    cairo_font_extents(MeasureContext(font).cr, &fe);
    return fe.height;
}

std::vector<std::string> LayoutLines(const Font& font, const std::string& text, double width, bool wordWrap) {
    return Lines(MeasureAdvances(font), text, width, wordWrap);
}

double TextHeight(const Font& font, const std::string& text, double width, bool wordWrap) {
    return LineHeight(font) * LayoutLines(font, text, width, wordWrap).size();
}

}  // namespace report
