// The NF-e transmission cycle of the manager screen: the "Envia" batch,
// the query of its answer, the reading of each answer line into a result
// with its one-letter situation, the writing of that result on the note,
// the "Resolve" follow-up of notes left in processing, the discard and
// lone resend of a note registered in EPEC, and the e-mail of one note.
//
// Each situation write is its own unit of work: a send is answered note by
// note, so a note already answered keeps its state when a later one fails.
// A batch that never reached the manager puts each note back in the
// situation it had; one that may have reached it stays in processing for
// "Resolve". "Resolve" never puts a note that has a protocol back in typing.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "edoc/common/U_eDocCartao.h"
#include "edoc/common/U_eDocConfiguracaoManager.h"
#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocPosEnvio.h"
#include "edoc/common/U_eDocRetornoManager.h"
#include "edoc/common/U_eDocValePallet.h"
#include "edoc/manager/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/net/http.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// Why "Resolve" kept a note that has a protocol as it was.
std::string MantidaComProtocolo(double id, const std::string& motivo) {
    return "NFe " + TextoAparado(ValorConsulta("SELECT NUMERO_DOCUMENTO FROM KORVA_NFE.NOTA_FISCAL"
                                               " WHERE ID_NOTA_FISCAL = :id",
                                               {{"id", rtl::Variant(id)}})) +
           " : " + motivo + "; a nota tem o protocolo " + protocoloAutorizacaoNota(id) + " e foi mantida como estava.";
}

using gerenciador::Documento;

bool ContemTextoRetorno(const std::string& texto, const char* parte) { return texto.find(parte) != std::string::npos; }

// The answer's lines without blank ones.
std::vector<std::string> LinhasRespostaGerenciador(const std::string& resposta) {
    std::vector<std::string> linhas;
    for (std::string l : rtl::SplitString(resposta, "\n")) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (!rtl::Trim(l).empty()) linhas.push_back(l);
    }
    return linhas;
}

bool AbaEnvioVisivel(TF_eDoc& f, ui::TabSheet* aba) { return aba->TabVisible() && f.PageControl1->ActivePage() == aba; }

std::string NumeroInteiroTexto(double v) { return std::to_string(static_cast<long long>(v)); }

}  // namespace

// ---- situation setters

void TF_eDoc::setarSituacaoNFeAutorizada(const TRetornoManager& r) {
    if (r.situacao != "A") return;
    GravaNotaEnvio("Problemas ao setar a NFe para Autorizada\r",
          "UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A',"
          " DATA_AUTORIZACAO = TO_DATE(:data, 'dd/MM/YYYY HH24:MI:ss'), NUMERO_PROTOCOLO = :protocolo"
          " WHERE ID_NOTA_FISCAL = :id_nota",
          {{"data", rtl::Variant(r.dataAutorizacao)},
           {"protocolo", rtl::Variant(r.protocolo)},
           {"id_nota", rtl::Variant(r.id_documento)}});
}

void TF_eDoc::gravarXMLNFeAutorizada(const TRetornoManager& r) {
    try {
        std::string xml = r.xmlDestinatario;
        if (xml.empty()) {
            try {
                xml = executa(gerenciador::xml(Documento::NFe, r.chaveAcesso));
            } catch (const std::exception& e) {
                throw rtl::Exception(std::string(" Falha ao obter o XML da NFe!\r") + e.what());
            }
        }
        // An error answer is no XML: the stored one stays.
        if (gerenciador::respostaErro(xml)) return;
        GravaNotaEnvio("", "UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = :xml WHERE ID_NOTA_FISCAL = :id_nota",
              {{"xml", rtl::Variant(xml)}, {"id_nota", rtl::Variant(r.id_documento)}});
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Problemas ao setar o XML na NFe!\r") + e.what());
    }
}

double TF_eDoc::adicionarNumeroLote(rtl::TStringList& linhas) {
    const double lote = ProximoSequencial("KORVA_NFE.SQ_NUMERO_LOTE");
    linhas.Add("NumLote=" + NumeroInteiroTexto(lote));
    return lote;
}

std::string TF_eDoc::descricaoSituacao(const std::string& letra) {
    const rtl::Variant v =
        ValorConsulta("SELECT SUBSTR(KORVA_NFE.DESCRICAO_SITUACAO(:s), 1, 100) FROM DUAL", {{"s", rtl::Variant(letra)}});
    return v.IsNullOrEmpty() ? std::string() : v.AsString();
}

// ---- answer lines

TRetornoManager TF_eDoc::interpretarRetornoManager(const std::string& linhaResposta, double id) {
    TRetornoManager r;
    r.id_documento = id;
    LeRetornoManager([&] {
        std::string linha = linhaResposta;
        const std::string& d = delimitador;
        r.protocolo = gerenciador::cortaCampo(linha, d);
        r.chaveAcesso = gerenciador::cortaCampo(linha, d);
        r.digitoChaveAcesso = r.chaveAcesso.empty() ? std::string() : r.chaveAcesso.substr(r.chaveAcesso.size() - 1);
        r.formaEmissao = rtl::Copy(r.chaveAcesso, 35, 1);
        r.modeloDocumento = rtl::Copy(r.chaveAcesso, 21, 2);
        r.EPEC = r.modeloDocumento == "55" && (ContemTextoRetorno(linhaResposta, " EPEC ") || r.formaEmissao == "4");
        LeCamposRetornoManager(linha, d, r);
        if (abaMDFeAtiva()) {
            r.dataEncerramento = gerenciador::cortaCampo(linha, d);
            r.protocoloEncerramento = gerenciador::cortaCampo(linha, d);
        } else if (!rtl::Trim(linha).empty()) {
            r.xmlDestinatario = extrairXmlProcessado(linha);
        }
        const std::string S = rtl::UpperCase(r.situacao), M = rtl::UpperCase(r.descricaoRetorno);
        r.situacao = LetraSituacaoManager(S, ContemTextoRetorno(M, "AUTORIZADO"), r.EPEC, r.situacao);
        // A 539 is a duplicate of the number under another key: this key is
        // not authorised, and nothing will authorise it; the note is refused.
        const bool outraChave = rtl::Trim(r.codigoRetorno) == "539" && !r.EPEC;
        if (outraChave)
            r.situacao = "D";
        else if (MensagemEmProcessamentoManager(M))
            r.situacao = "P";
        else if (ContemTextoRetorno(M, "POSTERIOR A DATA/HORA") && abaMDFeAtiva())
            r.situacao = "P";
        if (!r.situacao.empty()) r.descricaoSituacao = abaNFSeAtiva() ? r.situacao : descricaoSituacao(r.situacao);
    });
    return r;
}

void TF_eDoc::preencherRetornoManager(int id, const std::string& chave, TRetornoManager& retorno, bool reconsulta,
                                      const std::string& formaEmissao, const std::string& linhaResposta) {
    retorno = TRetornoManager();
    retorno.id_documento = id;
    try {
        const bool contingencia = retornoEmContingencia(formaEmissao, linhaResposta);
        TRetornoManager lido;
        if (reconsulta)
            consultarDocumento(chave, lido, id);
        else
            lido = interpretarRetornoManager(linhaResposta, id);
        copiarRetornoLido(lido, retorno);
        retorno.EPEC = lido.EPEC;
        if (retorno.EPEC && retorno.codigoRetorno == "468")
            retorno.descricaoRetorno += "\rPor Favor Aguarde o Compartilhamento do Evento EPEC pela Sefaz Nacional e "
                                        "Realize a Trasmissão da NFe Novamente.";
        if (contingencia) marcarRetornoContingencia(formaEmissao, retorno);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Atenção! O Vovaviv oZer encontrou problemas com esta NFe! Verifique! \r") +
                             e.what());
    }
}

void TF_eDoc::aplicarRetornoNFe(const TRetornoManager& r, bool reenviaEpec) {
    const double id = r.id_documento;
    if (r.situacao == "A") {
        setarSituacaoNFeAutorizada(r);
        // The note stays authorised without its XML: the batch goes on and
        // the XML can be fetched again later.
        try {
            gravarXMLNFeAutorizada(r);
        } catch (const rtl::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            exibirLog(e.what(), ui::clRed);
        }
    } else if (r.situacao == "G") {
        setarSituacaoNFeDenegada(id);
    } else if (r.situacao == "C") {
        // A cancellation found by a send or a resolve is stored with the
        // cancellation protocol and date the manager answered.
        setarSituacaoNFeCancelada(r.chaveAcesso, r.protocoloCancelamento, r.dataCancelamento, id);
    } else if (r.situacao == "P") {
        setarSituacaoNFeProcessamento(id);
        validarRegraTransportadora(id);
        if (reenviaEpec && r.EPEC) {
            // A note registered in EPEC goes to the authority alone, ignoring the manager's mode.
            descartarNFe(r.chaveAcesso);
            enviarNFeUnica(NumeroInteiroTexto(id), r.chaveAcesso);
        }
    } else if (r.situacao == "D") {
        descartarNFe(r.chaveAcesso);
        setarSituacaoNFeDigitacao(id);
        gravarFormaEmissao(id, 1, "");
    }
}

// ---- batch and single send

TRetornoManager TF_eDoc::enviarLoteNFe(db::Dataset& selecao) {
    TRetornoManager retorno;
    // Each note's situation before it was taken into processing, and
    // whether the batch went out (or may have).
    std::vector<std::pair<int, std::string>> anteriores;
    bool podeTerChegado = false;
    try {
        if (NumeroAutomaticoManager("NFE", [this](const gerenciador::Requisicao& r) { return executa(r); }) == "1")
            throw rtl::Exception("Atenção! Operação não permitida!\r    O ducumento NF-e está com numeração\r      "
                                     "automática ativa no ManagerEdoc.");
        if (AbaEnvioVisivel(*this, TabSheetOrdemCompra) && !umTipoDeNotaPorEnvio(selecao)) return retorno;
        exibirLog("Montando lote de envio NFe...", ui::clBlack);
        rtl::TStringList cabecalho;
        const double lote = adicionarNumeroLote(cabecalho);
        std::vector<std::string> tx2;
        TNFe nfe;
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            nfe = TNFe();
            nfe.id_nota = static_cast<int>(Numero(selecao.FieldByName("ID_NOTA_FISCAL")));
            if (Numero(selecao.FieldByName("FORMA_EMISSAO")) == 1) aplicarFormaEmissao(nfe);
            anteriores.emplace_back(nfe.id_nota, TextoAparado(selecao.FieldByName("SITUACAO")));
            setarSituacaoNFeProcessamento(nfe.id_nota);
            validarRegraTransportadora(nfe.id_nota);
            atualizarNumeroNFe(selecao);
            montarTX2NFe(nfe);
            for (int i = 0; i < nfe.NFe.Count(); ++i) tx2.push_back(nfe.NFe[i]);
            exibirLog("NFe " + Texto(selecao.FieldByName("NUMERO_DOCUMENTO")) + " adicionado ao lote.", ui::clBlack);
        }
        exibirLog("Enviando Lote...aguardando retorno da SEFAZ", ui::clBlack);
        std::string envio;
        try {
            envio = executa(gerenciador::enviaNFe(NumeroInteiroTexto(lote), tx2, false));
        } catch (const rtl::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            podeTerChegado = net::MayHaveReachedPeer(e);
            if (podeTerChegado)
                exibirLog("O lote pode ter chegado ao Gerenciador e-Doc sem que a resposta voltasse: as notas ficam em "
                          "processamento. Use \"Resolve\" para consultar a situação pela chave de acesso.",
                          ui::clRed);
            throw;
        }
        podeTerChegado = true;
        validaException(envio);
        exibirLog("Processando retorno...", ui::clBlack);
        const std::string resposta = executa(gerenciador::consultaLoteNFe(NumeroInteiroTexto(lote)));
        const std::string forma = obterFormaEmissao().descricao;
        for (const std::string& linha : LinhasRespostaGerenciador(resposta)) {
            std::string resto = linha;
            gerenciador::cortaCampo(resto, delimitador);
            const std::string chave = gerenciador::cortaCampo(resto, delimitador);
            bool achou = false;
            for (selecao.First(); !selecao.Eof(); selecao.Next())
                if (TextoAparado(selecao.FieldByName("CHAVE_ACESSO")) == chave && !chave.empty()) {
                    achou = true;
                    break;
                }
            if (!achou) continue;
            preencherRetornoManager(static_cast<int>(Numero(selecao.FieldByName("ID_NOTA_FISCAL"))), chave, retorno,
                                    false, forma, linha);
            aplicarRetornoNFe(retorno, true);
            exibirRetornoNFe(retorno, "NFe");
            if (rtl::Trim(retorno.codigoRetorno) == "539")
                exibirLog(avisoNumeroEmOutraChave("NFe",
                                                  retorno.numero_documento.empty() ? rtl::Copy(chave, 26, 9)
                                                                                   : retorno.numero_documento,
                                                  retorno.descricaoRetorno),
                          ui::clRed);
        }
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // Nothing left: every note is as it was.
        if (!podeTerChegado)
            for (const auto& [id, situacao] : anteriores) restaurarSituacaoNota(id, situacao);
        throw rtl::Exception(e.what());
    }
    return retorno;
}

TRetornoManager TF_eDoc::enviarNFeUnica(const std::string& id, const std::string& chave) {
    TRetornoManager retorno;
    exibirLog("Envio NFe...", ui::clBlack);
    rtl::TStringList cabecalho;
    const double lote = adicionarNumeroLote(cabecalho);
    TNFe nfe;
    nfe.id_nota = static_cast<int>(rtl::StrToIntDef(id, 0));
    setarSituacaoNFeProcessamento(nfe.id_nota);
    montarTX2NFe(nfe);
    std::vector<std::string> tx2;
    for (int i = 0; i < nfe.NFe.Count(); ++i) tx2.push_back(nfe.NFe[i]);
    exibirLog("Enviando NFe...aguardando retorno da SEFAZ", ui::clBlack);
    validaException(executa(gerenciador::enviaNFe(NumeroInteiroTexto(lote), tx2, true)));
    exibirLog("Processando retorno...", ui::clBlack);
    const std::vector<std::string> linhas = LinhasRespostaGerenciador(executa(gerenciador::consultaLoteNFe(NumeroInteiroTexto(lote))));
    preencherRetornoManager(nfe.id_nota, chave, retorno, false, obterFormaEmissao().descricao,
                            linhas.empty() ? std::string() : linhas.front());
    aplicarRetornoNFe(retorno, false);
    exibirRetornoNFe(retorno, "NFe");
    return retorno;
}

void TF_eDoc::enviarNFeFacade(db::Query* selecao) {
    if (!verificaSelecaoEnvio("E")) return;
    RichProgresso->Clear();
    try {
        // The load tab's pre-authorisations are checked before the send and
        // billed and captured after it.
        const bool carga = AbaEnvioVisivel(*this, TabSheetRomaneio);
        if (carga) {
            validarPreAutorizacoesSupplierPay();
            consultarPagamentosCartao();
        }
        enviarLoteNFe(*selecao);
        if (carga) {
            enviarFaturamentoSupplierPay();
            solicitarBoletosSupplierPay();
            capturarTransacoesCartao();
        }
        exibirLog("", ui::clBlack);
        // The slips of the notes just authorised, on the selection read again.
        processarBoletosEnvio(*selecionarNFe());
        try {
            MostraValePallet(this, Q_ValePallet, *ValePallet, Numero(selecao->FieldByName("ID_NOTA_FISCAL")));
        } catch (const rtl::EAbort&) {
            throw;
        } catch (const std::exception&) {
            // The voucher is a courtesy print: the send goes on without it.
        }
        remarcarNotasProcessadas(*selecao);
        if (utilizaSistemaMonitoramento) enviarXmlViagensMonitoramento();
        if (utilizaIntegracaoSafeTrace) enviarXmlSafeTrace();
        // The trip-monitoring console runs for the sent loads.
        EnviaRomaneiosMonitoramento();
    } catch (const rtl::EAbort&) {
        remarcarNotasProcessadas(*selecao);
        throw;
    } catch (const std::exception& e) {
        remarcarNotasProcessadas(*selecao);
        exibirLog("", ui::clRed);
        exibirLog(e.what(), ui::clRed);
    }
}

// ---- query, discard, resolve

TRetornoManager TF_eDoc::consultarNFePorChave(const std::string& chave, double id) {
    const std::string resposta = executa(gerenciador::consultaChaveNFe(chave));
    const std::vector<std::string> linhas = LinhasRespostaGerenciador(resposta);
    return interpretarRetornoManager(linhas.empty() ? std::string() : linhas.front(), id);
}

void TF_eDoc::descartarNFe(const std::string& chave) {
    try {
        validaException(executa(gerenciador::descarta(Documento::NFe, chave)));
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Problemas ao descartar NFe do Manager e-Doc!") + e.what());
    }
}

TRetornoManager TF_eDoc::resolverNFe(int id, const std::string& chave) {
    TRetornoManager retorno;
    try {
        exibirLog("Consultando NFe ...", ui::clBlack);
        retorno = consultarNFePorChave(chave, id);
        const std::string s = retorno.situacao;
        if (s == "P" || s.empty() || s == "REGISTRADA" || s == "ENVIADA" || s == "RECEBIDA") {
            exibirLog("Setando parâmetros ...", ui::clBlack);
            exibirLog("Resolvendo NFe...", ui::clBlack);
            std::string resposta;
            try {
                resposta = executa(gerenciador::resolve(Documento::NFe, chave));
                validaException(resposta);
            } catch (const rtl::EAbort&) {
                throw;
            } catch (const std::exception& e) {
                const std::string texto = e.what();
                if (!protocoloAutorizacaoNota(id).empty()) throw rtl::Exception(MantidaComProtocolo(id, texto));
                if (!ContemTextoRetorno(texto, "EspdManNFeHandleNotFoundException") &&
                    !ContemTextoRetorno(rtl::UpperCase(texto), "CERTIFICADO VENCIDO")) {
                    descartarNFe(chave);
                    gravarFormaEmissao(id, 1, "");
                }
                setarSituacaoNFeDigitacao(id);
                throw;
            }
            preencherRetornoManager(id, chave, retorno, true, "", resposta);
        }
        exibirLog("Processando retorno...", ui::clBlack);
        if (retorno.situacao == "D" && !protocoloAutorizacaoNota(id).empty()) {
            exibirLog(MantidaComProtocolo(id, "Código " + rtl::Trim(retorno.codigoRetorno) + "  " +
                                                  retorno.descricaoRetorno),
                      ui::clRed);
            return retorno;
        }
        aplicarRetornoNFe(retorno, true);
        exibirRetornoNFe(retorno, "NFe");
    } catch (const rtl::EAbort& e) {
        exibirLog(e.what(), ui::clRed);
    } catch (const std::exception& e) {
        exibirLog(e.what(), ui::clRed);
    }
    return retorno;
}

void TF_eDoc::resolverNFeFacade(db::Query* selecao) {
    RichProgresso->Clear();
    const int codigo = obterFormaEmissao().codigo;
    if (codigo != 1 && codigo != 3) {
        ui::MessageDlg("Atenção! Somente é possível utilizar o Resolve no modo Normal!", ui::MsgDlgType::mtWarning,
                       ui::mbOK);
        return;
    }
    if (!verificaSelecaoEnvio("R")) return;
    try {
        for (; !selecao->Eof(); selecao->Next()) {
            const int id = static_cast<int>(Numero(selecao->FieldByName("ID_NOTA_FISCAL")));
            const std::string chave = TextoAparado(selecao->FieldByName("CHAVE_ACESSO"));
            if (!chave.empty()) {
                resolverNFe(id, chave);
            } else if (!protocoloAutorizacaoNota(id).empty()) {
                exibirLog(MantidaComProtocolo(id, "a nota não tem chave de acesso"), ui::clRed);
            } else {
                exibirLog("Resolvendo NFe...", ui::clBlack);
                setarSituacaoNFeDigitacao(id);
                exibirLog("NFe Resolvida!!", ui::clBlack);
            }
            exibirLog("", ui::clBlack);
        }
        remarcarNotasProcessadas(*selecao);
        enviarFaturamentoSupplierPay();
        solicitarBoletosSupplierPay();
        capturarTransacoesCartao();
        for (selecao->First(); !selecao->Eof(); selecao->Next())
            cancelarFaturamentoSupplierPay(Numero(selecao->FieldByName("ID_NOTA_FISCAL")));
    } catch (const rtl::EAbort&) {
        remarcarNotasProcessadas(*selecao);
        throw;
    } catch (const std::exception& e) {
        remarcarNotasProcessadas(*selecao);
        exibirLog(e.what(), ui::clRed);
    }
}

void TF_eDoc::remarcarNotasProcessadas(db::Dataset& processadas) {
    try {
        db::Dataset* lista = datasetDocumentoAtual();
        if (!lista) return;
        lista->Close();
        lista->Open();
        if (!lista->FindField("ID_NOTA_FISCAL") || !lista->FindField("SEL")) return;
        for (processadas.First(); !processadas.Eof(); processadas.Next()) {
            const rtl::Variant id(Numero(processadas.FieldByName("ID_NOTA_FISCAL")));
            if (!lista->Locate("ID_NOTA_FISCAL", id)) continue;
            lista->Edit();
            lista->FieldByName("SEL").SetValue(rtl::Variant(1));
            lista->Post();
            if (AbaEnvioVisivel(*this, TabSheetNFe) && lista->FindField("SITUACAO") &&
                Texto(lista->FieldByName("SITUACAO")) == "C")
                GroupCancelamento->Visible = true;
        }
    } catch (const std::exception& e) {
        exibirLog(e.what(), ui::clBlack);
    }
}

// ---- e-mail of one note

void TF_eDoc::enviarEmailNFe(const std::string& chave, const std::string& nome, const std::string& numero,
                             double idEntidade) {
    gerenciador::Email email;
    email.chave = chave;
    email.assunto = "NOTA FISCAL ELETRÔNICA : " + numero;
    email.texto = "Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica";
    enviarEmailManager(Documento::NFe, email,
                       "Não  existe email cadastrado para destinatário: " + nome + ", nota :" + numero,
                       "! Nota: " + numero, nome, idEntidade);
}

void TF_eDoc::enviarEmailManager(gerenciador::Documento documento, gerenciador::Email email,
                                 const std::string& semEmail, const std::string& rotulo, const std::string& nome,
                                 double idEntidade) {
    email.anexaPdf = "1";
    try {
        exibirLog("Configurando envio de email...", ui::clBlack);
        exibirLog("Carregando parâmetros...", ui::clBlack);
        auto q = std::make_unique<db::Query>("Data_Base");
        q->SQL.SetText("SELECT DISTINCT ID_ENTIDADE, EMAIL, TIPO_MAIL FROM KORVA_VEN.ENTIDADE_EMAIL"
                       " WHERE ID_ENTIDADE = :id_entidade AND TIPO_MAIL = 'FA'");
        q->ParamByName("id_entidade").SetValue(rtl::Variant(idEntidade));
        q->Open();
        if (q->IsEmpty()) exibirLog(semEmail, ui::clRed);
        for (; !q->Eof(); q->Next()) {
            email.destinatario = TextoAparado(q->FieldByName("EMAIL"));
            exibirLog("Enviando email...", ui::clBlack);
            const std::string resposta = executa(gerenciador::email(documento, email));
            exibirLog("Recuperando retorno...", ui::clBlack);
            validaException(resposta);
            exibirLog(resposta + rotulo + " ! Destinatário :" + nome, ui::clGreen);
        }
    } catch (const std::exception& e) {
        habilitarBotoes(true, true);
        exibirLog(e.what(), ui::clRed);
    }
}

// ---- Supplier Pay steps of the load's notes (the step reached is noted
// for the log of the run)

void TF_eDoc::validarPreAutorizacoesSupplierPay() {
    PassosExecutados.push_back("validarPreAutorizacoesSupplierPay");
    supplierPayRevalidarPreAutorizacoes([this](const std::string& t, ui::TColor c) { exibirLog(t, c); });
}

void TF_eDoc::enviarFaturamentoSupplierPay() {
    PassosExecutados.push_back("enviarFaturamentoSupplierPay");
    supplierPayEnviarFaturamento([this](const std::string& t, ui::TColor c) { exibirLog(t, c); },
                                 [this](double id) { setarSituacaoNFeProcessamento(id); });
}

void TF_eDoc::solicitarBoletosSupplierPay() {
    PassosExecutados.push_back("solicitarBoletosSupplierPay");
    supplierPaySolicitarBoletos([this](const std::string& t, ui::TColor c) { exibirLog(t, c); });
}

void TF_eDoc::cancelarFaturamentoSupplierPay(double idNota) {
    PassosExecutados.push_back("cancelarFaturamentoSupplierPay");
    supplierPayCancelarFaturamento([this](const std::string& t, ui::TColor c) { exibirLog(t, c); },
                                   [this](double id) { setarSituacaoNFeProcessamento(id); }, idNota);
}

// ---- card payments of the load's notes

void TF_eDoc::consultarPagamentosCartao() {
    korva::consultarPagamentosCartao([this](const std::string& t, ui::TColor c) { exibirLog(t, c); });
}

void TF_eDoc::capturarTransacoesCartao() {
    korva::capturarTransacoesCartao([this](const std::string& t, ui::TColor c) { exibirLog(t, c); });
}

}  // namespace korva
