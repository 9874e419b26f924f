// Reading a whole result through the dataset layer against the same reads
// with the SQLite C API (each column's value taken once with
// sqlite3_column_value, as the layer's driver does): 100,000 rows of 30 columns (integers, floats and
// texts), every field of every row read as its type. BM_LayerVsDirect runs
// both in each iteration and reports the layer's best time over the direct
// side's best as "ratio" (process CPU time, which a busy machine disturbs
// less than the wall clock),
// and the bytes the layer holds per row against the raw data of a row (8
// bytes a number, the bytes of a text) as "memory".
//
// Both sides do what a list shown in a grid needs: the rows are read once
// and kept, so that moving back and reading again never goes back to the
// database, then every field of every row is read from what was kept. The
// layer keeps its rows; so the direct side keeps them too, in the best plain
// form a program written for this one table would use: a vector of rows of
// its typed values (numbers as numbers, a flag per NULL), the texts side by
// side in one buffer of characters, so that no value costs an allocation of
// its own. Both then take each text as a std::string when they read it, as
// the layer's text getter hands it over.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/measure.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace {

constexpr int kRows = 100000;
constexpr int kGroups = 10;  // each group: one integer, one float, one text column

const std::string& DbPath() {
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() / ("korva_bench_db_" + std::to_string(getpid()) + ".db")).string();
        std::remove(p.c_str());
        sqlite3* db = nullptr;
        sqlite3_open(p.c_str(), &db);
        std::string ddl = "CREATE TABLE BIG (";
        std::string ins = "INSERT INTO BIG VALUES (";
        for (int g = 0; g < kGroups; ++g) {
            if (g) {
                ddl += ", ";
                ins += ", ";
            }
            ddl += "I" + std::to_string(g) + " INTEGER, F" + std::to_string(g) + " DOUBLE, S" + std::to_string(g) +
                   " VARCHAR(40)";
            ins += "?, ?, ?";
        }
        ddl += ")";
        ins += ")";
        sqlite3_exec(db, ddl.c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, ins.c_str(), -1, &st, nullptr);
        for (int r = 0; r < kRows; ++r) {
            for (int g = 0; g < kGroups; ++g) {
                sqlite3_bind_int64(st, g * 3 + 1, r * 31 + g);
                sqlite3_bind_double(st, g * 3 + 2, r * 0.25 + g);
                std::string s = "FORNECEDOR " + std::to_string(r) + "-" + std::to_string(g);
                sqlite3_bind_text(st, g * 3 + 3, s.c_str(), -1, SQLITE_TRANSIENT);
            }
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        static std::string removeAtExit;  // outlives `path`, which dies before atexit handlers run
        removeAtExit = p;
        std::atexit([] { std::remove(removeAtExit.c_str()); });
        return p;
    }();
    return path;
}

// Freed memory stays in the process. By default the allocator moves its
// thresholds as big blocks come and go, so whether the direct side's rows
// land on pages already present, or on fresh ones the kernel must fault in
// and zero, depends on what ran before (it moved the direct side's time by
// a fifth). Fixed, each side's rows reuse the pages of the iteration before,
// as in a program that has run a while.
[[maybe_unused]] const bool kAllocatorFixed = [] {
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return true;
}();

size_t rawBytes = 0;     // of the whole result, counted by ReadDirect
size_t layerBytes = 0;   // what the layer held, noted by ReadLayer

// What the plain program keeps of a row: the numbers of each group as their
// types, the text as its place in the shared buffer, a bit for each NULL.
struct PlainRow {
    int64_t integer[kGroups];
    double real[kGroups];
    uint32_t textAt[kGroups];
    uint32_t textSize[kGroups];
    uint32_t nulls;  // bit c: column c is NULL
    static_assert(3 * kGroups <= 32);
};

// The C API: step through the rows keeping every column as its type, then
// read every field of every row kept.
double ReadDirect() {
    sqlite3* db = nullptr;
    // The same open mode as the layer's driver, so only the layer's own work differs.
    sqlite3_open_v2(DbPath().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM BIG", -1, &st, nullptr);
    std::deque<PlainRow> rows;
    std::string texts;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        PlainRow& r = rows.emplace_back();
        r.nulls = 0;
        for (int c = 0; c < n; ++c) {
            // The column's value taken once, then read in its parts (the
            // connection is opened without mutex, so the unprotected value
            // is safe to read here).
            sqlite3_value* v = sqlite3_column_value(st, c);
            // A correct reader tells NULL from 0 and from an empty text.
            if (sqlite3_value_type(v) == SQLITE_NULL) {
                r.nulls |= 1u << c;
                continue;
            }
            const int g = c / 3;
            switch (c % 3) {
                case 0: r.integer[g] = sqlite3_value_int64(v); break;
                case 1: r.real[g] = sqlite3_value_double(v); break;
                default: {
                    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
                    r.textAt[g] = static_cast<uint32_t>(texts.size());
                    r.textSize[g] = static_cast<uint32_t>(sqlite3_value_bytes(v));
                    texts.append(t, r.textSize[g]);
                }
            }
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    double sum = 0;
    size_t chars = 0, numbers = 0;
    for (const PlainRow& r : rows) {
        for (int c = 0; c < n; ++c) {
            if (r.nulls & (1u << c)) continue;
            const int g = c / 3;
            switch (c % 3) {
                case 0: sum += static_cast<double>(r.integer[g]); ++numbers; break;
                case 1: sum += r.real[g]; ++numbers; break;
                default: {
                    std::string s(texts.data() + r.textAt[g], r.textSize[g]);
                    chars += s.size();
                }
            }
        }
    }
    rawBytes = numbers * 8 + chars;
    return sum + static_cast<double>(chars);
}

// The layer: open a query and read every field of every row; with
// `memory`, then notes the bytes it holds (a walk over the rows no read
// needs, so it is left out of the timed reads).
double ReadLayer(bool memory = false) {
    db::Database database("Bench_Base", "SQLITE");
    database.Params.Add("DATABASE=" + DbPath());
    database.Open();
    db::Query q("Bench_Base");
    q.SQL.Add("SELECT * FROM BIG");
    q.Open();
    double sum = bench::ReadEveryField(q);
    if (memory) layerBytes = q.RowMemory();
    return sum;
}

void BM_Direct(benchmark::State& state) {
    DbPath();
    for (auto _ : state) benchmark::DoNotOptimize(ReadDirect());
}
BENCHMARK(BM_Direct)->Unit(benchmark::kMillisecond);

void BM_Layer(benchmark::State& state) {
    DbPath();
    for (auto _ : state) benchmark::DoNotOptimize(ReadLayer());
}
BENCHMARK(BM_Layer)->Unit(benchmark::kMillisecond);


void BM_LayerVsDirect(benchmark::State& state) {
    DbPath();
    // Each side's best time over the iterations, the order of the two reads
    // swapped every iteration: a read that runs after the other one's
    // memory was given back, or while the machine is busy, is not what the
    // code costs. The mean of each side is printed beside.
    double direct = 0, layer = 0, bestDirect = 0, bestLayer = 0;
    bool layerFirst = false;
    for (auto _ : state) {
        double a = 0, b = 0, tDirect = 0, tLayer = 0;
        auto timed = [](auto read, double& value) {
            const double t0 = bench::CpuSeconds();
            value = read();
            return bench::CpuSeconds() - t0;
        };
        if (layerFirst) {
            tLayer = timed([] { return ReadLayer(); }, b);
            tDirect = timed(ReadDirect, a);
        } else {
            tDirect = timed(ReadDirect, a);
            tLayer = timed([] { return ReadLayer(); }, b);
        }
        layerFirst = !layerFirst;
        if (a != b) state.SkipWithError("the two reads disagree");
        direct += tDirect;
        layer += tLayer;
        bestDirect = bestDirect == 0 ? tDirect : std::min(bestDirect, tDirect);
        bestLayer = bestLayer == 0 ? tLayer : std::min(bestLayer, tLayer);
    }
    ReadLayer(true);
    state.counters["ratio"] = bestLayer / bestDirect;
    state.counters["mean_ratio"] = layer / direct;
    state.counters["layer_ms"] = bestLayer * 1000;
    state.counters["direct_ms"] = bestDirect * 1000;
    state.counters["bytes_row"] = static_cast<double>(layerBytes) / kRows;
    state.counters["raw_row"] = static_cast<double>(rawBytes) / kRows;
    state.counters["memory"] = static_cast<double>(layerBytes) / static_cast<double>(rawBytes);
}
BENCHMARK(BM_LayerVsDirect)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
