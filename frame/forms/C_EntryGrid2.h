// The first-generation base of list screens: New, Change, Delete, Filter,
// Print and Exit over the subclass's cached-updates query, the user's rights
// read from the server, the criterion filter that wraps the list's initial
// statement, title-click ordering with an ascending/descending toggle, the
// printed listing of the visible grid and the refresh of one row.
//
// Subclass protocol: FormCreate calls the inherited one, points MainTable at
// the screen's query and creates the screen's record dialog; B_NovoClick
// calls the dialog's NovoRegistro with MainTable; B_AlteraClick and
// B_ExcluiClick call the inherited ones, then AlteraRegistro or
// ExcluiRegistro; B_PrintClick sets Grid (or a view) and calls the inherited.
#pragma once

#include <string>
#include <vector>

#include "frame/forms/C_Global_Form.h"
#include "platform/ui/grids.h"
#include "platform/ui/menus.h"

namespace db {
class Query;
}

namespace korva {

// The user's insert, update and delete rights for the current program, as
// the server gives them: a flag is true when its column is 1.
void LeDireitosUsuario(bool& NO_Insert, bool& NO_Update, bool& NO_Delete);

// Title click of any screen's grid: orders the query of the column's field
// by that column (text cut at the order marker, or the statement wrapped).
void OrdenaPorColuna(ui::DBGrid* Grid, ui::Column* Column);

// The commands both list bases have under the same names: the buttons
// (each family adds its own dividers and extra buttons) and the pop-up menu.
struct ComponentesLista : BarraFerramentas {
    ui::SpeedButton* B_Novo = nullptr;
    ui::SpeedButton* B_Altera = nullptr;
    ui::SpeedButton* B_Exclui = nullptr;
    ui::SpeedButton* B_Filtro = nullptr;
    ui::SpeedButton* B_Print = nullptr;
    ui::SpeedButton* B_Sair = nullptr;
    ui::PopupMenu* PopupMenu1 = nullptr;
    ui::MenuItem* Novo1 = nullptr;
    ui::MenuItem* Altera1 = nullptr;
    ui::MenuItem* Exclui1 = nullptr;
    ui::MenuItem* Filtro1 = nullptr;
    ui::MenuItem* Imprime1 = nullptr;
    ui::MenuItem* Sair1 = nullptr;

    // What B_PrintClick lists: the grid, or a table view (banded or not).
    ui::DBGrid* Grid = nullptr;
    ui::GridTableView* cxGridTV = nullptr;
    ui::GridBandedTableView* cxGridBandTV = nullptr;
    ui::Component* Report = nullptr;           // not used by the base
    std::vector<ui::Component*> ReportFields;  // not used by the base
    std::string Log_Korva;
};

// What both list bases build alike.
namespace detalhe {
// The pop-up menu of the list's commands, each with its shortcut.
template <class F>
void CriaMenuLista(F* f) {
    f->PopupMenu1 = new ui::PopupMenu(f);
    f->PopupMenu1->Name = "PopupMenu1";
    f->Novo1 = f->PopupMenu1->AddItem("Novo1", "&Novo", ui::TextToShortCut("Ins"));
    f->Altera1 = f->PopupMenu1->AddItem("Altera1", "&Altera", ui::TextToShortCut("Alt+Enter"));
    f->Exclui1 = f->PopupMenu1->AddItem("Exclui1", "&Exclui", ui::TextToShortCut("Ctrl+Del"));
    f->Filtro1 = f->PopupMenu1->AddItem("Filtro1", "&Filtro", ui::TextToShortCut("Ctrl+F"));
    f->Imprime1 = f->PopupMenu1->AddItem("Imprime1", "&Imprime", ui::TextToShortCut("Ctrl+P"));
    f->Sair1 = f->PopupMenu1->AddItem("Sair1", "&Sair", ui::TextToShortCut("Alt+F4"));
    f->PopupMenu = f->PopupMenu1;
}
// Every command button runs its handler and every menu item its button;
// the form's create, show, destroy and key events run the base's handlers.
template <class F>
void LigaComandosLista(F* f) {
    f->B_Novo->OnClick = [f](ui::Component* s) { f->B_NovoClick(s); };
    f->B_Altera->OnClick = [f](ui::Component* s) { f->B_AlteraClick(s); };
    f->B_Exclui->OnClick = [f](ui::Component* s) { f->B_ExcluiClick(s); };
    f->B_Filtro->OnClick = [f](ui::Component* s) { f->B_FiltroClick(s); };
    f->B_Print->OnClick = [f](ui::Component* s) { f->B_PrintClick(s); };
    f->B_Sair->OnClick = [f](ui::Component* s) { f->B_SairClick(s); };
    f->Novo1->OnClick = [f](ui::Component*) { f->B_Novo->Click(); };
    f->Altera1->OnClick = [f](ui::Component*) { f->B_Altera->Click(); };
    f->Exclui1->OnClick = [f](ui::Component*) { f->B_Exclui->Click(); };
    f->Filtro1->OnClick = [f](ui::Component*) { f->B_Filtro->Click(); };
    f->Imprime1->OnClick = [f](ui::Component*) { f->B_Print->Click(); };
    f->Sair1->OnClick = [f](ui::Component*) { f->B_Sair->Click(); };
    f->OnCreate = [f](ui::Component* s) { f->FormCreate(s); };
    f->OnShow = [f](ui::Component* s) { f->FormShow(s); };
    f->OnDestroy = [f](ui::Component* s) { f->FormDestroy(s); };
    f->OnKeyPress = [f](ui::Component* s, char32_t& k) { f->FormKeyPress(s, k); };
}
}  // namespace detalhe

class TF_EntryGrid2 : public ui::Form, public ComponentesLista {
public:
    explicit TF_EntryGrid2(ui::Component* owner);
    const char* ClassName() const override { return "TF_EntryGrid2"; }

    ui::ToolButton* ToolButton1;
    ui::ToolButton* ToolButton2;
    ui::MenuItem* N1;
    ui::MenuItem* Permisses1;

    std::string SQL_INICIAL_Filtro;      // MainTableFiltro's text when shown
    std::string ULTIMO_CRITERIO_Filtro;  // criterion of the last filter
    std::string ULTIMO_ORDER_BY_Filtro;  // ordering of the last filter or title click (comma text)
    std::string ULTIMA_CONDICAO_EXTRA;   // condition of the last AplicaFiltro
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    db::Query* MainTableFiltro = nullptr;  // the query the filter rewrites; MainTable when unset
    db::Query* MainTable = nullptr;  // the list's query, set by the subclass

    // Sets the audit switch: the audit log works once a list screen was created.
    virtual void FormCreate(ui::Component* Sender);
    // Reads the rights, enables the commands and opens MainTable.
    virtual void FormShow(ui::Component* Sender);
    virtual void FormDestroy(ui::Component* Sender);
    // Runs before the form's Enter rule (always the next control); nothing of its own.
    virtual void FormKeyPress(ui::Component* Sender, char32_t& Key);
    virtual void B_NovoClick(ui::Component* Sender);
    virtual void B_AlteraClick(ui::Component* Sender);
    virtual void B_ExcluiClick(ui::Component* Sender);
    virtual void B_FiltroClick(ui::Component* Sender);
    virtual void B_PrintClick(ui::Component* Sender);
    virtual void B_SairClick(ui::Component* Sender);
    // The filter without showing the dialog, with a condition always added.
    void AplicaFiltro(const std::string& Condicao);
    // Title click: orders by the column, a second click on it descending.
    void OnCliqueTitulo(ui::Column* Column);
    // Reads the current row again from the database by its unique key
    // column; the row then counts as unchanged. Nothing when the key is gone.
    void AtualizaValueFields(const std::string& pChaveUnica);

    void SetMaintableFiltro(db::Query* Query) { MainTableFiltro = Query; }
    std::string GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
    std::string GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }

private:
    void Filtra(bool oculto, const std::string* condicao);
};

}  // namespace korva
