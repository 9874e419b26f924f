#include "platform/rtl/exception.h"

namespace rtl {

void Abort() { throw EAbort(); }

}  // namespace rtl
