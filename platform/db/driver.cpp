// The parts of the driver interface every driver shares: the bind scanner,
// the convenience ExecuteDirect and the registry of driver factories.
#include "platform/db/driver.h"
#include "platform/db/bind_names.h"
#include "platform/db/sqlite_driver.h"
#include "platform/rtl/strings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace db {

namespace {

bool IsBindChar(unsigned char c) {
    // Letters, digits, '_', '$', '#', and any UTF-8 byte so that accented
    // names stay whole.
    return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
}

}  // namespace

size_t BindLengthAt(std::string_view sql, size_t i) {
    const size_t n = sql.size();
    if (i + 1 >= n || sql[i + 1] == ':' || !IsBindChar(static_cast<unsigned char>(sql[i + 1]))) return 0;
    size_t j = i + 1;
    while (j < n && IsBindChar(static_cast<unsigned char>(sql[j]))) ++j;
    return j - i;
}

std::vector<BindRef> ScanSql(const std::string& sql, std::string* unescaped) {
    std::vector<BindRef> binds;
    std::string out;
    if (unescaped) out.reserve(sql.size());
    const size_t n = sql.size();
    size_t i = 0;
    auto copy = [&](size_t from, size_t to) {
        if (unescaped) out.append(sql, from, to - from);
    };
    while (i < n) {
        char c = sql[i];
        if (c == '\'' || c == '"') {
            // Literal or quoted identifier; a doubled quote stays inside.
            size_t j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            copy(i, j);
            i = j;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            size_t j = sql.find('\n', i);
            j = j == std::string::npos ? n : j;
            copy(i, j);
            i = j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            size_t j = sql.find("*/", i + 2);
            j = j == std::string::npos ? n : j + 2;
            copy(i, j);
            i = j;
        } else if (c == ':') {
            if (i + 1 < n && sql[i + 1] == ':') {
                if (unescaped) out.push_back(':');
                i += 2;
            } else if (const size_t len = BindLengthAt(sql, i)) {
                binds.push_back(BindRef{sql.substr(i + 1, len - 1), i, len});
                copy(i, i + len);
                i += len;
            } else {
                if (unescaped) out.push_back(':');
                ++i;
            }
        } else {
            // Characters that may start a literal, a comment or a bind.
            static constexpr auto stops = [] {
                std::array<bool, 256> t{};
                for (unsigned char d : {'\'', '"', ':', '-', '/'}) t[d] = true;
                return t;
            }();
            size_t j = i + 1;
            while (j < n && !stops[static_cast<unsigned char>(sql[j])]) ++j;
            copy(i, j);
            i = j;
        }
    }
    if (unescaped) *unescaped = std::move(out);
    return binds;
}

namespace {

constexpr size_t kKeptFrom = 512;    // characters of a text worth keeping
constexpr size_t kKeptTexts = 2000;  // texts kept at most

std::vector<std::string> ScanNames(const std::string& sql) {
    std::vector<std::string> names;
    for (BindRef& b : ScanSql(sql)) names.push_back(std::move(b.name));
    return names;
}

// A text's binds: every name as scanned, and the statement's layout of them.
struct ScannedText {
    std::vector<std::string> all;
    BindLayout layout;
};

std::shared_ptr<ScannedText> Scan(const std::string& sql) {
    auto made = std::make_shared<ScannedText>();
    made->all = ScanNames(sql);
    BindLayout& layout = made->layout;
    layout.text = sql;
    for (const std::string& name : made->all) {
        std::string up = rtl::AsciiUpperCase(name);
        if (!layout.place.try_emplace(up, static_cast<int>(layout.names.size())).second) continue;
        layout.names.push_back(name);
        layout.upper.push_back(std::move(up));
    }
    return made;
}

// A long text scanned once and kept for the process: the query's parameters
// and then its statement, opened right after, find it by one look-up.
std::shared_ptr<const ScannedText> Kept(const std::string& sql) {
    static std::mutex mu;
    // Keyed by the kept text itself.
    static std::unordered_map<std::string_view, std::shared_ptr<const ScannedText>> kept;
    {
        std::lock_guard<std::mutex> lock(mu);
        if (auto it = kept.find(sql); it != kept.end()) return it->second;
    }
    std::shared_ptr<ScannedText> made = Scan(sql);
    made->layout.kept = true;
    std::lock_guard<std::mutex> lock(mu);
    // Texts made up at run time could fill it: it starts over instead.
    if (kept.size() >= kKeptTexts) kept.clear();
    return kept.try_emplace(made->layout.text, made).first->second;
}

}  // namespace

std::shared_ptr<const std::vector<std::string>> BindNamesOf(const std::string& sql) {
    if (sql.size() < kKeptFrom) return std::make_shared<const std::vector<std::string>>(ScanNames(sql));
    auto kept = Kept(sql);
    return {kept, &kept->all};
}

std::shared_ptr<const BindLayout> BindLayoutOf(const std::string& sql) {
    auto scanned = sql.size() < kKeptFrom ? Scan(sql) : Kept(sql);
    return {scanned, &scanned->layout};
}

std::shared_ptr<const BindLayout> KeptLayoutOf(const std::string& sql) {
    if (sql.size() < kKeptFrom) return nullptr;
    auto kept = Kept(sql);
    return {kept, &kept->layout};
}

std::unique_ptr<Statement> Connection::PrepareText(const std::shared_ptr<const BindLayout>& text) {
    return Prepare(text->text);
}

void Connection::ExecuteDirect(const std::string& sql) {
    auto st = Prepare(sql);
    st->Execute();
}

namespace {

struct Registry {
    // The plain SQLite driver lives in this module and is always there.
    Registry() { factories["SQLITE"] = &OpenSqliteConnection; }
    std::mutex mutex;
    std::map<std::string, DriverFactory> factories;
};

Registry& TheRegistry() {
    static Registry r;
    return r;
}

}  // namespace

void RegisterDriver(const std::string& name, DriverFactory factory) {
    auto& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.factories[rtl::AsciiUpperCase(name)] = std::move(factory);
}

bool HasDriver(const std::string& name) {
    auto& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.factories.count(rtl::AsciiUpperCase(name)) != 0;
}

std::unique_ptr<Connection> Connect(const std::string& driverName, const ConnectionParams& params) {
    DriverFactory factory;
    {
        auto& r = TheRegistry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.factories.find(rtl::AsciiUpperCase(driverName));
        if (it == r.factories.end())
            throw EDatabaseError("Driver not found: \"" + driverName + "\"");
        factory = it->second;
    }
    return factory(params);
}

}  // namespace db
