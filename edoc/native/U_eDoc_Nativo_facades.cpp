// The document facades of the in-process screen behind "Cancela" and
// "Reenvia Email" ("Exporta XML" is in U_eDoc_Nativo_exportacao.cpp): each
// picks the kind of the active work (MDF-e, CT-e, NFS-e, else NF-e), asks
// its question, disables the commands while it runs and enables them again
// however it ends. The cancellation runs through the dialog
// TF_eDocNFeCancelamento, created for the command and released after it;
// the dialog's answers come back through InformacoesDoCancelamento.
#include <string>

#include "edoc/common/U_eDocVerificacoes.h"
#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocPosEnvio.h"
#include "edoc/native/U_eDocNFeCancelamento.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

bool PerguntaFacadeNativo(const std::string& pergunta) {
    return ui::MessageDlg(pergunta, ui::MsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) == ui::mrYes;
}

void LiberaDialogoCancelamentoNativo() {
    if (F_eDocNFeCancelamento) {
        TF_eDocNFeCancelamento* d = F_eDocNFeCancelamento;
        F_eDocNFeCancelamento = nullptr;
        d->Free();
    }
}

}  // namespace

void TF_eDoc_Nativo::btnCancelaClick(ui::Component*) {
    if (!semTransacaoAbertaParaEnvio("cancelar")) return;
    validarDataFaturamentoRomaneio();
    cancelarFacade();
}


void TF_eDoc_Nativo::InformacoesDoCancelamento(ui::Component* sender) {
    auto* dialogo = dynamic_cast<TF_eDocNFeCancelamento*>(sender);
    if (!dialogo) return;
    vDadosCancelamento.justificativa = dialogo->MemoJustificativaCancelamento->Text();
    vDadosCancelamento.reimprimeNota = dialogo->vReimprime;
    vDadosCancelamento.motivo = dialogo->vMotivoCancelamento;
    vDadosCancelamento.idRecepcaoFisica = dialogo->vRecepcaoFisica;
    vDadosCancelamento.sequencialPedidoDestino = dialogo->vPedidoDestino;
    vDadosCancelamento.variosDocumentosComLeitor = dialogo->vVariosDocumentosComLeitor;
    vCancelamentoConfirmado = dialogo->vCancelar;
    if (dialogo->vCancelar) vUltimoCancelamentoConfirmado = true;
    // The MDF-e's cancellation reads the same answers.
    InformacoesDoCancelamento(dialogo->MemoJustificativaCancelamento->Text(), dialogo->vCancelar);
}

// ---- "Cancela"

void TF_eDoc_Nativo::cancelarFacade() {
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true, false); });
    // The dialog lives for the command only, whatever ends it.
    rtl::ScopeExit liberaDialogo([] { LiberaDialogoCancelamentoNativo(); });
    auto prepara = [this] {
        LiberaDialogoCancelamentoNativo();
        F_eDocNFeCancelamento =
            new TF_eDocNFeCancelamento(ui::Application, Q_NFeSelecionada, Q_ParametrosVendas,
                                       TabSheetRomaneio->TabVisible(),
                                       [this](ui::Component* s) { InformacoesDoCancelamento(s); });
        RichProgresso->Clear();
        vDadosCancelamento.justificativa.clear();
        vCancelamentoConfirmado = false;
        vUltimoCancelamentoConfirmado = false;
        habilitarBotoes(false, false);
    };
    // A manifest's or CT-e's dialog reads the active company's selling parameters.
    auto preparaTransporte = [this, &prepara] {
        ReabrePor(Q_ParametrosVendas, "CODIGO_EMPRESA", rtl::Variant(empresaAtiva()));
        prepara();
    };

    if (abaMDFeAtiva()) {
        cancelaSelecao(
            selecionarMDFe(), [this](db::Dataset& s) { verificaSelecaoCancelamentoMDFe(s); }, "MDFe(s)",
            [this, &preparaTransporte](db::Query&) {
                preparaTransporte();
                gerenciaCancelamentoMDFe(*selecionarMDFe());
                LiberaDialogoCancelamentoNativo();
            },
            [this] {
                LiberaDialogoCancelamentoNativo();
                atualizarGridMDFe(*selecionarMDFe());
            });
        return;
    }

    if (abaCTeAtiva()) {
        cancelaSelecao(
            selecionarCTe(), [this](db::Dataset& s) { verificaSelecaoCancelamentoCTe(s); }, "CTe(s)",
            [this, &preparaTransporte](db::Query&) {
                preparaTransporte();
                gerenciaCancelamentoCTe(*selecionarCTe());
                LiberaDialogoCancelamentoNativo();
                PassosExecutados.push_back("averbarSeguroCTes");
                averbarSeguroCTesNativo(*selecionarCTe());
            },
            [this] {
                LiberaDialogoCancelamentoNativo();
                PassosExecutados.push_back("averbarSeguroCTes");
                // The CT-e cancelled before the failure still have their endorsement cancelled.
                try {
                    averbarSeguroCTesNativo(*selecionarCTe());
                } catch (const rtl::EAbort&) {
                    throw;
                } catch (const std::exception& falha) {
                    exibirLog(falha.what(), ui::clRed);
                }
            });
        return;
    }

    cancelaSelecao(
        selecionarNFe(), [this](db::Dataset& s) { verificaSelecaoCancelamento(s); }, "NFe(s)",
        [this, &prepara](db::Query&) {
            prepara();
            // The notes the check left out stay out of the run.
            const std::vector<double> foraDoCancelamento = vNotasForaCancelamento;
            db::Query* fresca = selecionarNFe();
            vNotasForaCancelamento = foraDoCancelamento;
            gerenciaCancelamento(*fresca);
            if (utilizaSistemaMonitoramento) cancelarIntegracaoViagem();
            LiberaDialogoCancelamentoNativo();
            if (vUltimoCancelamentoConfirmado && TabSheetNFe->TabVisible()) GroupCancelamento->Visible = true;
        },
        [this] {
            LiberaDialogoCancelamentoNativo();
            remarcarSelecionados(*Q_NFeSelecionada);
        });
}

void TF_eDoc_Nativo::gerenciaCancelamento(db::Dataset& selecao) {
    ReabrePor(Q_ParametrosVendas, "CODIGO_EMPRESA", rtl::Variant(Numero(Q_Parametros->FieldByName("CODIGO_EMPRESA"))));
    if (F_eDocNFeCancelamento) {
        F_eDocNFeCancelamento->MemoJustificativaCancelamento->Clear();
        F_eDocNFeCancelamento->validaReimpressao(vTipoDocumentoCancelamento);
        F_eDocNFeCancelamento->ShowModal();
    }
    if (!vCancelamentoConfirmado) return;
    const bool emiteNFe = Numero(Q_ParametrosVendas->FieldByName("UTILIZA_NFE")) != 0;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        const double id = Numero(selecao.FieldByName("ID_NOTA_FISCAL"));
        if (NotaForaDoCancelamento(vNotasForaCancelamento, id)) continue;
        if (emiteNFe)
            cancelarNFe(id);
        else
            cancelarNotaImpressa(id);
    }
    remarcarSelecionados(selecao);
}

void TF_eDoc_Nativo::gerenciaCancelamentoCTe(db::Dataset& selecao) {
    if (F_eDocNFeCancelamento) {
        F_eDocNFeCancelamento->MemoJustificativaCancelamento->Clear();
        F_eDocNFeCancelamento->validaReimpressao(vTipoDocumentoCancelamento);
        F_eDocNFeCancelamento->ShowModal();
    }
    if (!vCancelamentoConfirmado) return;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) cancelarCTe(Numero(selecao.FieldByName("ID_CTE")));
    remarcarSelecionadosCTe(selecao);
}

void TF_eDoc_Nativo::gerenciaCancelamentoMDFe(db::Dataset& selecao) {
    if (F_eDocNFeCancelamento) {
        F_eDocNFeCancelamento->MemoJustificativaCancelamento->Clear();
        F_eDocNFeCancelamento->validaReimpressao("0");
        F_eDocNFeCancelamento->ShowModal();
    }
    if (!vConfirmaCancelamentoMDFe) return;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) cancelarMDFe(Numero(selecao.FieldByName("ID_MDFE")));
    atualizarGridMDFe(selecao);
}

// ---- "Reenvia Email"

void TF_eDoc_Nativo::reenviarEmailFacade() {
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true, false); });
    auto prepara = [this] {
        RichProgresso->Clear();
        habilitarBotoes(false, false);
        RichProgresso->Clear();
    };
    if (abaMDFeAtiva()) {
        verificaSelecaoReenviarEmailMDFe(*selecionarMDFe(), false);
        if (!PerguntaFacadeNativo("Deseja reenviar o email da MDFe?")) return;
        prepara();
        gerenciaReenvioEmailsMDFe(*selecionarMDFe(), false);
        return;
    }
    if (abaCTeAtiva()) {
        verificaSelecaoReenviarEmailCTe(*selecionarCTe(), false);
        if (!PerguntaFacadeNativo("Deseja reenviar o email da CTe?")) return;
        prepara();
        gerenciaReenvioEmailsCte(*selecionarCTe(), false);
        return;
    }
    if (TabSheetNFSe->TabVisible() && PageControl1->ActivePage() == TabSheetNFSe) {
        NFSe().gerenciaReenvioemailsNFSe(*selecionarNFSe());
        return;
    }
    verificaSelecaoReenviarEmail(*selecionarNFe(), false);
    if (PerguntaFacadeNativo("Deseja reenviar o email da nota Fiscal eletrônica?")) {
        prepara();
        gerenciaReenvioemails(*selecionarNFe(), false);
    }
    if (Q_Parametros->Active() && !Q_Parametros->IsEmpty() && Numero(Q_Parametros->FieldByName("ENVIAR_EMAIL_BOLETO")) == 1 &&
        PerguntaFacadeNativo("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?")) {
        prepara();
        enviarEmailBoletosNFe(*selecionarNFe());
    }
}

void TF_eDoc_Nativo::enviarEmailBoletosNFe(db::Dataset& selecao) {
    // The slips of the selected authorised notes, sent again.
    PassosExecutados.push_back("enviarEmailBoletosNFe");
    gerarBoletosPosEnvio([this](const std::string& t, ui::TColor c) { exibirLog(t, c); }, selecao, 1, BoletosPosEnvio{});
}

}  // namespace korva
