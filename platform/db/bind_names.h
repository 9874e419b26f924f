// The bind names of a statement's text, kept for the long fixed texts.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace db {

// The name of every bind of `sql` as ScanSql finds them, in order. A long
// statement (512 characters or more: the fixed texts a screen or routine
// runs again and again) is scanned once and kept for the process, up to
// 2,000 texts; a short one is scanned each time.
std::shared_ptr<const std::vector<std::string>> BindNamesOf(const std::string& sql);

// A text and its distinct binds (names compared in ASCII letter case), as a
// statement places them: each name as first written, in order of first
// appearance, its upper case, and the place of each upper-case name. Kept
// as BindNamesOf keeps the names: a statement opened again and again on a
// long text neither copies the text nor builds its places.
struct BindLayout {
    // Kept for the process: every statement on the text gets this one.
    bool kept = false;
    std::string text;
    std::vector<std::string> names;
    std::vector<std::string> upper;
    std::unordered_map<std::string, int> place;
};
std::shared_ptr<const BindLayout> BindLayoutOf(const std::string& sql);
// The layout of a long text (one the process keeps); null for a short one.
std::shared_ptr<const BindLayout> KeptLayoutOf(const std::string& sql);

}  // namespace db
