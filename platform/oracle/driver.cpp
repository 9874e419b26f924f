// The "ORACLE" driver of the dataset layer: db::Connection and
// db::Statement over a stand-in session, plus the SQL functions through
// which package routines and table functions are called from SQL.
#include "platform/oracle/driver.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "platform/db/bind_names.h"
#include "platform/oracle/engine.h"
#include "platform/oracle/template.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace ora {

namespace {

rtl::Variant ArgValue(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: return rtl::Null();
        case SQLITE_INTEGER: return rtl::Variant(static_cast<long long>(sqlite3_value_int64(v)));
        case SQLITE_FLOAT: return rtl::Variant(sqlite3_value_double(v));
        case SQLITE_BLOB: {
            const uint8_t* p = static_cast<const uint8_t*>(sqlite3_value_blob(v));
            return rtl::Variant(rtl::Bytes(p, p + sqlite3_value_bytes(v)));
        }
        default:
            return rtl::Variant(std::string(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    }
}

void SetResult(sqlite3_context* ctx, const rtl::Variant& v) {
    switch (v.Type()) {
        case rtl::VarType::Empty:
        case rtl::VarType::Null: sqlite3_result_null(ctx); break;
        case rtl::VarType::Integer:
        case rtl::VarType::Boolean: sqlite3_result_int64(ctx, v.AsInteger()); break;
        case rtl::VarType::Float:
        case rtl::VarType::DateTime:
        case rtl::VarType::Currency: sqlite3_result_double(ctx, v.AsFloat()); break;
        case rtl::VarType::String: {
            std::string s = v.AsString();
            if (s.empty()) sqlite3_result_null(ctx);
            else sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            break;
        }
        case rtl::VarType::Blob: {
            const rtl::Bytes& b = v.AsBytes();
            sqlite3_result_blob(ctx, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        }
    }
}

struct RoutineCall {
    Conn* conn;
    const RoutineDef* def;
};

void CallRoutine(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* rc = static_cast<RoutineCall*>(sqlite3_user_data(ctx));
    try {
        std::vector<rtl::Variant> args;
        for (int i = 0; i < argc; ++i) args.push_back(ArgValue(argv[i]));
        while (args.size() < rc->def->params.size()) args.push_back(rtl::Null());
        SetResult(ctx, rc->def->fn(*rc->conn, args));
    } catch (const rtl::Exception& e) {
        sqlite3_result_error(ctx, e.Message.c_str(), -1);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// ora_link_call(link, routine, args...): a function called through a
// database link, run with the session behind that link.
void CallLinkedRoutine(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Conn* conn = static_cast<Conn*>(sqlite3_user_data(ctx));
    try {
        const std::string link = ArgValue(argv[0]).AsString();
        const std::string name = ArgValue(argv[1]).AsString();
        std::vector<rtl::Variant> args;
        for (int i = 2; i < argc; ++i) args.push_back(ArgValue(argv[i]));
        const RoutineDef* def = FindRoutine(name, args.size());
        if (!def || !def->isFunction)
            throw db::EDatabaseError("ORA-00904: \"" + name + "\": invalid identifier", 904);
        while (args.size() < def->params.size()) args.push_back(rtl::Null());
        Conn::LinkScopeGuard behind(*conn, link);
        SetResult(ctx, def->fn(*conn, args));
    } catch (const rtl::Exception& e) {
        sqlite3_result_error(ctx, e.Message.c_str(), -1);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void JsonValue(std::string& out, const rtl::Variant& v) {
    switch (v.Type()) {
        case rtl::VarType::Empty:
        case rtl::VarType::Null: out += "null"; break;
        case rtl::VarType::Integer:
        case rtl::VarType::Boolean: out += std::to_string(v.AsInteger()); break;
        case rtl::VarType::Float:
        case rtl::VarType::DateTime:
        case rtl::VarType::Currency: {
            char buf[40];
            snprintf(buf, sizeof buf, "%.17g", v.AsFloat());
            out += buf;
            break;
        }
        default: {
            std::string s = v.AsString();
            if (s.empty()) {
                out += "null";
                break;
            }
            out += '"';
            for (unsigned char c : s) {
                if (c == '"' || c == '\\') {
                    out += '\\';
                    out += static_cast<char>(c);
                } else if (c < 0x20) {
                    char buf[8];
                    snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
            }
            out += '"';
        }
    }
}

void CallTableFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Conn* conn = static_cast<Conn*>(sqlite3_user_data(ctx));
    try {
        std::string name(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
        const TableFunctionDef* tf = FindTableFunction(name);
        if (!tf) throw db::EDatabaseError("ORA-00904: \"" + name + "\": invalid identifier", 904);
        std::vector<rtl::Variant> args;
        for (int i = 1; i < argc; ++i) args.push_back(ArgValue(argv[i]));
        TableResult r = tf->fn(*conn, args);
        std::string json = "[";
        for (size_t i = 0; i < r.rows.size(); ++i) {
            json += i ? ",[" : "[";
            for (size_t k = 0; k < tf->columns.size(); ++k) {
                if (k) json += ",";
                JsonValue(json, k < r.rows[i].size() ? r.rows[i][k] : rtl::Null());
            }
            json += "]";
        }
        json += "]";
        sqlite3_result_text(ctx, json.data(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
    } catch (const rtl::Exception& e) {
        sqlite3_result_error(ctx, e.Message.c_str(), -1);
    }
}

}  // namespace

void Conn::RegisterRoutineFunctions() {
    registryGeneration_ = RegistryGeneration();
    for (const RoutineDef* def : AllRoutines()) {
        if (!def->isFunction) continue;
        std::string fname = SqlFunctionName(def->name);
        for (size_t n = def->MinArgs(); n <= def->params.size(); ++n) {
            auto* rc = new RoutineCall{this, def};
            sqlite3_create_function_v2(db_, fname.c_str(), static_cast<int>(n), SQLITE_UTF8, rc, CallRoutine, nullptr,
                                       nullptr, [](void* p) { delete static_cast<RoutineCall*>(p); });
        }
    }
    sqlite3_create_function_v2(db_, "ora_tf", -1, SQLITE_UTF8, this, CallTableFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db_, "ora_link_call", -1, SQLITE_UTF8, this, CallLinkedRoutine, nullptr, nullptr,
                               nullptr);
}

namespace {

db::FieldType FieldTypeOf(const ColumnMeta& m) {
    switch (m.Kind()) {
        case VT::Date: return db::FieldType::DateTime;
        case VT::Text: return db::FieldType::String;
        case VT::Lob: return db::FieldType::Memo;
        case VT::Blob: return db::FieldType::Blob;
        default:
            if (m.precision > 0 && m.precision <= 18 && m.scale == 0) return db::FieldType::Integer;
            return db::FieldType::Float;
    }
}

db::FieldType FieldTypeOf(VT t) {
    switch (t) {
        case VT::Date: return db::FieldType::DateTime;
        case VT::Text: return db::FieldType::String;
        case VT::Lob: return db::FieldType::Memo;
        case VT::Blob: return db::FieldType::Blob;
        case VT::Number: return db::FieldType::Float;
        default: return db::FieldType::Unknown;
    }
}

}  // namespace

// A query's columns as the dataset layer reads them, with the stand-in's
// kind of each and, per column, its entry in the translation's lobColumns
// (-1 for none).
struct CursorDescription {
    std::vector<db::ColumnInfo> columns;
    std::vector<VT> types;
    std::vector<int> lobs;
    // The columns nothing but the first row could type (an expression with
    // no column behind it), with the type that row gave: the description
    // holds for a later run whose first row gives the same.
    std::vector<std::pair<int, db::FieldType>> fromRow;
};

namespace {

class OraStatement : public db::Statement {
public:
    OraStatement(std::shared_ptr<Conn> conn, std::shared_ptr<const db::BindLayout> layout,
                 std::shared_ptr<std::string> lastError)
        : conn_(std::move(conn)),
          layout_(std::move(layout)),
          sql_(layout_->text),
          lastError_(lastError),
          names_(layout_->names),
          upper_(layout_->upper),
          place_(layout_->place) {
        bound_.assign(names_.size(), nullptr);
    }
    ~OraStatement() override {
        Close();
        ReleaseDml();
    }

    std::vector<std::string> BindNames() const override { return names_; }
    const std::vector<std::string>* HeldBindNames() const override { return &names_; }

    void Bind(const std::string& name, const rtl::Variant& value, db::FieldType type, db::ParamDir dir) override {
        std::string up = rtl::AsciiUpperCase(name);
        auto at = place_.find(up);
        if (at != place_.end()) {
            Bind(at->second, value, type, dir);
            return;
        }
        // A name the text does not hold: kept by name, as the blocks read them.
        files_.erase(up);
        extras_[std::move(up)] = BindFrom(value, type, dir);
    }

    bool BindFile(const std::string& name, const std::string& path) override {
        std::string up = rtl::AsciiUpperCase(name);
        files_[up] = path;
        auto at = place_.find(up);
        if (at == place_.end()) {
            extras_[std::move(up)] = rtl::Null();
        } else {
            bound_[at->second] = &(Owned(at->second) = rtl::Null());
        }
        return true;
    }

    void Bind(int position, const rtl::Variant& value, db::FieldType type, db::ParamDir dir) override {
        if (position < 0 || position >= static_cast<int>(names_.size()))
            throw db::EDatabaseError("ORA-01036: illegal variable name/number", 1036);
        if (!files_.empty()) files_.erase(upper_[position]);
        rtl::Variant& v = Owned(position);
        if (dir == db::ParamDir::Output || value.IsEmpty()) {
            v = rtl::Null();
        } else if (IsDateText(value, type)) {
            v = BindFrom(value, type, dir);
        } else {
            v = value;
        }
        bound_[position] = &v;
    }

    // Read where it stands by the run, which copies what it binds; a value
    // the statement would change is kept as Bind keeps it.
    void BindKept(int position, const rtl::Variant& value, db::FieldType type, db::ParamDir dir) override {
        if (position < 0 || position >= static_cast<int>(names_.size()) || !files_.empty() ||
            dir == db::ParamDir::Output || value.IsEmpty() || IsDateText(value, type))
            return Bind(position, value, type, dir);
        bound_[position] = &value;
        keptBinds_ = true;
    }

    // The caller's values (BindKept) are theirs again once the run ends.
    void Execute() override {
        try {
            Run();
        } catch (...) {
            if (keptBinds_) ForgetKeptBinds();
            throw;
        }
        if (keptBinds_) ForgetKeptBinds();
    }

    void Run() {
        Close();
        desc_.reset();
        rows_ = 0;
        try {
            conn_->FinishHeld();
            if (!files_.empty()) {
                rows_ = conn_->RunWithFiles(sql_, BindMap(), files_);
                return;
            }
            // A text the session keeps ran as a query or a write: only the
            // others are looked at for a block.
            Conn::KnownText* kept = layout_->kept ? conn_->FindKnownText(layout_.get()) : nullptr;
            if (!kept && IsBlock()) {
                out_ = BindMap();
                RunBlock(*conn_, sql_, out_);
                return;
            }
            conn_->OpenCompanion();
            if (!known_ && kept) {
                known_ = kept->tr;
                stamp_ = kept->stamp;
            }
            const Conn::TranslationStamp before = stamp_;
            auto tr = conn_->Translate(sql_, known_, stamp_);
            if (layout_->kept && (!kept || tr != kept->tr || stamp_.generation != before.generation ||
                                  stamp_.registry != before.registry)) {
                conn_->KeepKnownText(layout_, tr, stamp_);
                kept = conn_->FindKnownText(layout_.get());
            }
            known_ = tr;
            if (tr->kind == TK::Dml && tr->sql.size() == 1) {
                rows_ = RunDml(*tr);
                return;
            }
            if (tr->kind != TK::Query) {
                // Only a block writes its binds back, and blocks ran above.
                rows_ = conn_->RunText(sql_, BindMap(), nullptr);
                return;
            }
            if (tr->forUpdate) conn_->TakeWriteLock(tr->lockWait < 0 ? Conn::kLockWaitMs : tr->lockWait * 1000);
            tr_ = tr;
            // The cursor's form leaves large BLOBs in their rows (Lob).
            const std::string& sql = tr->lobSql.empty() ? tr->sql.back() : tr->lobSql;
            if (!tr->forUpdate && tr->sql.size() == 1) run_ = conn_->CursorConn(sql, kept ? &kept->alone : nullptr);
            if (!run_) run_ = conn_;
            st_ = run_->CheckoutQuery(sql, kept ? &kept->slot : nullptr);
            slot_ = kept ? kept->slot : Conn::CacheSlot{};
            stSql_ = &sql;
            const int n = std::min(sqlite3_bind_parameter_count(st_), static_cast<int>(tr->binds.size()));
            const std::vector<int>& places = PlacesFor(*tr);
            for (int i = 0; i < n; ++i) BindValue(st_, i + 1, PlacedValue(*tr, places, i));
            Step();
            Describe();
        } catch (const db::EDatabaseError& e) {
            Close();
            *lastError_ = e.Message;
            throw;
        }
    }

    const std::vector<db::ColumnInfo>& Columns() const override {
        static const std::vector<db::ColumnInfo> none;
        return desc_ ? desc_->columns : none;
    }
    // A description, once made, is never changed: a run that describes
    // otherwise makes another.
    std::shared_ptr<const void> ColumnsKeeper() const override { return desc_; }

    bool Fetch() override {
        if (!st_) return false;
        if (pending_) {
            pending_ = false;
            onRow_ = true;
            return true;
        }
        if (!onRow_) return false;
        Step();
        if (pending_) {
            pending_ = false;
            onRow_ = true;
            return true;
        }
        return false;
    }

    rtl::Variant Value(int column) const override {
        if (!st_ || !desc_ || !onRow_ || column < 0 || column >= static_cast<int>(desc_->types.size()))
            throw db::EDatabaseError("ORA-01002: fetch out of sequence", 1002);
        if (ByReference(column)) {
            rtl::Bytes bytes;
            Lob(column)->Stream([&](const char* p, size_t n) { bytes.insert(bytes.end(), p, p + n); });
            return rtl::Variant(std::move(bytes));
        }
        return ReadValue(st_, column, desc_->types[column]);
    }

    // What ReadValue gives, without a Variant, for the values that need no
    // conversion (numbers in text columns go through Value).
    bool ValueRaw(int column, db::RawValue& out) const override {
        if (!st_ || !desc_ || !onRow_ || column < 0 || column >= static_cast<int>(desc_->types.size())) return false;
        return ReadRaw(column, out);
    }

    // A whole row in one call: a wide list reads every column of every row.
    void RowRaw(db::RawValue* out, int count) const override {
        const int n = st_ && desc_ && onRow_ ? std::min(count, static_cast<int>(desc_->types.size())) : 0;
        for (int c = 0; c < n; ++c)
            if (!ReadRaw(c, out[c])) out[c].type = rtl::VarType::Empty;
        for (int c = n; c < count; ++c) out[c].type = rtl::VarType::Empty;
    }

    std::shared_ptr<db::LobSource> Lob(int column) const override {
        if (!ByReference(column)) return nullptr;
        const LobColumn& c = tr_->lobColumns[static_cast<size_t>(desc_->lobs[column])];
        return run_->StoredBlob(c.table, c.column, sqlite3_column_int64(st_, RowidColumn(column)));
    }

    bool HoldOpen(std::function<void()> finish) override {
        if (!st_) return !finish;
        if (!finish) {
            conn_->LetGo(this);
            return true;
        }
        // On the companion the cursor holds nothing the session waits for.
        if (run_ != conn_) return true;
        if (!conn_->ReadersLeaveWritersFree()) return false;
        conn_->Hold(this, std::move(finish));
        return true;
    }

    int64_t RowsAffected() const override { return rows_; }

    rtl::Variant OutValue(const std::string& name) const override {
        auto it = out_.find(rtl::AsciiUpperCase(name));
        return it == out_.end() ? rtl::Null() : it->second;
    }

private:
    // A value as the statement keeps it: an output's or an empty one as null,
    // a date given as text read as a date.
    static rtl::Variant BindFrom(const rtl::Variant& value, db::FieldType type, db::ParamDir dir) {
        rtl::Variant v = value;
        if (dir == db::ParamDir::Output) v = rtl::Null();
        if ((type == db::FieldType::Date || type == db::FieldType::DateTime || type == db::FieldType::Time) &&
            v.Type() == rtl::VarType::String && !v.AsString().empty()) {
            try {
                v = rtl::Variant::FromDateTime(v.AsDateTime());
            } catch (const rtl::Exception&) {
            }
        }
        if (v.IsEmpty()) v = rtl::Null();
        return v;
    }

    // The value bound under an upper-case name; ORA-01008 when none is.
    const rtl::Variant& BoundValue(const std::string& up) const {
        auto at = place_.find(up);
        if (at != place_.end() && bound_[at->second]) return *bound_[at->second];
        auto it = extras_.find(up);
        if (it == extras_.end()) throw db::EDatabaseError("ORA-01008: not all variables bound", 1008);
        return it->second;
    }

    // Where each of the translation's binds stands among the text's.
    const std::vector<int>& PlacesFor(const Translation& tr) const {
        std::shared_ptr<const std::vector<int>> places = tr.bindPlaces.load();
        if (!places) {
            auto made = std::make_shared<std::vector<int>>();
            for (const std::string& up : tr.binds) {
                auto at = place_.find(up);
                made->push_back(at == place_.end() ? -1 : at->second);
            }
            // Set once, never replaced: the translation holds them while it lives.
            if (tr.bindPlaces.compare_exchange_strong(places, made)) places = std::move(made);
        }
        return *places;
    }

    // The value of the translation's bind `i`, found at its place.
    const rtl::Variant& PlacedValue(const Translation& tr, const std::vector<int>& places, int i) const {
        const int at = places[static_cast<size_t>(i)];
        return at >= 0 && bound_[static_cast<size_t>(at)] ? *bound_[static_cast<size_t>(at)]
                                                          : BoundValue(tr.binds[static_cast<size_t>(i)]);
    }

    // Every bind by upper-case name, for the runs that read them so (blocks,
    // files, statements of several steps).
    std::map<std::string, rtl::Variant>& BindMap() {
        binds_ = extras_;
        for (size_t i = 0; i < names_.size(); ++i)
            if (bound_[i]) binds_[upper_[i]] = *bound_[i];
        return binds_;
    }

    // A single-step INSERT, UPDATE or DELETE: its SQLite statement is kept
    // checked out between runs, and each run binds the values where the
    // translation places them, found once for the translation.
    int64_t RunDml(const Translation& tr) {
        const std::string& text = tr.sql.front();
        if (dmlSt_ && dmlText_ != text) ReleaseDml();
        if (!dmlSt_) {
            dmlSt_ = conn_->CheckoutQuery(text);
            dmlText_ = text;
        } else if (const auto& watch = conn_->GetStore().watch) {
            watch(text);
        }
        const std::vector<int>& places = PlacesFor(tr);
        sqlite3_stmt* st = dmlSt_;
        // Reset on every way out: the statement holds no lock and no row.
        rtl::ScopeExit reset([st] { sqlite3_reset(st); });
        const int n = std::min(sqlite3_bind_parameter_count(st), static_cast<int>(tr.binds.size()));
        // The values stay as they are until the next run binds again (a Bind
        // comes only between runs), so SQLite reads them where they stand.
        for (int i = 0; i < n; ++i) BindValue(st, i + 1, PlacedValue(tr, places, i), true);
        for (;;) {
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) continue;
            if (rc == SQLITE_DONE) return sqlite3_stmt_readonly(st) ? 0 : sqlite3_changes(conn_->Db());
            ThrowSqlite(conn_->Db(), rc, text);
        }
    }

    void ReleaseDml() {
        if (!dmlSt_) return;
        conn_->ReturnQuery(dmlText_, std::exchange(dmlSt_, nullptr));
    }

    bool ReadRaw(int column, db::RawValue& out) const {
        const VT type = desc_->types[column];
        out.byReference = false;
        if (!desc_->lobs.empty() && ByReference(column)) {
            out.type = rtl::VarType::Blob;
            out.byReference = true;
            out.text = nullptr;
            out.size = 0;
            return true;
        }
        // The column's value once, then read through it: each column call
        // looks the column up again, which a long list pays on every value.
        sqlite3_value* value = sqlite3_column_value(st_, column);
        switch (sqlite3_value_type(value)) {
            case SQLITE_NULL: out.type = rtl::VarType::Null; return true;
            case SQLITE_INTEGER:
                if (type == VT::Text || type == VT::Lob) return false;
                if (type == VT::Date) {
                    out.type = rtl::VarType::DateTime;
                    out.real = sqlite3_value_double(value);
                    return true;
                }
                out.type = rtl::VarType::Integer;
                out.integer = sqlite3_value_int64(value);
                return true;
            case SQLITE_FLOAT:
                out.type = type == VT::Date ? rtl::VarType::DateTime : rtl::VarType::Float;
                out.real = sqlite3_value_double(value);
                return true;
            case SQLITE_BLOB:
                out.type = rtl::VarType::Blob;
                out.text = static_cast<const char*>(sqlite3_value_blob(value));
                out.size = static_cast<size_t>(sqlite3_value_bytes(value));
                return true;
            default:
                out.type = rtl::VarType::String;
                out.text = reinterpret_cast<const char*>(sqlite3_value_text(value));
                out.size = static_cast<size_t>(sqlite3_value_bytes(value));
                return true;
        }
    }

    void Step() {
        int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) {
            pending_ = true;
            onRow_ = false;
            UnderWay(true);
        } else if (rc == SQLITE_DONE) {
            pending_ = false;
            onRow_ = false;
            UnderWay(false);
        } else {
            UnderWay(false);
            std::string sql = tr_ ? tr_->sql.back() : sql_;
            try {
                ThrowSqlite(run_->Db(), rc, sql);
            } catch (const db::EDatabaseError& e) {
                *lastError_ = e.Message;
                throw;
            }
        }
    }

    // The result column after the select list that gives the rowid of a
    // large value of `column`, or -1.
    int RowidColumn(int column) const {
        if (!desc_ || column < 0 || column >= static_cast<int>(desc_->lobs.size()) || desc_->lobs[column] < 0) return -1;
        return static_cast<int>(desc_->types.size()) + desc_->lobs[column];
    }
    bool ByReference(int column) const {
        const int r = RowidColumn(column);
        return r >= 0 && onRow_ && sqlite3_column_type(st_, r) == SQLITE_INTEGER;
    }

    // The type the first row gives a column nothing else types.
    db::FieldType RowType(int column) const {
        if (!pending_) return db::FieldType::String;
        switch (sqlite3_column_type(st_, column)) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT: return db::FieldType::Float;
            case SQLITE_BLOB: return db::FieldType::Blob;
            default: return db::FieldType::String;
        }
    }

    // The columns as the dataset layer reads them. The same text always
    // describes the same way, so the description is kept with its
    // translation; one with columns typed by the first row holds while
    // the first row gives them the same types.
    void Describe() {
        if ((desc_ = tr_->cursorColumns.load())) {
            bool same = true;
            for (const auto& [column, type] : desc_->fromRow)
                if (RowType(column) != type) {
                    same = false;
                    break;
                }
            if (same) return;
        }
        auto made = std::make_shared<CursorDescription>();
        CursorDescription& d = *made;
        int n = sqlite3_column_count(st_);
        if (!tr_->lobSql.empty()) {
            n -= static_cast<int>(tr_->lobColumns.size());
            d.lobs.assign(static_cast<size_t>(n), -1);
            for (size_t k = 0; k < tr_->lobColumns.size(); ++k)
                if (tr_->lobColumns[k].item < n) d.lobs[static_cast<size_t>(tr_->lobColumns[k].item)] = static_cast<int>(k);
        }
        d.types.assign(n, VT::Unknown);
        const Catalog& cat = conn_->Cat();
        for (int i = 0; i < n; ++i) {
            db::ColumnInfo ci;
            ci.name = sqlite3_column_name(st_, i);
            const ColumnMeta* meta = nullptr;
            VT hint = VT::Unknown;
            // The translation knows every column when it could expand the
            // stars: match by position then, by name otherwise.
            if (static_cast<int>(tr_->columns.size()) == n && tr_->columns[i].name == ci.name) {
                hint = tr_->columns[i].type;
                meta = tr_->columns[i].meta;
            } else {
                for (auto& oc : tr_->columns)
                    if (oc.name == ci.name) {
                        hint = oc.type;
                        meta = oc.meta;
                        break;
                    }
            }
            if (!meta) {
                const char* t = sqlite3_column_table_name(st_, i);
                const char* c = sqlite3_column_origin_name(st_, i);
                if (t && c && (hint == VT::Unknown || std::string(sqlite3_column_name(st_, i)) == c)) {
                    if (const TableMeta* tm = cat.Find(t)) meta = tm->Find(c);
                }
            }
            if (meta) {
                ci.type = FieldTypeOf(*meta);
                ci.size = meta->Kind() == VT::Text ? meta->size : 0;
                ci.precision = meta->precision;
                ci.scale = meta->scale;
                ci.nullable = meta->nullable;
                d.types[i] = hint != VT::Unknown && hint != meta->Kind() ? hint : meta->Kind();
                if (d.types[i] != meta->Kind()) ci.type = FieldTypeOf(d.types[i]);
            } else if (hint != VT::Unknown) {
                ci.type = FieldTypeOf(hint);
                d.types[i] = hint;
            } else {
                ci.type = RowType(i);
                d.fromRow.emplace_back(i, ci.type);
            }
            d.columns.push_back(std::move(ci));
        }
        desc_ = made;
        tr_->cursorColumns.store(made);
    }

    // A cursor between its first row and its end holds its connection's
    // read transaction: the connection counts it.
    void UnderWay(bool on) {
        if (on == underWay_) return;
        underWay_ = on;
        run_->CursorUnderWay(on);
    }
    bool underWay_ = false;

    void Close() {
        conn_->LetGo(this);
        if (st_) {
            UnderWay(false);
            run_->ReturnQuery(*stSql_, st_, &slot_);
        }
        st_ = nullptr;
        run_.reset();
        pending_ = onRow_ = false;
    }

    std::shared_ptr<Conn> conn_;
    std::shared_ptr<Conn> run_;  // the connection the cursor st_ runs on (the session's or its companion)
    // The text and its distinct binds, shared by every statement on the text.
    std::shared_ptr<const db::BindLayout> layout_;
    const std::string& sql_;
    std::shared_ptr<std::string> lastError_;
    // An anonymous block: told from the text when first asked.
    bool IsBlock() {
        if (block_ < 0) block_ = IsBlockText(sql_) ? 1 : 0;
        return block_ == 1;
    }
    int block_ = -1;
    const std::vector<std::string>& names_;
    const std::vector<std::string>& upper_;               // names_ in upper case
    const std::unordered_map<std::string, int>& place_;  // each upper-case name's place in names_
    // The value bound to each of names_ (null: none), the statement's own
    // (values_, made at the first one) or, from BindKept, the caller's.
    std::vector<const rtl::Variant*> bound_;
    std::vector<rtl::Variant> values_;
    bool keptBinds_ = false;
    rtl::Variant& Owned(int position) {
        if (values_.empty()) values_.resize(names_.size());
        return values_[static_cast<size_t>(position)];
    }
    void ForgetKeptBinds() {
        keptBinds_ = false;
        if (values_.empty()) {
            std::fill(bound_.begin(), bound_.end(), nullptr);
            return;
        }
        for (size_t i = 0; i < bound_.size(); ++i)
            if (bound_[i] != &values_[i]) bound_[i] = nullptr;
    }
    static bool IsDateText(const rtl::Variant& value, db::FieldType type) {
        return (type == db::FieldType::Date || type == db::FieldType::DateTime || type == db::FieldType::Time) &&
               value.Type() == rtl::VarType::String && !value.TextRef().empty();
    }
    std::map<std::string, rtl::Variant> extras_;     // binds of names the text does not hold
    std::map<std::string, rtl::Variant> binds_;      // all of them by name (BindMap)
    std::map<std::string, std::string> files_;  // binds whose bytes come from a file, by upper-case name
    // The translation last run and the catalogue it was made under.
    std::shared_ptr<Translation> known_;
    Conn::TranslationStamp stamp_;
    // A single-step write's statement, held between runs (RunDml).
    sqlite3_stmt* dmlSt_ = nullptr;
    std::string dmlText_;
    std::map<std::string, rtl::Variant> out_;
    std::shared_ptr<Translation> tr_;
    sqlite3_stmt* st_ = nullptr;
    // The text st_ was prepared from, to hand it back: tr_'s, which stays
    // until the cursor is closed.
    const std::string* stSql_ = nullptr;
    Conn::CacheSlot slot_;  // where the cache held stSql_ when st_ was taken
    bool pending_ = false, onRow_ = false;
    std::shared_ptr<const CursorDescription> desc_;  // a query's, once it ran
    int64_t rows_ = 0;
};

class OraConnection : public OracleConnection {
public:
    explicit OraConnection(std::shared_ptr<Conn> c) : conn_(std::move(c)) {}

    std::unique_ptr<db::Statement> Prepare(const std::string& sql) override {
        return std::make_unique<OraStatement>(conn_, db::BindLayoutOf(sql), lastError_);
    }
    std::unique_ptr<db::Statement> PrepareText(const std::shared_ptr<const db::BindLayout>& text) override {
        return std::make_unique<OraStatement>(conn_, text, lastError_);
    }
    void StartTransaction() override {
        Guard([&] {
            conn_->FinishHeld();
            conn_->StartUserTxn();
        });
    }
    void Commit() override {
        Guard([&] {
            conn_->FinishHeld();
            conn_->CommitWork();
        });
    }
    void Rollback() override {
        Guard([&] {
            conn_->FinishHeld();
            conn_->RollbackWork();
        });
    }
    bool InTransaction() const override { return conn_->UserTxn(); }
    std::unique_ptr<db::Connection> NewSession() override {
        return std::make_unique<OraConnection>(std::make_shared<Conn>(conn_->StorePtr(), conn_->Params()));
    }
    std::string DriverName() const override { return "ORACLE"; }
    std::string LastError() const override { return *lastError_; }
    Session& GetSession() override { return *conn_; }
    std::string StorePath() const override { return conn_->GetStore().Path(); }
    db::ConnectionParams ConnectParams() const override { return {{"SERVER NAME", StorePath()}}; }

private:
    template <typename F>
    void Guard(F&& f) {
        try {
            f();
        } catch (const db::EDatabaseError& e) {
            *lastError_ = e.Message;
            throw;
        }
    }
    std::shared_ptr<Conn> conn_;
    std::shared_ptr<std::string> lastError_ = std::make_shared<std::string>();
};

std::string StorePathFrom(const db::ConnectionParams& params) {
    for (const char* k : {"PATH", "DATABASE", "DATABASE NAME", "STORE", "SERVER NAME"}) {
        auto it = params.find(k);
        if (it != params.end() && !it->second.empty()) return it->second;
    }
    return ":memory:";
}

}  // namespace

std::unique_ptr<OracleConnection> Connect(const std::string& path, const db::ConnectionParams& params) {
    auto store = OpenStoreFor(path);
    return std::make_unique<OraConnection>(std::make_shared<Conn>(store, params));
}

std::unique_ptr<OracleConnection> ConnectCopy(const std::string& path, const db::ConnectionParams& params,
                                              const std::string& storePath) {
    std::shared_ptr<Store> store;
    if (storePath.empty() || storePath == ":memory:") {
        store = OpenStoreFor(":memory:");
        CopyTemplateFile(path, store->Path());
    } else {
        if (access(storePath.c_str(), F_OK) == 0)
            throw db::EDatabaseError("ORA-01119: the store file already exists: " + storePath, 1119);
        CopyTemplateFile(path, storePath);
        store = OpenStoreFor(storePath);
    }
    auto conn = std::make_shared<Conn>(store, params);
    {
        // A named copy that cannot be used is not left behind.
        rtl::ScopeFail descarta([&] {
            conn.reset();
            store.reset();
            if (storePath.empty() || storePath == ":memory:") return;
            for (const char* suffix : {"", "-wal", "-shm"}) unlink((storePath + suffix).c_str());
        });
        FollowTemplateClock(*conn);
    }
    return std::make_unique<OraConnection>(conn);
}

void AttachDatabaseLink(OracleConnection& conn, const std::string& name, const std::string& path) {
    static_cast<Conn&>(conn.GetSession()).AttachLink(name, path);
}

void RegisterOracleDriver() {
    if (db::HasDriver("ORACLE")) return;
    db::RegisterDriver("ORACLE", [](const db::ConnectionParams& params) -> std::unique_ptr<db::Connection> {
        return Connect(StorePathFrom(params), params);
    });
}

namespace {
// The platform library registers the driver when it loads.
struct AutoRegister {
    AutoRegister() {
        try {
            RegisterOracleDriver();
        } catch (...) {
        }
    }
} autoRegister;
}  // namespace

}  // namespace ora
