#include <gtest/gtest.h>

#include <map>

#include "platform/report/barcode.h"
#include "platform/report/qrcode.h"
#include "platform/report/render.h"
#include "test_support.h"

using namespace report;
using report_test::HaveTool;
using report_test::Quote;
using report_test::Shell;
using report_test::TempDir;

namespace {

const char* const kSlipCode = "23791101600000150501234090000000000100123450";

// Reads Interleaved 2 of 5 back from a row of pixels, independently of the
// encoder: run lengths, narrow/wide split at the middle of the two widths,
// start "0000", then pairs of digits from five bars and five spaces.
std::string DecodeItfRow(const Image& img, int y) {
    std::vector<int> runs;
    int x = 0;
    while (x < img.Width() && !img.IsDark(x, y)) ++x;
    int end = img.Width() - 1;
    while (end > x && !img.IsDark(end, y)) --end;
    while (x <= end) {
        bool dark = img.IsDark(x, y);
        int start = x;
        while (x <= end && img.IsDark(x, y) == dark) ++x;
        runs.push_back(x - start);
    }
    if (runs.size() < 7) return "?";
    int lo = *std::min_element(runs.begin(), runs.end()), hi = *std::max_element(runs.begin(), runs.end());
    double split = (lo + hi) / 2.0;
    std::string e;
    for (int r : runs) e += r > split ? '1' : '0';
    if (e.substr(0, 4) != "0000" || e.substr(e.size() - 3) != "100") return "?";
    std::string body = e.substr(4, e.size() - 7);
    static const std::map<std::string, char> digits = {
        {"00110", '0'}, {"10001", '1'}, {"01001", '2'}, {"11000", '3'}, {"00101", '4'},
        {"10100", '5'}, {"01100", '6'}, {"00011", '7'}, {"10010", '8'}, {"01010", '9'}};
    std::string out;
    for (size_t i = 0; i + 10 <= body.size(); i += 10) {
        std::string a, b;
        for (int k = 0; k < 5; ++k) {
            a += body[i + 2 * k];
            b += body[i + 2 * k + 1];
        }
        auto ia = digits.find(a), ib = digits.find(b);
        if (ia == digits.end() || ib == digits.end()) return "?";
        out += ia->second;
        out += ib->second;
    }
    return out;
}

Image RenderSymbol(const BarCode& code, double dpi) {
    Page page(PageSize::Custom(code.Width() + 10, code.height + 10));
    page.AddBarCode(5, 5, code);
    return RenderPage(page, dpi);
}

std::string Zbar(const std::string& png) { return Shell("zbarimg --quiet --raw " + Quote(png)); }

}  // namespace

TEST(Itf, SlipCodeElementsAndGeometry) {
    std::string e = ItfElements(kSlipCode);
    ASSERT_EQ(e.size(), 4u + 44 * 5 + 3);  // 227 elements
    EXPECT_EQ(e.substr(0, 4), "0000");
    EXPECT_EQ(e.substr(e.size() - 3), "100");
    // First pair "23": bars of 2 (01001) interleaved with spaces of 3 (11000).
    EXPECT_EQ(e.substr(4, 10), "0111000010");

    // At one and three pixels per element the picture is 405 pixels wide.
    Image raster = RasterizeElements(e, 1, 3, 50);
    EXPECT_EQ(raster.Width(), 405);
    EXPECT_EQ(raster.Height(), 50);
    EXPECT_EQ(DecodeItfRow(raster, 25), kSlipCode);

    ItfOptions opt;
    BarCode code = MakeItf(kSlipCode, opt);
    EXPECT_NEAR(code.BarsWidth(), 405 * opt.narrow, 1e-9);
    EXPECT_NEAR(code.Width(), 405 * opt.narrow + 2 * opt.quietZone, 1e-9);
    std::vector<Bar> bars = code.Bars();
    ASSERT_EQ(bars.size(), 114u);  // 2 start + 110 data + 2 stop
    EXPECT_DOUBLE_EQ(bars.front().x, opt.quietZone);
    EXPECT_DOUBLE_EQ(bars.back().width, opt.narrow);  // stop ends "wide bar, space, narrow bar"
    EXPECT_DOUBLE_EQ(bars[bars.size() - 2].width, opt.narrow * opt.ratio);
}

TEST(Itf, RenderedSlipCodeReadsBack) {
    BarCode code = MakeItf(kSlipCode);
    Image img = RenderSymbol(code, 300);
    EXPECT_EQ(DecodeItfRow(img, img.Height() / 2), kSlipCode);

    if (!HaveTool("zbarimg")) GTEST_SKIP() << "zbarimg not installed";
    TempDir dir;
    img.SavePng(dir.File("itf.png"));
    EXPECT_EQ(Zbar(dir.File("itf.png")), std::string(kSlipCode) + "\n");
}

TEST(Itf, RefusesBadInput) {
    struct Case {
        const char* digits;
        const char* message_part;
    } cases[] = {
        {"123", "número par"},
        {"12a4", "só aceita dígitos"},
        {"", "vazio"},
    };
    for (const Case& c : cases) {
        try {
            MakeItf(c.digits);
            ADD_FAILURE() << c.digits;
        } catch (const EReportError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
        }
    }
    ItfOptions bad;
    bad.ratio = 1.5;
    EXPECT_THROW(MakeItf("1234", bad), EReportError);
}

TEST(Code128, ValuesAndDecode) {
    // Symbol widths: every data symbol takes 11 modules, the stop 13.
    BarCode code = MakeCode128("AB1234567890", Code128Options{});
    EXPECT_NEAR(code.BarsWidth() / 0.25, 11.0 * (Code128Values("AB1234567890").size() - 1) + 13, 1e-6);
    // Letters in B, the long digit run in C: start B, A, B, code C, 5 pairs, check, stop.
    std::vector<int> v = Code128Values("AB1234567890");
    ASSERT_EQ(v.size(), 1u + 2 + 1 + 5 + 2);
    EXPECT_EQ(v[0], 104);
    EXPECT_EQ(v[3], 99);
    EXPECT_EQ(v[4], 12);
    // A text of digits only starts in C; an odd run keeps its first digit in B.
    EXPECT_EQ(Code128Values("1234")[0], 105);
    EXPECT_EQ(Code128Values("X12345")[2], 1 + 16);  // "1" in set B
    EXPECT_THROW(Code128Values("ação"), EReportError);

    if (!HaveTool("zbarimg")) GTEST_SKIP() << "zbarimg not installed";
    TempDir dir;
    for (std::string text : {std::string("35200114200166000187550010000000071123456780"), std::string("NF-e 123/A"),
                             std::string("X12345"), std::string("99a")}) {
        RenderSymbol(MakeCode128(text), 300).SavePng(dir.File("c128.png"));
        EXPECT_EQ(Zbar(dir.File("c128.png")), text + "\n");
    }
}

// Both symbologies carry at least ten narrow elements of blank either side
// inside their width, and refuse to be made with less; a key fitted into a
// space takes the widest module with which it fits, no finer than a quarter
// millimetre.
TEST(Code128, QuietZonesAndFittingIntoASpace) {
    const std::string chave = "35200114200166000187550010000000071123456780";
    const BarCode padrao = MakeCode128(chave);
    EXPECT_DOUBLE_EQ(padrao.quietZone, 10 * 0.25);
    EXPECT_DOUBLE_EQ(padrao.Bars().front().x, 10 * 0.25);
    Code128Options curta;
    curta.quietModules = 9;
    EXPECT_THROW(MakeCode128(chave, curta), EReportError);
    ItfOptions itf;
    itf.quietZone = 9 * itf.narrow;
    EXPECT_THROW(MakeItf(kSlipCode, itf), EReportError);
    itf.quietZone = 10 * itf.narrow;
    EXPECT_NO_THROW(MakeItf(kSlipCode, itf));

    // The 44-digit key is 277 modules of bars and 20 of quiet zone.
    struct Caso {
        double largura, maximo, modulo;
    } casos[] = {
        {87, 0.3, 87.0 / 297},  // the DANFE's key frame: the module shrinks to fit
        {79, 0.3, 79.0 / 297},  // the DACTE's
        {140, 0.3, 0.3},        // room to spare: the widest module asked for
        {74.25, 0.3, 0.25},     // just the finest module allowed
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.largura);
        const BarCode b = FitCode128(chave, c.largura, 10, c.maximo);
        EXPECT_NEAR(b.elements.back(), 2 * c.modulo, 1e-9);  // the stop ends in a bar of two modules
        EXPECT_NEAR(b.quietZone, 10 * c.modulo, 1e-9);
        EXPECT_LE(b.Width(), c.largura + 1e-9);
        EXPECT_EQ(b.text, chave);
    }
    EXPECT_THROW(FitCode128(chave, 74, 10), EReportError);
}

TEST(Qr, DecodesToPayload) {
    if (!HaveTool("zbarimg")) GTEST_SKIP() << "zbarimg not installed";
    TempDir dir;
    const std::string pix =
        "00020101021226830014br.gov.bcb.pix2561qrpix.example.com.br/qr/v2/9d36b84f-c70b-478f-b95c-12729b90ca25"
        "5204000053039865802BR5925KORVA SISTEMAS CORPORATIV6009SAO PAULO62070503***63041D3D";
    for (QrLevel level : {QrLevel::L, QrLevel::H}) {
        QrOptions opt;
        opt.level = level;
        opt.quietZone = 1;
        QrCode qr = MakeQr(pix, opt);
        EXPECT_EQ(qr.quietZone, 1);
        // The quiet zone is clear all round.
        for (int i = 0; i < qr.size; ++i) {
            EXPECT_FALSE(qr.Dark(i, 0));
            EXPECT_FALSE(qr.Dark(0, i));
            EXPECT_FALSE(qr.Dark(i, qr.size - 1));
        }
        // Through the page renderer, in a box that is not square.
        Page page(PageSize::Custom(60, 40));
        page.AddQr(Rect{5, 5, 50, 30}, qr);
        SavePagePng(page, 300, dir.File("qr.png"));
        EXPECT_EQ(Zbar(dir.File("qr.png")), pix + "\n");
    }
    // Higher correction of the same data needs more modules.
    QrOptions l, h;
    l.level = QrLevel::L;
    h.level = QrLevel::H;
    EXPECT_LT(MakeQr(pix, l).size, MakeQr(pix, h).size);

    // Bytes are kept as given: a UTF-8 text led by its byte-order mark is read
    // back as UTF-8 (without the mark, decoders guess another code page).
    QrImage(MakeQr("\xEF\xBB\xBF" "Ação nº 5"), 4).SavePng(dir.File("qr2.png"));
    std::string back = Zbar(dir.File("qr2.png"));
    if (back.rfind("\xEF\xBB\xBF", 0) == 0) back.erase(0, 3);
    EXPECT_EQ(back, "Ação nº 5\n");
}

TEST(Qr, RefusesBadInput) {
    EXPECT_THROW(MakeQr(""), EReportError);
    QrOptions v1;
    v1.version = 1;
    EXPECT_THROW(MakeQr(std::string(200, 'x'), v1), EReportError);
    EXPECT_THROW(MakeQr(std::string(5000, 'x')), EReportError);
}
