// The lists of the XML dialogs: a client-aligned banded grid over a data
// source, one column per row of the dialog's column table, none typed into.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/db/dataset.h"
#include "platform/ui/grids.h"

namespace korva::grade_xml {

// The descriptions of the manifestation event codes, as a CASE over
// `coluna` (any other code: NULL).
inline std::string DescricaoEvento(const std::string& coluna) {
    struct Evento {
        const char* codigos;
        const char* descricao;
    };
    static const Evento eventos[] = {
        {"'1', 'CO'", "Confirmação da Operação"}, {"'2', 'CC'", "Ciência da Operação"},
        {"'3', 'DO'", "Desconhecimento"},         {"'4', 'OR'", "Operação não Realizada"},
        {"'X'", "Desacordo"},
    };
    std::string sql = "CASE";
    for (const Evento& e : eventos)
        sql += std::string(" WHEN ") + coluna + " IN (" + e.codigos + ") THEN '" + e.descricao + "'";
    return sql + " END";
}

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
