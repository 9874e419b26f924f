// "Cancela" on the in-process screen: the checks of the selection, and the
// cancellation of one NF-e, NFC-e or CT-e by the authority's cancellation
// event sent through the screen's components.
//
// Each document's cancellation is one unit of work on the host's
// connection (a savepoint of the caller's when a transaction is open): the
// server's cancellation of the document runs once inside it, before the
// event, and the unit is kept only when the authority cancelled the
// document; a refusal undoes it. The note is in processing ("P") while the
// event is out; a refusal, or an event that never reached the authority (no
// connection, TLS refused, a time-out before the request was written, a
// message refused before the send), puts it back as it was (authorised).
// Only an event that may have reached the authority without its answer
// coming back leaves it in processing, for the resolve command to ask the
// authority by its key. The note's cancelled state is written in the same
// unit, so a note is cancelled with its server side or not at all.
#include <fstream>
#include <sstream>
#include <string>

#include "edoc/common/U_eDocVerificacoes.h"
#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocPosEnvio.h"
#include "edoc/common/U_eDocVerificacoesCancelamento.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/db/database.h"
#include "platform/fiscal/cancelamento.h"
#include "platform/fiscal/servicos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// Why a document stays in processing after its event went out unanswered.
std::string PendenteDeResposta(const std::string& documento) {
    return "O pedido de cancelamento " + documento +
           " pode ter chegado à SEFAZ sem que a resposta voltasse: o documento fica em processamento. Use \"Resolve\" "
           "para consultar a situação pela chave de acesso.";
}

std::string LeArquivoCancelamentoNativo(const std::string& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    if (!in) return "";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

void TF_eDoc_Nativo::ConstroiConsultasCancelamento() {
    // The event goes with the authorisation protocol; an NFC-e's coupon is
    // cancelled with it.
    Q_cancelamento = CriaConsultaCancelamentoNFe(
        this,
        ", NVL(NF.NUMERO_PROTOCOLO, NF.PROTOCOLO_AUTORIZACAO) NUMERO_PROTOCOLO, NVL(NS.ESPECIE, NF.ESPECIE) ESPECIE,"
        " CP.ID_CUPOM",
        "  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NF.CODIGO_EMPRESA"
        "  LEFT JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL"
        "  LEFT JOIN KORVA_PDV.CUPOM CP ON CP.ID_CUPOM = NS.ID_CUPOM");
    Q_CancelamentoCTe = CriaConsultaCancelamentoCTe(this, "Q_CancelamentoCTe");
}

void TF_eDoc_Nativo::dadosCancelamento(const std::string& justificativa, const std::string& motivo, int reimprime,
                                       int id_recepcao_produto, int sequencial_pedido_destino,
                                       bool cancelamento_nota) {
    vDadosCancelamento.justificativa = justificativa;
    vDadosCancelamento.motivo = motivo;
    vDadosCancelamento.reimprimeNota = reimprime;
    vDadosCancelamento.idRecepcaoFisica = id_recepcao_produto;
    vDadosCancelamento.sequencialPedidoDestino = sequencial_pedido_destino;
    vCancelamentoConfirmado = cancelamento_nota;
}

TRetornoManager TF_eDoc_Nativo::validaRetornoCancelamento(const TRetornoManager& retorno, const std::string&, double) {
    vMensagemCancelamentoNFe = retorno.descricaoSituacao;
    return TRetornoManager{};
}

// ---- selection checks

void TF_eDoc_Nativo::verificaSelecaoCancelamento(db::Dataset& selecao) {
    vTipoDocumentoCancelamento = "0";
    vNotasForaCancelamento.clear();
    const bool emScan = VerificaCancelamentoDocumentos(
        selecao,
        [this](db::Dataset& nota) {
            if (NotaForaDoCancelamentoPorDevolucao(nota, vNotasForaCancelamento)) return false;
            if (Texto(nota.FieldByName("TIPO_DOCUMENTO")) == "1") vTipoDocumentoCancelamento = "1";
            return true;
        },
        "nota(s)", "notas fiscais", "nota");
    // A note sent in SCAN is cancelled in SCAN only; no mode of this screen
    // is SCAN, so such a note is refused here.
    recusaCancelamentoForaDoScan(emScan, obterFormaEmissao(), "NFe");
    recusaCancelamentoBloqueado();
}

void TF_eDoc_Nativo::verificaSelecaoCancelamentoCTe(db::Dataset& selecao) {
    vTipoDocumentoCancelamento = "0";
    const bool emScan = VerificaCancelamentoDocumentos(
        selecao, [](db::Dataset&) { return true; }, "CTe(s)", "CTe", "CTe");
    recusaCancelamentoForaDoScan(emScan, obterFormaEmissaoCTe(), "CTe");
}

// ---- one NF-e or NFC-e

void TF_eDoc_Nativo::cancelarNFe(double id_nota_fiscal) {
    ReabrePor(Q_cancelamento, "id_nota_fiscal", rtl::Variant(id_nota_fiscal));
    if (!DocumentoCancelavel(*Q_cancelamento, *Q_MDFeDocumentos, 0, id_nota_fiscal)) return;
    const bool nfce = FIs_NFCe && spdNFCe;
    const std::string situacaoAnterior = TextoAparado(Q_cancelamento->FieldByName("SITUACAO"));
    if (!nfce) setarSituacaoProcessamento(id_nota_fiscal);
    vMensagemCancelamentoNFe.clear();
    if (!vCancelamentoConfirmado) return;

    exibirLog("Configurando Cancelamento...", ui::clBlack);
    const std::string chave = TextoAparado(Q_cancelamento->FieldByName("CHAVE_ACESSO"));
    bool respondido = false;
    try {
        TransacaoPontoSalvo transacao(db::Database::Get("Data_Base"), "CANCELAMENTO_NFE");
        exibirLog("Carregando dados Cancelamento...", ui::clBlack);
        exibirLog("Recebendo Retorno...", ui::clBlack);
        const rtl::TDateTime agora = DataHoraServidor();
        // The event's moment in the zone of the issuer's state.
        const MomentoUF momento = momentoServidorUF(nfce ? spdNFCe->UF() : spdNFe->UF());
        const std::string& dataHora = momento.dataHora;
        const std::string& fuso = momento.fuso;
        const std::string protocolo = TextoAparado(Q_cancelamento->FieldByName("NUMERO_PROTOCOLO"));
        std::string resposta;
        if (nfce) {
            marcarCupomCancelado(rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", agora), vDadosCancelamento.justificativa,
                                 Texto(ValorConsulta("SELECT TRIM(USER) FROM DUAL", {})),
                                 Numero(Q_cancelamento->FieldByName("ID_CUPOM")));
            resposta = fiscal::CancelarNF(*spdNFCe, chave, protocolo, vDadosCancelamento.justificativa, dataHora, 1,
                                          fuso, "1");
        } else {
            cancelarNFeBanco(static_cast<int>(id_nota_fiscal),
                             Q_cancelamento->FieldByName("DATA_CANCELAMENTO_NFE").AsDateTime());
            resposta = fiscal::CancelarNFeEvento(*spdNFe, chave, protocolo, vDadosCancelamento.justificativa, dataHora,
                                                 1, fuso, "1");
        }
        respondido = true;
        TRetornoManager evento;
        lerRetornoEnvioEvento(resposta, evento);

        // The authority's own situation of the key says whether the note is
        // cancelled; when it cannot be had, the event's "135" stands in.
        TRetornoManager consulta;
        std::string ultima = resposta;
        try {
            const std::string situacao =
                nfce ? fiscal::ConsultarNF(*spdNFCe, chave) : fiscal::ConsultarNF(*spdNFe, chave);
            ultima = situacao;
            TRetornoManager lido;
            lerRetornoConsultaSituacao(situacao, lido);
            consulta = interpretarRetornoSefaz(lido, id_nota_fiscal);
        } catch (const rtl::EAbort&) {
            throw;
        } catch (const std::exception&) {
            if (ultima.find("135") != std::string::npos) {
                std::string inf = ultima;
                const size_t ini = inf.find("<infEvento>");
                const size_t fim = inf.find("</infEvento>");
                if (ini != std::string::npos && fim != std::string::npos && fim > ini)
                    inf = inf.substr(ini, fim + 12 - ini);
                consulta = TRetornoManager{};
                consulta.id_documento = id_nota_fiscal;
                consulta.protocoloCancelamento = extrairValorTag(inf, "<nProt", "</nProt");
                consulta.situacao =
                    situacaoPorCodigoSefaz(rtl::StrToIntDef(rtl::Trim(extrairValorTag(inf, "<cStat", "</cStat")), 0));
                consulta.descricaoSituacao = extrairValorTag(inf, "<xMotivo", "</xMotivo");
                consulta.descricaoRetorno = consulta.descricaoSituacao;
                consulta.dataCancelamento =
                    DataHoraBanco(extrairValorTag(inf, "<dhRegEvento", "</dhRegEvento"));
            }
        }
        const std::string xmlEvento =
            LeArquivoCancelamentoNativo(fiscal::ArquivoCancelamento(nfce ? static_cast<fiscal::TspdComponenteFiscal&>(*spdNFCe)
                                                                          : *spdNFe,
                                                                     chave));
        if (consulta.situacao == "C") {
            // The NF-e's server side ran before the event; the NFC-e's runs here.
            if (nfce)
                cancelarNFeBanco(static_cast<int>(id_nota_fiscal),
                                 Q_cancelamento->FieldByName("DATA_CANCELAMENTO_NFE").AsDateTime());
            GravaNFeCancelada(id_nota_fiscal, consulta.protocoloCancelamento,
                              DataHoraBanco(consulta.dataCancelamento), xmlEvento);
            transacao.Confirma();
            supplierPayCancelarFaturamento(id_nota_fiscal);
            exibirLog("", ui::clGreen);
            exibirLog(consulta.descricaoRetorno, ui::clGreen);
        } else {
            // Refused: the authority keeps the note authorised, and so does the store.
            transacao.Desfaz();
            if (!nfce) restaurarSituacaoNota(id_nota_fiscal, situacaoAnterior);
            exibirLog("", ui::clRed);
            exibirLog(evento.descricaoRetorno, ui::clRed);
        }
        vMensagemCancelamentoNFe.clear();
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        const std::string texto = e.what();
        // Once answered, whatever failed after it is the resolve's to sort out.
        if (!nfce) {
            if (!respondido && !fiscal::PodeTerChegadoASefaz(e)) {
                restaurarSituacaoNota(id_nota_fiscal, situacaoAnterior);
            } else {
                exibirLog("", ui::clRed);
                exibirLog(PendenteDeResposta("da NFe " + TextoAparado(Q_cancelamento->FieldByName("NUMERO_DOCUMENTO"))),
                          ui::clRed);
            }
        }
        falhaCancelamentoNFe(texto);
    }
}

void TF_eDoc_Nativo::setarSituacaoNFeCancelada(double id_nota_fiscal, const std::string& protocoloCancelamento,
                                               const std::string& dataCancelamento, const std::string& xmlDestinatario) {
    try {
        if (!Q_cancelamento->Active() || Q_cancelamento->IsEmpty() ||
            Numero(Q_cancelamento->FieldByName("ID_NOTA_FISCAL")) != id_nota_fiscal)
            ReabrePor(Q_cancelamento, "id_nota_fiscal", rtl::Variant(id_nota_fiscal));
        // A note found cancelled by a send or a resolve: its server side and
        // its state in one unit.
        TransacaoPontoSalvo transacao(db::Database::Get("Data_Base"), "NFE_CANCELADA");
        cancelarNFeBanco(static_cast<int>(id_nota_fiscal),
                         Q_cancelamento->FieldByName("DATA_CANCELAMENTO_NFE").AsDateTime());
        GravaNFeCancelada(id_nota_fiscal, protocoloCancelamento, DataHoraBanco(dataCancelamento),
                          xmlDestinatario);
        transacao.Confirma();
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(e.what());
    }
}

void TF_eDoc_Nativo::marcarCupomCancelado(const std::string& dataHora, const std::string& justificativa,
                                          const std::string& usuario, double id_cupom) {
    ExecutaComando("UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'C',"
                   " CANCELAMENTO_DATA = TO_DATE(:CANCELAMENTO_DATA, 'DD/MM/YYYY HH24:MI:ss'),"
                   " CANCELAMENTO_MOTIVO = :CANCELAMENTO_MOTIVO, CANCELAMENTO_USER = :USUARIO"
                   " WHERE ID_CUPOM = :ID_CUPOM",
                   {{"CANCELAMENTO_DATA", rtl::Variant(dataHora)},
                    {"CANCELAMENTO_MOTIVO", rtl::Variant(justificativa)},
                    {"USUARIO", rtl::Variant(usuario)},
                    {"ID_CUPOM", rtl::Variant(id_cupom)}});
}

// ---- one CT-e

void TF_eDoc_Nativo::setarSituacaoCTeProcessamento(double id_cte) {
    try {
        EmTransacao(db::Database::Get("Data_Base"), [&] {
            ExecutaComando(" begin"
                           " update korva_fis.cte "
                           "    set situacao = 'P' "
                           "       ,usuario_transmissao = TRIM(USER) "
                           "  where id_cte = :id_cte; "
                           " end;",
                           {{"id_cte", rtl::Variant(id_cte)}});
        });
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Problemas ao setar a CTe em processamento\r") + e.what());
    }
}

std::string TF_eDoc_Nativo::validaRetornoCancelamentoCTe(const std::string& p_numero_protocolo,
                                                         const std::string& p_codigo_retorno_sefaz,
                                                         const std::string& p_mensagem_cancelamento,
                                                         const std::string& p_justificativa_cancelamento, double id_cte,
                                                         const std::string& pDataCancelamento) {
    const std::string codigo = rtl::Trim(p_codigo_retorno_sefaz);
    if (codigo != "101" && codigo != "135") throw rtl::Exception(p_mensagem_cancelamento);
    gravarCancelamentoTransporte("CTE", id_cte, p_numero_protocolo, p_justificativa_cancelamento, pDataCancelamento);
    exibirLog("", ui::clGreen);
    exibirLog(p_mensagem_cancelamento, ui::clGreen);
    return p_codigo_retorno_sefaz;
}

void TF_eDoc_Nativo::setarSituacaoCTeCancelado(double id_cte, const std::string&, const std::string& tipo,
                                               const rtl::TStringList* pXmlCancelamento,
                                               const std::string& pDataCancelamento) {
    const std::string xml = pXmlCancelamento ? pXmlCancelamento->Text() : std::string();
    try {
        EmTransacao(db::Database::Get("Data_Base"), [&] {
            ExecutaComando(
                BlocoReplicado("UPDATE KORVA_FIS.CTE C SET C.SITUACAO = 'C',"
                               " C.XML_CANCELAMENTO = NVL(:XML_CANCELAMENTO, C.XML_CANCELAMENTO),"
                               " C.DATA_CANCELAMENTO = NVL(TO_DATE(:DATA_CANCELAMENTO, 'dd/MM/YYYY HH24:MI:ss'),"
                               " C.DATA_CANCELAMENTO)"
                               " WHERE C.ID_CTE = :ID_CTE;"),
                {{"XML_CANCELAMENTO", rtl::Trim(xml).empty() ? rtl::Null() : rtl::Variant(xml)},
                 {"DATA_CANCELAMENTO", rtl::Variant(DataHoraBanco(pDataCancelamento))},
                 {"ID_CTE", rtl::Variant(id_cte)}});
            // A CT-e a resolve found cancelled has not had its server side yet.
            if (tipo == "R")
                ExecutaComando("BEGIN korva_fis.pkg_cte.cancelar_cte(:ID_CTE, SYSDATE, 'C'); END;",
                               {{"ID_CTE", rtl::Variant(id_cte)}});
        });
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Problemas ao setar a CTe Cancelado\r") + e.what());
    }
}

void TF_eDoc_Nativo::cancelarCTe(double id_cte) {
    ReabrePor(Q_CancelamentoCTe, "id_cte", rtl::Variant(id_cte));
    if (!DocumentoCancelavel(*Q_CancelamentoCTe, *Q_MDFeDocumentos, id_cte, 0)) return;
    if (ctePossuiTituloRecebido(id_cte)) {
        AvisoDocumento("Atenção! O CTe não poderá ser cancelado pois existe titulo receber baixado. Por favor "
                       "cancele a baixa do Titulo se quiser continuar o Cancelamento!");
        return;
    }
    const std::string situacaoAnterior = TextoAparado(Q_CancelamentoCTe->FieldByName("SITUACAO"));
    setarSituacaoCTeProcessamento(id_cte);
    vMensagemCancelamentoCTe.clear();
    if (!vCancelamentoConfirmado) return;

    exibirLog("Configurando Cancelamento...", ui::clBlack);
    TransacaoPontoSalvo transacao(db::Database::Get("Data_Base"), "CANCELAMENTO_CTE");
    cancelarCTeBanco(static_cast<int>(id_cte), Texto(Q_CancelamentoCTe->FieldByName("DATA_CANCELAMENTO_CTE")));
    if (documentoEmitidoForaSistema(id_cte) != 0) {
        // Issued outside the system: the authority never had it from here,
        // so the server's cancellation is the whole of it, and it is kept.
        transacao.Confirma();
        exibirLog("CTe " + rtl::IntToStr(static_cast<int64_t>(id_cte)) +
                      " emitido fora do sistema cancelado no banco de dados.",
                  ui::clGreen);
        return;
    }
    TRetornoManager retorno;
    bool respondido = false;
    try {
        exibirLog("Carregando dados Cancelamento...", ui::clBlack);
        exibirLog("Recebendo Retorno...", ui::clBlack);
        const std::string resposta = fiscal::CancelarCTEvento(
            *spdCTe, TextoAparado(Q_CancelamentoCTe->FieldByName("CHAVE_ACESSO")),
            TextoAparado(Q_CancelamentoCTe->FieldByName("PROTOCOLO")), vDadosCancelamento.justificativa,
            momentoServidorUF(spdCTe->UF()).Completo(), "1");
        respondido = true;
        lerRetornoEnvioEvento(resposta, retorno);
        // The CT-e event's answer is an infEvento: its status and reason are
        // where the reader puts them for that shape.
        if (retorno.codigoRetorno.empty()) retorno.codigoRetorno = retorno.situacao;
        if (retorno.descricaoRetorno.empty()) retorno.descricaoRetorno = retorno.descricaoSituacao;
        if (retorno.situacao != "219")
            validaRetornoCancelamentoCTe(retorno.protocoloCancelamento, retorno.codigoRetorno, retorno.descricaoRetorno,
                                         vDadosCancelamento.justificativa, id_cte, retorno.dataCancelamento);
        if (retorno.codigoRetorno != "101" && retorno.codigoRetorno != "135") {
            transacao.Desfaz();
            korva::restaurarSituacaoCTe(id_cte, situacaoAnterior);
            exibirLog("", ui::clRed);
            exibirLog(retorno.situacao == "219" ? retorno.descricaoSituacao : retorno.descricaoRetorno, ui::clRed);
            return;
        }
        setarSituacaoCTeCancelado(id_cte, TextoAparado(Q_CancelamentoCTe->FieldByName("CHAVE_ACESSO")), "N",
                                  &retorno.XML, retorno.dataCancelamento);
        transacao.Confirma();
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        const std::string texto = e.what();
        ui::MessageDlg("Ocorreu um erro durante o cancelamento da CTe.\rVerifique a mensagem destacada em vermelho no "
                       "campo \"Progresso\" !",
                       ui::MsgDlgType::mtError, ui::mbOK);
        transacao.Desfaz();
        // A refusal the answer's check raised, or an event that never left,
        // puts the CT-e back; one that may have arrived unanswered waits for
        // the resolve.
        const bool recusado = respondido && retorno.codigoRetorno != "101" && retorno.codigoRetorno != "135";
        if (recusado || (!respondido && !fiscal::PodeTerChegadoASefaz(e)))
            korva::restaurarSituacaoCTe(id_cte, situacaoAnterior);
        else
            exibirLog(PendenteDeResposta("do CTe " + rtl::IntToStr(static_cast<int64_t>(id_cte))), ui::clRed);
        exibirLog(retorno.descricaoRetorno, ui::clRed);
        throw rtl::Exception(texto);
    }
}

// ---- neighbours of the cancellation

void TF_eDoc_Nativo::cancelarIntegracaoViagem() {
    PassosExecutados.push_back("cancelarIntegracaoViagem");
    // The loads of the cancelled invoices (key 1) whose trip was reported.
    korva::cancelarViagensMonitoramento(RichProgresso, empresaAtiva());
}

}  // namespace korva
