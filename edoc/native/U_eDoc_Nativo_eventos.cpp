// The small handlers of the in-process screen's grids and labels: the
// pending-slip column of the load grid, the access-key copy menu, and the
// lookup of a load's or trip's MDF-e.
#include <string>

#include "edoc/common/U_eDocConsultas.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/forms/U_Campos.h"
#include "platform/ui/dialogs.h"

namespace korva {

void TF_eDoc_Nativo::DBText4Click(ui::Component*) { ppChaveAcesso->Popup(DBText4); }

void TF_eDoc_Nativo::CopiarChaveAcesso1Click(ui::Component*) {
    if (Q_NFe->Active() && !Q_NFe->IsEmpty()) ui::Clipboard().SetAsText(TextoAparado(Q_NFe->FieldByName("CHAVE_ACESSO")));
}

void TF_eDoc_Nativo::DBTVRomaneioDrawColumnCell(ui::Component*, ui::Canvas& Canvas, const ui::TRect& Rect, int,
                                                ui::Column* Column, ui::GridDrawState) {
    if (!Column || Column->FieldName != "QUANTIDADE_BOLETOS_PENDENTES") return;
    Canvas.FillRect(Rect);
    const rtl::Variant valor = DBTVRomaneio->DrawingValue("QUANTIDADE_BOLETOS_PENDENTES");
    const int pendentes = valor.IsNullOrEmpty() ? 0 : static_cast<int>(valor.AsFloat());
    // The slips still to be made stand out in red.
    if (pendentes > 0) Canvas.Font.Color = ui::clRed;
    Canvas.TextOut(Rect.Right - 26, Rect.Top + 2, std::to_string(pendentes));
}

bool TF_eDoc_Nativo::verificarMDFeRomaneioViagem(int sequencial_romaneio, int id_cte_viagem) {
    Q_VerificaFatVia_MDFe->Close();
    LigaBinds(Q_VerificaFatVia_MDFe->Params, {{"SEQUENCIAL_ROMANEIO", rtl::Variant(sequencial_romaneio)},
                                             {"ID_CTE_VIAGEM", rtl::Variant(id_cte_viagem)}});
    Q_VerificaFatVia_MDFe->Open();
    // Placeholder: offering the MDF-e sheet on the load or trip
    // (habilitaEdocViagem) comes with the CT-e and trip sheets' work.
    return !Q_VerificaFatVia_MDFe->IsEmpty();
}

}  // namespace korva
