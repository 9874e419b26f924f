// libcurl behind HttpClient. Each request runs on a fresh easy handle, so no
// setting of one request leaks into the next; the client's share handle
// keeps the cookies and the open connections between requests.
#include "platform/net/http.h"
#include "platform/net/soap.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace net {

namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsSensitiveHeader(const std::string& name) {
    return rtl::AsciiSameText(name, "Authorization") || rtl::AsciiSameText(name, "Cookie") || rtl::AsciiSameText(name, "Proxy-Authorization") ||
           rtl::AsciiSameText(name, "Set-Cookie");
}

// The body being received, refused once it would pass its limit.
struct BodySink {
    std::string* body;
    size_t limit;  // 0: none
    bool exceeded = false;
};

size_t WriteBody(char* ptr, size_t size, size_t n, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    if (sink->limit && sink->body->size() + size * n > sink->limit) {
        sink->exceeded = true;
        return 0;  // curl stops the transfer
    }
    sink->body->append(ptr, size * n);
    return size * n;
}

size_t WriteHeader(char* ptr, size_t size, size_t n, void* user) {
    auto* r = static_cast<HttpResponse*>(user);
    std::string line(ptr, size * n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        // A new status line (after a 100 Continue, say) starts a new header block.
        r->Headers.clear();
        size_t sp1 = line.find(' ');
        size_t sp2 = sp1 == std::string::npos ? std::string::npos : line.find(' ', sp1 + 1);
        r->HttpVersion = line.substr(5, sp1 == std::string::npos ? std::string::npos : sp1 - 5);
        r->StatusText = sp2 == std::string::npos ? std::string() : line.substr(sp2 + 1);
    } else if (size_t colon = line.find(':'); colon != std::string::npos) {
        r->Headers.emplace_back(rtl::Trim(line.substr(0, colon)), rtl::Trim(line.substr(colon + 1)));
    }
    return size * n;
}

TransportErrorKind KindOf(CURLcode rc, const std::string& detail, bool https, bool answered) {
    switch (rc) {
        case CURLE_COULDNT_CONNECT: return TransportErrorKind::Refused;
        case CURLE_OPERATION_TIMEDOUT: return TransportErrorKind::Timeout;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return TransportErrorKind::Dns;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_USE_SSL_FAILED: return TransportErrorKind::Tls;
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
            // With TLS 1.3 the server checks the client certificate after the
            // client's handshake is done: a refusal arrives as an alert on the
            // first read or, when the alert is lost to the server's reset, as
            // a secure connection dropped before any answer.
            if (https && (!answered || detail.find("SSL") != std::string::npos || detail.find("alert") != std::string::npos))
                return TransportErrorKind::Tls;
            return TransportErrorKind::Connection;
        case CURLE_PARTIAL_FILE: return TransportErrorKind::Connection;
        default: return TransportErrorKind::Other;
    }
}

// Whether curl had written any of the request (its line and headers are
// counted once written) when the transfer failed. A connection, name or
// handshake failure never gets that far, nor does a peer's TLS alert on the
// first read (a client certificate refused after a TLS 1.3 handshake): the
// peer refused the connection, not the request.
bool RequestWritten(CURL* c, CURLcode rc, const std::string& detail, TransportErrorKind kind) {
    switch (kind) {
        case TransportErrorKind::Refused:
        case TransportErrorKind::Dns: return false;
        case TransportErrorKind::Tls:
            if (rc != CURLE_RECV_ERROR && rc != CURLE_SEND_ERROR && rc != CURLE_GOT_NOTHING) return false;
            if (detail.find("alert") != std::string::npos) return false;
            break;
        default: break;
    }
    long requestSize = 0;
    curl_off_t uploaded = 0;
    curl_easy_getinfo(c, CURLINFO_REQUEST_SIZE, &requestSize);
    curl_easy_getinfo(c, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    return requestSize > 0 || uploaded > 0;
}

struct SList {
    curl_slist* list = nullptr;
    ~SList() { curl_slist_free_all(list); }
    void Add(const std::string& line) {
        curl_slist* n = curl_slist_append(list, line.c_str());
        if (!n) throw ENetError("Out of memory building HTTP headers");
        list = n;
    }
};

bool HasHeader(const Headers& h, const std::string& name) {
    for (const auto& [n, v] : h)
        if (rtl::AsciiSameText(n, name)) return true;
    return false;
}

void SetBlob(CURL* c, CURLoption opt, const std::string& data) {
    curl_blob blob;
    blob.data = const_cast<char*>(data.data());
    blob.len = data.size();
    blob.flags = CURL_BLOB_COPY;
    curl_easy_setopt(c, opt, &blob);
}

// "64", "0,5": the bound in megabytes as the message gives it.
std::string Megabytes(size_t bytes) {
    return rtl::FormatFloat("0.##", static_cast<double>(bytes) / static_cast<double>(size_t(1) << 20));
}

}  // namespace

size_t DefaultMaxBodyBytes() {
    size_t mb = kDefaultMaxBodyMegabytes;
    if (const char* v = std::getenv("KORVA_LIMITE_RESPOSTA_MB")) {
        char* fim = nullptr;
        const unsigned long long n = std::strtoull(v, &fim, 10);
        if (fim != v && *fim == '\0' && n > 0 && n < (size_t(1) << 20)) mb = static_cast<size_t>(n);
    }
    return mb << 20;
}

std::string TextoFalhaTransporte(TransportErrorKind kind, const std::string& servidor) {
    switch (kind) {
        case TransportErrorKind::Refused: return "Não foi possível conectar ao servidor " + servidor + ".";
        case TransportErrorKind::Timeout: return "O servidor " + servidor + " não respondeu no tempo esperado.";
        case TransportErrorKind::Dns: return "O endereço do servidor " + servidor + " não foi encontrado.";
        case TransportErrorKind::Tls:
            return "A conexão segura (TLS) com o servidor " + servidor +
                   " falhou: o certificado do servidor ou o deste computador não foi aceito.";
        case TransportErrorKind::Connection:
            return "A conexão com o servidor " + servidor + " foi interrompida antes da resposta.";
        case TransportErrorKind::Other: break;
    }
    return "A comunicação com o servidor " + servidor + " falhou.";
}

std::string TextoFalhaHttp(int status, const std::string& servidor) {
    return "O servidor " + servidor + " respondeu com erro (HTTP " + std::to_string(status) + ").";
}

std::string ServidorDe(const std::string& url) {
    try {
        if (std::string host = ParseUrl(url).Host; !host.empty()) return host;
    } catch (const std::exception&) {
    }
    return RedactUrl(url);
}

std::string TransportErrorKindName(TransportErrorKind kind) {
    switch (kind) {
        case TransportErrorKind::Refused: return "refused";
        case TransportErrorKind::Timeout: return "timeout";
        case TransportErrorKind::Dns: return "dns";
        case TransportErrorKind::Tls: return "tls";
        case TransportErrorKind::Connection: return "connection";
        case TransportErrorKind::Other: break;
    }
    return "other";
}

bool MayHaveReachedPeer(const std::exception& failure) {
    if (const auto* t = dynamic_cast<const ETransportError*>(&failure)) return t->RequestSent;
    return dynamic_cast<const EHttpStatusError*>(&failure) || dynamic_cast<const ESoapFault*>(&failure) ||
           dynamic_cast<const EResponseTooLarge*>(&failure);
}

std::string MaskSecrets(std::string text, const std::vector<std::string>& secrets) {
    for (const auto& s : secrets) {
        if (s.size() < 3) continue;  // masking one or two letters would garble any text
        for (size_t p = text.find(s); p != std::string::npos; p = text.find(s, p + 3)) text.replace(p, s.size(), "***");
    }
    return text;
}

// ---- response

bool HttpResponse::IsRedirect() const {
    return (Status == 301 || Status == 302 || Status == 303 || Status == 307 || Status == 308) &&
           HasHeader("Location");
}

std::string HttpResponse::Header(const std::string& name) const {
    for (const auto& [n, v] : Headers)
        if (rtl::AsciiSameText(n, name)) return v;
    return {};
}

bool HttpResponse::HasHeader(const std::string& name) const { return net::HasHeader(Headers, name); }

void HttpResponse::EnsureSuccess() const {
    if (Ok()) return;
    std::string causa = "HTTP " + std::to_string(Status);
    if (!StatusText.empty()) causa += " " + StatusText;
    causa += " (" + RedactUrl(Url) + ")";
    throw EHttpStatusError(Status, TextoFalhaHttp(Status, ServidorDe(Url)), Body, causa);
}

HttpRequest RedirectRequest(const HttpRequest& request, const HttpResponse& response) {
    if (!response.IsRedirect()) throw ENetError("The answer is no redirect");
    HttpRequest next = request;
    std::string location = response.Header("Location");
    next.Url = ResolveUrl(request.Url, location);
    Url from = ParseUrl(request.Url);
    Url to = ParseUrl(next.Url);
    if (to.Scheme != "http" && to.Scheme != "https") throw ENetError("Redirect to an unsupported scheme refused");
    bool sameOrigin = from.Scheme == to.Scheme && from.Host == to.Host && from.Port == to.Port;
    bool downgrade = from.Scheme == "https" && to.Scheme != "https";
    if (!sameOrigin || downgrade) {
        next.SendCredentials = false;
        Headers kept;
        for (const auto& h : next.Headers)
            if (!IsSensitiveHeader(h.first)) kept.push_back(h);
        next.Headers = std::move(kept);
    }
    bool toGet = response.Status == 303 ||
                 ((response.Status == 301 || response.Status == 302) && request.Method == "POST");
    if (toGet && request.Method != "HEAD") {
        next.Method = "GET";
        next.Body.clear();
        next.ContentType.clear();
        Headers kept;
        for (const auto& h : next.Headers)
            if (!rtl::AsciiSameText(h.first, "Content-Type") && !rtl::AsciiSameText(h.first, "Content-Length")) kept.push_back(h);
        next.Headers = std::move(kept);
    }
    return next;
}

// ---- client certificates

ClientCertificate ClientCertificate::FromPemFiles(std::string cert, std::string key, std::string password) {
    ClientCertificate c;
    c.Type = Kind::PemFiles;
    c.CertificateFile = std::move(cert);
    c.KeyFile = std::move(key);
    c.Password = std::move(password);
    return c;
}
ClientCertificate ClientCertificate::FromPem(std::string certPem, std::string keyPem, std::string password) {
    ClientCertificate c;
    c.Type = Kind::PemContents;
    c.CertificatePem = std::move(certPem);
    c.KeyPem = std::move(keyPem);
    c.Password = std::move(password);
    return c;
}
ClientCertificate ClientCertificate::FromPkcs12File(std::string file, std::string password) {
    ClientCertificate c;
    c.Type = Kind::Pkcs12File;
    c.Pkcs12File = std::move(file);
    c.Password = std::move(password);
    return c;
}
ClientCertificate ClientCertificate::FromPkcs12(std::string data, std::string password) {
    ClientCertificate c;
    c.Type = Kind::Pkcs12Contents;
    c.Pkcs12 = std::move(data);
    c.Password = std::move(password);
    return c;
}

// ---- client

struct HttpClient::Impl {
    CURLSH* share = nullptr;
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    GlobalInit();
    impl_->share = curl_share_init();
    if (!impl_->share) throw ENetError("Cannot create the HTTP client");
    curl_share_setopt(impl_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(impl_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    curl_share_setopt(impl_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
}

HttpClient::~HttpClient() {
    if (impl_->share) curl_share_cleanup(impl_->share);
}

void HttpClient::SetBasicAuth(const std::string& user, const std::string& password) {
    bearer_.clear();
    basicUser_ = user;
    basicPassword_ = password;
}

void HttpClient::SetBearerToken(const std::string& token) {
    basicUser_.clear();
    basicPassword_.clear();
    bearer_ = token;
}

void HttpClient::ClearAuth() {
    basicUser_.clear();
    basicPassword_.clear();
    bearer_.clear();
}

std::vector<std::string> HttpClient::Secrets() const {
    std::vector<std::string> s = {basicPassword_, bearer_, Proxy.Password, Tls.Client.Password};
    for (const auto& h : CustomHeaders)
        if (IsSensitiveHeader(h.first)) s.push_back(h.second);
    return s;
}

HttpResponse HttpClient::Send(const HttpRequest& request) {
    struct Easy {
        CURL* h = curl_easy_init();
        ~Easy() {
            if (h) curl_easy_cleanup(h);
        }
    } easy;
    CURL* c = easy.h;
    if (!c) throw ENetError("Cannot create the HTTP request");
    std::vector<std::string> secrets = Secrets();
    for (const auto& h : request.Headers)
        if (IsSensitiveHeader(h.first)) secrets.push_back(h.second);
    auto log = [&](const std::string& line) {
        if (OnLog) OnLog(MaskSecrets(line, secrets));
    };

    HttpResponse resp;
    resp.Url = request.Url;
    char errbuf[CURL_ERROR_SIZE] = {0};
    bool https = request.Url.size() >= 8 && rtl::AsciiSameText(request.Url.substr(0, 8), "https://");

    curl_easy_setopt(c, CURLOPT_URL, request.Url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(c, CURLOPT_SHARE, impl_->share);
    curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");  // cookie engine on, nothing loaded
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, ConnectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, TimeoutMs);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, Http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    if (!UserAgent.empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, UserAgent.c_str());
    if (AcceptCompressed) curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
    // curl inflates a compressed answer as it arrives: the decoded body is
    // what the limit counts, so a small forged stream stops at it.
    const size_t limite = MaxBodyBytes ? MaxBodyBytes : (AcceptCompressed ? kMaxDecodedBodyBytes : 0);
    BodySink sink{&resp.Body, limite};
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    if (MaxBodyBytes) curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MaxBodyBytes));
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, WriteHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &resp);

    if (Proxy.Host.empty()) {
        curl_easy_setopt(c, CURLOPT_PROXY, "");
    } else {
        curl_easy_setopt(c, CURLOPT_PROXY, Proxy.Host.c_str());
        curl_easy_setopt(c, CURLOPT_PROXYTYPE, CURLPROXY_HTTP);
        if (Proxy.Port > 0) curl_easy_setopt(c, CURLOPT_PROXYPORT, static_cast<long>(Proxy.Port));
        if (!Proxy.User.empty()) {
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, Proxy.User.c_str());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, Proxy.Password.c_str());
            curl_easy_setopt(c, CURLOPT_PROXYAUTH, CURLAUTH_BASIC);
        }
    }

    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!Tls.CaBundlePem.empty()) SetBlob(c, CURLOPT_CAINFO_BLOB, Tls.CaBundlePem);
    else if (!Tls.CaBundleFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, Tls.CaBundleFile.c_str());
    const ClientCertificate& cc = Tls.Client;
    switch (cc.Type) {
        case ClientCertificate::Kind::None: break;
        case ClientCertificate::Kind::PemFiles:
            curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "PEM");
            curl_easy_setopt(c, CURLOPT_SSLCERT, cc.CertificateFile.c_str());
            if (!cc.KeyFile.empty()) curl_easy_setopt(c, CURLOPT_SSLKEY, cc.KeyFile.c_str());
            break;
        case ClientCertificate::Kind::PemContents:
            curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "PEM");
            SetBlob(c, CURLOPT_SSLCERT_BLOB, cc.CertificatePem);
            curl_easy_setopt(c, CURLOPT_SSLKEYTYPE, "PEM");
            SetBlob(c, CURLOPT_SSLKEY_BLOB, cc.KeyPem.empty() ? cc.CertificatePem : cc.KeyPem);
            break;
        case ClientCertificate::Kind::Pkcs12File:
            curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "P12");
            curl_easy_setopt(c, CURLOPT_SSLCERT, cc.Pkcs12File.c_str());
            break;
        case ClientCertificate::Kind::Pkcs12Contents:
            curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "P12");
            SetBlob(c, CURLOPT_SSLCERT_BLOB, cc.Pkcs12);
            break;
    }
    if (cc.Type != ClientCertificate::Kind::None && !cc.Password.empty())
        curl_easy_setopt(c, CURLOPT_KEYPASSWD, cc.Password.c_str());

    SList headers;
    Headers sent;
    if (request.SendCredentials && !bearer_.empty()) sent.emplace_back("Authorization", "Bearer " + bearer_);
    for (const auto& h : CustomHeaders) sent.push_back(h);
    for (const auto& h : request.Headers) sent.push_back(h);
    if (!request.ContentType.empty() && !HasHeader(sent, "Content-Type")) sent.emplace_back("Content-Type", request.ContentType);
    for (const auto& [n, v] : sent) headers.Add(v.empty() ? n + ";" : n + ": " + v);
    if (!HasHeader(sent, "Expect")) headers.Add("Expect:");  // no 100-continue round trip
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.list);
    if (request.SendCredentials && !basicUser_.empty()) {
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(c, CURLOPT_USERNAME, basicUser_.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, basicPassword_.c_str());
    }

    const std::string& m = request.Method;
    bool withBody = !request.Body.empty() || m == "POST" || m == "PUT" || m == "PATCH";
    if (m == "GET") curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    else if (m == "HEAD") curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    else {
        if (m != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, m.c_str());
        if (withBody) {
            curl_easy_setopt(c, CURLOPT_POST, 1L);
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.Body.size()));
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.Body.data());
        }
    }

    log(m + " " + RedactUrl(request.Url));
    for (const auto& [n, v] : sent) log("  " + n + ": " + (IsSensitiveHeader(n) ? std::string("***") : v));

    CURLcode rc = curl_easy_perform(c);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);  // errbuf dies before the handle
    if (sink.exceeded || rc == CURLE_FILESIZE_EXCEEDED) {
        std::string servico = ServiceName;
        if (servico.empty()) {
            try {
                servico = ParseUrl(request.Url).Host;
            } catch (const std::exception&) {
            }
        }
        if (servico.empty()) servico = RedactUrl(request.Url);
        std::string msg = "Resposta de " + servico + " maior que o limite de " + Megabytes(limite) + " MB";
        log("  failed: " + msg);
        throw EResponseTooLarge(msg);
    }
    if (rc != CURLE_OK) {
        std::string detail = errbuf[0] ? errbuf : curl_easy_strerror(rc);
        while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' ')) detail.pop_back();
        TransportErrorKind kind = KindOf(rc, detail, https, !resp.HttpVersion.empty());
        std::string url = RedactUrl(request.Url);
        std::string causa = MaskSecrets(TransportErrorKindName(kind) + " (" + url + "): " + detail, secrets);
        log("  failed: " + causa);
        std::string servidor = ServiceName.empty() ? ServidorDe(request.Url) : ServiceName;
        throw ETransportError(kind, MaskSecrets(TextoFalhaTransporte(kind, servidor), secrets), url,
                              RequestWritten(c, rc, detail, kind), causa);
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    resp.Status = static_cast<int>(status);
    log("  -> " + std::to_string(resp.Status) + " " + resp.StatusText + " (" + std::to_string(resp.Body.size()) +
        " bytes)");
    return resp;
}

HttpResponse HttpClient::Get(const std::string& url, const Headers& headers) {
    HttpRequest r;
    r.Url = url;
    r.Headers = headers;
    return Send(r);
}

HttpResponse HttpClient::Delete(const std::string& url, const Headers& headers) {
    HttpRequest r;
    r.Method = "DELETE";
    r.Url = url;
    r.Headers = headers;
    return Send(r);
}

static HttpRequest WithBody(const char* method, const std::string& url, const std::string& body,
                            const std::string& contentType, const Headers& headers) {
    HttpRequest r;
    r.Method = method;
    r.Url = url;
    r.Body = body;
    r.ContentType = contentType;
    r.Headers = headers;
    return r;
}

HttpResponse HttpClient::Post(const std::string& url, const std::string& body, const std::string& contentType,
                              const Headers& headers) {
    return Send(WithBody("POST", url, body, contentType, headers));
}
HttpResponse HttpClient::Put(const std::string& url, const std::string& body, const std::string& contentType,
                             const Headers& headers) {
    return Send(WithBody("PUT", url, body, contentType, headers));
}
HttpResponse HttpClient::Patch(const std::string& url, const std::string& body, const std::string& contentType,
                               const Headers& headers) {
    return Send(WithBody("PATCH", url, body, contentType, headers));
}
HttpResponse HttpClient::PostForm(const std::string& url, const FormFields& fields, const Headers& headers) {
    return Send(WithBody("POST", url, FormBody(fields), "application/x-www-form-urlencoded", headers));
}

}  // namespace net
