// "Regras de Impostos de Entrada": the read-only viewer of the three
// entry-tax rules applied to an item (ICMS, IPI, PIS/COFINS), each rule a
// vertical grid of captioned rows. The item editor and the supplier-XML
// mapping screens open it through ChamaTela on the global instance.
#pragma once

#include <memory>

#include "frame/forms/C_Single_Form5.h"
#include "platform/db/query.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class __attribute__((visibility("default"))) TF_Nota_Entrada_Detalhe_Item_RegrasImposto : public TF_Single_Form5 {
public:
    explicit TF_Nota_Entrada_Detalhe_Item_RegrasImposto(ui::Component* owner);
    ~TF_Nota_Entrada_Detalhe_Item_RegrasImposto() override;
    const char* ClassName() const override { return "TF_Nota_Entrada_Detalhe_Item_RegrasImposto"; }

    ui::GroupBox* GroupBox3;  // " ICMS "
    ui::GroupBox* GroupBox2;  // " IPI "
    ui::GroupBox* GroupBox1;  // " PIS/COFINS "
    ui::DBVerticalGrid* cxDBVerticalGrid1;
    ui::DBVerticalGrid* cxDBVerticalGrid3;
    ui::DBVerticalGrid* cxDBVerticalGrid2;
    std::unique_ptr<db::Query> Q_ICMS, Q_IPI, Q_PISCOFINS;
    std::unique_ptr<db::DataSource> DS_ICMS, DS_IPI, DS_PISCOFINS;

    // Shows the rules of these keys (0 or none: an empty grid), modally.
    void ChamaTela(double ID_ParametroICMS, double ID_ParametroIPI, double ID_ParametroPISCOFINS);
    void FormShow(ui::Component* Sender) override;
    void FormResize(ui::Component* Sender);
    void B_SairClick(ui::Component* Sender) override;

private:
    double vID_ParametroICMS = 0, vID_ParametroIPI = 0, vID_ParametroPISCOFINS = 0;
};

__attribute__((visibility("default"))) extern TF_Nota_Entrada_Detalhe_Item_RegrasImposto*
    F_Nota_Entrada_Detalhe_Item_RegrasImposto;

}  // namespace korva
