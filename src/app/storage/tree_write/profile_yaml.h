// The YAML documents that a save produces whole: environment documents of the
// profile and their two-key linked and local forms, and the collection and
// folder documents of a profile-managed copy with their metadata block.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "domain/opencollection/runtime.h"
#include "domain/persistence/overlay.h"
#include "platform/result.h"
#include "platform/yaml/value.h"

namespace app::storage::tree_write {

using StoredVar = domain::persistence::secret_overlay::StoredVar;

// Rows of "name", "value" (left out when empty), "enabled" and "secret".
platform::yaml::Sequence variable_rows(std::span<StoredVar const> vars);

// "name", "variables" (always), "extensions.velmor" with "id" and "order".
platform::yaml::Mapping environment_document(std::string_view name, std::span<StoredVar const> vars,
                                             std::string_view id, std::int64_t order);

// "name" and "variables" only.
platform::yaml::Mapping variables_document(std::string_view name, std::span<StoredVar const> vars);

// "info.name", "variables" when there are some, "runtime" when it holds
// anything, "request.auth" when the level gives its requests an auth (its
// secrets already taken out), "extensions.velmor" with "id" and "order".
platform::yaml::Mapping folder_document(std::string_view name, std::span<StoredVar const> vars,
                                        domain::opencollection::RequestRuntime const& runtime,
                                        std::string_view id, std::int64_t order,
                                        domain::auth::AuthState const* auth = nullptr);

// The YAML writer's block text, ending with one line break.
platform::Result<std::string> document_text(platform::yaml::Mapping const& document);

// The text with a line break at its end, added when missing.
std::string with_final_line_break(std::string text);
// The same for the new text of a file holding `replaced`, unless that ends
// its last line without one: a save keeps it so.
std::string with_final_line_break(std::string text, std::optional<std::string> const& replaced);

// Why an item's file was not written, naming the item: `kind` "request",
// "folder" and so on, its name read as Latin-1 where it is not UTF-8.
std::string not_written(std::string_view kind, std::string_view name, std::string_view error);

}  // namespace app::storage::tree_write
