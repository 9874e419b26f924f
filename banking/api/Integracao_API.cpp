// The shared pieces of the integration-API modules (see Integracao_API.h).
#include "banking/api/Integracao_API.h"

#include <atomic>
#include <cctype>
#include <cstdlib>

#include "frame/U_DataModule_Library.h"
#include "frame/U_KORVA.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/net/http.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace korva {

TConfiguracaoIntegracaoApi& ConfiguracaoIntegracaoApi() {
    // The deployment's own CA bundle, when it names one.
    static TConfiguracaoIntegracaoApi configuracao = [] {
        TConfiguracaoIntegracaoApi c;
        if (const char* v = std::getenv("KORVA_INTEGRACAO_CA_FILE")) c.CaBundleFile = v;
        return c;
    }();
    return configuracao;
}

namespace {

struct FaixaSituacao {
    int de, ate;
    SituacaoIntegracao situacao;
};

const FaixaSituacao kSituacoes[] = {
    {200, 299, {"Integração Concluida", "Integração OK", 0}},
    {300, 414, {"Integração Pendente (Cliente)", "Integração com pendências", 1}},
    {500, 511, {"Integração Pendente (Servidor)", "Integração com pendências", 1}},
    {10061, 10061, {"Conexão Recusada (Servidor não está online)", "Não Houve Integração", 1}},
};
const SituacaoIntegracao kSituacaoDesconhecida = {"ERRO DESCONHECIDO", "Integração com pendências", 1};

const OperacaoIntegracao kOperacoes[] = {
    {'I', "POST", "INCLUSÃO", "insert"},
    {'U', "PUT", "ALTERAÇÃO", "update"},
    {'G', "GET", "CONSULTA", "update"},
    {'D', "DELETE", "EXCLUSÃO", "delete"},
};
const OperacaoIntegracao kOperacaoOutra = {'?', "PATCH", "PATCH", "update"};

const char* const kSequencias[] = {"KORVA_MAT.SQ_INTEGRACAO_LOG", "KORVA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO",
                                   // the route planner's rows and loads
                                   "KORVA_VEN.SQ_PEDIDO_INTEGRACAO", "KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR",
                                   "KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO", "KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON",
                                   "KORVA_VEN.SQ_ROMANEIO"};

}  // namespace

SituacaoIntegracao SituacaoDoStatus(int status) {
    for (const FaixaSituacao& f : kSituacoes)
        if (status >= f.de && status <= f.ate) return f.situacao;
    return kSituacaoDesconhecida;
}

const OperacaoIntegracao& OperacaoDaLetra(const std::string& letra) {
    for (const OperacaoIntegracao& o : kOperacoes)
        if (!letra.empty() && letra[0] == o.letra) return o;
    return kOperacaoOutra;
}

std::string IdentificadorLog(const std::string& letra, const std::string& prefixo) {
    const std::string nome = OperacaoDaLetra(letra).identificador;
    return prefixo.empty() ? nome : prefixo + " " + nome;
}

std::string RetornaJsonErro(const std::string& mensagem) {
    net::Json j = net::Json::object();
    j["errorCode"] = "404";
    j["status"] = "Erro";
    j["message"] = mensagem;
    return j.dump();
}

net::Json RetornaHeadJson(const std::string& ADocumento, const std::string& AOperacao,
                          const std::string& Aid_integracao) {
    net::Json j = net::Json::object();
    j["documento"] = ADocumento;
    j["operacao"] = AOperacao;
    // A JSON number written with the id's own characters.
    j["id_integracao"] = net::ParseJson(rtl::Trim(Aid_integracao));
    return j;
}

std::string UrlSemBarraFinal(std::string url) {
    if (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::string SequenciaConhecida(const std::string& nome) {
    const std::string limpo = rtl::UpperCase(rtl::Trim(nome));
    for (const char* s : kSequencias)
        if (limpo == s) return limpo;
    throw rtl::Exception("Sequence " + rtl::Trim(nome) + " não existe!");
}

double SequencialDaSessao(db::Database& sessao, const std::string& sequencia) {
    const std::string nome = SequenciaConhecida(sequencia);
    db::Query q;
    q.SetDatabase(&sessao);
    q.SQL.Add("SELECT " + nome + ".NEXTVAL SEQUENCIAL FROM DUAL");
    try {
        q.Open();
    } catch (const db::EDatabaseError& e) {
        if (e.Code == 54) throw;
        throw rtl::Exception("Sequence " + rtl::Trim(sequencia) + " não existe!");
    }
    return q.FieldByName("SEQUENCIAL").AsFloat();
}

void InsereLogIntegracao(db::Database& sessao, const LinhaLogIntegracao& linha) {
    db::Query q;
    q.SetDatabase(&sessao);
    q.SQL.Add(
        "INSERT INTO KORVA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG,\n"
        "       IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO)\n"
        "VALUES (:id, :recurso, :agora, :identificador, :chave, :situacao, :envio, :retorno, :mensagem,\n"
        "       :resolve)");
    q.ParamByName("id").SetAsFloat(linha.id);
    q.ParamByName("recurso").SetAsFloat(linha.idRecurso);
    q.ParamByName("agora").SetAsDateTime(linha.momento);
    q.ParamByName("identificador").SetAsString(linha.identificador);
    q.ParamByName("chave").SetAsString(linha.chave);
    q.ParamByName("situacao").SetAsString(linha.situacao.situacao);
    q.ParamByName("envio").SetAsMemo(linha.envio);
    q.ParamByName("retorno").SetAsMemo(linha.retorno);
    q.ParamByName("mensagem").SetAsMemo(linha.mensagem);
    q.ParamByName("resolve").SetAsInteger(linha.situacao.resolve);
    q.ExecSQL();
}

void AtualizaPonteiroRecurso(db::Database& sessao, double idRecurso, const SituacaoIntegracao& situacao,
                             rtl::TDateTime agora) {
    db::Query q;
    q.SetDatabase(&sessao);
    q.SQL.Add(
        "UPDATE KORVA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = :ponteiro,\n"
        "       ULTIMA_MENSAGEM = :mensagem WHERE ID_INTEGRACAO_RECURSO = :recurso");
    q.ParamByName("ponteiro").SetAsString(rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", agora));
    q.ParamByName("mensagem").SetAsString(situacao.ultimaMensagem);
    q.ParamByName("recurso").SetAsFloat(idRecurso);
    q.ExecSQL();
}

std::unique_ptr<db::Database> NovaSessaoIntegracao(const std::string& prefixo, bool nls) {
    static std::atomic<int> contador{0};
    if (!db::Database::Find("Data_Base")) throw rtl::Exception("Não foi possível conectar ao banco de dados.");
    auto sessao = std::make_unique<db::Database>(prefixo + "_" + std::to_string(++contador), "ORACLE");
    sessao->LoginPrompt = false;
    CopiaParametrosSessao(*sessao);
    sessao->AfterConnect = [nls](db::Database& d) {
        HabilitaPapelAplicacao(d);
        if (!nls) return;
        db::Query q;
        q.SetDatabase(&d);
        q.SQL.Add(" BEGIN KORVA.SET_NLS_PARAMETERS; END;");
        q.ExecSQL();
    };
    return sessao;
}

void ExigeHttps(const std::string& url) {
    if (rtl::LowerCase(url).rfind("https://", 0) != 0)
        throw rtl::Exception("O endereço da API deve usar HTTPS; nada foi enviado a " + url.substr(0, url.find('?')) +
                             ".");
}

void PreparaClienteIntegracao(net::HttpClient& http) {
    http.Tls.CaBundleFile = ConfiguracaoIntegracaoApi().CaBundleFile;
    http.TimeoutMs = ConfiguracaoIntegracaoApi().TimeoutMs;
    http.ConnectTimeoutMs = std::min<long>(30000, ConfiguracaoIntegracaoApi().TimeoutMs);
}

}  // namespace korva
