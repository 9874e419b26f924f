// The screens' design builders live with the base forms, which every
// subsystem stands on.
#pragma once

#include "frame/forms/U_Desenho.h"
