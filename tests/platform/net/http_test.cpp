// The HTTP client against loopback peers: what crosses the wire, what comes
// back, and how failures are told apart.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/net/http.h"
#include "platform/zip/zip.h"
#include "host/sandbox/peers.h"

using namespace net;
using peers::LoopbackPeer;
using peers::RawPeer;
using peers::Reply;

namespace {

// A socket bound to a free loopback port, and that port.
int LoopbackSocket(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

// A loopback port with nothing listening: bound, then released.
int ClosedPort() {
    int port = 0;
    ::close(LoopbackSocket(port));
    return port;
}

std::string Base64(const std::string& s) { return zipx::Base64Encode(s); }

// A peer that answers one request with `cabecalho` and then body bytes as
// fast as the client takes them, until the client hangs up: an answer that
// never ends, so a bound checked only after the whole answer arrived would
// never be reached. Counts the body bytes it managed to send.
class PeerSemFim {
public:
    explicit PeerSemFim(std::string cabecalho) : cabecalho_(std::move(cabecalho)) {
        fd_ = LoopbackSocket(porta_);
        ::listen(fd_, 1);
        thread_ = std::thread([this] { Serve(); });
    }
    ~PeerSemFim() {
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(porta_) + "/nfe"; }
    size_t Enviados() const { return enviados_; }

private:
    void Serve() {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 20000) <= 0) return;
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        std::string pedido;
        char buf[4096];
        while (pedido.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            pedido.append(buf, static_cast<size_t>(n));
        }
        const bool chunked = cabecalho_.find("chunked") != std::string::npos;
        const std::string pedaco(64 << 10, 'x');
        std::string bloco = chunked ? "10000\r\n" + pedaco + "\r\n" : pedaco;
        bool ok = ::send(c, cabecalho_.data(), cabecalho_.size(), MSG_NOSIGNAL) > 0;
        while (ok) {
            ok = ::send(c, bloco.data(), bloco.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bloco.size());
            if (ok) enviados_ += pedaco.size();
        }
        ::close(c);
    }

    std::string cabecalho_;
    int fd_ = -1;
    int porta_ = 0;
    std::atomic<size_t> enviados_{0};
    std::thread thread_;
};

// Sets an environment variable for one scope.
class Ambiente {
public:
    Ambiente(const char* nome, const char* valor) : nome_(nome) {
        if (const char* v = std::getenv(nome)) antes_ = v, tinha_ = true;
        ::setenv(nome, valor, 1);
    }
    ~Ambiente() {
        if (tinha_) ::setenv(nome_, antes_.c_str(), 1);
        else ::unsetenv(nome_);
    }

private:
    const char* nome_;
    std::string antes_;
    bool tinha_ = false;
};

}  // namespace

TEST(HttpWire, CustomHeadersGoOutInOrderWithTheRawCookieLine) {
    RawPeer peer;
    peer.Start();
    HttpClient http;
    const std::string cookie = "ManagerAPIWeb=cnpj=11222333000181&grupo=G1&usuario=admin&senha=s3cr3t;";
    http.CustomHeaders = {{"Cookie", cookie}, {"X-Zeta", "1"}, {"X-Alpha", "2"}};
    http.Get(peer.BaseUrl() + "/ManagerAPIWeb/nfe/status", {{"X-Middle", "3"}, {"Accept", "text/html, */*"}});

    std::vector<std::string> ours;
    for (const auto& line : peer.HeaderLines())
        if (line.rfind("Cookie", 0) == 0 || line.rfind("X-", 0) == 0 || line.rfind("Accept:", 0) == 0)
            ours.push_back(line);
    EXPECT_EQ(ours, (std::vector<std::string>{"Cookie: " + cookie, "X-Zeta: 1", "X-Alpha: 2", "X-Middle: 3",
                                               "Accept: text/html, */*"}));
    EXPECT_EQ(peer.RequestLine(), "GET /ManagerAPIWeb/nfe/status HTTP/1.1");
}

TEST(HttpWire, Http10AndBearerFirst) {
    RawPeer peer("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok");
    peer.Start();
    HttpClient http;
    http.Http10 = true;
    http.SetBearerToken("tok-123456");
    http.CustomHeaders = {{"Accept-Encoding", "gzip, compress, deflate"}};
    HttpResponse r = http.Post(peer.BaseUrl() + "/loc", R"({"tipoCob" : "cob"})", "application/json");
    EXPECT_EQ(r.Body, "ok");
    EXPECT_EQ(r.HttpVersion, "1.0");
    EXPECT_EQ(peer.RequestLine(), "POST /loc HTTP/1.0");
    auto lines = peer.HeaderLines();
    auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("Authorization", 0) == 0 || l.rfind("Accept-Encoding", 0) == 0 || l.rfind("Content-Type", 0) == 0;
    });
    ASSERT_NE(first, lines.end());
    EXPECT_EQ(*first, "Authorization: Bearer tok-123456");
    EXPECT_EQ(*(first + 1), "Accept-Encoding: gzip, compress, deflate");
    EXPECT_EQ(*(first + 2), "Content-Type: application/json");
    std::string raw = peer.RawRequests().at(0);
    EXPECT_EQ(raw.substr(raw.size() - 19), R"({"tipoCob" : "cob"})");
}

TEST(HttpClientTest, MethodsCarryTheirBodiesAndContentTypes) {
    LoopbackPeer peer;
    peer.SetScript([](const peers::RecordedRequest& r) { return Reply{200, r.Method + " done"}; });
    peer.Start();
    HttpClient http;
    struct Case {
        std::string method, body, type;
    } cases[] = {{"GET", "", ""},
                 {"DELETE", "", ""},
                 {"POST", "a=1", "application/x-www-form-urlencoded"},
                 {"PUT", R"({"valor":{"original":"10.00"}})", "application/json"},
                 {"PATCH", R"({"status":"REMOVIDA_PELO_USUARIO_RECEBEDOR"})", "application/json"}};
    for (const auto& c : cases) {
        HttpRequest req;
        req.Method = c.method;
        req.Url = peer.BaseUrl() + "/cobv/tx1";
        req.Body = c.body;
        req.ContentType = c.type;
        HttpResponse resp = http.Send(req);
        SCOPED_TRACE(c.method);
        EXPECT_EQ(resp.Status, 200);
        EXPECT_EQ(resp.Body, c.method + " done");
        auto got = peer.LastRequest();
        EXPECT_EQ(got.Method, c.method);
        EXPECT_EQ(got.Path, "/cobv/tx1");
        EXPECT_EQ(got.Body, c.body);
        EXPECT_EQ(got.Header("Content-Type"), c.type);
    }
    EXPECT_EQ(peer.RequestCount(), 5u);
}

TEST(HttpClientTest, FormPostEncodesEveryValue) {
    LoopbackPeer peer;
    peer.Start();
    HttpClient http;
    http.PostForm(peer.BaseUrl() + "/ManagerAPIWeb/nfe/cancela",
                  {{"ChaveNota", "35180834128745000152550010000474281920007498"},
                   {"Justificativa", "Erro de digitação & valor = 10"},
                   {"arquivo", "Documento=dfe\r\nlinha 2"}});
    auto r = peer.LastRequest();
    EXPECT_EQ(r.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(r.Body,
              "ChaveNota=35180834128745000152550010000474281920007498"
              "&Justificativa=Erro+de+digita%C3%A7%C3%A3o+%26+valor+%3D+10"
              "&arquivo=Documento%3Ddfe%0D%0Alinha+2");
    EXPECT_EQ(r.FormValue("Justificativa"), "Erro de digitação & valor = 10");
}

TEST(HttpClientTest, BasicAuthentication) {
    LoopbackPeer peer;
    peer.Start();
    HttpClient http;
    http.SetBasicAuth("client-id", "client-secret");
    http.Post(peer.BaseUrl() + "/oauth/token", "grant_type=client_credentials", "application/x-www-form-urlencoded");
    EXPECT_EQ(peer.LastRequest().Header("Authorization"), "Basic " + Base64("client-id:client-secret"));
    http.ClearAuth();
    http.Get(peer.BaseUrl() + "/x");
    EXPECT_FALSE(peer.LastRequest().HasHeader("Authorization"));
}

TEST(HttpClientTest, StatusHeadersAndBodyComeBackAndNon2xxIsNoTransportError) {
    LoopbackPeer peer;
    peer.Enqueue(Reply{201, R"({"id":7})", "application/json", {{"X-Correlation", "abc"}}});
    peer.Enqueue(Reply{404, "not here", "text/plain", {}});
    peer.Start();
    HttpClient http;
    HttpResponse created = http.Post(peer.BaseUrl() + "/loc", "{}", "application/json");
    EXPECT_EQ(created.Status, 201);
    EXPECT_TRUE(created.Ok());
    EXPECT_EQ(created.StatusText, "Created");
    EXPECT_EQ(created.Header("x-correlation"), "abc");
    EXPECT_EQ(created.Header("Content-Type"), "application/json");
    EXPECT_EQ(created.Body, R"({"id":7})");

    HttpResponse missing = http.Get(peer.BaseUrl() + "/loc/8");
    EXPECT_EQ(missing.Status, 404);
    EXPECT_FALSE(missing.Ok());
    EXPECT_EQ(missing.Body, "not here");
    try {
        missing.EnsureSuccess();
        FAIL() << "EnsureSuccess accepted a 404";
    } catch (const ETransportError&) {
        FAIL() << "a 404 answer reported as a transport error";
    } catch (const EHttpStatusError& e) {
        EXPECT_EQ(e.Status, 404);
        EXPECT_EQ(e.Body, "not here");
        EXPECT_EQ(e.Message, "O servidor 127.0.0.1 respondeu com erro (HTTP 404).");
        EXPECT_EQ(e.Causa.rfind("HTTP 404", 0), 0u) << e.Causa;
    }
}

TEST(HttpClientTest, KeepsCookiesBetweenRequests) {
    LoopbackPeer peer;
    peer.Enqueue(Reply{200, "", "text/plain", {{"Set-Cookie", "session=xyz; Path=/"}}});
    peer.Start();
    HttpClient http;
    http.Get(peer.BaseUrl() + "/login");
    http.Get(peer.BaseUrl() + "/next");
    EXPECT_EQ(peer.LastRequest().Header("Cookie"), "session=xyz");
}

TEST(HttpClientTest, CompressedAnswersAreDecoded) {
    const std::string text(2000, 'x');
    // zlib stream for "deflate", as most servers send it.
    uLongf len = compressBound(text.size());
    std::string zlibbed(len, '\0');
    compress(reinterpret_cast<Bytef*>(zlibbed.data()), &len, reinterpret_cast<const Bytef*>(text.data()), text.size());
    zlibbed.resize(len);
    zipx::Bytes gz = zipx::GzipCompress(text);

    LoopbackPeer peer;
    peer.Enqueue(Reply{200, std::string(gz.begin(), gz.end()), "application/octet-stream", {{"Content-Encoding", "gzip"}}});
    peer.Enqueue(Reply{200, zlibbed, "application/octet-stream", {{"Content-Encoding", "deflate"}}});
    peer.Start();
    HttpClient http;
    http.AcceptCompressed = true;
    EXPECT_EQ(http.Get(peer.BaseUrl() + "/gz").Body, text);
    EXPECT_NE(peer.LastRequest().Header("Accept-Encoding").find("gzip"), std::string::npos);
    EXPECT_EQ(http.Get(peer.BaseUrl() + "/deflate").Body, text);
}

TEST(HttpClientTest, ACompressedAnswerStopsAtTheDecodedLimit) {
    // About 32 KB on the wire that inflate to 32 MB.
    const zipx::Bytes comprimida = zipx::GzipCompress(std::string(32 << 20, '\0'));
    const std::string bomba(comprimida.begin(), comprimida.end());
    const zipx::Bytes pequeno = zipx::GzipCompress(std::string(1 << 20, 'x'));
    LoopbackPeer peer;
    peer.SetScript([&](const peers::RecordedRequest& r) {
        if (r.Target == "/pequeno")
            return Reply{200, std::string(pequeno.begin(), pequeno.end()), "application/json",
                         {{"Content-Encoding", "gzip"}}};
        return Reply{200, bomba, "application/json", {{"Content-Encoding", "gzip"}}};
    });
    peer.Start();
    HttpClient http;
    http.AcceptCompressed = true;
    http.MaxBodyBytes = 0;  // no bound of the caller's: the decoded one still holds
    try {
        http.Get(peer.BaseUrl() + "/bomba");
        ADD_FAILURE() << "inflated";
    } catch (const EResponseTooLarge& e) {
        EXPECT_EQ(e.Message, "Resposta de 127.0.0.1 maior que o limite de 16 MB");
    }
    // The caller's own limit still decides when given.
    http.MaxBodyBytes = 1 << 19;
    EXPECT_THROW(http.Get(peer.BaseUrl() + "/pequeno"), EResponseTooLarge);
    http.MaxBodyBytes = 0;
    EXPECT_EQ(http.Get(peer.BaseUrl() + "/pequeno").Body.size(), size_t(1) << 20);
}

TEST(HttpClientTest, AnAnswerPastTheBoundIsRefusedWhileItArrives) {
    // The deployment's bound (1 MB here) is every client's unless it sets its
    // own; the answers never end, whether told as chunks or as a length far
    // past the bound, and the client stops reading as soon as the bound is passed.
    Ambiente limite("KORVA_LIMITE_RESPOSTA_MB", "1");
    struct Caso {
        const char* cabecalho;
        const char* servico;
        const char* esperado;
    } casos[] = {
        {"HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nTransfer-Encoding: chunked\r\n\r\n", "",
         "Resposta de 127.0.0.1 maior que o limite de 1 MB"},
        {"HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nContent-Length: 314572800\r\n\r\n",
         "SEFAZ RS", "Resposta de SEFAZ RS maior que o limite de 1 MB"},
        {"HTTP/1.0 200 OK\r\nContent-Type: application/xml\r\n\r\n", "PlugBoleto",
         "Resposta de PlugBoleto maior que o limite de 1 MB"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cabecalho);
        PeerSemFim peer(c.cabecalho);
        HttpClient http;
        EXPECT_EQ(http.MaxBodyBytes, size_t(1) << 20);
        http.ServiceName = c.servico;
        http.TimeoutMs = 20000;  // a client that read on would fail here instead
        try {
            http.Get(peer.Url());
            ADD_FAILURE() << "answer taken whole";
        } catch (const EResponseTooLarge& e) {
            EXPECT_EQ(e.Message, c.esperado);
        }
        // What the peer could push into the sockets' buffers before the hang-up.
        EXPECT_LT(peer.Enviados(), size_t(32) << 20);
    }
    // Without the setting the bound is 64 MB; a setting that is no number is ignored.
    {
        Ambiente errado("KORVA_LIMITE_RESPOSTA_MB", "muito");
        EXPECT_EQ(HttpClient().MaxBodyBytes, size_t(64) << 20);
    }
    ::unsetenv("KORVA_LIMITE_RESPOSTA_MB");
    EXPECT_EQ(DefaultMaxBodyBytes(), size_t(64) << 20);
}

TEST(HttpClientTest, GoesThroughTheConfiguredProxy) {
    LoopbackPeer proxy;  // plays the proxy: it sees the absolute target
    proxy.Enqueue(Reply{200, "via proxy"});
    proxy.Start();
    HttpClient http;
    http.Proxy.Host = "127.0.0.1";
    http.Proxy.Port = proxy.Port();
    http.Proxy.User = "proxyuser";
    http.Proxy.Password = "proxy-pass-1";
    HttpResponse r = http.Get("http://psp.example.test/api/loc/1");
    EXPECT_EQ(r.Body, "via proxy");
    auto got = proxy.LastRequest();
    EXPECT_EQ(got.Target, "http://psp.example.test/api/loc/1");
    EXPECT_EQ(got.Header("Host"), "psp.example.test");
    EXPECT_EQ(got.Header("Proxy-Authorization"), "Basic " + Base64("proxyuser:proxy-pass-1"));
}

TEST(HttpRedirects, AreNeverFollowedByTheClient) {
    LoopbackPeer peer;
    peer.Enqueue(Reply{302, "", "text/plain", {{"Location", "/elsewhere"}}});
    peer.Start();
    HttpClient http;
    HttpResponse r = http.Post(peer.BaseUrl() + "/loc", "{}", "application/json");
    EXPECT_EQ(r.Status, 302);
    EXPECT_TRUE(r.IsRedirect());
    EXPECT_EQ(r.Header("Location"), "/elsewhere");
    EXPECT_EQ(peer.RequestCount(), 1u);
}

TEST(HttpRedirects, CredentialsStayWithTheirOrigin) {
    LoopbackPeer origin, other;
    other.Start();
    origin.Enqueue(Reply{307, "", "text/plain", {{"Location", "/api/v2/loc"}}});
    origin.Enqueue(Reply{307, "", "text/plain", {{"Location", other.BaseUrl() + "/steal"}}});
    origin.Start();
    HttpClient http;
    http.SetBearerToken("bearer-secret-1");

    HttpRequest req;
    req.Method = "POST";
    req.Url = origin.BaseUrl() + "/api/loc";
    req.Body = "{}";
    req.ContentType = "application/json";
    req.Headers = {{"Cookie", "sid=abc123"}, {"X-Trace", "t1"}};

    // Same origin: method, body and credentials follow.
    HttpRequest same = RedirectRequest(req, http.Send(req));
    EXPECT_EQ(same.Url, origin.BaseUrl() + "/api/v2/loc");
    EXPECT_TRUE(same.SendCredentials);
    EXPECT_EQ(same.Method, "POST");
    HttpResponse second = http.Send(same);
    auto seen = origin.LastRequest();
    EXPECT_EQ(seen.Path, "/api/v2/loc");
    EXPECT_EQ(seen.Header("Authorization"), "Bearer bearer-secret-1");
    EXPECT_EQ(seen.Header("Cookie"), "sid=abc123");
    EXPECT_EQ(seen.Body, "{}");

    // Another origin: neither the token nor the cookie go there.
    HttpRequest away = RedirectRequest(same, second);
    EXPECT_FALSE(away.SendCredentials);
    http.Send(away);
    auto stolen = other.LastRequest();
    EXPECT_EQ(stolen.Path, "/steal");
    EXPECT_FALSE(stolen.HasHeader("Authorization"));
    EXPECT_FALSE(stolen.HasHeader("Cookie"));
    EXPECT_EQ(stolen.Header("X-Trace"), "t1");
}

TEST(HttpRedirects, RulesForMethodAndTarget) {
    struct Case {
        std::string from, method;
        int status;
        std::string location, url, nextMethod;
        bool credentials;
    } cases[] = {
        {"https://psp.test/a/b", "POST", 302, "c", "https://psp.test/a/c", "GET", true},
        {"https://psp.test/a/b", "POST", 303, "/d", "https://psp.test/d", "GET", true},
        {"https://psp.test/a/b", "PUT", 301, "/d", "https://psp.test/d", "PUT", true},
        {"https://psp.test/a/b", "POST", 307, "/d", "https://psp.test/d", "POST", true},
        {"https://psp.test/a/b", "GET", 302, "http://psp.test/a/b", "http://psp.test/a/b", "GET", false},
        {"https://psp.test/a/b", "GET", 302, "https://psp.test:8443/a", "https://psp.test:8443/a", "GET", false},
        {"https://psp.test/a/b", "GET", 302, "//evil.test/x", "https://evil.test/x", "GET", false},
        {"http://psp.test/a", "GET", 302, "https://psp.test/a", "https://psp.test/a", "GET", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        HttpRequest req;
        req.Method = c.method;
        req.Url = c.from;
        req.Body = c.method == "GET" ? "" : "body";
        req.Headers = {{"Authorization", "Basic x"}};
        HttpResponse resp;
        resp.Status = c.status;
        resp.Headers = {{"Location", c.location}};
        HttpRequest next = RedirectRequest(req, resp);
        EXPECT_EQ(next.Url, c.url);
        EXPECT_EQ(next.Method, c.nextMethod);
        EXPECT_EQ(next.SendCredentials, c.credentials);
        EXPECT_EQ(next.Headers.empty(), !c.credentials);
        if (c.nextMethod == "GET") {
            EXPECT_TRUE(next.Body.empty());
        }
    }
    HttpResponse notRedirect;
    notRedirect.Status = 200;
    EXPECT_THROW(RedirectRequest(HttpRequest{}, notRedirect), ENetError);
}

TEST(HttpFailures, RefusedConnection) {
    HttpClient http;
    try {
        http.Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x");
        FAIL() << "no error";
    } catch (const ETransportError& e) {
        EXPECT_EQ(e.Kind, TransportErrorKind::Refused) << e.Message;
        // The clerk's text names the server; the transport's own words stay in Causa.
        EXPECT_EQ(e.Message, "Não foi possível conectar ao servidor 127.0.0.1.");
        EXPECT_EQ(e.Causa.rfind("refused (http://127.0.0.1:", 0), 0u) << e.Causa;
        EXPECT_FALSE(e.RequestSent);
    }
}

TEST(HttpFailures, SlowPeerTimesOut) {
    LoopbackPeer peer;
    peer.SetScript([&peer](const peers::RecordedRequest&) {
        peer.Hold().Wait();
        return Reply{200, "late"};
    });
    peer.Start();
    HttpClient http;
    http.TimeoutMs = 300;
    try {
        http.Get(peer.BaseUrl() + "/slow");
        FAIL() << "no time-out";
    } catch (const ETransportError& e) {
        EXPECT_EQ(e.Kind, TransportErrorKind::Timeout) << e.Message;
        EXPECT_EQ(e.Message, "O servidor 127.0.0.1 não respondeu no tempo esperado.");
        EXPECT_EQ(e.Url, peer.BaseUrl() + "/slow");
        // The peer had the request when the wait ran out.
        EXPECT_TRUE(e.RequestSent);
    }
    peer.Hold().Release();
}

// Whether the request had gone out when the exchange failed: a peer that
// never completes the TLS handshake times out before anything of the
// request is written; one that reads the request and hangs up has had it.
TEST(HttpFailures, TheErrorSaysWhetherTheRequestHadGoneOut) {
    // Accepted by the kernel's backlog, never served: the handshake waits.
    const int mudo = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(mudo, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(mudo, 4), 0);
    socklen_t len = sizeof a;
    ::getsockname(mudo, reinterpret_cast<sockaddr*>(&a), &len);
    HttpClient http;
    http.TimeoutMs = 300;
    try {
        http.Post("https://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/ws", "<x/>", "text/xml");
        FAIL() << "no time-out";
    } catch (const ETransportError& e) {
        EXPECT_EQ(e.Kind, TransportErrorKind::Timeout) << e.Message;
        EXPECT_FALSE(e.RequestSent) << e.Message;
    }
    ::close(mudo);

    RawPeer desliga("");  // reads the whole request, answers nothing
    desliga.Start();
    try {
        http.Post(desliga.BaseUrl() + "/ws", "<x/>", "text/xml");
        FAIL() << "no error";
    } catch (const ETransportError& e) {
        EXPECT_EQ(e.Kind, TransportErrorKind::Connection) << e.Message;
        EXPECT_TRUE(e.RequestSent) << e.Message;
    }
    ASSERT_EQ(desliga.RawRequests().size(), 1u);
    EXPECT_NE(desliga.RawRequests()[0].find("<x/>"), std::string::npos);
}

TEST(HttpFailures, SecretsStayOutOfErrorsAndLogs) {
    LoopbackPeer peer;
    peer.Start();
    const std::vector<std::string> secrets = {"manager-pass-42", "basic-pass-77", "proxy-pass-99", "p12-pass-31"};
    std::vector<std::string> log;
    HttpClient http;
    http.OnLog = [&](const std::string& line) { log.push_back(line); };
    http.CustomHeaders = {{"Cookie", "ManagerAPIWeb=cnpj=1&grupo=g&usuario=u&senha=manager-pass-42;"}};
    http.SetBasicAuth("user", "basic-pass-77");
    http.Tls.Client = ClientCertificate::FromPkcs12File("/nonexistent.p12", "p12-pass-31");

    http.Get(peer.BaseUrl() + "/ok?senha=manager-pass-42");
    std::string message;
    try {
        http.Get("http://user:basic-pass-77@127.0.0.1:" + std::to_string(ClosedPort()) + "/x?senha=manager-pass-42");
    } catch (const ETransportError& e) {
        message = e.Message + " " + e.Url;
    }
    http.Proxy = {"127.0.0.1", ClosedPort(), "proxyuser", "proxy-pass-99"};
    try {
        http.Get("http://psp.example.test/x");
    } catch (const ETransportError& e) {
        message += " " + e.Message;
    }
    ASSERT_FALSE(message.empty());
    ASSERT_FALSE(log.empty());
    for (const auto& s : secrets) {
        EXPECT_EQ(message.find(s), std::string::npos) << message;
        for (const auto& line : log) EXPECT_EQ(line.find(s), std::string::npos) << line;
    }
}
