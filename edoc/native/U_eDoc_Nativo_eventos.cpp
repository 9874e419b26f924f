// The small handlers of the in-process screen's reports, grids and labels:
// the company logo put once into each report, the pending-slip column of
// the load grid, the access-key copy menu, and the lookup of a load's or
// trip's MDF-e.
#include <memory>
#include <string>

#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocChaveAcesso.h"
#include "edoc/common/U_eDocImpressao.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/forms/U_Campos.h"
#include "platform/report/banded.h"
#include "platform/ui/dialogs.h"

namespace korva {

void TF_eDoc_Nativo::ConstroiRelatorios() {
    struct RelatorioNativo {
        std::unique_ptr<report::BandedReport> TF_eDoc_Nativo::*relatorio;
        report::ImageElement* TF_eDoc_Nativo::*imagem;
        const char* nomeImagem;
        const char* titulo;
        void (TF_eDoc_Nativo::*antes)(report::BandedReport&);
    };
    static const RelatorioNativo kRelatorios[] = {
        {&TF_eDoc_Nativo::ppRelatorio, &TF_eDoc_Nativo::ppImage3, "ppImage3", "Relação de Canhotos",
         &TF_eDoc_Nativo::ppRelatorioBeforePrint},
        {&TF_eDoc_Nativo::DacteConferencia, &TF_eDoc_Nativo::ppImageDacte, "ppImageDacte", "DACTE",
         &TF_eDoc_Nativo::DacteConferenciaBeforePrint},
        {&TF_eDoc_Nativo::ppRCT, &TF_eDoc_Nativo::ppImage4, "ppImage4", "RCT", &TF_eDoc_Nativo::ppRCTBeforePrint},
        {&TF_eDoc_Nativo::ppVoucher, &TF_eDoc_Nativo::ppImage7, "ppImage7", "VOUCHER",
         &TF_eDoc_Nativo::ppVoucherBeforePrint},
        {&TF_eDoc_Nativo::ValePallet, &TF_eDoc_Nativo::ppImage9, "ppImage9", "Vale Palete PBR",
         &TF_eDoc_Nativo::ValePalletBeforePrint},
    };
    for (const RelatorioNativo& r : kRelatorios) {
        auto relatorio = std::make_unique<report::BandedReport>();
        relatorio->Title = r.titulo;
        report::Band& titulo = relatorio->AddBand(report::BandKind::Title, "ppTitleBand", 22);
        this->*r.imagem = &titulo.AddImage(r.nomeImagem, {0, 0, 40, 20});
        (this->*r.imagem)->Stretch = false;
        titulo.AddLabel("ppLabelTitulo", {45, 6, 120, 8}, r.titulo);
        const auto antes = r.antes;
        relatorio->BeforePrint = [this, antes](report::BandedReport& s) { (this->*antes)(s); };
        this->*r.relatorio = std::move(relatorio);
    }
}

void TF_eDoc_Nativo::ppRelatorioBeforePrint(report::BandedReport&) { CarregaLogotipoRelatorio(ppImage3); }
void TF_eDoc_Nativo::DacteConferenciaBeforePrint(report::BandedReport&) { CarregaLogotipoRelatorio(ppImageDacte); }
void TF_eDoc_Nativo::ppRCTBeforePrint(report::BandedReport&) { CarregaLogotipoRelatorio(ppImage4); }
void TF_eDoc_Nativo::RelatorioNFSeBeforePrint(report::BandedReport&) { CarregaLogotipoRelatorio(ppImage5); }
void TF_eDoc_Nativo::ppVoucherBeforePrint(report::BandedReport&) { CarregaLogotipoRelatorio(ppImage7); }
void TF_eDoc_Nativo::ValePalletBeforePrint(report::BandedReport&) { CarregaLogotipoRelatorio(ppImage9); }

void TF_eDoc_Nativo::DBText4Click(ui::Component* Sender) { ppChaveAcesso->Popup(Sender); }

void TF_eDoc_Nativo::CopiarChaveAcesso1Click(ui::Component*) { copiarChaveAcesso(*ppChaveAcesso); }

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
    // Placeholder: offering the MDF-e sheet on the load or trip
    // (habilitaEdocViagem) comes with the CT-e and trip sheets' work.
    return !Q_VerificaFatVia_MDFe->IsEmpty();
}

}  // namespace korva
