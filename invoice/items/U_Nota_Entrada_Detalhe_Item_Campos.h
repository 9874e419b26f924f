// How the item editor's concerns read a field: a missing or null field is 0
// or the empty text.
#pragma once

#include <string>

#include "platform/db/dataset.h"
#include "platform/rtl/strings.h"

namespace korva::item_campos {

inline double Num(const db::Field* f) { return !f || f->IsNull() ? 0.0 : f->AsFloat(); }
inline std::string Texto(const db::Field* f) { return !f || f->IsNull() ? std::string() : rtl::Trim(f->AsString()); }

}  // namespace korva::item_campos
