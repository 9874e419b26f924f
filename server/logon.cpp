// The logon check of the embedded store (see logon.h).
#include "server/logon.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/oracle/driver.h"
#include "platform/oracle/packages.h"
#include "platform/rtl/strings.h"

namespace server {

namespace {

constexpr int kIterations = 100000;
constexpr size_t kSaltBytes = 16, kHashBytes = 32;

std::string Hex(const unsigned char* p, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

std::string HashOf(const std::string& password, const std::string& salt) {
    unsigned char out[kHashBytes];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          kIterations, EVP_sha256(), sizeof out, out) != 1)
        throw db::EDatabaseError("ORA-28000: password hash failed", 28000);
    return Hex(out, sizeof out);
}

// Passwords this process has seen match, each as a fast digest of salt and
// password beside the stored hash it matched: a further session that gives
// the same password skips the slow derivation. A changed salt or hash in
// the store, or any other password, derives again.
struct Conferida {
    std::string hash;
    unsigned char digest[kHashBytes];
};
std::mutex conferidasMu;
std::map<std::string, Conferida>& Conferidas() {
    static std::map<std::string, Conferida> m;
    return m;
}

void Digest(const std::string& password, const std::string& salt, unsigned char* out) {
    const std::string dado = salt + '\n' + password;
    unsigned int n = 0;
    if (EVP_Digest(dado.data(), dado.size(), out, &n, EVP_sha256(), nullptr) != 1 || n != kHashBytes)
        throw db::EDatabaseError("ORA-28000: password hash failed", 28000);
}

// Whether the password matches the stored salted hash.
bool Confere(const std::string& quem, const std::string& password, const std::string& salt, const std::string& hash) {
    unsigned char digest[kHashBytes];
    Digest(password, salt, digest);
    {
        std::lock_guard<std::mutex> lock(conferidasMu);
        auto it = Conferidas().find(quem);
        if (it != Conferidas().end() && it->second.hash == hash &&
            CRYPTO_memcmp(it->second.digest, digest, kHashBytes) == 0)
            return true;
    }
    const std::string given = HashOf(password, salt);
    if (given.size() != hash.size() || CRYPTO_memcmp(given.data(), hash.data(), hash.size()) != 0) return false;
    std::lock_guard<std::mutex> lock(conferidasMu);
    Conferida& c = Conferidas()[quem];
    c.hash = hash;
    std::copy(digest, digest + kHashBytes, c.digest);
    return true;
}

[[noreturn]] void Refuse() {
    throw db::EDatabaseError("ORA-01017: invalid username/password; logon denied", 1017);
}

void Run(db::Connection& conn, const std::string& sql,
         const std::vector<std::pair<std::string, rtl::Variant>>& binds) {
    auto st = conn.Prepare(sql);
    for (const auto& [name, value] : binds)
        st->Bind(name, value, value.Type() == rtl::VarType::String ? db::FieldType::String : db::FieldType::Integer);
    st->Execute();
}

// Where the "ORACLE" driver finds the store, in the same order.
std::string StorePathFrom(const db::ConnectionParams& params) {
    for (const char* k : {"PATH", "DATABASE", "DATABASE NAME", "STORE", "SERVER NAME"}) {
        auto it = params.find(k);
        if (it != params.end() && !it->second.empty()) return it->second;
    }
    return ":memory:";
}

}  // namespace

void SetPassword(db::Connection& conn, const std::string& user, const std::string& password) {
    unsigned char raw[kSaltBytes];
    if (RAND_bytes(raw, sizeof raw) != 1) throw db::EDatabaseError("ORA-28000: no random salt", 28000);
    std::string salt = Hex(raw, sizeof raw);
    std::string name = rtl::AsciiUpperCase(user);
    Run(conn, "DELETE FROM KORVA.USUARIO_BANCO WHERE USERNAME = :u", {{"u", rtl::Variant(name)}});
    Run(conn,
        "INSERT INTO KORVA.USUARIO_BANCO (USERNAME, SAL, SENHA_HASH, BLOQUEADO) VALUES (:u, :s, :h, 0)",
        {{"u", rtl::Variant(name)}, {"s", rtl::Variant(salt)}, {"h", rtl::Variant(HashOf(password, salt))}});
}

bool AccountExists(db::Connection& conn, const std::string& user) {
    auto st = conn.Prepare("SELECT COUNT(*) FROM KORVA.USUARIO_BANCO WHERE USERNAME = :u");
    st->Bind("u", rtl::Variant(rtl::AsciiUpperCase(user)), db::FieldType::String);
    st->Execute();
    return st->Fetch() && st->Value(0).AsInt() > 0;
}

void LockAccount(db::Connection& conn, const std::string& user, bool locked) {
    Run(conn, "UPDATE KORVA.USUARIO_BANCO SET BLOQUEADO = :b WHERE USERNAME = :u",
        {{"b", rtl::Variant(locked ? 1 : 0)}, {"u", rtl::Variant(rtl::AsciiUpperCase(user))}});
}

void CheckLogon(db::Connection& conn, const std::string& user, const std::string& password) {
    std::string salt, hash;
    bool found = false, locked = false;
    try {
        auto st = conn.Prepare("SELECT SAL, SENHA_HASH, NVL(BLOQUEADO, 0) FROM KORVA.USUARIO_BANCO WHERE USERNAME = :u");
        st->Bind("u", rtl::Variant(rtl::AsciiUpperCase(user)), db::FieldType::String);
        st->Execute();
        if (st->Fetch()) {
            found = true;
            salt = st->Value(0).AsString();
            hash = st->Value(1).AsString();
            locked = st->Value(2).AsInteger() != 0;
        }
    } catch (const db::EDatabaseError&) {
        Refuse();  // a store without accounts lets nobody in with a password
    }
    // The hash is computed even for an unknown user, so the answer takes as
    // long either way.
    if (!found) {
        HashOf(password, std::string(2 * kSaltBytes, '0'));
        Refuse();
    }
    const bool same = Confere("U:" + rtl::AsciiUpperCase(user), password, salt, hash);
    if (locked || !same) Refuse();
}

void SetRolePassword(db::Connection& conn, const std::string& role, const std::string& password) {
    unsigned char raw[kSaltBytes];
    if (RAND_bytes(raw, sizeof raw) != 1) throw db::EDatabaseError("ORA-28000: no random salt", 28000);
    std::string salt = Hex(raw, sizeof raw);
    std::string name = rtl::AsciiUpperCase(role);
    Run(conn, "DELETE FROM KORVA.PAPEL_BANCO WHERE PAPEL = :r", {{"r", rtl::Variant(name)}});
    Run(conn, "INSERT INTO KORVA.PAPEL_BANCO (PAPEL, SAL, SENHA_HASH) VALUES (:r, :s, :h)",
        {{"r", rtl::Variant(name)}, {"s", rtl::Variant(salt)}, {"h", rtl::Variant(HashOf(password, salt))}});
}

void CheckRolePassword(ora::Session& session, const std::string& role, const std::string* password) {
    std::string salt, hash;
    try {
        auto r = session.Execute("SELECT SAL, SENHA_HASH FROM KORVA.PAPEL_BANCO WHERE PAPEL = :r",
                                 {{"r", rtl::Variant(rtl::AsciiUpperCase(role))}});
        if (r.rows.empty()) return;  // a role without a password
        salt = r.rows[0][0].AsString();
        hash = r.rows[0][1].AsString();
    } catch (const db::EDatabaseError&) {
        return;  // a store made before roles had passwords
    }
    // Unquoted passwords reach the server in capitals, as Oracle reads them.
    const bool same = password && Confere("R:" + rtl::AsciiUpperCase(role), rtl::AsciiUpperCase(*password), salt, hash);
    if (!same)
        throw db::EDatabaseError("ORA-01979: missing or invalid password for role '" + rtl::AsciiUpperCase(role) + "'", 1979);
}

void RegisterLogonCheck() {
    static std::once_flag once;
    std::call_once(once, [] {
        ora::SetRoleCheck([](ora::Session& session, const std::string& role, const std::string* password) {
            CheckRolePassword(session, role, password);
        });
        ora::RegisterOracleDriver();
        db::RegisterDriver("ORACLE", [](const db::ConnectionParams& params) -> std::unique_ptr<db::Connection> {
            auto conn = ora::Connect(StorePathFrom(params), params);
            auto pw = params.find("PASSWORD");
            if (pw != params.end()) {
                auto user = params.find("USER NAME");
                CheckLogon(*conn, user == params.end() ? std::string() : user->second, pw->second);
            }
            return conn;
        });
    });
}

}  // namespace server
