// The host's own session on the embedded store: settings, the store file
// (created with the server's DDL and demo data when missing) and the
// "*BDE*" rows the library reads at the hand-over.
#pragma once

#include <memory>
#include <string>

#include "platform/db/driver.h"

namespace korva_host {

// The host's login, from its own settings: the environment variables
// KORVA_DB_USER, KORVA_DB_PASSWORD and KORVA_COMPANY first, then the
// "User=", "Password=" and "Company=" lines of the settings file named by
// KORVA_HOST_SETTINGS (default: korva_host.ini in the working folder).
struct Login {
    std::string user;
    std::string password;
    std::string company;
};
Login ReadLogin();

struct HostSession {
    std::unique_ptr<db::Connection> connection;
    std::string storePath;
};

// Opens (creating when missing) the store, checks the host's login on it
// (giving the user its account with the configured password when the store
// has none yet; another password raises, in Portuguese) and writes the
// login rows
// "*BDE*SERVER NAME", "*BDE*USER NAME", "*BDE*PASSWORD", "*BDE*DEFAULT
// COMPANY" and "*BDE*LANGUAGE" into korva.korva_session, in that n_value
// order.
HostSession OpenHostSession(const std::string& storePath, int language);
void WriteSessionRows(db::Connection& connection, const std::string& serverName, const Login& login,
                      int language);

}  // namespace korva_host
