// Scope guards of the invoice screens: what must be undone on the way out of
// a routine is undone by one of these on the stack, never by a hand-written
// catch / restore / rethrow.
//
//   NaSaida fim([&] { view->EndUpdate(); });   // always, on return or exception
//   NaFalha desfaz([&] { tabela.Cancel(); });  // only when an exception leaves
#pragma once

#include <exception>
#include <utility>

namespace korva {

template <class F>
class NaSaida {
public:
    explicit NaSaida(F f) : f_(std::move(f)) {}
    ~NaSaida() noexcept(false) {
        // An undo that fails while an error is already on its way must not
        // replace that error (nor end the program).
        try {
            f_();
        } catch (...) {
            if (!std::uncaught_exceptions()) throw;
        }
    }
    NaSaida(const NaSaida&) = delete;
    NaSaida& operator=(const NaSaida&) = delete;

private:
    F f_;
};

template <class F>
class NaFalha {
public:
    explicit NaFalha(F f) : f_(std::move(f)), excecoes_(std::uncaught_exceptions()) {}
    ~NaFalha() {
        if (std::uncaught_exceptions() <= excecoes_) return;
        try {
            f_();
        } catch (...) {
            // The error on its way is the one the user must see.
        }
    }
    NaFalha(const NaFalha&) = delete;
    NaFalha& operator=(const NaFalha&) = delete;

private:
    F f_;
    int excecoes_;
};

}  // namespace korva
