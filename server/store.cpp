// Store creation: the DDL of every schema runs on a new store; on an
// existing one, objects it already has are left alone.
#include "server/store.h"

#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "server/demo_documentos.h"
#include "server/logon.h"

#include <openssl/evp.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace server {

namespace packages {
void RegisterKorva();
void RegisterFiscal();
void RegisterFinanceiro();
void RegisterMateriais();
void RegisterNumeracaoNFe();
void RegisterNotaEntrada();
// generation of an invoice's items, taxes and costs
void RegisterGeracaoEntrada();
// purchase orders: index rates, payment terms, items of one order
void RegisterOrdemCompra();
// Validation, close and reopen of incoming invoices.
void RegisterValidacaoNotaEntrada();
void RegisterTributacaoEntrada();
// The receivables' slip routines: instalment, amount in words, beneficiary code, updated value.
void RegisterBoletos();
// The history of the slip registration service's calls.
void RegisterHistoricoPlugBoleto();
void RegisterTitulos();
// Batches and validity of an item.
void RegisterLoteValidade();
// Assets and CIAP instalments of an item.
void RegisterBens();
// The purchase unit proposed for an item.
void RegisterUnidadeCompra();
// The note discount and expenses over the items: cost lines and unit values.
void RegisterRateioNota();
// The conversion factor of an item's purchase unit.
void RegisterFatorConversaoCompra();
// Payables: payee text, settled, open and updated values.
void RegisterTitulosPagar();
// Occurrences of payables: permissions, history rows and their effect.
void RegisterOcorrenciasPagar();
// Payment receipts: net amount, joined texts of a party, CPF and registration formats.
void RegisterRecibosPagar();



// The situation and emission-form texts of CT-e and MDF-e.
void RegisterTransporte();
// The differential rate of an item.
void RegisterDifalItem();
// The IBS/CBS of the tax reform and the social-security retention of an item.
void RegisterTributosReforma();
// Sales orders: the card pre-authorisation and its payment-link notice.
void RegisterPedidos();
// The receivables service's steps of a sale (Supplier Pay), recorded.
void RegisterSupplierPay();
// The loading routines: agents and notes of a load, shipment stock, shipped boxes.
void RegisterRomaneio();
// The access key, state codes and registrations of the NF-e TXT import file.
void RegisterNFeTexto();
// The access keys of the documents the companies issue.
void RegisterChaveAcesso();
// The technical notes' force dates and the cancellations of the e-document manager.
void RegisterNFeGerenciador();
// The undoing of a load's order billing and of a CT-e's.
void RegisterDesfaturamento();
// A CT-e's freight letter: its joined texts and the carrier's incoming invoice.
void RegisterCartaFrete();
// Shipped boxes moved between orders: the item recomputed, the reception
// consistency, the virtual composition of a material.
void RegisterExpedicao();
// What has been received on a receivable.
void RegisterTitulosReceber();
// The point of sale's value format of the NFC-e and CF-e texts.
void RegisterPdv();
// The states' time zones and the server's dates written in them.
void RegisterFusoHorario();

}

void RegisterPackages() {
    static bool done = false;
    if (done) return;
    done = true;
    packages::RegisterKorva();
    packages::RegisterFiscal();
    packages::RegisterFinanceiro();
    packages::RegisterMateriais();
    packages::RegisterNumeracaoNFe();
    packages::RegisterNotaEntrada();
    packages::RegisterGeracaoEntrada();
    packages::RegisterOrdemCompra();
    packages::RegisterValidacaoNotaEntrada();
    packages::RegisterTributacaoEntrada();
    packages::RegisterTitulos();
    packages::RegisterLoteValidade();
    packages::RegisterBens();
    packages::RegisterUnidadeCompra();
    packages::RegisterRateioNota();
    packages::RegisterFatorConversaoCompra();
    packages::RegisterTitulosPagar();
    packages::RegisterOcorrenciasPagar();
    packages::RegisterRecibosPagar();
    packages::RegisterBoletos();
    packages::RegisterHistoricoPlugBoleto();
    packages::RegisterPedidos();
    packages::RegisterSupplierPay();
    packages::RegisterRomaneio();
    packages::RegisterExpedicao();
    packages::RegisterTitulosReceber();
    packages::RegisterPdv();
    packages::RegisterFusoHorario();



    packages::RegisterTransporte();
    packages::RegisterDifalItem();
    packages::RegisterTributosReforma();
    packages::RegisterNFeTexto();
    packages::RegisterChaveAcesso();
    packages::RegisterNFeGerenciador();
    packages::RegisterDesfaturamento();
    packages::RegisterCartaFrete();

}

static int Pass(const std::string& stmt) {
    const std::string head = rtl::AsciiUpperCase(stmt.substr(0, 40));
    if (head.rfind("CREATE OR REPLACE VIEW", 0) == 0 || head.rfind("CREATE VIEW", 0) == 0) return 1;
    if (head.rfind("CREATE", 0) == 0 || head.rfind("ALTER", 0) == 0) return 0;
    return 2;  // seed rows, written so that running them again changes nothing
}


// The column definitions of a "CREATE TABLE name (...)" statement, split at
// the commas of the outer parentheses; table constraints are left out.
static bool TableColumns(const std::string& stmt, std::string& table, std::vector<std::string>& columns) {
    std::string head = rtl::AsciiUpperCase(stmt.substr(0, 200));
    if (head.rfind("CREATE TABLE", 0) != 0) return false;
    size_t open = stmt.find('(');
    if (open == std::string::npos) return false;
    table = rtl::Trim(stmt.substr(12, open - 12));
    int depth = 0;
    std::string cur;
    for (size_t i = open + 1; i < stmt.size(); ++i) {
        char c = stmt[i];
        // A comment runs to its line's end: its commas and parentheses are text.
        if (c == '-' && i + 1 < stmt.size() && stmt[i + 1] == '-') {
            const size_t fim = stmt.find('\n', i);
            const size_t ate = fim == std::string::npos ? stmt.size() : fim;
            cur += stmt.substr(i, ate - i);
            i = ate - 1;
            continue;
        }
        if (c == '(') ++depth;
        if (c == ')' && depth-- == 0) break;
        if (c == ',' && depth == 0) {
            columns.push_back(rtl::Trim(cur));
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (!rtl::Trim(cur).empty()) columns.push_back(rtl::Trim(cur));
    std::erase_if(columns, [](const std::string& d) {
        std::string u = rtl::AsciiUpperCase(d);
        for (const char* k : {"CONSTRAINT", "PRIMARY KEY", "UNIQUE", "FOREIGN KEY", "CHECK"})
            if (u.rfind(k, 0) == 0) return true;
        return u.empty() || u.rfind("--", 0) == 0;
    });
    return true;
}

// A store made by an earlier version lacks the columns added to the DDL
// since: add them (without NOT NULL, which rows already there could not meet).
static void AddMissingColumns(db::Connection& conn, const std::string& stmt) {
    std::string table;
    std::vector<std::string> defs;
    if (!TableColumns(stmt, table, defs) || defs.empty()) return;
    auto probe = conn.Prepare("SELECT * FROM " + table + " WHERE 1 = 0");
    probe->Execute();
    std::vector<std::string> have;
    for (const db::ColumnInfo& c : probe->Columns()) have.push_back(rtl::AsciiUpperCase(c.name));
    for (std::string def : defs) {
        // A comment line before the definition belongs to it.
        while (rtl::AsciiUpperCase(def).rfind("--", 0) == 0) {
            size_t nl = def.find('\n');
            def = nl == std::string::npos ? std::string() : rtl::Trim(def.substr(nl + 1));
        }
        std::string name = rtl::AsciiUpperCase(def.substr(0, def.find_first_of(" \t\r\n")));
        if (name.size() >= 2 && name.front() == '"') name = name.substr(1, name.size() - 2);
        if (name.empty() || std::find(have.begin(), have.end(), name) != have.end()) continue;
        std::string u = rtl::AsciiUpperCase(def);
        for (size_t p = u.find("NOT NULL"); p != std::string::npos; p = u.find("NOT NULL")) {
            def.erase(p, 8);
            u.erase(p, 8);
        }
        conn.Prepare("ALTER TABLE " + table + " ADD (" + def + ")")->Execute();
    }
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
                    try {
                        AddMissingColumns(conn, stmt);
                    } catch (const db::EDatabaseError& e2) {
                        throw db::EDatabaseError(std::string(s.name) + ": " + e2.Message, e2.Code);
                    }
                }
            }
        }
    }
}

// What EnsureSchema makes of the scripts: raised when it changes, so that
// stores it brought up to date before are checked again.
constexpr const char* kSchemaCheck = "1";

// The digest of the schema scripts as this build holds them: a store whose
// mark is this digest was made, or brought up to date, by these very
// statements.
static const std::string& SchemaDigest() {
    static const std::string digest = [] {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        rtl::ScopeExit free([&] { EVP_MD_CTX_free(ctx); });
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1;
        // Each text with its end, so that no two sets of scripts read the same.
        auto add = [&](const char* text) { ok = ok && EVP_DigestUpdate(ctx, text, std::strlen(text) + 1) == 1; };
        add(kSchemaCheck);
        for (const Script& s : schemaScripts()) {
            add(s.name);
            add(s.text);
        }
        ok = ok && EVP_DigestFinal_ex(ctx, out, &n) == 1;
        std::string hex;
        for (unsigned int i = 0; ok && i < n; ++i) hex += rtl::IntToHex(out[i], 2);
        return hex;
    }();
    return digest;
}

std::unique_ptr<ora::OracleConnection> OpenStore(const std::string& path, const db::ConnectionParams& params) {
    RegisterPackages();
    RegisterLogonCheck();
    auto conn = ora::Connect(path, params);
    // A store these scripts already brought up to date is only read, so it
    // opens while another session holds the write lock. (Without a digest
    // the check runs at every open, as it always could.)
    const std::string& digest = SchemaDigest();
    if (digest.empty() || ora::SetupMark(*conn, "SCHEMA") != digest) {
        EnsureSchema(*conn);
        if (!digest.empty()) ora::SetSetupMark(*conn, "SCHEMA", digest);
    }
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
    // The suppliers' documents follow the keys and days the scripts wrote.
    MakeDemoSupplierDocuments(conn);
}

}  // namespace server
