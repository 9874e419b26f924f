// A text held behind one pointer: an object with several texts that are
// mostly left empty (every field of a list) costs a word for each instead
// of a whole std::string. Read as the std::string it holds.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace rtl {

class SparseText {
public:
    SparseText() noexcept = default;
    SparseText(const SparseText& other) : s_(other.s_ ? std::make_unique<std::string>(*other.s_) : nullptr) {}
    SparseText(SparseText&&) noexcept = default;
    SparseText& operator=(const SparseText& other) { return *this = other.str(); }
    SparseText& operator=(SparseText&&) noexcept = default;
    SparseText& operator=(std::string text) {
        if (text.empty()) s_.reset();
        else if (s_) *s_ = std::move(text);
        else s_ = std::make_unique<std::string>(std::move(text));
        return *this;
    }
    SparseText& operator=(const char* text) { return *this = std::string(text ? text : ""); }

    operator const std::string&() const { return str(); }
    const std::string& str() const { return s_ ? *s_ : Empty(); }
    const char* c_str() const { return str().c_str(); }
    bool empty() const { return !s_; }
    size_t size() const { return str().size(); }
    size_t find(char c, size_t from = 0) const { return str().find(c, from); }
    size_t find(const std::string& s, size_t from = 0) const { return str().find(s, from); }
    std::string substr(size_t from = 0, size_t n = std::string::npos) const { return str().substr(from, n); }

    friend bool operator==(const SparseText& a, std::string_view b) { return a.str() == b; }
    friend std::string operator+(const SparseText& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const std::string& a, const SparseText& b) { return a + b.str(); }
    friend std::string operator+(const SparseText& a, const char* b) { return a.str() + b; }
    friend std::string operator+(const char* a, const SparseText& b) { return a + b.str(); }
    friend std::ostream& operator<<(std::ostream& o, const SparseText& t) { return o << t.str(); }

private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }
    std::unique_ptr<std::string> s_;
};

}  // namespace rtl
