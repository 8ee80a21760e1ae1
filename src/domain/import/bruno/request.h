// A Bruno item's "request" block turned into a `RequestState`, and the
// readers that the collection and folder levels share with it: settings,
// key-value rows, variables and scripts with their assertions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "domain/auth/auth_state.h"
#include "domain/import/fields.h"
#include "domain/import/notes.h"
#include "domain/request/request_state.h"
#include "domain/response/example.h"

namespace domain::import::bruno {

// What the collection root or a folder root passes to the requests below.
struct LevelDefaults {
    auth::AuthState auth;
    std::vector<request::KeyValue> headers;
    request::RequestSettings settings;
};

// The inherited headers are merged under the request's own; the settings
// arrive already resolved. `runtime` and `examples` are left empty.
request::RequestState convert_request(JsonValue const& block, LevelDefaults const& defaults,
                                      request::RequestSettings const& settings);

// The item's "settings" (or "request"."settings") over `base`.
request::RequestSettings read_settings(JsonValue const& item, request::RequestSettings const& base);

std::optional<request::KeyValue> read_row(JsonValue const& element);
std::vector<request::KeyValue> read_rows(JsonElements elements);
// Enabled rows with a key, as (key, value).
std::vector<response::HeaderPair> header_pairs(JsonElements elements);

// A typed variable ("dataType" number, boolean or object) whose value
// reads as that type gets the kind, and the value in the form Bruno reads
// it (objects as compact JSON); any other value stays plain text.
void apply_data_type(JsonValue const& element, request::EnvVar& v);

std::optional<request::EnvVar> request_var(JsonValue const& element);
std::vector<request::EnvVar> read_variables(JsonElements elements);
std::optional<request::PostResponseVar> response_var(JsonValue const& element);

// A text, or the text elements of an array joined with line feeds.
std::optional<std::string> script_text(JsonValue const* value);

std::optional<opencollection::RuntimeAssertion> convert_assertion(JsonValue const& element);

// Scripts are kept exactly as written, in the Bruno dialect; the assertions
// come along in the same runtime. Each script is translated once, only to
// count the warnings and TODO lines that need attention.
ImportedScripts convert_scripts(JsonValue const& block);

}  // namespace domain::import::bruno
