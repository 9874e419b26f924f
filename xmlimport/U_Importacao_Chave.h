// Two clerks importing one document at once: the check that its access key
// is not stored yet and the insert of its invoice run under the company's
// lock, held until the import's transaction ends. The second import waits
// for the first to end and then finds its invoice.
#pragma once

#include <string>

#include "platform/rtl/variant.h"

namespace db {
class Database;
}

namespace korva {

// Takes the lock on `base` (waiting for a colleague's import to end) and
// refuses with the import's message when the company already holds an
// invoice of `chave`. An empty key is not checked, and takes no lock.
__attribute__((visibility("default"))) void ReservaChaveImportacao(db::Database& base, const rtl::Variant& empresa,
                                                                   const std::string& chave);

}  // namespace korva
