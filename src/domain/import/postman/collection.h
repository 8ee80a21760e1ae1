// Postman collections (schema v2.0 and v2.1) and Postman environments or
// globals turned into an `ImportResult`. Pure conversions of a parsed
// document: the dispatch and the onboarding call them off the UI thread.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "domain/import/fields.h"
#include "domain/import/result.h"
#include "domain/request/rows.h"
#include "domain/request/vars.h"
#include "platform/result.h"

namespace domain::import::postman {

inline constexpr std::string_view kSkippedNotObject = "Skipped an item that is not an object";
inline constexpr std::string_view kSkippedRequestBlock =
    "Skipped a request whose `request` block is neither an object nor a URL string";
inline constexpr std::string_view kPrunedBodyNote = "Left out the body, which Postman does not send with ";

// Fails only with "Unsupported Postman schema: ..." for a schema that names
// no v2.0 or v2.1 collection.
platform::Result<ImportResult> import_collection(JsonValue const& document);

// An environment or globals file, or the bare array of variable rows that
// older Postman versions exported as globals.
ImportResult import_environment(JsonValue const& document);

// A non-empty array of objects that each have a "key".
bool is_legacy_globals(JsonValue const& document);

// The item's settings over `base` from its "protocolProfileBehavior".
request::RequestSettings apply_protocol_profile(JsonValue const& item, request::RequestSettings const& base);

std::optional<request::EnvVar> variable_row(JsonValue const& element);
std::vector<request::EnvVar> read_variables(JsonElements elements);
// One enabled entry per key, the one Postman reads (the last enabled), with
// the switched-off entries; the order is kept.
std::vector<request::EnvVar> as_postman_reads(std::vector<request::EnvVar> variables);

}  // namespace domain::import::postman
