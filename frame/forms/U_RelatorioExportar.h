// TF_RelatorioExportar: asks for a file and a format ("Excel" or "PDF") and
// exports the caller's query or report through a print base of its own.
#pragma once

#include "frame/forms/C_Consult_Form5.h"
#include "frame/forms/U_Preview.h"
#include "platform/db/dataset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class TF_Print_Form5;

class TF_RelatorioExportar : public TF_Consult_Form5 {
public:
    explicit TF_RelatorioExportar(ui::Component* owner);
    const char* ClassName() const override { return "TF_RelatorioExportar"; }

    ui::Label* Label1;
    ui::Edit* caminho;
    ui::SpeedButton* b_arquivo;
    ui::Label* Label2;
    ui::ComboBox* cxComboFormaExportar;
    ui::SaveDialog* SaveDialog1;

    db::Dataset* Q_Registro = nullptr;
    TppReport* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

    void FormShow(ui::Component* Sender) override;
    // "&Salvar": the export in the chosen format.
    void B_LocalizaClick(ui::Component* Sender) override;
    void b_arquivoClick(ui::Component* Sender);

private:
    TF_Print_Form5* exportador_;  // owned by the dialog
};

}  // namespace korva
