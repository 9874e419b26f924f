// unixODBC under the driver interface. Autocommit is ODBC's default; a
// transaction turns it off until Commit or Rollback. Values are read with
// SQLGetData column by column, so long texts and blobs come whole.
#include "platform/odbc/odbc_driver.h"
#include "platform/rtl/strings.h"

#include <sql.h>
#include <sqlext.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <mutex>

namespace odbc {

namespace {

bool SameText(const std::string& a, const std::string& b) { return rtl::AsciiUpperCase(a) == rtl::AsciiUpperCase(b); }

// The diagnostic records of a handle: "[SQLSTATE] message" lines. The native
// code of the first record is the error's code.
std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle, int* native) {
    std::string out;
    if (native) *native = 0;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[6] = {0};
        SQLINTEGER code = 0;
        SQLCHAR msg[2048];
        SQLSMALLINT len = 0;
        SQLRETURN rc = SQLGetDiagRec(type, handle, i, state, &code, msg, sizeof msg, &len);
        if (!SQL_SUCCEEDED(rc)) break;
        if (i == 1 && native) *native = static_cast<int>(code);
        if (!out.empty()) out += "\n";
        out += reinterpret_cast<char*>(msg);
        if (i == 1 && out.find(reinterpret_cast<char*>(state)) == std::string::npos)
            out += std::string(" (SQLSTATE ") + reinterpret_cast<char*>(state) + ")";
    }
    return out.empty() ? "ODBC error" : out;
}

[[noreturn]] void Fail(SQLSMALLINT type, SQLHANDLE handle, const std::string& what) {
    int native = 0;
    std::string msg = Diagnostics(type, handle, &native);
    throw db::EDatabaseError(what.empty() ? msg : what + ": " + msg, native);
}

void Check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const std::string& what = "") {
    if (!SQL_SUCCEEDED(rc)) Fail(type, handle, what);
}

SQLHENV Environment() {
    static SQLHENV env = [] {
        SQLHENV e = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &e)))
            throw db::EDatabaseError("ODBC: cannot allocate the environment");
        SQLSetEnvAttr(e, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return e;
    }();
    return env;
}

// Days since 1899-12-30 from a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;  // days since 1970-01-01
}
constexpr int64_t kUnixEpochAsTDateTime = 25569;

rtl::TDateTime FromTimestamp(const SQL_TIMESTAMP_STRUCT& ts) {
    double days = static_cast<double>(DaysFromCivil(ts.year, ts.month, ts.day) + kUnixEpochAsTDateTime);
    double secs = ts.hour * 3600.0 + ts.minute * 60.0 + ts.second + ts.fraction / 1e9;
    return days + secs / 86400.0;
}

SQL_TIMESTAMP_STRUCT ToTimestamp(rtl::TDateTime dt) {
    SQL_TIMESTAMP_STRUCT ts{};
    int y, mo, d, h, mi, s, ms;
    rtl::DecodeDateTime(dt, y, mo, d, h, mi, s, ms);
    ts.year = static_cast<SQLSMALLINT>(y);
    ts.month = static_cast<SQLUSMALLINT>(mo);
    ts.day = static_cast<SQLUSMALLINT>(d);
    ts.hour = static_cast<SQLUSMALLINT>(h);
    ts.minute = static_cast<SQLUSMALLINT>(mi);
    ts.second = static_cast<SQLUSMALLINT>(s);
    ts.fraction = static_cast<SQLUINTEGER>(ms) * 1000000u;
    return ts;
}

db::FieldType TypeOfSql(SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits) {
    switch (sqlType) {
        case SQL_CHAR:
        case SQL_VARCHAR:
        case SQL_WCHAR:
        case SQL_WVARCHAR:
        case SQL_GUID:
            return db::FieldType::String;
        case SQL_LONGVARCHAR:
        case SQL_WLONGVARCHAR:
            return db::FieldType::Memo;
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
        case SQL_BIGINT:
            return db::FieldType::Integer;
        case SQL_BIT:
            return db::FieldType::Boolean;
        case SQL_NUMERIC:
        case SQL_DECIMAL:
            return digits == 0 && size > 0 && size <= 18 ? db::FieldType::Integer : db::FieldType::Float;
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE:
            return db::FieldType::Float;
        case SQL_TYPE_DATE:
        case SQL_DATE:
            return db::FieldType::Date;
        case SQL_TYPE_TIME:
        case SQL_TIME:
            return db::FieldType::Time;
        case SQL_TYPE_TIMESTAMP:
        case SQL_TIMESTAMP:
            return db::FieldType::DateTime;
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY:
            return db::FieldType::Blob;
        default:
            return db::FieldType::String;
    }
}

struct BindSlot {
    std::string name;
    rtl::Variant value;
    db::FieldType type = db::FieldType::Unknown;
    db::ParamDir dir = db::ParamDir::Input;
    bool bound = false;
    rtl::Variant out;
};

class OdbcConnection;

class OdbcStatement : public db::Statement {
public:
    OdbcStatement(SQLHDBC dbc, const std::string& sql) {
        // Each bind occurrence becomes one "?"; occurrences of one name share
        // its value.
        auto binds = db::ScanSql(sql);
        std::string text;
        size_t pos = 0;
        auto plain = [&](size_t from, size_t to) {
            std::string u;
            db::ScanSql(sql.substr(from, to - from), &u);
            text += u;
        };
        for (const auto& b : binds) {
            plain(pos, b.offset);
            size_t idx = 0;
            for (; idx < slots_.size(); ++idx)
                if (SameText(slots_[idx].name, b.name)) break;
            if (idx == slots_.size()) slots_.push_back(BindSlot{b.name, rtl::Variant(), db::FieldType::Unknown,
                                                                db::ParamDir::Input, false, rtl::Variant()});
            markers_.push_back(idx);
            text += "?";
            pos = b.offset + b.length;
        }
        plain(pos, sql.size());
        text_ = text;
        Check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt_), SQL_HANDLE_DBC, dbc);
        SQLRETURN rc = SQLPrepare(stmt_, reinterpret_cast<SQLCHAR*>(text_.data()), static_cast<SQLINTEGER>(text_.size()));
        if (!SQL_SUCCEEDED(rc)) {
            int native = 0;
            std::string msg = Diagnostics(SQL_HANDLE_STMT, stmt_, &native);
            SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
            stmt_ = SQL_NULL_HSTMT;
            throw db::EDatabaseError(msg, native);
        }
    }

    ~OdbcStatement() override {
        if (stmt_ != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
    }

    std::vector<std::string> BindNames() const override {
        std::vector<std::string> out;
        for (const auto& s : slots_) out.push_back(s.name);
        return out;
    }

    void Bind(const std::string& name, const rtl::Variant& value, db::FieldType type, db::ParamDir dir) override {
        for (size_t i = 0; i < slots_.size(); ++i)
            if (SameText(slots_[i].name, name)) {
                Bind(static_cast<int>(i), value, type, dir);
                return;
            }
        throw db::EDatabaseError("Parameter '" + name + "' not found");
    }

    void Bind(int position, const rtl::Variant& value, db::FieldType type, db::ParamDir dir) override {
        if (position < 0 || position >= static_cast<int>(slots_.size()))
            throw db::EDatabaseError("Parameter index out of range: " + std::to_string(position));
        auto& s = slots_[position];
        s.value = value;
        s.type = type;
        s.dir = dir;
        s.bound = true;
    }

    void Execute() override {
        SQLFreeStmt(stmt_, SQL_CLOSE);
        SQLFreeStmt(stmt_, SQL_RESET_PARAMS);
        columns_.clear();
        row_.clear();
        buffers_.clear();
        buffers_.resize(markers_.size());
        for (size_t m = 0; m < markers_.size(); ++m) BindMarker(static_cast<SQLUSMALLINT>(m + 1), slots_[markers_[m]], buffers_[m]);
        SQLRETURN rc = SQLExecute(stmt_);
        if (rc != SQL_NO_DATA) Check(rc, SQL_HANDLE_STMT, stmt_);
        SQLLEN count = 0;
        if (SQL_SUCCEEDED(SQLRowCount(stmt_, &count))) rows_ = count;
        SQLSMALLINT ncols = 0;
        SQLNumResultCols(stmt_, &ncols);
        for (SQLSMALLINT i = 1; i <= ncols; ++i) {
            SQLCHAR name[512];
            SQLSMALLINT nameLen = 0, sqlType = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            Check(SQLDescribeCol(stmt_, i, name, sizeof name, &nameLen, &sqlType, &size, &digits, &nullable),
                  SQL_HANDLE_STMT, stmt_);
            db::ColumnInfo c;
            c.name = reinterpret_cast<char*>(name);
            c.type = TypeOfSql(sqlType, size, digits);
            if (c.type == db::FieldType::String) c.size = static_cast<int>(size);
            if (sqlType == SQL_NUMERIC || sqlType == SQL_DECIMAL) {
                c.precision = static_cast<int>(size);
                c.scale = digits;
            }
            c.nullable = nullable != SQL_NO_NULLS;
            columns_.push_back(c);
        }
        // Output values arrive with the execution (or after the result set).
        for (size_t m = 0; m < markers_.size(); ++m) {
            auto& s = slots_[markers_[m]];
            if (s.dir != db::ParamDir::Input) s.out = ReadOut(buffers_[m], s);
        }
    }

    const std::vector<db::ColumnInfo>& Columns() const override { return columns_; }

    bool Fetch() override {
        if (columns_.empty()) return false;
        SQLRETURN rc = SQLFetch(stmt_);
        if (rc == SQL_NO_DATA) return false;
        Check(rc, SQL_HANDLE_STMT, stmt_);
        row_.resize(columns_.size());
        for (size_t i = 0; i < columns_.size(); ++i) row_[i] = Read(static_cast<SQLUSMALLINT>(i + 1), columns_[i].type);
        return true;
    }

    rtl::Variant Value(int column) const override {
        if (column < 0 || column >= static_cast<int>(row_.size())) return rtl::Null();
        return row_[column];
    }

    int64_t RowsAffected() const override { return rows_; }

    rtl::Variant OutValue(const std::string& name) const override {
        for (const auto& s : slots_)
            if (SameText(s.name, name)) return s.out;
        return rtl::Null();
    }

private:
    struct Buffer {
        std::vector<char> data;
        SQLLEN indicator = 0;
        SQLSMALLINT ctype = SQL_C_CHAR;
    };

    void BindMarker(SQLUSMALLINT n, const BindSlot& s, Buffer& b) {
        db::FieldType t = s.type;
        const rtl::Variant& v = s.value;
        if (t == db::FieldType::Unknown) {
            switch (v.Type()) {
                case rtl::VarType::Integer: t = db::FieldType::Integer; break;
                case rtl::VarType::Float: t = db::FieldType::Float; break;
                case rtl::VarType::Currency: t = db::FieldType::Currency; break;
                case rtl::VarType::Boolean: t = db::FieldType::Boolean; break;
                case rtl::VarType::DateTime: t = db::FieldType::DateTime; break;
                case rtl::VarType::Blob: t = db::FieldType::Blob; break;
                default: t = db::FieldType::String; break;
            }
        }
        const bool isNull = v.IsNullOrEmpty() || s.dir == db::ParamDir::Output || s.dir == db::ParamDir::Result;
        SQLSMALLINT io = s.dir == db::ParamDir::Input                                                 ? SQL_PARAM_INPUT
                         : s.dir == db::ParamDir::InputOutput                                         ? SQL_PARAM_INPUT_OUTPUT
                                                                                                      : SQL_PARAM_OUTPUT;
        const bool out = io != SQL_PARAM_INPUT;
        SQLSMALLINT sqlType = SQL_VARCHAR;
        SQLULEN colSize = 0;
        SQLSMALLINT digits = 0;
        switch (t) {
            case db::FieldType::Integer:
            case db::FieldType::Boolean: {
                b.ctype = SQL_C_SBIGINT;
                sqlType = SQL_BIGINT;
                int64_t x = isNull ? 0 : (t == db::FieldType::Boolean ? (v.AsBoolean() ? 1 : 0) : v.AsInteger());
                b.data.resize(sizeof x);
                std::memcpy(b.data.data(), &x, sizeof x);
                b.indicator = isNull ? SQL_NULL_DATA : 0;
                break;
            }
            case db::FieldType::Float:
            case db::FieldType::Currency: {
                b.ctype = SQL_C_DOUBLE;
                sqlType = SQL_DOUBLE;
                double x = isNull ? 0 : v.AsFloat();
                b.data.resize(sizeof x);
                std::memcpy(b.data.data(), &x, sizeof x);
                b.indicator = isNull ? SQL_NULL_DATA : 0;
                colSize = 15;
                break;
            }
            case db::FieldType::Date:
            case db::FieldType::DateTime:
            case db::FieldType::Time: {
                b.ctype = SQL_C_TYPE_TIMESTAMP;
                sqlType = SQL_TYPE_TIMESTAMP;
                SQL_TIMESTAMP_STRUCT ts = isNull ? SQL_TIMESTAMP_STRUCT{} : ToTimestamp(v.AsDateTime());
                b.data.resize(sizeof ts);
                std::memcpy(b.data.data(), &ts, sizeof ts);
                b.indicator = isNull ? SQL_NULL_DATA : 0;
                colSize = 23;
                digits = 3;
                break;
            }
            case db::FieldType::Blob: {
                b.ctype = SQL_C_BINARY;
                sqlType = SQL_LONGVARBINARY;
                if (!isNull) {
                    if (v.Type() == rtl::VarType::Blob) {
                        const auto& bytes = v.AsBytes();
                        b.data.assign(bytes.begin(), bytes.end());
                    } else {
                        std::string str = v.AsString();
                        b.data.assign(str.begin(), str.end());
                    }
                }
                b.indicator = isNull ? SQL_NULL_DATA : static_cast<SQLLEN>(b.data.size());
                colSize = b.data.size() ? b.data.size() : 1;
                if (out && b.data.size() < 8000) b.data.resize(8000);
                break;
            }
            default: {
                b.ctype = SQL_C_CHAR;
                sqlType = t == db::FieldType::Memo ? SQL_LONGVARCHAR : SQL_VARCHAR;
                std::string str = isNull ? std::string() : v.AsString();
                b.data.assign(str.begin(), str.end());
                b.indicator = isNull ? SQL_NULL_DATA : static_cast<SQLLEN>(str.size());
                colSize = str.size() ? str.size() : 1;
                if (out) {
                    if (b.data.size() < 8000) b.data.resize(8000);
                    colSize = 8000;
                }
                b.data.push_back('\0');
                break;
            }
        }
        SQLRETURN rc = SQLBindParameter(stmt_, n, io, b.ctype, sqlType, colSize, digits, b.data.data(),
                                        static_cast<SQLLEN>(b.data.size()), &b.indicator);
        Check(rc, SQL_HANDLE_STMT, stmt_);
    }

    rtl::Variant ReadOut(const Buffer& b, const BindSlot&) const {
        if (b.indicator == SQL_NULL_DATA) return rtl::Null();
        switch (b.ctype) {
            case SQL_C_SBIGINT: {
                int64_t x;
                std::memcpy(&x, b.data.data(), sizeof x);
                return rtl::Variant(static_cast<long long>(x));
            }
            case SQL_C_DOUBLE: {
                double x;
                std::memcpy(&x, b.data.data(), sizeof x);
                return rtl::Variant(x);
            }
            case SQL_C_TYPE_TIMESTAMP: {
                SQL_TIMESTAMP_STRUCT ts;
                std::memcpy(&ts, b.data.data(), sizeof ts);
                return rtl::Variant::FromDateTime(FromTimestamp(ts));
            }
            case SQL_C_BINARY: {
                size_t n = std::min(static_cast<size_t>(b.indicator), b.data.size());
                return rtl::Variant(rtl::Bytes(b.data.begin(), b.data.begin() + n));
            }
            default: {
                size_t n = std::min(static_cast<size_t>(b.indicator), b.data.size());
                return rtl::Variant(std::string(b.data.data(), n));
            }
        }
    }

    // Text or bytes in pieces until the driver has no more.
    bool ReadLong(SQLUSMALLINT col, SQLSMALLINT ctype, std::string& out) {
        out.clear();
        char buf[8192];
        for (;;) {
            SQLLEN ind = 0;
            SQLRETURN rc = SQLGetData(stmt_, col, ctype, buf, sizeof buf, &ind);
            if (rc == SQL_NO_DATA) break;
            Check(rc, SQL_HANDLE_STMT, stmt_);
            if (ind == SQL_NULL_DATA) return false;
            size_t room = ctype == SQL_C_CHAR ? sizeof buf - 1 : sizeof buf;
            size_t got = (ind == SQL_NO_TOTAL || static_cast<size_t>(ind) > room) ? room : static_cast<size_t>(ind);
            out.append(buf, got);
            if (rc == SQL_SUCCESS) break;
        }
        return true;
    }

    rtl::Variant Read(SQLUSMALLINT col, db::FieldType type) {
        SQLLEN ind = 0;
        switch (type) {
            case db::FieldType::Integer: {
                SQLBIGINT x = 0;
                Check(SQLGetData(stmt_, col, SQL_C_SBIGINT, &x, 0, &ind), SQL_HANDLE_STMT, stmt_);
                if (ind == SQL_NULL_DATA) return rtl::Null();
                return rtl::Variant(static_cast<long long>(x));
            }
            case db::FieldType::Boolean: {
                SQLBIGINT x = 0;
                Check(SQLGetData(stmt_, col, SQL_C_SBIGINT, &x, 0, &ind), SQL_HANDLE_STMT, stmt_);
                if (ind == SQL_NULL_DATA) return rtl::Null();
                return rtl::Variant(x != 0);
            }
            case db::FieldType::Float:
            case db::FieldType::Currency: {
                double x = 0;
                Check(SQLGetData(stmt_, col, SQL_C_DOUBLE, &x, 0, &ind), SQL_HANDLE_STMT, stmt_);
                if (ind == SQL_NULL_DATA) return rtl::Null();
                if (type == db::FieldType::Currency) return rtl::Variant(rtl::Currency::FromDouble(x));
                return rtl::Variant(x);
            }
            case db::FieldType::Date:
            case db::FieldType::DateTime:
            case db::FieldType::Time: {
                SQL_TIMESTAMP_STRUCT ts{};
                SQLRETURN rc = SQLGetData(stmt_, col, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &ind);
                Check(rc, SQL_HANDLE_STMT, stmt_);
                if (ind == SQL_NULL_DATA) return rtl::Null();
                rtl::TDateTime dt = FromTimestamp(ts);
                if (type == db::FieldType::Time) dt -= std::floor(dt);
                return rtl::Variant::FromDateTime(dt);
            }
            case db::FieldType::Blob: {
                std::string s;
                if (!ReadLong(col, SQL_C_BINARY, s)) return rtl::Null();
                return rtl::Variant(rtl::Bytes(s.begin(), s.end()));
            }
            default: {
                std::string s;
                if (!ReadLong(col, SQL_C_CHAR, s)) return rtl::Null();
                return rtl::Variant(std::move(s));
            }
        }
    }

    SQLHSTMT stmt_ = SQL_NULL_HSTMT;
    std::string text_;
    std::vector<BindSlot> slots_;
    std::vector<size_t> markers_;  // slot of each "?"
    std::vector<Buffer> buffers_;
    std::vector<db::ColumnInfo> columns_;
    std::vector<rtl::Variant> row_;
    int64_t rows_ = 0;
};

class OdbcConnection : public db::Connection {
public:
    explicit OdbcConnection(std::string connectionString) : cs_(std::move(connectionString)) {
        Check(SQLAllocHandle(SQL_HANDLE_DBC, Environment(), &dbc_), SQL_HANDLE_ENV, Environment());
        SQLCHAR outStr[1024];
        SQLSMALLINT outLen = 0;
        SQLRETURN rc = SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(cs_.data()),
                                        static_cast<SQLSMALLINT>(cs_.size()), outStr, sizeof outStr, &outLen,
                                        SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc)) {
            int native = 0;
            std::string msg = Diagnostics(SQL_HANDLE_DBC, dbc_, &native);
            SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
            dbc_ = SQL_NULL_HDBC;
            // The connection string may hold a password: it is not repeated.
            throw db::EDatabaseError("Cannot connect through ODBC: " + msg, native);
        }
    }

    ~OdbcConnection() override {
        if (dbc_ == SQL_NULL_HDBC) return;
        if (inTx_) SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
        SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    }

    std::unique_ptr<db::Statement> Prepare(const std::string& sql) override {
        try {
            return std::make_unique<OdbcStatement>(dbc_, sql);
        } catch (db::EDatabaseError& e) {
            last_ = e.Message;
            throw;
        }
    }

    void StartTransaction() override {
        if (inTx_) throw db::EDatabaseError("A transaction is already active");
        Check(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
              SQL_HANDLE_DBC, dbc_);
        inTx_ = true;
    }

    void Commit() override { End(SQL_COMMIT); }
    void Rollback() override { End(SQL_ROLLBACK); }
    bool InTransaction() const override { return inTx_; }

    std::unique_ptr<db::Connection> NewSession() override { return std::make_unique<OdbcConnection>(cs_); }
    std::string DriverName() const override { return "ODBC"; }
    std::string LastError() const override { return last_; }

private:
    void End(SQLSMALLINT how) {
        if (!inTx_) return;  // autocommit already wrote everything
        SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, how);
        inTx_ = false;
        SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        Check(rc, SQL_HANDLE_DBC, dbc_);
    }

    std::string cs_;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool inTx_ = false;
    std::string last_;
};

std::string Param(const db::ConnectionParams& p, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        auto it = p.find(k);
        if (it != p.end() && !it->second.empty()) return it->second;
    }
    return "";
}

// Values holding ';' or braces are wrapped in braces, as ODBC wants.
std::string Attr(const std::string& key, const std::string& value) {
    if (value.find_first_of(";{}") == std::string::npos) return key + "=" + value + ";";
    std::string v;
    for (char c : value) {
        v += c;
        if (c == '}') v += '}';
    }
    return key + "={" + v + "};";
}

}  // namespace

std::unique_ptr<db::Connection> Open(const db::ConnectionParams& params) {
    std::string cs = Param(params, {"CONNECTION STRING", "CONNECTIONSTRING", "ODBC CONNECT"});
    if (cs.empty()) {
        std::string dsn = Param(params, {"DSN", "ODBC DSN", "DATASOURCE", "SERVER NAME"});
        if (dsn.empty()) throw db::EDatabaseError("ODBC: no CONNECTION STRING or DSN given");
        cs = Attr("DSN", dsn);
        std::string user = Param(params, {"USER NAME", "USER", "UID"});
        std::string pwd = Param(params, {"PASSWORD", "PWD"});
        if (!user.empty()) cs += Attr("UID", user);
        if (!pwd.empty()) cs += Attr("PWD", pwd);
    }
    return std::make_unique<OdbcConnection>(cs);
}

void Register() { db::RegisterDriver("ODBC", &Open); }

namespace {
// In the platform library this module is linked whole, so the driver is
// there as soon as the library is loaded.
const bool registered = (Register(), true);
}  // namespace

}  // namespace odbc
