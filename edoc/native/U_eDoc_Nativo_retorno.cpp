// The tax authority's replies as the in-process screen reads them: every
// reply the components hand back becomes one TRetornoManager, the result
// record of the manager back-end too, so that the note updates and the log
// lines are the same on both screens; the log line of one result, and the
// small lookups of a note's model and kind.
#include <string>

#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "platform/fiscal/servicos.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

const char* const kProblemasDocumento = "Atenção! O Vovaviv oZer encontrou problemas com este documento! Verifique! \r";

// The status code as the integer the situation table is keyed by; an empty
// or non-numeric code is refused.
int CodigoStatusRetorno(const std::string& codigo) {
    int valor = 0;
    if (!rtl::TryStrToInt(rtl::Trim(codigo), valor))
        throw rtl::Exception("'" + codigo + "' não é um valor inteiro válido");
    return valor;
}

}  // namespace

void TF_eDoc_Nativo::interpretarRetornoSefaz(const TRetornoManager& resposta, double id_documento,
                                             TRetornoManager& resultado) {
    resultado = TRetornoManager{};
    try {
        resultado.id_documento = id_documento;
        const std::string& chave = resposta.chaveAcesso;
        resultado.chaveAcesso = chave;
        resultado.digitoChaveAcesso = chave.empty() ? std::string() : chave.substr(chave.size() - 1);
        resultado.numero_documento = rtl::Copy(chave, 26, 9);
        resultado.serie_documento = rtl::Copy(chave, 23, 3);
        resultado.formaEmissao = rtl::Copy(chave, 35, 1);
        resultado.modeloDocumento = rtl::Copy(chave, 21, 2);
        resultado.EPEC = resultado.modeloDocumento == "55" &&
                         (resposta.descricaoSituacao.find(" EPEC ") != std::string::npos || resultado.formaEmissao == "4");
        resultado.codigoRetorno = resposta.situacao;
        resultado.descricaoRetorno = resposta.descricaoSituacao;
        resultado.dataAutorizacao = resposta.dataAutorizacao;
        resultado.dataCancelamento = resposta.dataCancelamento;
        resultado.dataEncerramento = resposta.dataEncerramento;
        resultado.protocolo = resposta.protocolo;
        resultado.protocoloCancelamento = resposta.protocoloCancelamento;
        resultado.protocoloEncerramento = resposta.protocoloEncerramento;
        resultado.situacao = situacaoPorCodigoSefaz(CodigoStatusRetorno(resposta.situacao));
        std::string xml;
        for (int i = 0; i < resposta.XML.Count(); ++i) xml += (i ? "\r\n" : "") + resposta.XML[i];
        resultado.xmlDestinatario = xml;
        if (!resultado.situacao.empty()) resultado.descricaoSituacao = descricaoSituacao(resultado.situacao);
    } catch (const std::exception& e) {
        throw rtl::Exception(kProblemasDocumento + std::string(e.what()));
    }
}

TRetornoManager TF_eDoc_Nativo::interpretarRetornoSefaz(const TRetornoManager& resposta, double id_documento) {
    TRetornoManager r;
    interpretarRetornoSefaz(resposta, id_documento, r);
    return r;
}

TRetornoManager TF_eDoc_Nativo::consultarNFe(const std::string& chave, double id_documento) {
    // A failure of the call itself reaches the caller as it is.
    return interpretarXmlRetorno(fiscal::ConsultarNF(*spdNFe, chave), id_documento);
}

TRetornoManager TF_eDoc_Nativo::interpretarXmlRetorno(const std::string& xml, double id_documento) {
    TRetornoManager resposta;
    try {
        lerRetornoConsultaSituacao(xml, resposta);
    } catch (const std::exception&) {
        // A reply the reader cannot take may still carry its status.
        resposta = TRetornoManager{};
        if (xml.find("cStat") != std::string::npos) {
            resposta.situacao = extrairValorTag(xml, "<cStat", "</cStat");
            resposta.protocolo = extrairValorTag(xml, "<nProt", "</nProt");
            resposta.chaveAcesso = extrairValorTag(xml, "<chNFe", "</chNFe");
            resposta.descricaoSituacao = extrairValorTag(xml, "<xMotivo", "</xMotivo");
        }
    }
    return interpretarRetornoSefaz(resposta, id_documento);
}

std::string TF_eDoc_Nativo::descricaoSituacao(const std::string& situacao) {
    const rtl::Variant v = ValorConsulta(
        " SELECT substr(korva_nfe.descricao_situacao(:situacao),1,100) descricao_situacao    FROM dual ",
        {{"situacao", rtl::Variant(situacao)}});
    return v.IsNullOrEmpty() ? std::string() : v.AsString();
}

void TF_eDoc_Nativo::exibirRetorno(const TRetornoManager& r, const std::string& prefixo) {
    const std::string& s = r.situacao;
    const std::string& forma = r.descricaoFormaEmissao;
    const std::string semCodigo = prefixo + ": " + r.numero_documento + " : " + r.descricaoRetorno;
    const std::string comCodigo =
        prefixo + ": " + r.numero_documento + " : Código " + rtl::Trim(r.codigoRetorno) + "  " + r.descricaoRetorno;
    const bool contingencia = forma == "FS-DA" || forma == "DPEC" || forma == "SCAN" || forma == "EPEC";
    if ((s == "P" && contingencia) || s == "C")
        exibirLog(semCodigo, ui::clGreen);
    else if (s == "P" || s == "D" || s == "G")
        exibirLog(comCodigo, ui::clRed);
    else if (s != "A")
        exibirLog(comCodigo, ui::clBlack);
    else
        exibirLog(semCodigo, ui::clGreen);
}

std::string TF_eDoc_Nativo::modeloDocumentoNota(double id_nota) {
    const rtl::Variant v = ValorConsulta(
        " SELECT NVL(M.CODIGO_MODELO_DOCUMENTO,'55') CODIGO   FROM KORVA_NFE.NOTA_FISCAL N"
        "   LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = N.ID_MODELO_DOCUMENTO_EFD"
        "  WHERE N.ID_NOTA_FISCAL = :NOTA",
        {{"NOTA", rtl::Variant(id_nota)}});
    return v.IsNullOrEmpty() ? std::string("55") : v.AsString();
}

int TF_eDoc_Nativo::tipoDocumentoNota(double id_nota) {
    const rtl::Variant v = ValorConsulta("SELECT TIPO_DOCUMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :NOTA",
                                         {{"NOTA", rtl::Variant(id_nota)}});
    return v.IsNullOrEmpty() ? 0 : v.AsInteger();
}

}  // namespace korva
