// The shared data module (see U_DataModule_Library.h).
#include "frame/U_DataModule_Library.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "platform/db/database.h"
#include "platform/db/driver.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/paths.h"
#include "platform/ui/language.h"
#include "platform/ui/localizer.h"

namespace korva {

TDataModule_Library* DataModule_Library = nullptr;

namespace {

std::string& PastaDefinida() {
    static std::string pasta;
    return pasta;
}

const char* const kVariavelSenha = "KORVA_ROLE_PASSWORD";
const char* const kVariavelArquivoSenha = "KORVA_ROLE_PASSWORD_FILE";

std::string SemEspacosNasPontas(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    size_t b = 0;
    while (b < s.size() && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    return s.substr(b);
}

std::string LeArquivoSenha(const std::string& arquivo) {
    struct stat st {};
    if (::stat(arquivo.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        throw rtl::Exception("O arquivo da senha do papel KORVA_USER (" + std::string(kVariavelArquivoSenha) +
                             ") não existe: " + arquivo);
    // Anyone else able to read or change it could take the role.
    if (st.st_uid != ::geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw rtl::Exception("O arquivo da senha do papel KORVA_USER deve pertencer ao usuário do programa e "
                             "não pode estar aberto a outros (permissão 600): " +
                             arquivo);
    std::ifstream in(arquivo);
    std::string linha;
    std::getline(in, linha);
    return SemEspacosNasPontas(linha);
}

// The server's text without the statement the database layer appends, and
// without the password wherever else it might appear.
std::string SemSenha(std::string texto, const std::string& senha) {
    if (size_t p = texto.find("\nStatement:"); p != std::string::npos) texto.erase(p);
    for (size_t p = texto.find(senha); !senha.empty() && p != std::string::npos; p = texto.find(senha, p))
        texto.replace(p, senha.size(), "********");
    return texto;
}

}  // namespace

void DefinePastaExecutavel(const std::string& pasta) { PastaDefinida() = pasta; }

std::string PastaExecutavel() {
    const std::string& pasta = PastaDefinida();
    return pasta.empty() ? rtl::ExeFolder() : rtl::IncludeTrailingPathDelimiter(pasta);
}

std::string SenhaPapelKorvaUser() {
    std::string senha;
    if (const char* v = std::getenv(kVariavelSenha); v && *v) {
        senha = SemEspacosNasPontas(v);
    } else if (const char* f = std::getenv(kVariavelArquivoSenha); f && *f) {
        senha = LeArquivoSenha(f);
    }
    if (senha.empty())
        throw rtl::Exception("A senha do papel KORVA_USER não está configurada: defina " +
                             std::string(kVariavelSenha) + " ou " + kVariavelArquivoSenha + ".");
    // The password goes into the statement's text (a role password cannot be
    // bound): only the characters such a password is made of.
    for (char c : senha)
        if (!std::isupper(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)))
            throw rtl::Exception("A senha do papel KORVA_USER configurada é inválida: use apenas letras "
                                 "maiúsculas e dígitos.");
    return senha;
}

TDataModule_Library::TDataModule_Library(ui::Component* owner) : ui::Component(owner) {
    Name = "DataModule_Library";
    Database1 = std::make_unique<db::Database>("Data_Base", "ORACLE");
    Database1->LoginPrompt = false;
    Database1->AfterConnect = [this](db::Database& d) { Database1AfterConnect(d); };
    siLangDispatcher_Main = new TsiLangDispatcher(this);
    siLangDispatcher_Main->Name = "siLangDispatcher_Main";
    cxLocalizer = new ui::Localizer(this);
    cxLocalizer->Name = "cxLocalizer";
}

TDataModule_Library::~TDataModule_Library() {
    if (DataModule_Library == this) DataModule_Library = nullptr;
    if (Database1) {
        // The host's adopted connection stays open for the host.
        Database1->Close();
        Database1.reset();
    }
}

void TDataModule_Library::AfterConstruction() { DataModuleCreate(this); }

void TDataModule_Library::DataModuleCreate(ui::Component*) {
    const std::string arquivo = PastaExecutavel() + "traducaodevexpress.ini";
    if (!rtl::FileExists(arquivo)) return;
    cxLocalizer->LoadFromFile(arquivo);
    cxLocalizer->LanguageIndex = 1;
    cxLocalizer->SetActive(true);
}

void TDataModule_Library::Database1AfterConnect(db::Database& Sender) {
    db::Query q("Data_Base");
    q.SQL.Clear();
    const std::string senha = SenhaPapelKorvaUser();
    q.SQL.Add("SET ROLE KORVA_USER IDENTIFIED BY " + senha);
    try {
        q.ExecSQL();
    } catch (const db::EDatabaseError& e) {
        // The database layer names the failed statement in its message; this
        // one holds the password, which must not reach a screen or a log.
        throw db::EDatabaseError(SemSenha(e.what(), senha), e.Code);
    }
    q.SQL.Clear();
    q.SQL.Add("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
    q.ExecSQL();
    q.SQL.Clear();
    q.SQL.Add("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;");
    q.ParamByName("empresa").SetAsFloat(rtl::StrToIntDef(Sender.Params.Values("DEFAULT COMPANY"), 1));
    q.ExecSQL();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    db::Query q("Data_Base");
    q.SQL.Add("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;");
    q.ParamByName("empresa").SetAsFloat(codigo_empresa);
    q.ExecSQL();
}

int TsiLangDispatcher::ActiveLanguage() const { return ui::ActiveLanguage(); }

void TsiLangDispatcher::SetActiveLanguage(int language) { ui::SetActiveLanguage(language); }

}  // namespace korva
