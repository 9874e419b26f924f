// The conference reports of the manager screen: the documents "Imprime"
// and "Preview" list under key 5 (CT-e of a manual-document category: 25)
// because the manager has no authorised PDF of them yet, shown (or, for a
// stamped cancelled note, printed) with their items and instalments, or a
// CT-e's vehicles, documents and service components; and the return and
// pallet vouchers of "Documentos" and of a send.
#include <string>

#include "edoc/common/U_eDocConferencia.h"
#include "edoc/common/U_eDocConferenciaCTe.h"
#include "edoc/common/U_eDocImpressao.h"
#include "edoc/common/U_eDocValePallet.h"
#include "edoc/common/U_eDocVoucher.h"
#include "edoc/manager/U_eDoc.h"
#include "frame/forms/U_Campos.h"
#include "platform/report/banded.h"
#include "platform/rtl/scope.h"

namespace korva {

void TF_eDoc::ConstroiConferencia() {
    CriaConsultasConferencia(this, Q_DanfeConferencia, Q_DanfeConferenciaItem, Q_DanfeConferenciaFatura,
                             Q_DanfeConferenciaNFSe);
    ConstroiConferenciaNFe();

    ConstroiConferenciaCTe([this] { ppHeaderBand7BeforePrint(); },
                           [this](report::Band& b) { ppDetailBand16BeforePrint(b); });
    // The count starts again with each run of a report: the viewer's own
    // runs (print, save) would otherwise number on.
    DacteConferencia->BeforePrint = [this](report::BandedReport&) { contadorImpressaoDacte = 0; };
    ConstroiVouchers();
}


void TF_eDoc::ppDetailBand4BeforePrint() {
    if (ComLinha(Q_DacteConferencia))
        ReabreVeiculosConferenciaCTe(*Q_DacteTransportador, Numero(Q_DacteConferencia->FieldByName("ID_CTE")));
}

void TF_eDoc::Q_DacteConferenciaAfterOpen(db::Dataset& DataSet) { FormataConferenciaCTe(DataSet); }

// Each CT-e's block: the logo once, its documents and services, and the
// page label of the print counter.
void TF_eDoc::ppHeaderBand1BeforePrint() {
    CarregaLogotipoRelatorio(ppImageDacte);
    if (!ComLinha(Q_DacteConferencia)) return;
    ReabreConferenciaCTe(*Q_DocDacte, *Q_ServicoDacte, Numero(Q_DacteConferencia->FieldByName("ID_CTE")));
    static_cast<report::Label*>(DacteConferencia->FindComponent("ppLabelPaginappHeaderBand1"))->Caption =
        "1/" + std::to_string(++contadorImpressaoDacte);
}

void TF_eDoc::ppHeaderBand7BeforePrint() {
    CarregaLogotipoRelatorio(ppImage4);
    if (!ComLinha(Q_DacteConferencia)) return;
    ReabreConferenciaCTe(*Q_DocDacte, *Q_ServicoDacte, Numero(Q_DacteConferencia->FieldByName("ID_CTE")));
    static_cast<report::Label*>(ppRCT->FindComponent("ppLabelPaginappHeaderBand7"))->Caption =
        "1/" + std::to_string(++contadorImpressaoDacte);
}

void TF_eDoc::ppDetailBand6BeforePrint(report::Band& Sender) { MostraDocumentoConferenciaCTe(Sender, *Q_DocDacte); }
void TF_eDoc::ppDetailBand16BeforePrint(report::Band& Sender) { MostraDocumentoConferenciaCTe(Sender, *Q_DocDacte); }

bool TF_eDoc::relatorioConferenciaCTe(bool manual) {
    Q_DacteConferencia->Close();
    Q_DacteConferencia->ParamByName("MANUAL").SetValue(rtl::Variant(manual ? 1 : 0));
    Q_DacteConferencia->Open();
    if (Q_DacteConferencia->IsEmpty()) return false;
    habilitarBotoes(false);
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true); });
    MostraConferenciaCTe(this, manual ? *ppRCT : *DacteConferencia, *Q_DacteConferencia, *Q_DacteTransportador,
                         *Q_DocDacte, *Q_ServicoDacte);
    return true;
}

void TF_eDoc::RelatorioBeforePrint(report::BandedReport&) { CarregaLogotipoRelatorio(ppImage2); }
void TF_eDoc::RelatorioNFSeBeforePrint(report::BandedReport&) { CarregaLogotipoRelatorio(ppImage5); }

// Without a note (the report laid out on its own) there is nothing to reopen.
void TF_eDoc::ppDetailBand2BeforePrint() {
    if (ComLinha(Q_DanfeConferencia))
        ReabreConferencia(*Q_DanfeConferenciaItem, Numero(Q_DanfeConferencia->FieldByName("ID_NOTA_FISCAL")));
}

void TF_eDoc::ppGroupHeaderBand2BeforePrint() {
    if (ComLinha(Q_DanfeConferencia))
        ReabreConferencia(*Q_DanfeConferenciaFatura, Numero(Q_DanfeConferencia->FieldByName("ID_NOTA_FISCAL")));
}

void TF_eDoc::ppDetailBand19BeforePrint() {
    if (ComLinha(Q_DanfeConferenciaNFSe))
        ReabreConferencia(*Q_DanfeConferenciaItem, Numero(Q_DanfeConferenciaNFSe->FieldByName("ID_NOTA_FISCAL")));
}

void TF_eDoc::ppGroupHeaderBand9BeforePrint() {
    if (ComLinha(Q_DanfeConferenciaNFSe))
        ReabreConferencia(*Q_DanfeConferenciaFatura, Numero(Q_DanfeConferenciaNFSe->FieldByName("ID_NOTA_FISCAL")));
}

bool TF_eDoc::relatorioConferencia(bool nfse, bool cancelado, bool imprimir) {
    db::Query& notas = nfse ? *Q_DanfeConferenciaNFSe : *Q_DanfeConferencia;
    notas.Close();
    notas.Open();
    if (notas.IsEmpty()) return false;
    report::BandedReport& r = nfse ? *RelatorioNFSe : *Relatorio;
    TituloConferencia(r, cancelado);
    habilitarBotoes(false);
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true); });
    MostraConferencia(this, r, notas, *Q_DanfeConferenciaItem, imprimir, std::string());
    return true;
}

}  // namespace korva
