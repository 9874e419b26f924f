// The printed listing of a list screen's grid, first generation: the
// standard report frame with a column-header band and a detail band built
// from the grid's visible columns (each column's title, width and
// alignments). When the columns pass the portrait width the page turns
// landscape; a column that passes even that is left out.
#pragma once

#include <memory>

#include "frame/forms/C_Relatorio_Default.h"
#include "platform/report/dataset_source.h"
#include "platform/ui/grids.h"

namespace korva {

class TF_Listagem : public report::Listing {
public:
    TF_Listagem();
    // Binds the grid's dataset and adds its visible columns; nothing when
    // the grid has no dataset. The caller sets QRLabel1, previews and frees.
    void CriaRelatorio(ui::DBGrid* Grid);
    void Preview() { VisualizaRelatorio(*this); }

private:
    std::unique_ptr<report::DatasetSource> fonte_;
};

}  // namespace korva
