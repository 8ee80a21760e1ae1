/*
 * Turns parsed collection documents into request, runtime and auth values. Auth is resolved
 * against a state the caller passes in, so outer levels must be resolved before inner ones for
 * "inherit" to carry down.
 */
#include "domain/opencollection/pending_conversions.h"

#include "platform/ascii.h"
#include "platform/records/read.h"

namespace domain::opencollection {

platform::Result<FolderFile> read_folder_yaml(std::string_view text) {
    return platform::records::read_yaml<FolderFile>(text);
}

std::optional<request::RequestState> request_state_from_file(OcRequestFile file,
                                                             auth::AuthState const& inherited) {
    if (!file.http) return std::nullopt;
    // A missing type counts as http, and so does "HTTP", as the comparison is made in lower case.
    if (file.info.type && platform::ascii::lowered(*file.info.type) != "http") return std::nullopt;
    request::RequestState state;
    state.method = file.http->method;
    // Only a to z change, so "post" becomes "POST" whatever the locale.
    for (char& c : state.method)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    state.url = file.http->url;
    // Without an auth entry the state keeps its default; `inherited` is not applied.
    if (file.http->auth) state.auth = auth_from_config(*file.http->auth, inherited);
    state.runtime = runtime_from_file(file.runtime);
    return state;
}

// The first runtime found is taken whole, the folder's own before that of its request defaults;
// the two are never merged.
RequestRuntime folder_runtime(FolderFile const& folder) {
    if (folder.runtime) return runtime_from_file(folder.runtime);
    if (folder.request && folder.request->runtime) return runtime_from_file(folder.request->runtime);
    return {};
}

RequestRuntime folder_runtime(CollectionRoot const& root) {
    if (root.runtime) return runtime_from_file(root.runtime);
    if (root.request && root.request->runtime) return runtime_from_file(root.request->runtime);
    return {};
}

auth::AuthState auth_from_config(OcAuth const& auth, auth::AuthState const& inherited) {
    if (auth.is_text()) return auth.text() == "inherit" ? inherited : auth::AuthState{};
    auth::AuthState out;
    if (auth.config().type == "bearer") {
        out.kind = auth::AuthKind::bearer;
        // A bearer entry without a token keeps its kind and gets an empty token.
        out.token = auth.config().token.value_or("");
    }
    return out;
}

std::string value_text(platform::yaml::Value const* value) {
    if (!value || value->is_null()) return {};
    if (value->is_string()) return value->as_string();
    if (value->is_bool()) return value->as_bool() ? "true" : "false";
    if (value->is_uint()) return std::to_string(value->as_uint());
    if (value->is_int()) return std::to_string(value->as_int());
    return {};
}

}  // namespace domain::opencollection
