// The one-command transaction guard lives with the frame's shared services.
#pragma once

#include "frame/U_Transacao.h"
