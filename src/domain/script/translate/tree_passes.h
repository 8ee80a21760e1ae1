// The three passes of the Postman-to-Bruno rewrite that need the syntax
// tree: aliases of `pm` paths replaced by the full path, the legacy response
// globals in their `res` form, and request header additions as
// `req.setHeader`. Each parses its input, collects edits at exact byte
// ranges and applies them; a text that does not parse comes back unchanged.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/js/ast.h"

namespace domain::script::translate {

struct SourceEdit {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::string text;
};

// Applied from the last start offset to the first; an edit that is empty or
// reaches past the text is dropped.
std::string apply_source_edits(std::string_view text, std::vector<SourceEdit> edits);

using AliasMap = std::map<std::string, std::string, std::less<>>;

// The `pm` path an expression stands for through the aliases ("pm", an
// alias, or a static member of either), looking through parentheses.
std::optional<std::string> alias_path(platform::js::Node const* expression, AliasMap const& map);

// "a.b.c" for an identifier and static members of one; none otherwise.
std::optional<std::string> callee_path(platform::js::Node const* expression);

std::string resolve_pm_aliases(std::string_view text);
std::string rewrite_legacy_globals(std::string_view text);
std::string rewrite_header_mutations(std::string_view text);

}  // namespace domain::script::translate
