// The fault injector of tests (faults.h): a pass-through connection and
// statement with one shared plan of what fails next.
#include "platform/db/faults.h"

#include <cctype>

#include "platform/db/database.h"

namespace db {

// Passes database work through to a real connection while counting it, and throws in place of the
// call whose turn has come. The injector's wrapper connection hands one shared State to the
// statements it prepares and the sessions it opens, so a single plan covers them all. Arming
// writes that State; Execute and Commit advance its counters and test it before the real call is
// made. Whether a statement counts as a write is settled from its SQL when it is prepared.
struct FaultInjector::State {
    int statements = 0, writes = 0, commits = 0, raised = 0;
    int failStatementAt = 0;  // absolute count that fails; 0 = none
    int failWriteAt = 0;
    bool failCommit = false;
};

namespace {

// Counts the fault before throwing, so Raised() is right even when the caller swallows the
// exception. It does not return, so callers must update the plan before calling it.
[[noreturn]] void Raise(FaultInjector::State& s, const std::string& what) {
    ++s.raised;
    throw EDatabaseError("ORA-03113: end-of-file on communication channel (injected fault: " + what + ")", 3113);
}

// Holds the shared_ptr to the State itself, so the counters stay valid for a statement that
// outlives the injector.
class FaultyStatement : public Statement {
public:
    FaultyStatement(std::unique_ptr<Statement> inner, std::shared_ptr<FaultInjector::State> state, bool write)
        : inner_(std::move(inner)), state_(std::move(state)), write_(write) {}

    std::vector<std::string> BindNames() const override { return inner_->BindNames(); }
    void Bind(const std::string& name, const rtl::Variant& value, FieldType type, ParamDir dir) override {
        inner_->Bind(name, value, type, dir);
    }
    void Bind(int position, const rtl::Variant& value, FieldType type, ParamDir dir) override {
        inner_->Bind(position, value, type, dir);
    }
    void BindKept(int position, const rtl::Variant& value, FieldType type, ParamDir dir) override {
        inner_->BindKept(position, value, type, dir);
    }
    bool BindFile(const std::string& name, const std::string& path) override { return inner_->BindFile(name, path); }
    // Each run counts, so a statement prepared once and executed three times adds three. The
    // counters move before the tests, which is why a failed run is included in them.
    void Execute() override {
        FaultInjector::State& s = *state_;
        ++s.statements;
        if (write_) ++s.writes;
        if (s.failStatementAt && s.statements == s.failStatementAt) {
            // Cleared before the throw, so one arming gives one fault and a retry of the same
            // statement goes through.
            s.failStatementAt = 0;
            Raise(s, "statement " + std::to_string(s.statements));
        }
        if (write_ && s.failWriteAt && s.writes == s.failWriteAt) {
            s.failWriteAt = 0;
            Raise(s, "write " + std::to_string(s.writes));
        }
        inner_->Execute();
    }
    const std::vector<ColumnInfo>& Columns() const override { return inner_->Columns(); }
    bool Fetch() override { return inner_->Fetch(); }
    rtl::Variant Value(int column) const override { return inner_->Value(column); }
    bool ValueRaw(int column, RawValue& out) const override { return inner_->ValueRaw(column, out); }
    std::shared_ptr<LobSource> Lob(int column) const override { return inner_->Lob(column); }
    bool HoldOpen(std::function<void()> finish) override { return inner_->HoldOpen(std::move(finish)); }
    int64_t RowsAffected() const override { return inner_->RowsAffected(); }
    rtl::Variant OutValue(const std::string& name) const override { return inner_->OutValue(name); }

private:
    std::unique_ptr<Statement> inner_;
    std::shared_ptr<FaultInjector::State> state_;
    bool write_;
};

class FaultyConnection : public Connection {
public:
    FaultyConnection(Connection& inner, std::shared_ptr<FaultInjector::State> state)
        : inner_(&inner), state_(std::move(state)) {}
    // The raw pointer is taken before the unique_ptr is moved from, because inner_ is declared
    // ahead of owned_ and members initialise in declaration order. Swapping the two declarations
    // would leave inner_ null.
    FaultyConnection(std::unique_ptr<Connection> owned, std::shared_ptr<FaultInjector::State> state)
        : inner_(owned.get()), owned_(std::move(owned)), state_(std::move(state)) {}

    std::unique_ptr<Statement> Prepare(const std::string& sql) override {
        // The SQL is classified once here; the statement keeps only the resulting flag.
        return std::make_unique<FaultyStatement>(inner_->Prepare(sql), state_, IsWriteStatement(sql));
    }
    void StartTransaction() override { inner_->StartTransaction(); }
    void Commit() override {
        FaultInjector::State& s = *state_;
        ++s.commits;
        if (s.failCommit) {
            // The trigger goes off first, and the real Commit is not reached, so a second Commit
            // after the fault can succeed.
            s.failCommit = false;
            Raise(s, "commit");
        }
        inner_->Commit();
    }
    void Rollback() override { inner_->Rollback(); }
    bool InTransaction() const override { return inner_->InTransaction(); }
    // The new session is owned by its wrapper and counts into the same State: arming the 2nd
    // statement can hit one run here and the next one there.
    std::unique_ptr<Connection> NewSession() override {
        return std::make_unique<FaultyConnection>(inner_->NewSession(), state_);
    }
    // Sessions opened from these parameters reach the same store.
    ConnectionParams ConnectParams() const override { return inner_->ConnectParams(); }
    std::string DriverName() const override { return inner_->DriverName(); }
    std::string LastError() const override { return inner_->LastError(); }

private:
    Connection* inner_;
    std::unique_ptr<Connection> owned_;
    std::shared_ptr<FaultInjector::State> state_;
};

}  // namespace

bool IsWriteStatement(const std::string& sql) {
    size_t i = 0;
    const size_t n = sql.size();
    // Past blanks, comments and opening parentheses to the first word.
    for (;;) {
        while (i < n && (std::isspace(static_cast<unsigned char>(sql[i])) || sql[i] == '(')) ++i;
        if (sql.compare(i, 2, "--") == 0) {
            // Stops on the line break itself, which the blank-skipping loop then consumes. A
            // comment that runs to the end of the text leaves no word, hence no write.
            i = sql.find('\n', i);
            if (i == std::string::npos) return false;
        } else if (sql.compare(i, 2, "/*") == 0) {
            i = sql.find("*/", i + 2);
            if (i == std::string::npos) return false;
            i += 2;
        } else {
            break;
        }
    }
    std::string word;
    // The word ends at the first non-letter, so "(insert into t" yields INSERT. Text with no
    // leading word yields an empty string, which matches nothing.
    while (i < n && std::isalpha(static_cast<unsigned char>(sql[i])))
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i++])));
    static const char* const kWrites[] = {"INSERT", "UPDATE", "DELETE", "MERGE",  "BEGIN", "DECLARE", "CALL",
                                          "EXEC",   "CREATE", "ALTER",  "DROP",   "TRUNCATE", "REPLACE", "GRANT"};
    for (const char* w : kWrites)
        if (word == w) return true;
    return false;
}

FaultInjector::FaultInjector(Database& database)
    : state_(std::make_shared<State>()), database_(&database) {
    // The current connection is remembered before the wrapper takes its place, since the
    // destructor has to put it back.
    before_ = &database.CheckConnection();
    wrapper_ = std::make_unique<FaultyConnection>(*before_, state_);
    database.Interpose(wrapper_.get());
}

// database_ stays null here, so the destructor has nothing to restore. The connection is only
// borrowed and must outlive the wrapper.
FaultInjector::FaultInjector(db::Connection& connection)
    : state_(std::make_shared<State>()), wrapper_(std::make_unique<FaultyConnection>(connection, state_)) {}

// Runs before the members are destroyed, so the wrapper still exists while the database is
// switched back to the earlier connection.
FaultInjector::~FaultInjector() {
    // A database closed meanwhile has dropped the wrapper already.
    if (database_ && database_->Handle() == wrapper_.get()) database_->Interpose(before_);
}

// Turns a relative count into an absolute one: with 5 statements seen, n = 2 stores 7, and the run
// that brings the counter to 7 fails. Zero or a negative n disarms, and a new call replaces the
// earlier target.
void FaultInjector::FailStatement(int n) { state_->failStatementAt = n > 0 ? state_->statements + n : 0; }
void FaultInjector::FailWrite(int n) { state_->failWriteAt = n > 0 ? state_->writes + n : 0; }
void FaultInjector::FailCommit() { state_->failCommit = true; }
void FaultInjector::Disarm() {
    state_->failStatementAt = 0;
    state_->failWriteAt = 0;
    state_->failCommit = false;
}

int FaultInjector::Statements() const { return state_->statements; }
int FaultInjector::Writes() const { return state_->writes; }
int FaultInjector::Commits() const { return state_->commits; }
int FaultInjector::Raised() const { return state_->raised; }

db::Connection& FaultInjector::Wrapped() { return *wrapper_; }

}  // namespace db
