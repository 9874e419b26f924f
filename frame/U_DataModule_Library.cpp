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
    auto lista = [this](const char* nome) {
        auto* l = new TImageList(this);
        l->Name = nome;
        return l;
    };
    imageListVeiculos = lista("imageListVeiculos");
    ImageListCheckListVeiculos = lista("ImageListCheckListVeiculos");
    ImageListPneus = lista("ImageListPneus");
    Main_StyleRepository = new TcxStyleRepository(this);
    Main_StyleRepository->Name = "Main_StyleRepository";
}

namespace {

// Background, text colour, font, bold: white rows, grey headers and footers,
// blue selections and bands.
struct DesenhoEstilo {
    ui::TColor cor, texto;
    const char* fonte;
    bool negrito;
};
constexpr ui::TColor kCinza = 0xE0E0E0, kCinzaEscuro = 0xC0C0C0, kAzulClaro = 0xFFE7CE, kAzul = 0xC56A31;
const DesenhoEstilo kDesenhos[TcxStyleRepository::kEstilos] = {
    {ui::clWhite, ui::clBlack, "Verdana", false},   // 1 content
    {ui::clWhite, ui::clBlack, "Verdana", false},   // 2 content, even rows
    {0xF7F7F7, ui::clBlack, "Verdana", false},      // 3 content, odd rows
    {kCinza, ui::clBlack, "Verdana", true},         // 4 header
    {kCinza, ui::clBlack, "Verdana", true},         // 5 footer
    {kCinzaEscuro, ui::clBlack, "Verdana", true},   // 6 group
    {kCinza, ui::clBlack, "Verdana", false},        // 7 group-by box
    {kAzul, ui::clWhite, "Verdana", false},         // 8 selection
    {kAzulClaro, ui::clBlack, "Verdana", false},    // 9 inactive selection
    {kAzulClaro, ui::clNavy, "Verdana", true},      // 10 incremental search
    {kCinza, ui::clBlack, "Verdana", false},        // 11 indicator
    {ui::clWhite, ui::clNavy, "Verdana", false},    // 12 preview
    {ui::clWhite, ui::clBlack, "Verdana", false},   // 13 background
    {ui::clWhite, ui::clBlack, "Tahoma", false},    // 14 content (banded)
    {ui::clWhite, ui::clBlack, "Tahoma", false},    // 15 content, even rows (banded)
    {0xF7F7F7, ui::clBlack, "Tahoma", false},       // 16 content, odd rows (banded)
    {kCinza, ui::clBlack, "Tahoma", true},          // 17 header (banded)
    {kCinza, ui::clBlack, "Tahoma", true},          // 18 footer (banded)
    {kAzul, ui::clWhite, "Tahoma", false},          // 19 selection (banded)
    {kAzulClaro, ui::clBlack, "Tahoma", false},     // 20 inactive selection (banded)
    {kAzul, ui::clWhite, "Tahoma", true},           // 21 band header
    {kAzulClaro, ui::clBlack, "Tahoma", false},     // 22 band background
    {ui::clWhite, ui::clBlack, "Tahoma", false},    // 23 background (banded)
};

// The style of each part of a sheet, by style number, in the order: content,
// even rows, odd rows, header, footer, group, group-by box, selection,
// inactive selection, incremental search, indicator, preview, background.
void MontaFolha(TcxGridTableViewStyleSheet& folha, TcxStyle* const estilos[], const int (&numeros)[13]) {
    TcxStyle** partes[13] = {&folha.Content,   &folha.ContentEven, &folha.ContentOdd, &folha.Header, &folha.Footer,
                             &folha.Group,     &folha.GroupByBox,  &folha.Selection,  &folha.Inactive,
                             &folha.IncSearch, &folha.Indicator,   &folha.Preview,    &folha.Background};
    for (int i = 0; i < 13; ++i) *partes[i] = estilos[numeros[i]];
}

}  // namespace

TcxStyleRepository::TcxStyleRepository(ui::Component* owner) : ui::Component(owner) {
    for (int i = 1; i <= kEstilos; ++i) {
        auto* e = new TcxStyle(this);
        e->Name = "cxStyle" + std::to_string(i);
        const DesenhoEstilo& d = kDesenhos[i - 1];
        e->Color = d.cor;
        e->TextColor = d.texto;
        e->FontName = d.fonte;
        e->Bold = d.negrito;
        estilos_[i] = e;
    }
    Default = new TcxGridTableViewStyleSheet(this);
    Default->Name = "Default";
    MontaFolha(*Default, estilos_, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    Default2 = new TcxGridBandedTableViewStyleSheet(this);
    Default2->Name = "Default2";
    MontaFolha(*Default2, estilos_, {14, 15, 16, 17, 18, 6, 7, 19, 20, 10, 11, 12, 23});
    Default2->BandHeader = estilos_[21];
    Default2->BandBackground = estilos_[22];
}

TcxStyle* TcxStyleRepository::cxStyle(int numero) const {
    return numero >= 1 && numero <= kEstilos ? estilos_[numero] : nullptr;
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

void TDataModule_Library::Database1AfterConnect(db::Database& Sender) { PreparaSessaoAplicacao(Sender); }

void PreparaSessaoAplicacao(db::Database& sessao) {
    // The password travels as a bind, so it never stands in a statement's
    // text (the server's statement cache and traces keep that text).
    HabilitaPapelAplicacao(sessao);
    db::Query q;
    q.SetDatabase(&sessao);
    q.SQL.Add("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
    q.ExecSQL();
    q.SQL.Clear();
    q.SQL.Add("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;");
    q.ParamByName("empresa").SetAsFloat(rtl::StrToIntDef(sessao.Params.Values("DEFAULT COMPANY"), 1));
    q.ExecSQL();
}

void HabilitaPapelAplicacao(db::Database& sessao) {
    const std::string senha = SenhaPapelKorvaUser();
    db::Query q;
    q.SetDatabase(&sessao);
    q.SQL.Add("BEGIN DBMS_SESSION.SET_ROLE(:papel); END;");
    q.ParamByName("papel").SetAsString("KORVA_USER IDENTIFIED BY " + senha);
    try {
        q.ExecSQL();
    } catch (const db::EDatabaseError& e) {
        throw db::EDatabaseError(SemSenha(e.what(), senha), e.Code);
    }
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
