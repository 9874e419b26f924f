// DANFE throughput: 100 pages of a real NF-e grown to 50 items (the sample's
// items repeated under new codes), read from its XML, laid out and written
// as PDF, against the same pages drawn with bare cairo calls (rectangles,
// lines, toy-API text and the bar code's bars) into a PDF surface. The
// ratio of the two "pages/s" counters is the cost of our layers.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <filesystem>
#include <string>
#include <variant>

#include "platform/fiscal/impressos.h"
#include "platform/report/render.h"
#include "platform/rtl/encoding.h"

namespace {

constexpr int kPaginas = 100;

std::string NFe50Itens() {
    const std::string texto =
        rtl::ReadFileBytes(KORVA_TEST_DATA "/xml/nfe/35180834128745000152550010000474281920007498-nfe.xml");
    const size_t inicio = texto.find("<det "), fim = texto.find("<total>");
    const std::string det = texto.substr(inicio, texto.find("</det>", inicio) + 6 - inicio);
    std::string itens;
    for (int i = 1; i <= 50; ++i) {
        std::string d = det;
        d.replace(d.find("nItem=\"1\""), 9, "nItem=\"" + std::to_string(i) + "\"");
        d.replace(d.find("<cProd>"), 7, "<cProd>P" + std::to_string(i) + "-");
        itens += d;
    }
    return texto.substr(0, inicio) + itens + texto.substr(fim);
}

std::string Arquivo(const char* nome) { return (std::filesystem::temp_directory_path() / nome).string(); }

void BM_DanfePdf(benchmark::State& state) {
    const std::string xml = NFe50Itens();
    const std::string pdf = Arquivo("korva-bench-danfe.pdf");
    int paginas = 0;
    for (auto _ : state) {
        report::Document doc;
        while (doc.PageCount() < kPaginas) doc.Append(fiscal::MontaDanfe(xml));
        report::SavePdf(doc, pdf);
        paginas += static_cast<int>(doc.PageCount());
    }
    std::filesystem::remove(pdf);
    state.counters["pages/s"] = benchmark::Counter(paginas, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DanfePdf)->Unit(benchmark::kMillisecond);

// The same items, drawn without the report layer.
struct Cairo {
    cairo_t* cr;
    void operator()(const report::TextItem& t) const {
        cairo_save(cr);
        cairo_rectangle(cr, t.box.x, t.box.y, t.box.w, t.box.h);
        cairo_clip(cr);
        cairo_select_font_face(cr, "Arial", CAIRO_FONT_SLANT_NORMAL,
                               t.font.Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, t.font.Size * 25.4 / 72);
        cairo_set_source_rgb(cr, t.font.color.r, t.font.color.g, t.font.color.b);
        cairo_move_to(cr, t.box.x, t.box.y + t.font.Size * 25.4 / 72);
        cairo_show_text(cr, t.text.c_str());
        cairo_restore(cr);
    }
    void operator()(const report::LineItem& l) const {
        cairo_set_line_width(cr, l.width);
        cairo_move_to(cr, l.x1, l.y1);
        cairo_line_to(cr, l.x2, l.y2);
        cairo_stroke(cr);
    }
    void operator()(const report::RectItem& r) const {
        cairo_set_line_width(cr, r.lineWidth);
        cairo_rectangle(cr, r.box.x, r.box.y, r.box.w, r.box.h);
        cairo_stroke(cr);
    }
    void operator()(const report::BarCodeItem& b) const {
        for (const report::Bar& bar : b.code.Bars()) cairo_rectangle(cr, b.x + bar.x, b.y, bar.width, b.code.height);
        cairo_fill(cr);
    }
    void operator()(const report::ImageItem&) const {}
    void operator()(const report::QrItem&) const {}
};

void BM_CairoPuro(benchmark::State& state) {
    report::Document modelo;
    while (modelo.PageCount() < kPaginas) modelo.Append(fiscal::MontaDanfe(NFe50Itens()));
    const std::string pdf = Arquivo("korva-bench-cairo.pdf");
    int paginas = 0;
    for (auto _ : state) {
        cairo_surface_t* s = cairo_pdf_surface_create(pdf.c_str(), 595.28, 841.89);
        cairo_t* cr = cairo_create(s);
        cairo_scale(cr, 72 / 25.4, 72 / 25.4);
        for (const report::Page& p : modelo.Pages()) {
            for (const report::Item& i : p.Items()) std::visit(Cairo{cr}, i);
            cairo_show_page(cr);
            ++paginas;
        }
        cairo_destroy(cr);
        cairo_surface_finish(s);
        cairo_surface_destroy(s);
    }
    std::filesystem::remove(pdf);
    state.counters["pages/s"] = benchmark::Counter(paginas, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CairoPuro)->Unit(benchmark::kMillisecond);

}  // namespace
