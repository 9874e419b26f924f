// Entry points of the library, looked up by the host with dlsym under these
// exact names. Later subsystems add theirs.
#include "library/exports.h"

extern "C" KORVA_EXPORT const char* KorvaLibraryVersion() { return "0.1"; }
