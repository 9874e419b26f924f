// Fault injection for tests: a connection that passes everything through
// to the real one and, when armed, fails the Nth statement, the Nth write
// or the next commit, as a server or a network would half-way through a
// command. Tests use it to show that a command failing at any step leaves
// the store exactly as it was.
//
// Counting starts when a fault is armed. A write is a statement that can
// change the store (INSERT, UPDATE, DELETE, MERGE, DDL, an anonymous block
// or a call). A failed statement does not run. A failed commit commits
// nothing and leaves the transaction open (as SQLite does when the store is
// busy): the caller must roll back what it started. Sessions the
// wrapped connection opens (NewSession) share the same plan and counters.
#pragma once

#include <memory>
#include <string>

#include "platform/db/driver.h"

namespace db {

class Database;

class FaultInjector {
public:
    // Puts itself between `database` and its connection, datasets left
    // open, until destroyed.
    explicit FaultInjector(Database& database);
    // Wraps a bare connection, reached through Wrapped().
    explicit FaultInjector(db::Connection& connection);
    ~FaultInjector();
    FaultInjector(const FaultInjector&) = delete;
    FaultInjector& operator=(const FaultInjector&) = delete;

    void FailStatement(int n);  // the nth statement from now (1 = the next)
    void FailWrite(int n);      // the nth write from now
    void FailCommit();          // the next commit
    void Disarm();              // nothing fails; counters keep counting

    // Seen since the injector was made (failed ones included).
    int Statements() const;
    int Writes() const;
    int Commits() const;
    // How many faults were raised.
    int Raised() const;

    db::Connection& Wrapped();

    struct State;

private:
    std::shared_ptr<State> state_;
    std::unique_ptr<db::Connection> wrapper_;
    Database* database_ = nullptr;
    db::Connection* before_ = nullptr;
};

// Whether a statement can change the store, by its first word.
bool IsWriteStatement(const std::string& sql);

}  // namespace db
