// The client's statement loop and its output rules.
#include "server/sql_client.h"

#include <cmath>
#include <cstdio>
#include <istream>
#include <ostream>

#include "platform/rtl/datetime.h"
#include "server/store.h"

namespace server {

std::string ClientText(const rtl::Variant& v) {
    switch (v.Type()) {
        case rtl::VarType::Empty:
        case rtl::VarType::Null: return "";
        case rtl::VarType::Integer: return std::to_string(v.AsInteger());
        case rtl::VarType::Boolean: return v.AsBoolean() ? "1" : "0";
        case rtl::VarType::Float:
        case rtl::VarType::Currency: {
            double d = v.AsFloat();
            if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
            char buf[64];
            snprintf(buf, sizeof buf, "%.15g", d);
            return buf;
        }
        case rtl::VarType::DateTime: {
            int y, m, d, h, mi, s, ms;
            double t = std::floor(v.AsFloat() * 86400.0 + 0.5) / 86400.0;
            rtl::DecodeDateTime(t + 1e-9, y, m, d, h, mi, s, ms);
            char buf[32];
            snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, mi, s);
            return buf;
        }
        case rtl::VarType::Blob: {
            std::string r;
            char buf[4];
            for (uint8_t b : v.AsBytes()) {
                snprintf(buf, sizeof buf, "%02X", b);
                r += buf;
            }
            return r;
        }
        default: return v.AsString();
    }
}

static std::string Csv(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string r = "\"";
    for (char c : s) {
        if (c == '"') r += "\"\"";
        else r += c;
    }
    return r + "\"";
}

static void RunOne(db::Connection& conn, const std::string& sql, std::ostream& out) {
    auto st = conn.Prepare(sql);
    st->Execute();
    const auto& cols = st->Columns();
    if (cols.empty()) return;
    for (size_t i = 0; i < cols.size(); ++i) out << (i ? "," : "") << Csv(cols[i].name);
    out << "\n";
    while (st->Fetch()) {
        for (size_t i = 0; i < cols.size(); ++i) out << (i ? "," : "") << Csv(ClientText(st->Value(static_cast<int>(i))));
        out << "\n";
    }
}

int RunClient(db::Connection& conn, std::istream& in, std::ostream& out, std::ostream& err) {
    ScriptReader reader;
    std::string line, stmt;
    try {
        while (std::getline(in, line)) {
            if (reader.Feed(line, stmt)) RunOne(conn, stmt, out);
        }
        std::string rest = reader.Rest();
        if (!rest.empty()) RunOne(conn, rest, out);
    } catch (const rtl::Exception& e) {
        out.flush();
        err << e.Message << "\n";
        return 1;
    }
    return 0;
}

}  // namespace server
