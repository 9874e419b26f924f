// The routine registry: qualified names, arity overloads, and the SQL
// function each routine becomes on every connection.
#include "platform/oracle/packages.h"

#include <atomic>
#include <mutex>

#include "platform/db/driver.h"
#include "platform/oracle/lexer.h"
#include "platform/oracle/session.h"
#include "platform/rtl/strings.h"

namespace ora {

namespace {
// Keeps the routines and table functions that C++ code registers, and answers lookups by name and
// argument count. Registration builds a definition with its names in upper case, stores it under
// the registry's mutex and raises the generation counter, by which a connection can tell that its
// view is out of date. Lookups hand out bare pointers after the mutex is released; that works
// because a replaced definition moves to a retired list instead of being destroyed. The role check
// is separate state with a mutex of its own, and the raise functions turn error numbers into
// database exceptions.
struct Registry {
    std::mutex mu;
    std::multimap<std::string, std::unique_ptr<RoutineDef>> routines;
    std::map<std::string, std::unique_ptr<TableFunctionDef>> tables;
    std::vector<std::unique_ptr<RoutineDef>> retired;
    std::vector<std::unique_ptr<TableFunctionDef>> retiredTables;
    // Changed with mu held; read without it by every statement that runs.
    std::atomic<int> generation{0};
};
// Built on first use, so a registration that runs during the static initialisation of another
// source file still finds it constructed.
Registry& Reg() {
    static Registry r;
    return r;
}
}  // namespace

// Only defaults at the end count: with (a, b default, c) the result is 3, because c must be given;
// with (a, b default, c default) it is 1.
size_t RoutineDef::MinArgs() const {
    size_t n = params.size();
    while (n > 0 && params[n - 1].hasDefault) --n;
    return n;
}

static void Add(const std::string& name, std::vector<ParamSpec> params, Routine fn, bool isFunction, ValueKind returns) {
    auto def = std::make_unique<RoutineDef>();
    def->name = rtl::AsciiUpperCase(name);
    for (auto& p : params) p.name = rtl::AsciiUpperCase(p.name);
    def->params = std::move(params);
    def->isFunction = isFunction;
    def->returns = returns;
    def->fn = std::move(fn);
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    // Registering the same name and arity again replaces the routine.
    auto range = r.routines.equal_range(def->name);
    for (auto it = range.first; it != range.second; ++it) {
        // A function and a procedure of equal arity are kept side by side; only one of the same
        // kind is replaced.
        if (it->second->params.size() == def->params.size() && it->second->isFunction == isFunction) {
            // Connections may still point at the old definition: keep it alive.
            r.retired.push_back(std::move(it->second));
            it->second = std::move(def);
            ++r.generation;
            return;
        }
    }
    // The key is copied from def->name before the pointer is moved, since a pair builds its first
    // member first.
    r.routines.emplace(def->name, std::move(def));
    ++r.generation;
}

void RegisterFunction(const std::string& name, std::vector<ParamSpec> params, Routine fn, ValueKind returns) {
    Add(name, std::move(params), std::move(fn), true, returns);
}

namespace {

std::mutex& RoleCheckMutex() {
    static std::mutex m;
    return m;
}

RoleCheck& InstalledRoleCheck() {
    static RoleCheck check;
    return check;
}

}  // namespace

void SetRoleCheck(RoleCheck check) {
    std::lock_guard lock(RoleCheckMutex());
    InstalledRoleCheck() = std::move(check);
}

void CheckRole(Session& session, const std::string& role, const std::string* password) {
    RoleCheck check;
    {
        std::lock_guard lock(RoleCheckMutex());
        // Copied so that the check runs without the mutex: it may take long, or call SetRoleCheck
        // itself, which would deadlock on a held lock.
        check = InstalledRoleCheck();
    }
    if (check) check(session, role, password);
}

void RegisterProcedure(const std::string& name, std::vector<ParamSpec> params, Routine fn) {
    Add(name, std::move(params), std::move(fn), false, ValueKind::Unknown);
}

void RegisterTableFunction(const std::string& name, std::vector<std::string> params, std::vector<std::string> columns,
                           TableRoutine fn) {
    auto def = std::make_unique<TableFunctionDef>();
    def->name = rtl::AsciiUpperCase(name);
    for (auto& p : params) p = rtl::AsciiUpperCase(p);
    for (auto& c : columns) c = rtl::AsciiUpperCase(c);
    def->params = std::move(params);
    def->columns = std::move(columns);
    def->fn = std::move(fn);
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    std::string key = def->name;
    // Table functions have no overloads: the name alone is the key, so a second registration
    // replaces the first even when its parameters differ.
    auto& slot = r.tables[key];
    if (slot) r.retiredTables.push_back(std::move(slot));
    slot = std::move(def);
    ++r.generation;
}

// An exact parameter count wins over a fit through defaults. With overloads of 1 and 3 parameters,
// the last two of the 3 having defaults, arity 1 gives the first, arity 2 the second and arity 4
// null.
const RoutineDef* FindRoutine(const std::string& name, size_t arity) {
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    auto range = r.routines.equal_range(rtl::AsciiUpperCase(name));
    const RoutineDef* best = nullptr;
    for (auto it = range.first; it != range.second; ++it) {
        const RoutineDef* d = it->second.get();
        if (arity == d->params.size()) return d;
        if (arity >= d->MinArgs() && arity <= d->params.size() && !best) best = d;
    }
    return best;
}

bool HasRoutine(const std::string& name) {
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    return r.routines.count(rtl::AsciiUpperCase(name)) > 0;
}

const TableFunctionDef* FindTableFunction(const std::string& name) {
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    auto it = r.tables.find(rtl::AsciiUpperCase(name));
    return it == r.tables.end() ? nullptr : it->second.get();
}

std::vector<const RoutineDef*> AllRoutines() {
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    std::vector<const RoutineDef*> out;
    for (auto& [k, v] : r.routines) out.push_back(v.get());
    return out;
}

std::vector<const TableFunctionDef*> AllTableFunctions() {
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    std::vector<const TableFunctionDef*> out;
    for (auto& [k, v] : r.tables) out.push_back(v.get());
    return out;
}

int RegistryGeneration() { return Reg().generation.load(std::memory_order_acquire); }

std::string SqlFunctionName(const std::string& name) {
    std::string r = rtl::AsciiUpperCase(name);
    for (auto& c : r)
        if (c == '.') c = '$';
    return r;
}

void RaiseOra(int code, const std::string& text) {
    char buf[16];
    // Pads to five digits, as Oracle prints them: 942 becomes ORA-00942.
    snprintf(buf, sizeof buf, "ORA-%05d", code);
    throw db::EDatabaseError(std::string(buf) + ": " + text, code);
}

// Either sign is taken: -20001 and 20001 both raise ORA-20001.
void RaiseApplicationError(int code, const std::string& text) {
    if (code > -20000 && code < 0) code = -code;
    if (code < 0) code = -code;
    if (code < 20000 || code > 20999)
        RaiseOra(21000, "error number argument to raise_application_error of " + std::to_string(code) +
                            " is out of range");
    RaiseOra(code, text);
}

}  // namespace ora
