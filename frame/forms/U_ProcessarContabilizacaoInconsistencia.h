// The list of the inconsistencies the server recorded for a failed
// accounting posting, shown while the library handles that error.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frame/forms/C_Single_Form5.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/report/banded.h"
#include "platform/report/dataset_source.h"
#include "platform/report/printer.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/grids.h"

namespace korva {

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(ui::Component* owner);
    ~TF_ProcessarContabilizacaoInconsistencia() override;
    const char* ClassName() const override { return "TF_ProcessarContabilizacaoInconsistencia"; }

    // Owned by the form (FechaConsultas reaches it).
    db::Query* Q_Inconsistencia;
    std::unique_ptr<db::DataSource> DS_Inconsistencia;
    ui::SpeedButton* B_Imprime;
    ui::Grid* cxGrid1;
    ui::GridTableView* cxGrid1DBTableView1;

    // The printed list (A4) over the grid's rows.
    std::unique_ptr<report::DatasetSource> Q_Relatorio;
    std::unique_ptr<report::BandedReport> Relatorio;
    report::Label* pplbEmpresa = nullptr;
    report::Label* pplbPeriodo = nullptr;

    // Printed in the report's header.
    std::string sEmpresaContabil;
    std::string sPeriodoContabil;

    void FormCreate(ui::Component* Sender) override;
    void FormShow(ui::Component* Sender) override;
    void B_ImprimeClick(ui::Component* Sender);
    void RelatorioBeforePrint(report::BandedReport& Sender);

    // Where a printed list goes; the system's spooler when unset.
    std::function<void(const report::Document&, const report::PrintOptions&)> OnPrint;

private:
    void CriaRelatorio();
};

}  // namespace korva
