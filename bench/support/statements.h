// The statements a stretch of the library's work ran on the store, caught
// from SQLite itself (its statement trace, binds written in as literals),
// and the same queries run again on the bare library: prepared, stepped
// through every row reading every column, finalized. A benchmark compares
// the library's time with that of the same work done bare, in one run.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/measure.h"
#include "platform/oracle/driver.h"
#include "platform/oracle/engine.h"

namespace bench {

// The SQLite connection behind a session of the stand-in.
inline sqlite3* SqliteOf(ora::OracleConnection& c) { return dynamic_cast<ora::Conn&>(c.GetSession()).Db(); }

// Records while it lives the text of every statement stepped (triggers' own
// statements left out).
class StatementRecorder {
public:
    explicit StatementRecorder(sqlite3* db) : db_(db) {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &StatementRecorder::Trace, this);
    }
    ~StatementRecorder() { Stop(); }
    StatementRecorder(const StatementRecorder&) = delete;
    StatementRecorder& operator=(const StatementRecorder&) = delete;

    void Stop() {
        if (!db_) return;
        sqlite3_trace_v2(db_, 0, nullptr, nullptr);
        db_ = nullptr;
    }
    const std::vector<std::string>& Statements() const { return statements_; }

private:
    static int Trace(unsigned, void* self, void* stmt, void* text) {
        const char* t = static_cast<const char*>(text);
        if (t && t[0] == '-' && t[1] == '-') return 0;  // a trigger's statement
        if (char* e = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt))) {
            static_cast<StatementRecorder*>(self)->statements_.emplace_back(e);
            sqlite3_free(e);
        }
        return 0;
    }

    sqlite3* db_;
    std::vector<std::string> statements_;
};

inline void Check(sqlite3* db, int rc, const std::string& sql) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in: " + sql.substr(0, 200));
}

// Every recorded statement that reads and returns rows, run bare; the rows
// read. Statements that write or return nothing are not run.
inline int64_t RunQueries(sqlite3* db, const std::vector<std::string>& statements) {
    int64_t rows = 0;
    for (const std::string& sql : statements) {
        sqlite3_stmt* st = nullptr;
        Check(db, sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr), sql);
        if (!st) continue;
        if (!sqlite3_stmt_readonly(st) || sqlite3_column_count(st) == 0) {
            sqlite3_finalize(st);
            continue;
        }
        const int n = sqlite3_column_count(st);
        double sum = 0;
        size_t chars = 0;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(st, i)) {
                    case SQLITE_INTEGER: sum += static_cast<double>(sqlite3_column_int64(st, i)); break;
                    case SQLITE_FLOAT: sum += sqlite3_column_double(st, i); break;
                    case SQLITE_TEXT:
                    case SQLITE_BLOB: {
                        std::string s(reinterpret_cast<const char*>(sqlite3_column_blob(st, i)),
                                      static_cast<size_t>(sqlite3_column_bytes(st, i)));
                        chars += s.size();
                        break;
                    }
                    default: break;
                }
            }
            ++rows;
        }
        Check(db, rc, sql);
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
    return rows;
}

// Every recorded INSERT run again on the bare library, in one transaction
// on `db`: prepared, stepped, finalized. The rows written; `skipped` counts
// the inserts into tables `db` does not hold.
inline int64_t RunInserts(sqlite3* db, const std::vector<std::string>& statements, int64_t& skipped) {
    int64_t rows = 0;
    skipped = 0;
    Check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), "BEGIN");
    for (const std::string& sql : statements) {
        size_t i = sql.find_first_not_of(" \t\r\n");
        if (i == std::string::npos || sqlite3_strnicmp(sql.c_str() + i, "INSERT", 6) != 0) continue;
        sqlite3_stmt* st = nullptr;
        const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
        if (rc != SQLITE_OK && std::string(sqlite3_errmsg(db)).rfind("no such table", 0) == 0) {
            ++skipped;
            continue;
        }
        Check(db, rc, sql);
        Check(db, sqlite3_step(st), sql);
        rows += sqlite3_changes(db);
        sqlite3_finalize(st);
    }
    Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "COMMIT");
    return rows;
}

}  // namespace bench
