/*
 * Turns a banded report into a finished document, then shows it in a modal preview or prints it.
 * Either way the report's own title fills in for a missing document title. Printing goes to a
 * replaceable handler kept in one static slot, or to the system printer when that slot is empty.
 * The report base class applies the shared settings on construction and loads its logo just before
 * printing.
 */
#include "frame/forms/C_Relatorio_Default.h"

#include "frame/U_KORVA.h"
#include "platform/report/preview.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"

namespace korva {

std::shared_ptr<const report::Image> ImagemLogotipoEmpresa() {
    std::unique_ptr<rtl::Bytes> bytes = LogotipoEmpresa();
    if (!bytes) return nullptr;
    return std::make_shared<const report::Image>(report::Image::FromBytes(*bytes));
}

void ConfiguraRelatorioDefault(report::StandardReport& relatorio) {
    relatorio.LogotipoEmpresa = ImagemLogotipoEmpresa;
    relatorio.PrintIfEmpty = false;
    relatorio.Title.clear();
}

void VisualizaRelatorio(report::BandedReport& relatorio) {
    report::Document doc = relatorio.Prepare();
    if (doc.Title.empty()) doc.Title = relatorio.Title;
    auto* f = ui::Create<report::PreviewForm>(ui::Application);
    rtl::ScopeExit libera([f] { f->Free(); });
    f->WindowState = ui::WindowState::wsMaximized;
    f->SetDocument(doc);
    f->SelectZoom(1);  // the whole page
    f->ShowModal();
}

namespace {

ImpressoraRelatorio& Impressora() {
    static ImpressoraRelatorio impressora;
    return impressora;
}

}  // namespace

ImpressoraRelatorio DefineImpressoraRelatorio(ImpressoraRelatorio impressora) {
    // The old handler is moved out before the slot is overwritten, so a caller can put it back
    // later.
    ImpressoraRelatorio anterior = std::move(Impressora());
    Impressora() = std::move(impressora);
    return anterior;
}

void ImprimeRelatorio(report::BandedReport& relatorio, const report::PrintOptions& opcoes) {
    report::Document doc = relatorio.Prepare();
    if (doc.Title.empty()) doc.Title = relatorio.Title;
    report::PrintOptions o = opcoes;
    // Runs after the title fallback, so the job name benefits from it too.
    if (o.jobName.empty()) o.jobName = doc.Title;
    // A count of 0 or less prints one copy.
    if (o.copies < 1) o.copies = 1;
    if (Impressora())
        Impressora()(doc, o);
    else
        report::PrintDocument(doc, o);
}

TF_Relatorio_Default::TF_Relatorio_Default() {
    ConfiguraRelatorioDefault(*this);
    BeforePrint = [this](report::BandedReport&) { F_Relatorio_DefaultBeforePrint(); };
}

void TF_Relatorio_Default::F_Relatorio_DefaultBeforePrint() { CarregaLogotipo(); }

}  // namespace korva
