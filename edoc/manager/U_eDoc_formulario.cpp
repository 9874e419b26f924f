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
    Q_cancelamento->Close();
    Q_cancelamento->ParamByName("ID_NOTA_FISCAL").SetValue(rtl::Variant(id_nota_fiscal));
    Q_cancelamento->Open();
    if (Texto(Q_cancelamento->FieldByName("SITUACAO")) != "A") {
        ui::MessageDlg("Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na situação \"Impressa\"!",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    vMensagemCancelamentoNFe.clear();
    if (!vCancelamentoConfirmado) return;
    try {
        TransacaoPontoSalvo transacao(db::Database::Get("Data_Base"), "CANCELAMENTO_NOTA");
        // The dialog's reprint answer is the command's: "Formulário" prints the note again.
        TDadosCancelamentoBanco d;
        d.justificativa = vJustificativaCancelamento;
        d.reimprimeNota = vReimprimeNota;
        d.motivo = vMotivoCancelamento;
        d.idRecepcaoFisica = vIdRecepcaoFisica;
        d.sequencialPedidoDestino = vSequencialPedidoDestino;
        d.variosDocumentosComLeitor = vVariosDocumentosComLeitor;
        rtl::ScopeExit guarda([&] { vJustificativaCancelamento = d.justificativa; });
        korva::cancelarNFeBanco(d, id_nota_fiscal, Q_cancelamento->FieldByName("DATA_CANCELAMENTO_NFE").AsDateTime(),
                                vIdRecepcaoFisica, vSequencialPedidoDestino);
        transacao.Confirma();
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        if (Numero(BuscaConfiguracao("CODIGO_PAIS_EMPRESA")) == 5860)
            ui::MessageDlg("Ocorreu um erro durante o cancelamento da Nota.\rVerifique a mensagem destacada em vermelho "
                           "no campo \"\"Progresso\"\" !",
                           ui::MsgDlgType::mtError, ui::mbOK);
        throw rtl::Exception(e.what());
    }
}

}  // namespace korva
