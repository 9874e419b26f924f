// The ODBC driver ("ODBC"). The statement text goes to the server as the
// library wrote it; only its ":name" binds become "?" markers (found with
// db::ScanSql, so "::" is one ':' and literals and comments are left alone).
//
// Parameters (the database's "NAME=value" lines):
//   CONNECTION STRING  a full ODBC connection string, e.g.
//                      "DRIVER=SQLite3;Database=/path/file.db"
//   DSN (or ODBC DSN)  a data source name such as "EdocNFSe", with
//   USER NAME, PASSWORD  the login, when the DSN does not hold it.
#pragma once

#include <memory>

#include "platform/db/driver.h"

namespace odbc {

// Registers "ODBC" with the driver registry. The platform library does it
// at load; module tests call it themselves.
void Register();

std::unique_ptr<db::Connection> Open(const db::ConnectionParams& params);

}  // namespace odbc
