// Images go through cairo's PNG reader and writer so that what the page
// renderer draws and what callers save are the same pixels.
#include "platform/report/image.h"

#include <cairo.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/report/error.h"
#include "platform/report/file_util.h"

namespace report {

namespace {

// Ties the surface to a unique_ptr, so it is also released when an exception leaves the function.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// Copies the pixels out and leaves the surface with the caller, who still has to destroy it.
Image FromSurface(cairo_surface_t* s) {
    // cairo may hold drawing back, so it must be flushed before its pixel memory is read directly.
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    Image img(w, h, 0);
    // Pixels other than ARGB32/RGB24 are drawn onto an ARGB32 surface first.
    SurfacePtr argb;
    cairo_surface_t* src = s;
    cairo_format_t fmt = cairo_image_surface_get_format(s);
    if (fmt != CAIRO_FORMAT_ARGB32 && fmt != CAIRO_FORMAT_RGB24) {
        argb.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
        cairo_t* cr = cairo_create(argb.get());
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(argb.get());
        src = argb.get();
        fmt = CAIRO_FORMAT_ARGB32;
    }
    const unsigned char* data = cairo_image_surface_get_data(src);
    // The stride is in bytes and may exceed w * 4, so rows are addressed through it and not by
    // width.
    int stride = cairo_image_surface_get_stride(src);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        // The top byte of an RGB24 pixel is undefined, so alpha is forced to opaque: 0x00123456 is
        // stored as 0xFF123456.
        for (int x = 0; x < w; ++x) img.SetPixel(x, y, fmt == CAIRO_FORMAT_RGB24 ? (row[x] | 0xFF000000u) : row[x]);
    }
    return img;
}

// A read cursor over borrowed bytes; the vector must outlive the read.
struct PngReader {
    const std::vector<uint8_t>* data;
    size_t pos = 0;
};

// Delivers the full length or fails. With 10 bytes of data and pos at 8, a request for 4 is an
// error, which is how a truncated file reaches FromPng as a bad status.
cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length) {
    auto* r = static_cast<PngReader*>(closure);
    if (r->pos + length > r->data->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, r->data->data() + r->pos, length);
    r->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t WritePng(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// A surface viewing the image's pixels (same layout as cairo's ARGB32 when
// the stride matches, which holds for 4-byte pixels).
SurfacePtr ViewSurface(const Image& img, std::vector<uint32_t>& copy) {
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, img.Width());
    // The returned surface points into copy and does not own it, so copy must neither be resized
    // nor die before the surface. ToPng declares copy first so that it is destroyed last.
    copy.assign(static_cast<size_t>(stride / 4) * img.Height(), 0);
    for (int y = 0; y < img.Height(); ++y)
        std::memcpy(&copy[static_cast<size_t>(y) * (stride / 4)], &img.Pixels()[static_cast<size_t>(y) * img.Width()],
                    static_cast<size_t>(img.Width()) * 4);
    return SurfacePtr(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(copy.data()),
                                                          CAIRO_FORMAT_ARGB32, img.Width(), img.Height(), stride));
}

}  // namespace

// Negative sizes become 0. The members are initialised in declaration order, so pixels_ is sized
// from the clamped values.
Image::Image(int width, int height, uint32_t fill)
    : width_(width < 0 ? 0 : width), height_(height < 0 ? 0 : height),
      pixels_(static_cast<size_t>(width_) * height_, fill) {}

Image Image::LoadFromFile(const std::string& path) {
    std::error_code ec;
    // The error_code overload reports trouble as false instead of throwing, so a directory or an
    // inaccessible path gets the same message as a missing file.
    if (!std::filesystem::is_regular_file(path, ec))
        throw EReportError("Arquivo de imagem não encontrado: \"" + path + "\"");
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) throw EReportError("Não foi possível ler o arquivo de imagem: \"" + path + "\"");
    try {
        return FromBytes(data);
    } catch (const EReportError& e) {
        // FromBytes knows only the bytes, so the path is added to its message here.
        throw EReportError(e.Message + ": \"" + path + "\"");
    }
}

Image Image::FromPng(const std::vector<uint8_t>& png) {
    PngReader r{&png};
    SurfacePtr s(cairo_image_surface_create_from_png_stream(ReadPng, &r));
    // On failure cairo returns a surface in an error state, not null, so the status must be
    // checked before any pixel is read.
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) throw EReportError("Imagem PNG inválida");
    return FromSurface(s.get());
}

bool Image::IsDark(int x, int y) const {
    uint32_t p = Pixel(x, y);
    // Premultiplied over white: white contributes (255 - alpha).
    unsigned a = p >> 24;
    unsigned r = ((p >> 16) & 0xFF) + (255 - a), g = ((p >> 8) & 0xFF) + (255 - a), b = (p & 0xFF) + (255 - a);
    // The weights add up to 1000, which keeps the result in 0 to 255. Opaque grey 127 is dark and
    // 128 is not; a fully transparent pixel gives 255 and counts as white.
    return (r * 299 + g * 587 + b * 114) / 1000 < 128;
}

std::vector<uint8_t> Image::ToPng() const {
    if (Empty()) throw EReportError("Imagem vazia");
    std::vector<uint32_t> copy;
    SurfacePtr s = ViewSurface(*this, copy);
    std::vector<uint8_t> out;
    if (cairo_surface_write_to_png_stream(s.get(), WritePng, &out) != CAIRO_STATUS_SUCCESS)
        throw EReportError("Não foi possível gerar a imagem PNG");
    return out;
}

// Encoding finishes before the file is touched, so a picture that cannot be encoded leaves an
// existing file as it was.
void Image::SavePng(const std::string& path) const {
    std::vector<uint8_t> png = ToPng();
    WriteFileAtomic(path, std::string(png.begin(), png.end()));
}

Image Image::Monochrome() const {
    Image out(width_, height_, 0xFFFFFFFFu);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (IsDark(x, y)) out.SetPixel(x, y, 0xFF000000u);
    return out;
}

Image Image::Crop(int x, int y, int width, int height) const {
    // A negative origin is cut off the size before moving to 0: x = -5 with width 20 becomes x = 0
    // with width 15. This has to precede the right and bottom limits, which rely on the corrected
    // origin. A rectangle wholly outside ends with a size of zero or less and returns an empty
    // Image.
    if (x < 0) { width += x; x = 0; }
    if (y < 0) { height += y; y = 0; }
    if (x + width > width_) width = width_ - x;
    if (y + height > height_) height = height_ - y;
    if (width <= 0 || height <= 0) return Image();
    Image out(width, height, 0);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) out.SetPixel(i, j, Pixel(x + i, y + j));
    return out;
}

Image Image::Scaled(int width, int height) const {
    if (width <= 0 || height <= 0 || Empty()) return Image();
    Image out(width, height, 0);
    for (int j = 0; j < height; ++j) {
        // Rounds down, so the source index stays below the source size: 3 rows stretched to 6 are
        // read as 0, 0, 1, 1, 2, 2. The product is taken in long long because it could overflow an
        // int.
        int sy = static_cast<int>(static_cast<long long>(j) * height_ / height);
        for (int i = 0; i < width; ++i)
            out.SetPixel(i, j, Pixel(static_cast<int>(static_cast<long long>(i) * width_ / width), sy));
    }
    return out;
}

}  // namespace report
