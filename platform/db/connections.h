// Named connections: a database that one part of the application opens and
// others reach by a name of its own ("Global_Library", the point-of-sale
// connection), rather than by the database's name. The owner registers it
// and unregisters it before it goes; a user asks for it by name when it
// needs it, and a name nobody registered is an error that names it.
#pragma once

#include <string>

namespace db {

class Database;

// Registers `database` under `name` (any letter case), replacing what the
// name held. The database stays its owner's.
void RegisterConnection(const std::string& name, Database& database);
// Forgets the name; nothing when it holds nothing.
void UnregisterConnection(const std::string& name);
// The database registered under the name; nullptr when none.
Database* FindConnection(const std::string& name);
// As FindConnection, but raises EDatabaseError
// "A conexão \"<name>\" não está registrada." when none.
Database& ConnectionByName(const std::string& name);

}  // namespace db
