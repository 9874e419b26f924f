// Store templates: the file of a store made once, copied for every store
// that needs the same schema and seed rows on the same day. Seed rows may
// hold the moment they were written (SYSDATE); the template records which
// cells those are, so a copy sets them from its own SYSDATE and holds what
// a fresh run would.
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/oracle/engine.h"
#include "platform/oracle/template.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"

namespace ora {

namespace {

double Day(double d) { return std::floor(d + 1e-9); }

// The two runs of a template: early and late on its day, at times no whole
// number of hours, minutes or seconds apart, so that a moment truncated to
// any of them differs from one that follows SYSDATE.
double RunClock(double day, int run) {
    return day + (run == 0 ? 5 * 3600 + 47 * 60 + 13.25 : 18 * 3600 + 21 * 60 + 38.75) / 86400;
}

// Below a tenth of a second: two moments this close are the same.
constexpr double kSameMoment = 1e-6;

constexpr const char* kMadeAt = "ORA$TEMPLATE";
constexpr const char* kDates = "ORA$TEMPLATE_DATES";

std::string Quote(const std::string& name) {
    std::string q = "\"";
    for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

sqlite3* RawOf(OracleConnection& c) {
    auto* conn = dynamic_cast<Conn*>(&c.GetSession());
    if (!conn) throw db::EDatabaseError("ORA-00600: internal error code, arguments: [not an embedded store]", 600);
    return conn->Db();
}

void RawExec(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        sqlite3_free(err);
        ThrowSqlite(db, rc, sql);
    }
}

struct RawQuery {
    RawQuery(sqlite3* db, const std::string& sql) {
        int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        if (rc != SQLITE_OK) ThrowSqlite(db, rc, sql);
    }
    ~RawQuery() { sqlite3_finalize(st); }
    RawQuery(const RawQuery&) = delete;
    RawQuery& operator=(const RawQuery&) = delete;
    bool Step() { return sqlite3_step(st) == SQLITE_ROW; }
    std::string Text(int i) const {
        const unsigned char* p = sqlite3_column_text(st, i);
        return p ? reinterpret_cast<const char*>(p) : "";
    }
    sqlite3_stmt* st = nullptr;
};

// The catalogue's stamp is left out: each run draws its own token.
std::vector<std::string> Tables(sqlite3* db) {
    std::vector<std::string> names;
    RawQuery q(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                    "AND name <> 'ORA$CATALOG_STAMP' ORDER BY name");
    while (q.Step()) names.push_back(q.Text(0));
    return names;
}

bool Numeric(int type) { return type == SQLITE_INTEGER || type == SQLITE_FLOAT; }

bool SameValue(sqlite3_stmt* a, sqlite3_stmt* b, int i) {
    int ta = sqlite3_column_type(a, i), tb = sqlite3_column_type(b, i);
    if (ta != tb) return false;
    switch (ta) {
        case SQLITE_NULL: return true;
        case SQLITE_INTEGER: return sqlite3_column_int64(a, i) == sqlite3_column_int64(b, i);
        case SQLITE_FLOAT: return sqlite3_column_double(a, i) == sqlite3_column_double(b, i);
        default: {
            int na = sqlite3_column_bytes(a, i), nb = sqlite3_column_bytes(b, i);
            if (na != nb) return false;
            const void* pa = sqlite3_column_blob(a, i);
            const void* pb = sqlite3_column_blob(b, i);
            return na == 0 || std::memcmp(pa, pb, static_cast<size_t>(na)) == 0;
        }
    }
}

// A cell that holds the moment its row was written (SYSDATE plus a constant).
struct Moment {
    std::string table;
    int64_t rowId;
    std::string column;
};

// Compares two stores made at RunClock(day, 0) and RunClock(day, 1).
// `moments` receives the cells that follow SYSDATE; false and `why` for
// any other difference. With `moments` null, any difference at all is one.
bool Compare(sqlite3* a, sqlite3* b, std::vector<Moment>* moments, std::string& why) {
    const double moved = RunClock(0, 1) - RunClock(0, 0);
    std::vector<std::string> tables = Tables(a);
    if (tables != Tables(b)) {
        why = "the two runs made different tables";
        return false;
    }
    for (const std::string& t : tables) {
        const std::string sql = "SELECT rowid, * FROM " + Quote(t) + " ORDER BY rowid";
        RawQuery qa(a, sql), qb(b, sql);
        for (;;) {
            bool ra = qa.Step(), rb = qb.Step();
            if (ra != rb || (ra && sqlite3_column_int64(qa.st, 0) != sqlite3_column_int64(qb.st, 0))) {
                why = t + ": the two runs wrote different rows";
                return false;
            }
            if (!ra) break;
            const int64_t rowId = sqlite3_column_int64(qa.st, 0);
            for (int i = 1; i < sqlite3_column_count(qa.st); ++i) {
                if (SameValue(qa.st, qb.st, i)) continue;
                const std::string column = sqlite3_column_name(qa.st, i);
                const std::string where = t + "." + column + " (rowid " + std::to_string(rowId) + ")";
                if (moments && Numeric(sqlite3_column_type(qa.st, i)) && Numeric(sqlite3_column_type(qb.st, i)) &&
                    std::fabs(sqlite3_column_double(qb.st, i) - sqlite3_column_double(qa.st, i) - moved) < kSameMoment) {
                    moments->push_back({t, rowId, column});
                    continue;
                }
                why = where + " depends on the time of day other than as SYSDATE";
                return false;
            }
        }
    }
    return true;
}

// A run's store installs its SYSDATE for as long as it is being made.
std::unique_ptr<OracleConnection> MakeRun(const std::function<std::unique_ptr<OracleConnection>(int)>& make,
                                          double day, int run) {
    auto saved = ClockFn();
    rtl::ScopeExit restore([&] { ClockFn() = saved; });
    const double at = RunClock(day, run);
    ClockFn() = [at] { return at; };
    auto conn = make(run);
    if (!conn) throw db::EDatabaseError("ORA-00600: internal error code, arguments: [no store to make a template of]", 600);
    return conn;
}

}  // namespace

bool MakeStoreTemplate(const std::string& path, const std::function<std::unique_ptr<OracleConnection>(int run)>& make,
                       std::string* why) {
    std::string reason;
    const double day = Day(SysDate());
    auto first = MakeRun(make, day, 0);
    auto second = MakeRun(make, day, 1);
    std::vector<Moment> moments;
    if (!Compare(RawOf(*first), RawOf(*second), &moments, reason)) {
        if (why) *why = reason;
        return false;
    }

    const std::string tmp = path + ".tmp-" + std::to_string(getpid());
    sqlite3* out = nullptr;
    rtl::ScopeExit cleanUp([&] {
        if (out) sqlite3_close_v2(out);
        std::remove(tmp.c_str());
    });
    std::remove(tmp.c_str());
    if (sqlite3_open_v2(tmp.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        ThrowSqlite(out, sqlite3_errcode(out), "open " + tmp);
    // A page-for-page copy: rows keep their rowids, which the moments name.
    sqlite3_backup* backup = sqlite3_backup_init(out, "main", RawOf(*first), "main");
    if (!backup) ThrowSqlite(out, sqlite3_errcode(out), "backup to " + tmp);
    sqlite3_backup_step(backup, -1);
    if (sqlite3_backup_finish(backup) != SQLITE_OK) ThrowSqlite(out, sqlite3_errcode(out), "backup to " + tmp);
    // One self-contained file, whatever the journal of the store it came from.
    RawExec(out, "PRAGMA journal_mode=DELETE");
    RawExec(out, "BEGIN");
    RawExec(out, std::string("CREATE TABLE ") + Quote(kMadeAt) + " (MADE_AT REAL)");
    {
        RawQuery ins(out, std::string("INSERT INTO ") + Quote(kMadeAt) + " VALUES (?)");
        sqlite3_bind_double(ins.st, 1, RunClock(day, 0));
        if (sqlite3_step(ins.st) != SQLITE_DONE) ThrowSqlite(out, sqlite3_errcode(out), "template clock");
    }
    RawExec(out, std::string("CREATE TABLE ") + Quote(kDates) + " (TABLE_NAME TEXT, ROW_ID INTEGER, COLUMN_NAME TEXT)");
    {
        RawQuery ins(out, std::string("INSERT INTO ") + Quote(kDates) + " VALUES (?, ?, ?)");
        for (const Moment& m : moments) {
            sqlite3_reset(ins.st);
            sqlite3_bind_text(ins.st, 1, m.table.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(ins.st, 2, m.rowId);
            sqlite3_bind_text(ins.st, 3, m.column.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(ins.st) != SQLITE_DONE) ThrowSqlite(out, sqlite3_errcode(out), "template moments");
        }
    }
    RawExec(out, "COMMIT");
    sqlite3_close_v2(out);
    out = nullptr;

    // The proof: a copy made at the second run's SYSDATE holds what that run
    // wrote, cell for cell.
    {
        auto saved = ClockFn();
        rtl::ScopeExit restore([&] { ClockFn() = saved; });
        const double at = RunClock(day, 1);
        ClockFn() = [at] { return at; };
        auto copy = ConnectCopy(tmp);
        if (!Compare(RawOf(*copy), RawOf(*second), nullptr, reason)) {
            if (why) *why = "a copy does not hold what the scripts write: " + reason;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) throw db::EDatabaseError("ORA-01119: cannot write the store template " + path + ": " + ec.message(), 1119);
    return true;
}

void CopyTemplateFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec)
        throw db::EDatabaseError("ORA-01157: cannot identify/lock data file " + from + ": " + ec.message(), 1157);
}

void FollowTemplateClock(Conn& conn) {
    sqlite3* db = conn.Db();
    {
        RawQuery has(db, std::string("SELECT 1 FROM sqlite_master WHERE name = '") + kMadeAt + "'");
        if (!has.Step()) return;
    }
    double madeAt = 0;
    {
        RawQuery q(db, std::string("SELECT MADE_AT FROM ") + Quote(kMadeAt));
        if (q.Step()) madeAt = sqlite3_column_double(q.st, 0);
    }
    const double now = conn.Now();
    if (Day(now) != Day(madeAt))
        throw db::EDatabaseError("ORA-01157: cannot identify/lock data file: the store template is of " +
                                     rtl::FormatDateTime("dd/mm/yyyy", madeAt) + ", not of " +
                                     rtl::FormatDateTime("dd/mm/yyyy", now),
                                 1157);
    RawExec(db, "BEGIN IMMEDIATE");
    rtl::ScopeExit undo([&] { sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); });
    // One statement per column: the rows of a column move together.
    std::vector<std::pair<std::string, std::string>> columns;
    {
        RawQuery q(db, std::string("SELECT DISTINCT TABLE_NAME, COLUMN_NAME FROM ") + Quote(kDates));
        while (q.Step()) columns.emplace_back(q.Text(0), q.Text(1));
    }
    for (const auto& [table, column] : columns) {
        // Now plus the cell's distance from the template's clock: zero for
        // SYSDATE itself, which then reads exactly as now.
        const std::string c = Quote(column);
        RawQuery up(db, "UPDATE " + Quote(table) + " SET " + c + " = ?3 + (" + c + " - ?4) WHERE rowid IN (SELECT ROW_ID FROM " +
                            Quote(kDates) + " WHERE TABLE_NAME = ?1 AND COLUMN_NAME = ?2)");
        sqlite3_bind_text(up.st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(up.st, 2, column.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(up.st, 3, now);
        sqlite3_bind_double(up.st, 4, madeAt);
        int rc = sqlite3_step(up.st);
        if (rc != SQLITE_DONE) ThrowSqlite(db, rc, "setting the template's moments in " + table);
    }
    RawExec(db, std::string("DROP TABLE ") + Quote(kDates));
    RawExec(db, std::string("DROP TABLE ") + Quote(kMadeAt));
    RawExec(db, "COMMIT");
    undo.Release();
}

}  // namespace ora
