// The manager back-end's screen, reduced to its interface until the screen
// itself is built: every operation raises EEdocIndisponivel.
#include "edoc/manager/U_eDoc.h"

namespace korva {

TF_eDoc* F_eDoc = nullptr;

TF_eDoc::TF_eDoc(ui::Component* owner) : TF_Single_Form5(owner), TEdocIndisponivel("TF_eDoc") {
    Name = "F_eDoc";
    Caption = "Gerenciador e-Doc";
}

TF_eDoc::~TF_eDoc() {
    // The global never outlives the form it names.
    if (F_eDoc == this) F_eDoc = nullptr;
}

}  // namespace korva
