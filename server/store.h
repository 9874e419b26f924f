// The embedded store of the application's server: a SQLite file (or an
// in-memory store in tests) holding every schema's tables, views and
// sequences, with the package stand-ins registered in the platform.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/oracle/driver.h"

namespace server {

struct Script {
    const char* name;  // file name, e.g. "korva.sql"
    const char* text;
};

// The DDL per schema and the demo data, in file-name order.
const std::vector<Script>& schemaScripts();
const std::vector<Script>& demoScripts();

// Registers the package stand-ins (idempotent). OpenStore calls it.
void RegisterPackages();

// Opens a store, creating the file when it does not exist; every table,
// view and sequence of the DDL that the store lacks is created, so a store
// made by an older build gains the objects added since. A store that the
// same scripts brought up to date before (its mark says so) is not written.
std::unique_ptr<ora::OracleConnection> OpenStore(const std::string& path, const db::ConnectionParams& params = {});
// Creates a new store; fails when the file exists.
std::unique_ptr<ora::OracleConnection> CreateStore(const std::string& path, const db::ConnectionParams& params = {});

// Runs the demo data scripts (companies, a user, the settings row, ...).
void LoadDemoData(db::Connection& conn);

// Splits a script as the server's own client does: statements end with ";"
// at the end of a line; blocks (DECLARE or BEGIN first) end with a line
// holding only "/". Lines starting with "--" outside a statement are skipped.
class ScriptReader {
public:
    // Feeds one line; returns true when a whole statement is ready in `out`.
    bool Feed(const std::string& line, std::string& out);
    bool Pending() const { return !buffer_.empty(); }
    std::string Rest();  // the unterminated text at the end of the input

private:
    std::string buffer_;
    bool block_ = false;
};
std::vector<std::string> SplitScript(const std::string& text);

// Runs every statement of a script on a connection.
void RunScript(db::Connection& conn, const std::string& text);

}  // namespace server
