// The command-line client of the embedded store: statements and blocks from
// a stream, all in one session, rows out as CSV (see RunClient).
#pragma once

#include <iosfwd>

#include "platform/db/driver.h"

namespace server {

// Reads statements (ended by ";" at the end of a line) and blocks (DECLARE
// or BEGIN, ended by a line holding only "/"). For each query: a header of
// the column names as the server reports them, then one line per row,
// values separated by commas and quoted as CSV when needed; NULL is empty,
// numbers use "." and no thousands separator, dates "YYYY-MM-DD HH:MM:SS".
// The first error writes the server's text to `err` and returns 1.
int RunClient(db::Connection& conn, std::istream& in, std::ostream& out, std::ostream& err);

// One value as the client prints it.
std::string ClientText(const rtl::Variant& v);

}  // namespace server
