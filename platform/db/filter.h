// The client-side filter expression of datasets: parsed once when Filter is
// set, evaluated per row with the row's field values.
#pragma once

#include <memory>
#include <string>

#include "platform/db/dataset.h"

namespace db {

// Raises EDatabaseError naming the expression when it cannot be parsed.
std::shared_ptr<FilterNode> ParseFilter(const std::string& text, const Dataset& dataset);
bool EvaluateFilter(const FilterNode& node, const Dataset& dataset, FilterOptions options);

}  // namespace db
