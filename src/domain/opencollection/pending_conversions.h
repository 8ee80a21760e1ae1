// Stand-ins for the document conversions until they land.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "domain/auth/auth_state.h"
#include "domain/opencollection/auth.h"
#include "domain/opencollection/collection.h"
#include "domain/opencollection/request_file.h"
#include "domain/request/request_state.h"

namespace domain::opencollection {

platform::Result<FolderFile> read_folder_yaml(std::string_view text);
// None for a document without an http block or with a type other than "http".
std::optional<request::RequestState> request_state_from_file(OcRequestFile file,
                                                             auth::AuthState const& inherited);
RequestRuntime folder_runtime(FolderFile const& folder);
RequestRuntime folder_runtime(CollectionRoot const& root);
// `inherited` is what the text "inherit" stands for; the result is a copy, so it may outlive the
// argument.
auth::AuthState auth_from_config(OcAuth const& auth, auth::AuthState const& inherited);
// Accepts a null pointer, which gives empty text as a YAML null does.
std::string value_text(platform::yaml::Value const* value);

}  // namespace domain::opencollection
