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

std::shared_ptr<const std::vector<std::string>> ScanNames(const std::string& sql) {
    auto names = std::make_shared<std::vector<std::string>>();
    for (BindRef& b : ScanSql(sql)) names->push_back(std::move(b.name));
    return names;
}

std::shared_ptr<const BindLayout> MakeLayout(const std::string& sql) {
    auto layout = std::make_shared<BindLayout>();
    layout->text = sql;
    const auto all = BindNamesOf(sql);
    for (const std::string& name : *all) {
        std::string up = rtl::AsciiUpperCase(name);
        if (!layout->place.try_emplace(up, static_cast<int>(layout->names.size())).second) continue;
        layout->names.push_back(name);
        layout->upper.push_back(std::move(up));
    }
    return layout;
}

// What `make` gives for a long text, made once and kept for the process.
template <class T>
std::shared_ptr<const T> KeptFor(const std::string& sql, std::shared_ptr<const T> (*make)(const std::string&)) {
    if (sql.size() < kKeptFrom) return make(sql);
    static std::mutex mu;
    static std::unordered_map<std::string, std::shared_ptr<const T>> kept;
    {
        std::lock_guard<std::mutex> lock(mu);
        if (auto it = kept.find(sql); it != kept.end()) return it->second;
    }
    auto made = make(sql);
    std::lock_guard<std::mutex> lock(mu);
    // Texts made up at run time could fill it: it starts over instead.
    if (kept.size() >= kKeptTexts) kept.clear();
    kept.emplace(sql, made);
    return made;
}

}  // namespace

std::shared_ptr<const std::vector<std::string>> BindNamesOf(const std::string& sql) { return KeptFor(sql, &ScanNames); }

std::shared_ptr<const BindLayout> BindLayoutOf(const std::string& sql) { return KeptFor(sql, &MakeLayout); }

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
