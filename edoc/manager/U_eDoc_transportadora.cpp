// The carriers' e-mail of the load tab, after "Envia" and "Reenvia Email",
// and the load grid's export.
#include "edoc/common/U_eDocEmailTransportadora.h"
#include "edoc/manager/U_eDoc.h"
#include "frame/U_KORVA.h"

namespace korva {

void TF_eDoc::EnviarEmailTransportadora(db::Query& selecao) {
    PassosExecutados.push_back("EnviarEmailTransportadora");
    EnviaEmailTransportadora(selecao, [this](const std::string& texto) { exibirLog(texto, ui::clBlack); });
}

void TF_eDoc::btnExportaRomaneioExcelClick(ui::Component*) {
    if (Q_Romaneio->Active() && !Q_Romaneio->IsEmpty()) ExportaGridExcel(grdRomaneio);
}

}  // namespace korva
