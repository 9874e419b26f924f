// Opening of the incoming-invoice register (see U_Biblioteca.h).
#include "frame/U_Biblioteca.h"

#include <cmath>

#include "frame/U_KORVA.h"
#include "platform/rtl/clock.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"

namespace korva {

bool AbreFormularioConferindoRelogio(ui::Form* form, bool modal) {
    // A modal opening frees the form however it ends.
    struct Libera {
        ui::Form* f;
        ~Libera() {
            if (f) f->Free();
        }
    } libera{modal ? form : nullptr};
    // The server first, then the local clock.
    const double servidor = static_cast<double>(DataHoraServidor());
    const double local = static_cast<double>(rtl::GetClock().Now());
    if (!modal) {
        form->Show();
        return false;
    }
    // Three hours (0.125 day) either way still pass. Compared in whole
    // milliseconds: two clocks exactly three hours apart must not fail by the
    // last bit of a day fraction.
    const long long diferenca = std::llround((servidor - local) * 86400000.0);
    const long long limite = 3LL * 3600 * 1000;
    if (diferenca > limite || diferenca < -limite) {
        ui::MessageDlg("Data/hora do servidor é muito diferente do computador local.", ui::MsgDlgType::mtWarning,
                       ui::mbOK);
    } else {
        form->ShowModal();
    }
    return true;
}

}  // namespace korva
