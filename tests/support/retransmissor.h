// A TCP relay in front of a loopback peer, for tests that must act at the
// moment a peer has answered and before its answer reaches the client (a
// process killed after the authority decided). What the client sends goes
// through as it is (TLS end to end, the relay reads nothing); before each
// piece of what the peer sends goes back the relay asks `Retem`, and when
// it says so that piece is held for good: `AoReter` runs and the
// connection is dropped with nothing passed on.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace teste {

class Retransmissor {
public:
    explicit Retransmissor(int portaDestino) : destino_(portaDestino) {}
    ~Retransmissor() { Para(); }
    Retransmissor(const Retransmissor&) = delete;
    Retransmissor& operator=(const Retransmissor&) = delete;

    // Asked on the relay's threads before a piece of the peer's goes back.
    std::function<bool()> Retem;
    std::function<void()> AoReter;

    void Inicia() {
        escuta_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = Endereco(0);
        socklen_t n = sizeof a;
        if (escuta_ < 0 || bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(escuta_, 8) != 0 ||
            getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            throw std::runtime_error("the relay cannot listen");
        porta_ = ntohs(a.sin_port);
        aceita_ = std::thread([this] { Aceita(); });
    }
    int Porta() const { return porta_; }
    void Para() {
        parar_ = true;
        if (aceita_.joinable()) aceita_.join();
        std::lock_guard<std::mutex> l(m_);
        for (std::thread& t : conexoes_)
            if (t.joinable()) t.join();
        conexoes_.clear();
        if (escuta_ >= 0) close(escuta_);
        escuta_ = -1;
    }

private:
    static sockaddr_in Endereco(int porta) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(porta));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }
    // Waits in short slices, so that Para is heard without a signal.
    void Aceita() {
        while (!parar_) {
            pollfd p{escuta_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const int cliente = accept(escuta_, nullptr, nullptr);
            if (cliente < 0) continue;
            std::lock_guard<std::mutex> l(m_);
            conexoes_.emplace_back([this, cliente] { Conduz(cliente); });
        }
    }
    void Conduz(int cliente) {
        const int servidor = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = Endereco(destino_);
        if (servidor >= 0 && connect(servidor, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            char buf[16384];
            while (!parar_) {
                pollfd p[2] = {{cliente, POLLIN, 0}, {servidor, POLLIN, 0}};
                if (poll(p, 2, 50) <= 0) continue;
                if (p[0].revents) {
                    const ssize_t n = read(cliente, buf, sizeof buf);
                    if (n <= 0 || write(servidor, buf, static_cast<size_t>(n)) != n) break;
                }
                if (p[1].revents) {
                    const ssize_t n = read(servidor, buf, sizeof buf);
                    if (n <= 0) break;
                    if (Retem && Retem()) {
                        if (AoReter) AoReter();
                        break;
                    }
                    if (write(cliente, buf, static_cast<size_t>(n)) != n) break;
                }
            }
        }
        if (servidor >= 0) close(servidor);
        close(cliente);
    }

    int destino_;
    int escuta_ = -1;
    int porta_ = 0;
    std::atomic<bool> parar_{false};
    std::thread aceita_;
    std::mutex m_;
    std::vector<std::thread> conexoes_;
};

}  // namespace teste
