// TF_Rel_DivergenciaHomologacao: the homologation divergence report. When
// the homologation check finds that an approved account's slip parameters
// have changed, this lists every divergence row of the connection's last
// check (field, approved value, current value) under a header naming the
// company, bank, agency, account and charge kind, on Letter paper, in the
// report viewer. The form itself is never shown: it only hosts the query,
// its pipeline and the report.
#pragma once

#include <memory>

#include "frame/forms/C_Filter.h"
#include "frame/forms/U_Preview.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/report/dataset_source.h"

namespace korva {

// The report's query: every divergence row of the connection, with its
// account, title, company, charge kind, agency and bank (a row missing any
// of them is not listed), in the order of the changed field's label.
std::string SqlDivergenciaHomologacaoBoleto();

class TF_Rel_DivergenciaHomologacao : public TFilter {
public:
    explicit TF_Rel_DivergenciaHomologacao(ui::Component* owner);
    const char* ClassName() const override { return "TF_Rel_DivergenciaHomologacao"; }

    db::Query* Q_DivergenciaHomologacaoBoleto;
    std::unique_ptr<db::DataSource> DS_DivergenciaHomologacaoBoleto;
    std::unique_ptr<report::DatasetSource> ppBDEP_DivergenciaHomologacao;
    std::unique_ptr<TppReport> ppR_DivergenciaHomologacao;
    ui::Label* LabelManutencao;  // a note for whoever changes the layout; never printed

    report::ImageElement* ppImageLogo = nullptr;
    report::Label* ppLabelTitulo = nullptr;
    report::Label* ppLabelUsuario = nullptr;
    report::Label* ppLabelEmissao = nullptr;

    // Reopens the query and shows the report in the viewer; the query is
    // closed again afterwards, also on error.
    void Pr_ImprimeDivergenciaHomologacao();
    // The report's before-print event: the company logo, loaded once.
    void ppR_DivergenciaHomologacaoBeforePrint();

private:
    void CriaRelatorio();
    bool logoCarregado_ = false;
};

extern TF_Rel_DivergenciaHomologacao* F_Rel_DivergenciaHomologacao;

// What a caller does: creates the form, prints and releases it.
void ImprimeDivergenciaHomologacao();

}  // namespace korva
