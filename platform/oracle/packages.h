// The registry of server package stand-ins. The platform holds only the
// mechanism: C++ routines registered under their qualified Oracle name
// (e.g. "KORVA.PKG_KORVA.SET_EMPRESA"), overloaded by arity, callable from
// SQL expressions (functions) and from anonymous blocks (functions and
// procedures, with out parameters). Each call receives the session that
// runs it, through which it reads and writes real rows.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/variant.h"

namespace ora {

class Session;

enum class ArgMode { In, Out, InOut };

// The value kind a function returns, so that date results are typed as dates.
enum class ValueKind { Unknown, Number, Text, Date, Lob, Blob };

struct ParamSpec {
    std::string name;  // upper case; used for named arguments ("p => value")
    ArgMode mode = ArgMode::In;
    bool hasDefault = false;  // may be left out of a call (gets Null)
};

// args holds one value per parameter; a procedure writes its out parameters
// into it. A function's result is the return value (procedures return Empty).
using Routine = std::function<rtl::Variant(Session& session, std::vector<rtl::Variant>& args)>;

struct RoutineDef {
    std::string name;  // qualified, upper case
    std::vector<ParamSpec> params;
    bool isFunction = true;
    ValueKind returns = ValueKind::Unknown;
    Routine fn;
    size_t MinArgs() const;
};

// Table functions for "TABLE(pkg.fn(args))": they return whole rows.
struct TableResult {
    std::vector<std::string> columns;  // upper case
    std::vector<std::vector<rtl::Variant>> rows;
};
using TableRoutine = std::function<TableResult(Session& session, const std::vector<rtl::Variant>& args)>;

void RegisterFunction(const std::string& qualifiedName, std::vector<ParamSpec> params, Routine fn,
                      ValueKind returns = ValueKind::Unknown);
void RegisterProcedure(const std::string& qualifiedName, std::vector<ParamSpec> params, Routine fn);
// A table function declares its result columns when registered.
void RegisterTableFunction(const std::string& qualifiedName, std::vector<std::string> params,
                           std::vector<std::string> columns, TableRoutine fn);

// The server's check of "SET ROLE role [IDENTIFIED BY password]" (password
// null when none was given): raises to refuse. Without one installed every
// role is enabled, as for roles that have no password.
using RoleCheck = std::function<void(Session& session, const std::string& role, const std::string* password)>;
void SetRoleCheck(RoleCheck check);
void CheckRole(Session& session, const std::string& role, const std::string* password);

// Lookups (names compared in upper case). Find picks the overload whose
// arity fits; FindAny tells whether the name exists with any arity.
const RoutineDef* FindRoutine(const std::string& qualifiedName, size_t arity);
bool HasRoutine(const std::string& qualifiedName);

struct TableFunctionDef {
    std::string name;
    std::vector<std::string> params;
    std::vector<std::string> columns;
    TableRoutine fn;
};
const TableFunctionDef* FindTableFunction(const std::string& qualifiedName);

// All registered routines, for registering them as SQL functions.
std::vector<const RoutineDef*> AllRoutines();
std::vector<const TableFunctionDef*> AllTableFunctions();
// Grows whenever something is registered, so connections can catch up.
int RegistryGeneration();

// The SQL-function name a routine gets on SQLite ("KORVA$PKG_KORVA$GET_EMPRESA").
std::string SqlFunctionName(const std::string& qualifiedName);

}  // namespace ora
