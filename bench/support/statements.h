// The statements a stretch of the library's work ran on the store, caught
// from SQLite itself (its statement trace: the text as prepared and the
// values bound), and the same work run again on the bare library as the
// best plain program would: each text prepared once, bound with the values
// the library bound, stepped through every row reading every column. A
// benchmark compares the library's time with that of the same work done
// bare, in one run.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/support/measure.h"
#include "platform/oracle/driver.h"
#include "platform/oracle/engine.h"

namespace bench {

// One statement as it ran: the text it was prepared from and the values it
// was bound with, taken back out of SQLite's expanded text.
struct Recorded {
    std::string text;      // as prepared ('?' markers)
    std::string expanded;  // the values written in, when they could not be read back
    struct Value {
        int type = SQLITE_NULL;
        sqlite3_int64 i = 0;
        double d = 0;
        std::string s;
        std::string marker;  // as written: ?, ?NNN, :name
    };
    std::vector<Value> values;  // one per bind number, from 1
    bool bound = false;
    int64_t rows = 0;  // the rows the library's steps returned
};

// Reads the bound values of `text` back out of `expanded` (SQLite writes
// NULL, integers, reals, 'texts' with '' and x'hex' blobs where the markers
// stood). False when the two do not line up.
inline bool ReadBoundValues(Recorded& r) {
    const std::string& t = r.text;
    const std::string& e = r.expanded;
    size_t i = 0, j = 0;
    auto copyQuoted = [&](char q) {  // a literal or a name of the text, copied as it stands
        if (j >= e.size() || e[j] != q) return false;
        ++i, ++j;
        while (i < t.size() && j < e.size()) {
            if (t[i] != e[j]) return false;
            ++i, ++j;
            if (t[i - 1] == q) {
                if (i < t.size() && t[i] == q) {  // a doubled quote stands for one
                    if (e[j] != q) return false;
                    ++i, ++j;
                    continue;
                }
                return true;
            }
        }
        return false;
    };
    while (i < t.size()) {
        const char c = t[i];
        if (c == '\'' || c == '"') {
            if (!copyQuoted(c)) return false;
            continue;
        }
        if (c != '?' && c != ':' && c != '@' && c != '$') {
            if (j >= e.size() || e[j] != c) return false;
            ++i, ++j;
            continue;
        }
        // A marker: ?, ?NNN, :name.
        size_t k = i + 1;
        while (k < t.size() && (std::isalnum(static_cast<unsigned char>(t[k])) || t[k] == '_')) ++k;
        Recorded::Value v;
        v.marker = t.substr(i, k - i);
        i = k;
        if (e.compare(j, 4, "NULL") == 0) {
            j += 4;
        } else if (e[j] == '\'') {
            v.type = SQLITE_TEXT;
            for (++j; j < e.size(); ++j) {
                if (e[j] == '\'') {
                    if (j + 1 < e.size() && e[j + 1] == '\'') {
                        v.s += '\'';
                        ++j;
                        continue;
                    }
                    break;
                }
                v.s += e[j];
            }
            if (j >= e.size()) return false;
            ++j;
        } else if ((e[j] == 'x' || e[j] == 'X') && j + 1 < e.size() && e[j + 1] == '\'') {
            v.type = SQLITE_BLOB;
            for (j += 2; j + 1 < e.size() && e[j] != '\''; j += 2)
                v.s += static_cast<char>(std::stoi(e.substr(j, 2), nullptr, 16));
            ++j;
        } else {
            size_t end = j;
            bool real = false;
            while (end < e.size() && (std::isdigit(static_cast<unsigned char>(e[end])) || e[end] == '-' ||
                                      e[end] == '+' || e[end] == '.' || e[end] == 'e' || e[end] == 'E')) {
                real = real || e[end] == '.' || e[end] == 'e' || e[end] == 'E';
                ++end;
            }
            if (end == j) return false;
            const std::string num = e.substr(j, end - j);
            if (real) {
                v.type = SQLITE_FLOAT;
                v.d = std::stod(num);
            } else {
                v.type = SQLITE_INTEGER;
                v.i = std::stoll(num);
            }
            j = end;
        }
        r.values.push_back(std::move(v));
    }
    return j == e.size();
}

// The SQLite connection behind a session of the stand-in.
inline sqlite3* SqliteOf(ora::OracleConnection& c) { return dynamic_cast<ora::Conn&>(c.GetSession()).Db(); }

// Records while it lives the text of every statement stepped for the
// session, on its own connection and on the read-only companion its lists
// read on outside a transaction (triggers' own statements, and the plans
// the engine reads to choose the connection, left out).
class StatementRecorder {
public:
    explicit StatementRecorder(ora::OracleConnection& c) : session_(&dynamic_cast<ora::Conn&>(c.GetSession())) {
        session_->TraceStatements([this](sqlite3_stmt* st, const char* text) { Record(st, text); },
                                  [this](sqlite3_stmt* st) {
                                      auto it = last_.find(st);
                                      if (it != last_.end()) ++statements_[it->second].rows;
                                  });
    }
    ~StatementRecorder() { Stop(); }
    StatementRecorder(const StatementRecorder&) = delete;
    StatementRecorder& operator=(const StatementRecorder&) = delete;

    void Stop() {
        if (!session_) return;
        session_->TraceStatements(nullptr);
        session_ = nullptr;
    }
    const std::vector<Recorded>& Statements() const { return statements_; }

private:
    void Record(sqlite3_stmt* st, const char* t) {
        if (t && t[0] == '-' && t[1] == '-') return;  // a trigger's statement
        if (sqlite3_strnicmp(sqlite3_sql(st), "EXPLAIN", 7) == 0) return;
        if (char* e = sqlite3_expanded_sql(st)) {
            Recorded r;
            r.text = sqlite3_sql(st);
            r.expanded = e;
            sqlite3_free(e);
            try {
                // One value per bind number: a marker written twice binds one.
                r.bound = ReadBoundValues(r);
                std::vector<Recorded::Value> byNumber(static_cast<size_t>(sqlite3_bind_parameter_count(st)));
                int next = 0;
                for (Recorded::Value& v : r.values) {
                    const int at = v.marker == "?" ? next + 1 : sqlite3_bind_parameter_index(st, v.marker.c_str());
                    if (at < 1 || at > static_cast<int>(byNumber.size())) {
                        r.bound = false;
                        break;
                    }
                    next = at;
                    byNumber[static_cast<size_t>(at - 1)] = std::move(v);
                }
                r.values = std::move(byNumber);
            } catch (const std::exception&) {
                r.bound = false;
            }
            if (!r.bound) r.values.clear();
            last_[st] = statements_.size();
            statements_.push_back(std::move(r));
        }
    }

    ora::Conn* session_;
    std::vector<Recorded> statements_;
    std::unordered_map<sqlite3_stmt*, size_t> last_;  // each statement's latest run
};

// The bare program's statements, each text prepared once; finalized with it.
class Prepared {
public:
    explicit Prepared(sqlite3* db) : db_(db) {}
    ~Prepared() {
        for (auto& [text, st] : byText_) sqlite3_finalize(st);
    }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
    // The statement of `r`, bound and ready to step; nullptr (with the
    // SQLite code in `rc`) when it does not prepare.
    sqlite3_stmt* Get(const Recorded& r, int& rc) {
        const std::string& text = r.bound ? r.text : r.expanded;
        rc = SQLITE_OK;
        auto it = byText_.find(text);
        if (it == byText_.end()) {
            sqlite3_stmt* st = nullptr;
            rc = sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), &st, nullptr);
            if (rc != SQLITE_OK || !st) {
                sqlite3_finalize(st);
                return nullptr;
            }
            it = byText_.emplace(text, st).first;
        }
        sqlite3_stmt* st = it->second;
        sqlite3_reset(st);
        for (size_t k = 0; k < r.values.size(); ++k) {
            const Recorded::Value& v = r.values[k];
            const int at = static_cast<int>(k) + 1;
            switch (v.type) {
                case SQLITE_INTEGER: sqlite3_bind_int64(st, at, v.i); break;
                case SQLITE_FLOAT: sqlite3_bind_double(st, at, v.d); break;
                case SQLITE_TEXT: sqlite3_bind_text(st, at, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC); break;
                case SQLITE_BLOB: sqlite3_bind_blob(st, at, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC); break;
                default: sqlite3_bind_null(st, at);
            }
        }
        return st;
    }

private:
    sqlite3* db_;
    std::map<std::string, sqlite3_stmt*> byText_;
};

inline void Check(sqlite3* db, int rc, const std::string& sql) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in: " + sql.substr(0, 200));
}

// Steps `st` through the rows the library read of it (and one step more,
// which ends a list read to its end) reading every column, as a program
// using the rows would; the rows read.
inline int64_t ReadRows(sqlite3* db, sqlite3_stmt* st, const Recorded& r) {
    const std::string& sql = r.expanded;
    const int n = sqlite3_column_count(st);
    int64_t rows = 0;
    double sum = 0;
    size_t chars = 0;
    int rc = SQLITE_DONE;
    while (rows <= r.rows && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            // Each column's value once, as the drivers read it.
            sqlite3_value* value = sqlite3_column_value(st, i);
            switch (sqlite3_value_type(value)) {
                case SQLITE_INTEGER: sum += static_cast<double>(sqlite3_value_int64(value)); break;
                case SQLITE_FLOAT: sum += sqlite3_value_double(value); break;
                case SQLITE_TEXT:
                case SQLITE_BLOB: {
                    std::string s(static_cast<const char*>(sqlite3_value_blob(value)),
                                  static_cast<size_t>(sqlite3_value_bytes(value)));
                    chars += s.size();
                    break;
                }
                default: break;
            }
        }
        ++rows;
    }
    Check(db, rc, sql);
    sqlite3_reset(st);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(chars);
    return rows;
}

// Every recorded statement that reads and returns rows, run bare; the rows
// read. Statements that write or return nothing are not run.
inline int64_t RunQueries(sqlite3* db, const std::vector<Recorded>& statements, Prepared& prepared) {
    int64_t rows = 0;
    for (const Recorded& r : statements) {
        int prc = SQLITE_OK;
        sqlite3_stmt* st = prepared.Get(r, prc);
        Check(db, prc, r.expanded);
        if (!st) continue;
        if (!sqlite3_stmt_readonly(st) || sqlite3_column_count(st) == 0) continue;
        rows += ReadRows(db, st, r);
    }
    return rows;
}

// What a run of every statement did.
struct Replayed {
    int64_t read = 0;     // rows the queries returned
    int64_t written = 0;  // rows the writes changed
    int64_t failed = 0;   // statements SQLite refused (the library ran them too)
};

// Every recorded statement run bare in the order the library ran it, in
// one transaction on `db` (the transaction and savepoint statements the
// library ran are what that one transaction stands for): queries read
// through every row and column, writes stepped. A rollback of writes in the
// record has no bare form here and raises.
inline Replayed RunAll(sqlite3* db, const std::vector<Recorded>& statements, Prepared& prepared) {
    Replayed out;
    auto starts = [](const std::string& sql, const char* word) {
        const size_t i = sql.find_first_not_of(" \t\r\n");
        const size_t n = std::char_traits<char>::length(word);
        return i != std::string::npos && sqlite3_strnicmp(sql.c_str() + i, word, static_cast<int>(n)) == 0;
    };
    Check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), "BEGIN");
    int64_t escritas = 0;  // since the last transaction or savepoint began
    for (const Recorded& r : statements) {
        const std::string& sql = r.expanded;
        if (starts(sql, "ROLLBACK")) {
            // A read-only stretch ended by a rollback undoes nothing.
            if (escritas > 0) throw std::runtime_error("the work rolled back its writes: " + sql.substr(0, 200));
            continue;
        }
        if (starts(sql, "BEGIN") || starts(sql, "SAVEPOINT")) escritas = 0;
        if (starts(sql, "BEGIN") || starts(sql, "COMMIT") || starts(sql, "END") || starts(sql, "SAVEPOINT") ||
            starts(sql, "RELEASE"))
            continue;
        int rc = SQLITE_OK;
        sqlite3_stmt* st = prepared.Get(r, rc);
        if (!st) {
            ++out.failed;
            continue;
        }
        if (sqlite3_column_count(st) > 0) {
            out.read += ReadRows(db, st, r);
            continue;
        }
        rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) {
            out.written += sqlite3_changes(db);
            escritas += sqlite3_changes(db);
        } else
            ++out.failed;
        sqlite3_reset(st);
    }
    Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "COMMIT");
    return out;
}

// `work` run once more under a recorder, untimed (catching its statements
// is the benchmark's work, not the library's), and the queries it ran then
// run bare, timed: their seconds added to `bare`, the rows read in `rows`.
// False, the benchmark marked, when nothing was caught: a bare side of
// nothing would make any work look slow.
template <class Work>
bool ReplayBare(benchmark::State& state, ora::OracleConnection& c, Prepared& prepared, Work&& work, double& bare,
                int64_t& rows) {
    std::vector<Recorded> statements;
    {
        StatementRecorder recorder(c);
        work();
        statements = recorder.Statements();
    }
    if (statements.empty()) {
        state.SkipWithError("the recorder caught no statement of the work");
        return false;
    }
    const double t0 = CpuSeconds();
    rows = RunQueries(SqliteOf(c), statements, prepared);
    bare += CpuSeconds() - t0;
    return true;
}

// The rows of one recorded query, run from its text as written (values in
// it), for checking that the bound form reads the same.
inline int64_t RowsAsWritten(sqlite3* db, const Recorded& r) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, r.expanded.c_str(), -1, &st, nullptr) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        return -1;
    }
    int64_t n = 0;
    if (sqlite3_stmt_readonly(st))
        while (sqlite3_step(st) == SQLITE_ROW) ++n;
    sqlite3_finalize(st);
    return n;
}

// Checks, outside any timing, that every recorded query read bare through
// its prepared form gives the rows its text as written gives; raises naming
// the first that does not.
inline void CheckSameRows(sqlite3* db, const std::vector<Recorded>& statements, Prepared& prepared) {
    for (const Recorded& r : statements) {
        int rc = SQLITE_OK;
        sqlite3_stmt* st = prepared.Get(r, rc);
        if (!st || !sqlite3_stmt_readonly(st) || sqlite3_column_count(st) == 0) continue;
        int64_t n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) ++n;
        sqlite3_reset(st);
        const int64_t written = RowsAsWritten(db, r);
        if (n != written)
            throw std::runtime_error("the prepared form reads " + std::to_string(n) + " rows, the text " +
                                     std::to_string(written) + ": " + r.expanded.substr(0, 300));
    }
}

// Every recorded INSERT run again on the bare library, in one transaction
// on `db`: prepared, stepped, finalized. The rows written; `skipped` counts
// the inserts into tables `db` does not hold.
inline int64_t RunInserts(sqlite3* db, const std::vector<Recorded>& statements, Prepared& prepared,
                          int64_t& skipped) {
    int64_t rows = 0;
    skipped = 0;
    Check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), "BEGIN");
    for (const Recorded& r : statements) {
        const std::string& sql = r.expanded;
        size_t i = sql.find_first_not_of(" \t\r\n");
        if (i == std::string::npos || sqlite3_strnicmp(sql.c_str() + i, "INSERT", 6) != 0) continue;
        int rc = SQLITE_OK;
        sqlite3_stmt* st = prepared.Get(r, rc);
        if (rc != SQLITE_OK && std::string(sqlite3_errmsg(db)).rfind("no such table", 0) == 0) {
            ++skipped;
            continue;
        }
        Check(db, rc, sql);
        Check(db, sqlite3_step(st), sql);
        rows += sqlite3_changes(db);
        sqlite3_reset(st);
    }
    Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "COMMIT");
    return rows;
}

}  // namespace bench
