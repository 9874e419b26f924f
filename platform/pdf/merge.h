// PDF documents through libqpdf: merging files page by page in list order
// and counting pages. The merged file is written under a temporary name
// and renamed into place, so a failure leaves no partial output.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/exception.h"

namespace pdf {

class EPdfError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

// All pages of every input, in list order (a file listed twice appears
// twice). An empty list, a missing or unreadable input, or an unwritable
// output raises EPdfError naming the file.
void MergePdfs(const std::vector<std::string>& inputs, const std::string& output);

int PageCount(const std::string& path);

}  // namespace pdf
