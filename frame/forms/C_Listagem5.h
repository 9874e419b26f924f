// The printed listing, "5" generation: the "5" report frame, every column of
// a data grid (hidden ones too), every column of a table view or the visible
// columns of a banded view; captions and texts right-aligned for numeric
// fields (for the table and banded views also text and date-time fields, as
// those listings always did). Landscape and left-out columns as in TF_Listagem.
#pragma once

#include <memory>
#include <string>

#include "frame/forms/C_Relatorio_Default5.h"
#include "platform/report/dataset_source.h"
#include "platform/ui/grids.h"

namespace korva {

class TF_Listagem5 : public report::Listing {
public:
    TF_Listagem5();
    report::Shape* ShapeRodape = nullptr;

    void CriaRelatorio(ui::DBGrid* Grid);
    void CriaRelatorio(ui::GridTableView* cxGridTV);
    void CriaRelatorio(ui::GridBandedTableView* cxGridBDTV);
    void Preview() { VisualizaRelatorio(*this); }

private:
    void Cria(db::Dataset* dataset, const std::vector<report::ListingColumn>& colunas);
    std::unique_ptr<report::DatasetSource> fonte_;
};

// The Print command of the list bases: the listing of the grid, the table
// view or the banded view (the first one set), titled, shown in the preview
// and freed. First generation (geracao5 false): a TF_Listagem for a data
// grid, a TF_Listagem5 for the views, nothing without any; "5" generation:
// always a TF_Listagem5.
void ImprimeListagem(const std::string& titulo, ui::DBGrid* Grid, ui::GridTableView* cxGridTV,
                     ui::GridBandedTableView* cxGridBandTV, bool geracao5);

}  // namespace korva
