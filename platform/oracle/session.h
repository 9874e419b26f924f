// The session context that package stand-ins receive: the connection to run
// Oracle SQL on (same transaction as the caller), the session variables
// (company, user, role, replication mode, NLS settings) and the error
// helpers that give server errors Oracle's text.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/variant.h"

namespace ora {

using BindList = std::vector<std::pair<std::string, rtl::Variant>>;

struct QueryResult {
    std::vector<std::string> columns;
    std::vector<std::vector<rtl::Variant>> rows;
    int64_t rowsAffected = 0;
};

class Session {
public:
    virtual ~Session() = default;

    // Runs one Oracle statement (or block) on the session's connection,
    // binds by name; returns the rows of a query.
    virtual QueryResult Execute(const std::string& sql, const BindList& binds = {}) = 0;

    // Session variables, upper-case keys. The stand-ins keep their package
    // state here ("PKG_KORVA.EMPRESA", ...). Reading a missing one gives Null.
    virtual rtl::Variant Get(const std::string& key) const = 0;
    virtual void Set(const std::string& key, const rtl::Variant& value) = 0;

    // The database user the session logged in as (upper case).
    virtual std::string UserName() const = 0;
    // NLS settings (NLS_DATE_FORMAT, NLS_NUMERIC_CHARACTERS, NLS_LANGUAGE ...).
    virtual std::string Nls(const std::string& key) const = 0;
    virtual void SetNls(const std::string& key, const std::string& value) = 0;
};

// Raises "ORA-<code>: <text>" as the server's error (code 20000..20999 for
// application errors, as RAISE_APPLICATION_ERROR does).
[[noreturn]] void RaiseApplicationError(int code, const std::string& text);
[[noreturn]] void RaiseOra(int code, const std::string& text);

}  // namespace ora
