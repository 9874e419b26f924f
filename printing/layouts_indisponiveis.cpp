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

// [P1] full-page layouts
KORVA_LAYOUT_INDISPONIVEL(ImprimeNotaEntradaGoltrevo)
KORVA_LAYOUT_INDISPONIVEL(ImprimeNotaEntradaCormeva)
KORVA_LAYOUT_INDISPONIVEL(ImprimeNotaEntradaCormevaVastiga)
KORVA_LAYOUT_INDISPONIVEL(ImprimeNotaEntradaCormevaSemuro)
KORVA_LAYOUT_INDISPONIVEL(ImprimeNotaEntradaDorlesta)
KORVA_LAYOUT_INDISPONIVEL(ImprimeNotaEntradaOskeda)
KORVA_LAYOUT_INDISPONIVEL(ImprimeNotaEntradaPlenduro)
// [P2] compact and numbering layouts
KORVA_LAYOUT_INDISPONIVEL(ImprimeNotaEntradaVarnicel)
KORVA_LAYOUT_INDISPONIVEL(ImprimeNotaEntradaQuintarol)
KORVA_LAYOUT_INDISPONIVEL(ImprimeNotaEntradaLisparo)
KORVA_LAYOUT_INDISPONIVEL(ImprimeNotaEntradaLisparoNovo)
KORVA_LAYOUT_INDISPONIVEL(ImprimeNotaEntradaVemarisco)
// [P3] full-page variants and continuous layouts
KORVA_LAYOUT_INDISPONIVEL(ImprimeNotaEntradaFonvarel)
KORVA_LAYOUT_INDISPONIVEL(ImprimeNotaEntradaZentravaVN)
KORVA_LAYOUT_INDISPONIVEL(ImprimeNotaEntradaTulbane)
KORVA_LAYOUT_INDISPONIVEL(ImprimeNotaEntradaTremoska)
KORVA_LAYOUT_INDISPONIVEL(ImprimeNotaEntradaCormevaContinuo)
KORVA_LAYOUT_INDISPONIVEL(ImprimeNotaEntradaCormevaOlmira)
KORVA_LAYOUT_INDISPONIVEL(ImprimeNotaEntradaCormevaPradelo)

}  // namespace korva
