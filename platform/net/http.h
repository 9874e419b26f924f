// HTTP client over libcurl. One client per screen or integration, used by
// one thread at a time; it keeps its cookies and connections between
// requests. Rules that hold for every request:
// - TLS peers are always verified (a CA bundle can be configured, never
//   switched off); client certificates come as PEM files, PEM contents or
//   PKCS#12 with a password.
// - Redirects are never followed: a 3xx answer comes back to the caller,
//   and RedirectRequest builds the next request without the credentials
//   when the target is another origin or plain HTTP.
// - A failure to talk to the peer raises ETransportError with its kind and
//   whether the request had gone out (RequestSent); an
//   answer, whatever its status, is returned (EnsureSuccess raises for a
//   non-2xx one).
// - Passwords, tokens and the Cookie/Authorization values never appear in
//   error texts or in the log callback.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/url.h"
#include "platform/rtl/exception.h"

namespace net {

using Headers = std::vector<std::pair<std::string, std::string>>;

// Message is the clerk's text, in Portuguese; Causa keeps the transport's
// own words (curl's text, the status line, the address) for the detail log
// and the error box's technical text.
class ENetError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
    ENetError(std::string message, std::string causa) : rtl::Exception(std::move(message)), Causa(std::move(causa)) {}
    std::string Causa;
};

// The most an answer sent compressed inflates to when the client sets no
// MaxBodyBytes: far above any JSON or XML a peer answers, far below what a
// small forged stream can inflate to.
constexpr size_t kMaxDecodedBodyBytes = size_t(16) << 20;

// The most of an answer's body a client reads into memory unless told
// otherwise: the deployment's KORVA_LIMITE_RESPOSTA_MB (megabytes, read when
// a client is created), 64 MB when it is not set or not a positive number.
// A peer that answers more is refused while its answer arrives, so a huge
// or endless answer never costs more memory than the bound.
constexpr size_t kDefaultMaxBodyMegabytes = 64;
size_t DefaultMaxBodyBytes();

// The answer's body passed the client's MaxBodyBytes.
class EResponseTooLarge : public ENetError {
public:
    using ENetError::ENetError;
};

enum class TransportErrorKind {
    Refused,     // nothing listens, or the connection could not be made
    Timeout,     // connect or transfer time-out
    Dns,         // host (or proxy) name not resolved
    Tls,         // handshake, verification or client certificate failure
    Connection,  // connection reset, closed or an empty reply
    Other,
};
std::string TransportErrorKindName(TransportErrorKind kind);

// The clerk's text of a failure of that kind in talking to `servidor` (a
// host or service name), and of an answer with an HTTP error status.
std::string TextoFalhaTransporte(TransportErrorKind kind, const std::string& servidor);
std::string TextoFalhaHttp(int status, const std::string& servidor);
// The host of the address, for those texts; the address redacted when it
// has none.
std::string ServidorDe(const std::string& url);

class ETransportError : public ENetError {
public:
    ETransportError(TransportErrorKind kind, std::string message, std::string url, bool requestSent = false,
                    std::string causa = {})
        : ENetError(std::move(message), std::move(causa)), Kind(kind), Url(std::move(url)), RequestSent(requestSent) {}
    TransportErrorKind Kind;
    std::string Url;  // redacted
    // Some of the request was written to the peer before the failure (a
    // time-out or a connection lost while the answer was awaited): the peer
    // may have acted on it. False when the connection, the TLS handshake or
    // the proxy failed first.
    bool RequestSent = false;
};

class EHttpStatusError : public ENetError {
public:
    EHttpStatusError(int status, std::string message, std::string body, std::string causa = {})
        : ENetError(std::move(message), std::move(causa)), Status(status), Body(std::move(body)) {}
    int Status;
    std::string Body;
};

struct HttpRequest {
    std::string Method = "GET";
    std::string Url;
    net::Headers Headers;          // sent after the client's CustomHeaders, in this order
    std::string Body;
    std::string ContentType;  // written as Content-Type when not empty
    // Client-level credentials (basic, bearer) go with this request; cleared
    // by RedirectRequest when the target is another origin or plain HTTP.
    bool SendCredentials = true;
};

struct HttpResponse {
    int Status = 0;
    std::string StatusText;
    std::string HttpVersion;  // "1.0", "1.1", "2"
    net::Headers Headers;          // in the order received
    std::string Body;         // decoded when the client accepts compression
    std::string Url;          // the URL asked for

    bool Ok() const { return Status >= 200 && Status < 300; }
    bool IsRedirect() const;
    // First header of that name (case-insensitive), "" when absent.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
    // Raises EHttpStatusError for a non-2xx answer.
    void EnsureSuccess() const;
};

// The request that follows a 301/302/303/307/308 answer: Location resolved
// against the request URL; 303 (and 301/302 after a POST) become a GET
// without body; credentials, Authorization, Cookie and
// Proxy-Authorization headers are dropped when the new URL is another
// origin or leaves HTTPS. Raises ENetError when the answer is no redirect.
HttpRequest RedirectRequest(const HttpRequest& request, const HttpResponse& response);

struct ClientCertificate {
    enum class Kind { None, PemFiles, PemContents, Pkcs12File, Pkcs12Contents };
    Kind Type = Kind::None;
    std::string CertificateFile;  // PemFiles: certificate (may also hold the key)
    std::string KeyFile;          // PemFiles: key, when not in the certificate file
    std::string CertificatePem;   // PemContents
    std::string KeyPem;           // PemContents
    std::string Pkcs12File;       // Pkcs12File
    std::string Pkcs12;           // Pkcs12Contents (DER bytes)
    std::string Password;         // key or PKCS#12 password

    static ClientCertificate FromPemFiles(std::string cert, std::string key, std::string password = "");
    static ClientCertificate FromPem(std::string certPem, std::string keyPem, std::string password = "");
    static ClientCertificate FromPkcs12File(std::string file, std::string password);
    static ClientCertificate FromPkcs12(std::string data, std::string password);
};

struct TlsSettings {
    std::string CaBundleFile;  // PEM file of trusted CAs; empty: the system's
    std::string CaBundlePem;   // PEM text of trusted CAs (takes precedence)
    ClientCertificate Client;
};

struct ProxySettings {
    std::string Host;  // empty: no proxy (also ignores the environment's proxy variables)
    int Port = 0;
    std::string User;
    std::string Password;
};

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Settings, read at each request.
    long ConnectTimeoutMs = 30000;
    long TimeoutMs = 90000;          // whole exchange; 0 = none
    bool Http10 = false;             // speak HTTP/1.0 (peers that need it)
    bool AcceptCompressed = false;   // ask for gzip/deflate and decode the body
    // A longer body raises EResponseTooLarge ("Resposta de <ServiceName>
    // maior que o limite de N MB"); 0 = no limit, except that a body decoded
    // from gzip/deflate stops at kMaxDecodedBodyBytes.
    size_t MaxBodyBytes = DefaultMaxBodyBytes();
    // The peer as the clerk knows it, for the messages; empty: the URL's host.
    std::string ServiceName;
    std::string UserAgent = "Korva";
    Headers CustomHeaders;           // sent first on every request, in order (a raw "Cookie" line included)
    ProxySettings Proxy;
    TlsSettings Tls;
    // Receives one line per request and per answer; secrets are masked.
    std::function<void(const std::string&)> OnLog;

    void SetBasicAuth(const std::string& user, const std::string& password);
    void SetBearerToken(const std::string& token);  // sent as the first header
    void ClearAuth();

    HttpResponse Send(const HttpRequest& request);
    HttpResponse Get(const std::string& url, const Headers& headers = {});
    HttpResponse Delete(const std::string& url, const Headers& headers = {});
    HttpResponse Post(const std::string& url, const std::string& body, const std::string& contentType,
                      const Headers& headers = {});
    HttpResponse Put(const std::string& url, const std::string& body, const std::string& contentType,
                     const Headers& headers = {});
    HttpResponse Patch(const std::string& url, const std::string& body, const std::string& contentType,
                       const Headers& headers = {});
    // Fields URL-encoded in order as an application/x-www-form-urlencoded body.
    HttpResponse PostForm(const std::string& url, const FormFields& fields, const Headers& headers = {});

private:
    std::vector<std::string> Secrets() const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string basicUser_, basicPassword_, bearer_;
};

// Whether a request that failed with this error may have reached the peer
// (and been acted on): a transport error after some of the request was
// written, or any answer the caller refused (an HTTP error status, a SOAP
// fault, an answer too large). False for a failure before anything went
// out, and for errors of no request at all.
bool MayHaveReachedPeer(const std::exception& failure);

// Replaces every occurrence of each secret in text by "***".
std::string MaskSecrets(std::string text, const std::vector<std::string>& secrets);

}  // namespace net
