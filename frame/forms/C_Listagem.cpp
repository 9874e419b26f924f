#include "frame/forms/C_Listagem.h"

#include "platform/report/grid_export.h"

namespace korva {

TF_Listagem::TF_Listagem() : report::Listing(report::Listing::Style::Classic) { ConfiguraRelatorioDefault(*this); }

void TF_Listagem::CriaRelatorio(ui::DBGrid* Grid) {
    db::Dataset* ds = Grid && Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
    if (!ds) return;
    fonte_ = std::make_unique<report::DatasetSource>(*ds);
    report::Listing::CriaRelatorio(fonte_.get(), report::ListingColumnsOf(*Grid));
}

}  // namespace korva
