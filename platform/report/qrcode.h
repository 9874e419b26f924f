// QR codes through libqrencode, byte mode: the caller gives the exact bytes
// (a BOM, if the peer wants one, is part of them), the error-correction
// level and the quiet zone in modules. The result is the module matrix,
// which the page model scales into a box or rasterises at whole pixels.
#pragma once

#include <string_view>
#include <vector>

#include "platform/report/error.h"

namespace report {

class Image;

enum class QrLevel { L, M, Q, H };

struct QrOptions {
    QrLevel level = QrLevel::M;
    int quietZone = 4;  // modules on every side
    int version = 0;    // 0: the smallest that holds the data
};

struct QrCode {
    int size = 0;                  // modules per side, quiet zone included
    int quietZone = 0;
    int version = 0;
    std::vector<unsigned char> modules;  // size*size, 1 = dark

    bool Dark(int x, int y) const { return modules[static_cast<size_t>(y) * size + x] != 0; }
};

// Raises EReportError for empty data or data too long for the version.
QrCode MakeQr(std::string_view bytes, const QrOptions& options = {});

// Black modules on white, `pixelsPerModule` pixels each.
Image QrImage(const QrCode& code, int pixelsPerModule = 1);

}  // namespace report
