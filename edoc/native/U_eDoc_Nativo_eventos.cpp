// The small handlers of the in-process screen's reports, grids and labels:
// the company logo put once into each report, the CT-e conferences' bands,
// the pending-slip column of the load grid, the access-key copy menu, and
// the lookup of a load's or trip's MDF-e.
#include <memory>
#include <string>
#include <utility>

#include "edoc/common/U_eDocCanhotosPendentes.h"
#include "edoc/common/U_eDocChaveAcesso.h"
#include "edoc/common/U_eDocConferenciaCTe.h"
#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocImpressao.h"
#include "edoc/common/U_eDocValePallet.h"
#include "edoc/common/U_eDocVoucher.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/report/banded.h"
#include "platform/rtl/scope.h"
#include "platform/ui/dialogs.h"

namespace korva {

void TF_eDoc_Nativo::ConstroiRelatorios() {
    // After "Documentos" on loads: the invoices of the loads' clients whose
    // stub is still out, in the stub list's layout.
    Q_Relatorio = CriaConsulta(this, "Q_Relatorio");
    Q_Relatorio->SQL.SetText(SqlCanhotosPendentes());
    Q_Relatorio->AfterOpen = [](db::Dataset& d) { FormataCanhotos(d); };
    ppRelatorio = std::make_unique<report::BandedReport>();
    ppImage3 = MontaRelacaoCanhotos(*ppRelatorio, nullptr);
    ppRelatorio->BeforePrint = [this](report::BandedReport& s) { ppRelatorioBeforePrint(s); };

    ConstroiConferenciaCTe([this] { ppHeaderBand1BeforePrint(); },
                           [this](report::Band& b) { ppDetailBand6BeforePrint(b); });
    DacteConferencia->BeforePrint = [this](report::BandedReport& s) { DacteConferenciaBeforePrint(s); };
    ConstroiVouchers();
}

void TF_eDoc_Nativo::ppRelatorioBeforePrint(report::BandedReport&) { CarregaLogotipoRelatorio(ppImage3); }
void TF_eDoc_Nativo::RelatorioNFSeBeforePrint(report::BandedReport&) { CarregaLogotipoRelatorio(ppImage5); }

// The count starts again with each run of a CT-e report: the viewer's own
// runs (print, save) would otherwise number on.
void TF_eDoc_Nativo::DacteConferenciaBeforePrint(report::BandedReport&) {
    contadorImpressaoDacte = 0;
    CarregaLogotipoRelatorio(ppImageDacte);
}

void TF_eDoc_Nativo::Q_DacteConferenciaAfterOpen(db::Dataset& DataSet) { FormataConferenciaCTe(DataSet); }

void TF_eDoc_Nativo::ppHeaderBand1BeforePrint() {
    CarregaLogotipoRelatorio(ppImageDacte);
    if (!ComLinha(Q_DacteConferencia)) return;
    ReabreConferenciaCTe(*Q_DocDacte, *Q_ServicoDacte, Numero(Q_DacteConferencia->FieldByName("ID_CTE")));
    const std::string pagina = "1/" + std::to_string(++contadorImpressaoDacte);
    // Both reports' headers run here; each has its own page label.
    for (const auto& [relatorio, rotulo] : {std::pair{DacteConferencia.get(), "ppLabelPaginappHeaderBand1"},
                                            std::pair{ppRCT.get(), "ppLabelPaginappHeaderBand7"}})
        static_cast<report::Label*>(relatorio->FindComponent(rotulo))->Caption = pagina;
}

void TF_eDoc_Nativo::ppDetailBand6BeforePrint(report::Band& Sender) {
    MostraDocumentoConferenciaCTe(Sender, *Q_DocDacte);
}

void TF_eDoc_Nativo::ppDetailBand4BeforePrint() {
    if (ComLinha(Q_DacteConferencia))
        ReabreVeiculosConferenciaCTe(*Q_DacteTransportador, Numero(Q_DacteConferencia->FieldByName("ID_CTE")));
}

bool TF_eDoc_Nativo::relatorioConferenciaCTe(bool manual) {
    Q_DacteConferencia->Close();
    Q_DacteConferencia->ParamByName("MANUAL").SetValue(rtl::Variant(manual ? 1 : 0));
    Q_DacteConferencia->Open();
    if (Q_DacteConferencia->IsEmpty()) return false;
    habilitarBotoes(false, false);
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true, false); });
    MostraConferenciaCTe(this, manual ? *ppRCT : *DacteConferencia, *Q_DacteConferencia, *Q_DacteTransportador,
                         *Q_DocDacte, *Q_ServicoDacte);
    return true;
}

void TF_eDoc_Nativo::DBTVRomaneioDrawColumnCell(ui::Component*, ui::Canvas& Canvas, const ui::TRect& Rect, int,
                                                ui::Column* Column, ui::GridDrawState) {
    if (!Column || Column->FieldName != "QUANTIDADE_BOLETOS_PENDENTES") return;
    Canvas.FillRect(Rect);
    const rtl::Variant valor = DBTVRomaneio->DrawingValue("QUANTIDADE_BOLETOS_PENDENTES");
    const int pendentes = valor.IsNullOrEmpty() ? 0 : static_cast<int>(valor.AsFloat());
    ui::Bitmap icone;
    cxImageList1->GetBitmap(0, icone);
    // The slips still to be made stand out: the icon, and the count in red.
    if (pendentes > 0) {
        Canvas.Font.Color = ui::clRed;
        Canvas.Draw(Rect.Right - icone.Width - 2, Rect.Top + 2, icone);
    }
    Canvas.TextOut(Rect.Right - icone.Width - 10, Rect.Top + 2, std::to_string(pendentes));
}

bool TF_eDoc_Nativo::verificarMDFeRomaneioViagem(int sequencial_romaneio, int id_cte_viagem) {
    Q_VerificaFatVia_MDFe->Close();
    LigaBinds(Q_VerificaFatVia_MDFe->Params, {{"SEQUENCIAL_ROMANEIO", rtl::Variant(sequencial_romaneio)},
                                             {"ID_CTE_VIAGEM", rtl::Variant(id_cte_viagem)}});
    Q_VerificaFatVia_MDFe->Open();
    if (Q_VerificaFatVia_MDFe->IsEmpty()) return false;
    habilitaEdocViagem(sequencial_romaneio, id_cte_viagem);
    return true;
}

void TF_eDoc_Nativo::habilitaEdocViagem(int sequencial_romaneio, int id_cte_viagem) {
    // From here on the MDF-e list is the load's or trip's.
    Q_MDFe->Close();
    Q_MDFe->SQL.SetText(Q_MDFeRomaneioViagem->SQL.Text());
    LigaBinds(Q_MDFe->Params, {{"SEQUENCIAL_ROMANEIO", rtl::Variant(sequencial_romaneio)},
                              {"ID_CTE_VIAGEM", rtl::Variant(id_cte_viagem)}});
    Q_MDFe->Open();
    if (!Q_MDFe->IsEmpty()) TabSheetMDFe->TabVisible = true;
}

void TF_eDoc_Nativo::Q_ViagemAfterScroll(db::Dataset& DataSet) {
    if (TabSheetRomaneio->TabVisible() || !ComLinha(&DataSet) || !DataSet.FindField("ID_CTE_VIAGEM")) return;
    const int viagem = static_cast<int>(Numero(DataSet.FieldByName("ID_CTE_VIAGEM")));
    if (viagem == v_sequencial_viagem_selecionada) return;
    v_sequencial_viagem_selecionada = viagem;
    verificarMDFeRomaneioViagem(0, viagem);
}

}  // namespace korva
