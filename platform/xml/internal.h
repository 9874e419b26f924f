// Shared by the xml module's sources only.
#pragma once

#include <string>

namespace xml::detail {

// While alive on a thread, external resources that are local files may be
// loaded (schemas include and import their sibling files); the network
// stays closed. Outside it nothing external is ever loaded.
class LocalFilesAllowed {
public:
    LocalFilesAllowed();
    ~LocalFilesAllowed();
    LocalFilesAllowed(const LocalFilesAllowed&) = delete;
    LocalFilesAllowed& operator=(const LocalFilesAllowed&) = delete;
};

}  // namespace xml::detail
