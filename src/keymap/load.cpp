/*
 * Loads the default file, the preset overlay and the user's text into one ordered list of
 * bindings, then puts that list into the app's keymap. Order carries the meaning: later bindings
 * override earlier ones, so the default comes first, then the unbindings for commands the overlay
 * rebinds, the overlay itself, and the user's bindings last. Errors are collected beside the
 * bindings, so one bad entry costs only itself, a bad context its section, and unreadable text
 * that file.
 */
#include "keymap/load.h"

#include <fmt/format.h>

#include "keymap/actions/catalogue.h"
#include "keymap/binding_value.h"
#include "platform/ui/app.h"

namespace keymap {

namespace json = platform::json;
namespace ui = platform::ui;

namespace {

// Accepts null, a name, or an array of a name and an optional argument: ["a::B", 3] gives the name
// "a::B" and the argument 3, while an empty array or one of three elements fails. `name` is a view
// into `value`, so it must not outlive the call.
platform::Result<ui::AnyAction> build_action(json::Value const& value) {
    std::string_view name;
    json::Value args;
    if (value.is_null()) return ui::AnyAction::of(ui::NoAction{});
    if (value.is_string()) {
        name = value.as_string();
    } else if (value.is_array()) {
        auto const& a = value.as_array();
        if (a.empty() || a.size() > 2 || !a.front().is_string())
            return platform::fail(std::string(kExpectedArray));
        name = a.front().as_string();
        if (a.size() == 2) args = a[1];
    } else {
        return platform::fail(std::string(kExpectedAction));
    }
    auto const& registry = ui::ActionRegistry::global();
    // A name with "::" goes to the registry as written; any other must name a command and is
    // replaced by that command's action name.
    if (name.find("::") != std::string_view::npos) return registry.build(name, args);
    auto command = command_from_name(name);
    if (!command) return platform::fail(fmt::format("{}{}", kUnknownActionPrefix, name));
    return registry.build(action_name(*command), args);
}

void prefix_errors(KeymapLoad& load, std::string_view prefix) {
    for (auto& e : load.errors) e.insert(0, prefix);
}

std::string asset_prefix(std::string_view path) { return fmt::format("{}: ", path); }

// The default's bindings of every command the overlay rebinds, switched off,
// in the order of the commands and then of the default file.
std::vector<LoadedBinding> overlay_unbindings(std::span<KeymapFileSection const> defaults,
                                              std::span<KeymapFileSection const> overlay) {
    std::vector<LoadedBinding> out;
    for (auto command : all_commands()) {
        // Commands the overlay does not mention keep their default bindings.
        if (command_keystrokes(overlay, command).empty()) continue;
        for (auto const& section : defaults) {
            std::optional<ui::ContextPredicate> context;
            if (!is_blank_context(section.context)) {
                auto parsed = ui::ContextPredicate::parse(*section.context);
                if (parsed) context = std::move(*parsed);
            }
            for (auto const& [keystrokes, value] : section.bindings) {
                if (bound_command(value) != command) continue;
                auto keys = ui::parse_keystrokes(keystrokes);
                // Dropped without an error, because `parse_key_bindings` reports the same default
                // entry when the file itself is loaded.
                if (!keys) continue;
                ui::KeyBinding b;
                b.keystrokes = std::move(*keys);
                // Names the action, so another action on the same keystrokes is not switched off
                // by this entry.
                b.action = ui::AnyAction::of(ui::Unbind{std::string(action_name(command))});
                // Repeats the default binding's context, so the unbinding applies where that
                // binding did.
                b.context = context;
                out.push_back({std::move(b), BindingSource::Preset});
            }
        }
    }
    return out;
}

}  // namespace

void KeymapLoad::extend(KeymapLoad other) {
    for (auto& b : other.bindings) bindings.push_back(std::move(b));
    for (auto& e : other.errors) errors.push_back(std::move(e));
}

KeymapLoad parse_key_bindings(std::string_view text, BindingSource source) {
    // Has to come before the first `build_action`, which looks names up in the global registry.
    keymap::actions::ensure_catalogue_registered();
    KeymapLoad load;
    auto sections = parse_keymap(text);
    if (!sections) {
        load.errors.push_back(sections.error().message);
        return load;
    }
    for (auto const& section : *sections) {
        std::optional<ui::ContextPredicate> context;
        if (!is_blank_context(section.context)) {
            auto parsed = ui::ContextPredicate::parse(*section.context);
            if (!parsed) {
                load.errors.push_back(
                    fmt::format("{}{}: {}", kInvalidContext, *section.context, parsed.error().message));
                // Skips the whole section: without its context, its bindings would apply
                // everywhere.
                continue;
            }
            context = std::move(*parsed);
        }
        for (auto const& member : section.bindings) {
            // The lambda confines the early return of TRY to one binding, so a failure is recorded
            // below and the loop goes on. The action is built first, so an entry with a bad action
            // and bad keystrokes reports only the action.
            auto binding = [&]() -> platform::Result<ui::KeyBinding> {
                auto action = TRY(build_action(member.value));
                ui::KeyBinding b;
                b.keystrokes = TRY(ui::parse_keystrokes(member.key));
                b.action = std::move(action);
                b.context = context;
                return b;
            }();
            if (!binding) {
                load.errors.push_back(fmt::format("{}: {}", member.key, binding.error().message));
                continue;
            }
            load.bindings.push_back({std::move(*binding), source});
        }
    }
    return load;
}

KeymapLoad load_keymap_bindings(PlatformKind platform, KeymapPreset preset,
                                std::optional<std::string_view> user_text) {
    KeymapLoad load;
    auto default_path = default_keymap_path(platform);
    auto default_text = keymap_asset(default_path);
    std::optional<std::vector<KeymapFileSection>> default_sections;
    if (default_text) {
        // A parse failure is ignored here because the next line parses the same text again and
        // records the error. The sections are kept only to work out the overlay's unbindings.
        if (auto s = parse_keymap(*default_text)) default_sections = std::move(*s);
        auto part = parse_key_bindings(*default_text, BindingSource::Default);
        prefix_errors(part, asset_prefix(default_path));
        load.extend(std::move(part));
    } else {
        load.errors.push_back(fmt::format("{}{}", kAssetNotFound, default_path));
    }
    if (auto overlay_path = preset_overlay_path(preset, platform)) {
        if (auto overlay_text = keymap_asset(*overlay_path)) {
            auto part = parse_key_bindings(*overlay_text, BindingSource::Preset);
            prefix_errors(part, asset_prefix(*overlay_path));
            if (auto overlay_sections = parse_keymap(*overlay_text); overlay_sections && default_sections) {
                // Added before the overlay's own bindings. If the default has Save on ctrl-s and
                // the overlay moves it to ctrl-alt-s, the list holds Save on ctrl-s, its
                // unbinding, then Save on ctrl-alt-s. Were the unbindings added last, they would
                // also switch off an overlay binding that reuses the default's keystrokes.
                for (auto& b : overlay_unbindings(*default_sections, *overlay_sections))
                    load.bindings.push_back(std::move(b));
            }
            load.extend(std::move(part));
        } else {
            load.errors.push_back(fmt::format("{}{}", kAssetNotFound, *overlay_path));
        }
    }
    if (user_text) {
        auto part = parse_key_bindings(*user_text, BindingSource::User);
        prefix_errors(part, kUserFilePrefix);
        load.extend(std::move(part));
    }
    return load;
}

std::vector<std::string> bind_keymap(KeymapPreset preset, std::optional<std::string_view> user_text,
                                     ui::App& app) {
    auto load = load_keymap_bindings(kBindingPlatform, preset, user_text);
    // Empties the app's keymap first, so a reload does not pile up old bindings; bindings added to
    // it from elsewhere go too and have to be added again.
    app.keymap().clear();
    for (auto& b : load.bindings) app.keymap().add(std::move(b.binding));
    // The explicit move is needed because a member of a local object is not moved on return by
    // itself.
    return std::move(load.errors);
}

}  // namespace keymap
