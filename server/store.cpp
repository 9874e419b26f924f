// Store creation: the DDL of every schema runs on a new store; on an
// existing one, objects it already has are left alone.
#include "server/store.h"

#include "server/logon.h"

#include <sys/stat.h>

namespace server {

namespace packages {
void RegisterKorva();
void RegisterFiscal();
void RegisterFinanceiro();
void RegisterMateriais();
}

void RegisterPackages() {
    static bool done = false;
    if (done) return;
    done = true;
    packages::RegisterKorva();
    packages::RegisterFiscal();
    packages::RegisterFinanceiro();
    packages::RegisterMateriais();
}

static int Pass(const std::string& stmt) {
    std::string head;
    for (char c : stmt.substr(0, 40)) head += static_cast<char>(toupper(static_cast<unsigned char>(c)));
    if (head.rfind("CREATE OR REPLACE VIEW", 0) == 0 || head.rfind("CREATE VIEW", 0) == 0) return 1;
    if (head.rfind("CREATE", 0) == 0 || head.rfind("ALTER", 0) == 0) return 0;
    return 2;  // seed rows, written so that running them again changes nothing
}

// Tables and sequences of every schema first, then the views (which may
// join tables of other schemas), then the seed rows.
static void EnsureSchema(db::Connection& conn) {
    for (int pass = 0; pass < 3; ++pass) {
        for (const Script& s : schemaScripts()) {
            for (const std::string& stmt : SplitScript(s.text)) {
                if (Pass(stmt) != pass) continue;
                try {
                    conn.Prepare(stmt)->Execute();
                } catch (const db::EDatabaseError& e) {
                    if (e.Code != 955) throw db::EDatabaseError(std::string(s.name) + ": " + e.Message, e.Code);
                }
            }
        }
    }
}

std::unique_ptr<ora::OracleConnection> OpenStore(const std::string& path, const db::ConnectionParams& params) {
    RegisterPackages();
    RegisterLogonCheck();
    auto conn = ora::Connect(path, params);
    EnsureSchema(*conn);
    return conn;
}

std::unique_ptr<ora::OracleConnection> CreateStore(const std::string& path, const db::ConnectionParams& params) {
    struct stat st;
    if (path != ":memory:" && stat(path.c_str(), &st) == 0)
        throw db::EDatabaseError("ORA-01119: the store file already exists: " + path, 1119);
    return OpenStore(path, params);
}

void LoadDemoData(db::Connection& conn) {
    for (const Script& s : demoScripts()) RunScript(conn, s.text);
}

}  // namespace server
