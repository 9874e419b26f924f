// The command handlers of the operations panel: the checks before send,
// resolve and cancel, the button gate of the long commands, and the
// forwarding to the document operations.
#include <string>

#include "edoc/common/U_eDocChaveAcesso.h"
#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocFaturamento.h"
#include "edoc/manager/U_eDoc.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/ui/dialogs.h"

namespace korva {

void TF_eDoc::validarControleDataFaturamento() {
    korva::validarDataFaturamentoRomaneio(vParametroDataFaturamento, vDataFaturamento, *Q_Romaneio, vCodigoEmpresa);
}

void TF_eDoc::verificaControle(const std::string& operacao) {
    // The host's billing day first: a normal-emission note of the load list
    // that left on another day, or a day not open, ends the command.
    validarControleDataFaturamento();
    if (FSemControle)
        Recusa("Atenção! \"" + operacao + "\"! Processo sem Controle.", ui::MsgDlgType::mtWarning);
}

void TF_eDoc::btnEnviaClick(ui::Component*) {
    if (!semTransacaoAbertaParaEnvio("transmitir")) return;
    verificaControle("Não poder ser efetuado o Envio do Documento Fiscal");
    if (abaNFSeAtiva()) {
        // The NFS-e send refreshes the tab's status first, so the commands
        // are switched off by its own steps and on again at the end.
        rtl::ScopeExit reabilitaNFSe([this] { habilitarBotoes(true); });
        NFSe().processarEnvioNFSe(*selecionarNFSe());
        return;
    }
    habilitarBotoes(false);
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true); });
    if (abaMDFeAtiva()) {
        enviarMDFeSelecionados(selecionarMDFe());
        return;
    }
    // The send dispatcher of the other document kinds comes with their
    // tabs' work; the NF-e lists send here.
    if (abaCTeAtiva()) {
        gerenciaEnvioCTe(selecionarCTe());
        return;
    }
    enviarNFeFacade(selecionarNFe());
    enviarDocumentosCarga();
}

void TF_eDoc::enviarDocumentosCarga() {
    if (!TabSheetRomaneio->TabVisible() || PageControl1->ActivePage() != TabSheetRomaneio) return;
    EnviarEmailTransportadora(*selecionarNFe());
    enviarArquivoExpedicao(*selecionarNFe());
}

void TF_eDoc::btnResolveClick(ui::Component*) {
    verificaControle("Não poder ser efetuado o Evento de Resolver");
    if (abaNFSeAtiva()) {
        rtl::ScopeExit reabilitaNFSe([this] { habilitarBotoes(true); });
        NFSe().processarResolucaoNFSe(*selecionarNFSe());
        return;
    }
    habilitarBotoes(false);
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true); });
    if (abaMDFeAtiva()) {
        resolverMDFeFacade(selecionarMDFe());
        return;
    }
    if (abaCTeAtiva()) {
        gerenciaResolucaoCTe(selecionarCTe());
        return;
    }
    db::Query* selecao = selecionarNFe();
    selecao->First();
    resolverNFeFacade(selecao);
}

void TF_eDoc::btnCancelaClick(ui::Component*) {
    if (!semTransacaoAbertaParaEnvio("cancelar")) return;
    verificaControle("Não poder ser efetuado o Cancelamento do Documento Fiscal");
    cancelarFacade();
}

void TF_eDoc::btnReenviaClick(ui::Component*) {
    reenviarEmailFacade();
    if (abaMDFeAtiva() || abaNFSeAtiva() || abaCTeAtiva()) return;
    enviarDocumentosCarga();
}

void TF_eDoc::btnInutilizaClick(ui::Component*) {
    if (!semTransacaoAbertaParaEnvio("inutilizar")) return;
    RichProgresso->Clear();
    inutilizarFacade();
}

void TF_eDoc::btnAtualizaStatusClick(ui::Component*) { atualizarStatusFacade(); }

void TF_eDoc::btnPreviewClick(ui::Component*) {
    previewFacade();
}

void TF_eDoc::btnExportaClick(ui::Component*) {
    exportarXmlFacade();
}

void TF_eDoc::btnImprimeClick(ui::Component*) {
    imprimeFacade();
}

}  // namespace korva
