// The first search dialog: the caller fills its query (a statement that
// uses the search word has a parameter WordSearch), the column to return
// and whether the word search shows; Open returns the chosen row's value.
// One shared instance, F_PesquisaGlobal, created at load.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/variant.h"
#include "platform/ui/forms.h"

namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class Bevel;
class Column;
class DBGrid;
class Edit;
class Label;
class MenuItem;
class Panel;
class PopupMenu;
class RadioButton;
class SpeedButton;
class Button;
class ToolBar;
}  // namespace ui

namespace korva {

// How a search dialog is used: a plain choice, or with the word search.
enum pgStyle { pgSingle, pgWordSearch };

class TF_PesquisaGlobal : public ui::Form {
public:
    explicit TF_PesquisaGlobal(ui::Component* owner);
    ~TF_PesquisaGlobal() override;
    const char* ClassName() const override { return "TF_PesquisaGlobal"; }

    ui::Panel* Panel_ToolBar;
    ui::Panel* Panel_TopToolBar;
    ui::ToolBar* ToolBar1;
    ui::Bevel* Bevel_Panel;
    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
    ui::SpeedButton* B_Tabela;  // hidden
    ui::Panel* Panel_Pesquisa;
    ui::Edit* Word_Search;
    ui::Button* B_Pesquisa;
    ui::Label* Label1;  // "Modo de Pesquisa:"
    ui::RadioButton* RB_Conteudo;
    ui::RadioButton* RB_Iniciado;
    ui::RadioButton* RB_Finalizado;
    ui::DBGrid* DBGrid1;
    ui::PopupMenu* PopupMenu1;  // on the grid
    ui::MenuItem* Pesquisar1;
    ui::MenuItem* OK1;
    ui::MenuItem* Cancela1;
    ui::PopupMenu* PopupMenu2;  // on the search panel
    ui::MenuItem* Pesquisar2;
    std::unique_ptr<db::Query> Query;
    std::unique_ptr<db::DataSource> DataSource1;

    int ResultField = 1;       // 1-based column of the returned value
    bool WordSearch = false;   // show the search panel
    ui::Form* TableForm = nullptr;  // not used

    // The value of column ResultField of the chosen row, Null on cancel;
    // the query is closed afterwards.
    rtl::Variant Open();
    // Column `index` (1-based) of the chosen row; Null when none.
    rtl::Variant GetResults(int index) const;

    void FormShow(ui::Component* Sender);
    void B_OKClick(ui::Component* Sender);
    void B_CancelaClick(ui::Component* Sender);
    void B_PesquisaClick(ui::Component* Sender);
    void Pesquisar2Click(ui::Component* Sender);
    void DBGrid1TitleClick(ui::Column* Column);

private:
    void DaPalavra();
    std::vector<rtl::Variant> Results;
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;

// Title-click ordering of statements without section markers (the first
// search dialog): the text is cut at its first "where" and "order by", and
// the ordering is replaced by the clicked column, alternating ascending and
// descending; a click on the column the statement already orders by, with
// no direction, removes the ordering. The parameters keep their values. On
// a failure the old text is put back and reopened after "Erro no filtro!",
// and the operation ends silently. Nothing happens unless the grid shows a
// query.
void OrdenaPesquisaPorColuna(ui::DBGrid* Grid, ui::Column* Column);

}  // namespace korva
