#include "frame/forms/C_Listagem5.h"

#include "frame/forms/C_Listagem.h"
#include "platform/report/grid_export.h"

namespace korva {

namespace {

db::Dataset* DadosDe(db::DataSource* fonte) { return fonte ? fonte->DataSet() : nullptr; }

// The views' listings right-align text and date-time fields too.
std::vector<report::ListingColumn> ColunasDaVisao(const ui::GridTableView& visao,
                                                  std::vector<report::ListingColumn> colunas) {
    for (report::ListingColumn& c : colunas) {
        const ui::GridColumn* coluna = visao.ColumnByFieldName(c.FieldName);
        const db::Field* f = coluna ? coluna->Field() : nullptr;
        if (f && (f->DataType() == db::FieldType::String || f->DataType() == db::FieldType::DateTime)) c.Numeric = true;
    }
    return colunas;
}

}  // namespace

TF_Listagem5::TF_Listagem5() : report::Listing(report::Listing::Style::Style5) {
    ConfiguraRelatorioDefault5(*this);
    ShapeRodape = &QRBand4->AddShape("ShapeRodape", QRShape2->Box);
    ShapeRodape->Enabled = false;
    QRBand2->BeforePrint = [this](report::Band&, bool&) { CarregaLogotipo(); };
}

void TF_Listagem5::Cria(db::Dataset* dataset, const std::vector<report::ListingColumn>& colunas) {
    if (!dataset) return;
    fonte_ = std::make_unique<report::DatasetSource>(*dataset);
    report::Listing::CriaRelatorio(fonte_.get(), colunas);
}

void TF_Listagem5::CriaRelatorio(ui::DBGrid* Grid) {
    if (!Grid) return;
    Cria(DadosDe(Grid->DataSource()), report::ListingColumnsOf(*Grid));
}

void TF_Listagem5::CriaRelatorio(ui::GridTableView* cxGridTV) {
    if (!cxGridTV) return;
    Cria(DadosDe(cxGridTV->DataSource()), ColunasDaVisao(*cxGridTV, report::ListingColumnsOf(*cxGridTV)));
}

void TF_Listagem5::CriaRelatorio(ui::GridBandedTableView* cxGridBDTV) {
    if (!cxGridBDTV) return;
    std::vector<report::ListingColumn> visiveis;
    for (const report::ListingColumn& c : report::ListingColumnsOf(*cxGridBDTV))
        if (c.Visible) visiveis.push_back(c);
    Cria(DadosDe(cxGridBDTV->DataSource()), ColunasDaVisao(*cxGridBDTV, visiveis));
}

void ImprimeListagem(const std::string& titulo, ui::DBGrid* Grid, ui::GridTableView* cxGridTV,
                     ui::GridBandedTableView* cxGridBandTV, bool geracao5) {
    if (!geracao5 && Grid) {
        auto l = std::make_unique<TF_Listagem>();
        l->CriaRelatorio(Grid);
        l->QRLabel1->Caption = titulo;
        l->Preview();
        return;
    }
    if (!geracao5 && !cxGridTV && !cxGridBandTV) return;
    auto l = std::make_unique<TF_Listagem5>();
    if (Grid)
        l->CriaRelatorio(Grid);
    else if (cxGridTV)
        l->CriaRelatorio(cxGridTV);
    else if (cxGridBandTV)
        l->CriaRelatorio(cxGridBandTV);
    l->QRLabel1->Caption = titulo;
    l->Preview();
}

}  // namespace korva
