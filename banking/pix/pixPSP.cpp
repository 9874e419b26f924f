/*
 * Carries PIX requests from the client component through a PSP object to the bank's API and turns
 * the answers into results or problem records. A request first calls PrepararHTTP, which
 * authenticates and empties the shared request fields, then fills the body and path parameters and
 * calls AcessarEndPoint. That builds the URL and goes through TransmitirHttp, which follows
 * redirects, to Enviar, which makes one exchange. Derived PSPs plug in hosts, authentication,
 * headers and certificates by overriding steps of this path. Client and PSP point at each other
 * without owning, and every change of the link updates both sides.
 */
#include "banking/pix/pixPSP.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

#include "platform/net/url.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace pix {

namespace {

constexpr const char* kSemPSP = "Componente ACBrPSP não atribuido";

// Fills "%d" with n, the first "%s" with a and the next one with b; a placeholder that is absent
// is skipped.
std::string FmtPixPSP(const char* f, int n, const std::string& a, const std::string& b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d", n);
    std::string s = f;
    s = rtl::StringReplace(s, "%d", buf, 0);
    size_t p = s.find("%s");
    if (p != std::string::npos) s.replace(p, 2, a);
    p = s.find("%s");
    if (p != std::string::npos) s.replace(p, 2, b);
    return s;
}

// Pads with zeros to the width w: 7 gives "07", and with w = 3 "007".
std::string DoisDigitos(int v, int w = 2) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%0*d", w, v);
    return buf;
}

// Gives for example "05/03/24 14:07:09:042", with the milliseconds last. The time comes from the
// same clock that decides on token expiry.
std::string AgoraLog() {
    rtl::TDateTime now = rtl::GetClock().Now();
    int y, m, d, h, n, s, z;
    rtl::DecodeDateTime(now, y, m, d, h, n, s, z);
    return DoisDigitos(d) + "/" + DoisDigitos(m) + "/" + DoisDigitos(y % 100) + " " + DoisDigitos(h) + ":" +
           DoisDigitos(n) + ":" + DoisDigitos(s) + ":" + DoisDigitos(z, 3);
}

}  // namespace

// Two random 64-bit numbers print as 32 hex digits. The masks fix the first digit of the third
// group at 4 and that of the fourth at 8, 9, A or B. With chaves the result has dashes and braces,
// 38 characters in all.
std::string NovoGuid(bool chaves) {
    static std::random_device rd;
    static std::mt19937_64 gen(rd());
    uint64_t a = gen(), b = gen();
    a = (a & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL;  // version 4
    b = (b & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;  // variant
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08X%04X%04X%04X%012llX", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFFF),
                  static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFULL));
    std::string h = buf;
    if (!chaves) return h;
    return "{" + h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" +
           h.substr(20) + "}";
}

// One set of hosts for the whole process, handed out for changing. It is read whenever a URL is
// built or a request sent, so a change affects every PSP from its next request.
TConfiguracaoHostsPix& HostsPix() {
    static TConfiguracaoHostsPix hosts;
    return hosts;
}

// ---- receiver, problem and location ----------------------------------------

void TACBrPixRecebedor::SetCEP(const std::string& v) { cep_ = rtl::OnlyDigits(v); }

void TACBrPixRecebedor::SetUF(const std::string& v) {
    std::string uf = rtl::Trim(v);
    // The check runs on an upper-case copy, but the trimmed text is stored as it was typed. An
    // empty value clears the state.
    if (!uf.empty() && !ValidarUF(rtl::UpperCase(uf))) throw EACBrPixException("UF inválida: " + uf);
    uf_ = uf;
}

void TACBrPixRecebedor::SetCodCategoriaComerciante(int v) {
    // Zero stands for no category and goes into the QR code as "0000"; 100 becomes "0100".
    if (v != 0 && (v < 100 || v > 9999)) throw EACBrPixException("MCC fora da Faixa, 0100-9999");
    mcc_ = v;
}

void TACBrPixProblema::LoadFromJson(const net::Json& j) {
    type = net::JsonString(j, "type");
    title = net::JsonString(j, "title");
    status = static_cast<int>(net::JsonInteger(j, "status"));
    detail = net::JsonString(j, "detail");
    correlationId = net::JsonString(j, "correlationId");
    // Left untouched when the answer has no such array, so a reused object must be cleared first,
    // as TratarRetornoComErro does.
    if (const net::Json* v = net::JsonFind(j, "violacoes"); v && v->is_array()) violacoes = *v;
}

void TACBrPixLocCompleta::LoadFromJson(const net::Json& j) {
    id = net::JsonInteger(j, "id");
    txid = net::JsonString(j, "txid");
    location = net::JsonString(j, "location");
    tipoCob = net::JsonString(j, "tipoCob");
    criacao = net::JsonString(j, "criacao");
}

// ---- client -----------------------------------------------------------------

TPixCDLoc::~TPixCDLoc() {
    // The PSP is not owned; only its pointer back is cut, so that it does not log through a
    // destroyed client.
    if (psp_) psp_->client_ = nullptr;
}

void TPixCDLoc::SetPSP(TPixCDPSP* psp) {
    if (psp == psp_) return;
    // Logged before the switch, while the old PSP can still supply the secrets to mask.
    RegistrarLog(psp ? std::string("Atribuindo PSP: ") + psp->ClassName() + ", Nome: " + psp->Name
                     : std::string("Atribuindo PSP: Nil"));
    if (psp_) psp_->client_ = nullptr;
    psp_ = psp;
    if (psp_) {
        // A PSP serves one client at a time: taking it over detaches it from the client that had
        // it.
        if (psp_->client_ && psp_->client_ != this) psp_->client_->psp_ = nullptr;
        psp_->client_ = this;
    }
}

// Secrets are masked before anything else, so the callback gets the masked text too. The callback
// sees lines of every level; NivelLog limits only the file, and setting tratado keeps the line out
// of it.
void TPixCDLoc::RegistrarLog(const std::string& linha, int nivel) {
    std::string texto = psp_ ? net::MaskSecrets(linha, psp_->Segredos()) : linha;
    bool tratado = false;
    if (QuandoGravarLog) QuandoGravarLog(texto, tratado);
    if (tratado || NivelLog < nivel || ArqLOG.empty()) return;
    std::ofstream f(ArqLOG, std::ios::app | std::ios::binary);
    if (f) f << AgoraLog() << " - " << texto << "\n";
}

std::string TPixCDLoc::GerarQRCodeDinamico(const std::string& location, const std::string& txid, double valor) {
    std::string l = "GerarQRCodeDinamico( " + location;
    if (!txid.empty()) l += ", " + txid;
    if (valor > 0) l += ", " + FormatarValorPix(valor);
    RegistrarLog(l + " )");
    // Errors are collected, so that one exception names everything that is missing.
    std::string erros;
    if (Recebedor.Nome().empty()) erros += "Nome do Recebedor não informado\n";
    if (Recebedor.Cidade().empty()) erros += "Cidade do Recebedor não informada\n";
    if (!erros.empty()) {
        RegistrarLog("EACBrPixException: " + erros);
        throw EACBrPixException(erros);
    }
    // The values follow the member order of TDadosBrCode, so a field added in the middle there
    // shifts them here.
    TDadosBrCode d{Recebedor.Nome(), Recebedor.Cidade(), Recebedor.CEP(), Recebedor.CodCategoriaComerciante(),
                   valor, txid};
    std::string payload = GerarBrCodeDinamico(d, location);
    RegistrarLog("   " + payload);
    return payload;
}

std::string TPixCDLoc::GerarQRCodeEstatico(const std::string& chave, const std::string& infoAdicional,
                                           const std::string& txid, double valor) {
    RegistrarLog("GerarQRCodeEstatico( " + FormatarValorPix(valor) + ", " + chave + ", " + infoAdicional + ", " +
                 txid + " )");
    std::string erros;
    if (Recebedor.Nome().empty()) erros += "Nome do Recebedor não informado\n";
    if (Recebedor.Cidade().empty()) erros += "Cidade do Recebedor não informada\n";
    if (rtl::Trim(chave).empty()) erros += "Chave Pix não informada\n";
    // A blank key also counts as tchNenhuma, so it reports both key messages.
    if (DetectarTipoChave(chave) == tchNenhuma) erros += "Chave Pix inválida\n";
    if (!erros.empty()) {
        RegistrarLog("EACBrPixException: " + erros);
        throw EACBrPixException(erros);
    }
    TDadosBrCode d{Recebedor.Nome(), Recebedor.Cidade(), Recebedor.CEP(), Recebedor.CodCategoriaComerciante(),
                   valor, txid};
    std::string payload = GerarBrCodeEstatico(d, chave, infoAdicional);
    RegistrarLog("   " + payload);
    return payload;
}

// Uses the key registered in the PSP and therefore needs one assigned, unlike the overload with an
// explicit key.
std::string TPixCDLoc::GerarQRCodeEstatico(const std::string& infoAdicional, const std::string& txid,
                                           double valor) {
    if (!psp_) throw EACBrPixException(kSemPSP);
    return GerarQRCodeEstatico(psp_->ChavePIX(), infoAdicional, txid, valor);
}

// ---- location endpoint ------------------------------------------------------

void TACBrPixEndPointLoc::Clear() {
    Problema.Clear();
    LocSolicitada = net::Json::object();
    LocCompleta.Clear();
    CopiaECola.clear();
}

bool TACBrPixEndPointLoc::CriarLocation(const std::string& txid) {
    psp_.RegistrarLog("CriarLocation( " + txid + " )", 2);
    // Taken before Clear below, which empties LocSolicitada. An empty request object falls back on
    // a plain "cob" location.
    std::string body = LocSolicitada.empty() ? std::string("{\"tipoCob\" : \"cob\"}") : LocSolicitada.dump();
    psp_.PrepararHTTP();
    // Set after PrepararHTTP, which would otherwise wipe it.
    psp_.body_ = body;
    psp_.contentType_ = "application/json";
    Clear();
    std::string resposta;
    int status = 0;
    psp_.AcessarEndPoint("POST", EndPoint, resposta, status);
    if (status == 201) {
        try {
            LocCompleta.LoadFromJson(net::ParseJson(resposta));
        } catch (const net::EJsonError&) {
        }
        TPixCDLoc* c = psp_.ACBrPixCD();
        // Without name and city the generator would throw, so the QR code is skipped. Other
        // encoding errors, such as a location too long for field 26, are swallowed as well: the
        // location itself was created.
        if (CopiaECola.empty() && c && !LocCompleta.location.empty() && !c->Recebedor.Nome().empty() &&
            !c->Recebedor.Cidade().empty()) {
            try {
                CopiaECola = c->GerarQRCodeDinamico(LocCompleta.location);
            } catch (const EACBrPixException&) {
                CopiaECola.clear();
            }
        }
        return true;
    }
    psp_.TratarRetornoComErro(status, resposta, Problema);
    return false;
}

bool TACBrPixEndPointLoc::ConsultarLocation(const std::string& id) {
    psp_.RegistrarLog("ConsultarLocation( " + id + " )", 2);
    Clear();
    // A blank id sends nothing and leaves Problema empty, unlike a refusal by the server.
    if (rtl::Trim(id).empty()) return false;
    psp_.PrepararHTTP();
    psp_.URLPathParams.push_back(rtl::Trim(id));
    std::string resposta;
    int status = 0;
    psp_.AcessarEndPoint("GET", EndPoint, resposta, status);
    if (status == 200) {
        try {
            LocCompleta.LoadFromJson(net::ParseJson(resposta));
        } catch (const net::EJsonError&) {
        }
        return true;
    }
    psp_.TratarRetornoComErro(status, resposta, Problema);
    return false;
}

// ---- PSP base ---------------------------------------------------------------

TPixCDPSP::TPixCDPSP() : epLoc_(std::make_unique<TACBrPixEndPointLoc>(*this)) {}

TPixCDPSP::~TPixCDPSP() {
    if (client_) {
        // Logged while the link still exists; afterwards the client's pointer is cut so that it
        // does not dangle.
        client_->RegistrarLog(std::string("Removendo PSP: ") + ClassName() + ", Nome: " + Name);
        client_->psp_ = nullptr;
    }
}

// Linking goes through SetPSP, the one place that also releases earlier partners; unlinking clears
// both pointers here.
void TPixCDPSP::SetACBrPixCD(TPixCDLoc* client) {
    if (client == client_) return;
    if (client) {
        client->SetPSP(this);
    } else {
        if (client_) client_->psp_ = nullptr;
        client_ = nullptr;
    }
}

void TPixCDPSP::SetChavePIX(const std::string& chave) {
    if (chave == chave_) return;
    TACBrPIXTipoChave tipo = DetectarTipoChave(chave);
    // Falhar throws, so a rejected key leaves the previous key and its type in place.
    if (tipo == tchNenhuma) Falhar(EACBrPixException("Chave Inválida: " + chave));
    chave_ = rtl::Trim(chave);
    tipoChave_ = tipo;
}

// Texts that RegistrarLog masks. Empty ones are left out, and a derived PSP with further secrets
// extends the list.
std::vector<std::string> TPixCDPSP::Segredos() const {
    std::vector<std::string> s;
    if (!token_.empty()) s.push_back(token_);
    if (!refreshToken_.empty()) s.push_back(refreshToken_);
    return s;
}

// Throws directly instead of through Falhar, since without a client there is no log to write to.
TPixCDLoc& TPixCDPSP::Cliente() {
    if (!client_) throw EACBrPixException(kSemPSP);
    return *client_;
}

void TPixCDPSP::RegistrarLog(const std::string& linha, int nivel) {
    if (client_) client_->RegistrarLog(linha, nivel);
}

// Logs and never returns. The exception is built anew in its concrete type, because throwing the
// base reference would slice it and callers could no longer catch the HTTP or PSP kind.
void TPixCDPSP::Falhar(const EACBrPixException& e) {
    std::string cls = dynamic_cast<const EACBrPixHttpException*>(&e) ? "EACBrPixHttpException"
                      : dynamic_cast<const EACBrPSPException*>(&e) ? "EACBrPSPException"
                                                                    : "EACBrPixException";
    RegistrarLog(cls + ": " + e.Message, 1);
    if (dynamic_cast<const EACBrPixHttpException*>(&e)) throw EACBrPixHttpException(e.Message);
    if (dynamic_cast<const EACBrPSPException*>(&e)) throw EACBrPSPException(e.Message);
    throw EACBrPixException(e.Message);
}

// Default for a PSP without hosts of its own: a derived class must override it before any end
// point can be reached.
std::string TPixCDPSP::ObterURLAmbiente(TACBrPixCDAmbienteLoc) {
    Falhar(EACBrPixHttpException(std::string("Método ObterURLAmbiente não implementado na Classe ") + ClassName()));
}

// The default only marks the session as open. With token_ empty, ConfigurarAutenticacao then sends
// no Authorization header.
void TPixCDPSP::Autenticar() { autenticado_ = true; }

// Opens a session when there is none, then checks the validity in either case. OnAntesAutenticar
// may supply a token of its own, which counts only with both a text and a validity; otherwise
// Autenticar fetches one.
void TPixCDPSP::VerificarAutenticacao() {
    if (!autenticado_) {
        bool manual = false;
        if (OnAntesAutenticar) {
            std::string token;
            rtl::TDateTime validade = 0;
            OnAntesAutenticar(token, validade);
            if (!token.empty() && validade != 0) {
                token_ = token;
                validade_ = validade;
                autenticado_ = manual = true;
                RegistrarLog("Efetuada autenticação manual - Validade: " + rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", validade), 2);
            }
        }
        if (!manual) {
            RegistrarLog("Autenticar", 3);
            Autenticar();
            if (OnDepoisAutenticar) OnDepoisAutenticar(token_, validade_);
        }
    }
    VerificarValidadeToken();
}

void TPixCDPSP::VerificarValidadeToken() {
    // Compared to the millisecond, so that a validity is not lost to rounding.
    if (validade_ != 0 && std::llround((rtl::GetClock().Now() - validade_) * 86400000.0) > 0) {
        RegistrarLog("RenovarToken", 3);
        RenovarToken();
    }
}

// Goes straight to Autenticar, so an expired manual token is replaced without asking
// OnAntesAutenticar again.
void TPixCDPSP::RenovarToken() {
    Autenticar();
    if (OnDepoisAutenticar) OnDepoisAutenticar(token_, validade_);
}

void TPixCDPSP::Clear() {
    LimparHTTP();
    epLoc_->Clear();
}

// Resets what belongs to a single request. Token, validity and the session flag survive, so
// requests can share one login.
void TPixCDPSP::LimparHTTP() {
    headers_.clear();
    body_.clear();
    contentType_.clear();
    tls_ = net::TlsSettings();
    respHeaders_.clear();
    statusText_.clear();
    URLPathParams.clear();
    URLQueryParams.clear();
}

// Authentication comes first because it may send a request of its own through the same fields.
// Clearing afterwards removes its traces, so callers fill body, content type and parameters only
// after this call.
void TPixCDPSP::PrepararHTTP() {
    if (!client_) Falhar(EACBrPixException(kSemPSP));
    VerificarAutenticacao();
    LimparHTTP();
}

void TPixCDPSP::ConfigurarAutenticacao() {
    if (!token_.empty()) headers_.insert(headers_.begin(), {"Authorization", "Bearer " + token_});
}

void TPixCDPSP::ConfigurarHeaders(const std::string&, const std::string&) {
    headers_.push_back({"Accept-Encoding", "gzip, compress, deflate"});
}

void TPixCDPSP::ConfigurarQueryParameters(const std::string&, const std::string&) {}

// Trailing slashes are cut from base and segments so that they join with exactly one: base
// ".../v2/", end point "/loc" and parameter "12" give ".../v2/loc/12".
std::string TPixCDPSP::CalcularURLEndPoint(const std::string& metodo, const std::string& endPoint) {
    std::string path = rtl::Trim(endPoint);
    std::string base = rtl::Trim(ObterURLAmbiente(Cliente().Ambiente));
    while (!base.empty() && base.back() == '/') base.pop_back();
    std::string url = base + path;
    // Called before the query is assembled, so that parameters added by a derived PSP are
    // included.
    ConfigurarQueryParameters(metodo, endPoint);
    for (const std::string& p : URLPathParams) {
        std::string seg = net::PercentEncode(p);
        while (!seg.empty() && seg.back() == '/') seg.pop_back();
        while (!url.empty() && url.back() == '/') url.pop_back();
        url += "/" + seg;
    }
    std::string q;
    for (const auto& [n, v] : URLQueryParams) {
        if (n.empty()) continue;
        if (!q.empty()) q += "&";
        q += net::PercentEncode(n) + "=" + net::PercentEncode(v);
    }
    if (!q.empty()) url += "?" + q;
    RegistrarLog("  URL: " + url, 4);
    return url;
}

// The result tells only whether an answer arrived: a 404 gives true, a failed connection false
// with status 0. The answer is logged here in full apart from masked secrets, so a request whose
// answer must stay out of the log calls TransmitirHttp directly, as Autenticar does.
bool TPixCDPSP::AcessarEndPoint(const std::string& metodo, const std::string& endPoint, std::string& resposta,
                                int& status) {
    resposta.clear();
    status = 0;
    RegistrarLog("AcessarEndPoint( " + metodo + ", " + endPoint + " )", 2);
    ConfigurarAutenticacao();
    std::string url = CalcularURLEndPoint(metodo, endPoint);
    bool ok = TransmitirHttp(metodo, url, resposta, status);
    RegistrarLog("  ResultCode:" + std::to_string(status), 2);
    RegistrarLog("  RespostaHttp: " + resposta, 3);
    return ok;
}

namespace {

// Redirect targets that name their own host; anything else is resolved against the current URL.
bool StartsAny(const std::string& s) {
    return rtl::StartsText("//", s) || rtl::StartsText("http://", s) || rtl::StartsText("https://", s) ||
           rtl::StartsText("ftp://", s) || rtl::StartsText("www.", s);
}

bool IsHttps(const std::string& url) { return rtl::StartsText("https://", url); }

}  // namespace

// Makes a single exchange with the current request fields. Extra headers and the certificate are
// chosen anew for each URL, redirects included. A transport error becomes false with status 0;
// other exceptions pass through.
bool TPixCDPSP::Enviar(const std::string& metodo, const std::string& url, std::string& resposta, int& status) {
    TPixCDLoc& c = Cliente();
    // Credentials, the token and the client certificate only ever travel over TLS.
    if (!IsHttps(url)) Falhar(EACBrPixHttpException("URL do PSP sem HTTPS: " + net::RedactUrl(url)));
    net::HttpClient http;
    http.AcceptCompressed = true;
    http.UserAgent.clear();
    // Zero keeps the defaults of the HTTP client.
    if (c.TimeOut != 0) {
        http.TimeoutMs = c.TimeOut;
        http.ConnectTimeoutMs = c.TimeOut;
    }
    if (!c.Proxy.Host.empty()) {
        http.Proxy.Host = c.Proxy.Host;
        http.Proxy.Port = std::atoi(c.Proxy.Port.c_str());
        http.Proxy.User = c.Proxy.User;
        http.Proxy.Password = c.Proxy.Pass;
    }
    // ConfigurarHeaders adds these again below; removing them first keeps one of each when
    // headers_ already holds them.
    headers_.erase(std::remove_if(headers_.begin(), headers_.end(),
                                  [](const auto& h) {
                                      return rtl::SameText(h.first, "Accept-Encoding") ||
                                             rtl::SameText(h.first, "x-correlationID") ||
                                             rtl::SameText(h.first, "x-sandbox-token");
                                  }),
                   headers_.end());
    // Reset before ConfigurarHeaders, so that a certificate picked for an earlier URL is not
    // presented where none is chosen now.
    tls_.Client = net::ClientCertificate();
    ConfigurarHeaders(metodo, url);
    tls_.CaBundleFile = HostsPix().CaBundleFile;
    // Copied only now, because ConfigurarHeaders fills in the client certificate.
    http.Tls = tls_;
    for (const auto& [n, v] : headers_) RegistrarLog("  " + n + ": " + v, 3);
    // sigilo_ hides the whole body, whereas the masking in RegistrarLog replaces only known
    // secrets.
    if (!body_.empty()) RegistrarLog("  Body: " + (sigilo_ ? std::string("(omitido)") : body_), 3);

    net::HttpRequest req;
    req.Method = metodo;
    req.Url = url;
    req.Headers = headers_;
    req.Body = body_;
    req.ContentType = contentType_;
    resposta.clear();
    try {
        net::HttpResponse r = http.Send(req);
        status = r.Status;
        statusText_ = r.StatusText;
        respHeaders_ = r.Headers;
        resposta = r.Body;
        RegistrarLog("  ResultCode: " + std::to_string(status) + " - " + statusText_, 2);
        return true;
    } catch (const net::ETransportError& e) {
        RegistrarLog("  Erro de conexão: " + e.Message, 4);
        status = 0;
        return false;
    }
}

bool TPixCDPSP::TransmitirHttp(const std::string& metodo, const std::string& url, std::string& resposta,
                               int& status) {
    Cliente();
    RegistrarLog("TransmitirHttp( " + metodo + ", " + url + " )", 2);
    // Kept because Enviar adds headers and the loop may drop the body; each hop starts from these
    // copies.
    net::Headers headers = headers_;
    std::string body = body_, contentType = contentType_;
    std::string method = metodo, current = url;
    bool ok = Enviar(method, current, resposta, status);
    int redirects = 0;
    // Follows at most eleven redirects, for counts 0 to 10; after that the last 3xx is the answer.
    // Other codes are returned as they come.
    while (ok && redirects <= 10 && (status == 301 || status == 302 || status == 303 || status == 307)) {
        std::string loc;
        for (const auto& [n, v] : respHeaders_)
            if (rtl::SameText(n, "Location")) {
                loc = v;
                break;
            }
        loc = rtl::Trim(loc.substr(0, loc.find(';')));
        std::string next;
        if (StartsAny(loc)) {
            next = loc;
            if (rtl::StartsText("//", next)) next = "https:" + next;
            else if (rtl::StartsText("www.", next)) next = "https://" + next;
        } else {
            // A path ("/x") is taken from the origin, a relative one from the
            // current folder.
            try {
                next = net::ResolveUrl(current, loc);
            } catch (const net::EUrlError&) {
                // Keeps the current URL up to its last slash and appends the target.
                next = current.substr(0, current.rfind('/') + 1) + loc;
            }
        }
        // A redirect never takes the token, the credentials or the client
        // certificate to another host or off HTTPS: the 3xx stays the answer.
        if (!IsHttps(next) || !net::SameOrigin(next, current)) {
            RegistrarLog("  Redirect recusado: " + net::RedactUrl(next), 2);
            break;
        }
        ++redirects;
        RegistrarLog("  Redirect: " + std::to_string(redirects), 3);
        // 303 turns any method into GET, 301 and 302 only a POST; 307 repeats the method with its
        // body. Once the method is GET, later hops stay without a body.
        if (status == 303 || ((status == 301 || status == 302) && method == "POST")) {
            method = "GET";
        }
        headers_ = headers;
        body_ = method == "GET" ? std::string() : body;
        contentType_ = method == "GET" ? std::string() : contentType;
        current = next;
        ok = Enviar(method, current, resposta, status);
    }
    // Gives the caller back the fields it set. The response headers and status text stay those of
    // the last exchange.
    headers_ = headers;
    body_ = body;
    contentType_ = contentType;
    RegistrarLog("Resp.Body:" + (sigilo_ ? std::string("(omitido)") : resposta), 3);
    return ok;
}

// Common frame for JSON calls with one success code. The caller parses resposta on true and finds
// the reason in problema on false; a failed connection, status 0, counts as an error.
bool TPixCDPSP::Requisitar(const std::string& metodo, const std::string& endPoint, const std::string& parametro,
                           const std::string& body, int esperado, std::string& resposta, TACBrPixProblema& problema) {
    RegistrarLog(metodo + " " + endPoint + "( " + parametro + " )", 2);
    problema.Clear();
    PrepararHTTP();
    if (!parametro.empty()) URLPathParams.push_back(parametro);
    if (!body.empty()) {
        body_ = body;
        contentType_ = "application/json";
    }
    int status = 0;
    AcessarEndPoint(metodo, endPoint, resposta, status);
    if (status == esperado) return true;
    TratarRetornoComErro(status, resposta, problema);
    return false;
}

void TPixCDPSP::TratarRetornoComErro(int status, const std::string& body, TACBrPixProblema& problema) {
    RegistrarLog("  Erro HTTP: " + std::to_string(status) + " " + body, 3);
    // Makes the next PrepararHTTP log in again; the refused request is not repeated here.
    if (status == 401) autenticado_ = false;
    problema.Clear();
    if (!body.empty()) {
        try {
            problema.LoadFromJson(net::ParseJson(body));
        } catch (const net::EJsonError&) {
        }
    }
    // Without a detail in the answer the gaps are filled from HTTP: a 502 with an HTML page gives
    // status 502, the status text as title and the page as detail. Values the JSON did supply are
    // kept.
    if (problema.detail.empty()) {
        if (problema.status == 0) problema.status = status;
        if (problema.title.empty()) problema.title = statusText_;
        problema.detail = body;
    }
}

// ---- certificate PSP -----------------------------------------------------------

void TACBrPSPCertificate::SetClientID(const std::string& v) {
    // An unchanged value keeps the session; a new one forces a login with the new credentials.
    if (v == clientId_) return;
    clientId_ = v;
    autenticado_ = false;
}

void TACBrPSPCertificate::SetClientSecret(const std::string& v) {
    if (v == clientSecret_) return;
    clientSecret_ = v;
    autenticado_ = false;
}

// For each item the file name and the content exclude each other: setting one clears the other, so
// the last call wins.
void TACBrPSPCertificate::SetArquivoCertificado(const std::string& v) { arqCert_ = rtl::Trim(v); cert_.clear(); }
void TACBrPSPCertificate::SetArquivoChavePrivada(const std::string& v) { arqKey_ = rtl::Trim(v); key_.clear(); }
void TACBrPSPCertificate::SetArquivoPFX(const std::string& v) { arqPfx_ = rtl::Trim(v); pfx_.clear(); }
void TACBrPSPCertificate::SetCertificado(const std::string& pem) { cert_ = pem; arqCert_.clear(); }
void TACBrPSPCertificate::SetChavePrivada(const std::string& pem) { key_ = pem; arqKey_.clear(); }
void TACBrPSPCertificate::SetPFX(const std::string& der) { pfx_ = der; arqPfx_.clear(); }

std::vector<std::string> TACBrPSPCertificate::Segredos() const {
    std::vector<std::string> s = TPixCDPSP::Segredos();
    for (const std::string* v : {&clientSecret_, &SenhaPFX, &key_, &pfx_})
        if (!v->empty()) s.push_back(*v);
    // The token request carries the secret form-encoded, a form in which the plain text might not
    // be found for masking.
    if (!clientSecret_.empty()) s.push_back(net::FormEncode(clientSecret_));
    return s;
}

// Method and URL are ignored here; they are passed so that a derived PSP can decide per request.
bool TACBrPSPCertificate::UsaPFX(const std::string&, const std::string&) {
    return !pfx_.empty() || !arqPfx_.empty();
}
bool TACBrPSPCertificate::UsaCertificado(const std::string&, const std::string&) {
    return !cert_.empty() || !arqCert_.empty();
}
bool TACBrPSPCertificate::UsaChavePrivada(const std::string&, const std::string&) {
    return !key_.empty() || !arqKey_.empty();
}

void TACBrPSPCertificate::ConfigurarHeaders(const std::string& metodo, const std::string& url) {
    TPixCDPSP::ConfigurarHeaders(metodo, url);
    // A reference into tls_, so assigning cc sets the certificate that Enviar passes on.
    net::ClientCertificate& cc = tls_.Client;
    // A PFX takes precedence over a separate certificate and key.
    if (UsaPFX(metodo, url)) {
        cc = !pfx_.empty() ? net::ClientCertificate::FromPkcs12(pfx_, SenhaPFX)
                           : net::ClientCertificate::FromPkcs12File(arqPfx_, SenhaPFX);
        RegistrarLog("  Usando PFX", 4);
    } else if (UsaCertificado(metodo, url)) {
        bool chave = UsaChavePrivada(metodo, url);
        if (!cert_.empty() && (!chave || !key_.empty())) {
            cc = net::ClientCertificate::FromPem(cert_, chave ? key_ : std::string(), SenhaPFX);
        } else {
            // A certificate content with a key file: both go as files would
            // need a temporary copy of the certificate; keep to files only.
            cc = net::ClientCertificate::FromPemFiles(arqCert_, chave ? arqKey_ : std::string(), SenhaPFX);
        }
        RegistrarLog("  Usando Certificado", 4);
        if (chave) RegistrarLog("  Usando Chave Privada", 4);
    }
}

// ---- Itaú PSP -----------------------------------------------------------------

bool TPixCDPSPItau::Producao() const { return ACBrPixCD() && ACBrPixCD()->Ambiente == ambProducao; }

std::string TPixCDPSPItau::ObterURLAmbiente(TACBrPixCDAmbienteLoc ambiente) {
    // Any environment other than production goes to the sandbox.
    if (ambiente == ambProducao) return HostsPix().ItauApiHost + "/pix_recebimentos/v2";
    return HostsPix().ItauPortalHost + "/sandboxapi/pix_recebimentos_ext_v2/v2";
}

// Without a client Producao is false, so the sandbox address is used.
std::string TPixCDPSPItau::URLToken() const {
    if (Producao()) return HostsPix().ItauTokenHost + "/as/token.oauth2";
    return HostsPix().ItauPortalHost + "/api/jwt";
}

// Fetches a token with the client credentials. Any failure throws before token_, validade_ and
// autenticado_ are set, so they keep their earlier values.
void TPixCDPSPItau::Autenticar() {
    LimparHTTP();
    std::string url = URLToken();
    body_ = net::FormBody({{"grant_type", "client_credentials"},
                           {"client_id", clientId_},
                           {"client_secret", clientSecret_}});
    contentType_ = "application/x-www-form-urlencoded";
    std::string resposta;
    int status = 0;
    // The form holds the secret and the answer the token: neither is logged.
    {
        // Limited to the inner block, so that the flag is back to its former value before later
        // requests.
        rtl::Restore sigilo(sigilo_, true);
        TransmitirHttp("POST", url, resposta, status);
    }
    // Drops the form with the secret before any of the checks below can throw.
    LimparHTTP();
    if (status != 200) Falhar(EACBrPixHttpException(FmtPixPSP("Erro HTTP: %d, Metodo: %s, URL: %s", status, "POST", url)));
    std::string token;
    int64_t expira = 0;
    try {
        net::Json j = net::ParseJson(resposta);
        token = net::JsonString(j, "access_token");
        expira = net::JsonInteger(j, "expires_in");
        refreshToken_ = net::JsonString(j, "refresh_token");
    } catch (const net::EJsonError&) {
    }
    // Also covers an answer that is not JSON, since token then stays empty.
    if (rtl::Trim(token).empty()) Falhar(EACBrPixHttpException("Erro de Autenticação"));
    token_ = token;
    // Seconds become days by way of milliseconds: 300 gives 300000 / 86400000, about 0.0035 days.
    validade_ = rtl::GetClock().Now() + static_cast<double>(expira * 1000) / 86400000.0;
    autenticado_ = true;
}

void TPixCDPSPItau::ConfigurarHeaders(const std::string& metodo, const std::string& url) {
    TACBrPSPCertificate::ConfigurarHeaders(metodo, url);
    std::string id = rtl::Trim(xCorrelationID);
    // Without a configured id every exchange gets a fresh GUID in braces, redirect hops included.
    headers_.push_back({"x-correlationID", id.empty() ? NovoGuid(true) : id});
    if (ACBrPixCD() && ACBrPixCD()->Ambiente == ambTeste && !token_.empty())
        headers_.push_back({"x-sandbox-token", token_});
}

// Lets a test choose the status the sandbox is asked for. The token request is not affected, as
// its URL does not pass through CalcularURLEndPoint.
void TPixCDPSPItau::ConfigurarQueryParameters(const std::string&, const std::string&) {
    if (!SandboxStatusCode.empty()) URLQueryParams.push_back({"status_code", SandboxStatusCode});
}

bool TPixCDPSPItau::UsaCertificado(const std::string& m, const std::string& url) {
    // The PEM certificate is for production only, and not for "/solicitacao", the request made to
    // obtain one. A renewal does present it.
    return TACBrPSPCertificate::UsaCertificado(m, url) && Producao() && url.find("/solicitacao") == std::string::npos;
}

bool TPixCDPSPItau::UsaChavePrivada(const std::string& m, const std::string& url) {
    // Same conditions as the certificate, so the two are presented or withheld together.
    return TACBrPSPCertificate::UsaChavePrivada(m, url) && Producao() && url.find("/solicitacao") == std::string::npos;
}

}  // namespace pix
