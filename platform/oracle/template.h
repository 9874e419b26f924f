// Store templates: a store made once (schema, seed rows) that stores start
// from as a copy of its file, instead of running the scripts again.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/oracle/driver.h"

namespace ora {

// SYSDATE as a session reads it now: the clock SetClock installed, or the
// system's local time.
double SysDate();

// Makes the template file `path` for the day of SYSDATE: seed rows may hold
// dates computed from it in any way (an access key's month, a due date a
// month away), so a template serves copies made on its own day only.
// `make` is called twice, for runs 0 and 1, at two times of that day, and
// returns a private store it filled; a maker may vary other inputs by run
// (the user, say) to show that the content does not depend on them. The two
// stores must hold the same rows apart from moments written as SYSDATE
// (plus a constant): those are recorded, so that a copy holds them at its
// own SYSDATE. Returns false, with the first other difference in `why`,
// when the content cannot be copied; nothing is written then. The file is
// written whole or not at all.
bool MakeStoreTemplate(const std::string& path, const std::function<std::unique_ptr<OracleConnection>(int run)>& make,
                       std::string* why = nullptr);

// Opens a session on a store that starts as a copy of the template file
// `path`, its recorded moments set from the SYSDATE of that moment: a
// private temporary store (as ":memory:"), or a new file `storePath` (which
// must not exist yet). Refused (ORA-01157) for a template of another day.
std::unique_ptr<OracleConnection> ConnectCopy(const std::string& path, const db::ConnectionParams& params = {},
                                              const std::string& storePath = ":memory:");

}  // namespace ora
