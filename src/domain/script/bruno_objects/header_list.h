// Bruno's header list (`JsHeaderList`, "HeaderList"): a live view of a
// request's headers, or a read-only copy of a response's, with Postman's
// header-list operations.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "domain/script/bruno_objects/request_state.h"
#include "platform/rhai/engine.h"

namespace domain::script::bruno_objects {

inline constexpr char kHeaderListTypeName[] = "HeaderList";
inline constexpr char kReadOnlyHeaderList[] = "HeaderList is read-only (response headers cannot be modified)";

struct JsHeaderList {
    // A response list's own copy; empty for a request list.
    std::vector<std::pair<std::string, platform::rhai::Value>> pairs;
    // Present for a request list; a list without it is read-only.
    SharedJsRequest request_state;
};

platform::rhai::Value header_list_value(JsHeaderList list);

// 'Name: value' split at the first colon, both sides trimmed; none without one.
std::optional<std::pair<std::string, std::string>> split_header_line(std::string_view text);

// Header-name equality with ASCII letters folded.
bool header_names_match(std::string_view a, std::string_view b);

// undefined "undefined", null "null", numbers in JavaScript form, else plain text.
std::string head_value_text(platform::rhai::Value const& value);

void register_header_list_fns(platform::rhai::Engine& engine);

}  // namespace domain::script::bruno_objects
