// The re-login dialog on a store file, as a person confirms an action with
// a user and password: a real second connection, checked by the store as
// the server checks logons, and closed again afterwards.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "dialogs_fixture.h"
#include "frame/forms/U_Login_Confirmacao.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/stdctrls.h"
#include "server/logon.h"
#include "server/store.h"
#include "support/loja.h"

using namespace korva;
using dialogostest::Owned;

namespace {

// Gives the logon tests a fresh store file holding the accounts DEMO and maria, plus a database
// registered as "Data_Base" over the owner's connection. A dialog test registers a handler with
// the runner first and then calls ShowModal, which blocks while the handler plays the user;
// whatever the handler sees goes into locals that are checked once ShowModal has returned.
class Login : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side from opening the same file.
        arquivo = ::testing::TempDir() + "dialogos_login_" + std::to_string(getpid()) + ".db";
        // Clears files left behind by a run that ended without TearDown, so that the store starts
        // empty.
        Apaga();
        conn = teste::ArquivoVazio(arquivo, {{"USER NAME", "DEMO"}});
        server::SetPassword(*conn, "DEMO", "segredo");
        server::SetPassword(*conn, "maria", "outra");
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        // Adopt gets a raw pointer while conn stays the owner, so the connection has to outlive
        // the database object.
        database->Adopt(conn.get());
    }
    void TearDown() override {
        if (HasFailure())
            for (const auto& m : runner.Messages()) std::cerr << "message: " << m.Text << "\n";
        // The database goes before the connection it points to, and the files go last, once
        // nothing holds them open.
        database.reset();
        conn.reset();
        Apaga();
    }
    void Apaga() {
        // The suffixes are those of SQLite's write-ahead log and shared-memory files. A file that
        // does not exist just makes std::remove return an error, which is ignored here.
        for (const char* sufixo : {"", "-wal", "-shm"}) std::remove((arquivo + sufixo).c_str());
    }
    Owned<TF_Login_Confirmacao> Novo() {
        return Owned<TF_Login_Confirmacao>(ui::Create<TF_Login_Confirmacao>(ui::Application));
    }

    std::string arquivo;
    ui::HeadlessRunner runner;
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
};

}  // namespace

TEST_F(Login, RightPasswordLogsInOnASecondConnectionThatIsClosedAfterwards) {
    struct Caso {
        const char* usuario;  // empty: the session's user, as the dialog fills it
        const char* senha;    // as typed
        const char* logado;
    };
    // The second row succeeds although the stored password is "segredo", because the capitals are
    // lowered on the way through the field; a direct connection with "Segredo" is refused further
    // down. The third row shows that the user name comes back in capitals however it was typed.
    const Caso casos[] = {
        {"", "segredo", "DEMO"},
        {"", "SEGREDO", "DEMO"},  // the field sends small letters
        {"maria", "outra", "MARIA"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.usuario) + "/" + c.senha);
        auto d = Novo();
        std::string usuarioInicial;
        bool conectadoNoOk = false;
        runner.OnForm("TF_Login_Confirmacao", [&](ui::Form&) {
            usuarioInicial = d->Usuario->Text();
            // An empty name leaves the prefilled DEMO in place. Otherwise the field is emptied
            // first, so that the typed name does not mix with it.
            if (*c.usuario) {
                ui::Application->UserAct(d->Usuario, [&] { d->Usuario->Text = std::string(); });
                ui::Application->UserType(d->Usuario, c.usuario);
            }
            ui::Application->UserType(d->Senha, c.senha);
            // Must be set before Enter is pressed, because that key opens the connection. By the
            // time ShowModal returns the connection is closed again, so this flag is what proves
            // that it was open.
            d->Database_Login->AfterConnect = [&](db::Database&) { conectadoNoOk = true; };
            ui::Application->UserKey(ui::VK_RETURN);  // Enter in the password confirms
        });
        EXPECT_EQ(d->ShowModal(), ui::mrOk);
        EXPECT_EQ(usuarioInicial, "DEMO");
        EXPECT_TRUE(d->conectou);
        EXPECT_EQ(d->current_user, c.logado);
        EXPECT_TRUE(conectadoNoOk);
        // Success leaves conectou and current_user behind, but neither an open connection nor the
        // password in its parameters.
        EXPECT_FALSE(d->Database_Login->Connected());
        EXPECT_EQ(d->Database_Login->Params.Values("PASSWORD"), "");
        EXPECT_TRUE(runner.Messages().empty());
    }
}

TEST_F(Login, WrongPasswordOrUserIsReportedAndEscapeCancels) {
    struct Caso {
        const char* usuario;
        const char* senha;
    };
    // Wrong password, empty password, unknown user and another user's password: all four must end
    // in the same message, which does not tell which half was wrong.
    const Caso casos[] = {{"DEMO", "errada"}, {"DEMO", ""}, {"FULANO", "segredo"}, {"MARIA", "segredo"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.usuario) + "/" + c.senha);
        // The runner lives across the loop. Without this the second case would find two messages
        // and fail the comparison with exactly one.
        runner.ClearRecord();
        auto d = Novo();
        bool aberto = false;
        ui::Control* foco = nullptr;
        runner.OnForm("TF_Login_Confirmacao", [&](ui::Form& f) {
            d->Usuario->Text = c.usuario;
            ui::Application->UserType(d->Senha, c.senha);
            ui::Application->UserClick(d->B_OK);
            // Read before Escape closes the form: a refused logon must leave the dialog open with
            // the focus back in the password field.
            aberto = f.Modal() && f.Visible();
            foco = f.ActiveControl();
            ui::Application->UserKey(ui::VK_ESCAPE);
        });
        EXPECT_EQ(d->ShowModal(), ui::mrCancel);
        EXPECT_TRUE(aberto);
        EXPECT_EQ(foco, d->Senha);
        EXPECT_FALSE(d->conectou);
        EXPECT_EQ(d->current_user, "");
        EXPECT_FALSE(d->Database_Login->Connected());
        EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{"Senha e usuário não combinam !"});
    }
}

TEST_F(Login, StoreChecksLogonsThatPresentAPassword) {
    // Turns a logon attempt into text, so that success and refusal compare in the same way. An
    // exception of another type is not caught and fails the test.
    auto entra = [&](const db::ConnectionParams& p) {
        try {
            db::Connect("ORACLE", p);
            return std::string("ok");
        } catch (const db::EDatabaseError& e) {
            return e.Message;
        }
    };
    const std::string negado = "ORA-01017: invalid username/password; logon denied";
    // The user name matches in small letters too, while the password must match exactly: "Segredo"
    // is refused.
    EXPECT_EQ(entra({{"SERVER NAME", arquivo}, {"USER NAME", "demo"}, {"PASSWORD", "segredo"}}), "ok");
    EXPECT_EQ(entra({{"SERVER NAME", arquivo}, {"USER NAME", "DEMO"}, {"PASSWORD", "Segredo"}}), negado);
    // An empty password still counts as one presented, so the logon is checked and refused.
    // Leaving the PASSWORD entry out altogether is the different case that follows.
    EXPECT_EQ(entra({{"SERVER NAME", arquivo}, {"USER NAME", "NINGUEM"}, {"PASSWORD", ""}}), negado);
    // The owner opening its own store presents no password.
    EXPECT_EQ(entra({{"SERVER NAME", arquivo}, {"USER NAME", "DEMO"}}), "ok");
    // A locked account is refused with the same text even for the right password, and unlocking
    // brings the old password back into force without setting it again.
    server::LockAccount(*conn, "DEMO", true);
    EXPECT_EQ(entra({{"SERVER NAME", arquivo}, {"USER NAME", "DEMO"}, {"PASSWORD", "segredo"}}), negado);
    server::LockAccount(*conn, "DEMO", false);
    EXPECT_EQ(entra({{"SERVER NAME", arquivo}, {"USER NAME", "DEMO"}, {"PASSWORD", "segredo"}}), "ok");

    // Only a salted hash is stored.
    db::Query q("Data_Base");
    q.SQL.SetText("SELECT SAL, SENHA_HASH FROM KORVA.USUARIO_BANCO WHERE USERNAME = 'DEMO'");
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    // Fields counts from 0 in the order of the SELECT: 0 is SAL and 1 is SENHA_HASH.
    EXPECT_EQ(q.Fields(1).AsString().find("segredo"), std::string::npos);
    EXPECT_EQ(q.Fields(1).AsString().size(), 64u);
    EXPECT_EQ(q.Fields(0).AsString().size(), 32u);
}

TEST_F(Login, EmployeePermissionForTheTypedUser) {
    auto exec = [&](const std::string& sql) {
        db::Query q("Data_Base");
        q.SQL.SetText(sql);
        q.ExecSQL();
    };
    exec("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, PERMITE_CLIENTE_DEV_ROMANEIO) "
         "VALUES (901, 'Maria', 'MARIA', 1)");
    // The permission column is left out here, so DEMO shows that an employee without an explicit
    // value has no permission.
    exec("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME) VALUES (902, 'Demo', 'DEMO')");
    auto d = Novo();
    struct Caso {
        const char* usuario;
        bool permite;
    };
    for (Caso c : {Caso{"MARIA", true}, Caso{"DEMO", false}, Caso{"NINGUEM", false}}) {
        // The answer follows the name in the field at the time of the call; the dialog is not
        // shown and no password is needed. NINGUEM has no employee row and must give false rather
        // than an error.
        d->Usuario->Text = c.usuario;
        EXPECT_EQ(d->permiteClienteDevRomaneio(), c.permite) << c.usuario;
    }
}
