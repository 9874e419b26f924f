#include "platform/report/pdf_pages.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/report/error.h"
#include "platform/report/page.h"

namespace report {

namespace {

// Poppler's error callback prints to the terminal by default: the preview
// shows what it can and the clerk sees no library chatter.
void Silencia(const std::string&, void*) {}

std::once_flag silenciado;

}  // namespace

struct PdfPages::Impl {
    std::unique_ptr<poppler::document> doc;
};

PdfPages::PdfPages(const std::string& path) : path_(path), impl_(std::make_unique<Impl>()) {
    std::call_once(silenciado, [] { poppler::set_debug_error_function(Silencia, nullptr); });
    impl_->doc.reset(poppler::document::load_from_file(path));
    if (!impl_->doc) throw EReportError("Não foi possível ler o PDF " + path);
    if (impl_->doc->is_locked()) throw EReportError("O PDF " + path + " é protegido por senha.");
    if (impl_->doc->pages() <= 0) throw EReportError("O PDF " + path + " não tem páginas.");
}

PdfPages::~PdfPages() = default;

int PdfPages::PageCount() const { return impl_->doc->pages(); }

namespace {

struct Tamanho {
    double largura, altura;  // points
};

Tamanho TamanhoPagina(const poppler::document& doc, int pagina) {
    std::unique_ptr<poppler::page> p(doc.create_page(pagina));
    if (!p) throw EReportError("Página " + std::to_string(pagina + 1) + " inexistente no PDF.");
    const poppler::rectf r = p->page_rect(poppler::media_box);
    const bool deitada =
        p->orientation() == poppler::page::landscape || p->orientation() == poppler::page::seascape;
    return deitada ? Tamanho{r.height(), r.width()} : Tamanho{r.width(), r.height()};
}

}  // namespace

double PdfPages::WidthMm(int page) const { return PtToMm(TamanhoPagina(*impl_->doc, page).largura); }

double PdfPages::HeightMm(int page) const { return PtToMm(TamanhoPagina(*impl_->doc, page).altura); }

Image PdfPages::Render(int page, double dpi) const {
    std::unique_ptr<poppler::page> p(impl_->doc->create_page(page));
    if (!p) throw EReportError("Página " + std::to_string(page + 1) + " inexistente no PDF.");
    poppler::page_renderer renderer;
    renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
    renderer.set_paper_color(0xFFFFFFFFu);
    renderer.set_image_format(poppler::image::format_argb32);
    poppler::image img = renderer.render_page(p.get(), dpi, dpi);
    if (!img.is_valid() || img.width() <= 0 || img.height() <= 0)
        throw EReportError("Não foi possível desenhar a página " + std::to_string(page + 1) + " do PDF.");
    // Opaque white paper: straight and premultiplied ARGB are the same.
    Image out(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(&out.Pixels()[static_cast<size_t>(y) * img.width()], img.const_data() + y * img.bytes_per_row(),
                    static_cast<size_t>(img.width()) * 4);
    return out;
}

}  // namespace report
