// Layouts not yet written: each tells the caller that its form cannot be
// printed by this version. A layout leaves this file when it is written.
#include "printing/U_ImpressaoNotaEntrada.h"

#include "platform/rtl/exception.h"

namespace korva {

#define KORVA_LAYOUT_INDISPONIVEL(name)                                                         \
    KORVA_LAYOUT_NOTA_ENTRADA(name) {                                                           \
        (void)AOwner;                                                                           \
        (void)RDprint;                                                                          \
        (void)SequencialNotaEntrada;                                                            \
        throw rtl::Exception("O layout de impressão " #name " não está disponível nesta versão."); \
    }

// [P2] compact and numbering layouts
// [P3] full-page variants and continuous layouts

}  // namespace korva
