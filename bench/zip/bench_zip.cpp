// A docZip read through the zip layer beside a bare zlib inflate of the
// same stream: a large NF-e's worth of XML (Ratio: layer/bare, target at
// most 1.2), and a forged stream that inflates to 1 GB, which the layer
// refuses at its limit (Refusal: its time against inflating that limit
// bare, target at most 1.2).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <string>

#include "platform/zip/zip.h"

namespace {

// About 4 MB of item XML, as an NF-e of 990 items.
std::string NotaGrande() {
    std::string x = "<nfeProc><NFe><infNFe>";
    for (int i = 1; i <= 990; ++i)
        x += "<det nItem=\"" + std::to_string(i) + "\"><prod><cProd>" + std::to_string(100000 + i * 7) +
             "</cProd><xProd>CORTE BOVINO RESFRIADO " + std::to_string(i) + "</xProd><NCM>02013000</NCM>"
             "<CFOP>5101</CFOP><uCom>KG</uCom><qCom>" + std::to_string(i * 3) + ".0000</qCom></prod>" +
             std::string(3800, ' ') + "</det>";
    return x + "</infNFe></NFe></nfeProc>";
}

// Bare zlib: inflate the gzip stream into a string, stopping after `limite`.
size_t Bare(const zipx::Bytes& gz, size_t limite) {
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    inflateInit2(&zs, 15 + 16);
    std::string out;
    unsigned char chunk[64 * 1024];
    zs.next_in = const_cast<Bytef*>(gz.data());
    zs.avail_in = static_cast<uInt>(gz.size());
    for (;;) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        int rc = inflate(&zs, Z_NO_FLUSH);
        out.append(reinterpret_cast<char*>(chunk), sizeof chunk - zs.avail_out);
        if (out.size() >= limite) break;
        if (rc == Z_STREAM_END && zs.avail_in > 0) {
            inflateReset(&zs);
            continue;
        }
        if (rc != Z_OK) break;
    }
    inflateEnd(&zs);
    return out.size();
}

zipx::Bytes Bomba() {
    const zipx::Bytes membro = zipx::GzipCompress(std::string(16 << 20, '\0'));
    zipx::Bytes b;
    for (int i = 0; i < 64; ++i) b.insert(b.end(), membro.begin(), membro.end());
    return b;
}

template <class F>
std::chrono::steady_clock::duration Tempo(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::steady_clock::now() - t0;
}

void BM_DocZipRatio(benchmark::State& state) {
    static const std::string nota = NotaGrande();
    static const zipx::Bytes gz = zipx::GzipCompress(nota);
    static const std::string docZip = zipx::Base64Encode(gz);
    std::chrono::steady_clock::duration bare{}, layer{};
    for (auto _ : state) {
        bare += Tempo([&] { benchmark::DoNotOptimize(Bare(zipx::Base64Decode(docZip), SIZE_MAX)); });
        layer += Tempo([&] { benchmark::DoNotOptimize(zipx::DecodeDocZip(docZip)); });
    }
    state.counters["MB"] = static_cast<double>(nota.size()) / (1 << 20);
    state.counters["ratio"] = static_cast<double>(layer.count()) / static_cast<double>(bare.count());
}

void BM_RefusalRatio(benchmark::State& state) {
    static const zipx::Bytes bomba = Bomba();
    static const std::string docZip = zipx::Base64Encode(bomba);
    std::chrono::steady_clock::duration bare{}, layer{};
    for (auto _ : state) {
        bare += Tempo([&] { benchmark::DoNotOptimize(Bare(zipx::Base64Decode(docZip), zipx::kMaxInflatedSize)); });
        layer += Tempo([&] {
            try {
                zipx::DecodeDocZip(docZip);
                state.SkipWithError("the forged stream was inflated");
            } catch (const zipx::EZipTooLarge&) {
            }
        });
    }
    state.counters["KB in"] = static_cast<double>(docZip.size()) / 1024;
    state.counters["ratio"] = static_cast<double>(layer.count()) / static_cast<double>(bare.count());
}

}  // namespace

BENCHMARK(BM_DocZipRatio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefusalRatio)->Unit(benchmark::kMillisecond);
