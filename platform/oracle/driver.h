// The "ORACLE" driver: the embedded stand-in of the application's server.
// Connect with the dataset layer's db::Connect("ORACLE", params) (the store
// file in PATH, DATABASE or SERVER NAME; ":memory:" or nothing for a private
// in-memory store) or directly with ora::Connect.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/db/driver.h"
#include "platform/oracle/session.h"

namespace ora {

class OracleConnection : public db::Connection {
public:
    // The session behind the connection (for package stand-ins and tools).
    virtual Session& GetSession() = 0;
    virtual std::string StorePath() const = 0;
};

// Opens a session on a store file (created when missing) or ":memory:".
std::unique_ptr<OracleConnection> Connect(const std::string& path, const db::ConnectionParams& params = {});

// Attaches the store file `path` (a store made by this driver) under the
// database link `name`, for every session of the connection's store: the
// statements then reach "table@name", "seq.NEXTVAL@name" and
// "pkg.proc@name(...)" in the same transaction as the local work. Made
// while no other session is open on either store (both keep a rollback
// journal from then on, so that one commit covers both files).
void AttachDatabaseLink(OracleConnection& conn, const std::string& name, const std::string& path);

// The mark a setup left on the store when it made the store's objects (the
// digest of its scripts, say), by the setup's name; empty when it never
// ran. Reading it writes nothing, so it can be read while another session
// holds the store's write lock.
std::string SetupMark(OracleConnection& conn, const std::string& setup);
// Records the mark (in the session's transaction when one is open).
void SetSetupMark(OracleConnection& conn, const std::string& setup, const std::string& mark);

// Registers "ORACLE" with db::RegisterDriver (idempotent).
void RegisterOracleDriver();

// The clock behind SYSDATE (a TDateTime); tests may replace it, an empty
// function restores the system's local time.
void SetClock(std::function<double()> clock);

}  // namespace ora
