// The rtl's parsing and formatting of typed values: numbers, amounts,
// dates and times in the pt-BR settings, ISO 8601 texts from peers, masks,
// amounts in words and the 8-bit encodings of files and peers. The input is
// a text and a mask (cut at a NUL byte).
#include <cmath>
#include <cstring>

#include "fuzz.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/extenso.h"
#include "platform/rtl/format.h"
#include "platform/rtl/mask.h"
#include "platform/rtl/strings.h"

namespace {

template <class F>
void Tenta(F&& f) {
    try {
        f();
    } catch (const rtl::Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> p = fuzz::Partes(data, size, 2);
    const std::string& texto = p[0];
    const std::string& mascara = p[1].substr(0, 256);

    double numero = 0;
    Tenta([&] { numero = rtl::StrToFloat(texto); });
    Tenta([&] { rtl::StrToCurr(texto); });
    Tenta([&] { rtl::StrToInt64(texto); });
    Tenta([&] { rtl::StrToInt(texto); });
    Tenta([&] { rtl::StrToBool(texto); });
    rtl::TDateTime instante = 0;
    Tenta([&] { instante = rtl::StrToDateTime(texto); });
    Tenta([&] { rtl::StrToDate(texto); });
    Tenta([&] { rtl::StrToTime(texto); });
    Tenta([&] { instante = rtl::ISO8601ToDate(texto); });
    // A value the text gave formats with any mask, or raises.
    Tenta([&] { rtl::FormatFloat(mascara, numero); });
    Tenta([&] { rtl::FloatToStr(numero); });
    Tenta([&] { rtl::FormatDateTime(mascara, instante); });
    Tenta([&] { rtl::DateToISO8601(instante, 0); });
    Tenta([&] { rtl::ValorPorExtenso(numero); });
    if (size >= sizeof(double)) {
        // Any bit pattern as an instant or an amount: a result or the conversion error.
        double bruto;
        int64_t inteiro;
        std::memcpy(&bruto, data, sizeof bruto);
        std::memcpy(&inteiro, data, sizeof inteiro);
        Tenta([&] { rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss.zzz", bruto); });
        Tenta([&] { rtl::DateTimeToUnix(bruto); });
        Tenta([&] { rtl::UnixToDateTime(inteiro); });
        Tenta([&] { rtl::FormatFloat("#,##0.00", bruto); });
        Tenta([&] { rtl::ValorPorExtenso(bruto); });
        Tenta([&] { rtl::NumeroPorExtenso(inteiro); });
        Tenta([&] { rtl::IncMonth(bruto, static_cast<int>(inteiro % 100000)); });
    }
    Tenta([&] { rtl::FormatMaskText(mascara, texto); });
    Tenta([&] { rtl::Cp1252ToUtf8(texto); });
    Tenta([&] { rtl::Utf8ToCp1252(texto); });
    Tenta([&] { rtl::Latin1ToUtf8(texto); });
    Tenta([&] { rtl::Utf8ToLatin1(texto); });
    Tenta([&] { rtl::Utf8Encode(rtl::Utf8Decode(texto)); });
    return 0;
}
