// The entry-tax rule lookups over 10,000 rules per tax: 1,000 lookups of
// each tax (keys spread over the rules' categories, states, natures,
// frameworks, classifications and suppliers), against as many plain
// one-table selects of a rule by its key through the same db layer on the
// same store. Times are process CPU time; each ratio is lookup time / plain
// select time, measured in one run, the two sides in turns of 100.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/measure.h"
#include "bench/support/statements.h"
#include "invoice/U_RegraImpostoEntrada.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/datetime.h"
#include "server/store.h"

namespace {

constexpr int kRules = 10000;
constexpr int kLookups = 1000;
const char* const kUF[] = {"SC", "PR", "RS", "SP", "MG"};

struct Store {
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
};

void Exec(ora::OracleConnection& c, const std::string& sql) { c.Prepare(sql)->Execute(); }

// The rules: category 1..50, states of five, nature 0..4 or null, framework
// 0..2 or null, classification 1..40 or null, supplier 1..200 or null; one
// rule in ten closed before the lookups' day.
Store& TheStore() {
    static Store s = [] {
        Store st;
        st.conn = server::OpenStore(":memory:");
        Exec(*st.conn, "DELETE FROM KORVA_FIS.PARAMETRO_IMP_ENT_ICMS");
        Exec(*st.conn, "DELETE FROM KORVA_FIS.PARAMETRO_IMP_ENT_IPI");
        Exec(*st.conn, "DELETE FROM KORVA_FIS.PARAMETRO_IMP_ENT_PISCOFINS");
        auto opt = [](int i, int mod) { return i % 7 == 0 ? std::string("NULL") : std::to_string(i % mod); };
        for (int i = 1; i <= kRules; ++i) {
            const std::string id = std::to_string(i), cat = std::to_string(1 + i % 50);
            const std::string fim = i % 10 == 0 ? "TO_DATE('01/01/2020', 'DD/MM/YYYY')" : "NULL";
            Exec(*st.conn, "INSERT INTO KORVA_FIS.PARAMETRO_IMP_ENT_ICMS (ID_PARAMETRO_IMP_ENT_ICMS,"
                           " SEQUENCIAL_CATEGORIA_ENTRADA, UF_ORIGEM, UF_DESTINO, NATUREZA_ESTABELECIMENTO,"
                           " ENQUADRAMENTO_ESTABELECIMENTO, ID_CLASSIFICACAO_FISCAL, DATA_FINAL, ALIQUOTA) VALUES (" +
                               id + ", " + cat + ", '" + kUF[i % 5] + "', '" + kUF[(i / 5) % 5] + "', " + opt(i, 5) +
                               ", " + opt(i / 3, 3) + ", " + opt(i / 2, 41) + ", " + fim + ", 12)");
            Exec(*st.conn, "INSERT INTO KORVA_FIS.PARAMETRO_IMP_ENT_IPI (ID_PARAMETRO_IMP_ENT_IPI,"
                           " SEQUENCIAL_CATEGORIA_ENTRADA, ID_CLASSIFICACAO_FISCAL, ID_ENTIDADE, DATA_FINAL,"
                           " ALIQUOTA) VALUES (" +
                               id + ", " + cat + ", " + opt(i / 2, 41) + ", " + opt(i, 201) + ", " + fim + ", 5)");
            Exec(*st.conn, "INSERT INTO KORVA_FIS.PARAMETRO_IMP_ENT_PISCOFINS (ID_PARAMETRO_IMP_ENT_PISCOFINS,"
                           " SEQUENCIAL_CATEGORIA_ENTRADA, ID_CLASSIFICACAO_FISCAL, ENQUADRAMENTO_ESTABELECIMENTO,"
                           " ID_ENTIDADE, DATA_FINAL, ALIQUOTA_PIS) VALUES (" +
                               id + ", " + cat + ", " + opt(i / 2, 41) + ", " + opt(i / 3, 4) + ", " + opt(i, 201) +
                               ", " + fim + ", 1.65)");
        }
        st.database = std::make_unique<db::Database>("Data_Base");
        st.database->Adopt(st.conn.get());
        return st;
    }();
    return s;
}

const rtl::TDateTime kDia = rtl::EncodeDate(2026, 11, 10);

// Lookups k of [from, to).
double Lookups(int tax, int from, int to) {
    double found = 0;
    for (int k = from; k < to; ++k) {
        const int cat = 1 + k % 50, cls = k % 41, ent = k % 201;
        korva::TRetornaRegra r;
        switch (tax) {
            case 0: r = korva::BuscaRegraICMSEntrada(cat, kUF[k % 5], kUF[(k / 5) % 5], k % 5, k % 3, cls, kDia); break;
            case 1: r = korva::BuscaRegraIPIEntrada(cat, cls, ent, kDia); break;
            default: r = korva::BuscaRegraPISCOFINSEntrada(cat, cls, k % 4, ent, kDia); break;
        }
        found += korva::RegraEncontrada(r) ? r[0].AsFloat() : 0;
    }
    return found;
}

const char* const kPlain[] = {
    "SELECT * FROM KORVA_FIS.PARAMETRO_IMP_ENT_ICMS WHERE ID_PARAMETRO_IMP_ENT_ICMS = :id",
    "SELECT * FROM KORVA_FIS.PARAMETRO_IMP_ENT_IPI WHERE ID_PARAMETRO_IMP_ENT_IPI = :id",
    "SELECT * FROM KORVA_FIS.PARAMETRO_IMP_ENT_PISCOFINS WHERE ID_PARAMETRO_IMP_ENT_PISCOFINS = :id",
};

// As many plain selects of one rule by its key, each on its own query as the
// lookups make theirs.
double PlainSelects(int tax, int from, int to) {
    double sum = 0;
    for (int k = from; k < to; ++k) {
        db::Query q("Data_Base");
        q.SQL.Add(kPlain[tax]);
        q.ParamByName("id").SetAsInteger(1 + (k * 37) % kRules);
        q.Open();
        sum += bench::ReadEveryField(q);
    }
    return sum;
}

// The plan SQLite takes for a lookup of the tax, as EXPLAIN QUERY PLAN
// gives it for the statement the lookup ran (its binds written in).
std::string Plan(int tax) {
    sqlite3* db = bench::SqliteOf(*TheStore().conn);
    std::vector<bench::Recorded> ran;
    {
        bench::StatementRecorder rec(*TheStore().conn);
        korva::TRetornaRegra r;
        switch (tax) {
            case 0: r = korva::BuscaRegraICMSEntrada(7, "SC", "PR", 1, 2, 5, kDia); break;
            case 1: r = korva::BuscaRegraIPIEntrada(7, 5, 8, kDia); break;
            default: r = korva::BuscaRegraPISCOFINSEntrada(7, 5, 2, 8, kDia); break;
        }
        ran = rec.Statements();
    }
    std::string plan;
    for (const bench::Recorded& r : ran) {
        const std::string& sql = r.expanded;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &st, nullptr) != SQLITE_OK) continue;
        while (sqlite3_step(st) == SQLITE_ROW)
            plan += std::string(plan.empty() ? "" : "; ") + reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
        sqlite3_finalize(st);
    }
    return plan;
}

void BM_LookupVsPlainSelect(benchmark::State& state) {
    TheStore();
    const int tax = static_cast<int>(state.range(0));
    state.SetLabel(Plan(tax));
    double lookup = 0, plain = 0;
    for (auto _ : state) {
        // In turns of a tenth each, so that both sides meet the same load of
        // a busy machine.
        for (int from = 0; from < kLookups; from += kLookups / 10) {
            const int to = from + kLookups / 10;
            const double t0 = bench::CpuSeconds();
            benchmark::DoNotOptimize(Lookups(tax, from, to));
            const double t1 = bench::CpuSeconds();
            benchmark::DoNotOptimize(PlainSelects(tax, from, to));
            const double t2 = bench::CpuSeconds();
            lookup += t1 - t0;
            plain += t2 - t1;
        }
    }
    state.counters["ratio"] = lookup / plain;
    state.counters["lookup_ms"] = 1000 * lookup / static_cast<double>(state.iterations() * kLookups);
}
// 0 ICMS, 1 IPI, 2 PIS/COFINS.
BENCHMARK(BM_LookupVsPlainSelect)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
