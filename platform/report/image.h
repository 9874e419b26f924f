// A raster picture in memory: 32-bit premultiplied ARGB pixels, the layout
// cairo draws from. Logos are read from PNG files; bar codes, QR codes and
// rendered pages come back as Images that callers may save or inspect.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace report {

class Image {
public:
    Image() = default;
    Image(int width, int height, uint32_t fill = 0xFFFFFFFFu);

    // Reads a PNG, JPEG or BMP file (told apart by their signatures). A
    // missing or unreadable file raises EReportError naming the path.
    static Image LoadFromFile(const std::string& path);
    // The same from bytes in memory (a picture read from a BLOB column).
    static Image FromBytes(const std::vector<uint8_t>& data);
    static Image FromPng(const std::vector<uint8_t>& png);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    uint32_t Pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    void SetPixel(int x, int y, uint32_t argb) { pixels_[static_cast<size_t>(y) * width_ + x] = argb; }
    // True when the pixel is nearer black than white (alpha over white).
    bool IsDark(int x, int y) const;

    const std::vector<uint32_t>& Pixels() const { return pixels_; }
    std::vector<uint32_t>& Pixels() { return pixels_; }

    // Writes through a temporary file renamed into place: a failed write
    // leaves no partial file at `path`.
    void SavePng(const std::string& path) const;
    std::vector<uint8_t> ToPng() const;

    // Black and white only: each pixel by IsDark (a monochrome bitmap).
    Image Monochrome() const;
    // A copy of a rectangle, clipped to the picture.
    Image Crop(int x, int y, int width, int height) const;
    // The picture stretched (or shrunk) to a new size, nearest pixel, as a
    // bitmap copied onto a rectangle of another size.
    Image Scaled(int width, int height) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;  // row-major, stride = width
};

}  // namespace report
