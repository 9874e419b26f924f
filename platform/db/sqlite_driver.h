// The plain SQLite driver ("SQLITE"). Parameters: DATABASE (a file path, or
// ":memory:" for a private in-memory store whose sessions share it). Column
// types come from the declared types; dates are stored as REAL TDateTime.
#pragma once

#include <memory>
#include <string>

#include "platform/db/driver.h"

namespace db {

// Registers "SQLITE" (the registry also knows it from the start).
void RegisterSqliteDriver();
// The factory behind "SQLITE".
std::unique_ptr<Connection> OpenSqliteConnection(const ConnectionParams& params);

// The field type of a declared column type ("VARCHAR2(30)", "NUMBER(10,2)",
// "DATE", ...), with size, precision and scale when the text gives them.
FieldType SqliteDeclaredType(const std::string& declared, int* size = nullptr, int* precision = nullptr,
                             int* scale = nullptr);

}  // namespace db
