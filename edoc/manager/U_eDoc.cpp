// The manager back-end's screen, reduced to its interface until the screen
// itself is built: every operation raises EEdocIndisponivel.
#include "edoc/manager/U_eDoc.h"

#include "platform/ui/application.h"

namespace korva {

TF_eDoc* F_eDoc = nullptr;

namespace {

IImplementsEdoc* CriaGerenciador(int) {
    F_eDoc = ui::Create<TF_eDoc>(ui::Application);
    return F_eDoc;
}

// The frame's factory picks this engine for companies whose messenger is "M".
const bool registrado = (registraMotorEdoc(MotorEdoc::Gerenciador, CriaGerenciador), true);

}  // namespace

TF_eDoc::TF_eDoc(ui::Component* owner) : TF_Single_Form5(owner), TEdocIndisponivel("TF_eDoc") {
    Name = "F_eDoc";
    Caption = "Gerenciador e-Doc";
}

TF_eDoc::~TF_eDoc() {
    // The global never outlives the form it names.
    if (F_eDoc == this) F_eDoc = nullptr;
}

}  // namespace korva
