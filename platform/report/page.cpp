/*
 * Appends drawing items to a page and pages to a document, handing back a reference to the stored
 * element so that the caller can set the remaining fields. Items and pages live in vectors, so
 * such a reference holds only until the next one is added to the same container.
 */
#include "platform/report/page.h"

namespace report {

TextItem& Page::AddText(const Rect& box, std::string text, const Font& font, Align align) {
    TextItem t;
    t.box = box;
    t.text = std::move(text);
    t.font = font;
    t.align = align;
    items_.push_back(std::move(t));
    return std::get<TextItem>(items_.back());
}

LineItem& Page::AddLine(double x1, double y1, double x2, double y2, double width) {
    items_.push_back(LineItem{x1, y1, x2, y2, width, Color::Black()});
    return std::get<LineItem>(items_.back());
}

RectItem& Page::AddRect(const Rect& box, double lineWidth) {
    RectItem r;
    r.box = box;
    r.lineWidth = lineWidth;
    items_.push_back(r);
    return std::get<RectItem>(items_.back());
}

ImageItem& Page::AddImageFile(const Rect& box, const std::string& path) {
    // The file is loaded before anything is appended, so a failed read leaves the page unchanged.
    return AddImage(box, std::make_shared<const Image>(Image::LoadFromFile(path)));
}

ImageItem& Page::AddImage(const Rect& box, std::shared_ptr<const Image> image) {
    ImageItem i;
    i.box = box;
    i.image = std::move(image);
    items_.push_back(std::move(i));
    return std::get<ImageItem>(items_.back());
}

BarCodeItem& Page::AddBarCode(double x, double y, BarCode code) {
    items_.push_back(BarCodeItem{x, y, std::move(code)});
    return std::get<BarCodeItem>(items_.back());
}

QrItem& Page::AddQr(const Rect& box, QrCode code) {
    items_.push_back(QrItem{box, std::move(code)});
    return std::get<QrItem>(items_.back());
}

Page& Document::AddPage(PageSize size) {
    pages_.emplace_back(size);
    return pages_.back();
}

// Copies the pages, though image items go on sharing their pixels through the shared_ptr. This
// document's Title and Author stay as they are.
void Document::Append(const Document& other) { pages_.insert(pages_.end(), other.pages_.begin(), other.pages_.end()); }

}  // namespace report
