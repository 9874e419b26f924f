// Linear bar codes as exact geometry. A BarCode is a run of element widths
// in millimetres, alternating bar and space and beginning with a bar, plus
// the quiet zones either side; the page model draws it as filled rectangles
// so the printed widths are exactly these, at any resolution.
//
// Interleaved 2 of 5 carries the 44-digit bank-slip code (narrow/wide ratio,
// start "0000" and stop "100" of the FEBRABAN slip); Code 128 carries
// alphanumeric keys. Both refuse input they cannot encode with EReportError.
// A reader finds where a symbol begins and ends by the blank either side of
// it: both symbologies ask for at least ten narrow elements (modules) of
// it, and the symbols made here always carry that much inside Width(), so a
// layout that keeps its other marks out of Width() keeps the code readable.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/report/error.h"

namespace report {

class Image;

struct Bar {
    double x = 0;      // mm from the left edge of the symbol, quiet zone included
    double width = 0;  // mm
};

struct BarCode {
    std::vector<double> elements;  // mm, bar, space, bar, ... (starts and ends with a bar)
    double quietZone = 0;          // mm, left and right
    double height = 0;             // mm
    std::string text;              // the encoded data, for a human-readable line

    // Width of the bars alone and of the whole symbol with its quiet zones.
    double BarsWidth() const;
    double Width() const { return BarsWidth() + 2 * quietZone; }
    // The dark elements placed left to right.
    std::vector<Bar> Bars() const;
};

// The least quiet zone of either symbology, in narrow elements.
constexpr int kMinQuietModules = 10;

// The slip defaults: 0.254 mm narrow bars and a 1:3 ratio give the 103 mm
// of a 44-digit code; 13 mm high; quiet zones well above ten narrow widths.
// A quiet zone under ten narrow widths raises.
struct ItfOptions {
    double narrow = 0.254;  // mm
    double ratio = 3.0;     // wide = narrow * ratio (2.25 to 3)
    double height = 13.0;   // mm
    double quietZone = 5.0; // mm
};

// The element pattern of Interleaved 2 of 5 as "0" (narrow) and "1" (wide):
// start "0000", the digits interleaved two at a time (the first of a pair
// gives the bars, the second the spaces), stop "100". An empty text, a
// non-digit or an odd number of digits raises EReportError; callers whose
// rules pad an odd count with a leading zero do so before calling.
std::string ItfElements(std::string_view digits);

BarCode MakeItf(std::string_view digits, const ItfOptions& options = {});

struct Code128Options {
    double module = 0.25;                  // mm, the narrowest element
    double height = 10.0;                  // mm
    int quietModules = kMinQuietModules;   // modules left and right; fewer raises
};

// Code 128 with the shortest mix of code sets B and C (runs of four or more
// digits in C). Accepts printable ASCII (32-126); anything else raises.
BarCode MakeCode128(std::string_view text, const Code128Options& options = {});
// The Code 128 of the text in a space `width` mm wide: the widest module up
// to `maxModule` with which the bars and their ten-module quiet zones fit.
// A width that would need a module under kMinCode128Module raises: finer
// bars are more than an office printer and a hand reader can be relied on for.
constexpr double kMinCode128Module = 0.25;  // mm

BarCode FitCode128(std::string_view text, double width, double height, double maxModule = 0.3);
// The symbol values (start, data, check digit, stop) chosen for a text:
// what the encoder decided, for tests and for other renderers.
std::vector<int> Code128Values(std::string_view text);

// A raster of a 0/1 element pattern (as ItfElements gives), for callers that
// need a bitmap at device pixels: narrow and wide widths in pixels, bars
// black on white, no quiet zone.
Image RasterizeElements(std::string_view pattern, int narrowPx, int widePx, int heightPx);

}  // namespace report
