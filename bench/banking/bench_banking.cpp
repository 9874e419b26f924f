// Remittance and return files of a large collection: a CNAB 240 remittance
// of 10,000 titles written, and a return of 10,000 titles read back. A user
// waits for these files, so each should take well under half a second.
// BM_RemessaCnab240Linear writes remittances of 10,000 and 100,000 titles
// (the larger one split into lots) in one run and reports the time per
// title of the larger over that of the smaller: 1 when the writer is linear.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "banking/slip/gbCobranca.h"
#include "platform/rtl/datetime.h"

using namespace gbCobranca;
namespace fs = std::filesystem;

namespace {

constexpr int kTitulos = 10000;

fs::path Pasta() {
    fs::path p = fs::temp_directory_path() / ("korva_bench_banking_" + std::to_string(::getpid()));
    fs::create_directories(p);
    // The folder goes with the program (each run's files go as they are read).
    static const struct Apaga {
        fs::path pasta;
        ~Apaga() {
            std::error_code e;
            fs::remove_all(pasta, e);
        }
    } apaga{p};
    return p;
}

void Preencher(TgbCobranca& cob, int titulos = kTitulos) {
    cob.LayoutArquivo = laCNAB240;
    cob.DataArquivo = rtl::EncodeDateTime(2025, 3, 1, 8, 0, 0, 0);
    cob.NumeroArquivo = 1;
    TgbTitulo t;
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = "12345678000199";
    t.Cedente.Nome = "Indústria São João Ltda";
    t.Cedente.CodigoCedente = "123456";
    t.Cedente.ContaBancaria.Banco.SetCodigo("104");
    t.Cedente.ContaBancaria.CodigoAgencia = "1234";
    t.Cedente.ContaBancaria.NumeroConta = "67890";
    t.Cedente.ContaBancaria.DigitoConta = "1";
    t.Sacado.Nome = "José da Silva";
    t.Sacado.NumeroCPFCGC = "12345678901";
    t.Sacado.Endereco.Rua = "Rua das Flores";
    t.Sacado.Endereco.Cidade = "São Paulo";
    t.Sacado.Endereco.Estado = "SP";
    t.Sacado.Endereco.CEP = "01234567";
    t.DataDocumento = rtl::EncodeDate(2025, 3, 1);
    t.DataVencimento = rtl::EncodeDate(2025, 4, 1);
    for (int i = 0; i < titulos; ++i) {
        t.NossoNumero = std::to_string(100000 + i);
        t.SeuNumero = "NF" + std::to_string(i);
        t.ValorDocumento.scaled = (1000 + i) * 10000LL;
        cob.Titulos().Add(t);
    }
}

// A CNAB 240 return of n liquidated titles (segments T and U).
void GravarRetorno(const fs::path& nome, int n) {
    auto linha = [](std::initializer_list<std::pair<int, std::string>> campos) {
        std::string l(240, ' ');
        for (const auto& [pos, v] : campos) l.replace(static_cast<std::size_t>(pos - 1), v.size(), v);
        return l + "\r\n";
    };
    std::ofstream f(nome, std::ios::binary);
    f << linha({{1, "104"}, {8, "0"}, {18, "2"}, {19, "12345678000199"}, {73, "INDUSTRIA"}, {143, "2"}});
    f << linha({{1, "104"}, {9, "T01"}, {184, "00000001"}, {192, "01032025"}});
    for (int i = 0; i < n; ++i) {
        char nn[11];
        std::snprintf(nn, sizeof nn, "%010d", i);
        f << linha({{1, "104"}, {14, "T"}, {16, "06"}, {47, nn}, {74, "01042025"}, {82, "000000000015050"},
                    {133, "1"}, {134, "000012345678901"}, {149, "JOSE DA SILVA"}, {199, "000000000000250"}});
        f << linha({{1, "104"}, {14, "U"}, {18, "000000000000100"}, {33, "000000000000000"},
                    {48, "000000000000000"}, {63, "000000000000000"}, {108, "000000000000000"},
                    {123, "000000000000000"}, {146, "02042025"}});
    }
    f << linha({{1, "104"}, {8, "5"}});
    f << linha({{1, "104"}, {8, "9"}});
}

void BM_RemessaCnab240(benchmark::State& state) {
    TgbCobranca cob;
    Preencher(cob);
    cob.NomeArquivo = (Pasta() / "remessa.rem").string();
    for (auto _ : state) benchmark::DoNotOptimize(cob.GerarRemessa());
    state.counters["titulos/s"] = benchmark::Counter(static_cast<double>(kTitulos) * state.iterations(),
                                                    benchmark::Counter::kIsRate);
    fs::remove(cob.NomeArquivo);
}
BENCHMARK(BM_RemessaCnab240)->Unit(benchmark::kMillisecond);

double SegundosCpu() {
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_RemessaCnab240Linear(benchmark::State& state) {
    constexpr int kMaior = 100000;
    TgbCobranca menor, maior;
    Preencher(menor, kTitulos);
    Preencher(maior, kMaior);
    menor.NomeArquivo = (Pasta() / "remessa_10k.rem").string();
    maior.NomeArquivo = (Pasta() / "remessa_100k.rem").string();
    // The two sizes in turns, each the best of its rounds, so a burst of
    // the machine's other work weighs on neither side alone.
    double melhorMenor = 1e9, melhorMaior = 1e9;
    for (auto _ : state) {
        for (int volta = 0; volta < 3; ++volta) {
            double t0 = SegundosCpu();
            if (!menor.GerarRemessa()) state.SkipWithError("10,000-title remittance not written");
            double t1 = SegundosCpu();
            if (!maior.GerarRemessa()) state.SkipWithError("100,000-title remittance not written");
            double t2 = SegundosCpu();
            melhorMenor = std::min(melhorMenor, t1 - t0);
            melhorMaior = std::min(melhorMaior, t2 - t1);
        }
    }
    const double porTituloMenor = melhorMenor / kTitulos, porTituloMaior = melhorMaior / kMaior;
    state.counters["us_per_title_10k"] = porTituloMenor * 1e6;
    state.counters["us_per_title_100k"] = porTituloMaior * 1e6;
    state.counters["ratio"] = porTituloMaior / porTituloMenor;
    fs::remove(menor.NomeArquivo);
    fs::remove(maior.NomeArquivo);
}
BENCHMARK(BM_RemessaCnab240Linear)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RetornoCnab240(benchmark::State& state) {
    TgbCobranca cob;
    cob.NomeArquivo = (Pasta() / "retorno.ret").string();
    GravarRetorno(cob.NomeArquivo, kTitulos);
    for (auto _ : state) {
        benchmark::DoNotOptimize(cob.LerRetorno());
        if (cob.Titulos().Count() != kTitulos) state.SkipWithError("return not read whole");
    }
    state.counters["titulos/s"] = benchmark::Counter(static_cast<double>(kTitulos) * state.iterations(),
                                                    benchmark::Counter::kIsRate);
    fs::remove(cob.NomeArquivo);
}
BENCHMARK(BM_RetornoCnab240)->Unit(benchmark::kMillisecond);

}  // namespace
