// Formatting throughput of the runtime: the masks every grid and print uses,
// the date masks of every listing, and the parsing of typed amounts.
#include <benchmark/benchmark.h>

#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/mask.h"
#include "platform/rtl/strings.h"

// Each benchmark times a single runtime call, with DoNotOptimize keeping the unused result from
// being dropped. The numeric and date formatters and the rounding get a value that moves on with
// every run, while the parser takes its texts in turn and the mask and upper-case calls repeat one
// constant text.
static void BM_FormatFloat(benchmark::State& state) {
    double v = 1234567.891;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rtl::FormatFloat("###,###,##0.00", v));
        v += 0.01;
    }
}
BENCHMARK(BM_FormatFloat);

static void BM_FormatFloatSections(benchmark::State& state) {
    // Steps of 0.5 are exact in binary: after 10,000 of them the value is -0.125, then 0.375. The
    // run thus begins in the negative section and passes to the positive one without meeting zero.
    double v = -5000.125;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rtl::FormatFloat("#,##0.00;(#,##0.00);'-'", v));
        v += 0.5;
    }
}
BENCHMARK(BM_FormatFloatSections);

static void BM_FloatToStr(benchmark::State& state) {
    double v = 0.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rtl::FloatToStr(v));
        v += 1.1;
    }
}
BENCHMARK(BM_FloatToStr);

static void BM_FormatDateTime(benchmark::State& state) {
    rtl::TDateTime dt = rtl::EncodeDateTime(2024, 1, 31, 10, 20, 30, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", dt));
        // A TDateTime counts days, so this is one second: 10:20:30 becomes 10:20:31.
        dt += 1.0 / 86400.0;
    }
}
BENCHMARK(BM_FormatDateTime);

static void BM_FormatDateTimeLongNames(benchmark::State& state) {
    const rtl::TDateTime first = rtl::EncodeDate(2024, 1, 31);
    const rtl::TDateTime last = rtl::EncodeDate(2099, 12, 31);
    // Whole days from first to last make 27,729 different dates before the round begins again.
    rtl::TDateTime dt = first;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rtl::FormatDateTime("dddd, d 'de' mmmm 'de' yyyy", dt));
        // A day a run, round again before the calendar's end (millions of runs).
        dt = dt < last ? dt + 1 : first;
    }
}
BENCHMARK(BM_FormatDateTimeLongNames);

static void BM_StrToFloat(benchmark::State& state) {
    const std::string texts[] = {"1234,56", "-0,001", "99999999,99", "3"};
    size_t i = 0;
    // The 4 must follow the number of texts above.
    for (auto _ : state) benchmark::DoNotOptimize(rtl::StrToFloatDef(texts[i++ % 4], 0));
}
BENCHMARK(BM_StrToFloat);

static void BM_RoundTo(benchmark::State& state) {
    // 0.125 is an exact tie at two decimals; the steps of 0.001 are inexact in binary and lead
    // away from it.
    double v = 0.125;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rtl::RoundTo(v, -2));
        v += 0.001;
    }
}
BENCHMARK(BM_RoundTo);

static void BM_FormatMaskTextAccessKey(benchmark::State& state) {
    // The key holds its 44 digits alone; the separators come from the mask.
    const std::string key = "35240112345678000190550010000001231000001234";
    for (auto _ : state)
        benchmark::DoNotOptimize(rtl::FormatMaskText(
            "99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_", key));
}
BENCHMARK(BM_FormatMaskTextAccessKey);

static void BM_UpperCase(benchmark::State& state) {
    // Accented and plain letters together, so both kinds are converted in each run.
    const std::string text = "Comércio de peças e serviços automotivos ação";
    for (auto _ : state) benchmark::DoNotOptimize(rtl::UpperCase(text));
}
BENCHMARK(BM_UpperCase);
