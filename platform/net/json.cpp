// JSON helpers.
#include "platform/net/json.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/rtl/datetime.h"
#include "platform/zip/zip.h"
#include "platform/rtl/strings.h"

namespace net {

Json ParseJson(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        throw EJsonError("Invalid JSON at byte " + std::to_string(e.byte) + ": " +
                         std::string(e.what()).substr(std::string(e.what()).find(':') + 1));
    } catch (const nlohmann::json::exception& e) {
        // A number past what a double holds ("2e308") ends the parse as
        // out_of_range, not parse_error: the same bad input to the caller.
        throw EJsonError("Invalid JSON: " + std::string(e.what()).substr(std::string(e.what()).find(']') + 2));
    }
}

const Json* JsonFind(const Json& j, std::string_view path) {
    const Json* cur = &j;
    size_t i = 0;
    while (i < path.size()) {
        if (path[i] == '.') {
            ++i;
            continue;
        }
        if (path[i] == '[') {
            size_t close = path.find(']', i);
            if (close == std::string_view::npos || !cur->is_array()) return nullptr;
            std::string num(path.substr(i + 1, close - i - 1));
            if (num.empty() || num.find_first_not_of("0123456789") != std::string::npos) return nullptr;
            size_t idx = std::stoul(num);
            if (idx >= cur->size()) return nullptr;
            cur = &(*cur)[idx];
            i = close + 1;
            continue;
        }
        size_t end = path.find_first_of(".[", i);
        std::string key(path.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
        if (!cur->is_object()) return nullptr;
        auto it = cur->find(key);
        if (it == cur->end()) return nullptr;
        cur = &*it;
        i = end == std::string_view::npos ? path.size() : end;
    }
    return cur;
}

std::string JsonString(const Json& j, std::string_view path, const std::string& def) {
    const Json* v = JsonFind(j, path);
    if (!v || v->is_null()) return def;
    if (v->is_string()) return v->get<std::string>();
    return v->dump();
}

double JsonNumber(const Json& j, std::string_view path, double def) {
    const Json* v = JsonFind(j, path);
    if (!v) return def;
    if (v->is_number()) return v->get<double>();
    if (v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        char* end = nullptr;
        double d = std::strtod(s.c_str(), &end);
        if (!s.empty() && end && *end == '\0' && std::isfinite(d)) return d;
    }
    return def;
}

int64_t JsonInteger(const Json& j, std::string_view path, int64_t def) {
    const Json* v = JsonFind(j, path);
    if (!v) return def;
    if (v->is_number_integer()) return v->get<int64_t>();
    if (v->is_number_unsigned()) return static_cast<int64_t>(v->get<uint64_t>());
    if (v->is_number_float()) return static_cast<int64_t>(std::llround(v->get<double>()));
    if (v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        char* end = nullptr;
        long long n = std::strtoll(s.c_str(), &end, 10);
        if (!s.empty() && end && *end == '\0') return n;
    }
    return def;
}

bool JsonBool(const Json& j, std::string_view path, bool def) {
    const Json* v = JsonFind(j, path);
    if (!v) return def;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        if (s == "true") return true;
        if (s == "false") return false;
    }
    return def;
}

std::string JsonDateTime(rtl::TDateTime dt) {
    int y, mo, d, h, mi, s, ms;
    rtl::DecodeDateTime(dt, y, mo, d, h, mi, s, ms);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y % 10000, mo % 100, d % 100, h % 100, mi % 100,
                  s % 100);
    return buf;
}

Json VariantToJson(const rtl::Variant& v) {
    switch (v.Type()) {
        case rtl::VarType::Empty:
        case rtl::VarType::Null: return nullptr;
        case rtl::VarType::Integer: return v.AsInteger();
        case rtl::VarType::Float: return v.AsFloat();
        case rtl::VarType::Currency: return v.AsCurrency().ToDouble();
        case rtl::VarType::Boolean: return v.AsBoolean();
        case rtl::VarType::DateTime: return JsonDateTime(v.AsDateTime());
        case rtl::VarType::String: return v.AsString();
        case rtl::VarType::Blob: {
            // Bytes need not be UTF-8, which JSON text must be.
            const rtl::Bytes& b = v.AsBytes();
            return zipx::Base64Encode(b.data(), b.size());
        }
    }
    return nullptr;
}

Json RowToJson(const std::vector<std::pair<std::string, rtl::Variant>>& fields) {
    Json obj = Json::object();
    for (const auto& [name, value] : fields) {
        obj[rtl::AsciiLowerCase(name)] = VariantToJson(value);
    }
    return obj;
}

}  // namespace net
