// The page model every printed output is built on: a Document of Pages, each
// a list of drawing items placed in millimetres from the top-left corner.
// Renderers (render.h) turn it into PDF, PNG or a preview; builders (the
// banded engine, the dot-matrix component, the slip layouts) only fill it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/report/barcode.h"
#include "platform/report/image.h"
#include "platform/report/qrcode.h"

namespace report {

struct Color {
    double r = 0, g = 0, b = 0;
    static Color Black() { return {0, 0, 0}; }
    static Color White() { return {1, 1, 1}; }
    static Color Silver() { return {0.75, 0.75, 0.75}; }
    static Color Rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
    bool operator==(const Color&) const = default;
};

struct Font {
    std::string Name = "Arial";  // any family fontconfig knows; missing ones are substituted
    double Size = 10;             // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    double HorizontalScale = 1;   // 2 for double-width print, below 1 for condensed
    Color color = Color::Black();
};

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;  // mm
    double Right() const { return x + w; }
    double Bottom() const { return y + h; }
};

enum class Align { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextItem {
    Rect box;
    std::string text;  // UTF-8; "\n" starts a new line
    Font font;
    Align align = Align::Left;
    VAlign valign = VAlign::Top;
    bool wordWrap = false;  // break lines at blanks to fit the box width
    bool clip = true;       // nothing is drawn outside the box
    std::optional<Color> background;
};

struct LineItem {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // mm
    double width = 0.2;                      // mm
    Color color = Color::Black();
};

struct RectItem {
    Rect box;
    double lineWidth = 0.2;  // mm; 0 draws no frame
    Color line = Color::Black();
    std::optional<Color> fill;
};

struct ImageItem {
    Rect box;
    std::shared_ptr<const Image> image;  // stretched into the box
    bool keepAspect = false;             // when set, fitted and centred instead
    bool pixelated = false;              // scale without smoothing (bitmaps of bars and modules)
};

struct BarCodeItem {
    double x = 0, y = 0;  // mm, top-left of the symbol including its left quiet zone
    BarCode code;         // drawn at its own widths and height
};

struct QrItem {
    Rect box;     // the module matrix (quiet zone included) is scaled into the box
    QrCode code;  // square modules: the matrix is centred in a non-square box
};

using Item = std::variant<TextItem, LineItem, RectItem, ImageItem, BarCodeItem, QrItem>;

struct PageSize {
    double width = 210, height = 297;  // mm
    static PageSize A4() { return {210, 297}; }
    static PageSize A4Landscape() { return {297, 210}; }
    static PageSize Custom(double widthMm, double heightMm) { return {widthMm, heightMm}; }
    bool Landscape() const { return width > height; }
};

class Page {
public:
    explicit Page(PageSize size = PageSize::A4()) : size_(size) {}
    const PageSize& Size() const { return size_; }
    double Width() const { return size_.width; }
    double Height() const { return size_.height; }

    TextItem& AddText(const Rect& box, std::string text, const Font& font = {}, Align align = Align::Left);
    LineItem& AddLine(double x1, double y1, double x2, double y2, double width = 0.2);
    RectItem& AddRect(const Rect& box, double lineWidth = 0.2);
    // Reads the file now: a missing file raises EReportError.
    ImageItem& AddImageFile(const Rect& box, const std::string& path);
    ImageItem& AddImage(const Rect& box, std::shared_ptr<const Image> image);
    BarCodeItem& AddBarCode(double x, double y, BarCode code);
    QrItem& AddQr(const Rect& box, QrCode code);
    void Add(Item item) { items_.push_back(std::move(item)); }

    const std::vector<Item>& Items() const { return items_; }
    std::vector<Item>& Items() { return items_; }

private:
    PageSize size_;
    std::vector<Item> items_;
};

class Document {
public:
    std::string Title;   // the preview's caption and the print job's name
    std::string Author;  // PDF metadata

    Page& AddPage(PageSize size = PageSize::A4());
    size_t PageCount() const { return pages_.size(); }
    Page& GetPage(size_t i) { return pages_.at(i); }
    const Page& GetPage(size_t i) const { return pages_.at(i); }
    const std::vector<Page>& Pages() const { return pages_; }
    std::vector<Page>& Pages() { return pages_; }
    void Append(const Document& other);

private:
    std::vector<Page> pages_;
};

// Conversions for layouts drawn in design pixels (96 per inch) or points.
constexpr double MmPerInch = 25.4;
inline double PxToMm(double px) { return px * MmPerInch / 96.0; }
inline double MmToPx(double mm) { return mm * 96.0 / MmPerInch; }
inline double PtToMm(double pt) { return pt * MmPerInch / 72.0; }

}  // namespace report
