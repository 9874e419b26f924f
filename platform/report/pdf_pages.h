// The pages of a PDF file as pictures, for the preview of documents the
// library did not lay out itself (a DANFE made by the fiscal component, the
// manager's PDF, merged files). Poppler reads and rasterises them; the
// result is the same Image the page model renders to.
#pragma once

#include <memory>
#include <string>

#include "platform/report/image.h"

namespace report {

class PdfPages {
public:
    // Reads the file; one that is missing, damaged, locked by a password or
    // without pages raises EReportError naming it.
    explicit PdfPages(const std::string& path);
    ~PdfPages();
    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

    const std::string& Path() const { return path_; }
    int PageCount() const;
    // The page as shown (its rotation applied), in millimetres; 0-based.
    double WidthMm(int page) const;
    double HeightMm(int page) const;
    // The page on white paper at the resolution given.
    Image Render(int page, double dpi) const;

private:
    struct Impl;
    std::string path_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace report
