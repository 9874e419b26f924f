// What follows an MDF-e's send on the manager screen's MDF-e tab: the
// resolve of manifests left in processing, the cancellation with the
// dialog's justification, the closing at the trip's end, a further driver,
// the e-mail to the manifest's parties, the XML export, the observations
// of a manifest being typed and the merged DAMDFE preview.
//
// Every event of one manifest (cancellation, closing, driver) is its own
// unit of work: a failure undoes that manifest's writes and ends the run,
// the manifests before it keep theirs.
#include <string>
#include <vector>

#include "edoc/common/U_eDocCondutorMDFe.h"
#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocEmailDocumento.h"
#include "edoc/common/U_eDocImpressao.h"
#include "edoc/common/U_eDocObservacao.h"
#include "edoc/common/U_eDocVerificacoes.h"
#include "edoc/manager/U_eDoc.h"
#include "edoc/manager/U_eDocCancelamento.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/net/url.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

using gerenciador::Documento;

bool mdfev_Contem(const std::string& texto, const char* parte) { return texto.find(parte) != std::string::npos; }

}  // namespace

// cancelarMDFe, encerrarMDFe and enviarEmailMDFe use the three queries as already created, so this
// has to run before any of them.
void TF_eDoc::ConstroiMDFeEventos() {
    Q_CancelamentoMDFe = CriaConsultaCancelamentoMDFe(this);
    Q_EncerramentoMDFe = CriaConsultaEncerramentoMDFe(this);
    // The invoicing addresses of the manifest's parties: the recipients of
    // its CT-e, of its NF-e and of its documents outside the system, and
    // its issuer.
    Q_MDFeEmail = CriaConsulta(this, "Q_MDFeEmail");
    // The SQL text is set once; each send only supplies another ID_MDFE and reopens the query.
    Q_MDFeEmail->SQL.SetText(sqlEmailsMDFe("E.*"));

    ui::Panel* painel = desenho::Painel(this, TabSheetMDFe, "pnlObservacaoMDFe", ui::Align::alBottom, 32);
    btnObservacaoMDFe = desenho::Botao(this, painel, "btnObservacaoMDFe", "Observações", "", 4, 4, 90, 25);
    btnObservacaoMDFe->OnClick = ui::Bind(this, &TF_eDoc::btnObservacaoMDFeClick);
}

// ---- resolve

void TF_eDoc::resolverMDFeFacade(db::Query* selecao) {
    RichProgresso->Clear();
    // Emission form 1 is the normal mode. Under any other code the run ends with a warning, before
    // a manifest is consulted or its situation touched.
    if (obterFormaEmissaoMDFe().codigo != 1) {
        AvisoDocumento("Atenção! Somente é possível utilizar o Resolve no modo Normal!");
        return;
    }
    executaRemarcandoMDFe(selecao, [this, selecao] {
        if (!validarSelecaoOperacaoMDFe("R")) return false;
        // Unlike the cancellation and the closing, one manifest's failure does not end this loop:
        // resolverMDFe writes the error to the log and returns, and the next one is tried. Only an
        // EAbort gets out of it.
        for (selecao->First(); !selecao->Eof(); selecao->Next()) {
            resolverMDFe(Numero(selecao->FieldByName("ID_MDFE")), TextoAparado(selecao->FieldByName("CHAVE_ACESSO")));
            exibirLog("", ui::clBlack);
        }
        return true;
    });
}

// Asks the manager for the manifest's present situation first and requests a resolve only when
// that answer leaves it open. With "REJEITADA" the resolve is sent and its outcome replaces r;
// with "A" nothing is sent and the consulted answer itself goes on to tratarRetornoMDFe. After a
// logged failure the caller gets r as far as it had been filled.
TRetornoManager TF_eDoc::resolverMDFe(double id, const std::string& chave) {
    TRetornoManager r;
    try {
        exibirLog("Consultando MDFe ...", ui::clBlack);
        r = consultarMDFe(chave, id);
        r.id_documento = id;
        // A reference into r, not a copy: it follows r when processarRetornoMDFe's result is
        // assigned below, so it is meant for this condition only.
        const std::string& s = r.situacao;
        if (s == "P" || s.empty() || s == "REGISTRADA" || s == "ENVIADA" || s == "REJEITADA") {
            exibirLog("Setando parâmetros ...", ui::clBlack);
            exibirLog("Resolvendo MDFe...", ui::clBlack);
            // A request that never got its answer says nothing of the
            // manifest: it stays in processing and at the manager.
            const std::string resposta = executa(gerenciador::resolve(Documento::MDFe, chave));
            // The number is looked up only to label the log entry.
            const std::string numero =
                ValorConsulta("SELECT NUMERO_MDFE FROM KORVA_FIS.MDFE WHERE ID_MDFE = :ID_MDFE",
                              {{"ID_MDFE", rtl::Variant(id)}})
                    .AsString();
            // Recorded before the answer is validated, so that a refusal is kept in the log as
            // well. The entry takes at most the first 1800 characters of the answer.
            Registra_Log_Retorno("F_eDoc", "insert",
                                 rtl::Trim("Resolve MDFE - " + numero + " - " + rtl::Copy(resposta, 1, 1800)));
            // This inner try covers the validation alone, which is what separates a refusal by the
            // manager from a request that failed on its way. Moving executa inside would send a
            // manifest back to typing on a mere loss of connection.
            try {
                validaException(resposta);
            } catch (const rtl::EAbort&) {
                // An abort is not a refusal, so it must pass before the general handler puts the
                // manifest back to typing.
                throw;
            } catch (const std::exception& e) {
                // The manager refused it: back to typing, and off the
                // manager unless it did not hold the manifest at all.
                setarSituacaoMDFeDigitacao(id);
                if (!mdfev_Contem(e.what(), "HandleNotFoundException")) descartarMDFe(chave);
                // Leaves for the outer handler, which shows the text in red; the processing of the
                // return further down is skipped.
                throw rtl::Exception(e.what());
            }
            r = processarRetornoMDFe(id, chave, true, "", "");
        } else if (r.descricaoRetorno.empty()) {
            // A stand-by text, used only when the consulted situation needed no resolve and came
            // without a description of its own.
            r.descricaoRetorno = "MDFe Resolvido, faça as correções e transmita novamente";
        }
        exibirLog("Processando retorno...", ui::clBlack);
        tratarRetornoMDFe(r, true);
        exibirRetornoMDFe(r);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(e.what(), ui::clRed);
    }
    return r;
}

// ---- cancellation

void TF_eDoc::verificaSelecaoCancelamentoMDFe(db::Dataset& s) {
    // gerenciaCancelamentoMDFe hands this field to the dialog, so the check belongs before it in
    // the order of calls.
    validaReimpressao = "0";
    RecusaCancelamentoManifestos(s);
}

// One dialog serves the whole selection: the same justification is sent and stored for each
// manifest in it. Nothing is sent unless vCancelamentoConfirmado is set once the dialog has
// closed.
void TF_eDoc::gerenciaCancelamentoMDFe(db::Dataset& s) {
    Q_ParametrosVendas->Close();
    Q_ParametrosVendas->ParamByName("CODIGO_EMPRESA").SetValue(rtl::Variant(static_cast<double>(codigoEmpresa())));
    Q_ParametrosVendas->Open();
    if (F_eDocCancelamento) {
        F_eDocCancelamento->MemoJustificativaCancelamento->Clear();
        F_eDocCancelamento->validaReimpressao(validaReimpressao);
        F_eDocCancelamento->ShowModal();
    }
    if (!vCancelamentoConfirmado) return;
    // The ids are copied out before the first event, so the run depends neither on the dataset's
    // cursor nor on its rows while the manifests' situations change.
    std::vector<double> ids;
    for (s.First(); !s.Eof(); s.Next()) ids.push_back(Numero(s.FieldByName("ID_MDFE")));
    for (double id : ids) cancelarMDFe(id);
    // Reached only when all the ids went through. If the second of three fails, its exception
    // skips the third and this call too.
    remarcarSelecionadosMDFe(s);
}

// Cancels one manifest: opens its data, marks it as in processing, sends the event and stores the
// accepted answer. A false from AbreManifestoAutorizado leaves it untouched and lets the run go on
// to the next id.
void TF_eDoc::cancelarMDFe(double id) {
    if (!AbreManifestoAutorizado(*Q_CancelamentoMDFe, id, "cancelar")) return;
    // In processing until the manager's answer is stored: a failure leaves
    // it for the resolve.
    setarSituacaoMDFeProcessamento(id);
    // Emptied so that the message of the manifest before does not remain if this one fails before
    // its answer is read.
    vMensagemRetornoMDFe.clear();
    if (!vCancelamentoConfirmado) return;
    exibirLog("Configurando Cancelamento...", ui::clBlack);
    try {
        // Begins after the manifest was marked as in processing, so that this mark is not part of
        // what a failure undoes here.
        TransacaoComando transacao(db::Database::Get("Data_Base"));
        const gerenciador::Requisicao pedido =
            gerenciador::cancelaMDFe(TextoAparado(Q_CancelamentoMDFe->FieldByName("CHAVE_ACESSO")),
                                     vJustificativaCancelamento, Texto(Q_CancelamentoMDFe->FieldByName("DATA_HORA_EVENTO")));
        exibirLog("Carregando dados Cancelamento...", ui::clBlack);
        exibirLog("Recebendo Retorno...", ui::clBlack);
        const std::string resposta = executa(pedido);
        validaException(resposta);
        // Both tells a refusal, by throwing, and writes the cancellation. It has to stay ahead of
        // Confirma, so that only a registered event is confirmed.
        validaRetornoCancelamentoMDFe(resposta, id);
        transacao.Confirma();
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(e.what());
    }
}

namespace {

// The manager's answer to an MDF-e event: protocol, answer code and the
// authority's text, between delimiters; 135 registers the event.
struct RetornoEventoMDFe {
    std::string protocolo, codigo, texto;
    bool aceito() const { return codigo == "135"; }
};

// Cuts the answer at the first two delimiters and leaves the rest whole. With "|" as delimiter,
// "93|135|Evento registrado|ok" gives protocol "93", code "135" and text "Evento registrado|ok".
// An answer without a delimiter lands entirely in the protocol, the code stays empty and aceito()
// is false.
RetornoEventoMDFe LeRetornoEventoMDFe(const std::string& resposta, const std::string& delimitador) {
    std::string resto = rtl::Trim(resposta);
    // Takes the next field off the front of resto, so the order of the calls below is the order of
    // the fields in the answer. An empty delimiter is tested apart because find would match it at
    // position 0 and yield nothing but empty fields.
    auto campo = [&] {
        const size_t p = delimitador.empty() ? std::string::npos : resto.find(delimitador);
        std::string c = p == std::string::npos ? resto : resto.substr(0, p);
        resto = p == std::string::npos ? std::string() : resto.substr(p + delimitador.size());
        return c;
    };
    RetornoEventoMDFe r;
    r.protocolo = rtl::Trim(campo());
    r.codigo = rtl::Trim(campo());
    r.texto = resto;
    return r;
}

}  // namespace

// Reads the answer to a cancellation and stores it, or throws when the code is not 135. It opens
// no transaction itself and relies on the one cancelarMDFe holds.
std::string TF_eDoc::validaRetornoCancelamentoMDFe(const std::string& resposta, double id) {
    const RetornoEventoMDFe retorno = LeRetornoEventoMDFe(resposta, delimitador);
    const std::string& protocolo = retorno.protocolo;
    const std::string& codigo = retorno.codigo;
    const std::string& resto = retorno.texto;
    // Kept before the code is tested, so the authority's text is available after a refusal too.
    vMensagemRetornoMDFe = resto;
    // Without a text the whole answer becomes the message: "93|999" with "|" as delimiter has no
    // third field, so the clerk sees "93|999".
    if (!retorno.aceito()) throw rtl::Exception(resto.empty() ? resposta : resto);
    // Protocol, justification, user and situation change in one statement, so a manifest is not
    // found in 'C' without its cancellation data. USER is the account of the database session.
    ExecutaComando(
        "BEGIN UPDATE KORVA_FIS.MDFE SET NUMERO_PROTOCOLO_CANCELAMENTO = :PROTOCOLO,"
        " JUSTIFICATIVA_CANCELAMENTO = :JUSTIFICATIVA, USUARIO_CANCELAMENTO = TRIM(USER), SITUACAO_MDFE = 'C'"
        " WHERE ID_MDFE = :ID_MDFE; END;",
        {{"PROTOCOLO", rtl::Variant(protocolo)},
         {"JUSTIFICATIVA", rtl::Variant(vJustificativaCancelamento)},
         {"ID_MDFE", rtl::Variant(id)}});
    exibirLog("", ui::clGreen);
    exibirLog(resto, ui::clGreen);
    // At this point the code can only be "135"; the others have thrown.
    return codigo;
}

// ---- closing

void TF_eDoc::btnEncerraClick(ui::Component*) {
    // Each closing confirms its own transaction, hence the guard against one already open before
    // the run starts.
    if (semTransacaoAbertaParaEnvio("encerrar")) encerrarFacade();
}

void TF_eDoc::encerrarFacade() {
    if (!abaMDFeAtiva()) return;
    if (ui::MessageDlg("Deseja realmente Encerrar esta(s) MDFe(s)?", ui::MsgDlgType::mtConfirmation, ui::mbYesNo) !=
        ui::mrYes)
        return;
    // Declared before the buttons are disabled, so they come back on each way out from here, an
    // abort included.
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true); });
    try {
        RichProgresso->Clear();
        habilitarBotoes(false);
        gerenciaEncerramentoMDFe(*selecionarMDFe());
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The failure skipped the marking at the end of gerenciaEncerramentoMDFe, so it is done
        // here. Manifests closed earlier in the run keep their new situation.
        remarcarSelecionadosMDFe(*selecionarMDFe());
        exibirLog("", ui::clRed);
        exibirLog(e.what(), ui::clRed);
    }
}

void TF_eDoc::gerenciaEncerramentoMDFe(db::Dataset& s) {
    std::vector<double> ids;
    for (s.First(); !s.Eof(); s.Next()) ids.push_back(Numero(s.FieldByName("ID_MDFE")));
    // An exception from one manifest ends the loop; the ids after it are not sent.
    for (double id : ids) encerrarMDFe(id);
    remarcarSelecionadosMDFe(s);
}

// Sends the closing event, then consults the manifest and lets that second answer decide what is
// stored. An exception leaves the transaction unconfirmed and passes on to encerrarFacade.
void TF_eDoc::encerrarMDFe(double id) {
    if (!AbreManifestoAutorizado(*Q_EncerramentoMDFe, id, "encerrar")) return;
    db::Query& q = *Q_EncerramentoMDFe;
    exibirLog("Configurando Encerramento...", ui::clBlack);
    try {
        TransacaoComando transacao(db::Database::Get("Data_Base"));
        const std::string chave = TextoAparado(q.FieldByName("CHAVE_ACESSO"));
        // The closing place is the issuer's state and municipality.
        const gerenciador::Requisicao pedido = gerenciador::encerraMDFe(
            chave, Texto(q.FieldByName("DATA_HORA_EVENTO")), TextoAparado(q.FieldByName("NUMERO_PROTOCOLO")),
            Texto(q.FieldByName("DATA_ENCERRAMENTO_MDFE")), Texto(q.FieldByName("EMITENTE_UF_CODIGO_IBGE")),
            Texto(q.FieldByName("EMITENTE_MUNICIPIO_CODIGO")));
        exibirLog("Carregando dados Encerramento...", ui::clBlack);
        exibirLog("Recebendo Retorno...", ui::clBlack);
        const std::string resposta = executa(pedido);
        validaException(resposta);
        // The clerk reads the authority's words: green when the event was
        // registered; a refusal is told by the query below.
        const RetornoEventoMDFe evento = LeRetornoEventoMDFe(resposta, delimitador);
        if (evento.aceito()) exibirLog(evento.texto, ui::clGreen);
        exibirLog("Processando retorno...", ui::clBlack);
        // The query has the last word: a manifest the authority already holds
        // closed is stored closed even when this event was refused.
        TRetornoManager r = consultarMDFe(chave, id);
        // Set before r is handed on, so that the storing and the display below know which manifest
        // it belongs to.
        r.id_documento = id;
        if (r.situacao == "E") setarSituacaoMDFeEncerrado(r);
        // Only a refused event together with a situation other than "E" is an error. An accepted
        // event whose query does not yet say "E" stores no closing and shows what the query
        // returned. A refusal with neither text nor code reads "(código vazio)", one with code 999
        // and no text "(código 999)".
        if (r.situacao != "E" && !evento.aceito())
            throw rtl::Exception("O encerramento da MDFe " + r.numero_documento + " não foi aceito: " +
                                 (evento.texto.empty() ? "o gerenciador não informou o motivo (código " +
                                                             (evento.codigo.empty() ? std::string("vazio") : evento.codigo) + ")."
                                                       : evento.texto));
        exibirRetornoMDFe(r);
        transacao.Confirma();
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The transaction's scope has already ended when a handler runs, so it is not held open
        // while the dialog waits for the clerk. The red message the dialog speaks of is written by
        // encerrarFacade once the exception below reaches it.
        ui::MessageDlg("Ocorreu um erro durante o Encerramento da MDFe.\rVerifique a mensagem destacada em vermelho no "
                       "campo \"Progresso\" !",
                       ui::MsgDlgType::mtError, ui::mbOK);
        throw rtl::Exception(e.what());
    }
}

// ---- driver inclusion

void TF_eDoc::btnInserirCondutorClick(ui::Component*) {
    if (!semTransacaoAbertaParaEnvio("incluir o condutor")) return;
    db::Query* selecao = selecionarMDFe();
    // The inclusion itself works through these callbacks and needs no access to the form. They
    // capture this and serve only for the duration of the call below.
    CondutorMDFeTela tela;
    tela.log = [this](const std::string& texto, ui::TColor cor) { exibirLog(texto, cor); };
    tela.limpaLog = [this] { RichProgresso->Clear(); };
    tela.aviso = AvisoDocumento;
    // Gives back only an answer that passed validaException; an error from the manager reaches the
    // inclusion as an exception, not as a text to be examined.
    tela.envia = [this](const gerenciador::Requisicao& pedido) {
        const std::string resposta = executa(pedido);
        validaException(resposta);
        return resposta;
    };
    try {
        incluirCondutorMDFe(*selecao, tela);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(e.what(), ui::clRed);
    }
}

// ---- e-mail

void TF_eDoc::verificaSelecaoReenviarEmailMDFe(db::Dataset& s) {
    RecusaManifestosForaDasSituacoes(s, {"A", "C"}, "Para a(s) mdfe(s) ",
                                     " selecionada(s) não é permitido envio de email! Somente é permitido enviar "
                                     "e-mail de MDFes Autorizadas ou Canceladas! ");
}

// The result tells whether the MDF-e tab was the active one, not whether anything was sent: a "no"
// in the dialog also returns true. A refused selection leaves as an exception before the question
// is asked.
bool TF_eDoc::reenviarEmailFacadeMDFe() {
    if (!abaMDFeAtiva()) return false;
    verificaSelecaoReenviarEmailMDFe(*selecionarMDFe());
    if (ui::MessageDlg("Deseja reenviar o email da MDFe?", ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return true;
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true); });
    RichProgresso->Clear();
    habilitarBotoes(false);
    gerenciaReenvioEmailsMDFe(*selecionarMDFe());
    return true;
}

// A failed send is logged inside enviarEmailMDFe, so the manifests after it still get theirs; only
// an abort stops the walk.
void TF_eDoc::gerenciaReenvioEmailsMDFe(db::Dataset& s) {
    for (s.First(); !s.Eof(); s.Next())
        enviarEmailMDFe(TextoAparado(s.FieldByName("CHAVE_ACESSO")), Numero(s.FieldByName("ID_MDFE")),
                        Texto(s.FieldByName("NUMERO_MDFE")));
}

void TF_eDoc::enviarEmailMDFe(const std::string& chave, double id, const std::string& numero) {
    exibirLog("Configurando envio de email...", ui::clBlack);
    exibirLog("Carregando parâmetros...", ui::clBlack);
    try {
        ReabrePor(Q_MDFeEmail, "ID_MDFE", rtl::Variant(id));
        // One request per address. A failure at the second of three addresses skips the third,
        // while the first has already gone out. A manifest without addresses sends nothing and
        // gives no error.
        for (Q_MDFeEmail->First(); !Q_MDFeEmail->Eof(); Q_MDFeEmail->Next()) {
            const std::string endereco = TextoAparado(Q_MDFeEmail->FieldByName("EMAIL"));
            // The copies are empty and give no line; the whole text is
            // encoded as the manager reads it.
            gerenciador::Requisicao pedido;
            pedido.Post = true;
            pedido.Caminho = gerenciador::Prefixo(Documento::MDFe) + "email";
            pedido.CorpoInteiro = true;
            pedido.Corpo = net::FormEncode(gerenciador::Linhas(
                {"EmailDestinatario=" + endereco, "ChaveNota=" + chave,
                 "Assunto=Envio de Manifesto Eletrônico de Documentos Fiscais",
                 "Texto=Segue em anexo o XML e o PDF do Manifesto Eletrônico de Documentos Fiscais", "AnexaPDF=1"}));
            exibirLog("Enviando email...", ui::clBlack);
            const std::string resposta = executa(pedido);
            exibirLog("Recuperando retorno...", ui::clBlack);
            validaException(resposta);
            exibirLog(rtl::Trim(resposta) + "! MDFe: " + numero + " ! Destinatário :" + endereco, ui::clGreen);
        }
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        habilitarBotoes(true);
        exibirLog(e.what(), ui::clRed);
    }
}

// ---- XML export

void TF_eDoc::verificaSelecaoExportaXMLMDFe(db::Dataset& s) {
    RecusaManifestosForaDasSituacoes(s, {"A", "C"}, "O(s) MDFe(s) ",
                                     " selecionado(s) não podem ser exportados! Somente é permitido exportar XML de "
                                     "MDFes Autorizados ou Cancelados! ");
}

bool TF_eDoc::exportarXmlFacadeMDFe() {
    if (!abaMDFeAtiva()) return false;
    // Set up ahead of the check and the dialogs, so a refusal, a "no" or a closed folder choice
    // also leaves the buttons enabled.
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true); });
    verificaSelecaoExportaXMLMDFe(*selecionarMDFe());
    if (ui::MessageDlg("Deseja realmente Exportar o XML?", ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return true;
    habilitarBotoes(false);
    std::string pasta;
    // Giving up the folder choice ends the export without a message; true still means that this
    // tab took the command.
    if (!ui::SelectDirectory("Selecione a pasta", "", pasta) || pasta.empty()) return true;
    RichProgresso->Clear();
    try {
        db::Query* selecao = selecionarMDFe();
        for (selecao->First(); !selecao->Eof(); selecao->Next())
            exportarXmlMDFe(TextoAparado(selecao->FieldByName("CHAVE_ACESSO")), pasta);
        // Written only when each selected manifest went through: the first failure leaves the
        // loop, and the files saved before it stay in the folder.
        exibirLog("Xml gerado com Sucesso no caminho: " + pasta, ui::clGreen);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog("", ui::clRed);
        exibirLog(e.what(), ui::clRed);
    }
    return true;
}

void TF_eDoc::exportarXmlMDFe(const std::string& chave, const std::string& pasta) {
    exibirLog("Recuperando XML", ui::clBlack);
    // The request is passed as a function so that it is built inside exportaXmlManager's try,
    // where a failure to build it is reported like the others.
    exportaXmlManager([&chave] { return gerenciador::xml(Documento::MDFe, chave); },
                      [&](const std::string& xml) {
                          // A forward slash between folder and name, whatever the folder ends in.
                          const std::string arquivo = pasta + "/" + NomeArquivoChave(chave, ".xml");
                          rtl::WriteFileBytes(arquivo, xml);
                          // Registered after the write, so a file whose write threw is not listed
                          // as generated.
                          RegistraArquivoGerado(arquivo);
                      });
}

// Fetches, validates and hands the answer to grava under one handler, so an error in writing the
// file is told the same way as one from the manager. With "disco cheio" as the cause, both the
// dialog and the caller's red log line carry "Problemas ao exportar XML!" followed by that cause.
void TF_eDoc::exportaXmlManager(const std::function<gerenciador::Requisicao()>& pedido,
                                const std::function<void(const std::string&)>& grava) {
    try {
        const std::string resposta = executa(pedido());
        validaException(resposta);
        grava(resposta);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        const std::string texto = std::string("Problemas ao exportar XML!\r") + e.what();
        ui::MessageDlg(texto, ui::MsgDlgType::mtError, ui::mbOK);
        habilitarBotoes(true);
        throw rtl::Exception(texto);
    }
}

// ---- observations

void TF_eDoc::verificaSelecaoObservacoesMDFe(db::Dataset& s) {
    // The row count is needed beside the list: an empty list alone would not tell a selection with
    // no rows from one entirely in typing.
    int linhas = 0;
    const std::string fora = ManifestosForaDasSituacoes(s, {"D"}, ",", linhas);
    if (linhas == 0) Recusa("Selecione um mdfe para prosseguir!", ui::MsgDlgType::mtWarning);
    if (!fora.empty()) Recusa("Somente é permitido alterar observações de MDFe em digitaçao!", ui::MsgDlgType::mtWarning);
}

void TF_eDoc::btnObservacaoMDFeClick(ui::Component*) {
    verificaSelecaoObservacoesMDFe(*selecionarMDFe());
    db::Query* selecao = selecionarMDFe();
    // The check has walked the same selection, so the cursor is put back on the first row before
    // its fields are read.
    selecao->First();
    // Only the first ticked manifest's text is shown and written.
    mostrarObservacoes(this, this, *Q_Observacoes, DS_Observacoes.get(), rtl::Null(), rtl::Null(),
                       rtl::Variant(Numero(selecao->FieldByName("ID_MDFE"))), Texto(selecao->FieldByName("SITUACAO_MDFE")));
}

// ---- DAMDFE preview

void TF_eDoc::previewMDFe() {
    // Sorts the selection into manifests to print and manifests to skip, fetches one PDF for each
    // of the former and merges them at the end. An error in any fetch leaves before the notices
    // and the merge.
    habilitarBotoes(false);
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true); });
    db::Query* selecao = selecionarMDFe();
    if (selecao->IsEmpty()) {
        AvisoDocumento("Nenhum Documento Selecionado para ser Impresso!");
        return;
    }
    try {
        std::string pulados;
        std::vector<std::string> arquivos;
        for (selecao->First(); !selecao->Eof(); selecao->Next()) {
            const std::string situacao = Texto(selecao->FieldByName("SITUACAO_MDFE"));
            // A manifest in contingency is printed whatever its situation.
            if (situacao != "E" && situacao != "A" && situacao != "C" &&
                Numero(selecao->FieldByName("FORMA_EMISSAO")) == 1) {
                // With emission form 1, a manifest in "D" is skipped; in "D" with another form it
                // is fetched. Two skipped numbers read "12, 15" in the notice.
                pulados += (pulados.empty() ? "" : ", ") + Texto(selecao->FieldByName("NUMERO_MDFE"));
                continue;
            }
            const std::string chave = TextoAparado(selecao->FieldByName("CHAVE_ACESSO"));
            // Named by the access key, which keeps the files of different manifests apart until
            // they are merged.
            arquivos.push_back(baixarPdfManager(gerenciador::imprimePdfMDFe(chave), chave + ".pdf"));
        }
        const std::string aviso = "Os Documentos " + pulados +
                                  " não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!";
        // The selection is not empty here and each row was either fetched or skipped, so no files
        // means that all were skipped and the notice has numbers to show.
        if (arquivos.empty())
            AvisoDocumento(aviso);
        else if (!pulados.empty())
            AvisoDocumento(aviso + "\r" + "OS outros Documentos Selecionados foram impressos!");
        if (!arquivos.empty()) entregarPdfsMesclados(arquivos, "MDFe", false);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // What was fetched stays in the temporary folder and is not opened.
        exibirLog(e.what(), ui::clRed);
    }
}

}  // namespace korva
