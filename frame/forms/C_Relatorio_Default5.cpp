/*
 * Sets up the second report base: its constructor applies the settings, adds a footer shape and
 * hooks the logo loading to two events, the report's start and its page header.
 */
#include "frame/forms/C_Relatorio_Default5.h"

namespace korva {

void ConfiguraRelatorioDefault5(report::StandardReport& relatorio) {
    relatorio.LogotipoEmpresa = ImagemLogotipoEmpresa;
    relatorio.PrintIfEmpty = true;
    relatorio.Title = "Visualização";
    relatorio.QRLabel1->font.Name = "Arial";
    relatorio.QRLabel4->Caption = " KORVA - Sistemas Corporativos";
}

TF_Relatorio_Default5::TF_Relatorio_Default5() {
    ConfiguraRelatorioDefault5(*this);
    // The new shape starts from QRShape2's box.
    ShapeRodape = &QRBand4->AddShape("ShapeRodape", QRShape2->Box);
    BeforePrint = [this](report::BandedReport&) { QuickRepBeforePrint(); };
    QRBand2->BeforePrint = [this](report::Band&, bool& imprime) { QRBand2BeforePrint(imprime); };
}

void TF_Relatorio_Default5::QuickRepBeforePrint() { CarregaLogotipo(); }
// The print flag is left as received.
void TF_Relatorio_Default5::QRBand2BeforePrint(bool&) { CarregaLogotipo(); }

}  // namespace korva
