// The MDF-e send of the manager screen and what it does with each answer:
// the checks of the selection, the form of issue and the processing mark of
// each manifest, one TX2 batch of all of them, the post to the manager, the
// query of every key its answer names, and, per manifest, the stored XML,
// the new situation and one coloured log line. The query by key, the
// cancellation XML and the discard serve the other MDF-e operations too.
//
// Each situation write is its own unit of work, so a manifest already
// answered keeps its state when a later one fails.
#include <string>
#include <utility>
#include <vector>

#include "edoc/common/U_eDocChaveAcesso.h"
#include "edoc/common/U_eDocConfiguracaoManager.h"
#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocTX2MDFe.h"
#include "edoc/manager/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

using gerenciador::Documento;

// One write of the manifest as its own unit, its database error under the
// step's text and a carriage return.
void mdfe_Grava(const std::string& erro, const std::string& sql, const Binds& binds) {
    try {
        EmTransacao(db::Database::Get("Data_Base"), [&] { ExecutaComando(sql, binds); });
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(erro + "\r" + e.what());
    }
}

// The answer's lines without blank ones.
std::vector<std::string> mdfe_Linhas(const std::string& resposta) {
    std::vector<std::string> linhas;
    for (std::string l : rtl::SplitString(resposta, "\n")) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (!rtl::Trim(l).empty()) linhas.push_back(l);
    }
    return linhas;
}

// The text before the next delimiter, cut from the line with it.
std::string mdfe_Campo(std::string& linha, const std::string& d) {
    const size_t p = d.empty() ? std::string::npos : linha.find(d);
    std::string campo = p == std::string::npos ? linha : linha.substr(0, p);
    linha = p == std::string::npos ? std::string() : linha.substr(p + d.size());
    return campo;
}

bool mdfe_Tem(const std::string& texto, const char* parte) { return texto.find(parte) != std::string::npos; }

std::string mdfe_Numero(db::Dataset& d) { return Texto(d.FieldByName("NUMERO_MDFE")); }

}  // namespace

// ---- situation setters

void TF_eDoc::setarSituacaoMDFeProcessamento(double id) {
    mdfe_Grava("Problemas ao setar a MDFe em processamento",
               "UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'P', USUARIO_TRANSMISSAO = TRIM(USER)"
               " WHERE ID_MDFE = :ID_MDFE",
               {{"ID_MDFE", rtl::Variant(id)}});
}

void TF_eDoc::setarSituacaoMDFeAutorizado(const TRetornoManager& r) {
    if (r.situacao != "A") return;
    mdfe_Grava("Problemas ao setar a MDFe para Autorizada",
               "UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'A',"
               " DATA_AUTORIZACAO = TO_DATE(:DATA_AUTORIZACAO, 'dd/MM/YYYY HH24:MI:ss'), NUMERO_PROTOCOLO = :PROTOCOLO"
               " WHERE ID_MDFE = :ID_MDFE",
               {{"DATA_AUTORIZACAO", rtl::Variant(r.dataAutorizacao)},
                {"PROTOCOLO", rtl::Variant(r.protocolo)},
                {"ID_MDFE", rtl::Variant(r.id_documento)}});
}

void TF_eDoc::setarSituacaoMDFeEncerrado(const TRetornoManager& r) {
    if (r.situacao != "E") return;
    mdfe_Grava("Problemas ao setar a MDFe para Encerrada",
               "UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'E',"
               " DATA_ENCERRAMENTO = TO_DATE(:DATA_ENCERRAMENTO, 'dd/MM/YYYY HH24:MI:ss'),"
               " NUMERO_PROTOCOLO_ENCERRAMENTO = :PROTOCOLO, USUARIO_ENCERRAMENTO = USER WHERE ID_MDFE = :ID_MDFE",
               {{"DATA_ENCERRAMENTO", rtl::Variant(r.dataEncerramento)},
                {"PROTOCOLO", rtl::Variant(r.protocoloEncerramento)},
                {"ID_MDFE", rtl::Variant(r.id_documento)}});
}

void TF_eDoc::setarSituacaoMDFeCancelado(double id, const std::string& chave) {
    const std::string erro = "Problemas ao setar a MDFe Cancelado";
    std::string data, xml;
    try {
        data = consultarMDFe(chave, id).dataCancelamento;
        xml = obterXmlCancelamentoMDFe(chave);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(erro + "\r" + e.what());
    }
    mdfe_Grava(erro,
               BlocoReplicado("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'C', USUARIO_CANCELAMENTO = USER,"
                              " XML_CANCELAMENTO = :XML_CANCELAMENTO,"
                              " DATA_CANCELAMENTO = TO_DATE(:DATA_CANCELAMENTO, 'DD/MM/YYYY HH24:MI:SS')"
                              " WHERE ID_MDFE = :ID_MDFE;"),
               {{"XML_CANCELAMENTO", rtl::Variant(xml)},
                {"DATA_CANCELAMENTO", rtl::Variant(data)},
                {"ID_MDFE", rtl::Variant(id)}});
}

void TF_eDoc::setarSituacaoMDFeDenegado(double id) {
    mdfe_Grava("Problemas ao setar a MDFe para Denegada",
               BlocoReplicado("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'G' WHERE ID_MDFE = :ID_MDFE;"),
               {{"ID_MDFE", rtl::Variant(id)}});
}

void TF_eDoc::setarSituacaoMDFeDigitacao(double id) {
    try {
        EmTransacao(db::Database::Get("Data_Base"), [&] { voltarDigitacaoTransporte("MDFE", id); });
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Problemas ao setar a MDFe em digitação\r") + e.what());
    }
}

void TF_eDoc::gravarFormaEmissaoMDFe(TMDFe& mdfe) {
    const TFormaEmissao forma = obterFormaEmissaoMDFe();
    mdfe.descricaoFormaEmissao = forma.descricao;
    try {
        EmTransacao(db::Database::Get("Data_Base"), [&] {
            mdfe.chave_acesso = gravarFormaEmissaoTransporte("MDFE", mdfe.id_mdfe, forma.codigo,
                                                             forma.codigo == 2 ? obterMotivoContingencia() : "");
        });
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Problemas ao setar a forma de Emissão do MDFe! ") + e.what());
    }
}

// ---- the manager's texts of one manifest

TRetornoManager TF_eDoc::consultarMDFe(const std::string& chave, double id) {
    // The query goes with the company's own CNPJ in the cookie.
    setarParametrosEDoc(rtl::Null());
    const std::vector<std::string> linhas = mdfe_Linhas(executa(gerenciador::consultaChaveMDFe(chave)));
    return interpretarRetornoManager(linhas.empty() ? std::string() : linhas.front(), id);
}

std::string TF_eDoc::obterXmlCancelamentoMDFe(const std::string& chave) {
    try {
        std::string texto = executa(gerenciador::consultaXmlCancelamentoMDFe(chave));
        validaException(texto);
        texto = texto.size() > 9 ? texto.substr(9) : std::string();
        const std::string fim = "</procCancMDFe>";
        const size_t p = texto.find(fim);
        // Without its closing element the text is no cancellation document.
        return p == std::string::npos ? std::string() : texto.substr(0, p + fim.size());
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception&) {
        return std::string();
    }
}

void TF_eDoc::descartarMDFe(const std::string& chave) {
    try {
        validaException(executa(gerenciador::descarta(Documento::MDFe, chave)));
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Problemas ao descartar MDFe do Manager e-Doc!") + e.what());
    }
}

void TF_eDoc::gravarXmlMDFe(const TRetornoManager& r) {
    std::string xml = r.xmlDestinatario;
    if (xml.empty()) {
        try {
            xml = executa(gerenciador::consultaXmlMDFe(r.chaveAcesso));
        } catch (const rtl::EAbort&) {
            throw;
        } catch (const std::exception&) {
            xml.clear();
        }
    }
    // An error answer is no XML: the stored one stays.
    if (xml.empty() || validaExceptionSemRetornarExcecao(xml)) return;
    mdfe_Grava("Problemas ao setar o XML no MDFe!", "UPDATE KORVA_FIS.MDFE SET ARQUIVO_MDFE = :XML WHERE ID_MDFE = :ID_MDFE",
               {{"XML", rtl::Variant(xml)}, {"ID_MDFE", rtl::Variant(r.id_documento)}});
}

// ---- one answer

TRetornoManager TF_eDoc::processarRetornoMDFe(double id, const std::string& chave, bool reconsulta,
                                              const std::string& formaEmissao, const std::string& linha) {
    TRetornoManager retorno;
    retorno.id_documento = id;
    try {
        const TRetornoManager lido = reconsulta ? consultarMDFe(chave, id) : interpretarRetornoManager(linha, id);
        copiarRetornoLido(lido, retorno);
        retorno.dataEncerramento = lido.dataEncerramento;
        retorno.protocoloEncerramento = lido.protocoloEncerramento;
        retorno.descricaoFormaEmissao = formaEmissao;
        if (retornoEmContingencia(formaEmissao, linha))
            marcarRetornoContingencia(formaEmissao, retorno);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Atenção! O Vovaviv oZer encontrou problemas com esta NFe! Verifique! \r") +
                             e.what());
    }
    return retorno;
}

void TF_eDoc::tratarRetornoMDFe(const TRetornoManager& r, bool descartar) {
    gravarXmlMDFe(r);
    const std::string& s = r.situacao;
    if (s == "E") {
        setarSituacaoMDFeEncerrado(r);
    } else if (s == "A") {
        setarSituacaoMDFeAutorizado(r);
    } else if (s == "G") {
        setarSituacaoMDFeDenegado(r.id_documento);
    } else if (s == "C") {
        setarSituacaoMDFeCancelado(r.id_documento, r.chaveAcesso);
    } else if (s == "P") {
        setarSituacaoMDFeProcessamento(r.id_documento);
    } else if (s == "D" && descartar) {
        // Back to typing first: a discard that fails leaves it correctable.
        setarSituacaoMDFeDigitacao(r.id_documento);
        descartarMDFe(r.chaveAcesso);
    }
}

// ---- the send

bool TF_eDoc::validarSelecaoOperacaoMDFe(const std::string& operacao) {
    bool resultado = selecaoNaSituacaoDaOperacao(*Q_MDFeSelecionado, operacao, "MDFe");
    if (operacao == "E") {
        const TFormaEmissao forma = obterFormaEmissaoMDFe();
        if (forma.codigo == 2 && rtl::Trim(forma.MotivoContingencia).empty()) {
            ui::MessageDlg("Atenção! Informe o motivo da Contingência para prosseguir! ", ui::MsgDlgType::mtWarning,
                           ui::mbOK);
            resultado = false;
        }
    }
    return resultado;
}

void TF_eDoc::enviarMDFeSelecionados(db::Query* selecao) {
    // Every selected manifest's invoices must already be known to the
    // authority (or typed for FS-DA), not only the first one's.
    for (selecao->First(); !selecao->Eof(); selecao->Next()) {
        const rtl::Variant pendente = ValorConsulta(
            "SELECT M.NUMERO_MDFE FROM KORVA_FIS.MDFE M, KORVA_MAT.NOTA_SAIDA N, KORVA_NFE.NOTA_FISCAL F"
            " WHERE M.SEQUENCIAL_ROMANEIO = N.SEQUENCIAL_ROMANEIO AND N.ID_NOTA_FISCAL = F.ID_NOTA_FISCAL"
            "   AND (((F.SITUACAO NOT IN ('A','T','C')) AND (NOT(F.SITUACAO = 'D' AND F.FORMA_EMISSAO = 2))))"
            "   AND M.ID_MDFE = :ID_MDFE AND M.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND ROWNUM = 1",
            {{"ID_MDFE", rtl::Variant(Numero(selecao->FieldByName("ID_MDFE")))},
             {"SEQUENCIAL_ROMANEIO", rtl::Variant(Numero(selecao->FieldByName("SEQUENCIAL_ROMANEIO")))}});
        if (!pendente.IsNullOrEmpty()) {
            ui::MessageDlg("Atenção! Não foi possível transmitir MDFe: Documento " + pendente.AsString() +
                               "\rPossui nota(s) em que a situação não está Autorizada, Cancelada ou Contingência.",
                           ui::MsgDlgType::mtWarning, ui::mbOK);
            return;
        }
    }
    selecao->First();
    executaRemarcandoMDFe(selecao, [this, selecao] {
        if (!validarSelecaoOperacaoMDFe("E")) return false;
        RichProgresso->Clear();
        enviarLoteMDFe(*selecao);
        exibirLog("", ui::clBlack);
        return true;
    });
}

void TF_eDoc::executaRemarcandoMDFe(db::Query* selecao, const std::function<bool()>& corre) {
    try {
        if (!corre()) return;
        remarcarSelecionadosMDFe(*selecao);
    } catch (const rtl::EAbort&) {
        remarcarSelecionadosMDFe(*selecao);
        throw;
    } catch (const std::exception& e) {
        remarcarSelecionadosMDFe(*selecao);
        exibirLog(e.what(), ui::clRed);
    }
}

TRetornoManager TF_eDoc::enviarLoteMDFe(db::Dataset& selecao) {
    TRetornoManager retorno;
    try {
        if (NumeroAutomaticoManager("MDFE", [this](const gerenciador::Requisicao& r) { return executa(r); }) == "1")
            throw rtl::Exception("Atenção! Operação não permitida!\r    O ducumento MDF-e está com numeração\r      "
                                     "automática ativa no ManagerEdoc.");
        exibirLog("Montando lote de envio MDFe...", ui::clBlack);
        const double lote = ProximoSequencial("korva_fis.sq_mdfe_numero_lote");
        std::vector<std::string> tx2;
        const ContextoMDFeTX2 contexto{lblAmbiente->Caption(),
                                       [this](const std::string& l) { exibirLog(l, ui::clRed); }};
        TMDFe mdfe;
        std::string numero;
        // Each manifest with the key it goes out under (its form's key).
        std::vector<std::pair<double, std::string>> enviados;
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            mdfe.id_mdfe = static_cast<int>(Numero(selecao.FieldByName("ID_MDFE")));
            gravarFormaEmissaoMDFe(mdfe);
            enviados.emplace_back(mdfe.id_mdfe, mdfe.chave_acesso);
            setarSituacaoMDFeProcessamento(mdfe.id_mdfe);
            montarTX2MDFe(mdfe, lote, contexto);
            for (int i = 0; i < mdfe.MDFe.Count(); ++i) tx2.push_back(mdfe.MDFe[i]);
            numero = mdfe_Numero(selecao);
            exibirLog("MDFe " + numero + " adicionado ao lote.", ui::clBlack);
        }
        exibirLog("Enviando Lote...aguardando retorno da SEFAZ", ui::clBlack);
        const std::string resposta = executa(gerenciador::enviaMDFe(tx2));
        Registra_Log_Retorno("F_eDoc", "insert", rtl::Trim("Retorno MDFE - " + numero + " - " + rtl::Copy(resposta, 1, 1800)));
        validaException(resposta);

        std::string consulta;
        for (std::string linha : mdfe_Linhas(resposta)) {
            // A contingency line names the key first; "only a to z" are
            // capitalised for the test, as the manager writes it.
            if (!mdfe_Tem(linha, "999") && !mdfe_Tem(rtl::AsciiUpperCase(linha), "CONTINGÊNCIA"))
                mdfe_Campo(linha, delimitador);
            const std::string chave = mdfe_Campo(linha, delimitador);
            if (rtl::Trim(chave).empty()) continue;
            const std::string parte = executa(gerenciador::consultaAposEnvioMDFe(rtl::Trim(chave)));
            consulta += (consulta.empty() || consulta.back() == '\n' ? "" : "\r\n") + parte;
            Registra_Log_Retorno("F_eDoc", "insert",
                                 rtl::Trim("Consulta MDFE - " + numero + " - " + rtl::Copy(consulta, 1, 1800)));
        }

        const std::string forma = obterFormaEmissaoMDFe().descricao;
        for (const std::string& linha : mdfe_Linhas(consulta)) {
            std::string resto = linha;
            mdfe_Campo(resto, delimitador);
            const std::string chave = rtl::Trim(mdfe_Campo(resto, delimitador));
            double id = 0;
            for (const auto& [enviado, chaveEnviada] : enviados)
                if (!chave.empty() && chaveEnviada == chave) id = enviado;
            if (id == 0) continue;
            try {
                retorno = processarRetornoMDFe(id, chave, false, forma, linha);
                tratarRetornoMDFe(retorno, false);
                exibirRetornoMDFe(retorno);
            } catch (const rtl::EAbort&) {
                throw;
            } catch (const std::exception& e) {
                try {
                    TMDFe outra;
                    outra.id_mdfe = static_cast<int>(id);
                    gravarFormaEmissaoMDFe(outra);
                } catch (const rtl::EAbort&) {
                    throw;
                } catch (const std::exception&) {
                }
                exibirLog(e.what(), ui::clRed);
            }
        }
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(e.what());
    }
    return retorno;
}

}  // namespace korva
