// The print panel of the manager screen for a company without NF-e: the
// ticked notes printed on the company's forms, and their cancellation on
// the database.
#include <exception>

#include "edoc/common/U_eDocCancelamentoBanco.h"
#include "edoc/common/U_eDocNotaFormulario.h"
#include "edoc/manager/U_eDoc.h"
#include "edoc/manager/U_eDocCancelamento.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dialogs.h"

namespace korva {

void TF_eDoc::btnImprimePyClick(ui::Component*) {
    db::Query* selecao = selecionarNFe();
    Formulario->imprimirNotasLayout(*selecao, [this, selecao] { remarcarNotasProcessadas(*selecao); });
}

void TF_eDoc::habilitaControlesImpressao(bool habilitar, bool habilitarCasoException) {
    HabilitaControlesImpressao(btnCancelaIntegralPy, btnCancelaFormularioPy, btnComprovantePy, btnDocumentosPy,
                               PageControl1->ActivePage() == TabSheetRomaneio, habilitar, habilitarCasoException);
}

void TF_eDoc::cancelarImpressao(int pImprime) {
    rtl::ScopeExit reabilita([this] { habilitaControlesImpressao(true, false); });
    db::Query* selecao = selecionarNFe();
    selecao->First();
    verificaSelecaoCancelamento(*selecao);
    if (ui::MessageDlg("Deseja realmente Cancelar esta(s) Nota(s)?", ui::MsgDlgType::mtConfirmation, ui::mbYesNo) !=
        ui::mrYes)
        return;
    // The dialog lives for the command only, whatever ends it.
    rtl::ScopeExit libera([] {
        if (F_eDocCancelamento) {
            F_eDocCancelamento->Free();
            F_eDocCancelamento = nullptr;
        }
    });
    try {
        F_eDocCancelamento = new TF_eDocCancelamento(this);
        F_eDocCancelamento->DefineImprime(pImprime);
        vJustificativaCancelamento.clear();
        vCancelamentoConfirmado = false;
        habilitaControlesImpressao(false, false);
        gerenciaCancelamento(*selecao);
        if (vCancelamentoConfirmado && TabSheetNFe->TabVisible()) {
            GroupCancelamento->Height = 50;
            GroupCancelamento->Visible = true;
        }
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        remarcarNotasProcessadas(*selecao);
        exibirLog("", ui::clRed);
        exibirLog(e.what(), ui::clRed);
    }
}

void TF_eDoc::cancelarNotaImpressa(double id_nota_fiscal) {
    vMensagemCancelamentoNFe.clear();
    CancelaNotaImpressa(*Q_cancelamento, id_nota_fiscal, vCancelamentoConfirmado, [&](rtl::TDateTime data) {
        // The dialog's reprint answer is the command's: "Formulário" prints the note again.
        TDadosCancelamentoBanco d;
        d.justificativa = vJustificativaCancelamento;
        d.reimprimeNota = vReimprimeNota;
        d.motivo = vMotivoCancelamento;
        d.idRecepcaoFisica = vIdRecepcaoFisica;
        d.sequencialPedidoDestino = vSequencialPedidoDestino;
        d.variosDocumentosComLeitor = vVariosDocumentosComLeitor;
        rtl::ScopeExit guarda([&] { vJustificativaCancelamento = d.justificativa; });
        korva::cancelarNFeBanco(d, id_nota_fiscal, data, vIdRecepcaoFisica, vSequencialPedidoDestino);
    });
}

}  // namespace korva
