// JSON values of any nesting depth, copied and written from a stack of their
// own: instances and schemas that scripts build can nest deeper than the
// native stack allows for a recursive copy or writer.
#pragma once

#include <string>

#include "platform/json/value.h"

namespace domain::script::schema {

platform::json::Value deep_copy(platform::json::Value const& value);
// The compact JSON text, as the JSON writer gives it.
std::string compact_text(platform::json::Value const& value);

}  // namespace domain::script::schema
