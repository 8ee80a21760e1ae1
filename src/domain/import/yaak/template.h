// Yaak template expressions ("${[ ... ]}") in imported texts: variable
// references become double-brace references, secure(...) literals their value
// (decrypted with the workspace key when it is known), and everything else
// stays as written with its function name recorded (`YaakTemplateContext`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "domain/import/fields.h"
#include "domain/import/yaak/workspace_key.h"

namespace domain::import::yaak {

// Shared by every conversion of one workspace.
struct YaakTemplateContext {
    // First-met order, each name once.
    std::vector<std::string> unresolved_functions;
    // The same names, for lookup: a text of many distinct calls would
    // otherwise cost the square of their count.
    std::unordered_set<std::string> unresolved_seen;
    std::uint64_t decrypted_count = 0;
    std::uint64_t failed_count = 0;
    std::optional<WorkspaceKey> workspace_key;
};

std::string convert_template(std::string_view text, YaakTemplateContext& context);

// The converted text of a member: its text, then the template conversion;
// the empty text when the holder is no object or lacks the key.
std::string converted_member(JsonValue const* holder, std::string_view key, YaakTemplateContext& context);

}  // namespace domain::import::yaak
