// U_KORVA: the shared routines of the library that every screen calls
// (database lookups, optional SQL sections, item ICMS, fiscal helpers,
// screen and file routines). Each group of routines has its own source file.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/variant.h"

namespace korva {

// ---- optional SQL sections and SQL text routines (U_KORVA_sql.cpp)

// ---- item ICMS computation (U_KORVA_icms.cpp)

// ---- fiscal helper routines (U_KORVA_fiscal.cpp)

}  // namespace korva
