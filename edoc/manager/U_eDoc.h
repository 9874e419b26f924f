// TF_eDoc: the e-document manager screen of the manager back-end, which
// works through the outside e-document manager server. This build holds
// its contract only: the factory creates it, and each operation reports
// that the manager screen is not available yet.
#pragma once

#include "frame/edoc/U_ControleTipoDocumento.h"
#include "frame/forms/C_Single_Form5.h"

namespace korva {

class TF_eDoc : public TF_Single_Form5, public TEdocIndisponivel {
public:
    explicit TF_eDoc(ui::Component* owner);
    ~TF_eDoc() override;
    const char* ClassName() const override { return "TF_eDoc"; }
};

extern TF_eDoc* F_eDoc;

}  // namespace korva
