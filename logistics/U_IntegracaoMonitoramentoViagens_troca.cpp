// The console's exchange layer: the progress log, the resource lookup, the
// authentication of each service with its bearer-token cache, the REST call
// every resource step makes, the status check, the JSON value search, the
// integration log row of each exchange and sequences (the SOAP capture is
// with the ApisulLog buttons).
#include <cmath>
#include <exception>
#include <optional>

#include "banking/api/Integracao_API.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "logistics/U_IntegracaoMonitoramentoViagens.h"
#include "platform/db/query.h"
#include "platform/net/url.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/stdctrls.h"

namespace korva {

TConfiguracaoTrafegus& ConfiguracaoTrafegus() {
    static TConfiguracaoTrafegus configuracao;
    return configuracao;
}

namespace {

LogTelaEdoc& LogTelaEdocRegistrado() {
    static LogTelaEdoc log;
    return log;
}

// Operation kinds of a log row.
const char* const kOperacoesLogConsole[] = {"INCLUSÃO", "ALTERAÇÃO", "CONSULTA", "EXCLUSÃO", "PATCH"};

// Situation of a log row by HTTP status, tested in this order.
struct FaixaSituacaoConsole {
    int de, ate;
    const char* situacao;
};
const FaixaSituacaoConsole kSituacoesConsole[] = {
    {200, 299, "Integração Concluida"},
    {300, 414, "Integração Pendente (Cliente)"},
    {500, 511, "Integração Pendente (Servidor)"},
    {999, 999, "Integração Pendente (Falha)"},
};
const char* const kSituacaoDesconhecidaConsole = "ERRO DESCONHECIDO";

const char* SituacaoConsole(int status) {
    for (const FaixaSituacaoConsole& f : kSituacoesConsole)
        if (status >= f.de && status <= f.ate) return f.situacao;
    return kSituacaoDesconhecidaConsole;
}

// Members whose values never reach a log row or a progress line.
const char* const kMembrosSecretos[] = {"uuid", "access_token", "token", "password", "senha", "refresh_token"};

// Masks the members in place; true when one was masked.
bool MascaraMembros(net::Json& j) {
    bool mascarou = false;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool secreto = false;
            for (const char* m : kMembrosSecretos) secreto = secreto || rtl::SameText(it.key(), m);
            if (secreto && !it.value().is_null()) {
                it.value() = "***";
                mascarou = true;
            } else {
                mascarou = MascaraMembros(it.value()) || mascarou;
            }
        }
    } else if (j.is_array()) {
        for (net::Json& e : j) mascarou = MascaraMembros(e) || mascarou;
    }
    return mascarou;
}

// The text reduced to 7-bit ASCII: each other character (a UTF-8 sequence,
// or a byte that is not UTF-8) becomes one "?".
std::string AsciiSete(const std::string& s) {
    std::string r;
    r.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            r += static_cast<char>(c);
            ++i;
            continue;
        }
        size_t n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        size_t k = 1;
        while (k < n && i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80) ++k;
        r += '?';
        i += (k == n) ? n : 1;
    }
    return r;
}

// The value's text: a string without its quotes, a number or literal as written.
std::string TextoValorJson(const net::Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// The recursive search: the first member named `chave` (trimmed, any case)
// that is not an object or array. Raises on an empty array or an array whose
// first element is not an object.
std::optional<std::string> BuscaMembroJson(const net::Json& objeto, const std::string& chave) {
    if (!objeto.is_object()) throw rtl::Exception("JSON: objeto esperado");
    for (auto it = objeto.begin(); it != objeto.end(); ++it) {
        std::optional<std::string> achado;
        if (it.value().is_object()) {
            achado = BuscaMembroJson(it.value(), chave);
        } else if (it.value().is_array()) {
            if (it.value().empty()) throw rtl::Exception("JSON: lista vazia");
            achado = BuscaMembroJson(it.value().at(0), chave);
        } else if (rtl::SameText(rtl::Trim(it.key()), chave)) {
            achado = TextoValorJson(it.value());
        }
        if (achado) return achado;
    }
    return std::nullopt;
}

// Whole seconds of a moment, so that "exactly 120 minutes" compares equal.
long long SegundosDe(rtl::TDateTime dt) { return std::llround(static_cast<double>(dt) * 86400.0); }

}  // namespace

void RegistraLogTelaEdoc(LogTelaEdoc log) { LogTelaEdocRegistrado() = std::move(log); }

// ---- progress log -------------------------------------------------------------

void TF_IntegracaoMonitoramentoViagens::exibirLog(const std::string& texto, ui::TColor cor) {
    // The manager screen shows the line while it is open; the console keeps
    // it too, so that its caller can report the run's text.
    if (const LogTelaEdoc& tela = LogTelaEdocRegistrado()) tela(texto, cor);
    memoRetorno->Add(texto, cor, cor == ui::clBlack ? 0 : ui::fsBold);
    ui::Application->ProcessMessages();
}

// ---- resource lookup and authentication ----------------------------------------

bool TF_IntegracaoMonitoramentoViagens::AbreRecurso(const std::string& nome, double idApi) {
    Q_ParametrosIntegracao->Close();
    Q_ParametrosIntegracao->ParamByName("ID_INTEGRACAO_API").SetAsFloat(idApi);
    Q_ParametrosIntegracao->ParamByName("NOME_RECURSO").SetAsString(nome);
    Q_ParametrosIntegracao->Open();
    if (Q_ParametrosIntegracao->IsEmpty()) return false;
    usuario_ = Texto(Q_ParametrosIntegracao->FieldByName("USUARIO"));
    senha_ = Texto(Q_ParametrosIntegracao->FieldByName("SENHA"));
    return !usuario_.empty() && !senha_.empty();
}

void TF_IntegracaoMonitoramentoViagens::ExigeRecurso(const std::string& nome, double idApi, const std::string& rotulo) {
    if (AbreRecurso(nome, idApi)) return;
    vStatusCode = 999;
    vRecurso = rotulo;
    vJsonEnvio.clear();
    vIdentificador = "Autenticação Pendente";
    exibirLog("Atenção, recurso login não parametrizado no Console de Integração", ui::clRed);
    vErro = true;
    rtl::Abort();
}

bool TF_IntegracaoMonitoramentoViagens::Autenticacao(const std::string& ARecurso, double AIdAPI) {
    exibirLog("Executando Autenticação", ui::clBlack);
    bool falhou = false;
    auto falha = [&](const std::string& identificador, const std::string& linha) {
        vStatusCode = 999;
        vRecurso = "Authenticate";
        vJsonEnvio.clear();
        vIdentificador = identificador;
        exibirLog(linha, ui::clRed);
        vErro = true;
        falhou = true;
    };
    if (!AbreRecurso(ARecurso, AIdAPI))
        falha("Autenticação Pendente", "Atenção, recurso login não parametrizado no Console de Integração");
    if (Texto(Q_ParametrosIntegracao->FindField("NOME_RECURSO")) != rtl::UpperCase(ARecurso))
        falha("Recurso Pendente", "Atenção, recurso " + ARecurso + " não parametrizado na API " +
                                      rtl::FloatToStr(AIdAPI) + ", verifique no console de Integração.");
    if (falhou) rtl::Abort();

    const std::string letra = LayoutIntegracao();
    if (letra == "T") {
        autenticador_ = Autenticador::Basico;
        return true;
    }
    if (letra == "P" || letra == "X") {
        const bool ok = TokenBearer(ARecurso, AIdAPI);
        autenticador_ = Autenticador::Portador;
        return ok;
    }
    return true;
}

bool TF_IntegracaoMonitoramentoViagens::TokenBearer(const std::string& ARecurso, double AIdAPI) {
    Q_ValidaToken->Close();
    Q_ValidaToken->ParamByName("ID_INTEGRACAO_API").SetAsFloat(AIdAPI);
    Q_ValidaToken->ParamByName("NOME_RECURSO").SetAsString(ARecurso);
    Q_ValidaToken->Open();
    const std::string guardado = Texto(Q_ValidaToken->FindField("TOKEN"));
    rtl::TDateTime validade{};
    if (!guardado.empty() &&
        rtl::TryStrToDateTime(Texto(Q_ValidaToken->FindField("VALIDADE_TOKEN")), validade) &&
        SegundosDe(rtl::GetClock().Now()) <= SegundosDe(validade)) {
        accessToken = guardado;
        return true;
    }

    const std::string letra = LayoutIntegracao();
    const std::string url = Texto(Q_ParametrosIntegracao->FieldByName("RECURSO"));
    const double idApiRow = Numero(Q_ParametrosIntegracao->FieldByName("ID_INTEGRACAO_API"));
    std::string corpo, tipo, requisicaoLog;
    if (letra == "X") {
        corpo = net::FormBody({{"password", senha_}, {"username", usuario_}, {"grant_type", "password"}});
        tipo = "application/x-www-form-urlencoded";
        requisicaoLog = "{}";
    } else {
        net::Json j = net::Json::object();
        j["operationCode"] = Texto(Q_ParametrosIntegracao->FieldByName("OPERADOR"));
        j["userCode"] = usuario_;
        j["uuid"] = senha_;
        corpo = j.dump();
        tipo = "application/json";
        requisicaoLog = corpo;
    }
    const std::string romaneio = NumeroRomaneio();
    try {
        ReiniciaRest();
        autenticador_ = Autenticador::Nenhum;
        ExecutaRestTipo("POST", url, corpo, tipo, false);
        const net::Json resposta = net::ParseJson(restResponse_.Body);
        if (!resposta.is_object()) throw rtl::Exception("A resposta do token não é um objeto JSON.");
        const char* membro = letra == "X" ? "access_token" : "token";
        const net::Json* valor = net::JsonFind(resposta, membro);
        if (!valor || !valor->is_string() || valor->get<std::string>().empty())
            throw rtl::Exception(std::string("A resposta não traz o membro ") + membro + ".");
        accessToken = valor->get<std::string>();
        ExecutaComando("UPDATE KORVA_MAT.INTEGRACAO_API SET TOKEN = :TOKEN WHERE ID_INTEGRACAO_API = :ID",
                       {{"TOKEN", accessToken}, {"ID", idApiRow}});
        GravarLogIntegracao(ARecurso, 0, "Atualização Token", restResponse_.Body, requisicaoLog, romaneio,
                            restResponse_.Status, AIdAPI);
        return true;
    } catch (const std::exception& e) {
        vStatusCode = restResponse_.Status;
        vRecurso = "Authenticate";
        vJsonEnvio = Mascara(requisicaoLog);
        vIdentificador = "Validação Token Pendente";
        const std::string resposta = restResponse_.Body.empty() ? std::string(e.what()) : restResponse_.Body;
        exibirLog("Erro ao executar " + Mascara(resposta), ui::clRed);
        vErro = true;
        GravarLogIntegracao(ARecurso, 0, "Atualização Token Falha", resposta, requisicaoLog, romaneio, 999, AIdAPI);
        return false;
    }
}

// ---- REST calls -------------------------------------------------------------------

void TF_IntegracaoMonitoramentoViagens::ReiniciaRest() {
    restResponse_ = net::HttpResponse();
    PreparaClienteIntegracao(*restClient_);
    restClient_->TimeoutMs = 30000;
    restClient_->CustomHeaders.clear();
}

const net::HttpResponse& TF_IntegracaoMonitoramentoViagens::ExecutaRest(const std::string& metodo,
                                                                        const std::string& url,
                                                                        const std::string& corpo, bool trafegus) {
    return ExecutaRestTipo(metodo, url, corpo, "application/json", trafegus);
}

const net::HttpResponse& TF_IntegracaoMonitoramentoViagens::ExecutaRestTipo(const std::string& metodo,
                                                                            const std::string& url,
                                                                            const std::string& corpo,
                                                                            const std::string& tipo, bool trafegus) {
    // Credentials and tokens never go out in clear.
    ExigeHttps(url);
    switch (autenticador_) {
        case Autenticador::Basico: restClient_->SetBasicAuth(usuario_, senha_); break;
        case Autenticador::Portador: restClient_->SetBearerToken(accessToken); break;
        case Autenticador::Nenhum: restClient_->ClearAuth(); break;
    }
    net::HttpRequest requisicao;
    requisicao.Method = metodo;
    requisicao.Url = url;
    requisicao.Body = corpo;
    requisicao.ContentType = tipo;
    if (trafegus) requisicao.Headers.emplace_back("X-App-Trafegus", ConfiguracaoTrafegus().CodigoAplicacao);
    restResponse_ = net::HttpResponse();
    restResponse_ = restClient_->Send(requisicao);
    if (restResponse_.Status >= 500)
        throw rtl::Exception("O servidor da API respondeu com erro (HTTP " + rtl::IntToStr(restResponse_.Status) +
                             ").");
    return restResponse_;
}

void TF_IntegracaoMonitoramentoViagens::VerificarStatusHttp(int status) {
    if (status == 404 || status == 400) throw rtl::Exception("Falha de Comunicação, verifique a URL no Cadastro de API");
    if (status == 403) throw rtl::Exception("Falha de Comunicação, verifique as regras de Acesso a Internet");
    if (status == 401) throw rtl::Exception("Acesso não Autorizado, verifique as Credenciais no Cadastro de API");
    if (status >= 400 && status <= 499) throw rtl::Exception("Falha de Comunicação");
}

std::string TF_IntegracaoMonitoramentoViagens::Mascara(const std::string& texto) const {
    std::string r = texto;
    try {
        // The text stays as it came unless a secret member had to be masked.
        net::Json j = net::ParseJson(texto);
        if ((j.is_object() || j.is_array()) && MascaraMembros(j)) r = j.dump();
    } catch (const std::exception&) {
        // Not JSON: only the known secrets below.
    }
    std::vector<std::string> segredos;
    for (const std::string& s : {senha_, accessToken, Texto(Q_ParametrosIntegracao->FindField("TOKEN"))})
        if (s.size() >= 4) segredos.push_back(s);
    return net::MaskSecrets(r, segredos);
}

// ---- JSON value search ----------------------------------------------------------------

std::string TF_IntegracaoMonitoramentoViagens::getCamposJsonString(const std::string& json, const std::string& chave) {
    try {
        const net::Json arvore = net::ParseJson(AsciiSete(json));
        return BuscarValorJson(arvore, chave);
    } catch (const std::exception&) {
        return "";
    }
}

std::string TF_IntegracaoMonitoramentoViagens::BuscarValorJson(const net::Json& objeto, const std::string& chave) {
    try {
        return BuscaMembroJson(objeto, rtl::Trim(chave)).value_or("");
    } catch (const std::exception&) {
        return "";
    }
}

// ---- log rows and sequences -------------------------------------------------------------

void TF_IntegracaoMonitoramentoViagens::GravarLogIntegracao(const std::string& recurso, int operacao,
                                                            const std::string& descricao, const std::string& retorno,
                                                            const std::string& envio, const std::string& chave,
                                                            int status, double idApi) {
    const std::string palavra = kOperacoesLogConsole[operacao >= 0 && operacao <= 4 ? operacao : 4];
    const std::string identificador = descricao.empty() ? palavra : descricao + " " + palavra;
    // A failure recorded under a label that is no resource leaves no row.
    AbreRecurso(recurso, idApi);
    if (Q_ParametrosIntegracao->IsEmpty()) return;
    const double idRecurso = Numero(Q_ParametrosIntegracao->FieldByName("ID_INTEGRACAO_RECURSO"));
    const std::string resposta = Mascara(retorno);
    const std::string mensagem = LayoutIntegracao() == "T" ? vMsgRetorno : rtl::Copy(resposta, 1, 2000);
    const rtl::TDateTime agora = rtl::GetClock().Now();
    InsereLinha("KORVA_MAT.INTEGRACAO_LOG",
                {{"ID_INTEGRACAO_LOG", Sequence("korva_mat.sq_integracao_log")},
                 {"ID_INTEGRACAO_RECURSO", idRecurso},
                 {"TIMESTAMP_LOG", rtl::Variant::FromDateTime(agora)},
                 {"IDENTIFICADOR", identificador},
                 {"CHAVE", chave},
                 {"SITUACAO", std::string(SituacaoConsole(status))},
                 {"JSON_ENVIO", Mascara(envio)},
                 {"JSON_RETORNO", rtl::Copy(resposta, 1, 2000)},
                 {"MENSAGEM_RETORNO", mensagem},
                 {"RESOLVE_INTEGRACAO", status >= 200 && status <= 299 ? 0.0 : 1.0}});
    // The route import keeps its pointer as the start of its next window.
    if (recurso != "obterRotas")
        ExecutaComando(
            "UPDATE KORVA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = :PONTEIRO"
            " WHERE ID_INTEGRACAO_RECURSO = :ID",
            {{"PONTEIRO", rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", agora)}, {"ID", idRecurso}});
}

double TF_IntegracaoMonitoramentoViagens::Sequence(const std::string& ANome_Sequence) {
    // Only the sequences the integration modules know reach the statement.
    return ProximoSequencial(SequenciaConhecida(ANome_Sequence));
}


}  // namespace korva
