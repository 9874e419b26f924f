// Bank slips to PDF: 1,000 slips of mixed banks and layouts (QR codes where
// the layout has them) written one file each through GerarPDF, against a
// bare cairo loop that draws the same composed pages (texts, rules, bars,
// QR modules, logos) to PDF files. BM_Ratio times both in one run, in turns
// of 100 slips, and reports layer/bare in process CPU time, as the other
// benchmarks do; the wall-clock ratio beside it mostly measures the file
// system of a shared machine (removing each file the layer renamed into
// place waits on ext4's writeback), so it is information only.
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <unistd.h>

#include "banking/slip/gbBoleto.h"
#include "bench/support/cairo_pages.h"
#include "bench/support/measure.h"
#include "banking/slip/gbCobranca.h"
#include "platform/rtl/datetime.h"

using namespace gbCobranca;
namespace fs = std::filesystem;

namespace {

constexpr size_t kBoletos = 1000;

const char* const kPix =
    "00020101021226830014br.gov.bcb.pix2561qrpix.example.com.br/qr/v2/cobv/9d36b84f-c70b-478f-b95c-12729b90ca25"
    "5204000053039865802BR5925INDUSTRIA SAO JOAO LTDA6009SAO PAULO62070503***6304";

// Slip i: banks and layouts in turn; the general layout carries a PIX code.
void Preencher(TgbTitulo& t, int i) {
    static const struct {
        const char* banco;
        int registrada;
    } bancos[] = {{"237", 1}, {"341", 1}, {"104", 1}, {"021", 1}, {"399", 0}, {"001", 1}, {"748", 1}, {"033", 1}};
    const auto& b = bancos[i % std::size(bancos)];
    auto& c = t.Cedente.ContaBancaria;
    c.Banco.SetCodigo(b.banco);
    c.CodigoAgencia = "1234";
    c.DigitoAgencia = "5";
    c.NumeroConta = "67890";
    c.DigitoConta = "1";
    c.PostoAgencia = "05";
    t.CobrancaRegistrada = b.registrada;
    t.Cedente.CodigoCedente = "7654321";
    t.Cedente.DigitoCodigoCedente = "8";
    t.Cedente.CodigoConvenio = "1234567";
    t.Cedente.Nome = "Indústria São João Ltda";
    t.Cedente.NumeroCPFCGC = "12345678000199";
    t.Cedente.EnderecoCedente = "Av. Paulista, 1000 - Bela Vista - São Paulo/SP";
    t.Sacado.Nome = "José da Conceição " + std::to_string(i);
    t.Sacado.NumeroCPFCGC = "12345678901";
    t.Sacado.Endereco.Rua = "Rua das Flores";
    t.Sacado.Endereco.Numero = std::to_string(i);
    t.Sacado.Endereco.Cidade = "Campinas";
    t.Sacado.Endereco.Estado = "SP";
    t.Sacado.Endereco.CEP = "13010000";
    t.Carteira = "09";
    t.NossoNumero = std::to_string(100000 + i);
    t.NumeroDocumento = "NF" + std::to_string(i);
    t.DataDocumento = rtl::EncodeDate(2025, 3, 1);
    t.DataVencimento = rtl::EncodeDate(2025, 4, 10);
    t.ValorDocumento.scaled = (15050 + i) * 100LL;
    t.Instrucoes = {"Não receber após 30 dias do vencimento", "Título sujeito a protesto"};
    t.EmissaoQrCode.Gerar = 1;
    t.QRCodePix.QrCode = kPix + std::to_string(1000 + i % 9000);
}

std::vector<std::unique_ptr<TgbTitulo>>& Titulos() {
    static std::vector<std::unique_ptr<TgbTitulo>> t = [] {
        std::vector<std::unique_ptr<TgbTitulo>> v;
        for (size_t i = 0; i < kBoletos; ++i) {
            v.push_back(std::make_unique<TgbTitulo>());
            Preencher(*v.back(), i);
        }
        return v;
    }();
    return t;
}

// The pages the layer composes, for the bare loop to draw.
const std::vector<report::Document>& Paginas() {
    static std::vector<report::Document> d = [] {
        std::vector<report::Document> v;
        for (auto& t : Titulos()) v.push_back(t->CriarBoleto()->Prepare());
        return v;
    }();
    return d;
}

// Slips [from, to) through the layer (all of them by default).
int CamadaPdf(size_t from = 0, size_t to = kBoletos) {
    int paginas = 0;
    TLinhas linhas;
    for (size_t i = from; i < to; ++i) {
        fs::path arquivo = Titulos()[i]->GerarPDF("X", "A", linhas);
        fs::remove(arquivo);
        ++paginas;
    }
    return paginas;
}

// The composed pages of slips [from, to) drawn by the bare loop.
int BarePdf(const fs::path& pasta, size_t from = 0, size_t to = kBoletos) {
    int paginas = 0, n = static_cast<int>(from);
    for (size_t i = from; i < to; ++i) {
        std::string arquivo = (pasta / ("bare" + std::to_string(n++) + ".pdf")).string();
        paginas += bench::DrawPdf(Paginas()[i], arquivo);
        fs::remove(arquivo);
    }
    return paginas;
}

fs::path Pasta() {
    fs::path p = fs::temp_directory_path() / ("korva_bench_boletos_" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
}

void BM_GerarPdf(benchmark::State& state) {
    Titulos();
    int paginas = 0;
    for (auto _ : state) paginas += CamadaPdf();
    state.counters["pages/s"] = benchmark::Counter(paginas, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GerarPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BareCairo(benchmark::State& state) {
    fs::path pasta = Pasta();
    Paginas();
    int paginas = 0;
    for (auto _ : state) paginas += BarePdf(pasta);
    state.counters["pages/s"] = benchmark::Counter(paginas, benchmark::Counter::kIsRate);
    fs::remove_all(pasta);
}
BENCHMARK(BM_BareCairo)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Ratio(benchmark::State& state) {
    fs::path pasta = Pasta();
    Titulos();
    Paginas();
    using clock = std::chrono::steady_clock;
    clock::duration bare{}, camada{};
    double bareCpu = 0, camadaCpu = 0;
    int paginas = 0;
    for (auto _ : state) {
        // In turns of a tenth of the slips, so that both sides meet the same
        // load of a busy machine.
        for (size_t from = 0; from < kBoletos; from += kBoletos / 10) {
            const size_t to = from + kBoletos / 10;
            const double c0 = bench::CpuSeconds();
            auto t0 = clock::now();
            BarePdf(pasta, from, to);
            auto t1 = clock::now();
            const double c1 = bench::CpuSeconds();
            paginas += CamadaPdf(from, to);
            auto t2 = clock::now();
            const double c2 = bench::CpuSeconds();
            bare += t1 - t0;
            camada += t2 - t1;
            bareCpu += c1 - c0;
            camadaCpu += c2 - c1;
        }
    }
    state.counters["pages/s"] = paginas / camadaCpu;
    state.counters["ratio"] = camadaCpu / bareCpu;
    state.counters["wall_ratio"] = static_cast<double>(camada.count()) / static_cast<double>(bare.count());
    fs::remove_all(pasta);
}
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
