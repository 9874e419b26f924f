// "Resolve" on the in-process screen: notes left in processing ("P") asked
// at the authority through the NF-e component. Notes that went in one batch
// can be resolved together from the batch receipt; otherwise each is
// consulted by its key, an EPEC note is sent in full once the screen is
// back in Normal mode, and a note without key goes back to typing. A note
// that has a protocol never goes back to typing: it takes what the
// authority says of its key (authorised, cancelled, denied), or stays as it
// was with the reason in the log.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "edoc/common/U_eDocConsultas.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/strings.h"
#include "platform/fiscal/servicos_nfe.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// The authorised XML the component keeps for the key, stored on a note
// that has none yet.
void GuardaXmlSeVazio(TF_eDoc_Nativo& f, int id, const std::string& chave, const std::string& arquivoNFe) {
    if (!rtl::Trim(arquivoNFe).empty()) return;
    const std::string arquivo = fiscal::ArquivoXmlDestinatario(*f.spdNFe, chave);
    if (!rtl::FileExists(arquivo)) return;
    std::ifstream in(arquivo, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    f.gravarXmlNFe(id, s.str());
}

}  // namespace

void TF_eDoc_Nativo::btnResolveClick(ui::Component*) {
    if (FIs_NFCe) {
        ui::MessageDlg("Atenção! Operação não permitida. Resolver documento NFC-e deve ser feito pelo PDV!",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    validarDataFaturamentoRomaneio();
    habilitarBotoes(false, false);
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true, false); });
    resolverFacade();
}

void TF_eDoc_Nativo::resolverFacade() {
    // Each sheet resolves through its own work.
    if (abaMDFeAtiva()) {
        resolverMDFe(*selecionarMDFe());
        return;
    }
    if (abaCTeAtiva()) {
        resolverCTeFacade(selecionarCTe());
        return;
    }
    if (abaNFSeAtiva()) {
        NFSe().processarResolucaoNFSe(*selecionarNFSe());
        return;
    }
    resolverNFeFacade(*selecionarNFe());
}

void TF_eDoc_Nativo::resolverNFeFacade(db::Dataset& selecao) {
    RichProgresso->Clear();
    const TFormaEmissao modo = obterFormaEmissao();
    if (modo.codigo != 1 && modo.codigo != 3) {
        ui::MessageDlg("Atenção! Somente é possível utilizar o Resolve no modo Normal!", ui::MsgDlgType::mtWarning,
                       ui::mbOK);
        return;
    }

    // The batch shortcut, on the current row; any fault falls back to the
    // note-by-note resolve without a word.
    bool loteResolvido = false;
    try {
        const std::string recibo = TextoAparado(selecao.FieldByName("NUMERO_RECIBO"));
        if (!recibo.empty() && TextoAparado(selecao.FieldByName("SITUACAO")) == "P") {
            auto q = std::make_unique<db::Query>("Data_Base");
            q->SQL.SetText("SELECT count(1)over() qtde_nfe, numero_recibo, chave_acesso, id_nota_fiscal, situacao,"
                           " arquivo_nfe, numero_documento FROM KORVA_NFE.NOTA_FISCAL WHERE NUMERO_RECIBO = :P_RECIBO");
            q->ParamByName("P_RECIBO").SetValue(rtl::Variant(recibo));
            q->Open();
            const int quantidade = q->IsEmpty() ? 0 : static_cast<int>(Numero(q->FieldByName("QTDE_NFE")));
            if (quantidade > 1) {
                TRetornoRecibo resposta;
                lerRetornoRecibo(fiscal::ConsultarRecibo(*spdNFe, recibo), quantidade, resposta);
                if (resposta.cStat == "104" &&
                    ui::MessageDlg("Deseja resolver todos os documentos em \"Processamento\" deste mesmo Lote/Recibo?",
                                   ui::MsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
                    loteResolvido = true;
                    for (const TRetornoManager& protocolo : resposta.protNFe) {
                        if (protocolo.chaveAcesso.empty() ||
                            !q->Locate("CHAVE_ACESSO", rtl::Variant(protocolo.chaveAcesso)) ||
                            TextoAparado(q->FieldByName("SITUACAO")) != "P")
                            continue;
                        const int id = static_cast<int>(Numero(q->FieldByName("ID_NOTA_FISCAL")));
                        processarRetornoNFe(id, protocolo.chaveAcesso, interpretarRetornoSefaz(protocolo, id));
                        GuardaXmlSeVazio(*this, id, protocolo.chaveAcesso, Texto(q->FieldByName("ARQUIVO_NFE")));
                    }
                }
            }
        }
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception&) {
    }

    if (!loteResolvido) {
        if (!validarSelecaoOperacao("R")) return;
        try {
            for (; !selecao.Eof(); selecao.Next()) {
                const int id = static_cast<int>(Numero(selecao.FieldByName("ID_NOTA_FISCAL")));
                const std::string chave = TextoAparado(selecao.FieldByName("CHAVE_ACESSO"));
                if (!chave.empty()) {
                    if (obterFormaEmissao().descricao == "Normal" && Numero(selecao.FieldByName("FORMA_EMISSAO")) == 4) {
                        if (jaAutorizadaNaSefaz(id, chave, TextoAparado(selecao.FieldByName("NUMERO_DOCUMENTO")),
                                                Texto(selecao.FieldByName("ARQUIVO_NFE")))) {
                            exibirLog("", ui::clBlack);
                            continue;
                        }
                        // Registered in EPEC: the note itself now goes out in full.
                        Q_NFe->Close();
                        Q_NFe->ParamByName("ID_NOTA_FISCAL").SetValue(rtl::Variant(id));
                        Q_NFe->Open();
                        TRetornoManager resultado;
                        enviarLoteNFe(*Q_NFe, resultado);
                        exibirLog("", ui::clBlack);
                    } else {
                        exibirLog("Consultando NFe ...", ui::clBlack);
                        resolverNFePorChave(id, chave, TextoAparado(selecao.FieldByName("NUMERO_DOCUMENTO")));
                        GuardaXmlSeVazio(*this, id, chave, Texto(selecao.FieldByName("ARQUIVO_NFE")));
                    }
                } else if (!protocoloAutorizacaoNota(id).empty()) {
                    exibirLog("NFe " + TextoAparado(selecao.FieldByName("NUMERO_DOCUMENTO")) +
                                  " : a nota tem protocolo e não tem chave de acesso; foi mantida como estava.",
                              ui::clRed);
                } else {
                    exibirLog("Resolvendo NFe...", ui::clBlack);
                    setarSituacaoDigitacao(id);
                    exibirLog("NFe Resolvida!!", ui::clBlack);
                }
                exibirLog("", ui::clBlack);
            }
        } catch (const rtl::EAbort&) {
            remarcarSelecionados(selecao);
            throw;
        } catch (const std::exception& e) {
            remarcarSelecionados(selecao);
            exibirLog(e.what(), ui::clRed);
        }
    }

    try {
        remarcarSelecionados(selecao);
        supplierPayEnviarFaturamento();
        supplierPaySolicitarBoletos();
        processarPosEnvio(selecao);
        capturarTransacoesCartao();
        for (selecao.First(); !selecao.Eof(); selecao.Next())
            supplierPayCancelarFaturamento(Numero(selecao.FieldByName("ID_NOTA_FISCAL")));
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        exibirLog(e.what(), ui::clRed);
    }
}

void TF_eDoc_Nativo::resolverNFePorChave(int id, const std::string& chave, const std::string& numero) {
    const TRetornoManager r = consultarNFe(chave, id);
    const std::string protocolo = protocoloAutorizacaoNota(id);
    if (protocolo.empty()) {
        processarRetornoNFe(id, chave, r);
        return;
    }
    if (r.situacao == "A" && rtl::Trim(r.protocolo) == protocolo) {
        // The authorisation it already has: its protocol and date stay.
        restaurarSituacaoNota(id, "A");
        exibirLog("NFe " + numero + " : a SEFAZ confirma a autorização pelo protocolo " + protocolo +
                      "; a nota continua autorizada.",
                  ui::clGreen);
        return;
    }
    if (r.situacao == "A" || r.situacao == "C" || r.situacao == "G") {
        processarRetornoNFe(id, chave, r);
        return;
    }
    exibirLog("NFe " + numero + " : a SEFAZ respondeu Código " + rtl::Trim(r.codigoRetorno) + "  " +
                  r.descricaoRetorno + "; a nota tem o protocolo " + protocolo + " e foi mantida como estava.",
              ui::clRed);
}

// Before an EPEC note goes out in full, the authority is asked by its key:
// a full send whose answer was lost left it authorised there, and sending
// it again would only be refused as a duplicate. What the authority holds
// is stored only when its digest is the one of the note as it was signed
// and sent (the copy the send keeps); another digest means the authority
// holds another content under this key, which no send here can mend.
// True when the note was dealt with and nothing is to be sent.
bool TF_eDoc_Nativo::jaAutorizadaNaSefaz(int id, const std::string& chave, const std::string& numero,
                                        const std::string& arquivoNFe) {
    const std::string consulta = fiscal::ConsultarNF(*spdNFe, chave);
    const std::string cStat = extrairValorTag(consulta, "<cStat", "</cStat");
    const std::string digest = extrairValorTag(consulta, "<digVal", "</digVal");
    if ((cStat != "100" && cStat != "150") || digest.empty()) return false;
    std::string enviada;
    const std::string arquivo = fiscal::ArquivoNotaAssinada(*spdNFe, chave);
    if (!arquivo.empty() && rtl::FileExists(arquivo)) enviada = rtl::ReadFileBytes(arquivo);
    if (!enviada.empty() && extrairValorTag(enviada, "<DigestValue", "</DigestValue") == digest) {
        exibirLog("Consultando NFe ...", ui::clBlack);
        processarRetornoNFe(id, chave, interpretarXmlRetorno(consulta, id));
        GuardaXmlSeVazio(*this, id, chave, arquivoNFe);
        return true;
    }
    exibirLog("NFe " + numero + " : a SEFAZ já autorizou a chave " + chave +
                  " com outro conteúdo (digest " + digest + "); a nota não foi enviada novamente.",
              ui::clRed);
    return true;
}

}  // namespace korva
