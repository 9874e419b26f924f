#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "platform/report/error.h"
#include "platform/report/image.h"
#include "test_support.h"

using namespace report;
using report_test::TempDir;

namespace {

void Put32(std::vector<uint8_t>& d, uint32_t v) {
    for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& d, uint16_t v) {
    d.push_back(static_cast<uint8_t>(v));
    d.push_back(static_cast<uint8_t>(v >> 8));
}

// A Windows bitmap of w x h, bottom-up, with the given pixel rows (top row
// first, already padded) and palette.
std::vector<uint8_t> Bmp(int w, int h, int bpp, const std::vector<std::vector<uint8_t>>& rowsTopFirst,
                         const std::vector<uint32_t>& palette = {}) {
    std::vector<uint8_t> d{'B', 'M'};
    uint32_t offset = 54 + static_cast<uint32_t>(palette.size()) * 4;
    Put32(d, 0);
    Put32(d, 0);
    Put32(d, offset);
    Put32(d, 40);
    Put32(d, static_cast<uint32_t>(w));
    Put32(d, static_cast<uint32_t>(h));
    Put16(d, 1);
    Put16(d, static_cast<uint16_t>(bpp));
    Put32(d, 0);
    Put32(d, 0);
    Put32(d, 2835);
    Put32(d, 2835);
    Put32(d, static_cast<uint32_t>(palette.size()));
    Put32(d, 0);
    for (uint32_t c : palette) Put32(d, c);
    for (auto it = rowsTopFirst.rbegin(); it != rowsTopFirst.rend(); ++it) d.insert(d.end(), it->begin(), it->end());
    return d;
}

std::vector<uint8_t> Jpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    for (int x = 0; x < w; ++x) row[x * 3] = r, row[x * 3 + 1] = g, row[x * 3 + 2] = b;
    while (c.next_scanline < c.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<uint8_t> out(buf, buf + size);
    jpeg_destroy_compress(&c);
    free(buf);
    return out;
}

}  // namespace

TEST(ImageCodecs, BmpJpegAndPngAreRead) {
    // 24-bit: red, green on the top row; blue, white below (rows padded to 4 bytes).
    Image bmp = Image::FromBytes(Bmp(2, 2, 24, {{0, 0, 255, 0, 255, 0, 0, 0}, {255, 0, 0, 255, 255, 255, 0, 0}}));
    ASSERT_EQ(bmp.Width(), 2);
    EXPECT_EQ(bmp.Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(bmp.Pixel(1, 0), 0xFF00FF00u);
    EXPECT_EQ(bmp.Pixel(0, 1), 0xFF0000FFu);
    EXPECT_EQ(bmp.Pixel(1, 1), 0xFFFFFFFFu);
    // 1-bit monochrome with a palette: bits 1,0,1 on a 3-pixel row.
    Image mono = Image::FromBytes(Bmp(3, 1, 1, {{0xA0, 0, 0, 0}}, {0x000000, 0xFFFFFF}));
    EXPECT_EQ(mono.Pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(mono.Pixel(1, 0), 0xFF000000u);
    EXPECT_EQ(mono.Pixel(2, 0), 0xFFFFFFFFu);

    Image jpg = Image::FromBytes(Jpeg(16, 8, 200, 30, 30));
    ASSERT_EQ(jpg.Width(), 16);
    ASSERT_EQ(jpg.Height(), 8);
    uint32_t p = jpg.Pixel(8, 4);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 200, 8);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 30, 8);

    TempDir dir;
    bmp.SavePng(dir.File("a.png"));
    Image back = Image::LoadFromFile(dir.File("a.png"));
    EXPECT_EQ(back.Pixels(), bmp.Pixels());
    std::vector<uint8_t> jpegBytes = Jpeg(4, 4, 0, 0, 0);
    std::ofstream(dir.File("logo.jpg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(jpegBytes.data()), static_cast<std::streamsize>(jpegBytes.size()));
    EXPECT_EQ(Image::LoadFromFile(dir.File("logo.jpg")).Width(), 4);
}

TEST(ImageCodecs, BrokenPicturesAreRefused) {
    std::vector<uint8_t> truncated = Bmp(2, 2, 24, {{0, 0, 255, 0, 255, 0, 0, 0}, {255, 0, 0, 255, 255, 255, 0, 0}});
    truncated.resize(60);
    EXPECT_THROW(Image::FromBytes(truncated), EReportError);
    std::vector<uint8_t> jpg = Jpeg(8, 8, 1, 2, 3);
    jpg.resize(jpg.size() / 3);
    EXPECT_THROW(Image::FromBytes(jpg), EReportError);
    EXPECT_THROW(Image::FromBytes({'G', 'I', 'F', '8', '9', 'a'}), EReportError);
    EXPECT_THROW(Image::FromBytes({}), EReportError);
}

TEST(ImageCodecs, MonochromeAndCrop) {
    Image img(4, 2, 0xFFFFFFFFu);
    img.SetPixel(1, 0, 0xFF202020u);  // dark grey
    img.SetPixel(2, 0, 0xFFC0C0C0u);  // light grey
    Image m = img.Monochrome();
    EXPECT_EQ(m.Pixel(1, 0), 0xFF000000u);
    EXPECT_EQ(m.Pixel(2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(m.Pixel(0, 1), 0xFFFFFFFFu);
    Image c = img.Crop(1, 0, 10, 1);  // clipped to the picture
    EXPECT_EQ(c.Width(), 3);
    EXPECT_EQ(c.Height(), 1);
    EXPECT_EQ(c.Pixel(0, 0), 0xFF202020u);
    EXPECT_TRUE(img.Crop(5, 5, 2, 2).Empty());

    // Stretched: each target pixel takes the nearest source pixel.
    Image w = img.Scaled(8, 1);
    EXPECT_EQ(w.Width(), 8);
    EXPECT_EQ(w.Pixel(2, 0), 0xFF202020u);
    EXPECT_EQ(w.Pixel(3, 0), 0xFF202020u);
    EXPECT_EQ(w.Pixel(4, 0), 0xFFC0C0C0u);
    Image n = img.Scaled(2, 2);
    EXPECT_EQ(n.Pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(n.Pixel(1, 0), 0xFFC0C0C0u);
    EXPECT_TRUE(img.Scaled(0, 3).Empty());
}
