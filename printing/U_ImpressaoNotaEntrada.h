// The per-customer layouts of an incoming invoice on pre-printed forms.
// Every layout has the same three arguments: the owner of the working
// queries it creates (for some layouts the invoice register, whose current
// row it reads), the caller's dot-matrix report component, on which it runs
// one job, and the invoice key (KORVA_MAT.NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA).
// Failures propagate as exceptions.
#pragma once

namespace ui {
class Component;
}
namespace report {
class TRDprint;
}

namespace korva {

#define KORVA_LAYOUT_NOTA_ENTRADA(name) \
    void name(ui::Component* AOwner, report::TRDprint* RDprint, double SequencialNotaEntrada)

KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaGoltrevo);
KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaFonvarel);
KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaTremoska);
KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaLisparo);
KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaLisparoNovo);
KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaCormeva);
KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaCormevaContinuo);
KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaCormevaVastiga);
KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaCormevaOlmira);
KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaCormevaSemuro);
KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaCormevaPradelo);
KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaZentravaVN);
KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaDorlesta);
KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaVarnicel);
KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaOskeda);
KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaQuintarol);
KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaTulbane);
KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaVemarisco);
// No export of its own: reached from other layouts.
KORVA_LAYOUT_NOTA_ENTRADA(ImprimeNotaEntradaPlenduro);

}  // namespace korva
