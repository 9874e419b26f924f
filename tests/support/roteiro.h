// What the loopback peers of the tests keep for and about a test, each under
// a lock of its own: the answers a test scripts for the next requests that
// match them (FilaRoteiro), and the lists of what crossed the wire
// (Anotacoes).
//
// Each takes its own lock only, and calls out while holding it to nothing
// but the key test Toma is given, so a peer's handler may use them while it
// holds the peer's own mutex and the test thread may script or read at any
// time: no lock is ever taken in the other order.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace teste {

// The scripted answers of a peer in the order the test gave them. A request
// takes the first one whose key it matches, and only that one; the others
// wait for theirs. A peer whose answers go to any request keeps no key (the
// default Chave).
template <class Resposta, class Chave = std::monostate>
class FilaRoteiro {
public:
    void Adiciona(Chave chave, Resposta resposta) {
        std::lock_guard<std::mutex> l(m_);
        fila_.emplace_back(std::move(chave), std::move(resposta));
    }
    void Adiciona(Resposta resposta) { Adiciona(Chave{}, std::move(resposta)); }

    // The first answer whose key `serve` accepts, taken off the list; none
    // when no key is accepted. `serve` must not take a lock of its own.
    template <class Predicado>
    std::optional<Resposta> Toma(Predicado serve) {
        std::lock_guard<std::mutex> l(m_);
        for (auto it = fila_.begin(); it != fila_.end(); ++it)
            if (serve(std::as_const(it->first))) {
                std::optional<Resposta> resposta(std::move(it->second));
                fila_.erase(it);
                return resposta;
            }
        return std::nullopt;
    }
    // The first answer, whatever its key.
    std::optional<Resposta> Toma() {
        return Toma([](const Chave&) { return true; });
    }

private:
    std::mutex m_;
    std::deque<std::pair<Chave, Resposta>> fila_;
};

// A list a peer adds to while it answers and a test reads as a copy.
template <class T>
class Anotacoes {
public:
    void Anota(T item) {
        std::lock_guard<std::mutex> l(m_);
        itens_.push_back(std::move(item));
    }
    std::vector<T> Todas() const {
        std::lock_guard<std::mutex> l(m_);
        return itens_;
    }

private:
    mutable std::mutex m_;
    std::vector<T> itens_;
};

}  // namespace teste
