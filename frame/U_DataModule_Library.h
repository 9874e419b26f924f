// The library's shared data module: the database "Data_Base" on which every
// dataset of the library runs (adopting the host's session at the hand-over),
// the language dispatcher and the grid localizer. One instance for the
// library's lifetime, created by the start-up block and freed by LibExit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/component.h"

namespace db {
class Database;
}
namespace ui {
class Localizer;
}

namespace korva {

// siLangDispatcher_Main: the one active language (1 Portuguese, 2 Spanish,
// 3 English) that every form's caption table follows.
class TsiLangDispatcher : public ui::Component {
public:
    explicit TsiLangDispatcher(ui::Component* owner) : ui::Component(owner) {}
    const char* ClassName() const override { return "TsiLangDispatcher"; }
    int ActiveLanguage() const;
    void SetActiveLanguage(int language);
};

// A list of same-sized pictures that screens take their icons from.
class TImageList : public ui::Component {
public:
    explicit TImageList(ui::Component* owner) : ui::Component(owner) {}
    const char* ClassName() const override { return "TImageList"; }
    int Width = 16;
    int Height = 16;
    // Each picture's file bytes (PNG or BMP), in index order.
    std::vector<std::vector<uint8_t>> Images;
    int Count() const { return static_cast<int>(Images.size()); }
};

// One grid style: background colour and font.
class TcxStyle : public ui::Component {
public:
    explicit TcxStyle(ui::Component* owner) : ui::Component(owner) {}
    const char* ClassName() const override { return "TcxStyle"; }
    ui::TColor Color = ui::clWhite;
    ui::TColor TextColor = ui::clBlack;
    std::string FontName = "Verdana";
    int FontSize = 8;
    bool Bold = false;
};

// The styles each part of a table view takes; a banded view adds its bands.
class TcxGridTableViewStyleSheet : public ui::Component {
public:
    explicit TcxGridTableViewStyleSheet(ui::Component* owner) : ui::Component(owner) {}
    const char* ClassName() const override { return "TcxGridTableViewStyleSheet"; }
    TcxStyle* Background = nullptr;
    TcxStyle* Content = nullptr;
    TcxStyle* ContentEven = nullptr;
    TcxStyle* ContentOdd = nullptr;
    TcxStyle* Footer = nullptr;
    TcxStyle* Group = nullptr;
    TcxStyle* GroupByBox = nullptr;
    TcxStyle* Header = nullptr;
    TcxStyle* Inactive = nullptr;
    TcxStyle* IncSearch = nullptr;
    TcxStyle* Indicator = nullptr;
    TcxStyle* Preview = nullptr;
    TcxStyle* Selection = nullptr;
};

class TcxGridBandedTableViewStyleSheet : public TcxGridTableViewStyleSheet {
public:
    explicit TcxGridBandedTableViewStyleSheet(ui::Component* owner) : TcxGridTableViewStyleSheet(owner) {}
    const char* ClassName() const override { return "TcxGridBandedTableViewStyleSheet"; }
    TcxStyle* BandBackground = nullptr;
    TcxStyle* BandHeader = nullptr;
};

// The grid styles the screens share: cxStyle1 to cxStyle23 and the sheets
// Default (plain table views) and Default2 (banded table views).
class TcxStyleRepository : public ui::Component {
public:
    explicit TcxStyleRepository(ui::Component* owner);
    const char* ClassName() const override { return "TcxStyleRepository"; }
    static constexpr int kEstilos = 23;
    // cxStyle1 .. cxStyle23 (index 1 to 23); nullptr outside that range.
    TcxStyle* cxStyle(int numero) const;
    TcxGridTableViewStyleSheet* Default;
    TcxGridBandedTableViewStyleSheet* Default2;

private:
    TcxStyle* estilos_[kEstilos + 1] = {};
};

class TDataModule_Library : public ui::Component {
public:
    explicit TDataModule_Library(ui::Component* owner);
    ~TDataModule_Library() override;
    const char* ClassName() const override { return "TDataModule_Library"; }
    // OnCreate: DataModuleCreate.
    void AfterConstruction() override;

    // "Data_Base", driver "ORACLE", no login prompt. Its parameter list
    // is the host's (DBSync replaces it whole).
    std::unique_ptr<db::Database> Database1;
    TsiLangDispatcher* siLangDispatcher_Main;
    // The grid texts, from traducaodevexpress.ini beside the host's executable.
    ui::Localizer* cxLocalizer;
    // Icons of the vehicle, vehicle check-list and tyre screens.
    TImageList* imageListVeiculos;
    TImageList* ImageListCheckListVeiculos;
    TImageList* ImageListPneus;
    TcxStyleRepository* Main_StyleRepository;

    void DataModuleCreate(ui::Component* Sender);
    // Runs only when Database1 connects from its own parameters:
    // PreparaSessaoAplicacao on it.
    void Database1AfterConnect(db::Database& Sender);
    // Selects the session company on the server.
    void SetEmpresa(double codigo_empresa);
};

extern TDataModule_Library* DataModule_Library;

// The library's connect step on a session it connects from its own
// parameter list: the application's role, the server's NLS settings and the
// company of "DEFAULT COMPANY" (1 when missing or not a number).
void PreparaSessaoAplicacao(db::Database& sessao);

// Enables the application's role KORVA_USER on a session of the library's
// own (the integration and checkout connections). The role clause goes to
// the server as a bound value of DBMS_SESSION.SET_ROLE, so its password is
// never part of a statement's text; a refusal is reported without it.
void HabilitaPapelAplicacao(db::Database& sessao);

// The folder whose traducaodevexpress.ini the data module loads: the host
// executable's folder unless a caller (a test, a tool) names another one.
void DefinePastaExecutavel(const std::string& pasta);
std::string PastaExecutavel();

// The password of the database role KORVA_USER: a deployment setting, from
// the environment variable KORVA_ROLE_PASSWORD or else from the file named
// by KORVA_ROLE_PASSWORD_FILE, which must belong to this process's user and
// be closed to everyone else. Raises a clear error when it is not set or not
// made of upper-case letters and digits; its value never appears in a message.
std::string SenhaPapelKorvaUser();

}  // namespace korva
