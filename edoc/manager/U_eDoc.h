// TF_eDoc: the e-document manager screen of the manager back-end, which
// works through the outside e-document manager server. This build holds
// its contract only: the factory creates it, and each operation reports
// that the manager screen is not available yet.
#pragma once

#include "frame/edoc/U_ControleTipoDocumento.h"
#include "frame/forms/C_Single_Form5.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/extctrls.h"

namespace db {
class Query;
}

namespace korva {

class TF_eDoc : public TF_Single_Form5, public TEdocIndisponivel {
public:
    explicit TF_eDoc(ui::Component* owner);
    ~TF_eDoc() override;
    const char* ClassName() const override { return "TF_eDoc"; }

    // The document tabs (the bank-slip screen asks which one is visible)
    // and the progress log.
    ui::PageControl* PageControl1;
    ui::TabSheet* TabSheetNFe;
    ui::TabSheet* TabSheetNFSe;
    ui::ColorLog* MemoLog;
    // The NF-e rows selected on the screen; the certificate closing blocks
    // read NOME_EMPRESA and CIDADE of its current row.
    db::Query* Q_NFeSelecionada;
    // Appends the text to the progress log in the colour (see ExibeLogEdoc).
    void exibirLog(const std::string& texto, ui::TColor cor);
};

extern TF_eDoc* F_eDoc;

}  // namespace korva
