// The "5" generation's base of list screens. It owns the list's query
// (cached updates through UPD_MainTable, which the subclass fills), its data
// source, and the criteria of the screen's filter (kept in memory while the
// screen is open). New is enabled by the insert right; Change, Delete and
// Print follow whether the list has a current row, Delete also the delete
// right; the update right does not change the list's commands.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame/forms/C_EntryGrid2.h"
#include "frame/forms/C_Global_Form.h"
#include "platform/db/query.h"
#include "platform/ui/grids.h"
#include "platform/ui/language.h"
#include "platform/ui/menus.h"

namespace korva {

class TF_FiltroGlobal2;

// Copies every row of `origem` into `destino` (closed and reopened first),
// field by position.
void CopiaCriterios(db::Dataset& origem, db::Dataset& destino);

class TF_EntryGrid5 : public ui::Form, public ComponentesLista {
public:
    explicit TF_EntryGrid5(ui::Component* owner);
    ~TF_EntryGrid5() override;
    const char* ClassName() const override { return "TF_EntryGrid5"; }

    ui::Panel* Template_Panel1;
    ui::ToolButton* Template_Separator1;
    ui::SpeedButton* B_Localiza;
    ui::SpeedButton* B_Pesquisa_Principal;
    ui::ToolButton* Template_Separator2;
    ui::ToolButton* Template_Separator3;
    ui::LangTable* siLang_F_EntryGrid5;

    std::unique_ptr<db::Query> MainTable;
    db::UpdateSql UPD_MainTable;
    std::unique_ptr<db::DataSource> DS_MainTable;
    // The filter's criteria: CONECTOR, CAMPO, OPERADOR, VALOR1, VALOR2, in memory only.
    std::unique_ptr<db::Query> Q_Criterio_Filtro2;
    db::UpdateSql Upd_Criterio;

    bool InsertNaoPermitido() const { return NO_Insert; }
    bool UpdateNaoPermitido() const { return NO_Update; }
    bool DeleteNaoPermitido() const { return NO_Delete; }

    virtual void FormCreate(ui::Component* Sender);
    virtual void FormShow(ui::Component* Sender);
    virtual void FormClose(ui::Component* Sender, ui::CloseAction& Action);
    virtual void FormDestroy(ui::Component* Sender);
    // Runs before the form's Enter rule (which this base sets); nothing of its own.
    virtual void FormKeyPress(ui::Component* Sender, char32_t& Key);
    // The commands' enabled state from the rights and the list's current row.
    void Ativa_Desativa_Botoes();
    virtual void MainTableAfterOpen(db::Dataset& DataSet);
    virtual void MainTableAfterPost(db::Dataset& DataSet);
    virtual void MainTableAfterDelete(db::Dataset& DataSet);
    virtual void B_NovoClick(ui::Component* Sender);
    virtual void B_AlteraClick(ui::Component* Sender);
    virtual void B_ExcluiClick(ui::Component* Sender);
    // Takes the focus from the active control; the subclass searches after it.
    virtual void B_LocalizaClick(ui::Component* Sender);
    virtual void B_FiltroClick(ui::Component* Sender);
    virtual void B_PrintClick(ui::Component* Sender);
    virtual void B_SairClick(ui::Component* Sender);
    void CliqueTitulo(ui::Column* Column);
    void CliqueTituloCxGrid(ui::GridTableView* pGrid, ui::GridColumn* Column);

private:
    TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};

}  // namespace korva
