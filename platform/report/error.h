// The one error class of the output layers: bad input to a bar code, a page
// that cannot be drawn, a file that cannot be written, a print queue that
// refuses a job. Message is the text the user sees.
#pragma once

#include "platform/rtl/exception.h"

namespace report {

class EReportError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

}  // namespace report
