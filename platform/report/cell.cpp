#include "platform/report/cell.h"

#include <cmath>
#include <cstdio>

namespace report {

namespace {

// Civil date of a day number counted from 1899-12-30 (Howard Hinnant's
// days-from-civil inverse), so the layer needs no locale or time zone.
void CivilFromSerial(double serial, int& y, int& m, int& d, int& hh, int& mi, int& ss) {
    double whole = std::floor(serial + 1e-9);
    long long msecs = std::llround((serial - whole) * 86400000.0);
    if (msecs >= 86400000) {
        msecs -= 86400000;
        whole += 1;
    }
    long long z = static_cast<long long>(whole) - 25569 + 719468;  // 1970-01-01 is serial 25569
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long yy = yoe + era * 400;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
    long long secs = msecs / 1000;
    hh = static_cast<int>(secs / 3600);
    mi = static_cast<int>(secs / 60 % 60);
    ss = static_cast<int>(secs % 60);
}

}  // namespace

std::string FormatDate(double dt) {
    int y, m, d, hh, mi, ss;
    CivilFromSerial(dt, y, m, d, hh, mi, ss);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d, m, y);
    return buf;
}

std::string FormatDateTime(double dt) {
    int y, m, d, hh, mi, ss;
    CivilFromSerial(dt, y, m, d, hh, mi, ss);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", d, m, y, hh, mi, ss);
    return buf;
}

std::string Cell::ToString() const {
    switch (kind) {
        case Kind::Empty: return {};
        case Kind::Text: return text;
        case Kind::Integer: return std::to_string(integer);
        case Kind::Boolean: return integer ? "True" : "False";
        case Kind::Date: return FormatDate(number);
        case Kind::DateTime: return FormatDateTime(number);
        case Kind::Number: {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.10g", number);
            std::string s = buf;
            for (char& c : s)
                if (c == '.') c = ',';
            return s;
        }
    }
    return {};
}

}  // namespace report
