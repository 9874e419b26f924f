// The first-generation banded report base: every report of the library gets
// the same page header (company logo, title right-aligned, line below) and
// footer (system name, printing date and time, page number) from the report
// layer's standard frame; the logo is the session company's, loaded once per
// report instance. An empty dataset prints nothing.
#pragma once

#include <functional>
#include <memory>

#include "platform/report/image.h"
#include "platform/report/listing.h"
#include "platform/report/printer.h"

namespace korva {

// The session company's logo as a picture (the standard frame's logo
// source); null when the company has none.
std::shared_ptr<const report::Image> ImagemLogotipoEmpresa();

// What the first-generation base sets on a standard frame (also used by the
// listing built on it).
void ConfiguraRelatorioDefault(report::StandardReport& relatorio);

// Produces the report and shows it in a preview window (maximised, whole
// page in view, saving as PDF), released also on error.
void VisualizaRelatorio(report::BandedReport& relatorio);

// Produces the report and sends it straight to the printer (no preview):
// the given queue, or the current one, with the copies asked for.
void ImprimeRelatorio(report::BandedReport& relatorio, const report::PrintOptions& opcoes);
// Where ImprimeRelatorio sends its pages (unset: the system's spooler).
// Gives back the handler it replaces.
using ImpressoraRelatorio = std::function<void(const report::Document&, const report::PrintOptions&)>;
__attribute__((visibility("default"))) ImpressoraRelatorio DefineImpressoraRelatorio(ImpressoraRelatorio impressora);

class TF_Relatorio_Default : public report::StandardReport {
public:
    TF_Relatorio_Default();
    // "F_Relatorio_DefaultBeforePrint": the logo, before printing.
    void F_Relatorio_DefaultBeforePrint();
    void Preview() { VisualizaRelatorio(*this); }
};

}  // namespace korva
