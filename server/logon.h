// Logons to the embedded store, as the server checks them: a connection
// that presents a password must name an account of KORVA.USUARIO_BANCO that
// is not locked and whose salted hash the password matches; otherwise it is
// refused with Oracle's "ORA-01017: invalid username/password; logon
// denied". A connection opened without a PASSWORD parameter is the store's
// owner opening its own file (the host, the command-line client, tests) and
// is not checked.
#pragma once

#include <string>

#include "platform/db/driver.h"
#include "platform/oracle/session.h"

namespace server {

// Creates or replaces the account's password (stored as a salted
// PBKDF2-SHA256 hash; the user name in capitals) and unlocks it.
void SetPassword(db::Connection& conn, const std::string& user, const std::string& password);
// Whether the store holds an account of that user (locked or not).
bool AccountExists(db::Connection& conn, const std::string& user);
// Locks (or unlocks) an existing account: a locked account cannot log on.
void LockAccount(db::Connection& conn, const std::string& user, bool locked);
// The server's check; raises db::EDatabaseError ORA-01017 when refused.
void CheckLogon(db::Connection& conn, const std::string& user, const std::string& password);

// Creates or replaces the password of a role (KORVA.PAPEL_BANCO). Once a
// role has one, "SET ROLE role IDENTIFIED BY password" must give it or is
// refused with "ORA-01979: missing or invalid password for role"; roles
// without a password are enabled as before.
void SetRolePassword(db::Connection& conn, const std::string& role, const std::string& password);
// The server's check of SET ROLE; raises ORA-01979 when refused.
void CheckRolePassword(ora::Session& session, const std::string& role, const std::string* password);

// Puts the check in front of the "ORACLE" driver (idempotent; OpenStore
// calls it), so db::Connect and db::Database::Open are checked, and installs
// the role check of every session.
void RegisterLogonCheck();

}  // namespace server
