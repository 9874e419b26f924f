// The shared data module: Database1 connecting from its own parameters
// (role, NLS settings, company), the role password setting, the grid
// localizer file, and the register's opening with the clock check.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "frame/U_Biblioteca.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_EtiquetaProducao.h"
#include "frame/U_QVX.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/net/invokable.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/clock.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "platform/ui/headless.h"
#include "platform/ui/localizer.h"
#include "server/logon.h"
#include "server/store.h"
#include "support/loja.h"

using namespace korva;

namespace {

// Two fixtures test the data module and the register's opening on the embedded store. ModuloDados
// makes a store file, puts the role password in the environment and creates the module, so a test
// connects through Database1 and then reads the session behind it. Abertura adopts an in-memory
// session and moves the server's clock around a fixed local one. Both change state of the whole
// process, such as environment variables, the executable's folder and the server's clock, which
// TearDown clears again for the next test.
const char* const kSenha = "K0RVAUSERROLE2024ABCDEFGHIJK";

// Gives the message of the exception f throws, or a marker when it returns normally. The marker
// holds none of the fragments searched for, so an unexpected success fails a search that must find
// something. A search that must find nothing would pass on it, so each of those stands beside a
// positive one.
std::string Erro(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

// A store file made with the server's DDL and demo data, opened by the data
// module's Database1 from a parameter list as a real deployment would.
class ModuloDados : public ::testing::Test {
protected:
    // The module is created last: it looks for its localizer file in the executable's folder while
    // being created, so the folder must be set by then.
    void SetUp() override {
        // The process id keeps test runs going on at the same time apart. Tests of one process
        // share the path, so it is emptied before use.
        pasta = std::filesystem::path(::testing::TempDir()) / ("korva_dm_" + std::to_string(::getpid()));
        std::filesystem::remove_all(pasta);
        std::filesystem::create_directories(pasta);
        arquivoBanco = (pasta / "loja.db").string();
        {
            // The inner block ends this handle's life before the module opens the same file.
            auto conn = teste::ArquivoDemo(arquivoBanco);
            // The server knows the role's password; the library must give it.
            server::SetRolePassword(*conn, "KORVA_USER", kSenha);
        }
        // A password file named in the caller's environment must not take part; a test that wants
        // one sets it itself.
        unsetenv("KORVA_ROLE_PASSWORD_FILE");
        setenv("KORVA_ROLE_PASSWORD", kSenha, 1);
        DefinePastaExecutavel(pasta.string());
        modulo = ui::Create<TDataModule_Library>(nullptr);
    }
    // A test that frees the module itself must also set modulo to null, or it would be freed a
    // second time here. The folder goes last, after the module that has its store file open.
    void TearDown() override {
        if (modulo) modulo->Free();
        DefinePastaExecutavel("");
        unsetenv("KORVA_ROLE_PASSWORD");
        unsetenv("KORVA_ROLE_PASSWORD_FILE");
        std::filesystem::remove_all(pasta);
    }
    // Clearing the list first lets one test connect several times with different companies. An
    // empty empresa leaves the parameter out instead of passing an empty value. What fails while
    // connecting comes out of Open, so callers can wrap this in Erro.
    void AbrePorParametros(const std::string& empresa) {
        db::Database& d = *modulo->Database1;
        d.Params.Clear();
        d.Params.Add("SERVER NAME=" + arquivoBanco);
        d.Params.Add("USER NAME=DEMO");
        if (!empresa.empty()) d.Params.Add("DEFAULT COMPANY=" + empresa);
        d.Open();
    }
    // Needs an open Database1, since the handle is dereferenced; the cast throws std::bad_cast if
    // the handle is of another driver. Tests ask for the session again after a reopening and do
    // not keep the reference.
    ora::Session& Sessao() { return dynamic_cast<ora::OracleConnection&>(*modulo->Database1->Handle()).GetSession(); }
    // Asks the server's package instead of the module, so the answer is the company the session
    // really holds. The query reaches Database1 by its database name.
    double EmpresaDaSessao() {
        db::Query q("Data_Base");
        q.SQL.Add("select korva.pkg_korva.get_empresa empresa from dual");
        q.Open();
        return q.FieldByName("empresa").AsFloat();
    }
    std::filesystem::path pasta;
    std::string arquivoBanco;
    // Created without an owner, so the fixture has to free it.
    TDataModule_Library* modulo = nullptr;
};

}  // namespace

TEST_F(ModuloDados, Database1IsTheLibrarysDataBaseOnTheOracleDriver) {
    // The lookup ignores case: the name in lower case finds the database registered as Data_Base.
    EXPECT_EQ(db::Database::Find("data_base"), modulo->Database1.get());
    EXPECT_EQ(modulo->Database1->DriverName, "ORACLE");
    EXPECT_FALSE(modulo->Database1->LoginPrompt);
    EXPECT_FALSE(modulo->Database1->Connected());
    // The name must disappear with the module, or a later lookup would find a database that is
    // gone.
    modulo->Free();
    modulo = nullptr;
    EXPECT_EQ(db::Database::Find("Data_Base"), nullptr);
}

TEST_F(ModuloDados, ImageListsAndTheSharedGridStylesAreFoundByTheirNames) {
    for (const char* nome : {"siLangDispatcher_Main", "cxLocalizer", "imageListVeiculos", "ImageListCheckListVeiculos",
                             "ImageListPneus", "Main_StyleRepository"})
        EXPECT_NE(modulo->FindComponent(nome), nullptr) << nome;
    TcxStyleRepository* estilos = modulo->Main_StyleRepository;
    // Styles count from 1, and the numbered access and the lookup by name must lead to the same
    // object.
    for (int i = 1; i <= 23; ++i) {
        TcxStyle* e = estilos->cxStyle(i);
        ASSERT_NE(e, nullptr) << i;
        EXPECT_EQ(estilos->FindComponent("cxStyle" + std::to_string(i)), e) << i;
        EXPECT_TRUE(e->FontName == "Verdana" || e->FontName == "Tahoma") << i;
        EXPECT_EQ(e->FontSize, 8) << i;
    }
    // One below and one above the range give null, so a caller can probe a number without an
    // error.
    EXPECT_EQ(estilos->cxStyle(0), nullptr);
    EXPECT_EQ(estilos->cxStyle(24), nullptr);
    // Every part of both sheets has a style of the repository; the banded
    // sheet also styles its bands.
    for (TcxGridTableViewStyleSheet* folha :
         {static_cast<TcxGridTableViewStyleSheet*>(estilos->Default), static_cast<TcxGridTableViewStyleSheet*>(estilos->Default2)}) {
        // The owner is checked as well as the pointer: a style owned by the repository lives as
        // long as the sheets that point to it.
        for (TcxStyle* parte : {folha->Background, folha->Content, folha->ContentEven, folha->ContentOdd, folha->Footer,
                                folha->Group, folha->GroupByBox, folha->Header, folha->Inactive, folha->IncSearch,
                                folha->Indicator, folha->Preview, folha->Selection})
            ASSERT_TRUE(parte && parte->Owner() == estilos) << folha->Name();
    }
    EXPECT_EQ(estilos->FindComponent("Default"), estilos->Default);
    EXPECT_EQ(estilos->FindComponent("Default2"), estilos->Default2);
    EXPECT_NE(estilos->Default2->BandHeader, nullptr);
    EXPECT_NE(estilos->Default2->BandBackground, nullptr);
    EXPECT_TRUE(estilos->Default->Header->Bold);
    // With equal colors a selected row could not be told from the others.
    EXPECT_NE(estilos->Default->Selection->Color, estilos->Default->Content->Color);
}

TEST_F(ModuloDados, ConnectingFromParametersEnablesRoleNlsAndTheDefaultCompany) {
    struct Caso {
        std::string empresa;
        double esperada;
    };
    // "2" selects company 2, while a missing parameter and one that is not a number both end at
    // company 1. Each case closes the database, so the next one goes through the whole connection
    // again.
    for (const Caso& c : {Caso{"2", 2}, Caso{"", 1}, Caso{"x", 1}}) {
        AbrePorParametros(c.empresa);
        // An assertion that stops the test, because Sessao dereferences the handle.
        ASSERT_TRUE(modulo->Database1->Connected());
        EXPECT_EQ(Sessao().Get("ORA$ROLE").AsString(), "KORVA_USER");
        EXPECT_EQ(Sessao().Nls("NLS_DATE_FORMAT"), "DD/MM/YYYY");
        EXPECT_EQ(Sessao().Nls("NLS_TERRITORY"), "BRAZIL");
        EXPECT_EQ(EmpresaDaSessao(), c.esperada) << "DEFAULT COMPANY=" << c.empresa;
        modulo->Database1->Close();
    }
}

TEST_F(ModuloDados, TheServerRefusesTheRoleWithAnotherPassword) {
    // Replacing the variable after SetUp is enough, since the password is read when connecting and
    // not when the module is created.
    setenv("KORVA_ROLE_PASSWORD", "SENHAERRADA123", 1);
    std::string erro = Erro([&] { AbrePorParametros("1"); });
    // The server's error code must reach the caller, but the password that was sent must not
    // appear in the text. The failed role also leaves the database closed.
    EXPECT_NE(erro.find("ORA-01979"), std::string::npos) << erro;
    EXPECT_EQ(erro.find("SENHAERRADA123"), std::string::npos) << "[" << erro << "]";
    EXPECT_FALSE(modulo->Database1->Connected());
    // A role without a password on the server is enabled with or without one.
    auto conn = server::OpenStore(arquivoBanco, {{"USER NAME", "DEMO"}});
    conn->ExecuteDirect("SET ROLE OUTRO_PAPEL");
    EXPECT_EQ(conn->GetSession().Get("ORA$ROLE").AsString(), "OUTRO_PAPEL");
    // This role has a password, so leaving it out is an error. The next statement shows that the
    // session survives the refusal and can still change roles.
    EXPECT_THROW(conn->ExecuteDirect("SET ROLE KORVA_USER"), db::EDatabaseError);
    conn->ExecuteDirect(std::string("SET ROLE KORVA_USER IDENTIFIED BY ") + kSenha);
    EXPECT_EQ(conn->GetSession().Get("ORA$ROLE").AsString(), "KORVA_USER");
}

TEST_F(ModuloDados, SetEmpresaSelectsTheSessionCompany) {
    AbrePorParametros("1");
    modulo->SetEmpresa(2);
    EXPECT_EQ(EmpresaDaSessao(), 2);
    // The server refuses a company it does not have.
    EXPECT_NE(Erro([&] { modulo->SetEmpresa(99); }).find("ORA-20001"), std::string::npos);
    // A refused company changes nothing: the session stays at 2 and does not fall back to 1 or to
    // null.
    EXPECT_EQ(EmpresaDaSessao(), 2);
}

TEST_F(ModuloDados, AMissingOrMalformedRolePasswordStopsTheConnectionWithoutShowingIt) {
    unsetenv("KORVA_ROLE_PASSWORD");
    std::string erro = Erro([&] { AbrePorParametros("1"); });
    // With neither the variable nor a file, the message names the variable to set.
    EXPECT_NE(erro.find("KORVA_ROLE_PASSWORD"), std::string::npos) << erro;
    EXPECT_FALSE(modulo->Database1->Connected());

    // SET ROLE takes the password as part of the statement's text, so a value with blanks and a
    // semicolon could change the statement. It is refused as invalid, and the message does not
    // repeat it.
    setenv("KORVA_ROLE_PASSWORD", "abc; drop role x", 1);
    erro = Erro([&] { AbrePorParametros("1"); });
    EXPECT_NE(erro.find("inválida"), std::string::npos) << erro;
    EXPECT_EQ(erro.find("drop role"), std::string::npos) << erro;
    EXPECT_FALSE(modulo->Database1->Connected());
}

TEST_F(ModuloDados, TheRolePasswordFileMustBeClosedToOthers) {
    // The variable wins over the file, so it has to go before the file is read at all.
    unsetenv("KORVA_ROLE_PASSWORD");
    const std::string arquivo = (pasta / "papel.senha").string();
    {
        std::ofstream out(arquivo);
        out << kSenha << "\n";
    }
    setenv("KORVA_ROLE_PASSWORD_FILE", arquivo.c_str(), 1);
    ::chmod(arquivo.c_str(), 0644);
    // Mode 0644 lets group and others read the file. The error names the mode it needs, 600, and
    // not what the file holds.
    std::string erro = Erro([] { SenhaPapelKorvaUser(); });
    EXPECT_NE(erro.find("600"), std::string::npos) << erro;
    EXPECT_EQ(erro.find(kSenha), std::string::npos);
    ::chmod(arquivo.c_str(), 0600);
    // The line break written after the password is not part of the result.
    EXPECT_EQ(SenhaPapelKorvaUser(), kSenha);
    AbrePorParametros("2");
    EXPECT_EQ(Sessao().Get("ORA$ROLE").AsString(), "KORVA_USER");
    // The environment variable comes first.
    setenv("KORVA_ROLE_PASSWORD", "OUTRA1", 1);
    // The file is still there and valid, so only the order of the two sources explains this value.
    EXPECT_EQ(SenhaPapelKorvaUser(), "OUTRA1");
    // A path that is set but leads nowhere is an error of its own, not the same as having no file.
    setenv("KORVA_ROLE_PASSWORD_FILE", (arquivo + ".nao").c_str(), 1);
    unsetenv("KORVA_ROLE_PASSWORD");
    EXPECT_NE(Erro([] { SenhaPapelKorvaUser(); }).find("não existe"), std::string::npos);
}

TEST_F(ModuloDados, AdoptingTheHostsSessionRunsNoConnectHandler) {
    unsetenv("KORVA_ROLE_PASSWORD");  // would fail if the handler ran
    auto conn = server::OpenStore(arquivoBanco, {{"USER NAME", "DEMO"}});
    // The database borrows the session; conn keeps owning it.
    modulo->Database1->Adopt(conn.get());
    EXPECT_TRUE(modulo->Database1->Connected());
    // A null role shows that nothing enabled one on this session.
    EXPECT_TRUE(conn->GetSession().Get("ORA$ROLE").IsNull());
    // conn dies at the end of this body, before TearDown frees the module, so the database must
    // let go of it here.
    modulo->Database1->Close();
}

TEST_F(ModuloDados, TheGridLocalizerComesFromTheExecutablesFolderWhenTheFileExists) {
    EXPECT_FALSE(modulo->cxLocalizer->Active());
    EXPECT_EQ(ui::GridText("scxGridNoDataInfoText", "<No data to display>"), "<No data to display>");
    // The translation file is read while the module is created, so the module must be made anew
    // once the file exists.
    modulo->Free();
    {
        std::ofstream out(pasta / "traducaodevexpress.ini");
        out << "[Portuguese (Brazil)]\r\nscxGridNoDataInfoText=<Nenhum registro>\r\n"
               "[Spanish]\r\nscxGridNoDataInfoText=<Sin datos>\r\n";
    }
    modulo = ui::Create<TDataModule_Library>(nullptr);
    EXPECT_TRUE(modulo->cxLocalizer->Active());
    // Both sections hold the same key, so this also decides which of the two texts the grid shows.
    EXPECT_EQ(modulo->cxLocalizer->LanguageIndex, 1);
    EXPECT_EQ(modulo->cxLocalizer->LanguageName(1), "Portuguese (Brazil)");
    EXPECT_EQ(ui::GridText("scxGridNoDataInfoText", "<No data to display>"), "<Nenhum registro>");
    // A key the file does not have keeps the text the caller passed.
    EXPECT_EQ(ui::GridText("scxGridGroupByBoxCaption", "Drag a column here"), "Drag a column here");
    modulo->Free();
    modulo = nullptr;
    // The texts are shared by the whole process, so freeing the module must withdraw them.
    EXPECT_EQ(ui::GridText("scxGridNoDataInfoText", "<No data to display>"), "<No data to display>");
}

TEST(CargaDaBiblioteca, RegistersThePostalCodeServiceAndMakesTheLabelLock) {
    RegistraIQVXCep();  // idempotent: the load already did it
    const net::InvokableInterface* i = net::FindInterface("IQVXCep");
    ASSERT_NE(i, nullptr);
    // Both lookups must give the very same object, so pointers are compared.
    EXPECT_EQ(net::FindInterfaceByGuid("{FBC15975-7967-BAC4-3087-4AD43087F34B}"), i);
    EXPECT_EQ(i->Namespace, "urn:U_QVX-IQVXCep");
    EXPECT_EQ(i->Encoding, "utf-8");
    // The action is the namespace, a "#" and the operation's name.
    EXPECT_EQ(i->SoapActionOf("ConsultaCep"), "urn:U_QVX-IQVXCep#ConsultaCep");
    const char* const operacoes[] = {"AS_ApplyUpdates", "AS_GetRecords",  "AS_DataRequest", "AS_GetProviderNames",
                                     "AS_GetParams",    "AS_RowRequest",  "AS_Execute",     "ConsultaCep",
                                     "ConsultaEndereco"};
    // Stops the test on another count, since the loop below indexes both lists. It compares by
    // position, so the order of the operations is fixed too.
    ASSERT_EQ(i->Methods.size(), std::size(operacoes));
    for (size_t k = 0; k < std::size(operacoes); ++k) EXPECT_EQ(i->Methods[k].Name, operacoes[k]);
    const net::InvokableMethod* endereco = i->FindMethod("ConsultaEndereco");
    ASSERT_NE(endereco, nullptr);
    // Guards the index 5 below, which is the sixth parameter.
    ASSERT_EQ(endereco->Params.size(), 7u);
    EXPECT_EQ(endereco->Params[5].Name, "limit");
    EXPECT_EQ(endereco->Params[5].Type, "integer");
    EXPECT_EQ(endereco->ReturnType, "CepStructArray");

    const net::RemotableType* cep = net::FindRemotable("CepStruct");
    ASSERT_NE(cep, nullptr);
    EXPECT_EQ(cep->Namespace, "urn:ActionWebService");
    std::string nomes;
    // Joining the names checks spelling, count and order in one comparison; each name leaves a
    // blank, hence the one at the end.
    for (const auto& p : cep->Properties) nomes += p.Name + " ";
    EXPECT_EQ(nomes, "cod_munic cep endereco uf nome_munic bairro ");
    const net::RemotableType* lista = net::FindRemotable("CepStructArray");
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->ExternalName, "CepStructArray");
    EXPECT_EQ(lista->ElementType, "CepStruct");

    // Taking the lock shows it can be used. The next line only compares addresses and does not
    // lock again; a new lock for each call would keep nobody out.
    std::lock_guard lock(SecaoCriticaEtiquetaProducao());
    EXPECT_EQ(&SecaoCriticaEtiquetaProducao(), &SecaoCriticaEtiquetaProducao());
}

// ---- the register's opening

namespace {

// ClassName is overridden because the headless runner knows forms by it: handlers and the list of
// shown forms use "TF_Registro", not the component's Name.
class TF_Registro : public ui::Form {
public:
    explicit TF_Registro(ui::Component* owner) : ui::Form(owner) { Name = "F_Registro"; }
    const char* ClassName() const override { return "TF_Registro"; }
};

class Abertura : public ::testing::Test {
protected:
    void SetUp() override {
        conn = teste::LojaVazia({{"USER NAME", "DEMO"}});
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
    }
    // The database holds a plain pointer to the connection, so it goes first; conn is destroyed
    // later, with the fixture.
    void TearDown() override {
        ora::SetClock({});
        database.reset();
    }
    // The server's clock that many minutes from the local one.
    void ServidorAdiantado(int minutos) {
        // A date counts days, so minutes are divided by 1440: 180 minutes are 0.125 of a day.
        const double servidor = static_cast<double>(local) + minutos / 1440.0;
        ora::SetClock([servidor] { return servidor; });
    }
    // These three depend on their order: members are built as declared, so the test clock starts
    // from local and is then put in use for the fixture's life.
    const rtl::TDateTime local = rtl::EncodeDateTime(2025, 3, 10, 9, 30, 0, 0);
    rtl::TestClock relogio{local};
    rtl::ScopedClock usa{relogio};
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
};

}  // namespace

TEST_F(Abertura, ModalOpeningChecksTheClocksAndAlwaysFreesTheRegister) {
    struct Caso {
        int minutos;
        bool mostra;
    };
    // The limit is three hours in both directions, itself included: 180 and -180 open the
    // register, 181 and -181 bring the warning.
    const Caso casos[] = {{120, true}, {180, true}, {181, false}, {-180, true}, {-181, false}, {0, true}};
    for (const Caso& c : casos) {
        ServidorAdiantado(c.minutos);
        ui::HeadlessRunner runner;
        runner.Strict(true);
        // Only what the case expects gets an answer: the form closes itself with mrOk, or the
        // warning is confirmed.
        if (c.mostra) runner.OnForm("TF_Registro", [](ui::Form& f) { f.ModalResult = ui::mrOk; });
        else runner.Answer("Data/hora do servidor", ui::mrOk);
        TF_Registro* registro = ui::Create<TF_Registro>(ui::Application);
        // Unlike the plain pointer, this reference turns null when the form is freed, so it can be
        // asked afterwards.
        ui::ComponentRef vivo = registro->Ref();
        // The pointer goes in by reference and comes back null, even when the warning kept the
        // form from being shown.
        AbreNotaEntradaNovo(registro, true);
        EXPECT_EQ(registro, nullptr) << c.minutos;
        EXPECT_EQ(vivo.Get(), nullptr) << c.minutos;
        if (c.mostra) {
            EXPECT_EQ(runner.FormsShown(), std::vector<std::string>{"TF_Registro"}) << c.minutos;
            EXPECT_TRUE(runner.Messages().empty()) << c.minutos;
        } else {
            EXPECT_TRUE(runner.FormsShown().empty()) << c.minutos;
            ASSERT_EQ(runner.Messages().size(), 1u) << c.minutos;
            EXPECT_EQ(runner.Messages()[0].Text, "Data/hora do servidor é muito diferente do computador local.");
            EXPECT_EQ(runner.Messages()[0].Kind, ui::MsgDlgType::mtWarning);
            EXPECT_EQ(runner.Messages()[0].Buttons, ui::mbOK);
        }
    }
}

TEST_F(Abertura, ModelessOpeningShowsTheRegisterWhateverTheClocksAndKeepsIt) {
    // 181 and -600 minutes are differences that modal opening refuses.
    for (int minutos : {0, 181, -600}) {
        ServidorAdiantado(minutos);
        ui::HeadlessRunner runner;
        runner.Strict(true);
        TF_Registro* registro = ui::Create<TF_Registro>(ui::Application);
        // A copy, to see that the call left the caller's pointer as it was.
        TF_Registro* criado = registro;
        AbreNotaEntradaNovo(registro, false);
        EXPECT_EQ(registro, criado);
        EXPECT_TRUE(registro->Visible());
        EXPECT_TRUE(runner.Messages().empty());
        // After a modeless opening the form is still the caller's to free.
        registro->Free();
    }
}

TEST_F(Abertura, AFailureInTheModalRunStillFreesTheRegister) {
    // Equal clocks let the opening get past the check and into the modal run, where the handler
    // throws.
    ServidorAdiantado(0);
    ui::HeadlessRunner runner;
    runner.OnForm("TF_Registro", [](ui::Form&) { throw rtl::Exception("falhou ao abrir"); });
    TF_Registro* registro = ui::Create<TF_Registro>(ui::Application);
    ui::ComponentRef vivo = registro->Ref();
    // The exception reaches the caller, and still the form is gone and the pointer null, so the
    // release cannot depend on a normal return.
    EXPECT_THROW(AbreNotaEntradaNovo(registro, true), rtl::Exception);
    EXPECT_EQ(registro, nullptr);
    EXPECT_EQ(vivo.Get(), nullptr);
}
