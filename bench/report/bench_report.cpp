// Output throughput baselines: bank slips to one PDF (texts, boxes, ITF bar
// code and PIX QR code on every page) and dot-matrix layout pages to text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/report/barcode.h"
#include "platform/report/dotmatrix.h"
#include "platform/report/qrcode.h"
#include "platform/report/render.h"

using namespace report;

namespace {

// Two independent benchmarks: one composes slips and saves them as a PDF, the other prints a fixed
// listing to text. AddSlip adds one page to a Document, and BM_SlipsToPdf calls it for each slip
// before a single SavePdf, so composing and writing are both timed. BM_DotMatrixToText sets up a
// new TRDprint in each iteration, prints between Abrir and Fechar, and takes the text last. Both
// count pages over all iterations and leave the division by time to the benchmark library.
void AddSlip(Document& doc, int n) {
    Page& page = doc.AddPage();
    Font caption;
    caption.Size = 6;
    Font value;
    value.Size = 9;
    Font bold = value;
    bold.Bold = true;
    // Three slip parts of boxes with a caption and a value each.
    for (int part = 0; part < 3; ++part) {
        // The parts begin at 10, 102 and 194; with a height of 80 the last ends at 274, above the
        // bar code at 280.
        double top = 10 + part * 92;
        page.AddRect(Rect{10, top, 190, 80}, 0.2);
        page.AddText(Rect{46, top + 1, 130, 8}, "23791.23405 90000.000001 01001.234507 1 10160000015050", bold,
                     Align::Right);
        for (int row = 0; row < 7; ++row) {
            // Rows are 9 apart, so the seventh begins at top + 64 and its value box ends at top +
            // 72.5, still inside the frame.
            double y = top + 10 + row * 9;
            page.AddLine(10, y, 200, y, 0.2);
            page.AddText(Rect{11, y + 0.3, 60, 3}, "Local de Pagamento", caption);
            page.AddText(Rect{11, y + 3.5, 130, 5}, "Pagável preferencialmente em qualquer agência " +
                                                        std::to_string(n), value);
            page.AddText(Rect{146, y + 0.3, 50, 3}, "Vencimento", caption);
            page.AddText(Rect{146, y + 3.5, 53, 5}, "10/03/2025", bold, Align::Right);
        }
        TextItem& memo = page.AddText(Rect{12, top + 45, 95, 20},
                                      "Cobrar juros de R$ 0,15 por dia de atraso. Não receber após 30 dias "
                                      "do vencimento. Título sujeito a protesto.",
                                      caption);
        memo.wordWrap = true;
    }
    char code[64];
    // 31 fixed digits and n padded to 13 make 44. ITF encodes digits in pairs, so the count has to
    // stay even.
    std::snprintf(code, sizeof code, "2379110160000015050123409000000%013d", n);
    page.AddBarCode(10, 280, MakeItf(code));
    QrOptions qo;
    qo.level = QrLevel::L;
    qo.quietZone = 1;
    // The literal is broken after the third byte because a hex escape would otherwise swallow the
    // digits that follow. Adding 1000000 keeps the number at seven digits, so the text is equally
    // long on each slip of the run.
    std::string pix = "\xEF\xBB\xBF" "00020101021226830014br.gov.bcb.pix2561qrpix.example.com.br/qr/v2/" +
                      std::to_string(1000000 + n) + "5204000053039865802BR5925KORVA6009SAO PAULO63041D3D";
    page.AddQr(Rect{110, 195, 32, 26}, MakeQr(pix, qo));
}

void BM_SlipsToPdf(benchmark::State& state) {
    const int slips = static_cast<int>(state.range(0));
    std::string path = (std::filesystem::temp_directory_path() / "korva-bench-slips.pdf").string();
    for (auto _ : state) {
        // A new document for each iteration, or the pages of earlier ones would be saved again.
        Document doc;
        for (int i = 0; i < slips; ++i) AddSlip(doc, i);
        SavePdf(doc, path);
    }
    std::filesystem::remove(path);
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(slips) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SlipsToPdf)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DotMatrixToText(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TRDprint rd;
        rd.TamanhoQteColunas = 150;
        rd.TamanhoQteLinhas = 96;
        rd.TamanhoQteLPP = Oito;
        rd.FonteTamanhoPadrao = S20cpp;
        // The handler does nothing, as the loop below prints the pages directly.
        rd.OnImprimir = [](TRDprint&) {};
        rd.Abrir();
        for (int p = 0; p < pages; ++p) {
            rd.Imp(3, 100, "XX");
            rd.ImpF(3, 120, "000123", {expandido});
            // 45 lines of three texts and the two of the heading make 137 print calls a page, or
            // 13,700 for 100 pages.
            for (int line = 8; line <= 52; ++line) {
                rd.Imp(line, 5, "RAZAO SOCIAL DO FORNECEDOR LTDA - ENDERECO 123");
                rd.Imp(line, 92, "12.345.678/0001-90");
                rd.Imp(line, 123, "16/12/2026");
            }
            rd.Novapagina();
        }
        rd.Fechar();
        benchmark::DoNotOptimize(rd.Text());
    }
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}
// No fixed iteration count here, so the library chooses one, and the page total has to be
// multiplied by it.
BENCHMARK(BM_DotMatrixToText)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
