// Undoing on the way out of a scope, however it is left (return, break or an
// exception): the try/finally of the original code as objects on the stack.
// A hand-written `catch (...) { undo; throw; } undo;` repeats the undo and
// forgets it on the next early return; these guards do it once.
//
//   rtl::ScopeExit fecha([&] { q.Close(); });   // runs at the end of the scope
//   rtl::ScopeFail volta([&] { q.Cancel(); });  // runs only when an exception leaves
//   rtl::Restore guarda(syncing_, true);        // sets, and puts the old value back
//   fecha.Release();                             // the commit point: nothing to undo
//
// An undo that raises while the scope is left normally raises from the
// guard, as a finally block would. While an exception is already on its way
// out, an undo that raises is dropped so that the first error is the one
// reported (two at once would end the process).
#pragma once

#include <exception>
#include <type_traits>
#include <utility>

namespace rtl {

template <class F>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(F undo) : undo_(std::move(undo)) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

    // Any error on its way out drops the undo's own, even one that was
    // already leaving when the guard was made (an undo run by an outer
    // guard): raised there, it would end the process. The errors are
    // counted only once the undo raised, which keeps the guard free
    // otherwise (the count is a call into the runtime, on every way out).
    ~ScopeExit() noexcept(false) {
        if (!armed_) return;
        try {
            undo_();
        } catch (...) {
            if (std::uncaught_exceptions() > 0) return;
            throw;
        }
    }

    // Nothing to undo any more (the work it guarded was completed or handed on).
    void Release() noexcept { armed_ = false; }

private:
    F undo_;
    bool armed_ = true;
};

template <class F>
ScopeExit(F) -> ScopeExit<F>;

// Undoes only when the scope is left by an exception: a half-made step put
// back (a row cancelled, a flag cleared) while the normal way out keeps it.
// The undo's own error is dropped: the one on its way is the one reported.
template <class F>
class [[nodiscard]] ScopeFail {
public:
    explicit ScopeFail(F undo) : undo_(std::move(undo)), exceptions_(std::uncaught_exceptions()) {}
    ScopeFail(const ScopeFail&) = delete;
    ScopeFail& operator=(const ScopeFail&) = delete;

    ~ScopeFail() {
        if (std::uncaught_exceptions() <= exceptions_) return;
        try {
            undo_();
        } catch (...) {
        }
    }

private:
    F undo_;
    int exceptions_;
};

template <class F>
ScopeFail(F) -> ScopeFail<F>;

// Keeps a variable's value and puts it back at the end of the scope; with a
// second argument the variable takes that value meanwhile.
template <class T>
class [[nodiscard]] Restore {
public:
    explicit Restore(T& variable) : variable_(variable), saved_(variable) {}
    template <class U>
    Restore(T& variable, U&& meanwhile) : variable_(variable), saved_(variable) {
        variable_ = std::forward<U>(meanwhile);
    }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;
    ~Restore() { variable_ = std::move(saved_); }

private:
    T& variable_;
    T saved_;
};

template <class T>
Restore(T&) -> Restore<T>;
template <class T, class U>
Restore(T&, U&&) -> Restore<T>;

}  // namespace rtl
