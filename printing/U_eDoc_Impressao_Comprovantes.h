// TF_eDoc_Impressao_Comprovantes "Impressão Comprovantes": the options of
// the e-document manager screen's receipt command. The clerk ticks what to
// print (the delivery receipt, the stub list, the stub control, the load by
// expedition) and prints or previews; the caller reads the ticked options
// and `vVisualiza` (1 preview, 0 print) after an OK.
#pragma once

#include "frame/forms/C_Single_Form5.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class __attribute__((visibility("default"))) TF_eDoc_Impressao_Comprovantes : public TF_Single_Form5 {
public:
    explicit TF_eDoc_Impressao_Comprovantes(ui::Component* owner);
    const char* ClassName() const override { return "TF_eDoc_Impressao_Comprovantes"; }

    ui::CheckBox* cbxComprovanteEntrega;
    ui::CheckBox* cbxRelacaoCanhotos;
    ui::CheckBox* cbxControleCanhoto;
    ui::CheckBox* cbxRomaneioExpedicao;
    ui::SpeedButton* btnImprime;
    ui::SpeedButton* btnVisualiza;
    int vVisualiza = 0;

    void FormShow(ui::Component* Sender) override;
    void btnImprimeClick(ui::Component* Sender);
    void btnVisualizaClick(ui::Component* Sender);
};

}  // namespace korva
