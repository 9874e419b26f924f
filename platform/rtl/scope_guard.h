// What must be undone on the way out of a block, however it is left: a
// guard on the stack runs it from its destructor. Dismiss() keeps it from
// running (for undo steps that apply only when the block fails).
//
// While an exception is already on its way out, a failure of the undo step
// itself is swallowed, so the first error is the one the caller sees;
// otherwise it propagates as any other error would.
#pragma once

#include <exception>
#include <utility>

namespace rtl {

template <class F>
class ScopeExit {
public:
    explicit ScopeExit(F fn) : fn_(std::move(fn)), unwinding_(std::uncaught_exceptions()) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() noexcept(false) {
        if (dismissed_) return;
        if (std::uncaught_exceptions() > unwinding_) {
            try {
                fn_();
            } catch (...) {
            }
        } else {
            fn_();
        }
    }
    void Dismiss() { dismissed_ = true; }

private:
    F fn_;
    int unwinding_;
    bool dismissed_ = false;
};

}  // namespace rtl
