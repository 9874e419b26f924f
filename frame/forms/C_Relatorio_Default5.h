// The "5" generation's banded report base: the standard frame with an Arial
// title, the footer's system name with a leading blank and a second footer
// line, and a report titled "Visualização" that prints even without rows.
// The logo loads before the report and before its page header prints (once
// per report instance either way).
#pragma once

#include "frame/forms/C_Relatorio_Default.h"

namespace korva {

void ConfiguraRelatorioDefault5(report::StandardReport& relatorio);

class TF_Relatorio_Default5 : public report::StandardReport {
public:
    TF_Relatorio_Default5();
    report::Shape* ShapeRodape = nullptr;
    void QuickRepBeforePrint();
    void QRBand2BeforePrint(bool& PrintBand);
    void Preview() { VisualizaRelatorio(*this); }
};

}  // namespace korva
