// The short statements the editor's save, close, write-off and totals run
// on the session: one temporary query each, binds by name.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "platform/db/query.h"
#include "platform/rtl/variant.h"

namespace korva::sql_editor {

using Binds = std::initializer_list<std::pair<const char*, rtl::Variant>>;

inline int Inteiro(const rtl::Variant& v) { return v.IsNullOrEmpty() ? 0 : static_cast<int>(v.AsInteger()); }

inline std::unique_ptr<db::Query> Abre(const std::string& sql, Binds binds) {
    auto q = std::make_unique<db::Query>("Data_Base");
    q->SQL.SetText(sql);
    for (const auto& [nome, valor] : binds) q->ParamByName(nome).SetValue(valor);
    q->Open();
    return q;
}

inline void Executa(const std::string& sql, Binds binds) {
    db::Query q("Data_Base");
    q.SQL.SetText(sql);
    for (const auto& [nome, valor] : binds) q.ParamByName(nome).SetValue(valor);
    q.ExecSQL();
}

// The first column of the first row as a whole number (0 for none or null).
inline int Conta(const std::string& sql, Binds binds) {
    auto q = Abre(sql, binds);
    return q->IsEmpty() ? 0 : Inteiro(q->Fields(0).Value());
}

// The server's validation of the invoice: it (re)writes the divergence rows.
inline void ValidaNota(double chave) {
    Executa("BEGIN\n KORVA_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA(:SEQUENCIAL_NOTA);\nEND;",
            {{"SEQUENCIAL_NOTA", rtl::Variant(chave)}});
}

}  // namespace korva::sql_editor
