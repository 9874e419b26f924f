// The CT-e endorsement at the cargo insurer.
#include "edoc/common/U_AverbacaoSeguro.h"

#include "edoc/common/U_AverbacaoSeguroATM.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/xml/xml.h"

namespace korva {

namespace {

const char* kDadosAverbacao =
    "SELECT C.ARQUIVO_CTE, C.XML_CANCELAMENTO, S.UTILIZA_WEB_SERVICE, S.CODIGO_ATM, S.USUARIO_WEB_SERVICE,"
    "       S.SENHA_WEB_SERVICE"
    "  FROM KORVA_FIS.CTE C"
    "  JOIN KORVA_FIS.CTE_SEGURO CTE_S ON CTE_S.ID_CTE = C.ID_CTE"
    "  JOIN KORVA_FIS.SEGURADORA S ON S.ID_SEGURADORA = CTE_S.ID_SEGURADORA"
    " WHERE C.ID_CTE = :ID_CTE"
    "   AND C.TIPO_CTE = 0"
    "   AND CTE_S.RESPONSAVEL_SEGURO = 4"
    "   AND NVL(CTE_S.SITUACAO_AVERBACAO, 'P') <> 'C'"
    " ORDER BY CTE_S.ID_CTE_SEGURO";

// The text of `caminho` (child names from `no`), "" when a step is missing.
std::string TextoAverbacao(xml::Node no, std::initializer_list<const char*> caminho) {
    for (const char* nome : caminho) {
        if (!no) return {};
        no = no.Child(nome);
    }
    return no ? no.Text() : std::string();
}

}  // namespace

TEnvioAverbacao::~TEnvioAverbacao() { rtl::WipeSecret(senha); }

TEnvioAverbacao LerDadosAverbacao(double id_cte) {
    TEnvioAverbacao envio;
    db::Query q(std::string("Data_Base"));
    q.SQL.SetText(kDadosAverbacao);
    q.ParamByName("ID_CTE").SetValue(rtl::Variant(id_cte));
    q.Open();
    if (q.IsEmpty()) return envio;
    envio.utilizaWebService = Numero(q.FieldByName("UTILIZA_WEB_SERVICE")) == 1;
    envio.usuario = Texto(q.FieldByName("USUARIO_WEB_SERVICE"));
    envio.senha = Texto(q.FieldByName("SENHA_WEB_SERVICE"));
    envio.codAtm = Texto(q.FieldByName("CODIGO_ATM"));
    envio.xmlCte = Texto(q.FieldByName("ARQUIVO_CTE"));
    envio.xmlCteCancel = Texto(q.FieldByName("XML_CANCELAMENTO"));
    envio.retorno = envio.utilizaWebService ? 1 : 0;
    return envio;
}

TXMLAverbacao LerRetornoAverbacao(const std::string& retorno) {
    TXMLAverbacao r;
    const std::string maiusculo = rtl::UpperCase(retorno);
    const char* elemento = "ERRO";
    r.tipoRetorno = trErroAverbacao;
    if (maiusculo.find("<AVERBADO>") != std::string::npos) {
        r.tipoRetorno = trAverbado;
        elemento = "AVERBADO";
    } else if (maiusculo.find("<TESTE>") != std::string::npos) {
        r.tipoRetorno = trTeste;
        elemento = "TESTE";
    }
    r.XML = retorno;
    // The answer came inside the SOAP string already decoded to UTF-8: the
    // declaration it still carries ("ISO-8859-1") no longer tells its bytes.
    std::string_view texto = retorno;
    const size_t inicio = texto.find_first_not_of(" \t\r\n");
    if (inicio != std::string_view::npos && texto.substr(inicio, 5) == "<?xml") {
        const size_t fim = texto.find("?>", inicio);
        if (fim != std::string_view::npos) texto.remove_prefix(fim + 2);
    }
    xml::Document documento = xml::Document::Parse(texto);
    xml::Node dados = documento.Root() ? documento.Root().Child(elemento) : xml::Node();
    if (!dados)
        throw rtl::Exception(std::string("Retorno da averbação sem o elemento ") + elemento + ": " + retorno);
    r.NumDoc = TextoAverbacao(dados, {"NUMDOC"});
    r.SerieDoc = TextoAverbacao(dados, {"SERIEDOC"});
    r.FilialDoc = TextoAverbacao(dados, {"FILIALDOC"});
    r.CNPJEmissor = TextoAverbacao(dados, {"CNPJEMISSOR"});
    if (r.tipoRetorno != trErroAverbacao) {
        r.DataAverbacao = TextoAverbacao(dados, {"PROTOCOLO", "DATA"});
        r.HoraAverbacao = TextoAverbacao(dados, {"PROTOCOLO", "HORA"});
        r.ProtocoloAverbacao = TextoAverbacao(dados, {"PROTOCOLO", "PROTOCOLONUMERO"});
        return r;
    }
    r.CodigoErro = TextoAverbacao(dados, {"ERRODETALHE", "CODIGO"});
    r.ValorEnviado = TextoAverbacao(dados, {"ERRODETALHE", "VALORENVIADO"});
    r.ValorEsperado = TextoAverbacao(dados, {"ERRODETALHE", "VALORESPERADO"});
    r.Limite = TextoAverbacao(dados, {"ERRODETALHE", "LIMITE"});
    r.DescCompletaErro = TextoAverbacao(dados, {"ERRODETALHE", "DESCCOMPLETA"});
    // "001": the document was endorsed before; the error detail carries
    // that endorsement's protocol.
    if (r.CodigoErro == "001") {
        r.DataAverbacao = TextoAverbacao(dados, {"ERRODETALHE", "PROTOCOLO", "DATA"});
        r.HoraAverbacao = TextoAverbacao(dados, {"ERRODETALHE", "PROTOCOLO", "HORA"});
        r.ProtocoloAverbacao = TextoAverbacao(dados, {"ERRODETALHE", "PROTOCOLO", "PROTOCOLONUMERO"});
        r.tipoRetorno = trAverbado;
    }
    return r;
}

void ExecutaAverbacao(uint8_t modo, TXMLAverbacao& resultado, double id_cte) {
    resultado = TXMLAverbacao();
    const TEnvioAverbacao envio = LerDadosAverbacao(id_cte);
    if (!envio.utilizaWebService) {
        resultado.tipoRetorno = envio.retorno == -1 ? trNaoPossuiSeguradora : trNaoUtilizaWebService;
        return;
    }
    ATMWebSvrPortTypeRef servico = GetATMWebSvrPortType(false, "", nullptr);
    const std::string resposta = servico->averbaCTe20(envio.usuario, envio.senha, envio.codAtm,
                                                      modo == 1 ? envio.xmlCteCancel : envio.xmlCte);
    resultado = LerRetornoAverbacao(resposta);
}

}  // namespace korva
