// The DANFE to PDF: the public NF-e fixtures and one of 200 items, each
// written as a PDF file through the fiscal layer (the document read, the
// pages composed and drawn), against a bare cairo loop that draws the same
// composed pages. BM_Ratio times both in one run, in turns, in process CPU
// time, and reports layer/bare.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/cairo_pages.h"
#include "bench/support/measure.h"
#include "platform/fiscal/impressos.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 20;

std::string Le(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The fixtures as they stand, and the first one with its items repeated to
// 200 (a DANFE of several pages).
const std::vector<std::string>& Documentos() {
    static std::vector<std::string> docs = [] {
        std::vector<std::string> v;
        const fs::path dir = fs::path(KORVA_TEST_DATA) / "xml/nfe";
        for (const char* n : {"41170706117473000150550010000463202612756525-procNFe.xml",
                              "42210775277525000178550030000266631762885493-procNFe.xml",
                              "26180875335849000115550010000016871192213331-nfe.xml",
                              "35180834128745000152550010000474281920007498-nfe.xml"})
            v.push_back(Le(dir / n));
        const std::string& base = v.front();
        const size_t ini = base.find("<det "), fim = base.rfind("</det>") + 6;
        std::string det = base.substr(ini, base.find("</det>", ini) + 6 - ini);
        std::string dets;
        for (int i = 1; i <= 200; ++i) {
            std::string d = det;
            const size_t a = d.find("nItem=\"") + 7;
            d.replace(a, d.find('"', a) - a, std::to_string(i));
            dets += d;
        }
        v.push_back(base.substr(0, ini) + dets + base.substr(fim));
        return v;
    }();
    return docs;
}

// The composed pages, for the bare loop to draw.
const std::vector<report::Document>& Paginas() {
    static std::vector<report::Document> p = [] {
        std::vector<report::Document> v;
        for (const std::string& d : Documentos()) v.push_back(fiscal::MontaDanfe(d));
        return v;
    }();
    return p;
}

fs::path Pasta() {
    fs::path p = fs::temp_directory_path() / ("korva_bench_danfe_" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
}

void BM_Ratio(benchmark::State& state) {
    const fs::path pasta = Pasta();
    Paginas();
    double camada = 0, bare = 0;
    int paginas = 0;
    for (auto _ : state) {
        for (int r = 0; r < kRounds; ++r)
            for (size_t i = 0; i < Documentos().size(); ++i) {
                const std::string arquivo = (pasta / ("danfe" + std::to_string(i) + ".pdf")).string();
                const double c0 = bench::CpuSeconds();
                fiscal::GravaDanfePdf(Documentos()[i], arquivo);
                const double c1 = bench::CpuSeconds();
                paginas += bench::DrawPdf(Paginas()[i], arquivo + ".bare.pdf");
                const double c2 = bench::CpuSeconds();
                camada += c1 - c0;
                bare += c2 - c1;
                fs::remove(arquivo);
                fs::remove(arquivo + ".bare.pdf");
            }
    }
    state.counters["pages"] = paginas;
    state.counters["danfe_ms"] = camada * 1000 / (kRounds * static_cast<double>(Documentos().size()));
    state.counters["bare_ms"] = bare * 1000 / (kRounds * static_cast<double>(Documentos().size()));
    state.counters["ratio"] = camada / bare;
    fs::remove_all(pasta);
}
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
