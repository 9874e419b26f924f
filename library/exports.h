// Entry points of the library (extern "C", looked up by the host by these
// exact names) and the library-wide objects they hand over.
#pragma once

#include <string>

#define KORVA_EXPORT __attribute__((visibility("default")))

namespace db {
class Database;
}

// The host's database hand-over: the second argument is the host's open
// db::Connection; the library's "Data_Base" adopts it (no connect handler
// runs), takes the host's "*BDE*" session rows as its parameter list and
// sets the active language from "LANGUAGE". The other arguments are unused.
extern "C" KORVA_EXPORT void DBSync(void* unused1, void* connection, void* unused3);
// Opens the incoming-invoice register, modal or not.
extern "C" KORVA_EXPORT void Ex_F_Nota_Entrada_Novo(void* unused, bool modal);
// Frees the library's shared instances; no export may be called afterwards.
extern "C" KORVA_EXPORT void LibExit();

namespace korva {

// The database "Data_Base" (null after LibExit).
db::Database* Database1();
// Reads the host's "*BDE*" rows of korva.korva_session as "NAME=value"
// lines ("*BDE*" removed, in n_value order, each ended by CR LF) and
// deletes them, on the library's database.
std::string LeParametrosSessao();

}  // namespace korva
