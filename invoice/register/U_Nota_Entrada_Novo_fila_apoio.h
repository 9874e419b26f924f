// What the receipt queue's command modules share: the guard of a command's
// own transaction, the guard that frees a fiscal component on every way
// out, and the one-statement writer with typed binds.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "frame/edoc/U_ControleTipoDocumento.h"
#include "invoice/U_Transacao.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/variant.h"

namespace korva::fila {

// A command's writes are stored whole or not at all (the invoice screens' guard).
using Transacao = korva::TransacaoComando;

// A component of the company, freed on every way out.
template <typename T>
struct Componente {
    explicit Componente(T* c) : ptr(c) {}
    Componente(const Componente&) = delete;
    Componente& operator=(const Componente&) = delete;
    ~Componente() {
        if (ptr) ptr->Free();
    }
    T* operator->() const { return ptr; }
    T& operator*() const { return *ptr; }
    T* ptr;
};

// Runs one statement on "Data_Base"; texts over 4000 characters go as CLOBs.
inline void Executa(const std::string& sql, const std::vector<std::pair<std::string, rtl::Variant>>& valores) {
    db::Query q("Data_Base");
    q.SQL.SetText(sql);
    for (const auto& [nome, valor] : valores) {
        db::Param& p = q.ParamByName(nome);
        p.Value = valor;
        if (valor.Type() == rtl::VarType::String)
            p.DataType = valor.AsString().size() > 4000 ? db::FieldType::Memo : db::FieldType::String;
        else if (valor.Type() == rtl::VarType::DateTime)
            p.DataType = db::FieldType::DateTime;
        else if (valor.IsNullOrEmpty())
            p.DataType = db::FieldType::String;
        else
            p.DataType = db::FieldType::Float;
    }
    q.ExecSQL();
}

}  // namespace korva::fila

namespace korva {

// The queue's readers of the authority's distribution answers.
// The schema of the answer's last docZip ("" when it has none or is no XML).
std::string EsquemaUltimoDocZip(const std::string& resposta, const char* prefixo, const char* espaco);
// The status of the NF-e's distribution answer: its last docZip read
// unpacked, else the answer itself; an answer that is no XML is not read.
void SituacaoDistribuicao(const std::string& resposta, TRetornoManager& r);

}  // namespace korva
