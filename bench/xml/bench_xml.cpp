// Parsing and walking NF-e documents through the xml layer beside a bare
// libxml2 parse and walk of the same bytes. The Ratio cases time both in
// turn and report layer/bare (target: at most 1.2).
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/xml/xml.h"

namespace {

struct Input {
    std::string name;
    std::string text;
};

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A large NF-e: the first item of a fixture repeated until there are 990.
std::string Generated990(const std::string& base) {
    // The base must hold an item numbered exactly 1: the closing quote in the search text keeps
    // nItem="10" from matching. The 6 is the length of "</det>", so the slice ends just past the
    // tag.
    size_t start = base.find("<det nItem=\"1\"");
    size_t end = base.find("</det>", start) + 6;
    std::string item = base.substr(start, end - start);
    std::string items;
    for (int i = 1; i <= 990; ++i) {
        std::string copy = item;
        // Only the opening up to the number's closing quote is swapped, so for i = 12 the copy
        // starts <det nItem="12" and the rest of the item stays as it was.
        copy.replace(0, std::string("<det nItem=\"1\"").size(), "<det nItem=\"" + std::to_string(i) + "\"");
        items += copy;
    }
    // Searching from the back drops all of the base's own items, while what precedes the first and
    // follows the last is kept once.
    size_t last = base.rfind("</det>") + 6;
    return base.substr(0, start) + items + base.substr(last);
}

// Built on the first call and then shared, so an index names the same document in every benchmark.
const std::vector<Input>& Inputs() {
    static std::vector<Input> inputs = [] {
        std::vector<Input> v;
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(KORVA_TEST_DATA "/xml/nfe"))
            if (e.path().extension() == ".xml") files.push_back(e.path());
        // Directory order is unspecified; sorting fixes both the indices and which file comes
        // first to seed the generated document.
        std::sort(files.begin(), files.end());
        for (const auto& f : files) v.push_back({f.filename().string().substr(0, 12), ReadAll(f)});
        v.push_back({"generated-990-items", Generated990(v.front().text)});
        return v;
    }();
    return inputs;
}

// Walks in document order without a stack, following child, sibling and parent links. Each element
// adds its name's length plus one: <a><b/></a> gives 2 + 2 = 4.
size_t BareParseWalk(const std::string& text) {
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES);
    size_t sum = 0;
    xmlNodePtr root = xmlDocGetRootElement(doc);
    for (xmlNodePtr n = root; n;) {
        if (n->type == XML_ELEMENT_NODE) sum += std::char_traits<char>::length(reinterpret_cast<const char*>(n->name)) + 1;
        if (n->children && n->type == XML_ELEMENT_NODE) {
            n = n->children;
            continue;
        }
        while (n && n != root && !n->next) n = n->parent;
        // The climb stops at the root, or at the first ancestor with a sibling still to visit.
        if (!n || n == root) break;
        n = n->next;
    }
    xmlFreeDoc(doc);
    return sum;
}

// Must add up the same figure as BareParseWalk, since BM_Ratio compares the two sums.
size_t LayerParseWalk(const std::string& text) {
    xml::Document doc = xml::Document::Parse(text);
    size_t sum = 0;
    doc.Root().Walk([&](xml::Node n) { sum += n.Name().size() + 1; });
    return sum;
}

void BM_Bare(benchmark::State& state) {
    const auto& in = Inputs()[static_cast<size_t>(state.range(0))];
    state.SetLabel(in.name);
    for (auto _ : state) benchmark::DoNotOptimize(BareParseWalk(in.text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.text.size()));
}

void BM_Layer(benchmark::State& state) {
    const auto& in = Inputs()[static_cast<size_t>(state.range(0))];
    state.SetLabel(in.name);
    for (auto _ : state) benchmark::DoNotOptimize(LayerParseWalk(in.text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.text.size()));
}

void BM_Ratio(benchmark::State& state) {
    const auto& in = Inputs()[static_cast<size_t>(state.range(0))];
    state.SetLabel(in.name);
    // Checked before the timed loop, so a ratio is reported only when both walks gave the same
    // sum.
    if (BareParseWalk(in.text) != LayerParseWalk(in.text)) {
        state.SkipWithError("the layer and the bare walk disagree");
        return;
    }
    using clock = std::chrono::steady_clock;
    clock::duration bare{}, layer{};
    for (auto _ : state) {
        auto t0 = clock::now();
        benchmark::DoNotOptimize(BareParseWalk(in.text));
        auto t1 = clock::now();
        benchmark::DoNotOptimize(LayerParseWalk(in.text));
        auto t2 = clock::now();
        bare += t1 - t0;
        layer += t2 - t1;
    }
    // Ratio of the summed times, not a mean of per-iteration ratios: 12 ms over 10 ms gives 1.2.
    state.counters["ratio"] = static_cast<double>(layer.count()) / static_cast<double>(bare.count());
}

// Apply calls this while the benchmarks are being registered, so the library is initialized and
// the files are read before any timing starts.
void AllInputs(benchmark::internal::Benchmark* b) {
    xml::Initialize();
    for (size_t i = 0; i < Inputs().size(); ++i) b->Arg(static_cast<int64_t>(i));
}

}  // namespace

BENCHMARK(BM_Bare)->Apply(AllInputs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Layer)->Apply(AllInputs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ratio)->Apply(AllInputs)->Unit(benchmark::kMicrosecond);
