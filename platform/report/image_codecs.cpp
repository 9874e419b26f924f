// Decoders of the picture formats the library meets besides PNG: Windows
// bitmaps (logos kept in BLOB columns were written as BMP) and JPEG.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/report/error.h"
#include "platform/report/image.h"

namespace report {

namespace {

// Little-endian read with no bounds check; the caller must know that at + 3 is inside the data.
// The last byte is widened first, so that a value of 0x80 or more is not shifted into the sign bit
// of an int.
uint32_t U32(const std::vector<uint8_t>& d, size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& d, size_t at) { return static_cast<uint16_t>(d[at] | (d[at + 1] << 8)); }

Image DecodeBmp(const std::vector<uint8_t>& d) {
    auto bad = [] { return EReportError("Imagem BMP inválida ou não suportada"); };
    // 54 bytes are the 14-byte file header plus the 40-byte info header, which covers all the
    // fixed fields read below.
    if (d.size() < 54) throw bad();
    uint32_t offset = U32(d, 10), header = U32(d, 14);
    if (header < 40) throw bad();
    int32_t width = static_cast<int32_t>(U32(d, 18)), height = static_cast<int32_t>(U32(d, 22));
    uint16_t bpp = U16(d, 28);
    uint32_t compression = U32(d, 30), colors = U32(d, 46);
    // A negative height marks rows stored from the top down; the usual order is bottom up.
    bool topDown = height < 0;
    if (topDown) height = -height;
    // BI_RGB, or BI_BITFIELDS with the usual 32-bit layout.
    if (width <= 0 || height <= 0 || width > 20000 || height > 20000) throw bad();
    if (!(compression == 0 || (compression == 3 && bpp == 32))) throw bad();
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) throw bad();
    std::vector<uint32_t> palette;
    if (bpp <= 8) {
        // A colour count of 0 means the full palette, for example 16 entries at 4 bits per pixel.
        uint32_t n = colors ? colors : (1u << bpp);
        size_t at = 14 + header;
        if (n > 256 || at + n * 4 > d.size()) throw bad();
        for (uint32_t i = 0; i < n; ++i) palette.push_back(0xFF000000u | (d[at + i * 4 + 2] << 16) | (d[at + i * 4 + 1] << 8) | d[at + i * 4]);
    }
    // Rows are padded to 4 bytes. At 24 bits a width of 5 needs 120 bits, so (120 + 31) / 32 = 4
    // words, or 16 bytes for 15 bytes of pixels.
    size_t stride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
    // Checks the whole pixel block once, since the loops below do not test each row.
    if (offset + stride * static_cast<size_t>(height) > d.size()) throw bad();
    Image img(width, height, 0xFFFFFFFFu);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = d.data() + offset + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            uint32_t px;
            switch (bpp) {
                // The fourth byte is ignored and the pixel made opaque.
                case 32: px = 0xFF000000u | (row[x * 4 + 2] << 16) | (row[x * 4 + 1] << 8) | row[x * 4]; break;
                case 24: px = 0xFF000000u | (row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3]; break;
                default: {
                    size_t bit = static_cast<size_t>(x) * bpp;
                    // The leftmost pixel sits in the high bits. At 4 bits, x = 3 starts at bit 12,
                    // so byte 1 is shifted by 8 - 4 - 4 = 0 and its low half is the index.
                    unsigned v = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                    // The palette can be shorter than the bit depth allows, so an index may point
                    // past its end.
                    if (v >= palette.size()) throw bad();
                    px = palette[v];
                }
            }
            img.SetPixel(x, y, px);
        }
    }
    return img;
}

// mgr must stay the first member, because JpegFail casts libjpeg's pointer to it back to the whole
// struct.
struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

// libjpeg requires that error_exit not return, so this jumps back to the setjmp in DecodeJpeg.
void JpegFail(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    longjmp(err->jump, 1);
}

Image DecodeJpeg(const std::vector<uint8_t>& d) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    // Must follow jpeg_std_error, which fills in all the handlers and would overwrite this one.
    err.mgr.error_exit = JpegFail;
    // Objects live from before the jump point; after a jump only the
    // exception is raised, none of them is read.
    std::vector<uint8_t> line;
    Image result;
    Image* out = &result;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        throw EReportError("Imagem JPEG inválida");
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, d.data(), static_cast<unsigned long>(d.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Has to stand between reading the header, which sets the default output format, and starting
    // decompression, which fixes it.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    // The size limit is the one DecodeBmp uses, and it is tested before the pixels are allocated.
    // This throw bypasses the jump, so it frees the decoder itself.
    if (cinfo.output_components != 3 || cinfo.output_width > 20000 || cinfo.output_height > 20000) {
        jpeg_destroy_decompress(&cinfo);
        throw EReportError("Imagem JPEG não suportada");
    }
    *out = Image(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), 0xFFFFFFFFu);
    line.resize(static_cast<size_t>(cinfo.output_width) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = line.data();
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        int y = static_cast<int>(cinfo.output_scanline);
        jpeg_read_scanlines(&cinfo, &row, 1);
        for (unsigned x = 0; x < cinfo.output_width; ++x)
            out->SetPixel(static_cast<int>(x), y,
                          0xFF000000u | (line[x * 3] << 16) | (line[x * 3 + 1] << 8) | line[x * 3 + 2]);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return result;
}

}  // namespace

// Goes by the leading bytes alone, so a file's extension has no influence. Each length test comes
// before its bytes are read, and empty or very short data falls through to the final error.
Image Image::FromBytes(const std::vector<uint8_t>& data) {
    if (data.size() >= 8 && std::memcmp(data.data(), "\x89PNG\r\n\x1a\n", 8) == 0) return FromPng(data);
    if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return DecodeJpeg(data);
    if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') return DecodeBmp(data);
    throw EReportError("Formato de imagem não suportado (esperado PNG, JPEG ou BMP)");
}

}  // namespace report
