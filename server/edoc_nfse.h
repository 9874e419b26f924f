// The e-document manager's own NFS-e database, which the NFS-e key dialog
// reaches through the ODBC data source "EdocNFSe": a store of its own (a
// SQLite file) with the manager's table "TspdNFSe" (a quoted, case-sensitive
// name), and the data source's definition for unixODBC over that file.
#pragma once

#include <string>

namespace server {

// Creates the file with the table "TspdNFSe" when it lacks it.
void CriaBaseNFSe(const std::string& arquivo);

// Writes (replacing the file) an odbc.ini that defines the data source
// `fonte` over the SQLite file `arquivo` through the SQLite3 ODBC driver.
// unixODBC reads it as the user's data sources when the setting ODBCINI
// names it.
void EscreveFonteOdbcNFSe(const std::string& ini, const std::string& fonte, const std::string& arquivo);

}  // namespace server
