// Costs of the stand-in: translating a 4 KB statement (uncached and
// cached), a new session on the application's store against SQLite's own
// opening of the file, and a register-shaped list query (joins, DECODE, NVL, a
// correlated subquery) over 100,000 invoices through the driver beside the
// same query written directly for SQLite on the same file; and an import's
// statements on a session that has run the demo's load, with the session's
// statement cache against every statement prepared anew (as when the cache
// was full).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/measure.h"
#include "platform/oracle/driver.h"
#include "platform/oracle/engine.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "server/store.h"

namespace {

const int kInvoices = 100000;

std::string BigStatement() {
    // A register-like statement padded with more columns to about 4 KB.
    std::string sql =
        "SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.NUMERO_NOTA, N.SERIE, N.DATA_ENTRADA, N.CODIGO_EMPRESA, "
        "E.RAZAO_SOCIAL RAZAO_EMPRESA, F.RAZAO_SOCIAL RAZAO_FORNECEDOR, "
        "DECODE(N.SITUACAO, 'A', 'Aberta', 'F', 'Fechada', 'C', 'Cancelada', 'D', 'Divergente', 'Outra') DESC_SITUACAO, "
        "NVL(N.VALOR_TOTAL, 0) VALOR_TOTAL, NVL(N.DESCONTOS, 0) DESCONTOS, TO_CHAR(N.DATA_ENTRADA, 'DD/MM/YYYY') DATA_TXT, "
        "(SELECT COUNT(*) FROM KORVA_MAT.ITEM_NOTA_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) ITENS";
    int k = 0;
    while (sql.size() < 3600) {
        sql += ", NVL(N.VALOR_TOTAL, " + std::to_string(k) + ") + DECODE(N.SITUACAO, 'A', 1, 'F', 2, 0) * " +
               std::to_string(k) + " COLUNA_EXTRA_" + std::to_string(k);
        ++k;
    }
    sql += " FROM KORVA_MAT.NOTA_ENTRADA N, KORVA_FIS.EMPRESA E, KORVA_MAT.FORNECEDOR F "
           "WHERE N.CODIGO_EMPRESA = E.CODIGO_EMPRESA AND N.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR (+) "
           "AND N.SEQUENCIAL_NOTA_ENTRADA > 0 AND (N.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0) "
           "AND N.ORIGEM IN ('M', 'D', 'R', 'A') ORDER BY N.DATA_ENTRADA DESC, N.NUMERO_NOTA";
    while (sql.size() < 4096) sql += " ";
    return sql;
}

struct Fixture {
    std::unique_ptr<ora::OracleConnection> conn;
    std::string path;
    Fixture() {
        conn = ora::Connect(":memory:");
        path = conn->StorePath();
        auto run = [&](const std::string& s) { conn->Prepare(s)->Execute(); };
        run("CREATE TABLE KORVA_FIS.EMPRESA (CODIGO_EMPRESA NUMBER(4) PRIMARY KEY, RAZAO_SOCIAL VARCHAR2(60))");
        run("CREATE TABLE KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR NUMBER(9) PRIMARY KEY, RAZAO_SOCIAL VARCHAR2(60))");
        run("CREATE TABLE KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA NUMBER(12) PRIMARY KEY, NUMERO_NOTA NUMBER(9), "
            "SERIE VARCHAR2(3), DATA_ENTRADA DATE, CODIGO_EMPRESA NUMBER(4), CODIGO_FORNECEDOR NUMBER(9), SITUACAO CHAR(1), "
            "ORIGEM CHAR(1), VALOR_TOTAL NUMBER(15,2), DESCONTOS NUMBER(15,2))");
        run("CREATE TABLE KORVA_MAT.ITEM_NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA NUMBER(12), ITEM NUMBER(4), VALOR NUMBER(15,2))");
        run("CREATE INDEX KORVA_MAT.IX_ITEM_NOTA ON KORVA_MAT.ITEM_NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA)");
        run("CREATE INDEX KORVA_MAT.IX_NOTA_DATA ON KORVA_MAT.NOTA_ENTRADA (DATA_ENTRADA)");
        conn->StartTransaction();
        for (int e = 1; e <= 5; ++e)
            run("INSERT INTO KORVA_FIS.EMPRESA VALUES (" + std::to_string(e) + ", 'Empresa " + std::to_string(e) + "')");
        for (int f = 1; f <= 1000; ++f)
            run("INSERT INTO KORVA_MAT.FORNECEDOR VALUES (" + std::to_string(f) + ", 'Fornecedor " + std::to_string(f) + "')");
        auto ins = conn->Prepare("INSERT INTO KORVA_MAT.NOTA_ENTRADA VALUES (:s, :n, '1', :d, :e, :f, :sit, :o, :v, :desc)");
        auto item = conn->Prepare("INSERT INTO KORVA_MAT.ITEM_NOTA_ENTRADA VALUES (:s, :i, :v)");
        const char* sits = "AFCDX";
        const char* origs = "MDRAZ";
        for (int i = 1; i <= kInvoices; ++i) {
            ins->Bind("s", rtl::Variant(i), db::FieldType::Integer);
            ins->Bind("n", rtl::Variant(i * 7 % 99991), db::FieldType::Integer);
            ins->Bind("d", rtl::Variant::FromDateTime(45000.0 + i % 700 + 0.25), db::FieldType::DateTime);
            ins->Bind("e", rtl::Variant(1 + i % 5), db::FieldType::Integer);
            ins->Bind("f", i % 13 == 0 ? rtl::Null() : rtl::Variant(1 + i % 1000), db::FieldType::Integer);
            ins->Bind("sit", rtl::Variant(std::string(1, sits[i % 5])), db::FieldType::String);
            ins->Bind("o", rtl::Variant(std::string(1, origs[i % 5])), db::FieldType::String);
            ins->Bind("v", i % 17 == 0 ? rtl::Null() : rtl::Variant(i * 1.25), db::FieldType::Float);
            ins->Bind("desc", rtl::Variant(i % 3), db::FieldType::Float);
            ins->Execute();
            for (int k = 1; k <= 2; ++k) {
                item->Bind("s", rtl::Variant(i), db::FieldType::Integer);
                item->Bind("i", rtl::Variant(k), db::FieldType::Integer);
                item->Bind("v", rtl::Variant(k * 2.5), db::FieldType::Float);
                item->Execute();
            }
        }
        conn->Commit();
    }
};

Fixture& F() {
    static Fixture f;
    return f;
}

const char* kRegisterOracle =
    "SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.NUMERO_NOTA, N.DATA_ENTRADA, E.RAZAO_SOCIAL RAZAO_EMPRESA, "
    "F.RAZAO_SOCIAL RAZAO_FORNECEDOR, "
    "DECODE(N.SITUACAO, 'A', 'Aberta', 'F', 'Fechada', 'C', 'Cancelada', 'D', 'Divergente', 'Outra') DESC_SITUACAO, "
    "NVL(N.VALOR_TOTAL, 0) - NVL(N.DESCONTOS, 0) VALOR_LIQUIDO, "
    "(SELECT COUNT(*) FROM KORVA_MAT.ITEM_NOTA_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) ITENS "
    "FROM KORVA_MAT.NOTA_ENTRADA N, KORVA_FIS.EMPRESA E, KORVA_MAT.FORNECEDOR F "
    "WHERE N.CODIGO_EMPRESA = E.CODIGO_EMPRESA AND N.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR (+) "
    "AND N.SEQUENCIAL_NOTA_ENTRADA > 0 AND N.ORIGEM IN ('M', 'D', 'R', 'A') "
    "AND (N.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0) "
    "ORDER BY N.DATA_ENTRADA DESC, N.NUMERO_NOTA";

const char* kRegisterSqlite =
    "SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.NUMERO_NOTA, N.DATA_ENTRADA, E.RAZAO_SOCIAL, F.RAZAO_SOCIAL, "
    "CASE N.SITUACAO WHEN 'A' THEN 'Aberta' WHEN 'F' THEN 'Fechada' WHEN 'C' THEN 'Cancelada' WHEN 'D' THEN 'Divergente' "
    "ELSE 'Outra' END, ifnull(N.VALOR_TOTAL, 0) - ifnull(N.DESCONTOS, 0), "
    "(SELECT COUNT(*) FROM \"KORVA_MAT$ITEM_NOTA_ENTRADA\" I WHERE I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) "
    "FROM \"KORVA_MAT$NOTA_ENTRADA\" N JOIN \"KORVA_FIS$EMPRESA\" E ON N.CODIGO_EMPRESA = E.CODIGO_EMPRESA "
    "LEFT JOIN \"KORVA_MAT$FORNECEDOR\" F ON N.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR "
    "WHERE N.SEQUENCIAL_NOTA_ENTRADA > 0 AND N.ORIGEM IN ('M', 'D', 'R', 'A') AND (N.CODIGO_EMPRESA = ?1 OR ?1 = 0) "
    "ORDER BY N.DATA_ENTRADA DESC NULLS FIRST, N.NUMERO_NOTA ASC NULLS LAST";

// The translation against SQLite's own prepare of what it produced, in turn
// in one loop: the ratio holds on any machine, the microseconds beside it
// are for information.
void BM_TranslateUncached(benchmark::State& state) {
    // The catalogue the store has, read once.
    auto s = ora::OpenStoreFor(F().path);
    ora::Conn c(s, {});
    std::string sql = BigStatement();
    const std::vector<std::string> translated = ora::TranslateSql(sql, c.Cat())->sql;
    double translate = 0, prepare = 0;
    for (auto _ : state) {
        const double t0 = bench::CpuSeconds();
        auto tr = ora::TranslateSql(sql, c.Cat());
        benchmark::DoNotOptimize(tr);
        const double t1 = bench::CpuSeconds();
        for (const std::string& t : translated) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(c.Db(), t.c_str(), static_cast<int>(t.size()), &st, nullptr) != SQLITE_OK) {
                state.SkipWithError(sqlite3_errmsg(c.Db()));
                return;
            }
            sqlite3_finalize(st);
        }
        const double t2 = bench::CpuSeconds();
        translate += t1 - t0;
        prepare += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["translate_us"] = translate * 1e6 / n;
    state.counters["prepare_us"] = prepare * 1e6 / n;
    state.counters["ratio"] = translate / prepare;
    state.SetLabel(std::to_string(sql.size()) + " bytes");
}
BENCHMARK(BM_TranslateUncached)->Unit(benchmark::kMicrosecond);

// A further session on the application's store (its whole schema), as a
// screen opens one for a long read, and one statement on it; against SQLite
// opening the same file with the same settings and running one statement
// that reads its schema. In turns, in process CPU time.
void BM_NewSession(benchmark::State& state) {
    auto store = server::OpenStore(":memory:");
    const std::string path = store->StorePath();
    double session = 0, bare = 0;
    for (auto _ : state) {
        const double t0 = bench::CpuSeconds();
        {
            auto s = store->NewSession();
            auto st = s->Prepare("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA");
            st->Execute();
            benchmark::DoNotOptimize(st->Fetch());
        }
        const double t1 = bench::CpuSeconds();
        {
            sqlite3* db = nullptr;
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
            for (const char* p : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA case_sensitive_like=ON",
                                  "PRAGMA temp_store=MEMORY"})
                sqlite3_exec(db, p, nullptr, nullptr, nullptr);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM \"KORVA$CONFIG_KORVA\"", -1, &st, nullptr);
            if (!st) {
                state.SkipWithError(sqlite3_errmsg(db));
                sqlite3_close(db);
                return;
            }
            benchmark::DoNotOptimize(sqlite3_step(st));
            sqlite3_finalize(st);
            sqlite3_close(db);
        }
        const double t2 = bench::CpuSeconds();
        session += t1 - t0;
        bare += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["session_us"] = session * 1e6 / n;
    state.counters["bare_us"] = bare * 1e6 / n;
    state.counters["ratio"] = session / bare;
}
BENCHMARK(BM_NewSession)->Unit(benchmark::kMicrosecond);

void BM_TranslateCached(benchmark::State& state) {
    auto s = ora::OpenStoreFor(F().path);
    ora::Conn c(s, {});
    std::string sql = BigStatement();
    c.Translate(sql);
    for (auto _ : state) {
        auto tr = c.Translate(sql);
        benchmark::DoNotOptimize(tr);
    }
}
BENCHMARK(BM_TranslateCached)->Unit(benchmark::kMicrosecond);

void BM_RegisterThroughStandIn(benchmark::State& state) {
    auto& f = F();
    int64_t rows = 0;
    for (auto _ : state) {
        auto st = f.conn->Prepare(kRegisterOracle);
        st->Bind("CODIGO_EMPRESA", rtl::Variant(0.0), db::FieldType::Float);
        st->Execute();
        int n = static_cast<int>(st->Columns().size());
        rows = 0;
        while (st->Fetch()) {
            for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(st->Value(i));
            ++rows;
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_RegisterThroughStandIn)->Unit(benchmark::kMillisecond);

void BM_RegisterDirectSqlite(benchmark::State& state) {
    auto& f = F();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    int64_t rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, kRegisterSqlite, -1, &st, nullptr);
        sqlite3_bind_double(st, 1, 0.0);
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            int n = sqlite3_column_count(st);
            for (int i = 0; i < n; ++i) {
                // Each column's value once, as the driver reads it.
                sqlite3_value* value = sqlite3_column_value(st, i);
                switch (sqlite3_value_type(value)) {
                    case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_value_int64(value)); break;
                    case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_value_double(value)); break;
                    case SQLITE_TEXT: {
                        std::string s(reinterpret_cast<const char*>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
                        benchmark::DoNotOptimize(s);
                        break;
                    }
                    default: break;
                }
            }
            ++rows;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_RegisterDirectSqlite)->Unit(benchmark::kMillisecond);

// The statements of an import of 990 items of distinct products, on a
// session that ran the demo's load first (which alone uses some 500 texts):
// 18 texts per item, an INSERT of 45 columns bound by name among them, run
// through the dataset layer as the screens run them. "cached" keeps the
// session's statements (its bound, least recently used out); "uncached"
// prepares every statement anew, as a cache that stopped filling did.
// prepared_per_item is what the cached run prepared per item.
void BM_ImportStatementsAfterTheDemo(benchmark::State& state) {
    auto conn = server::OpenStore(":memory:");
    server::LoadDemoData(*conn);
    auto run = [&](const std::string& s) { conn->Prepare(s)->Execute(); };
    std::string cols, defs, vals;
    for (int c = 0; c < 45; ++c) {
        const std::string n = "COLUNA_" + std::to_string(c);
        defs += (c ? ", " : "") + n + (c % 3 ? " NUMBER(15,4)" : " VARCHAR2(60)");
        cols += (c ? ", " : "") + n;
        vals += (c ? ", :" : ":") + n;
    }
    run("CREATE TABLE KORVA_MAT.BENCH_ITEM (ITEM NUMBER(6), PRODUTO NUMBER(9), " + defs + ")");
    run("CREATE TABLE KORVA_MAT.BENCH_PRODUTO (PRODUTO NUMBER(9) PRIMARY KEY, NOME VARCHAR2(60), UNIDADE VARCHAR2(6))");
    conn->StartTransaction();
    for (int p = 1; p <= 990; ++p)
        run("INSERT INTO KORVA_MAT.BENCH_PRODUTO VALUES (" + std::to_string(p) + ", 'PRODUTO " + std::to_string(p) + "', 'KG')");
    conn->Commit();
    db::Database database("Bench_Import", "ORACLE");
    database.Adopt(conn.get());
    auto& session = static_cast<ora::Conn&>(conn->GetSession());
    std::vector<std::unique_ptr<db::Query>> lookups;
    for (int k = 0; k < 17; ++k) {
        auto q = std::make_unique<db::Query>("Bench_Import");
        q->SQL.SetText("SELECT NOME, UNIDADE, " + std::to_string(k) + " PASSO FROM KORVA_MAT.BENCH_PRODUTO WHERE PRODUTO = :PRODUTO");
        lookups.push_back(std::move(q));
    }
    db::Query insert("Bench_Import");
    insert.SQL.SetText("INSERT INTO KORVA_MAT.BENCH_ITEM (ITEM, PRODUTO, " + cols + ") VALUES (:ITEM, :PRODUTO, " + vals + ")");
    auto import = [&] {
        conn->StartTransaction();
        for (int item = 1; item <= 990; ++item) {
            for (auto& q : lookups) {
                q->ParamByName("produto").SetAsInteger(item);
                q->Open();
                benchmark::DoNotOptimize(q->Fields(0).AsString());
                q->Close();
            }
            insert.ParamByName("item").SetAsInteger(item);
            insert.ParamByName("produto").SetAsInteger(item);
            for (int c = 0; c < 45; ++c) {
                db::Param& p = insert.ParamByName("coluna_" + std::to_string(c));
                if (c % 3) p.SetAsFloat(item * 0.5 + c);
                else p.SetAsString("VALOR " + std::to_string(c));
            }
            insert.ExecSQL();
        }
        conn->Rollback();
    };
    double cached = 0, uncached = 0;
    uint64_t prepared = 0;
    for (auto _ : state) {
        session.SetStatementCacheLimit(ora::Conn::kStatementCacheLimit);
        const uint64_t before = session.StatementCacheStats().prepared;
        const double t0 = bench::CpuSeconds();
        import();
        const double t1 = bench::CpuSeconds();
        prepared += session.StatementCacheStats().prepared - before;
        session.SetStatementCacheLimit(0);
        import();
        const double t2 = bench::CpuSeconds();
        cached += t1 - t0;
        uncached += t2 - t1;
    }
    session.SetStatementCacheLimit(ora::Conn::kStatementCacheLimit);
    const double n = static_cast<double>(state.iterations());
    state.counters["cached_ms"] = cached * 1e3 / n;
    state.counters["uncached_ms"] = uncached * 1e3 / n;
    state.counters["ratio"] = cached / uncached;
    state.counters["prepared_per_item"] = static_cast<double>(prepared) / n / 990;
}
BENCHMARK(BM_ImportStatementsAfterTheDemo)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
