// Encoding routines and the CURLU-based URL parsing and resolution.
#include "platform/net/url.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>

namespace net {

namespace {

const char kHex[] = "0123456789ABCDEF";

bool IsAlnum(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

struct CurlUrl {
    CURLU* h = curl_url();
    ~CurlUrl() { curl_url_cleanup(h); }
    std::string Get(CURLUPart part, unsigned flags = 0) const {
        char* v = nullptr;
        if (curl_url_get(h, part, &v, flags) != CURLUE_OK || !v) return {};
        std::string out = v;
        curl_free(v);
        return out;
    }
};

std::string Lower(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

std::string FormEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3 / 2);
    for (unsigned char c : text) {
        if (IsAlnum(c) || c == '*' || c == '-' || c == '.' || c == '_') out += static_cast<char>(c);
        else if (c == ' ') out += '+';
        else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string FormBody(const FormFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += FormEncode(name);
        out += '=';
        out += FormEncode(value);
    }
    return out;
}

std::string PercentEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3 / 2);
    for (unsigned char c : text) {
        if (IsAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') out += static_cast<char>(c);
        else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string UrlDecode(std::string_view text, bool plusAsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+' && plusAsSpace) out += ' ';
        else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else out += c;
    }
    return out;
}

Url ParseUrl(const std::string& url) {
    CurlUrl u;
    if (!u.h || curl_url_set(u.h, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        throw EUrlError("Invalid URL: " + RedactUrl(url));
    Url r;
    r.Scheme = Lower(u.Get(CURLUPART_SCHEME));
    r.User = u.Get(CURLUPART_USER, CURLU_URLDECODE);
    r.Password = u.Get(CURLUPART_PASSWORD, CURLU_URLDECODE);
    r.Host = Lower(u.Get(CURLUPART_HOST));
    std::string port = u.Get(CURLUPART_PORT, CURLU_DEFAULT_PORT);
    r.Port = port.empty() ? 0 : std::atoi(port.c_str());
    r.Path = u.Get(CURLUPART_PATH);
    if (r.Path.empty()) r.Path = "/";
    r.Query = u.Get(CURLUPART_QUERY);
    r.Fragment = u.Get(CURLUPART_FRAGMENT);
    return r;
}

std::string ResolveUrl(const std::string& base, const std::string& reference) {
    CurlUrl u;
    if (!u.h || curl_url_set(u.h, CURLUPART_URL, base.c_str(), 0) != CURLUE_OK)
        throw EUrlError("Invalid URL: " + RedactUrl(base));
    if (curl_url_set(u.h, CURLUPART_URL, reference.c_str(), 0) != CURLUE_OK)
        throw EUrlError("Invalid redirect location: " + RedactUrl(reference));
    return u.Get(CURLUPART_URL);
}

bool SameOrigin(const std::string& a, const std::string& b) {
    try {
        Url x = ParseUrl(a), y = ParseUrl(b);
        return x.Scheme == y.Scheme && x.Host == y.Host && x.Port == y.Port;
    } catch (const EUrlError&) {
        return false;
    }
}

std::string RedactUrl(const std::string& url) {
    std::string s = url.substr(0, url.find_first_of("?#"));
    size_t scheme = s.find("://");
    size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    size_t slash = s.find('/', start);
    size_t at = s.rfind('@', slash == std::string::npos ? s.size() : slash);
    if (at != std::string::npos && at >= start) s.erase(start, at + 1 - start);
    return s;
}

}  // namespace net
