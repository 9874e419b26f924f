// The current row of a dataset as a JSON object (lower-case field names,
// dates as "yyyy-mm-dd hh:nn:ss", nulls as null). Kept apart from json.h
// so that only code that has datasets pulls in the db layer.
#pragma once

#include "platform/db/dataset.h"
#include "platform/net/json.h"

namespace net {

inline Json DatasetRowToJson(const db::Dataset& ds) {
    std::vector<std::pair<std::string, rtl::Variant>> fields;
    for (db::Field* f : ds.FieldList()) fields.emplace_back(f->FieldName(), f->Value());
    return RowToJson(fields);
}

}  // namespace net
