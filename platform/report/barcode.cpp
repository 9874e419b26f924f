// Bar code encoders. The element widths are computed in millimetres here so
// that every renderer (PDF, PNG, preview) draws the same bars.
#include "platform/report/barcode.h"

#include <algorithm>
#include <numeric>

#include "platform/report/image.h"

namespace report {

double BarCode::BarsWidth() const { return std::accumulate(elements.begin(), elements.end(), 0.0); }

std::vector<Bar> BarCode::Bars() const {
    std::vector<Bar> out;
    out.reserve(elements.size() / 2 + 1);
    double x = quietZone;
    for (size_t i = 0; i < elements.size(); ++i) {
        if (i % 2 == 0) out.push_back({x, elements[i]});
        x += elements[i];
    }
    return out;
}

// ---------------------------------------------------------------------------
// Interleaved 2 of 5

namespace {

const char* const kItfDigit[10] = {"00110", "10001", "01001", "11000", "00101",
                                   "10100", "01100", "00011", "10010", "01010"};

}  // namespace

std::string ItfElements(std::string_view digits) {
    if (digits.empty()) throw EReportError("Código de barras vazio");
    for (char c : digits)
        if (c < '0' || c > '9')
            throw EReportError("Código de barras Interleaved 2 of 5 só aceita dígitos: \"" +
                               std::string(digits) + "\"");
    if (digits.size() % 2 != 0)
        throw EReportError("Código de barras Interleaved 2 of 5 precisa de um número par de dígitos (" +
                           std::to_string(digits.size()) + ")");
    std::string out = "0000";
    out.reserve(4 + digits.size() * 5 + 3);
    for (size_t i = 0; i < digits.size(); i += 2) {
        const char* bars = kItfDigit[digits[i] - '0'];
        const char* spaces = kItfDigit[digits[i + 1] - '0'];
        for (int k = 0; k < 5; ++k) {
            out += bars[k];
            out += spaces[k];
        }
    }
    out += "100";
    return out;
}

BarCode MakeItf(std::string_view digits, const ItfOptions& options) {
    if (options.narrow <= 0 || options.ratio < 2.0 || options.height <= 0 ||
        options.quietZone < kMinQuietModules * options.narrow - 1e-9)
        throw EReportError("Parâmetros inválidos para o código de barras Interleaved 2 of 5");
    std::string pattern = ItfElements(digits);
    BarCode code;
    code.text = std::string(digits);
    code.height = options.height;
    code.quietZone = options.quietZone;
    code.elements.reserve(pattern.size());
    const double wide = options.narrow * options.ratio;
    for (char e : pattern) code.elements.push_back(e == '1' ? wide : options.narrow);
    return code;
}

// ---------------------------------------------------------------------------
// Code 128

namespace {

// Widths of bar, space, bar, space, bar, space in modules for values 0-105;
// 106 is the stop (seven elements).
const char* const kCode128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int kStartB = 104, kStartC = 105, kCodeB = 100, kCodeC = 99, kStop = 106;

size_t DigitRun(std::string_view s, size_t from) {
    size_t n = 0;
    while (from + n < s.size() && s[from + n] >= '0' && s[from + n] <= '9') ++n;
    return n;
}

}  // namespace

std::vector<int> Code128Values(std::string_view text) {
    if (text.empty()) throw EReportError("Código de barras vazio");
    for (char c : text)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
            throw EReportError("Código de barras Code 128 só aceita caracteres ASCII imprimíveis");

    std::vector<int> values;
    bool setC;
    size_t run = DigitRun(text, 0);
    setC = (run >= 4) || (run == text.size() && run % 2 == 0);
    values.push_back(setC ? kStartC : kStartB);
    size_t i = 0;
    while (i < text.size()) {
        if (setC) {
            if (DigitRun(text, i) >= 2) {
                values.push_back((text[i] - '0') * 10 + (text[i + 1] - '0'));
                i += 2;
                continue;
            }
            values.push_back(kCodeB);
            setC = false;
            continue;
        }
        run = DigitRun(text, i);
        // Switching to C pays for six digits inside the text, four at its end;
        // an odd run keeps its first digit in B.
        bool atEnd = i + run == text.size();
        if (run >= 6 || (atEnd && run >= 4)) {
            if (run % 2 == 1) {
                values.push_back(text[i] - 32);
                ++i;
            }
            values.push_back(kCodeC);
            setC = true;
            continue;
        }
        values.push_back(text[i] - 32);
        ++i;
    }
    long sum = values[0];
    for (size_t k = 1; k < values.size(); ++k) sum += static_cast<long>(values[k]) * static_cast<long>(k);
    values.push_back(static_cast<int>(sum % 103));
    values.push_back(kStop);
    return values;
}

BarCode MakeCode128(std::string_view text, const Code128Options& options) {
    if (options.module <= 0 || options.height <= 0 || options.quietModules < kMinQuietModules)
        throw EReportError("Parâmetros inválidos para o código de barras Code 128");
    BarCode code;
    code.text = std::string(text);
    code.height = options.height;
    code.quietZone = options.quietModules * options.module;
    for (int v : Code128Values(text))
        for (const char* p = kCode128[v]; *p; ++p) code.elements.push_back((*p - '0') * options.module);
    return code;
}

BarCode FitCode128(std::string_view text, double width, double height, double maxModule) {
    Code128Options o;
    o.module = 1;
    o.height = height;
    const double modulos = MakeCode128(text, o).Width();
    o.module = std::min(maxModule, width / modulos);
    if (o.module < kMinCode128Module - 1e-9)
        throw EReportError("O código de barras de \"" + std::string(text) + "\" não cabe em " +
                           std::to_string(static_cast<int>(width)) + " mm com suas margens claras");
    return MakeCode128(text, o);
}

Image RasterizeElements(std::string_view pattern, int narrowPx, int widePx, int heightPx) {
    if (narrowPx <= 0 || widePx <= 0 || heightPx <= 0)
        throw EReportError("Parâmetros inválidos para a imagem do código de barras");
    int width = 0;
    for (char e : pattern) width += e == '1' ? widePx : narrowPx;
    Image img(width, heightPx, 0xFFFFFFFFu);
    int x = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        int w = pattern[i] == '1' ? widePx : narrowPx;
        if (i % 2 == 0)
            for (int y = 0; y < heightPx; ++y)
                for (int k = 0; k < w; ++k) img.SetPixel(x + k, y, 0xFF000000u);
        x += w;
    }
    return img;
}

}  // namespace report
