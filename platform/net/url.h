// URL and form encoding, URL parsing and resolution (libcurl's URL API),
// and the redaction used wherever a URL reaches an error text or a log.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/exception.h"

namespace net {

class EUrlError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

using FormFields = std::vector<std::pair<std::string, std::string>>;

// application/x-www-form-urlencoded: UTF-8 bytes, letters, digits and
// "*-._" kept, blank as "+", everything else %XX.
std::string FormEncode(std::string_view text);
// Fields joined as name=value with "&", names and values form-encoded, in the given order.
std::string FormBody(const FormFields& fields);
// RFC 3986 percent-encoding of a path segment or query element
// (unreserved "A-Za-z0-9-._~" kept, blank as %20).
std::string PercentEncode(std::string_view text);
// Decodes %XX (and "+" as blank when plusAsSpace); a broken %-sequence stays as written.
std::string UrlDecode(std::string_view text, bool plusAsSpace = true);

struct Url {
    std::string Scheme;  // lower case
    std::string User;
    std::string Password;
    std::string Host;    // lower case
    int Port = 0;        // the scheme's default when the URL names none
    std::string Path;    // "/" at least
    std::string Query;   // without "?"
    std::string Fragment;
};

// Raises EUrlError on a URL that is not absolute http(s) (or another scheme curl knows).
Url ParseUrl(const std::string& url);
// A reference (absolute, "//host/..", "/path", "relative", "?q") resolved against base.
std::string ResolveUrl(const std::string& base, const std::string& reference);
// Same scheme, host and port.
bool SameOrigin(const std::string& a, const std::string& b);
// The URL without user information and query, for error texts and logs.
std::string RedactUrl(const std::string& url);

}  // namespace net
