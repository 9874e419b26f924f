// The print panel of the in-process screen for a company without NF-e: the
// ticked notes printed on the company's forms, and their cancellation on
// the database ("Integral" cancels the note, "Formulário" cancels the
// printed form so that the note is printed again).
#include <exception>

#include "edoc/common/U_eDocNotaFormulario.h"
#include "edoc/native/U_eDocNFeCancelamento.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dialogs.h"

namespace korva {

void TF_eDoc_Nativo::btnImprimeNotaClick(ui::Component*) {
    db::Query* selecao = selecionarNFe();
    Formulario->imprimirNotasLayout(*selecao, [this, selecao] { remarcarSelecionados(*selecao); });
}

void TF_eDoc_Nativo::BtnCancelaIntegralClick(ui::Component*) { cancelarImpressao(0); }
void TF_eDoc_Nativo::BtnCancelaFormularioClick(ui::Component*) { cancelarImpressao(1); }

void TF_eDoc_Nativo::habilitaControlesImpressao(bool habilitar, bool habilitarCasoException) {
    HabilitaControlesImpressao(BtnCancelaIntegral, BtnCancelaFormulario, btnComprovantePy, btnDocumentosPy,
                               PageControl1->ActivePage() == TabSheetRomaneio, habilitar, habilitarCasoException);
}

void TF_eDoc_Nativo::cancelarImpressao(int pImprime) {
    rtl::ScopeExit reabilita([this] { habilitaControlesImpressao(true, false); });
    db::Query* selecao = selecionarNFe();
    selecao->First();
    verificaSelecaoCancelamento(*selecao);
    if (ui::MessageDlg("Deseja realmente Cancelar esta(s) Nota(s)?", ui::MsgDlgType::mtConfirmation,
                       ui::mbYes | ui::mbNo) != ui::mrYes)
        return;
    // The dialog lives for the command only, whatever ends it.
    rtl::ScopeExit libera([] {
        if (TF_eDocNFeCancelamento* d = F_eDocNFeCancelamento) {
            F_eDocNFeCancelamento = nullptr;
            d->Free();
        }
    });
    try {
        F_eDocNFeCancelamento = new TF_eDocNFeCancelamento(ui::Application, Q_NFeSelecionada, Q_ParametrosVendas,
                                                           TabSheetRomaneio->TabVisible(),
                                                           [this](ui::Component* s) { InformacoesDoCancelamento(s); });
        // The dialog hands this on as its reprint answer.
        F_eDocNFeCancelamento->DefineImprime(pImprime);
        vDadosCancelamento.justificativa.clear();
        vCancelamentoConfirmado = false;
        vUltimoCancelamentoConfirmado = false;
        habilitaControlesImpressao(false, false);
        gerenciaCancelamento(*selecao);
        if (vUltimoCancelamentoConfirmado && TabSheetNFe->TabVisible()) {
            GroupCancelamento->Visible = true;
            GroupCancelamento->Height = 50;
        }
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        remarcarSelecionados(*selecao);
        exibirLog("", ui::clRed);
        exibirLog(e.what(), ui::clRed);
    }
}

void TF_eDoc_Nativo::cancelarNotaImpressa(double id_nota_fiscal) {
    CancelaNotaImpressa(*Q_cancelamento, id_nota_fiscal, vCancelamentoConfirmado, [&](rtl::TDateTime data) {
        cancelarNFeBanco(static_cast<int>(id_nota_fiscal), data);
    });
}

}  // namespace korva
