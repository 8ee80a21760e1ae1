// Completions while a field is typed in: the template popup that opens after
// "{{" with environment and collection variables, date keywords and dynamic
// variables, each with a cached preview of its value (`CompletionState`);
// and the script popup's word at the caret. The operations are
// `VelmorApp`'s (completions.cpp); the popups' views read the state.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/focus_state.h"
#include "domain/variables/variable_context.h"
#include "platform/ui/element.h"

namespace app::template_input {

inline constexpr std::size_t kTemplatePageSize = 12;

struct CompletionItem {
    std::string text;    // what is inserted
    std::string detail;  // a description
    bool secret = false;

    bool operator==(CompletionItem const&) const = default;
};

struct CompletionRow {
    std::string text;
    std::string detail;
    std::string preview;
    // In the full item list.
    std::size_t index = 0;
    bool secret = false;
    bool selected = false;

    bool operator==(CompletionRow const&) const = default;
};

using model::OpenCompletion;

// Beside the two open popups, which the focus state holds.
struct CompletionState {
    // Item text to its previewed value while the template popup stays open.
    std::map<std::string, std::string> preview_cache;
    bool preview_cache_in_use = false;
    platform::ui::ScrollHandle template_scroll;
    platform::ui::ScrollHandle script_scroll;
};

// The fields where "{{" opens the template popup.
bool takes_template_completions(model::InputField field);

// The items for a filter, in offer order: the collection environment's and
// the workspace environment's variables (as "{{env.<name>}}"), the
// collection's variables, the date keywords and the dynamic variables. Names
// an environment defines shadow the later ones.
std::vector<CompletionItem> variable_completion_items(domain::variables::VariableContext const& context,
                                                      std::string_view collection_name,
                                                      std::string_view filter);

}  // namespace app::template_input
