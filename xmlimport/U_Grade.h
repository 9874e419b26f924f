// The lists of the XML dialogs: a client-aligned banded grid over a data
// source, one column per row of the dialog's column table, none typed into.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/db/dataset.h"
#include "platform/ui/grids.h"

namespace korva::grade_xml {

struct Coluna {
    const char* campo;
    const char* titulo;
    int largura;
    bool visivel;
};

// Builds `grade` with its view `vista` on `pai`; `editavel` leaves the view's
// own editing on (a check-box column the user ticks).
template <size_t N>
ui::GridBandedTableView* Lista(ui::Component* dono, ui::Control* pai, ui::Grid*& grade, const char* nomeGrade,
                               const char* nomeVista, db::DataSource* fonte, const Coluna (&colunas)[N],
                               bool editavel) {
    grade = new ui::Grid(dono);
    grade->Parent = pai;
    grade->Name = nomeGrade;
    grade->Align = ui::Align::alClient;
    auto* vista = new ui::GridBandedTableView(dono);
    vista->Name = nomeVista;
    vista->DataSource = fonte;
    vista->Inserting = false;
    vista->Deleting = false;
    if (!editavel) vista->Editing = false;
    grade->ActiveView = vista;
    vista->AddBand("");
    for (const Coluna& c : colunas) {
        ui::GridBandedColumn* col = vista->CreateBandedColumn(std::string(nomeVista) + c.campo, c.campo, c.titulo, 0);
        col->Width = c.largura;
        col->Visible = c.visivel;
        col->Editing = false;
    }
    return vista;
}

}  // namespace korva::grade_xml
