// The mapping screen's own commands: the day's divergence report and the
// DANFE preview that the e-document manager renders, both shared with the
// earlier layouts' screens.
#include <fstream>
#include <string>

#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "frame/U_KORVA.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/net/http.h"
#include "platform/net/url.h"
#include "platform/report/dataset_source.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace korva {

// ---------------------------------------------------------------- divergence report

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::B_NovoClick(ui::Component*) { Divergencias->Mostra(CodigoEmpresa); }

// ---------------------------------------------------------------- DANFE

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnPreviewClick(ui::Component*) {
    mapeamento_xml::VisualizaDanfe(nChaveAcesso, CodigoEmpresa, kTamanhoMaximoDanfe);
}

}  // namespace korva
