// The in-process back-end's screen, reduced to its interface and its
// fiscal-document components until the screen itself is built: every
// operation raises EEdocIndisponivel.
#include "edoc/native/U_eDoc_Nativo.h"

namespace korva {

TF_eDoc_Nativo* F_eDoc_Nativo = nullptr;

TF_eDoc_Nativo::TF_eDoc_Nativo(ui::Component* owner) : TF_Single_Form5(owner), TEdocIndisponivel("TF_eDoc_Nativo") {
    Name = "F_eDoc_Nativo";
    Caption = "Gerenciador e-Doc";
    spdNFe = new fiscal::TspdNFe(this);
    spdNFe->Name = "spdNFe";
    spdCTe = new fiscal::TspdCTe(this);
    spdCTe->Name = "spdCTe";
    spdMDFe = new fiscal::TspdMDFe(this);
    spdMDFe->Name = "spdMDFe";
}

TF_eDoc_Nativo::~TF_eDoc_Nativo() {
    if (F_eDoc_Nativo == this) F_eDoc_Nativo = nullptr;
}

}  // namespace korva
