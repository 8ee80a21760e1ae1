// The registry of the `TextInput` entities that `VelmorApp` hosts for its
// fields (`HostedInputs`): one per (scope key, field), where the scope key is
// the request tab id for fields kept per tab, the scripts panel's scope for
// `ScopeScript` and empty otherwise; each entry with the input's
// subscriptions and what was last exchanged between it and the model.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/editor/text.h"
#include "app/model/input_field.h"
#include "input/text_input.h"

namespace app {

struct HostedKey {
    std::string scope;
    model::InputField field = model::InputFieldTag::Url;
    bool operator==(HostedKey const&) const = default;
};

struct HostedKeyHash {
    std::size_t operator()(HostedKey const& k) const {
        return std::hash<std::string>{}(k.scope) ^ (editor::InputFieldHash{}(k.field) * 31);
    }
};

struct HostedInput {
    platform::ui::Entity<input::TextInput> input;
    platform::ui::FocusHandle focus;
    std::vector<platform::ui::Subscription> subscriptions;
    // The model text the input was last given or taken from.
    std::string last_text;
    // The caret (the selection's head) and selection last exchanged; no
    // caret seen yet right after creation.
    std::optional<std::uint64_t> caret;
    bool has_selection = false;
    std::uint64_t anchor = 0;
};

using HostedInputs = std::unordered_map<HostedKey, HostedInput, HostedKeyHash>;

class VelmorApp;
namespace theme {
struct Theme;
}

// The bordered box that shows a field's hosted input (empty without one); a
// press in it focuses the field and gives the window focus to its input.
platform::ui::AnyElement render_input_field(VelmorApp const& app, model::InputField field,
                                            theme::Theme const& palette,
                                            platform::ui::WeakEntity<VelmorApp> weak,
                                            platform::ui::Window& window, platform::ui::App& ui);
void on_input_field_mouse_down(platform::ui::WeakEntity<VelmorApp> weak, model::InputField field,
                               platform::ui::Window& window, platform::ui::App& ui);

}  // namespace app
