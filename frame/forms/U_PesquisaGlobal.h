// The first search dialog: the caller fills its query (a statement that
// uses the search word has a parameter WordSearch), the column to return
// and whether the word search shows; Open returns the chosen row's value.
// One shared instance, F_PesquisaGlobal, created at load.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame/forms/C_Global_Form.h"
#include "frame/forms/U_Dialogos.h"
#include "platform/rtl/variant.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"

namespace db {
class DataSource;
class Query;
}  // namespace db
namespace ui {
class Column;
class DBGrid;
class Edit;
class Label;
class MenuItem;
class PopupMenu;
class RadioButton;
class Button;
}  // namespace ui

namespace korva {

// How a search dialog is used: a plain choice, or with the word search.
enum pgStyle { pgSingle, pgWordSearch };

// The components every search dialog has under the same names.
struct ComponentesPesquisa : BarraFerramentas {
    ui::SpeedButton* B_OK = nullptr;
    ui::SpeedButton* B_Cancela = nullptr;
    ui::SpeedButton* B_Tabela = nullptr;  // hidden
    ui::Panel* Panel_Pesquisa = nullptr;
    ui::Edit* Word_Search = nullptr;
    ui::PopupMenu* PopupMenu1 = nullptr;  // on the grid
    ui::MenuItem* Pesquisar1 = nullptr;
    ui::MenuItem* OK1 = nullptr;
    ui::MenuItem* Cancela1 = nullptr;
    ui::PopupMenu* PopupMenu2 = nullptr;  // on the search panel
    ui::MenuItem* Pesquisar2 = nullptr;
    std::unique_ptr<db::Query> Query;
    std::unique_ptr<db::DataSource> DataSource1;
    ui::Form* TableForm = nullptr;  // not used
};

// What every search dialog builds alike.
namespace detalhe {
// The dialog's query on the database and the source its grid shows.
void CriaConsultaPesquisa(std::unique_ptr<db::Query>& query, std::unique_ptr<db::DataSource>& fonte);
// The dialog's frame, query, toolbar (OK, Cancela and the hidden Tabela) and
// the empty search panel below it, as wide as the dialog.
template <class F>
void MontaDialogoPesquisa(F* f, int largura, int altura, int alturaPainel) {
    f->Caption = "Pesquisa ";
    f->SetBounds(0, 0, largura, altura);
    f->Position = ui::FormPosition::poScreenCenter;
    f->KeyPreview = true;
    f->Color = ui::clBtnFace;
    f->EnterRule = RegraTeclaEnter(BaseTeclaEnter::Filter);
    CriaConsultaPesquisa(f->Query, f->DataSource1);

    MontaBarraFerramentas(*f, f);
    f->B_OK = CriaBotaoBarra(f, f->ToolBar1, "B_OK", "&OK", "");
    f->B_Cancela = CriaBotaoBarra(f, f->ToolBar1, "B_Cancela", "&Cancela", "");
    f->B_Tabela = CriaBotaoBarra(f, f->ToolBar1, "B_Tabela", "&Tabela", "");
    f->B_Tabela->Visible = false;

    f->Panel_Pesquisa = desenho::Cria<ui::Panel>(f, f, "Panel_Pesquisa");
    f->Panel_Pesquisa->SetBounds(0, 37, largura, alturaPainel);
    f->Panel_Pesquisa->Align = ui::Align::alTop;
    f->Panel_Pesquisa->Caption = "";
}
// The grid's menu (Pesquisar runs `pesquisar`, then OK and Cancela) and the
// search panel's, whose Enter searches.
template <class F>
void CriaMenusPesquisa(F* f, ui::NotifyEvent pesquisar) {
    f->PopupMenu1 = desenho::Cria<ui::PopupMenu>(f, nullptr, "PopupMenu1");
    f->Pesquisar1 = f->PopupMenu1->AddItem("Pesquisar1", "Pesquisar", ui::VK_F3, std::move(pesquisar));
    f->OK1 = f->PopupMenu1->AddItem("OK1", "OK", ui::VK_RETURN, [f](ui::Component* s) { f->B_OKClick(s); });
    f->Cancela1 = f->PopupMenu1->AddItem("Cancela1", "Cancela", ui::VK_ESCAPE,
                                         [f](ui::Component* s) { f->B_CancelaClick(s); });
    f->PopupMenu2 = desenho::Cria<ui::PopupMenu>(f, nullptr, "PopupMenu2");
    f->Pesquisar2 = f->PopupMenu2->AddItem("Pesquisar2", "Pesquisar", ui::VK_RETURN,
                                           [f](ui::Component* s) { f->Pesquisar2Click(s); });
    f->Panel_Pesquisa->PopupMenu = f->PopupMenu2;
    f->Word_Search->PopupMenu = f->PopupMenu2;
}
}  // namespace detalhe

class TF_PesquisaGlobal : public ui::Form, public ComponentesPesquisa {
public:
    explicit TF_PesquisaGlobal(ui::Component* owner);
    ~TF_PesquisaGlobal() override;
    const char* ClassName() const override { return "TF_PesquisaGlobal"; }

    ui::Button* B_Pesquisa;
    ui::Label* Label1;  // "Modo de Pesquisa:"
    ui::RadioButton* RB_Conteudo;
    ui::RadioButton* RB_Iniciado;
    ui::RadioButton* RB_Finalizado;
    ui::DBGrid* DBGrid1;

    int ResultField = 1;       // 1-based column of the returned value
    bool WordSearch = false;   // show the search panel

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
