// The MDF-e sheet's events: at the authority, the cancellation of an
// authorised manifest (its justification handed back by the cancellation
// dialog through InformacoesDoCancelamento) and the closing at the end of
// the trip ("Encerra"), at the emitter's state and municipality; at the
// e-document manager, the inclusion of a further driver. Each manifest's
// event is one unit of work; the situation of a closed manifest comes from
// the authority's own answer to a status query.
#include <string>

#include "edoc/common/U_eDocCondutorMDFe.h"
#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocVerificacoes.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "platform/fiscal/mdfe.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

void TF_eDoc_Nativo::ConstroiConsultasEventosMDFe() {
    Q_CancelamentoMDFe = CriaConsultaCancelamentoMDFe(this);
    Q_EncerramentoMDFe = CriaConsultaEncerramentoMDFe(this);
}

// ---- cancellation

void TF_eDoc_Nativo::InformacoesDoCancelamento(const std::string& justificativa, bool confirmado) {
    vJustificativaCancelamentoMDFe = justificativa;
    vConfirmaCancelamentoMDFe = confirmado;
}

void TF_eDoc_Nativo::verificaSelecaoCancelamentoMDFe(db::Dataset& selecao) {
    RecusaCancelamentoManifestos(selecao);
}

void TF_eDoc_Nativo::cancelarMDFe(double id_mdfe) {
    if (!AbreManifestoAutorizado(*Q_CancelamentoMDFe, id_mdfe, "cancelar")) return;
    setarSituacaoMDFeProcessamento(static_cast<int>(id_mdfe));
    exibirLog("Configurando Cancelamento...", ui::clBlack);
    try {
        TransacaoComando transacao(db::Database::Get("Data_Base"));
        exibirLog("Carregando dados Cancelamento...", ui::clBlack);
        exibirLog("Recebendo Retorno...", ui::clBlack);
        const std::string resposta = fiscal::CancelarMDFe(
            *spdMDFe, TextoAparado(Q_CancelamentoMDFe->FieldByName("CHAVE_ACESSO")),
            TextoAparado(Q_CancelamentoMDFe->FieldByName("PROTOCOLO")), vJustificativaCancelamentoMDFe,
            TextoAparado(Q_CancelamentoMDFe->FieldByName("DATA_HORA_EVENTO")), "1",
            TextoAparado(Q_CancelamentoMDFe->FieldByName("FUSO")));
        TRetornoManager retorno;
        lerRetornoEnvioEvento(resposta, retorno);
        // The MDF-e event's answer is an infEvento: its status and reason
        // are read where the reader puts them for that shape.
        const std::string codigo = retorno.codigoRetorno.empty() ? retorno.situacao : retorno.codigoRetorno;
        const std::string mensagem =
            retorno.descricaoRetorno.empty() ? retorno.descricaoSituacao : retorno.descricaoRetorno;
        validaRetornoCancelamentoMDFe(retorno.protocoloCancelamento, codigo, mensagem,
                                      vJustificativaCancelamentoMDFe, id_mdfe, retorno.dataCancelamento);
        transacao.Confirma();
    } catch (const std::exception& e) {
        throw rtl::Exception(e.what());
    }
}

std::string TF_eDoc_Nativo::validaRetornoCancelamentoMDFe(const std::string& p_numero_protocolo,
                                                          const std::string& p_codigo_retorno_sefaz,
                                                          const std::string& p_mensagem_cancelamento,
                                                          const std::string& p_justificativa_cancelamento,
                                                          double id_mdfe, const std::string& pDataCancelamento) {
    if (rtl::Trim(p_codigo_retorno_sefaz) != "135") throw rtl::Exception(p_mensagem_cancelamento);
    gravarCancelamentoTransporte("MDFE", id_mdfe, p_numero_protocolo, p_justificativa_cancelamento,
                                 pDataCancelamento);
    exibirLog("", ui::clGreen);
    exibirLog(p_mensagem_cancelamento, ui::clGreen);
    return p_codigo_retorno_sefaz;
}

// ---- closing

void TF_eDoc_Nativo::btnEncerraClick(ui::Component*) {
    if (semTransacaoAbertaParaEnvio("encerrar")) encerrarFacade();
}

void TF_eDoc_Nativo::encerrarFacade() {
    if (!abaMDFeAtiva()) return;
    if (ui::MessageDlg("Deseja realmente Encerrar esta(s) MDFe(s)?", ui::MsgDlgType::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    RichProgresso->Clear();
    habilitarBotoes(false, false);
    try {
        encerrarMDFeSelecionados(*selecionarMDFe());
    } catch (const rtl::EAbort&) {
        habilitarBotoes(true, false);
        throw;
    } catch (const std::exception& e) {
        habilitarBotoes(true, false);
        atualizarGridMDFe(*selecionarMDFe());
        exibirLog("", ui::clRed);
        exibirLog(e.what(), ui::clRed);
        return;
    }
    habilitarBotoes(true, false);
}

void TF_eDoc_Nativo::encerrarMDFeSelecionados(db::Dataset& selecao) {
    for (selecao.First(); !selecao.Eof(); selecao.Next()) encerrarMDFe(Numero(selecao.FieldByName("ID_MDFE")));
    atualizarGridMDFe(selecao);
}

void TF_eDoc_Nativo::encerrarMDFe(double id_mdfe) {
    if (!AbreManifestoAutorizado(*Q_EncerramentoMDFe, id_mdfe, "encerrar")) return;
    try {
        exibirLog("Configurando Encerramento...", ui::clBlack);
        TransacaoComando transacao(db::Database::Get("Data_Base"));
        exibirLog("Carregando dados Encerramento...", ui::clBlack);
        exibirLog("Recebendo Retorno...", ui::clBlack);
        const std::string chave = TextoAparado(Q_EncerramentoMDFe->FieldByName("CHAVE_ACESSO"));
        const std::string resposta = fiscal::EncerrarMDFe(
            *spdMDFe, chave, TextoAparado(Q_EncerramentoMDFe->FieldByName("NUMERO_PROTOCOLO")),
            TextoAparado(Q_EncerramentoMDFe->FieldByName("DATA_HORA_EVENTO")), "1",
            TextoAparado(Q_EncerramentoMDFe->FieldByName("DATA_ENCERRAMENTO_MDFE")),
            TextoAparado(Q_EncerramentoMDFe->FieldByName("EMITENTE_UF_CODIGO_IBGE")),
            TextoAparado(Q_EncerramentoMDFe->FieldByName("EMITENTE_MUNICIPIO_CODIGO")),
            TextoAparado(Q_EncerramentoMDFe->FieldByName("FUSO_HORARIO")), "");
        validaException(resposta);
        exibirLog("Processando retorno...", ui::clBlack);
        transacao.Confirma();
        TRetornoManager retorno;
        consultarMDFe(chave, retorno, id_mdfe);
        setarSituacaoMDFeEncerrado(retorno);
        exibirRetornoMDFe(retorno);
    } catch (const std::exception& e) {
        ui::MessageDlg("Ocorreu um erro durante o Encerramento da MDFe.\rVerifique a mensagem destacada em vermelho "
                       "no campo \"Progresso\" !",
                       ui::MsgDlgType::mtError, ui::mbOK);
        throw rtl::Exception(e.what());
    }
}

// ---- driver inclusion

void TF_eDoc_Nativo::btnInserirCondutorClick(ui::Component*) {
    if (semTransacaoAbertaParaEnvio("incluir o condutor")) inserirCondutorMDFe(*selecionarMDFe());
}

void TF_eDoc_Nativo::inserirCondutorMDFe(db::Dataset& selecao) {
    CondutorMDFeTela tela;
    tela.log = [this](const std::string& texto, ui::TColor cor) { exibirLog(texto, cor); };
    tela.limpaLog = [this] { RichProgresso->Clear(); };
    tela.aviso = AvisoDocumento;
    // The manager of the manifests' company, over the screen's own
    // connection to it; set up for each request, so that no earlier
    // company's login goes along.
    tela.envia = [this](const gerenciador::Requisicao& pedido) {
        ConexaoNFSe->configurar(*Q_Parametros);
        const std::string resposta = ConexaoNFSe->executa(pedido);
        if (respostaErroManager(resposta))
            throw rtl::Exception(mensagemErroManager(resposta, ConexaoNFSe->delimitador()));
        return resposta;
    };
    incluirCondutorMDFe(selecao, tela);
}

}  // namespace korva
