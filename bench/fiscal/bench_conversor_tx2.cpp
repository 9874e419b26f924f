// TX2 conversion throughput: the TX2 of a 990-item note (the reform sample's
// item repeated under new numbers) converted to the enviNFe document and
// checked against its schema, against parsing the resulting XML with bare
// libxml2. BM_Ratio times both in turn in one run (process CPU time) and
// reports conversion/bare: the cost of the conversion and its check over
// reading the same document.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <string>

#include "bench/support/measure.h"
#include "platform/fiscal/conversor_tx2.h"
#include "platform/rtl/encoding.h"

namespace {

constexpr int kItens = 990;

std::string Tx2Grande() {
    const std::string texto = rtl::ReadFileBytes(KORVA_TEST_DATA "/fiscal/tx2/nfe_reforma.tx2");
    const size_t inicio = texto.find("INCLUIRITEM\n"), fim = texto.find("SALVARITEM\n") + 11;
    const std::string item = texto.substr(inicio, fim - inicio);
    std::string itens;
    for (int i = 1; i <= kItens; ++i) {
        std::string d = item;
        d.replace(d.find("nItem_H02=1\n"), 12, "nItem_H02=" + std::to_string(i) + "\n");
        itens += d;
    }
    return texto.substr(0, inicio) + itens + texto.substr(fim);
}

struct Componente {
    fiscal::TspdNFe nfe{nullptr};
    Componente() { nfe.DiretorioEsquemas = KORVA_TEST_DATA "/../../platform/fiscal/esquemas"; }
};

void BM_ConverterLoteParaXml(benchmark::State& state) {
    Componente c;
    const std::string tx2 = Tx2Grande();
    for (auto _ : state)
        benchmark::DoNotOptimize(fiscal::ConverterLoteParaXml(c.nfe, tx2, fiscal::lkTXTDataSet, fiscal::pl_010b, false));
    state.counters["notes/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConverterLoteParaXml)->Unit(benchmark::kMillisecond);

// The same document read by libxml2 alone.
void BM_Libxml2Parse(benchmark::State& state) {
    Componente c;
    const std::string xml = fiscal::ConverterLoteParaXml(c.nfe, Tx2Grande(), fiscal::lkTXTDataSet, fiscal::pl_010b, false);
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "lote.xml", nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.counters["notes/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Libxml2Parse)->Unit(benchmark::kMillisecond);

void BM_Ratio(benchmark::State& state) {
    Componente c;
    const std::string tx2 = Tx2Grande();
    const std::string xml = fiscal::ConverterLoteParaXml(c.nfe, tx2, fiscal::lkTXTDataSet, fiscal::pl_010b, false);
    double conversao = 0, bare = 0;
    for (auto _ : state) {
        const double t0 = bench::CpuSeconds();
        benchmark::DoNotOptimize(fiscal::ConverterLoteParaXml(c.nfe, tx2, fiscal::lkTXTDataSet, fiscal::pl_010b, false));
        const double t1 = bench::CpuSeconds();
        xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "lote.xml", nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
        const double t2 = bench::CpuSeconds();
        conversao += t1 - t0;
        bare += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["conversion_ms"] = conversao * 1000 / n;
    state.counters["bare_ms"] = bare * 1000 / n;
    state.counters["ratio"] = conversao / bare;
}
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
