// An event handler held behind one pointer: an object with several handlers
// that are mostly left unassigned (every field of a list) costs a word for
// each instead of a whole std::function. Assigned, called and tested as one.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace rtl {

template <class Sig>
class Handler;

template <class R, class... A>
class Handler<R(A...)> {
public:
    using Function = std::function<R(A...)>;

    Handler() noexcept = default;
    Handler(std::nullptr_t) noexcept {}
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Handler> &&
                                                std::is_constructible_v<Function, F&&>>>
    Handler(F&& f) {
        Assign(Function(std::forward<F>(f)));
    }
    Handler(const Handler& other) : f_(other.f_ ? std::make_unique<Function>(*other.f_) : nullptr) {}
    Handler(Handler&&) noexcept = default;
    Handler& operator=(const Handler& other) {
        if (this != &other) f_ = other.f_ ? std::make_unique<Function>(*other.f_) : nullptr;
        return *this;
    }
    Handler& operator=(Handler&&) noexcept = default;
    Handler& operator=(std::nullptr_t) noexcept {
        f_.reset();
        return *this;
    }
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Handler> &&
                                                std::is_constructible_v<Function, F&&>>>
    Handler& operator=(F&& f) {
        Assign(Function(std::forward<F>(f)));
        return *this;
    }

    explicit operator bool() const noexcept { return f_ != nullptr; }
    R operator()(A... args) const {
        if (!f_) throw std::bad_function_call();
        return (*f_)(std::forward<A>(args)...);
    }

private:
    void Assign(Function f) {
        if (f) f_ = std::make_unique<Function>(std::move(f));
        else f_.reset();
    }
    std::unique_ptr<Function> f_;
};

}  // namespace rtl
