// The bind names of a statement's text, kept for the long fixed texts.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace db {

// The name of every bind of `sql` as ScanSql finds them, in order. A long
// statement (512 characters or more: the fixed texts a screen or routine
// runs again and again) is scanned once and kept for the process, up to
// 2,000 texts; a short one is scanned each time.
std::shared_ptr<const std::vector<std::string>> BindNamesOf(const std::string& sql);

}  // namespace db
