// How a screen reads a field or a value, one rule for every screen:
// a null number reads as 0, a null text as "", a null date as 0 (no date).
// A field that is absent (nullptr) reads as null, and a Variant that is
// empty text reads as null too, as the empty string is NULL on the server.
// Texto gives the text as stored; trim it where a rule asks for that.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/db/dataset.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/variant.h"

namespace korva {

// Null, unassigned, or empty text.
inline bool ValorNulo(const rtl::Variant& v) {
    return v.IsNullOrEmpty() || (v.Type() == rtl::VarType::String && v.AsString().empty());
}

inline int Inteiro(const rtl::Variant& v) { return ValorNulo(v) ? 0 : static_cast<int>(v.AsInteger()); }
inline double Numero(const rtl::Variant& v) { return ValorNulo(v) ? 0.0 : v.AsFloat(); }
inline double Numero(const db::Field& f) { return f.IsNull() ? 0.0 : f.AsFloat(); }
inline double Numero(const db::Field* f) { return f ? Numero(*f) : 0.0; }

inline std::string Texto(const rtl::Variant& v) { return ValorNulo(v) ? std::string() : v.AsString(); }
inline std::string Texto(const db::Field& f) { return f.IsNull() ? std::string() : f.AsString(); }
inline std::string Texto(const db::Field* f) { return f ? Texto(*f) : std::string(); }
// The text without the blanks around it, for codes and keys typed by hand.
inline std::string TextoAparado(const rtl::Variant& v) { return rtl::Trim(Texto(v)); }
inline std::string TextoAparado(const db::Field& f) { return rtl::Trim(Texto(f)); }
inline std::string TextoAparado(const db::Field* f) { return rtl::Trim(Texto(f)); }

// A dataset open on a row (nullptr, closed or empty: no).
inline bool ComLinha(const db::Dataset* d) { return d && d->Active() && !d->IsEmpty(); }

// Gives the named columns `d` has the display mask `mascara` (a FormatFloat
// or FormatDateTime mask); a column it lacks is passed over.
inline void FormataColunas(db::Dataset& d, std::initializer_list<const char*> colunas, const std::string& mascara) {
    for (const char* c : colunas)
        if (db::Field* f = d.FindField(c)) f->DisplayFormat = mascara;
}

inline rtl::TDateTime Data(const db::Field& f) { return f.IsNull() ? rtl::TDateTime(0) : f.AsDateTime(); }
inline rtl::TDateTime Data(const db::Field* f) { return f ? Data(*f) : rtl::TDateTime(0); }

}  // namespace korva
