// The company's own CT-e through the manager: the CT-e and trip tabs'
// opening, the CT-e emission modes, the selection check, the send (one
// batch below layout "4.00", one post per CT-e at "4.00"), the query by
// key, the resolve and discard, the service status, the writes of each
// result on the CT-e, the check of a cancellation answer, and the XML
// export and e-mail of each selected CT-e.
//
// Each situation write is its own unit: an answer is applied CT-e by CT-e,
// so a CT-e already answered keeps its state when a later one fails.
#include <memory>
#include <string>
#include <vector>

#include "edoc/common/U_eDocAverbacaoCTe.h"
#include "edoc/common/U_eDocChaveAcesso.h"
#include "edoc/common/U_eDocConfiguracaoManager.h"
#include "edoc/common/U_eDocVerificacoes.h"
#include "edoc/manager/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

using gerenciador::Documento;

std::string cteNumeroTexto(double v) { return std::to_string(static_cast<long long>(v)); }
bool cteContem(const std::string& texto, const char* parte) { return texto.find(parte) != std::string::npos; }

// One anonymous block on the CT-e, committed in it when no transaction is
// open (inside the host's its COMMIT is left out: the work is the host's to
// commit); its error under the step's text and a line break.
void cteGrava(const std::string& erro, const std::string& bloco, const Binds& binds) {
    try {
        ExecutaComando(BlocoNaTransacao(db::Database::Get("Data_Base"), bloco), binds);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(erro + "\r" + e.what());
    }
}

// The answer's lines without blank ones.
std::vector<std::string> cteLinhas(const std::string& resposta) {
    std::vector<std::string> linhas;
    for (std::string l : rtl::SplitString(resposta, "\n")) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (!rtl::Trim(l).empty()) linhas.push_back(l);
    }
    return linhas;
}

// The field of the line after `n` delimiters.
std::string cteCampo(const std::string& linha, const std::string& delimitador, int n) {
    size_t inicio = 0;
    for (int i = 0; i < n; ++i) {
        const size_t p = delimitador.empty() ? std::string::npos : linha.find(delimitador, inicio);
        if (p == std::string::npos) return std::string();
        inicio = p + delimitador.size();
    }
    const size_t fim = delimitador.empty() ? std::string::npos : linha.find(delimitador, inicio);
    return linha.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
}

const char* const kCteNenhumViagem = "Nenhum documento eletrônico a ser gerenciado";

}  // namespace

// ---- opening the tabs

void TF_eDoc::prepararAbaTransporte(ui::TabSheet* aba) {
    for (ui::TabSheet* t : {TabSheetMDFe, TabSheetCTe, TabSheetNFSe, TabSheetOrdemCompra, TabSheetRomaneio, TabSheetNFe,
                            TabSheetViagem, TabSheetDFe})
        t->TabVisible = t == aba;
    PageControl1->ActivePage = aba;
    mostrarBotoesDesfazer();
    for (ui::Control* c : std::initializer_list<ui::Control*>{btnExportarExcel, BtnCertificados, btnTermoCompromisso,
                                                               btnComprovante})
        c->Visible = false;
    Panel4->Visible = true;
    btnDocumentos->Visible = true;
    LblDanfeDacte->Caption = "DACTE";
}

void TF_eDoc::abrirTransporte(db::Query* lista, const char* aviso) {
    lista->Close();
    lista->Open();
    if (lista->IsEmpty()) {
        ui::MessageDlg(aviso, ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    lista->First();
    setarParametrosEDoc(rtl::Variant(TextoAparado(lista->FieldByName("CNPJ"))));
    pnlVerificaCertificado->Visible = true;
    // Without the manager its set-up already said why: no second box.
    if (!ServerURL.empty()) VerificaVencimentoCertificado("cte");
    carregarMotivosContingencia(Q_Parametros->Active() ? Texto(Q_Parametros->FindField("EDOC_MOTIVOS_CONTINGENCIA"))
                                                       : std::string());
    carregarModosCTe();
    Panel1->Visible = true;
    Pnl_Impressao->Visible = false;
    ShowModal();
}

void TF_eDoc::gerenciarCTe() {
    prepararAbaTransporte(TabSheetCTe);
    abrirTransporte(Q_Cte, "Nenhum documento eletrônico (Próprio) a ser gerenciado");
}

void TF_eDoc::gerenciarViagem() {
    prepararAbaTransporte(TabSheetViagem);
    // The trips under key 14, not a load's CT-e.
    v_sequencial_romaneio_viagem = 0;
    Q_Viagem->Close();
    Q_Viagem->SQL.SetText(sqlViagem);
    Q_Viagem->Open();
    if (!Q_Viagem->IsEmpty()) {
        Q_Viagem->First();
        verificarMDFeRomaneio(0, Numero(Q_Viagem->FieldByName("ID_CTE_VIAGEM")));
        TabSheetViagem->TabVisible = true;
        PageControl1->ActivePage = TabSheetViagem;
    }
    abrirTransporte(Q_Viagem, kCteNenhumViagem);
}

// ---- selection check

bool TF_eDoc::validarSelecaoCTe(const std::string& operacao) {
    bool ok = selecaoNaSituacaoDaOperacao(*Q_CTeSelecionado, operacao, "CTe");
    // A load's CT-e goes out only after the load's exit NF-e.
    if (operacao == "E" && Q_VerificaFat_NFe_CTe->Active() && !Q_VerificaFat_NFe_CTe->IsEmpty() &&
        cteComNFeNaoAutorizada(*Q_CTeSelecionado))
        ok = false;
    if (operacao == "E" && obterFormaEmissaoCTe().codigo == 5 && rtl::Trim(obterMotivoContingencia()).empty()) {
        ui::MessageDlg("Atenção! Informe o motivo da Contingência para prosseguir! ", ui::MsgDlgType::mtWarning,
                       ui::mbOK);
        ok = false;
    }
    return ok;
}

// ---- field check before a send

bool TF_eDoc::validarCamposCTe(const std::string& numero, double idCte) {
    return tx2CTe_->validarTagsCTe(numero, idCte);
}

// ---- send

void TF_eDoc::gerenciaEnvioCTe(db::Query* selecao) {
    if (!validarSelecaoCTe("E")) return;
    executaOperacaoCTe(*selecao, false, [this, selecao] {
        if (!selecao->IsEmpty()) consultarStatusCTe();
        RichProgresso->Clear();
        TRetornoManager ultimo;
        enviarCTe(*selecao, ultimo);
        exibirLog("", ui::clBlack);
        posProcessarCTe(*selecao, true);
    });
}

TRetornoManager TF_eDoc::enviarCTe(db::Query& selecao, TRetornoManager& retorno) {
    try {
        if (numeracaoAutomaticaCTe() == "1")
            throw rtl::Exception("Atenção! Operação não permitida!\r    O ducumento CT-e está com numeração\r"
                                 "      automática ativa no ManagerEdoc.");
        abreParametrosEmpresa();
        const std::string layout = TextoAparado(Q_Parametros->FieldByName("VERSAO_CTE_MODAL"));
        const TFormaEmissao forma = obterFormaEmissaoCTe();
        if (layout != "4.00") {
            exibirLog("Montando lote de envio CTe...", ui::clBlack);
            rtl::TStringList lote;
            const double numeroLote = montarCabecalhoLoteCTe(lote);
            lote.Add("Formato=tx2");
            int incluidos = 0;
            for (selecao.First(); !selecao.Eof(); selecao.Next()) {
                const std::string numero = Texto(selecao.FieldByName("NUMERO_DOCUMENTO"));
                TCTe cte;
                cte.id_cte = static_cast<int>(Numero(selecao.FieldByName("ID_CTE")));
                cte.chave_acesso = TextoAparado(selecao.FieldByName("CHAVE_ACESSO"));
                if (!validarCamposCTe(numero, cte.id_cte)) continue;
                setarFormaEmissaoCTe(cte);
                setarSituacaoCTeProcessamento(cte.id_cte);
                montarTX2CTe(cte);
                for (int i = 0; i < cte.CTe.Count(); ++i) lote.Add(cte.CTe[i]);
                exibirLog("CTe " + numero + " adicionado ao lote.", ui::clBlack);
                ++incluidos;
            }
            if (incluidos > 0) exibirLog("Enviando Lote...aguardando retorno da SEFAZ", ui::clBlack);
            // A batch of only its header would reach the authority empty.
            if (incluidos == 0) return retorno;
            std::vector<std::string> linhas;
            for (int i = 0; i < lote.Count(); ++i) linhas.push_back(lote[i]);
            validaException(executa(gerenciador::enviaArquivoCTe(linhas)));
            const std::string resposta = executa(gerenciador::consultaLoteCTe(cteNumeroTexto(numeroLote)));
            selecao.Close();
            selecao.Open();
            for (const std::string& linha : cteLinhas(resposta)) {
                const std::string chave = cteCampo(linha, delimitador, 1);
                if (chave.empty() || !selecao.Locate("CHAVE_ACESSO", rtl::Variant(chave))) continue;
                const int id = static_cast<int>(Numero(selecao.FieldByName("ID_CTE")));
                const std::string numero = Texto(selecao.FieldByName("NUMERO_DOCUMENTO"));
                try {
                    // The shared reading, with its contingency override: a
                    // CT-e registered in FS-DA stays in processing.
                    preencherRetornoManager(id, chave, retorno, false, forma.descricao, linha);
                    atualizarSituacaoCTe(retorno, false);
                    exibirRetornoCTe(retorno, numero);
                } catch (const rtl::EAbort&) {
                    throw;
                } catch (const std::exception& e) {
                    try {
                        TCTe cte;
                        cte.id_cte = id;
                        setarFormaEmissaoCTe(cte);
                    } catch (const std::exception&) {
                    }
                    exibirLog(e.what(), ui::clRed);
                }
            }
            return retorno;
        }

        // Layout 4.00: one CT-e per post, in the order the user sees them.
        db::Dataset* lista = PageControl1->ActivePage() == TabSheetViagem ? static_cast<db::Dataset*>(Q_Viagem)
                                                                          : static_cast<db::Dataset*>(Q_Cte);
        std::vector<std::string> ordem;
        for (lista->First(); !lista->Eof(); lista->Next())
            ordem.push_back(Texto(lista->FieldByName("NUMERO_DOCUMENTO")));
        for (const std::string& numero : ordem) {
            if (!selecao.Locate("NUMERO_DOCUMENTO", rtl::Variant(numero))) continue;
            TCTe cte;
            cte.id_cte = static_cast<int>(Numero(selecao.FieldByName("ID_CTE")));
            cte.chave_acesso = TextoAparado(selecao.FieldByName("CHAVE_ACESSO"));
            std::vector<std::string> linhas{"Formato=tx2"};
            if (validarCamposCTe(numero, cte.id_cte)) {
                setarFormaEmissaoCTe(cte);
                setarSituacaoCTeProcessamento(cte.id_cte);
                montarTX2CTe(cte);
                for (int i = 0; i < cte.CTe.Count(); ++i) linhas.push_back(cte.CTe[i]);
                exibirLog("CTe " + numero + " enviado a SEFAZ.", ui::clBlack);
                exibirLog("CTe " + numero + " aguardando retorno da SEFAZ", ui::clBlack);
            } else {
                // A CT-e that fails its check is not posted: a text of
                // only "Formato=tx2" carries nothing the manager could send.
                continue;
            }
            const std::string resposta = executa(gerenciador::enviaArquivoCTe(linhas));
            validaException(resposta);
            TRetornoManager consulta;
            consultarCTe(cte.chave_acesso, consulta, cte.id_cte);
            if (consulta.situacao != "A") continue;
            try {
                consulta.retorno_completo = resposta;
                consulta.descricaoFormaEmissao = forma.descricao;
                atualizarSituacaoCTe(consulta, false);
                exibirRetornoCTe(consulta, numero);
                exibirLog("", ui::clBlack);
            } catch (const rtl::EAbort&) {
                throw;
            } catch (const std::exception& e) {
                try {
                    setarFormaEmissaoCTe(cte);
                } catch (const std::exception&) {
                }
                exibirLog(e.what(), ui::clRed);
            }
            retorno = consulta;
        }
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(e.what());
    }
    return retorno;
}

std::string TF_eDoc::numeracaoAutomaticaCTe() {
    return NumeroAutomaticoManager("CTE", [this](const gerenciador::Requisicao& r) { return executa(r); });
}

// ---- query, resolve, discard

void TF_eDoc::consultarCTe(const std::string& chave, TRetornoManager& retorno, double idCte) {
    const std::vector<std::string> linhas = cteLinhas(executa(gerenciador::consultaChaveCTe(chave)));
    retorno = interpretarRetornoManager(linhas.empty() ? std::string() : linhas.front(), idCte);
    if (retorno.chaveAcesso.empty()) retorno.chaveAcesso = chave;
}

void TF_eDoc::consultarDocumento(const std::string& chave, TRetornoManager& retorno, double id) {
    if (abaMDFeAtiva())
        retorno = consultarMDFe(chave, id);
    else if (abaCTeAtiva())
        consultarCTe(chave, retorno, id);
    else
        retorno = consultarNFePorChave(chave, id);
}

void TF_eDoc::gerenciaResolucaoCTe(db::Query* selecao) {
    if (!resolucaoCTeNoModoNormal(obterFormaEmissaoCTe().codigo)) return;
    if (!validarSelecaoCTe("R")) return;
    executaOperacaoCTe(*selecao, false, [this, selecao] {
        if (!selecao->IsEmpty()) consultarStatusCTe();
        resolveCadaCTe(*selecao, [this](db::Query& cte) {
            TRetornoManager r;
            resolverCTe(static_cast<int>(Numero(cte.FieldByName("ID_CTE"))),
                        TextoAparado(cte.FieldByName("CHAVE_ACESSO")), r);
        });
        posProcessarCTe(*selecao, true);
    });
}

void TF_eDoc::resolverCTe(int idCte, const std::string& chave, TRetornoManager& retorno) {
    const std::string numero =
        ValorConsulta("SELECT NUMERO_DOCUMENTO FROM KORVA_FIS.CTE WHERE ID_CTE = :ID", {{"ID", rtl::Variant(idCte)}})
            .AsString();
    try {
        exibirLog("Consultando CTe ...", ui::clBlack);
        consultarCTe(chave, retorno, idCte);
        const std::string s = retorno.situacao;
        if (!(s == "P" || s.empty() || s == "REGISTRADA" || s == "ENVIADA" || s == "REJEITADA")) {
            if (retorno.descricaoRetorno.empty())
                retorno.descricaoRetorno = "CTe Resolvido, faça as correções e transmita novamente";
        } else {
            exibirLog("Setando parâmetros ...", ui::clBlack);
            exibirLog("Resolvendo CTe...", ui::clBlack);
            std::string resposta;
            try {
                resposta = executa(gerenciador::resolve(Documento::CTe, chave));
                if (servicoSefazParalisado(resposta)) throw rtl::EAbort();
                validaException(resposta);
            } catch (const std::exception& e) {
                if (!cteContem(e.what(), "EspdManCTeHandleNotFoundException")) descartarCTe(chave);
                setarSituacaoCTeDigitacao(idCte);
                throw;
            }
            // The resolve's own answer is not read: the CT-e is asked again by key.
            preencherRetornoManager(idCte, chave, retorno, true, "", resposta);
        }
        exibirLog("Processando retorno...", ui::clBlack);
        atualizarSituacaoCTe(retorno, true);
        exibirRetornoCTe(retorno, numero);
    } catch (const rtl::EAbort& e) {
        exibirLog(e.what(), ui::clRed);
    } catch (const std::exception& e) {
        exibirLog(e.what(), ui::clRed);
    }
}

void TF_eDoc::descartarCTe(const std::string& chave) {
    std::string resposta;
    try {
        resposta = executa(gerenciador::descarta(Documento::CTe, chave));
        validaException(resposta);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The manager no longer has it: nothing to discard.
        if (cteContem(resposta, "não foi encontrad") || cteContem(e.what(), "não foi encontrad")) return;
        throw rtl::Exception(std::string("Problemas ao descartar CTe do Manager e-Doc!") + e.what());
    }
}

// ---- applying a result

void TF_eDoc::gravarXmlCTe(const TRetornoManager& r) {
    try {
        std::string xml = r.xmlDestinatario;
        if (xml.empty()) {
            try {
                xml = executa(gerenciador::xml(Documento::CTe, r.chaveAcesso));
            } catch (const rtl::EAbort&) {
                throw;
            } catch (const std::exception&) {
                xml.clear();
            }
        }
        if (xml.empty() || validaExceptionSemRetornarExcecao(xml)) return;
        ExecutaComando("UPDATE KORVA_FIS.CTE SET ARQUIVO_CTE = :xml WHERE ID_CTE = :id_cte",
                       {{"xml", rtl::Variant(xml)}, {"id_cte", rtl::Variant(r.id_documento)}});
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Problemas ao setar o XML no CTe!\r") + e.what());
    }
}

void TF_eDoc::atualizarSituacaoCTe(const TRetornoManager& r, bool descartar) {
    gravarXmlCTe(r);
    aplicaSituacaoCTe(
        r, [this, &r] { setarSituacaoCTeCancelado(r.chaveAcesso, "R", r.id_documento); }, descartar,
        [this, &r] { descartarCTe(r.chaveAcesso); });
}

void TF_eDoc::exibirRetornoCTe(const TRetornoManager& r, const std::string& numero) {
    const std::string& s = r.situacao;
    if ((s == "P" && r.descricaoFormaEmissao == "FS-DA") || s == "C") {
        exibirLog("CTe: " + numero + " : Resultado: " + r.descricaoRetorno, ui::clGreen);
        return;
    }
    const ui::TColor cor = (s == "P" || s == "D" || s == "G") ? ui::clRed : s == "A" ? ui::clGreen : ui::clBlack;
    exibirLog("CTe: " + numero + " : Resultado: " + rtl::Trim(r.codigoRetorno) + "  " + r.descricaoRetorno, cor);
}

// ---- service status and emission form

// Every contingency form keeps its entry moment and reason for the
// document; the key follows the form.
void TF_eDoc::setarFormaEmissaoCTe(TCTe& cte) {
    const TFormaEmissao f = obterFormaEmissaoCTe();
    try {
        EmTransacao(db::Database::Get("Data_Base"), [&] {
            cte.chave_acesso = gravarFormaEmissaoTransporte("CTE", cte.id_cte, f.codigo, f.MotivoContingencia);
        });
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Problemas ao setar a forma de Emissão do CTe! \r") + e.what());
    }
    cte.descricaoFormaEmissao = f.descricao;
}

// ---- situation setters

void TF_eDoc::setarSituacaoCTeDigitacao(double idCte) {
    try {
        EmTransacao(db::Database::Get("Data_Base"), [&] { voltarDigitacaoTransporte("CTE", idCte); });
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Problemas ao setar a CTe em digitação\r") + e.what());
    }
}

void TF_eDoc::setarSituacaoCTeProcessamento(double idCte) {
    cteGrava("Problemas ao setar a CTe em processamento",
             "BEGIN UPDATE KORVA_FIS.CTE SET SITUACAO = 'P', USUARIO_TRANSMISSAO = TRIM(USER) WHERE ID_CTE = :ID_CTE;"
             " COMMIT; END;",
             {{"ID_CTE", rtl::Variant(idCte)}});
}

void TF_eDoc::setarSituacaoCTeAutorizado(const TRetornoManager& r) {
    if (r.situacao != "A") return;
    cteGrava("Problemas ao setar a CTe para Autorizada",
             "BEGIN UPDATE KORVA_FIS.CTE SET SITUACAO = 'A',"
             " DATA_AUTORIZACAO = TO_DATE(:DATA, 'dd/MM/YYYY HH24:MI:ss'), NUMERO_PROTOCOLO = :PROTOCOLO"
             " WHERE ID_CTE = :ID_CTE; COMMIT; END;",
             {{"DATA", rtl::Variant(r.dataAutorizacao)},
              {"PROTOCOLO", rtl::Variant(r.protocolo)},
              {"ID_CTE", rtl::Variant(r.id_documento)}});
}

void TF_eDoc::setarSituacaoCTeDenegado(double idCte) {
    cteGrava("Problemas ao setar a CTe para Denegada",
             "BEGIN KORVA.PKG_RPL.ENABLE_REPLICATION_MODE;"
             " UPDATE KORVA_FIS.CTE SET SITUACAO = 'G' WHERE ID_CTE = :ID_CTE; COMMIT;"
             " KORVA.PKG_RPL.DISABLE_REPLICATION_MODE;"
             " KORVA_FIS.PKG_CTE.CANCELAR_CTE(:ID_CTE, SYSDATE, 'G'); COMMIT;"
             " EXCEPTION WHEN OTHERS THEN KORVA.PKG_RPL.DISABLE_REPLICATION_MODE; RAISE; END;",
             {{"ID_CTE", rtl::Variant(idCte)}});
}

void TF_eDoc::setarSituacaoCTeCancelado(const std::string& chave, const std::string& tipo, double idCte) {
    TRetornoManager consulta;
    consultarCTe(chave, consulta, idCte);
    std::string xml;
    try {
        const std::string resposta = executa(gerenciador::consultaXmlCancelamentoCTe(chave));
        validaException(resposta);
        xml = extrairXmlEventoCTe(resposta);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception&) {
        xml.clear();
    }
    // One unit for the cancelled state and the business side, committed
    // alone and kept in the caller's transaction when one is open.
    TransacaoPontoSalvo transacao(db::Database::Get("Data_Base"), "CTE_CANCELADO");
    cteGrava("Problemas ao setar a CTe Cancelado",
             std::string("BEGIN KORVA.PKG_RPL.ENABLE_REPLICATION_MODE;"
                         " UPDATE KORVA_FIS.CTE SET SITUACAO = 'C', XML_CANCELAMENTO = :XML,"
                         " DATA_CANCELAMENTO = TO_DATE(:DATA, 'dd/MM/YYYY HH24:MI:ss') WHERE ID_CTE = :ID_CTE;"
                         " KORVA.PKG_RPL.DISABLE_REPLICATION_MODE;") +
                 (tipo == "R" ? " KORVA_FIS.PKG_CTE.CANCELAR_CTE(:ID_CTE, SYSDATE, 'C');" : "") +
                 " EXCEPTION WHEN OTHERS THEN KORVA.PKG_RPL.DISABLE_REPLICATION_MODE; RAISE; END;",
             {{"XML", xml.empty() ? rtl::Null() : rtl::Variant(xml)},
              {"DATA", rtl::Variant(consulta.dataCancelamento)},
              {"ID_CTE", rtl::Variant(idCte)}});
    transacao.Confirma();
}

std::string TF_eDoc::extrairXmlEventoCTe(const std::string& resposta) {
    const std::string fim = "</procEventoCTe>";
    std::string xml = resposta.size() > 9 ? resposta.substr(9) : std::string();
    const size_t p = xml.find(fim);
    return p == std::string::npos ? xml : xml.substr(0, p + fim.size());
}

// ---- cancellation answer

std::string TF_eDoc::validaRetornoCancelamentoCTe(const std::string& resposta, double idCte) {
    const std::string protocolo = cteCampo(resposta, delimitador, 0);
    const std::string codigo = rtl::Trim(cteCampo(resposta, delimitador, 1));
    std::string mensagem;
    {
        size_t inicio = 0;
        for (int i = 0; i < 2 && inicio != std::string::npos; ++i) {
            const size_t p = resposta.find(delimitador, inicio);
            inicio = p == std::string::npos ? std::string::npos : p + delimitador.size();
        }
        mensagem = inicio == std::string::npos ? std::string() : resposta.substr(inicio);
    }
    vMensagemCancelamentoCTe = mensagem;
    if (codigo != "101" && codigo != "135") throw rtl::Exception(mensagem);
    // Inside the cancellation's own transaction: no commit here.
    ExecutaComando("UPDATE KORVA_FIS.CTE SET NUMERO_PROTOCOLO_CANCELAMENTO = :PROTOCOLO,"
                   " JUSTIFICATIVA_CANCELAMENTO = :JUSTIFICATIVA, USUARIO_CANCELAMENTO = TRIM(USER), SITUACAO = 'C'"
                   " WHERE ID_CTE = :ID_CTE",
                   {{"PROTOCOLO", rtl::Variant(protocolo)},
                    {"JUSTIFICATIVA", rtl::Variant(vJustificativaCancelamento)},
                    {"ID_CTE", rtl::Variant(idCte)}});
    exibirLog("", ui::clGreen);
    exibirLog(mensagem, ui::clGreen);
    return codigo;
}

// ---- after a send or resolve

void TF_eDoc::remarcarSelecaoCTe(db::Dataset& processados) {
    try {
        db::Dataset* lista = PageControl1->ActivePage() == TabSheetViagem ? static_cast<db::Dataset*>(Q_Viagem)
                                                                          : static_cast<db::Dataset*>(Q_Cte);
        remarcaCTeNaLista(*lista, processados);
    } catch (const std::exception& e) {
        exibirLog(e.what(), ui::clBlack);
    }
}

void TF_eDoc::posProcessarCTe(db::Query& selecao, bool status) {
    try {
        if (!selecao.IsEmpty() && status) consultarStatusCTe();
        averbarSeguroCTes(selecao, [this](const std::string& texto, ui::TColor cor) { exibirLog(texto, cor); });
        remarcarSelecaoCTe(selecao);
    } catch (const rtl::EAbort&) {
        remarcarSelecaoCTe(selecao);
        throw;
    } catch (const std::exception& e) {
        remarcarSelecaoCTe(selecao);
        exibirLog(e.what(), ui::clRed);
    }
}

// ---- export and e-mail

void TF_eDoc::verificaSelecaoExportaXMLCTe(db::Dataset& selecao) {
    verificaSelecaoAutorizadaOuCanceladaCTe(
        selecao, "A(s) CTe(s) ",
        " selecionada(s) não podem ser exportadas! Somente é permitido exportar XML de CTes Autorizadas ou Canceladas! ");
}

void TF_eDoc::verificaSelecaoReenviarEmailCTe(db::Dataset& selecao) {
    verificaSelecaoAutorizadaOuCanceladaCTe(
        selecao, "Para a(s) cte(s) ",
        " selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de CTes Autorizadas ou "
        "Canceladas! ");
}

void TF_eDoc::verificaSelecaoAutorizadaOuCanceladaCTe(db::Dataset& selecao, const std::string& inicio,
                                                      const std::string& fim) {
    verificaSelecaoAutorizadaOuCancelada(selecao, "Atenção! Selecione uma CTe para prosseguir! ", inicio, fim);
}

void TF_eDoc::exportarXmlCTe(const std::string& chave, const std::string& pasta) {
    exportaXmlManager(
        [this, &chave] {
            exibirLog("Recuperando XML", ui::clBlack);
            if (!Q_Parametros->Active()) abreParametrosEmpresa();
            return gerenciador::xmlComGrupoCTe(chave, Texto(Q_Parametros->FieldByName("EDOC_GRUPO")),
                                               Texto(Q_Parametros->FieldByName("CNPJ")));
        },
        [&](const std::string& xml) { rtl::WriteFileBytes(rtl::SafeJoin(pasta, chave + ".xml"), xml); });
}

void TF_eDoc::gerenciaReenvioEmailsCte(db::Dataset& selecao) {
    static const char* const kPapeis[] = {"REMETENTE_", "EXPEDIDOR_", "RECEBEDOR_", "DESTINATARIO_", "TOMADOR_"};
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        const double papel = Numero(selecao.FieldByName("TOMADOR_PAPEL"));
        double entidade = 0;
        std::string nome;
        if (papel >= 0 && papel <= 4 && !selecao.FieldByName("TOMADOR_PAPEL").IsNull()) {
            const std::string prefixo = kPapeis[static_cast<int>(papel)];
            if (db::Field* f = selecao.FindField(prefixo + "ID_ENTIDADE")) entidade = Numero(*f);
            if (db::Field* f = selecao.FindField(prefixo + "RAZAO_SOCIAL")) nome = Texto(*f);
        }
        enviarEmailCTe(TextoAparado(selecao.FieldByName("CHAVE_ACESSO")), nome,
                       Texto(selecao.FieldByName("NUMERO_DOCUMENTO")), entidade);
    }
}

void TF_eDoc::enviarEmailCTe(const std::string& chave, const std::string& nome, const std::string& numero,
                             double idEntidade) {
    gerenciador::Email email;
    email.chave = chave;
    email.assunto = "Envio de Conhecimento Transporte Eletrônico CT-e: " + numero;
    email.texto = "Segue em anexo o XML e o PDF do Conhecimento Transporte Eletrônico";
    enviarEmailManager(Documento::CTe, email,
                       "Não existe email cadastrado para destinatário: " + nome + ", cte :" + numero,
                       "! CTe: " + numero, nome, idEntidade);
}

}  // namespace korva
