// Word-processor merge of a stored model: a DOCX contract of 60 paragraphs
// with 12 placeholders (some split across runs, as word processors store
// them) merged over 1,000 records, beside a bare libzip loop on the same
// file that reads the document part, replaces the placeholders as plain
// text and writes the archive anew. Counters: documents per second of the
// merge, and ratio (merge time / bare time; target at most 3).
#include <benchmark/benchmark.h>
#include <zip.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "platform/report/wordmerge.h"
#include "platform/zip/zip.h"

namespace {

// Contrato builds the model in memory and Registro makes one value map per record; BM_DocxMerge
// prepares both before its timed loop. Each iteration then passes the same model and maps first
// through Bare and afterwards through report::MergeWordDocument, with Tempo timing each side as a
// whole. The two sums of time are kept apart, since the time the benchmark library reports covers
// both sides together. The names below serve both the model and the records, so a name added here
// reaches the two of them, but the 12 in Contrato has to follow.
const char* const kCampos[] = {"CONTRATANTE", "CNPJ", "ENDERECO", "CIDADE", "CARGA", "DATA", "PLACA", "MOTORISTA",
                               "PESO",        "VALOR", "PRODUTO",  "OBSERVACAO"};

std::string Contrato() {
    std::string body;
    for (int p = 0; p < 60; ++p) {
        const std::string campo = kCampos[p % 12];
        body += "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr><w:r><w:rPr><w:rFonts w:ascii=\"Arial\"/></w:rPr>"
                "<w:t xml:space=\"preserve\">Cláusula " + std::to_string(p + 1) +
                ". As partes acordam que a carga descrita segue as condições gerais de transporte, </w:t></w:r>";
        // Since 12 is a multiple of 3, the same four names are split each time they come round:
        // CONTRATANTE, CIDADE, PLACA and VALOR. For p = 3 the runs hold "<<CID", "ADE>" and ">". A
        // name split here needs at least three letters, or substr(3) throws.
        if (p % 3 == 0)  // split over runs, as after a spelling check
            body += "<w:r><w:t>&lt;&lt;" + campo.substr(0, 3) + "</w:t></w:r><w:proofErr w:type=\"spellStart\"/>"
                    "<w:r><w:t>" + campo.substr(3) + "&gt;</w:t></w:r><w:r><w:t>&gt;</w:t></w:r>";
        else
            body += "<w:r><w:t>&lt;&lt;" + campo + "&gt;&gt;</w:t></w:r>";
        body += "<w:r><w:t xml:space=\"preserve\"> e demais disposições deste instrumento.</w:t></w:r></w:p>";
    }
    zipx::ZipWriter z;
    z.Add("[Content_Types].xml",
          std::string("<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                      "content-types\"><Override PartName=\"/word/document.xml\" ContentType=\"application/"
                      "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"));
    z.Add("_rels/.rels", std::string("<?xml version=\"1.0\"?><Relationships/>"));
    // A part without placeholders, which Bare still has to unpack and pack again.
    z.Add("word/styles.xml", std::string(20000, ' '));
    z.Add("word/document.xml", "<?xml version=\"1.0\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/"
                               "wordprocessingml/2006/main\"><w:body>" + body + "</w:body></w:document>");
    zipx::Bytes b = z.Finish();
    return std::string(b.begin(), b.end());
}

// Record 7 gives CNPJ the value "CNPJ 7". The values hold no markup characters, so Bare can put
// them into the XML unescaped.
std::map<std::string, std::string> Registro(int i) {
    std::map<std::string, std::string> v;
    for (const char* c : kCampos) v[c] = std::string(c) + " " + std::to_string(i);
    return v;
}

// libzip alone: read, replace as plain text, write a new archive in memory.
size_t Bare(const std::string& file, const std::map<std::string, std::string>& values) {
    zip_error_t err;
    zip_error_init(&err);
    // The 0 leaves ownership with the caller: libzip reads straight from `file`, which must
    // outlive `in`.
    zip_source_t* src = zip_source_buffer_create(file.data(), file.size(), 0, &err);
    zip_t* in = zip_open_from_source(src, ZIP_RDONLY, &err);
    zip_source_t* outBuf = zip_source_buffer_create(nullptr, 0, 0, &err);
    // zip_close gives up the archive's reference to its source; this extra one keeps the buffer
    // alive so that its size can be read afterwards.
    zip_source_keep(outBuf);
    zip_t* out = zip_open_from_source(outBuf, ZIP_TRUNCATE, &err);
    std::vector<std::string> keep;
    // libzip keeps pointers into these strings until zip_close. Without the reserve, a growing
    // vector would move them, and a short string's characters move with it.
    keep.reserve(static_cast<size_t>(zip_get_num_entries(in, 0)));
    for (zip_int64_t i = 0; i < zip_get_num_entries(in, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(in, static_cast<zip_uint64_t>(i), 0, &st);
        std::string data(st.size, '\0');
        zip_file_t* f = zip_fopen_index(in, static_cast<zip_uint64_t>(i), 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        if (std::string(st.name) == "word/document.xml")
            for (const auto& [k, v] : values) {
                // The raw XML is searched, so the marks are in their escaped form, and a
                // placeholder matches only where it lies whole in one run.
                const std::string ph = "&lt;&lt;" + k + "&gt;&gt;";
                // The search goes on behind the inserted value, so replaced text is not scanned
                // again.
                for (size_t p = data.find(ph); p != std::string::npos; p = data.find(ph, p + v.size()))
                    data.replace(p, ph.size(), v);
            }
        // The move comes before the source is made, because the source must point at the string
        // that stays in `keep`.
        keep.push_back(std::move(data));
        zip_source_t* s = zip_source_buffer(out, keep.back().data(), keep.back().size(), 0);
        zip_int64_t idx = zip_file_add(out, st.name, s, ZIP_FL_OVERWRITE);
        zip_set_file_compression(out, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 0);
    }
    // The added entries are read and compressed here, not in zip_file_add, so `keep` must still be
    // alive.
    zip_close(out);
    zip_source_open(outBuf);
    zip_source_seek(outBuf, 0, SEEK_END);
    size_t size = static_cast<size_t>(zip_source_tell(outBuf));
    zip_source_close(outBuf);
    zip_source_free(outBuf);
    // Nothing was changed in the input, so it is dropped without writing; this also releases
    // `src`.
    zip_discard(in);
    return size;
}

// Wall time from a clock that never runs backwards; whatever f returns is dropped, so the callers
// guard their results with DoNotOptimize themselves.
template <class F>
std::chrono::steady_clock::duration Tempo(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::steady_clock::now() - t0;
}

void BM_DocxMerge(benchmark::State& state) {
    static const std::string modelo = Contrato();
    const int registros = static_cast<int>(state.range(0));
    std::vector<std::map<std::string, std::string>> valores;
    for (int i = 0; i < registros; ++i) valores.push_back(Registro(i));
    std::chrono::steady_clock::duration bare{}, merge{};
    for (auto _ : state) {
        bare += Tempo([&] {
            for (const auto& v : valores) benchmark::DoNotOptimize(Bare(modelo, v));
        });
        merge += Tempo([&] {
            for (const auto& v : valores) benchmark::DoNotOptimize(report::MergeWordDocument(modelo, v));
        });
    }
    const double segundos = std::chrono::duration<double>(merge).count();
    // With 1,000 records, one iteration and 2 s of merging this gives 500 documents per second;
    // the time of the bare side does not enter.
    state.counters["docs/s"] = static_cast<double>(registros) * static_cast<double>(state.iterations()) / segundos;
    state.counters["ratio"] = static_cast<double>(merge.count()) / static_cast<double>(bare.count());
}

}  // namespace

BENCHMARK(BM_DocxMerge)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
