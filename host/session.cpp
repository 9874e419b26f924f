// The host's session (see session.h).
#include "host/session.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/oracle/driver.h"
#include "platform/rtl/format.h"
#include "server/logon.h"
#include "server/store.h"

namespace korva_host {

namespace {

// The user of the server's demo data.
const char* const kDemoUser = "DEMO";

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    size_t b = s.find_first_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b);
}

// What is wrong with the file given as the store, said in the user's words
// before the driver's own messages can mix in; whether it is still to be
// made (missing or empty) goes to `fresh`.
void CheckStoreFile(const std::string& path, bool& fresh) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(path);
    const fs::path folder = file.parent_path();
    if (fs::is_directory(file, ec))
        throw std::runtime_error("O banco de dados \"" + path + "\" é uma pasta: informe o nome de um arquivo.");
    if (!folder.empty() && !fs::is_directory(folder, ec))
        throw std::runtime_error("A pasta do banco de dados \"" + folder.string() + "\" não existe.");
    const bool exists = fs::exists(file, ec);
    const bool empty = exists && fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0;
    fresh = !exists || empty;
    if (exists && !empty) {
        char head[16] = {};
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("O arquivo do banco de dados \"" + path + "\" não pode ser lido.");
        in.read(head, sizeof head);
        if (in.gcount() != sizeof head || std::memcmp(head, "SQLite format 3", 16) != 0)
            throw std::runtime_error("O arquivo \"" + path + "\" não é um banco de dados do sistema.");
    }
    // The store writes its file and, beside it, its journal.
    if ((exists && access(path.c_str(), W_OK) != 0) || access(folder.empty() ? "." : folder.c_str(), W_OK) != 0)
        throw std::runtime_error("O banco de dados \"" + path +
                                 "\" está somente para leitura: o arquivo e a sua pasta precisam permitir gravação.");
}

// The library logs on with the host's login for the sessions it opens
// beside the host's (the e-mail queue's, the integrations'): the store must
// accept it. A store that has no account of the user yet (a new one, or one
// an earlier start made without a password) gets it with the host's
// password; an account with another password stops the start here, in the
// clerk's words, rather than at the first e-mail.
void CheckHostLogon(db::Connection& conn, const Login& login) {
    if (login.password.empty()) {
        std::fprintf(stderr,
                     "korva_host: a senha do banco de dados não está configurada (KORVA_DB_PASSWORD ou \"Password=\" "
                     "no arquivo de configuração): as sessões próprias da biblioteca, como a da fila de e-mails, "
                     "serão recusadas.\n");
        return;
    }
    if (!server::AccountExists(conn, login.user)) {
        server::SetPassword(conn, login.user, login.password);
        return;
    }
    try {
        server::CheckLogon(conn, login.user, login.password);
    } catch (const db::EDatabaseError&) {
        throw std::runtime_error("O banco de dados recusou o usuário " + login.user +
                                 " com a senha configurada (KORVA_DB_PASSWORD ou \"Password=\" no arquivo de "
                                 "configuração): confira a senha ou se a conta está bloqueada.");
    }
}

}  // namespace

Login ReadLogin() {
    Login login;
    std::string file = Env("KORVA_HOST_SETTINGS");
    if (file.empty()) file = "korva_host.ini";
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        line = Trim(line);
        size_t eq = line.find('=');
        if (line.empty() || line[0] == ';' || line[0] == '#' || eq == std::string::npos) continue;
        std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        if (key == "User") login.user = value;
        else if (key == "Password") login.password = value;
        else if (key == "Company") login.company = value;
    }
    if (!Env("KORVA_DB_USER").empty()) login.user = Env("KORVA_DB_USER");
    if (!Env("KORVA_DB_PASSWORD").empty()) login.password = Env("KORVA_DB_PASSWORD");
    if (!Env("KORVA_COMPANY").empty()) login.company = Env("KORVA_COMPANY");
    if (login.user.empty()) login.user = kDemoUser;
    if (login.company.empty()) login.company = "1";
    return login;
}

void WriteSessionRows(db::Connection& connection, const std::string& serverName, const Login& login,
                      int language) {
    // Rows of an earlier run that never reached the library are stale.
    connection.ExecuteDirect("delete korva.korva_session where name like '*BDE*%'");
    const std::pair<const char*, std::string> rows[] = {
        {"*BDE*SERVER NAME", serverName},
        {"*BDE*USER NAME", login.user},
        {"*BDE*PASSWORD", login.password},
        {"*BDE*DEFAULT COMPANY", login.company},
        {"*BDE*LANGUAGE", std::to_string(language)},
    };
    int n = 0;
    for (const auto& [name, value] : rows) {
        auto st = connection.Prepare(
            "insert into korva.korva_session (name, n_value, c_value) values (:name, :n_value, :c_value)");
        st->Bind("name", rtl::Variant(std::string(name)), db::FieldType::String);
        st->Bind("n_value", rtl::Variant(++n), db::FieldType::Integer);
        st->Bind("c_value", rtl::Variant(value), db::FieldType::String);
        st->Execute();
    }
}

HostSession OpenHostSession(const std::string& storePath, int language) {
    Login login = ReadLogin();
    HostSession s;
    s.storePath = std::filesystem::absolute(storePath).string();
    bool fresh = false;
    CheckStoreFile(s.storePath, fresh);
    db::ConnectionParams params{{"SERVER NAME", s.storePath}, {"USER NAME", login.user}};
    // A new store (a missing or empty file) gets the server's DDL and the
    // demo data; an existing one gains the objects added to the DDL since it
    // was made.
    std::unique_ptr<ora::OracleConnection> conn = std::filesystem::exists(s.storePath)
                                                      ? server::OpenStore(s.storePath, params)
                                                      : server::CreateStore(s.storePath, params);
    if (fresh) server::LoadDemoData(*conn);
    CheckHostLogon(*conn, login);
    // The library adopts this session as it is: its company is the host's
    // business, as on the real server (the library never sets it itself).
    auto empresa = conn->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;");
    empresa->Bind("empresa", rtl::Variant(rtl::StrToFloatDef(login.company, 1)), db::FieldType::Float);
    empresa->Execute();
    WriteSessionRows(*conn, s.storePath, login, language);
    s.connection = std::move(conn);
    return s;
}

}  // namespace korva_host
