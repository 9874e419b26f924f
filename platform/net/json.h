// JSON through nlohmann-json, with the helpers the REST integrations share.
// Objects keep their members in insertion order, so bodies go out in the
// order the code writes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/rtl/exception.h"
#include "platform/rtl/variant.h"

namespace net {

using Json = nlohmann::ordered_json;

class EJsonError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

// Raises EJsonError ("Invalid JSON ...", with the byte position).
Json ParseJson(std::string_view text);

// A member reached by a dotted path with indices ("loc.id", "pix[0].valor");
// nullptr when any step is missing.
const Json* JsonFind(const Json& j, std::string_view path);
// The member as text (numbers and booleans written as JSON writes them);
// def when missing or null.
std::string JsonString(const Json& j, std::string_view path, const std::string& def = "");
// Numbers, or text holding a number ("10.50"); def when missing, null or not a number.
double JsonNumber(const Json& j, std::string_view path, double def = 0);
int64_t JsonInteger(const Json& j, std::string_view path, int64_t def = 0);
bool JsonBool(const Json& j, std::string_view path, bool def = false);

// "yyyy-mm-dd hh:nn:ss", the form the integrations send dates in.
std::string JsonDateTime(rtl::TDateTime dt);
// Null and Empty as null, dates as JsonDateTime, numbers, booleans and text as
// such, bytes as Base64.
Json VariantToJson(const rtl::Variant& v);
// One object: names in lower case, values by VariantToJson, in the given order.
Json RowToJson(const std::vector<std::pair<std::string, rtl::Variant>>& fields);

}  // namespace net
