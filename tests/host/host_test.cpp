// The library as the host sees it: loaded with dlopen, its entry points
// found by their exact names, the database handed over through DBSync with
// the host's "*BDE*" rows, the workspace opened and the library ended.
#include <dlfcn.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/session.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/language.h"
#include "server/logon.h"
#include "server/store.h"
#include "support/loja.h"

namespace {

using DBSyncFn = void (*)(void*, void*, void*);
using OpenFn = void (*)(void*, bool);
using LibExitFn = void (*)();

struct Library {
    void* handle = nullptr;
    DBSyncFn dbSync = nullptr;
    OpenFn open = nullptr;
    LibExitFn libExit = nullptr;
};

// Loaded once per process, exactly as the host loads it.
Library& Lib() {
    static Library lib = [] {
        Library l;
        l.handle = dlopen(KORVA_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
        if (!l.handle) return l;
        l.dbSync = reinterpret_cast<DBSyncFn>(dlsym(l.handle, "DBSync"));
        l.open = reinterpret_cast<OpenFn>(dlsym(l.handle, "Ex_F_Nota_Entrada_Novo"));
        l.libExit = reinterpret_cast<LibExitFn>(dlsym(l.handle, "LibExit"));
        return l;
    }();
    return lib;
}

int CountBdeRows(db::Connection& conn) {
    auto st = conn.Prepare("select count(*) from korva.korva_session where name like '*BDE*%'");
    st->Execute();
    return st->Fetch() ? st->Value(0).AsInt() : -1;
}

void AddRow(db::Connection& conn, const std::string& name, int n, const std::string& value) {
    auto st = conn.Prepare("insert into korva.korva_session (name, n_value, c_value) values (:a, :b, :c)");
    st->Bind("a", rtl::Variant(name), db::FieldType::String);
    st->Bind("b", rtl::Variant(n), db::FieldType::Integer);
    st->Bind("c", rtl::Variant(value), db::FieldType::String);
    st->Execute();
}

TEST(HostLibrary, LoadsWithDlopenAndExportsItsEntryPointsByExactName) {
    Library& lib = Lib();
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    EXPECT_NE(lib.dbSync, nullptr);
    EXPECT_NE(lib.open, nullptr);
    EXPECT_NE(lib.libExit, nullptr);
    // Names are case-sensitive and unmangled; internals stay hidden.
    for (const char* absent : {"dbsync", "DBSYNC", "libexit", "Ex_F_Nota_Entrada_novo", "_Z6DBSyncPvS_S_"})
        EXPECT_EQ(dlsym(lib.handle, absent), nullptr) << absent;
}

class HandOver : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(Lib().dbSync, nullptr);
        conn = teste::LojaVazia({{"USER NAME", "DEMO"}});
    }
    std::vector<std::string> LibraryParams() {
        db::Database* d = db::Database::Find("Data_Base");
        return d ? d->Params.Lines() : std::vector<std::string>{"<no Data_Base>"};
    }
    std::unique_ptr<ora::OracleConnection> conn;
};

TEST_F(HandOver, HostRowsBecomeTheLibraryParametersAndAreDeleted) {
    korva_host::Login login{"DEMO", "s3nh4-do-host", "2"};
    korva_host::WriteSessionRows(*conn, "/dados/demo.db", login, 3);
    // Rows of another kind stay; a doubled marker loses both occurrences.
    AddRow(*conn, "OUTRA", 0, "fica");
    AddRow(*conn, "*BDE*EXTRA*BDE*", 9, "x");
    Lib().dbSync(nullptr, conn.get(), nullptr);

    EXPECT_EQ(LibraryParams(), (std::vector<std::string>{"SERVER NAME=/dados/demo.db", "USER NAME=DEMO",
                                                          "PASSWORD=s3nh4-do-host", "DEFAULT COMPANY=2",
                                                          "LANGUAGE=3", "EXTRA=x"}));
    db::Database* d = db::Database::Find("data_base");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Handle(), conn.get());  // adopted, not reopened
    EXPECT_EQ(CountBdeRows(*conn), 0);
    auto st = conn->Prepare("select c_value from korva.korva_session where name = 'OUTRA'");
    st->Execute();
    ASSERT_TRUE(st->Fetch());
    EXPECT_EQ(st->Value(0).AsString(), "fica");
    EXPECT_EQ(ui::ActiveLanguage(), 3);
}

TEST_F(HandOver, LanguageAndOrderFollowTheRows) {
    struct Case {
        std::vector<std::pair<int, std::string>> languageRows;  // n_value, c_value
        int expected;
    };
    const Case cases[] = {
        {{{1, "2"}}, 2},
        {{{1, "x"}}, 1},
        {{}, 1},
        {{{1, "7"}}, 1},
        // Lines follow n_value; a name given twice reads its first line.
        {{{2, "2"}, {1, "3"}}, 3},
    };
    for (const Case& c : cases) {
        ui::SetActiveLanguage(3);
        for (const auto& [n, v] : c.languageRows) AddRow(*conn, "*BDE*LANGUAGE", n, v);
        Lib().dbSync(nullptr, conn.get(), nullptr);
        EXPECT_EQ(ui::ActiveLanguage(), c.expected) << c.languageRows.size();
        std::vector<std::string> lines = LibraryParams();
        ASSERT_EQ(lines.size(), c.languageRows.size());
        if (lines.size() == 2) {
            EXPECT_EQ(lines, (std::vector<std::string>{"LANGUAGE=3", "LANGUAGE=2"}));
        }
        EXPECT_EQ(CountBdeRows(*conn), 0);
    }
    ui::SetActiveLanguage(1);
}

TEST_F(HandOver, NoHandleIsRefusedWithoutOpeningASessionOfItsOwn) {
    EXPECT_THROW(Lib().dbSync(nullptr, nullptr, nullptr), db::EDatabaseError);
    db::Database* d = db::Database::Find("Data_Base");
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->Connected());
}

TEST_F(HandOver, OpeningTheWorkspaceModallyShowsTheRegisterAndFreesItAfterwards) {
    server::LoadDemoData(*conn);
    Lib().dbSync(nullptr, conn.get(), nullptr);
    ui::HeadlessRunner runner;
    runner.Strict(true);
    std::string caption;
    runner.OnForm("TF_Nota_Entrada_Novo", [&](ui::Form& f) {
        caption = f.Caption();
        f.ModalResult = ui::mrOk;
    });
    Lib().open(nullptr, true);
    EXPECT_EQ(runner.FormsShown(), std::vector<std::string>{"TF_Nota_Entrada_Novo"});
    EXPECT_EQ(caption, "Notas Entrada");
    EXPECT_TRUE(runner.Messages().empty());
    EXPECT_EQ(ui::Application->FindForm("F_Nota_Entrada_Novo"), nullptr);
}

TEST_F(HandOver, AfterTheHandOverErrorsOfAScreenReachTheLibrarysErrorBoxInTheServersWords) {
    Lib().dbSync(nullptr, conn.get(), nullptr);
    ui::HeadlessRunner runner;
    runner.Strict(true);
    std::vector<std::string> shown;
    // The user reads the box and closes it (one script for each box).
    auto expectErrorBox = [&] {
        runner.OnForm("TF_Erro", [&](ui::Form& f) {
            auto* memo = static_cast<ui::Memo*>(f.FindComponent("Memo1"));
            shown.push_back(memo ? memo->Lines.Text() : "<no Memo1>");
            f.ModalResult = ui::mrOk;
        });
    };
    // A screen whose button runs a statement on the library's database.
    ui::Form* screen = ui::Create<ui::Form>(ui::Application);
    screen->Visible = true;
    auto* button = new ui::Button(screen);
    button->Name = "B_Grava";
    button->Parent = screen;
    std::string sql;
    std::string technical;
    button->OnClick = [&](ui::Component*) {
        db::Query q("Data_Base");
        q.SQL.SetText(sql);
        try {
            q.ExecSQL();
        } catch (const std::exception& e) {
            technical = e.what();
            throw;
        }
    };
    struct Case {
        const char* statement;
        const char* code;    // in the exception's own text
        const char* shown;   // the server's readable text
    };
    const Case cases[] = {
        {"BEGIN KORVA.PKG_KORVA.SET_EMPRESA(999); END;", "ORA-20001", "Empresa 999 não cadastrada."},
        {"insert into korva_fis.empresa (codigo_empresa) values (1)", "ORA-01400", "Campo obrigatório não informado."},
    };
    for (const Case& c : cases) {
        shown.clear();
        sql = c.statement;
        expectErrorBox();
        ui::Application->UserClick(button);
        EXPECT_NE(technical.find(c.code), std::string::npos) << technical;
        ASSERT_EQ(shown.size(), 1u) << c.statement;
        EXPECT_EQ(rtl::TrimRight(shown[0]), c.shown) << technical;
    }
    // A silent abort (validation that has shown its own message) shows nothing.
    shown.clear();
    button->OnClick = [](ui::Component*) { rtl::Abort(); };
    ui::Application->UserClick(button);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(runner.PendingScripts(), 0);
    // Errors posted to the message loop go the same way as a screen's.
    shown.clear();
    expectErrorBox();
    ui::Application->Post([] { throw rtl::Exception("Falha ao gravar a nota"); });
    ui::Application->ProcessMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(rtl::TrimRight(shown[0]), "Falha ao gravar a nota");
    screen->Free();
}

// Position of the application's component of that name; -1 when absent.
int IndexInApplication(const std::string& name) {
    const auto& list = ui::Application->ComponentList();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->Name() == name) return static_cast<int>(i);
    return -1;
}

const char* const kSharedInstances[] = {"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                                        "F_PesquisaGlobal5Report", "F_Erro", "DataModule_Library"};

TEST_F(HandOver, TheStartUpBlockMakesTheSharedInstancesOnceInItsOrder) {
    Lib().dbSync(nullptr, conn.get(), nullptr);
    int previous = -1;
    for (const char* name : kSharedInstances) {
        int at = IndexInApplication(name);
        EXPECT_GT(at, previous) << name;
        previous = at;
    }
    const size_t count = ui::Application->ComponentList().size();
    Lib().dbSync(nullptr, conn.get(), nullptr);
    EXPECT_EQ(ui::Application->ComponentList().size(), count);
    EXPECT_EQ(rtl::DefaultFormatSettings().ShortDateFormat, "dd/mm/yyyy");
}

TEST_F(HandOver, LibExitFreesTheSharedInstancesButTheReportSearchAndLeavesTheHostConnectionOpen) {
    Lib().dbSync(nullptr, conn.get(), nullptr);
    EXPECT_EXIT(
        {
            Lib().libExit();
            bool gone = db::Database::Find("Data_Base") == nullptr;
            for (const char* name : {"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5", "F_Erro",
                                     "DataModule_Library"})
                if (IndexInApplication(name) >= 0) gone = false;
            bool reportSearchStays = IndexInApplication("F_PesquisaGlobal5Report") >= 0;
            auto st = conn->Prepare("select 1 from dual");
            st->Execute();
            std::exit(gone && reportSearchStays && st->Fetch() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(HostSettings, LoginComesFromTheEnvironmentOverTheSettingsFile) {
    std::string file = ::testing::TempDir() + "korva_host_test.ini";
    {
        std::ofstream out(file);
        out << "; host settings\nUser=OPERADOR\nPassword=do-arquivo\nCompany=2\n";
    }
    setenv("KORVA_HOST_SETTINGS", file.c_str(), 1);
    unsetenv("KORVA_DB_USER");
    unsetenv("KORVA_DB_PASSWORD");
    unsetenv("KORVA_COMPANY");
    korva_host::Login a = korva_host::ReadLogin();
    EXPECT_EQ(a.user, "OPERADOR");
    EXPECT_EQ(a.password, "do-arquivo");
    EXPECT_EQ(a.company, "2");
    setenv("KORVA_DB_PASSWORD", "do-ambiente", 1);
    EXPECT_EQ(korva_host::ReadLogin().password, "do-ambiente");
    setenv("KORVA_HOST_SETTINGS", (file + ".absent").c_str(), 1);
    unsetenv("KORVA_DB_PASSWORD");
    korva_host::Login d = korva_host::ReadLogin();
    EXPECT_EQ(d.user, "DEMO");
    EXPECT_EQ(d.password, "");
    EXPECT_EQ(d.company, "1");
    unsetenv("KORVA_HOST_SETTINGS");
}


// The store file as a person may give it: each wrong one is named in
// Portuguese before any driver message; an empty file becomes a demo store.
TEST(HostStore, AWrongStoreFileIsNamedInPortugueseAndAnEmptyOneGetsTheDemoData) {
    namespace fs = std::filesystem;
    unsetenv("KORVA_HOST_SETTINGS");
    unsetenv("KORVA_DB_PASSWORD");
    const fs::path dir = fs::path(::testing::TempDir()) / ("korva_host_store." + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "pasta.db");
    {
        std::ofstream((dir / "texto.db").string()) << "isto não é um banco de dados, só um texto qualquer\n";
    }
    struct Case {
        fs::path store;
        std::string message;
    };
    const Case cases[] = {
        {dir / "pasta.db", "O banco de dados \"" + (dir / "pasta.db").string() +
                               "\" é uma pasta: informe o nome de um arquivo."},
        {dir / "falta" / "demo.db", "A pasta do banco de dados \"" + (dir / "falta").string() + "\" não existe."},
        {dir / "texto.db", "O arquivo \"" + (dir / "texto.db").string() + "\" não é um banco de dados do sistema."},
    };
    for (const Case& c : cases) {
        try {
            korva_host::OpenHostSession(c.store.string(), ui::lgPortuguese);
            ADD_FAILURE() << c.store << " was opened";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }

    const fs::path empty = dir / "vazio.db";
    std::ofstream(empty.string()).close();
    ASSERT_EQ(fs::file_size(empty), 0u);
    korva_host::HostSession s = korva_host::OpenHostSession(empty.string(), ui::lgPortuguese);
    auto st = s.connection->Prepare("select count(*) from korva_fis.empresa where codigo_empresa = 1");
    st->Execute();
    ASSERT_TRUE(st->Fetch());
    EXPECT_EQ(st->Value(0).AsInt(), 1);
    s.connection.reset();
    fs::remove_all(dir);
}

// The sessions the library opens beside the host's (the e-mail queue's)
// log on with the host's login rows: a store left by a start without a
// password gets the account at the next start with one, so such a session
// is accepted; a password other than the account's, or a locked account,
// stops the start in Portuguese instead of at the first e-mail.
TEST(HostStore, TheLibrarysOwnSessionsLogOnWithTheHostsPassword) {
    namespace fs = std::filesystem;
    ASSERT_NE(Lib().dbSync, nullptr);
    unsetenv("KORVA_HOST_SETTINGS");
    unsetenv("KORVA_DB_USER");
    unsetenv("KORVA_DB_PASSWORD");
    const fs::path dir = fs::path(::testing::TempDir()) / ("korva_host_logon." + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string store = (dir / "demo.db").string();
    korva_host::OpenHostSession(store, ui::lgPortuguese);  // an earlier start, without a password

    setenv("KORVA_DB_PASSWORD", "A1B2C3D4E5F6", 1);
    {
        korva_host::HostSession s = korva_host::OpenHostSession(store, ui::lgPortuguese);
        Lib().dbSync(nullptr, s.connection.get(), nullptr);
        db::Database propria("Data_Propria_Teste", "ORACLE");
        propria.LoginPrompt = false;
        propria.Params.Assign(db::Database::Get("Data_Base").Params);
        EXPECT_EQ(propria.Params.Values("PASSWORD"), "A1B2C3D4E5F6");
        EXPECT_NO_THROW(propria.Open());
        propria.Close();
    }

    const std::string recusa =
        "O banco de dados recusou o usuário DEMO com a senha configurada (KORVA_DB_PASSWORD ou \"Password=\" no "
        "arquivo de configuração): confira a senha ou se a conta está bloqueada.";
    struct Case {
        const char* what;
        std::string password;
        bool lock;
    } cases[] = {{"another password", "OUTRA-SENHA", false}, {"the account locked", "A1B2C3D4E5F6", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.lock) {
            auto dono = server::OpenStore(store, {{"USER NAME", "DEMO"}});
            server::LockAccount(*dono, "DEMO", true);
        }
        setenv("KORVA_DB_PASSWORD", c.password.c_str(), 1);
        try {
            korva_host::OpenHostSession(store, ui::lgPortuguese);
            ADD_FAILURE() << "the start went on";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), recusa);
            EXPECT_EQ(std::string(e.what()).find(c.password), std::string::npos);
        }
    }
    unsetenv("KORVA_DB_PASSWORD");
    fs::remove_all(dir);
}

// The print command's output as a file that cannot be written: refused
// before the layout runs, so a numbering form has not spent its number.
TEST(HostPrint, AnOutputThatCannotBeWrittenSpendsNoInvoiceNumber) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / ("korva_host_print." + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string store = (dir / "demo.db").string();
    auto run = [&](const std::string& out) {
        std::string cmd = std::string("cd '") + dir.string() + "' && env -u KORVA_HOST_SETTINGS -u KORVA_DB_PASSWORD '" +
                          KORVA_HOST_FILE + "' demo.db --print ex_imprime_nota_entrada_lisparo --invoice 20101 --out '" +
                          out + "' 2>" + (dir / "err.txt").string();
        int rc = std::system(cmd.c_str());
        std::ifstream in((dir / "err.txt").string());
        std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return std::make_pair(WEXITSTATUS(rc), err);
    };
    auto number = [&] {
        auto conn = server::OpenStore(store, {{"USER NAME", "DEMO"}});
        auto st = conn->Prepare(
            "select nota_entrada from korva_mat.nota_entrada where sequencial_nota_entrada = 20101");
        st->Execute();
        return st->Fetch() ? st->Value(0).AsString() : std::string("<none>");
    };
    auto [rc, err] = run((dir / "falta" / "nota.txt").string());
    EXPECT_EQ(rc, 1);
    EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
    ASSERT_TRUE(fs::exists(store)) << err;
    const std::string before = number();
    EXPECT_NE(before, "4712");

    auto [rc2, err2] = run((dir / "nota.txt").string());
    EXPECT_EQ(rc2, 0) << err2;
    EXPECT_EQ(number(), "4712");
    ASSERT_TRUE(fs::exists(dir / "nota.txt"));
    EXPECT_GT(fs::file_size(dir / "nota.txt"), 0u);
    // Nothing but the output and the store is left beside them.
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir)) files += e.path().filename().string().rfind("nota.txt.", 0) == 0;
    EXPECT_EQ(files, 0);
    fs::remove_all(dir);
}

}  // namespace
