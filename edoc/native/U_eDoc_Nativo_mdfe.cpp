// The MDF-e sheet's send, resolve and situations: the selection's checks,
// the batch (one synchronous request per manifest through the MDF-e
// component), the emission form, the outcome applied as the manifest's
// situation letter with its log line, and the refresh that marks the same
// manifests again. Each setter is one unit of work of its own, so that a
// manifest keeps the situation it reached when a later one fails.
#include <filesystem>
#include <utility>
#include <string>

#include "edoc/common/U_eDocChaveAcesso.h"
#include "edoc/common/U_eDocTX2MDFe.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "platform/fiscal/mdfe.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// One setter: its statement in a unit of work; a failure raises the
// setter's text, a carriage return and the database's message.
void SetterMDFe(const std::string& sql, const Binds& binds, const std::string& falha) {
    try {
        EmTransacao(db::Database::Get("Data_Base"), [&] { ExecutaComando(sql, binds); });
    } catch (const rtl::Exception& e) {
        throw rtl::Exception(falha.empty() ? e.Message : falha + "\r" + e.Message);
    }
}

// A setter inside the replication bracket, left again whatever happens.
void SetterMDFeReplicado(const std::string& sql, const Binds& binds, const std::string& falha) {
    try {
        EmTransacao(db::Database::Get("Data_Base"), [&] {
            ExecutaComando("BEGIN KORVA.PKG_RPL.ENABLE_REPLICATION_MODE; END;");
            rtl::ScopeExit sai([] { ExecutaComando("BEGIN KORVA.PKG_RPL.DISABLE_REPLICATION_MODE; END;"); });
            ExecutaComando(sql, binds);
        });
    } catch (const rtl::Exception& e) {
        throw rtl::Exception(falha.empty() ? e.Message : falha + "\r" + e.Message);
    }
}

std::string TextoLinhasMDFe(const rtl::TStringList& l) {
    std::string t;
    for (int i = 0; i < l.Count(); ++i) t += (i ? "\r\n" : "") + l[i];
    return t;
}

rtl::Variant IdMDFe(double id) { return rtl::Variant(id); }

// The described columns of the MDF-e list, after its row's own.
const char* const kColunasListaMDFe =
        "       SUBSTR(KORVA_FIS.PKG_MDFE.DESCRICAO_SITUACAO(M.SITUACAO_MDFE), 1, 100) DESCRICAO_SITUACAO,"
        "       SUBSTR(KORVA_FIS.PKG_MDFE.DESCRICAO_FORMA_EMISSAO(M.FORMA_EMISSAO), 1, 100) MODO,"
        "       SUBSTR(KORVA_FIS.PKG_MDFE.DESCRICAO_TIPO_EMITENTE(M.TIPO_EMITENTE), 1, 100) DESCRICAO_TIPO_EMITENTE,"
        "       NVL(M.TOTAL_QUANTIDADE_CTE, 0) + NVL(M.TOTAL_QUANTIDADE_CT, 0) + NVL(M.TOTAL_QUANTIDADE_NFE, 0)"
        "         + NVL(M.TOTAL_QUANTIDADE_NF, 0) TOTAL_QUANTIDADE_DOC, CAST(NULL AS VARCHAR2(60)) LINHA_DIGITAVEL";

}  // namespace

void TF_eDoc_Nativo::ConstroiConsultasMDFe() {
    FSqlMDFe = std::string("SELECT M.*, 1 SEL, 'MDF' ESPECIE,") + kColunasListaMDFe +
        "  FROM KORVA_FIS.MDFE M"
        " WHERE M.ID_MDFE IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 16)"
        "   AND M.SITUACAO_FECHAMENTO = 'F'"
        " ORDER BY M.NUMERO_MDFE";
    Q_MDFe->SQL.SetText(FSqlMDFe);
    Q_MDFeRomaneioViagem = CriaConsulta(this, "Q_MDFeRomaneioViagem");
    Q_MDFeRomaneioViagem->SQL.SetText(
        std::string("SELECT M.*, 0 SEL, 'MDF' ESPECIE,") + kColunasListaMDFe +
        "  FROM KORVA_FIS.MDFE M"
        " WHERE M.SITUACAO_FECHAMENTO = 'F'"
        "   AND (M.SEQUENCIAL_ROMANEIO = (SELECT NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, R.SEQUENCIAL_ROMANEIO)"
        "                                   FROM KORVA_VEN.ROMANEIO R"
        "                                  WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)"
        "        OR M.ID_CTE_VIAGEM = :ID_CTE_VIAGEM)"
        " ORDER BY M.NUMERO_MDFE");
    Q_MDFeSelecionado = CriaConsulta(this, "Q_MDFeSelecionado");
    Q_MDFeSelecionado->SQL.SetText(
        "SELECT M.*, REPLACE(TO_CHAR(M.DATA_AUTORIZACAO, 'YYYY-MM-DD HH24:MI:SS'), ' ', 'T') DATA_HORA_EVENTO"
        "  FROM KORVA_FIS.MDFE M"
        " WHERE M.ID_MDFE IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 1)"
        " ORDER BY M.NUMERO_MDFE");
}

void TF_eDoc_Nativo::formaEmissaoMDFe(TFormaEmissao& forma) {
    forma = TFormaEmissao{};
    const bool contingencia = comboModo->ItemIndex() == 1;
    forma.codigo = contingencia ? 2 : 1;
    forma.descricao = contingencia ? "CONTINGENCIA" : "NORMAL";
    forma.MotivoContingencia = obterMotivoContingencia();
}

bool TF_eDoc_Nativo::validarSituacaoSelecaoMDFe(const std::string& operacao) {
    bool resultado = selecaoNaSituacaoDaOperacao(*Q_MDFeSelecionado, operacao, "MDFe");
    if (operacao == "E") {
        TFormaEmissao forma;
        formaEmissaoMDFe(forma);
        if (forma.codigo == 2 && rtl::Trim(forma.MotivoContingencia).empty()) {
            ui::MessageDlg("Atenção! Informe o motivo da Contingência para prosseguir! ", ui::MsgDlgType::mtWarning,
                           ui::mbOK);
            resultado = false;
        }
    }
    return resultado;
}

double TF_eDoc_Nativo::proximoLoteMDFe() { return ProximoSequencial("korva_fis.sq_mdfe_numero_lote"); }

void TF_eDoc_Nativo::enviarMDFe(db::Dataset& selecao) {
    // Only a manifest whose invoices the authority already knows may travel.
    selecao.First();
    const rtl::Variant pendente = ValorConsulta(
        "SELECT 1 FROM ("
        "SELECT 1 X FROM KORVA_NFE.NOTA_FISCAL F JOIN KORVA_MAT.NOTA_SAIDA S ON S.ID_NOTA_FISCAL = F.ID_NOTA_FISCAL"
        "  JOIN KORVA_FIS.MDFE M ON M.ID_MDFE = :ID_MDFE"
        " WHERE S.SEQUENCIAL_ROMANEIO = M.SEQUENCIAL_ROMANEIO AND S.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"
        "   AND NVL(F.SITUACAO, ' ') NOT IN ('A', 'T', 'C')"
        "   AND NOT (NVL(F.SITUACAO, ' ') = 'D' AND NVL(F.FORMA_EMISSAO, 0) = 2)"
        " UNION ALL "
        "SELECT 1 X FROM KORVA_NFE.NOTA_FISCAL F JOIN KORVA_MAT.NOTA_SAIDA S ON S.ID_NOTA_FISCAL = F.ID_NOTA_FISCAL"
        " WHERE F.ID_NOTA_FISCAL IN (SELECT D.ID_NOTA_FISCAL FROM KORVA_FIS.MDFE_DOCUMENTO D WHERE D.ID_MDFE = :ID_MDFE)"
        "   AND NVL(F.SITUACAO, ' ') NOT IN ('A', 'T', 'C')"
        "   AND NOT (NVL(F.SITUACAO, ' ') = 'D' AND NVL(F.FORMA_EMISSAO, 0) = 2)) WHERE ROWNUM = 1",
        {{"ID_MDFE", rtl::Variant(Numero(selecao.FieldByName("ID_MDFE")))},
         {"SEQUENCIAL_ROMANEIO", rtl::Variant(Numero(selecao.FieldByName("SEQUENCIAL_ROMANEIO")))}});
    if (!pendente.IsNullOrEmpty()) {
        ui::MessageDlg("Atenção! Não foi possível transmitir MDFe: Documento " +
                           Texto(selecao.FieldByName("NUMERO_MDFE")) +
                           "\rPossui nota(s) em que a situação não está Autorizada, Cancelada ou Contingência.",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        throw rtl::EAbort();
    }
    if (!validarSituacaoSelecaoMDFe("E")) return;
    try {
        RichProgresso->Clear();
        TRetornoManager retorno;
        enviarLoteMDFe(selecao, retorno);
        exibirLog("", ui::clBlack);
        atualizarGridMDFe(selecao);
    } catch (const std::exception& e) {
        atualizarGridMDFe(selecao);
        exibirLog(e.what(), ui::clRed);
    }
}

void TF_eDoc_Nativo::enviarLoteMDFe(db::Dataset& selecao, TRetornoManager& retorno) {
    try {
        exibirLog("Montando lote de envio MDFe...", ui::clBlack);
        const double lote = proximoLoteMDFe();
        TFormaEmissao forma;
        formaEmissaoMDFe(forma);
        spdMDFe->ModoOperacao =
            forma.codigo == 2 ? fiscal::ModoOperacaoMDFe::moContingencia : fiscal::ModoOperacaoMDFe::moNormal;
        ContextoMDFeTX2 ctx{lblAmbiente->Caption(), [this](const std::string& l) { exibirLog(l, ui::clRed); }};
        TMDFe mdfe;
        // The list's rows in the order shown; each found in the selection by
        // its id, so that two manifests of one number stay apart.
        for (int linha = 0; linha < grdMDFe->RowCount(); ++linha) {
            const rtl::Variant id(Numero(grdMDFe->RowValue(linha, "ID_MDFE")));
            if (!selecao.Locate("ID_MDFE", id)) continue;
            mdfe.id_mdfe = static_cast<int>(Numero(selecao.FieldByName("ID_MDFE")));
            const std::string numero = Texto(selecao.FieldByName("NUMERO_MDFE"));
            // The key follows the emission form stored now.
            gravarFormaEmissaoMDFe(mdfe);
            const std::string chaveSelecao = mdfe.chave_acesso;
            setarSituacaoMDFeProcessamento(mdfe.id_mdfe);
            montarTX2MDFe(mdfe, lote, ctx);
            const std::string tx2 = "Formato=tx2\r\n" + TextoLinhasMDFe(mdfe.MDFe);
            exibirLog("MDFe " + numero + " adicionado ao lote.", ui::clBlack);
            exibirLog("Enviando Lote...aguardando retorno da SEFAZ", ui::clBlack);

            const std::string xml = fiscal::ConverterTx2ParaXml(*spdMDFe, tx2);
            const std::string assinado = fiscal::AssinarMDFe(*spdMDFe, xml);
            const std::string resposta = fiscal::EnviarMDFeSincrono(*spdMDFe, assinado);
            validaException(resposta);

            TRetornoManager lido;
            lerRetornoAutorizacao(resposta, lido);
            if (lido.chaveAcesso.empty()) lido.chaveAcesso = chaveSelecao;
            // Joined as a path: a folder typed without its final separator
            // must still find the file.
            const std::string arquivo =
                (std::filesystem::path(spdMDFe->DiretorioXmlDestinatario()) / (chaveSelecao + "-mdfe.xml")).string();
            std::error_code ec;
            if (!chaveSelecao.empty() && std::filesystem::is_regular_file(arquivo, ec)) {
                rtl::TStringList linhas;
                linhas.SetText(rtl::ReadFileBytes(arquivo));
                gravarXmlMDFe(mdfe.id_mdfe, linhas);
                lido.XML.SetText(linhas.Text());
            }

            TRetornoManager resultado;
            interpretarRetornoSefaz(lido, mdfe.id_mdfe, resultado);
            resultado.descricaoFormaEmissao = mdfe.descricaoFormaEmissao;
            if (mdfe.descricaoFormaEmissao == "CONTINGENCIA" &&
                rtl::UpperCase(lido.descricaoSituacao).find("REGISTRADA") != std::string::npos) {
                resultado.codigoRetorno = "999";
                resultado.situacao = "P";
                resultado.descricaoSituacao = "Processamento";
                resultado.descricaoRetorno = "MDFe emitido em Contingência";
            }
            setarSituacaoMDFe(resultado, false);
            exibirRetornoMDFe(resultado);
            retorno = resultado;
        }
        // The manifests now authorised go to their parties, quietly.
        gerenciaReenvioEmailsMDFe(*selecionarMDFe(), true);
    } catch (const std::exception& e) {
        throw rtl::Exception(e.what());
    }
}

void TF_eDoc_Nativo::gravarFormaEmissaoMDFe(TMDFe& mdfe) {
    TFormaEmissao forma;
    formaEmissaoMDFe(forma);
    try {
        EmTransacao(db::Database::Get("Data_Base"), [&] {
            mdfe.chave_acesso =
                gravarFormaEmissaoTransporte("MDFE", mdfe.id_mdfe, forma.codigo, forma.MotivoContingencia);
        });
    } catch (const rtl::Exception& e) {
        throw rtl::Exception("Problemas ao setar a forma de Emissão do MDFe! " + e.Message);
    }
    mdfe.descricaoFormaEmissao = forma.codigo == 2 ? "CONTINGENCIA" : "NORMAL";
}

void TF_eDoc_Nativo::setarSituacaoMDFe(const TRetornoManager& retorno, bool permiteDigitacao) {
    const std::string& s = retorno.situacao;
    const int id = static_cast<int>(retorno.id_documento);
    if (s == "E") setarSituacaoMDFeEncerrado(retorno);
    else if (s == "A") setarSituacaoMDFeAutorizado(retorno);
    else if (s == "G") setarSituacaoMDFeDenegado(id);
    else if (s == "C") setarSituacaoMDFeCancelado(retorno.id_documento, retorno.chaveAcesso, retorno.XML,
                                                  retorno.dataCancelamento);
    else if (s == "P") setarSituacaoMDFeProcessamento(id);
    else if (s == "D" && permiteDigitacao) setarSituacaoMDFeDigitacao(id);
}

void TF_eDoc_Nativo::setarSituacaoMDFeProcessamento(int id_mdfe) {
    SetterMDFe("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'P', USUARIO_TRANSMISSAO = TRIM(USER)"
               " WHERE ID_MDFE = :ID_MDFE",
               {{"ID_MDFE", IdMDFe(id_mdfe)}}, "Problemas ao setar a MDFe em processamento");
}

void TF_eDoc_Nativo::setarSituacaoMDFeAutorizado(const TRetornoManager& retorno) {
    if (retorno.situacao != "A") return;
    SetterMDFe("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'A',"
               " DATA_AUTORIZACAO = TO_DATE(:DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS'),"
               " NUMERO_PROTOCOLO = :NUMERO_PROTOCOLO WHERE ID_MDFE = :ID_MDFE",
               {{"DATA_AUTORIZACAO", rtl::Variant(retorno.dataAutorizacao)},
                {"NUMERO_PROTOCOLO", rtl::Variant(retorno.protocolo)},
                {"ID_MDFE", IdMDFe(retorno.id_documento)}},
               "Problemas ao setar a MDFe para Autorizada");
}

void TF_eDoc_Nativo::setarSituacaoMDFeCancelado(double id_mdfe, const std::string&,
                                                const rtl::TStringList& pXmlCancelamento,
                                                const std::string& dataCancelamento) {
    const std::string xml = TextoLinhasMDFe(pXmlCancelamento);
    SetterMDFeReplicado("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'C', USUARIO_CANCELAMENTO = USER,"
                        " XML_CANCELAMENTO = NVL(:XML_CANCELAMENTO, XML_CANCELAMENTO),"
                        " DATA_CANCELAMENTO = TO_DATE(:DATA_CANCELAMENTO, 'DD/MM/YYYY HH24:MI:SS')"
                        " WHERE ID_MDFE = :ID_MDFE",
                        {{"XML_CANCELAMENTO", xml.empty() ? rtl::Null() : rtl::Variant(xml)},
                         {"DATA_CANCELAMENTO", rtl::Variant(dataCancelamento)},
                         {"ID_MDFE", IdMDFe(id_mdfe)}},
                        "Problemas ao setar a MDFe Cancelado");
}

void TF_eDoc_Nativo::setarSituacaoMDFeDenegado(int id_mdfe) {
    SetterMDFeReplicado("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'G' WHERE ID_MDFE = :ID_MDFE",
                        {{"ID_MDFE", IdMDFe(id_mdfe)}}, "");
}

void TF_eDoc_Nativo::setarSituacaoMDFeDigitacao(int id_mdfe) {
    try {
        EmTransacao(db::Database::Get("Data_Base"), [&] { voltarDigitacaoTransporte("MDFE", id_mdfe); });
    } catch (const rtl::Exception& e) {
        throw rtl::Exception("Problemas ao setar a MDFe em digitação\r" + e.Message);
    }
}

void TF_eDoc_Nativo::setarSituacaoMDFeEncerrado(const TRetornoManager& retorno) {
    if (retorno.situacao != "E") return;
    SetterMDFe("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'E',"
               " DATA_ENCERRAMENTO = TO_DATE(:DATA_ENCERRAMENTO, 'DD/MM/YYYY HH24:MI:SS'),"
               " NUMERO_PROTOCOLO_ENCERRAMENTO = :PROTOCOLO, USUARIO_ENCERRAMENTO = USER WHERE ID_MDFE = :ID_MDFE",
               {{"DATA_ENCERRAMENTO", rtl::Variant(retorno.dataEncerramento)},
                {"PROTOCOLO", rtl::Variant(retorno.protocoloEncerramento)},
                {"ID_MDFE", IdMDFe(retorno.id_documento)}},
               "Problemas ao setar a MDFe para Encerrada");
}

void TF_eDoc_Nativo::gravarXmlMDFe(int id_mdfe, const rtl::TStringList& xml) {
    const std::string texto = TextoLinhasMDFe(xml);
    if (texto.empty()) return;
    SetterMDFe("UPDATE KORVA_FIS.MDFE SET ARQUIVO_MDFE = :ARQUIVO_MDFE WHERE ID_MDFE = :ID_MDFE",
               {{"ARQUIVO_MDFE", rtl::Variant(texto)}, {"ID_MDFE", IdMDFe(id_mdfe)}},
               "Problemas ao setar o XML no MDFe!");
}

void TF_eDoc_Nativo::atualizarGridMDFe(db::Dataset& selecao) {
    // The commands here end their own units of work; a transaction that is
    // still open belongs to someone else and is left to its owner.
    try {
        Q_MDFe->Close();
        Q_MDFe->Open();
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            if (!Q_MDFe->Locate("ID_MDFE", rtl::Variant(Numero(selecao.FieldByName("ID_MDFE"))))) continue;
            Q_MDFe->Edit();
            Q_MDFe->FieldByName("SEL").SetValue(rtl::Variant(1));
            Q_MDFe->Post();
        }
    } catch (const std::exception& e) {
        exibirLog(e.what(), ui::clBlack);
    }
}

void TF_eDoc_Nativo::consultarMDFe(const std::string& chave_acesso, TRetornoManager& retorno, double id_mdfe) {
    const std::string resposta = fiscal::ConsultarMDFe(*spdMDFe, chave_acesso);
    TRetornoManager lido;
    try {
        lerRetornoConsultaSituacao(resposta, lido);
    } catch (const std::exception&) {
        lido = TRetornoManager{};
    }
    if (lido.chaveAcesso.empty()) lido.chaveAcesso = chave_acesso;
    interpretarRetornoSefaz(lido, id_mdfe, retorno);
}

void TF_eDoc_Nativo::resolverDocumentoMDFe(int id_mdfe, const std::string& chave_acesso, TRetornoManager& retorno) {
    try {
        exibirLog("Consultando MDFe ...", ui::clBlack);
        TRetornoManager resultado;
        consultarMDFe(chave_acesso, resultado, id_mdfe);
        if (resultado.situacao == "P" || resultado.situacao.empty()) {
            exibirLog("Setando parâmetros ...", ui::clBlack);
            exibirLog("Resolvendo MDFe...", ui::clBlack);
        }
        // An outcome still in processing is applied as it came: it was
        // completed once already.
        exibirLog("Processando retorno...", ui::clBlack);
        setarSituacaoMDFe(resultado, true);
        exibirRetornoMDFe(resultado);
        retorno = resultado;
    } catch (const std::exception& e) {
        exibirLog(e.what(), ui::clRed);
    }
}

void TF_eDoc_Nativo::resolverMDFe(db::Dataset& selecao) {
    try {
        RichProgresso->Clear();
        TFormaEmissao forma;
        formaEmissaoMDFe(forma);
        if (forma.codigo != 1) {
            ui::MessageDlg("Atenção! Somente é possível utilizar o Resolve no modo Normal!", ui::MsgDlgType::mtWarning,
                           ui::mbOK);
            return;
        }
        spdMDFe->ModoOperacao = fiscal::ModoOperacaoMDFe::moNormal;
        if (!validarSituacaoSelecaoMDFe("R")) return;
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            TRetornoManager retorno;
            resolverDocumentoMDFe(static_cast<int>(Numero(selecao.FieldByName("ID_MDFE"))),
                                  TextoAparado(selecao.FieldByName("CHAVE_ACESSO")), retorno);
            exibirLog("", ui::clBlack);
        }
        atualizarGridMDFe(selecao);
    } catch (const std::exception& e) {
        atualizarGridMDFe(selecao);
        exibirLog(e.what(), ui::clRed);
    }
}

void TF_eDoc_Nativo::consultarStatusServicoMDFe() {
    const fiscal::ModoOperacaoMDFe modo = spdMDFe->ModoOperacao();
    rtl::ScopeExit volta([&] { spdMDFe->ModoOperacao = modo; });
    const std::pair<fiscal::ModoOperacaoMDFe, ui::Label*> modos[] = {
        {fiscal::ModoOperacaoMDFe::moNormal, lblSefaz}, {fiscal::ModoOperacaoMDFe::moContingencia, lblScan}};
    for (const auto& [m, rotulo] : modos) {
        spdMDFe->ModoOperacao = m;
        std::string texto;
        try {
            TRetornoManager r;
            lerRetornoStatus(fiscal::StatusDoServicoMDFe(*spdMDFe), r);
            texto = rtl::Trim(r.situacao) == "107" ? "Serviço em operação" : r.descricaoRetorno;
        } catch (const std::exception&) {
            texto = "Não foi possível verificar o status do serviço";
        }
        rotulo->Caption = texto;
    }
}

void TF_eDoc_Nativo::atualizarStatusMDFe() {
    if (!btnAtualizaStatus->Enabled()) return;
    try {
        btnAtualizaStatus->Enabled = false;
        exibirLog("Consultando Status do Serviço...", ui::clBlack);
        consultarStatusServicoMDFe();
        if (DataHoraServidor() <= spdMDFe->VencimentoCertificado()) TimerAtualizaStatus->Enabled = true;
    } catch (const std::exception& e) {
        throw rtl::Exception(e.what());
    }
}

}  // namespace korva
