// The loopback peers. The httplib server runs its accept loop on the
// peer's thread and its handlers on httplib's pool; recording and the
// reply queue are guarded by the peer's mutex.
#include "host/sandbox/peers.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace peers {

namespace {

bool IEquals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string Decode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') out += ' ';
        else if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
                 std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else out += s[i];
    }
    return out;
}

std::string FieldOf(const std::string& text, const std::string& name) {
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t amp = text.find('&', pos);
        std::string pair = text.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
        size_t eq = pair.find('=');
        if (Decode(pair.substr(0, eq)) == name) return eq == std::string::npos ? "" : Decode(pair.substr(eq + 1));
        if (amp == std::string::npos) break;
        pos = amp + 1;
    }
    return {};
}

// Shuts the reading side of the connections this process accepted on
// 127.0.0.1:`port`. httplib keeps a pool worker on an idle kept-alive
// connection until its keep-alive time runs out, and the pool's end waits
// for it; a connection whose reading side is shut ends at once, while an
// answer being written still goes out whole. The client sees the peer close
// the connection, as it does when the keep-alive time runs out.
void ShutAcceptedConnections(int port) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        const int fd = std::atoi(e.path().filename().c_str());
        sockaddr_in local{};
        socklen_t len = sizeof local;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) != 0 || local.sin_family != AF_INET ||
            ntohs(local.sin_port) != port || local.sin_addr.s_addr != htonl(INADDR_LOOPBACK))
            continue;
        sockaddr_in remote{};
        len = sizeof remote;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &len) == 0) shutdown(fd, SHUT_RD);
    }
}

}  // namespace

std::string RecordedRequest::Header(const std::string& name) const {
    for (const auto& [n, v] : Headers)
        if (IEquals(n, name)) return v;
    return {};
}

bool RecordedRequest::HasHeader(const std::string& name) const {
    for (const auto& h : Headers)
        if (IEquals(h.first, name)) return true;
    return false;
}

std::string RecordedRequest::FormValue(const std::string& name) const { return FieldOf(Body, name); }

std::string RecordedRequest::QueryValue(const std::string& name) const {
    size_t q = Target.find('?');
    return q == std::string::npos ? std::string() : FieldOf(Target.substr(q + 1), name);
}

// ---- Gate

void Gate::Release() {
    {
        std::lock_guard<std::mutex> lock(m_);
        released_ = true;
    }
    cv_.notify_all();
}

void Gate::Wait() {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
}

bool Gate::Released() const {
    std::lock_guard<std::mutex> lock(m_);
    return released_;
}

// ---- LoopbackPeer

struct LoopbackPeer::Impl {
    std::unique_ptr<httplib::Server> server;
};

LoopbackPeer::LoopbackPeer() : impl_(std::make_unique<Impl>()) {
    impl_->server = std::make_unique<httplib::Server>();
}

LoopbackPeer::LoopbackPeer(TlsOptions tls) : impl_(std::make_unique<Impl>()), tls_(true) {
    impl_->server = std::make_unique<httplib::SSLServer>(
        tls.CertificateFile.c_str(), tls.KeyFile.c_str(), tls.ClientCaFile.empty() ? nullptr : tls.ClientCaFile.c_str());
    if (!impl_->server->is_valid()) throw std::runtime_error("cannot set up the HTTPS test peer");
}

LoopbackPeer::~LoopbackPeer() { Stop(); }

void LoopbackPeer::Start() {
    auto& s = *impl_->server;
    // An idle kept-alive connection holds Stop() until this runs out (5 s by
    // default); clients reconnect when the peer closes one.
    s.set_keep_alive_timeout(1);
    // Headers and body go out in separate writes: without this each answer
    // waits for the client's delayed acknowledgement (40 ms on Linux).
    s.set_tcp_nodelay(true);
    // A client that keeps its connection (the fiscal components do) is not
    // made to hand-shake again every fifth request.
    s.set_keep_alive_max_count(1000);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        RecordedRequest r;
        r.Method = req.method;
        r.Path = req.path;
        r.Target = req.target;
        r.Version = req.version;
        for (const auto& [n, v] : req.headers)
            if (n != "REMOTE_ADDR" && n != "REMOTE_PORT" && n != "LOCAL_ADDR" && n != "LOCAL_PORT")
                r.Headers.emplace_back(n, v);
        r.Body = req.body;
        if (req.ssl) {
            if (X509* cert = SSL_get1_peer_certificate(req.ssl)) {
                char buf[512];
                X509_NAME_oneline(X509_get_subject_name(cert), buf, sizeof buf);
                r.ClientCertificateSubject = buf;
                X509_free(cert);
            }
        }
        Reply reply = Answer(r);
        res.status = reply.Status;
        for (const auto& [n, v] : reply.Headers) res.set_header(n.c_str(), v);
        res.set_content(reply.Body, reply.ContentType.c_str());
    };
    const char* any = R"(.*)";
    s.Get(any, handler);
    s.Post(any, handler);
    s.Put(any, handler);
    s.Patch(any, handler);
    s.Delete(any, handler);
    s.Options(any, handler);
    port_ = s.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("cannot bind the test peer");
    thread_ = std::thread([this] { impl_->server->listen_after_bind(); });
    // httplib's stop() does nothing before the accept loop runs, so a peer
    // stopped at once would never end: wait for the loop to be up.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!s.is_running() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
}

void LoopbackPeer::Stop() {
    gate_.Release();
    if (thread_.joinable()) {
        impl_->server->stop();
        ShutAcceptedConnections(port_);
        thread_.join();
    }
}

std::string LoopbackPeer::BaseUrl() const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

void LoopbackPeer::SetScript(Script script) {
    std::lock_guard<std::mutex> lock(m_);
    script_ = std::move(script);
}

void LoopbackPeer::Enqueue(Reply reply) {
    std::lock_guard<std::mutex> lock(m_);
    queue_.push_back(std::move(reply));
}

Reply LoopbackPeer::Answer(const RecordedRequest& req) {
    Script script;
    {
        std::lock_guard<std::mutex> lock(m_);
        requests_.push_back(req);
        if (!queue_.empty()) {
            Reply r = std::move(queue_.front());
            queue_.pop_front();
            return r;
        }
        script = script_;
    }
    return script ? script(req) : Reply{};
}

std::vector<RecordedRequest> LoopbackPeer::Requests() const {
    std::lock_guard<std::mutex> lock(m_);
    return requests_;
}

size_t LoopbackPeer::RequestCount() const {
    std::lock_guard<std::mutex> lock(m_);
    return requests_.size();
}

RecordedRequest LoopbackPeer::LastRequest() const {
    std::lock_guard<std::mutex> lock(m_);
    if (requests_.empty()) throw std::runtime_error("the peer received no request");
    return requests_.back();
}

// ---- RawPeer

RawPeer::RawPeer(std::string rawReply) : reply_(std::move(rawReply)) {}

RawPeer::~RawPeer() { Stop(); }

void RawPeer::Start() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listenFd_ < 0) throw std::runtime_error("cannot create the raw peer socket");
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 16) != 0)
        throw std::runtime_error("cannot bind the raw peer");
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

void RawPeer::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_);
        stopping_ = true;
    }
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
}

void RawPeer::Serve() {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_);
            if (stopping_) return;
        }
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        std::string data;
        size_t headEnd = std::string::npos, need = std::string::npos;
        char buf[8192];
        while (need == std::string::npos || data.size() < need) {
            pollfd q{fd, POLLIN, 0};
            if (::poll(&q, 1, 5000) <= 0) break;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            data.append(buf, static_cast<size_t>(n));
            if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
                size_t length = 0;
                std::string head = data.substr(0, headEnd);
                for (size_t pos = 0; (pos = head.find("\r\n", pos)) != std::string::npos;) {
                    pos += 2;
                    size_t colon = head.find(':', pos);
                    if (colon != std::string::npos && IEquals(head.substr(pos, colon - pos), "Content-Length"))
                        length = std::stoul(head.substr(colon + 1));
                }
                need = headEnd + 4 + length;
            }
        }
        {
            std::lock_guard<std::mutex> lock(m_);
            raw_.push_back(data);
        }
        ::send(fd, reply_.data(), reply_.size(), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }
}

std::string RawPeer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> RawPeer::RawRequests() const {
    std::lock_guard<std::mutex> lock(m_);
    return raw_;
}

std::string RawPeer::RequestLine(size_t n) const {
    auto raw = RawRequests();
    if (n >= raw.size()) return {};
    return raw[n].substr(0, raw[n].find("\r\n"));
}

std::vector<std::string> RawPeer::HeaderLines(size_t n) const {
    auto raw = RawRequests();
    std::vector<std::string> out;
    if (n >= raw.size()) return out;
    std::string head = raw[n].substr(0, raw[n].find("\r\n\r\n"));
    size_t pos = head.find("\r\n");
    while (pos != std::string::npos) {
        pos += 2;
        size_t next = head.find("\r\n", pos);
        out.push_back(head.substr(pos, next == std::string::npos ? std::string::npos : next - pos));
        pos = next;
    }
    return out;
}

}  // namespace peers
