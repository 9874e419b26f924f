// Loopback peers for tests: real HTTP(S) servers on 127.0.0.1 and a free
// port, started and stopped by the test, that record every request and
// answer from a script. LoopbackPeer is the cpp-httplib server (HTTPS with
// a test CA and, when asked, a client-certificate check); RawPeer is a bare
// socket server that keeps each request's bytes exactly as sent, for tests
// of header order and request lines.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace peers {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
    std::string Method;
    std::string Path;     // decoded, without the query
    std::string Target;   // as written on the request line (absolute when sent to a proxy)
    std::string Version;  // "HTTP/1.1", "HTTP/1.0"
    HeaderList Headers;   // names as sent; not in wire order (see RawPeer)
    std::string Body;
    std::string ClientCertificateSubject;  // HTTPS with a client certificate: its subject

    std::string Header(const std::string& name) const;  // "" when absent
    bool HasHeader(const std::string& name) const;
    // A field of an application/x-www-form-urlencoded body or of the query, decoded.
    std::string FormValue(const std::string& name) const;
    std::string QueryValue(const std::string& name) const;
};

struct Reply {
    Reply() = default;
    Reply(int status, std::string body = "", std::string contentType = "text/plain", HeaderList headers = {})
        : Status(status), Body(std::move(body)), ContentType(std::move(contentType)), Headers(std::move(headers)) {}
    int Status = 200;
    std::string Body;
    std::string ContentType = "text/plain";
    HeaderList Headers;
};

using Script = std::function<Reply(const RecordedRequest&)>;

// Holds a handler until the test releases it: lets a test make a peer
// "slow" without any sleeping.
class Gate {
public:
    void Release();
    // Waits for Release (bounded, so a broken test cannot hang the run).
    void Wait();
    bool Released() const;

private:
    mutable std::mutex m_;
    std::condition_variable cv_;
    bool released_ = false;
};

struct TlsOptions {
    std::string CertificateFile;  // the server's certificate chain (PEM)
    std::string KeyFile;          // its key (PEM)
    std::string ClientCaFile;     // when set, a client certificate issued by this CA is required
};

class LoopbackPeer {
public:
    LoopbackPeer();                         // plain HTTP
    explicit LoopbackPeer(TlsOptions tls);  // HTTPS
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    void Start();  // binds 127.0.0.1 on a free port and serves on a thread
    void Stop();   // releases the gate and waits for the server to end
    int Port() const { return port_; }
    // "http://127.0.0.1:port" or "https://127.0.0.1:port" (the test certificates name that address)
    std::string BaseUrl() const;

    // Requests are answered by the queued replies first, in order, then by the script
    // (default: 200 with an empty body).
    void SetScript(Script script);
    void Enqueue(Reply reply);
    Gate& Hold() { return gate_; }

    std::vector<RecordedRequest> Requests() const;
    size_t RequestCount() const;
    RecordedRequest LastRequest() const;  // throws std::runtime_error when none

private:
    Reply Answer(const RecordedRequest& req);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool tls_ = false;
    int port_ = 0;
    Gate gate_;
    mutable std::mutex m_;
    std::vector<RecordedRequest> requests_;
    std::deque<Reply> queue_;
    Script script_;
    std::thread thread_;
};

// One request per connection: reads the head and a Content-Length body,
// keeps the raw bytes, answers with the canned reply and closes.
class RawPeer {
public:
    explicit RawPeer(std::string rawReply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    ~RawPeer();
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;
    void Start();
    void Stop();
    int Port() const { return port_; }
    std::string BaseUrl() const;
    std::vector<std::string> RawRequests() const;
    // The header lines of the n-th request in wire order ("Name: value").
    std::vector<std::string> HeaderLines(size_t n = 0) const;
    std::string RequestLine(size_t n = 0) const;

private:
    void Serve();
    std::string reply_;
    int listenFd_ = -1;
    int port_ = 0;
    bool stopping_ = false;
    mutable std::mutex m_;
    std::vector<std::string> raw_;
    std::thread thread_;
};

}  // namespace peers
