// Opening of the incoming-invoice register by the host: the register is
// shown modally only when the server's clock and this computer's agree
// within three hours; a modeless one is shown without the check.
#pragma once

#include "platform/rtl/scope.h"

namespace ui {
class Form;
}

namespace korva {

// The check and the show on a freshly created form. Modal: the form is shown
// (or the warning "Data/hora do servidor é muito diferente do computador
// local." instead) and then freed; returns true (the caller clears its
// global). Modeless: shown and left alive; returns false.
bool AbreFormularioConferindoRelogio(ui::Form* form, bool modal);

// As the register's opening does it on its global instance.
template <class F>
void AbreNotaEntradaNovo(F*& form, bool modal) {
    F* f = form;
    // A modal run frees the form whatever happens in it.
    rtl::ScopeExit esquece([&] {
        if (modal) form = nullptr;
    });
    if (AbreFormularioConferindoRelogio(f, modal)) form = nullptr;
    esquece.Release();
}

}  // namespace korva
