// The manager's NFS-e store and its ODBC data source.
#include "server/edoc_nfse.h"

#include <fstream>

#include "platform/db/driver.h"

namespace server {

void CriaBaseNFSe(const std::string& arquivo) {
    auto conn = db::Connect("SQLITE", {{"DATABASE", arquivo}});
    // The RPS the manager sent to the city hall and what came back: the
    // situation ("ENVIADA", "REJEITADA", "AUTORIZADA", ...), the protocol,
    // the authorisation date, the invoice number and its check code.
    conn->Prepare(
            "CREATE TABLE IF NOT EXISTS \"TspdNFSe\" ("
            " handle INTEGER PRIMARY KEY,"
            " nrps INTEGER NOT NULL,"
            " serierps VARCHAR(5),"
            " cnpj VARCHAR(14),"
            " situacao VARCHAR(20),"
            " nprotocolo VARCHAR(100),"
            " dtautorizacao DATE,"
            " nnota INTEGER,"
            " codverificacao VARCHAR(50))")
        ->Execute();
}

void EscreveFonteOdbcNFSe(const std::string& ini, const std::string& fonte, const std::string& arquivo) {
    std::ofstream f(ini, std::ios::trunc);
    f << "[" << fonte << "]\n"
      << "Description=Base NFS-e do Gerenciador e-Doc\n"
      << "Driver=SQLite3\n"
      << "Database=" << arquivo << "\n";
    if (!f) throw db::EDatabaseError("Não foi possível gravar a fonte de dados " + fonte + " em " + ini);
}

}  // namespace server
