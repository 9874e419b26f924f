// "Envia" on the in-process screen: the selected NF-e converted from their
// TX2 into one batch, signed and sent through the NF-e component, either
// synchronously (one note, technical note "2025.001" in force) or with a
// receipt queried after a wait, or registered in EPEC; each protocol of the
// answer becomes the note's situation. Every note update commits on its
// own: a note is "P" before it goes out, and what the authority answered
// stays stored when a later step fails. A lot the authority refused whole
// (its service stopped, 108/109, or any refusal without protocols), or one
// that never reached it, puts each note back in the situation it had, so it
// can go again at once (in contingency too); only a lot that may have
// arrived unanswered stays in processing, for "Resolve" to ask by key. A
// 204 is resolved by the key: the note is authorised under the authority's
// protocol when the authority holds the same signed content.
#include <string>
#include <utility>
#include <vector>

#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocFaturamento.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "platform/fiscal/conversor_tx2.h"
#include "platform/fiscal/servicos.h"
#include "platform/fiscal/servicos_nfe.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/ini.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// The authority asks for a pause before the first query of a receipt.
constexpr int64_t kEsperaPrimeiraConsulta = 5000;

// The screen shows one work's tab at a time: its tab is the one visible.
bool AbaVisivel(TF_eDoc_Nativo&, ui::TabSheet* aba) { return aba->TabVisible(); }

}  // namespace

// Read from nfeConfig.ini when the screen is created (U_eDoc_Nativo_criacao.cpp).
int TF_eDoc_Nativo::intervaloConsultaSefaz() { return FIntervaloConsultaSefaz; }

int TF_eDoc_Nativo::numeroTentativas() { return FNumeroTentativas; }

// ---- the button and the dispatcher

void TF_eDoc_Nativo::btnEnviaClick(ui::Component*) {
    if (FIs_NFCe) {
        ui::MessageDlg("Atenção! Operação não permitida. O envio de documento NFC-e deve ser feito pelo PDV!",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    if (!semTransacaoAbertaParaEnvio("transmitir")) return;
    validarDataFaturamentoRomaneio();
    habilitarBotoes(false, false);
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true, false); });
    enviarFacade();
    if (AbaVisivel(*this, TabSheetRomaneio)) {
        EnviarEmailTransportadora(selecionarNFe());
        enviarArquivosExpedicao(selecionarNFe());
    }
}

void TF_eDoc_Nativo::enviarFacade() {
    // Each sheet sends through its own work.
    if (abaMDFeAtiva()) {
        enviarMDFe(*selecionarMDFe());
        return;
    }
    if (abaCTeAtiva()) {
        enviarCTeSelecionados(selecionarCTe());
        return;
    }
    if (abaNFSeAtiva()) {
        NFSe().processarEnvioNFSe(*selecionarNFSe());
        return;
    }
    enviarNFeSelecionadas(selecionarNFe());
}

// ---- the batch send

void TF_eDoc_Nativo::enviarLoteNFe(db::Dataset& selecao, TRetornoManager& resultado) {
    if (AbaVisivel(*this, TabSheetRomaneio) && ComLinha(Q_Romaneio) &&
        pendenteChaveAdquirenteRomaneio(Numero(Q_Romaneio->FieldByName("SEQUENCIAL_ROMANEIO")))) {
        exibirLog(TraduzMensagemErro("Não foi possível transmitir a nota. Para faturamentos do tipo Remessa por Conta "
                                     "e Ordem é necessário informar a Chave de Acesso da Nota de Venda do Adquirente "
                                     "no Fechamento do Romaneio e Fechar a Remessa."),
                  ui::clRed);
        return;
    }
    if (AbaVisivel(*this, TabSheetOrdemCompra) && !umTipoDeNotaPorEnvio(selecao)) return;

    exibirLog("Montando lote de envio NFe...", ui::clBlack);
    std::string lote;
    TNFe nfe;
    int notas = 0;
    double empresa = 0;
    std::string modelo = "55";
    // Each note's situation before it was taken into processing.
    std::vector<std::pair<int, std::string>> anteriores;
    auto devolveAnteriores = [&] {
        for (const auto& [id, situacao] : anteriores) restaurarSituacaoNota(id, situacao);
    };
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        nfe.id_nota = static_cast<int>(Numero(selecao.FieldByName("ID_NOTA_FISCAL")));
        if (Numero(selecao.FieldByName("FORMA_EMISSAO")) == 1) aplicarFormaEmissao(nfe);
        anteriores.emplace_back(nfe.id_nota, TextoAparado(selecao.FieldByName("SITUACAO")));
        setarSituacaoProcessamento(nfe.id_nota);
        validarRegraTransportadora(nfe.id_nota);
        atualizarNumeroDocumento(selecao);
        montarTX2NFe(nfe);
        for (int i = 0; i < nfe.NFe.Count(); ++i) lote += nfe.NFe[i] + "\n";
        exibirLog("NFe " + Texto(selecao.FieldByName("NUMERO_DOCUMENTO")) + " adicionado ao lote.", ui::clBlack);
        ++notas;
        empresa = empresaNota(nfe.id_nota);
        modelo = modeloDocumentoNota(nfe.id_nota);
    }

    exibirLog("Enviando Lote...aguardando retorno da SEFAZ", ui::clBlack);
    const std::string xml = fiscal::ConverterLoteParaXml(*spdNFe, lote, fiscal::lkTXTDataSet, fiscal::pl_010b, false);

    if (obterFormaEmissao().descricao == "EPEC") {
        try {
            const MomentoUF momento = momentoServidorUF(spdNFe->UF());
            const std::string evento = fiscal::MontarEPEC(*spdNFe, "1", xml, momento.dataHora, momento.fuso);
            fiscal::EnviarEPEC(*spdNFe, fiscal::AssinarEPEC(*spdNFe, evento));
        } catch (const std::exception& e) {
            throw rtl::Exception(e.what());
        }
        exibirLog("Finalizada transmissao EPEC", ui::clBlack);
        return;
    }

    const std::string assinado = fiscal::AssinarNota(*spdNFe, xml);
    std::string ambiente = rtl::Copy(lblAmbiente->Caption(), 1, 1);
    if (lblAmbiente->Caption().empty())
        ambiente = rtl::Copy(spdNFCe && spdNFCe->Ambiente() == static_cast<int>(fiscal::TipoAmbiente::Producao)
                                 ? std::string("Produção")
                                 : spdNFCe ? std::string("Homologação") : std::string(),
                             1, 1);
    if (ambiente.empty()) ambiente = "P";
    const rtl::TDateTime vigencia = buscarVigenciaNotaTecnica("2025.001", modelo, ambiente, 1.01, empresa);
    const bool sincrono = rtl::GetClock().Today() >= rtl::DateOf(vigencia) && notas <= 1 &&
                          rtl::DateOf(vigencia) >= rtl::EncodeDate(2025, 1, 1);

    std::string resposta;
    TRetornoManager envio;
    try {
        resposta = sincrono ? fiscal::EnviarNFSincrono(*spdNFe, "1", assinado, false)
                            : fiscal::EnviarNF(*spdNFe, "1", assinado, false);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        if (fiscal::PodeTerChegadoASefaz(e)) {
            exibirLog("O lote pode ter chegado à SEFAZ sem que a resposta voltasse: as notas ficam em processamento. "
                      "Use \"Resolve\" para consultar a situação pela chave de acesso.",
                      ui::clRed);
        } else {
            devolveAnteriores();
        }
        throw rtl::Exception(e.what());
    }
    try {
        lerRetornoAutorizacao(resposta, envio);
        validaException(resposta);
        exibirLog("Processando retorno...", ui::clBlack);
    } catch (const std::exception& e) {
        throw rtl::Exception(e.what());
    }

    TRetornoRecibo recibo;
    // A lot the authority refused (a status other than "103") has no
    // receipt to ask for: its code and text are the answer.
    const bool loteRecusado = !sincrono && !envio.situacao.empty() && envio.situacao != "103";
    if (sincrono || loteRecusado) {
        recibo.nRec = envio.recibo;
        recibo.cStat = envio.situacao;
        recibo.xMotivo = envio.descricaoSituacao;
        recibo.dhRecbto = envio.dataAutorizacao;
    } else {
        auto consulta = [&] {
            try {
                lerRetornoRecibo(fiscal::ConsultarRecibo(*spdNFe, envio.recibo), notas, recibo);
            } catch (const std::exception&) {
                // A failed query counts as an attempt whose answer is unchanged.
            }
        };
        rtl::GetClock().Sleep(kEsperaPrimeiraConsulta);
        consulta();
        const int tentativas = numeroTentativas();
        if (recibo.cStat != "104" && tentativas > 0) {
            const int intervalo = intervaloConsultaSefaz();
            for (int i = 0; i < tentativas && recibo.cStat != "104"; ++i) {
                rtl::GetClock().Sleep(intervalo);
                consulta();
            }
        }
    }

    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        const int id = static_cast<int>(Numero(selecao.FieldByName("ID_NOTA_FISCAL")));
        if (!recibo.nRec.empty()) setarReciboNFe(id, recibo.nRec);
        const std::string arquivo =
            fiscal::ArquivoXmlDestinatario(*spdNFe, TextoAparado(selecao.FieldByName("CHAVE_ACESSO")));
        if (rtl::FileExists(arquivo)) gravarXmlNFe(id, rtl::ReadFileBytes(arquivo));
    }

    if (sincrono && (envio.situacao == "104" || envio.situacao == "100" || envio.situacao == "150" ||
                     envio.situacao == "204")) {
        rtl::ScopeExit reabilita([this] { habilitarBotoes(true, false); });
        exibirLog("Processando Retorno Sincrono NFe ...", ui::clBlack);
        selecao.Last();
        const int id = static_cast<int>(Numero(selecao.FieldByName("ID_NOTA_FISCAL")));
        const std::string chave = TextoAparado(selecao.FieldByName("CHAVE_ACESSO"));
        processarRetornoNFe(id, chave, interpretarXmlRetorno(resposta, id));
        const std::string arquivo = fiscal::ArquivoXmlDestinatario(*spdNFe, chave);
        if (TextoAparado(selecao.FieldByName("ARQUIVO_NFE")).empty() && rtl::FileExists(arquivo))
            gravarXmlNFe(id, rtl::ReadFileBytes(arquivo));
    } else if (recibo.cStat == "104") {
        const std::string modo = obterFormaEmissao().descricao;
        TRetornoManager ultimo;
        for (const TRetornoManager& protocolo : recibo.protNFe) {
            if (protocolo.chaveAcesso.empty()) continue;
            bool achou = false;
            for (selecao.First(); !selecao.Eof(); selecao.Next())
                if (TextoAparado(selecao.FieldByName("CHAVE_ACESSO")) == protocolo.chaveAcesso) {
                    achou = true;
                    break;
                }
            if (!achou) continue;
            ultimo = interpretarProtocoloNFe(static_cast<int>(Numero(selecao.FieldByName("ID_NOTA_FISCAL"))),
                                             protocolo, modo);
            if (tratarDuplicidadeNFe(ultimo)) continue;
            aplicarSituacaoNFe(ultimo, true);
            exibirRetorno(ultimo, "NFe");
            if (rtl::Trim(ultimo.codigoRetorno) == "539") avisarNumeroEmOutraChave(ultimo.numero_documento, ultimo.descricaoRetorno);
        }
        resultado = ultimo;
    } else if (sincrono || loteRecusado) {
        // Refused: no note of it is at the authority.
        devolveAnteriores();
        exibirLog(recibo.cStat + " " + recibo.xMotivo, ui::clRed);
        if (recibo.cStat == "539") {
            selecao.Last();
            avisarNumeroEmOutraChave(TextoAparado(selecao.FieldByName("NUMERO_DOCUMENTO")), recibo.xMotivo);
        }
    } else {
        exibirLog(recibo.xMotivo, ui::clBlack);
    }

    verificaSelecaoReenviarEmail(*selecionarNFe(), true);
    gerenciaReenvioemails(*selecionarNFe(), true);
}

// ---- a protocol as the note's result

TRetornoManager TF_eDoc_Nativo::interpretarProtocoloNFe(int id_nota_fiscal, const TRetornoManager& protocolo,
                                                        const std::string& modo, int) {
    TRetornoManager resultado = protocolo;
    resultado.id_documento = id_nota_fiscal;
    try {
        const bool contingencia = retornoEmContingencia(modo, protocolo.descricaoSituacao);
        const TRetornoManager lido = interpretarRetornoSefaz(protocolo, id_nota_fiscal);
        copiarRetornoLido(lido, resultado);
        // The EPEC mark stays off: a note left in "P" by EPEC goes out in
        // full through the resolve in Normal mode, never by a re-send here.
        resultado.EPEC = false;
        if (contingencia) marcarRetornoContingencia(modo, resultado);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Atenção! O Vovaviv oZer encontrou problemas com esta NFe! Verifique! \r") +
                             e.what());
    }
    return resultado;
}

void TF_eDoc_Nativo::aplicarSituacaoNFe(const TRetornoManager& r, bool) {
    const double id = r.id_documento;
    if (r.situacao == "A") {
        setarSituacaoAutorizada(id, r.protocolo, r.dataAutorizacao, "A");
    } else if (r.situacao == "G") {
        setarSituacaoDenegada(id);
    } else if (r.situacao == "C") {
        setarSituacaoNFeCancelada(id, r.protocoloCancelamento, r.dataCancelamento, r.xmlDestinatario);
    } else if (r.situacao == "P") {
        setarSituacaoProcessamento(id);
        validarRegraTransportadora(id);
        // No result carries the EPEC mark (interpretarProtocoloNFe), so the
        // single-note EPEC re-send is never reached from here.
    } else if (r.situacao == "D") {
        setarSituacaoDigitacao(id);
        setarFormaEmissaoNota(rtl::StrToIntDef(std::to_string(static_cast<long long>(id)), 0), 1);
    }
}

TRetornoManager TF_eDoc_Nativo::processarRetornoNFe(int id_nota_fiscal, const std::string&,
                                                    const TRetornoManager& resultado) {
    TRetornoManager r = resultado;
    try {
        if (tratarDuplicidadeNFe(r)) return r;
        const std::string& s = r.situacao;
        if (s == "P" || s.empty() || s == "REGISTRADA" || s == "ENVIADA" || s == "RECEBIDA") {
            exibirLog("Setando parâmetros ...", ui::clBlack);
            exibirLog("Resolvendo NFe...", ui::clBlack);
            r = interpretarProtocoloNFe(id_nota_fiscal, r, "");
        }
        exibirLog("Processando retorno...", ui::clBlack);
        aplicarSituacaoNFe(r, true);
        exibirRetorno(r, "NFe");
        return r;
    } catch (const rtl::EAbort& e) {
        exibirLog(e.what(), ui::clRed);
    } catch (const std::exception& e) {
        exibirLog(e.what(), ui::clRed);
    }
    return resultado;
}

// A 204 (this key is authorised already) answered to a send, asked by
// key: the authority's protocol is taken when its digest is the one of the
// note as signed here (jaAutorizadaNaSefaz); the note goes back to typing
// when the authority holds another content, and stays in processing when
// the authority cannot confirm it now. True when the answer was a 204.
bool TF_eDoc_Nativo::tratarDuplicidadeNFe(const TRetornoManager& r) {
    if (rtl::Trim(r.codigoRetorno) != "204" || r.chaveAcesso.empty()) return false;
    const int id = static_cast<int>(r.id_documento);
    const std::string& numero = r.numero_documento;
    exibirLog("NFe: " + numero + " : Código 204  " + r.descricaoRetorno, ui::clBlack);
    try {
        exibirLog("Consultando a NFe " + numero + " pela chave de acesso...", ui::clBlack);
        const bool tratada = jaAutorizadaNaSefaz(id, r.chaveAcesso, numero, "");
        if (tratada && TextoAparado(ValorConsulta("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :id",
                                                  {{"id", rtl::Variant(id)}})) != "A")
            setarSituacaoDigitacao(id);
        if (!tratada)
            exibirLog("NFe " + numero + " : a SEFAZ não confirmou a autorização pela chave; a nota fica em "
                      "processamento. Use \"Resolve\" para consultar de novo.",
                      ui::clRed);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog("NFe " + numero + " : a consulta pela chave falhou (" + std::string(e.what()) +
                      "); a nota fica em processamento. Use \"Resolve\" para consultar de novo.",
                  ui::clRed);
    }
    return true;
}

// After a 539: which key holds the number, from the authority's reason.
void TF_eDoc_Nativo::avisarNumeroEmOutraChave(const std::string& numero, const std::string& motivo) {
    exibirLog(avisoNumeroEmOutraChave("NFe", numero, motivo), ui::clRed);
}

// ---- note updates

// The protocol goes also where the screens and the register show it.
void TF_eDoc_Nativo::setarSituacaoAutorizada(double id, const std::string& protocolo, const std::string& data,
                                             const std::string& situacao) {
    if (situacao != "A") return;
    GravaNotaEnvio("Problemas ao setar a NFe para Autorizada\r",
              "UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A',"
              " DATA_AUTORIZACAO = TO_DATE(:data_autorizacao, 'dd/MM/YYYY HH24:MI:ss'),"
              " NUMERO_PROTOCOLO = :numero_protocolo, PROTOCOLO_AUTORIZACAO = :numero_protocolo"
              " WHERE ID_NOTA_FISCAL = :id_nota",
              {{"data_autorizacao", rtl::Variant(data)},
               {"numero_protocolo", rtl::Variant(protocolo)},
               {"id_nota", rtl::Variant(id)}});
}

void TF_eDoc_Nativo::setarReciboNFe(int id, const std::string& recibo) {
    try {
        EmTransacao(db::Database::Get("Data_Base"), [&] {
            ExecutaComando("BEGIN KORVA.PKG_RPL.ENABLE_REPLICATION_MODE; END;");
            // The session never stays in replication mode, after a failure either.
            rtl::ScopeExit desliga([] { ExecutaComando("BEGIN KORVA.PKG_RPL.DISABLE_REPLICATION_MODE; END;"); });
            ExecutaComando("UPDATE KORVA_NFE.NOTA_FISCAL SET NUMERO_RECIBO = :pNumeroRecibo"
                           " WHERE ID_NOTA_FISCAL = :pIdNota",
                           {{"pNumeroRecibo", rtl::Variant(recibo)}, {"pIdNota", rtl::Variant(id)}});
        });
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Problemas ao setar o recibo na NFe! \r") + e.what());
    }
}

void TF_eDoc_Nativo::gravarXmlNFe(int id, const std::string& xml) {
    if (xml.empty()) return;
    try {
        ExecutaComando("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = :xml WHERE ID_NOTA_FISCAL = :id_nota",
                       {{"xml", rtl::Variant(xml)}, {"id_nota", rtl::Variant(id)}});
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Problemas ao setar o XML na NFe!\r") + e.what());
    }
}

void TF_eDoc_Nativo::aplicarFormaEmissao(TNFe& nfe) {
    nfe.descricaoFormaEmissao = obterFormaEmissao().descricao;
    setarFormaEmissaoNota(nfe.id_nota, obterFormaEmissao().codigo);
}

void TF_eDoc_Nativo::setarFormaEmissaoNota(int id, int codigo) {
    GravaNotaEnvio("Problemas ao setar a forma de Emissão para Contingência! ",
              "BEGIN korva_nfe.pkg_nota_fiscal.setarformaemissao(:p_id_nota, :p_forma_emissao, :p_justificativa); END;",
              {{"p_id_nota", rtl::Variant(id)},
               {"p_forma_emissao", rtl::Variant(codigo)},
               {"p_justificativa", rtl::Variant(codigo == 1 ? std::string() : obterMotivoContingencia())}});
}

void TF_eDoc_Nativo::abrirParametrosEDoc(const rtl::Variant&) { reabreParametros(empresaAtiva()); }

bool TF_eDoc_Nativo::pendenteChaveAdquirenteRomaneio(double sequencial_romaneio) {
    const rtl::Variant v = ValorConsulta(
        "SELECT COUNT(1) FROM KORVA_VEN.PEDIDO P"
        "  JOIN KORVA_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO"
        "  JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO"
        "  LEFT JOIN KORVA_VEN.NOTA_VENDA_ADQUIRENTE A ON A.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
        " WHERE P.SEQUENCIAL_ROMANEIO = :romaneio AND NVL(P.SITUACAO, ' ') NOT IN ('C', 'R')"
        "   AND NVL(C.EXIGIR_CHAVE_ADIQUIRENTE_ROMAN, 0) = 1"
        "   AND (A.CHAVE_ACESSO IS NULL OR R.DATA_FECHAMENTO_REMESSA IS NULL)",
        {{"romaneio", rtl::Variant(sequencial_romaneio)}});
    return !v.IsNullOrEmpty() && v.AsInteger() > 0;
}

}  // namespace korva
