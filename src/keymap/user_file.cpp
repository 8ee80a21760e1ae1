/*
 * Reads command shortcuts out of the user's keymap text and writes changed ones back into it. Both
 * directions look only at workspace sections, but reading uses the typed sections of
 * `parse_keymap` while writing works on the raw JSON, so that sections for other contexts pass
 * through as they were. A rewrite first strips the command bindings from the workspace sections,
 * then builds fresh entries from the overrides and merges them in.
 */
#include "keymap/user_file.h"

#include "keymap/binding_value.h"
#include "keymap/keystrokes.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"
#include "platform/text/white_space.h"
#include "platform/ui/action.h"

namespace keymap {

namespace json = platform::json;

namespace {

bool is_workspace_context(std::optional<std::string> const& context) {
    return is_blank_context(context) || platform::text::trim(*context) == "Workspace";
}

// A raw section object whose context is absent, null, blank or "Workspace".
bool is_workspace_section(json::Object const& section) {
    auto const* context = section.find("context");
    if (!context || context->is_null()) return true;
    // A context of another type is not taken for the workspace, so the rewrite leaves that
    // section's bindings alone.
    if (!context->is_string()) return false;
    return is_workspace_context(context->as_string());
}

// The command a binding of the user file names, the unbind form included.
std::optional<KeymapCommand> written_command(json::Value const& value) {
    if (value.is_string()) return command_from_name(value.as_string());
    if (!value.is_array() || value.as_array().empty() || !value.as_array().front().is_string())
        return std::nullopt;
    auto const& a = value.as_array();
    // In the two-element unbind form the command is the second string, since the first is the
    // unbind action itself. Any other array is judged by the action name in front, whatever its
    // arguments.
    if (a.size() == 2 && a[0].as_string() == platform::ui::Unbind::kName && a[1].is_string())
        return command_from_name(a[1].as_string());
    return command_from_name(a[0].as_string());
}

// Keeps the bindings that name no application command, such as null values and actions
// `command_from_name` does not know.
json::Object without_commands(json::Object const& bindings) {
    json::Object kept;
    for (auto const& m : bindings)
        if (!written_command(m.value)) kept.set(m.key, m.value);
    return kept;
}

}  // namespace

platform::Result<std::map<KeymapCommand, Shortcut>> user_shortcut_overrides(std::string_view text,
                                                                            bool macos) {
    auto sections = TRY(parse_keymap(text));
    std::map<KeymapCommand, Shortcut> out;
    for (auto const& section : sections) {
        if (!is_workspace_context(section.context)) continue;
        for (auto const& [keystrokes, value] : section.bindings) {
            // A `Shortcut` holds one keystroke, so sequences of several cannot become overrides.
            if (!is_single_keystroke(keystrokes)) continue;
            auto command = bound_command(value);
            if (!command) continue;
            // Later bindings replace earlier ones, across sections too. Keystrokes that do not
            // parse are skipped without an error and leave the earlier shortcut in place.
            if (auto s = Shortcut::parse(keystrokes, macos)) out.insert_or_assign(*command, std::move(*s));
        }
    }
    return out;
}

platform::Result<std::string> write_user_file(std::optional<std::string_view> existing, Keymap const& keymap,
                                              bool macos) {
    json::Array sections;
    // A missing or blank file counts as an empty list of sections. Text that does not parse, or is
    // not an array, ends the call before anything is produced to write over it.
    if (existing && !platform::text::is_blank(*existing)) {
        auto value = json::parse(*existing, json::lenient_options);
        if (!value) return platform::fail(std::string(kKeymapParseError) + value.error().message);
        if (!value->is_array()) return platform::fail(std::string(kNotAnArrayOfSections));
        sections = std::move(value->as_array());
    }

    json::Array kept;
    for (auto& element : sections) {
        if (!element.is_object()) continue;
        auto& section = element.as_object();
        if (is_workspace_section(section)) {
            auto* bindings = section.find("bindings");
            // Each workspace section that reaches `kept` has a non-empty "bindings" object. The
            // merge below depends on this when it dereferences the result of `find` unchecked.
            if (!bindings || !bindings->is_object()) continue;
            *bindings = without_commands(bindings->as_object());
            if (bindings->as_object().empty()) continue;
        }
        kept.push_back(std::move(element));
    }

    json::Object entries;
    for (auto const& [command, shortcut] : keymap.overrides) {
        // An override equal to the preset's own shortcut needs no entry; the preset already
        // supplies it.
        if (shortcut == preset_shortcut(command, keymap.preset, macos)) continue;
        std::string name(action_name(command));
        // The preset's keystrokes for the command are unbound so that they stop working beside the
        // new one. The command's own entry is set after them, so it is the later write if a
        // keystroke is in both.
        for (auto const& k : preset_command_keystrokes(command, keymap.preset, macos))
            entries.set(k, json::Array{json::Value(platform::ui::Unbind::kName), json::Value(name)});
        entries.set(shortcut.to_keystroke_text(), json::Value(name));
    }

    if (!entries.empty()) {
        json::Object* target = nullptr;
        for (auto& element : kept)
            if (is_workspace_section(element.as_object())) {
                // The pointer reaches into `kept`, so nothing may be added to that array while it
                // is in use; only the other branch appends.
                target = &element.as_object().find("bindings")->as_object();
                break;
            }
        if (target) {
            for (auto const& m : entries) target->set(m.key, m.value);
        } else {
            json::Object section;
            section.set("context", json::Value("Workspace"));
            section.set("bindings", json::Value(std::move(entries)));
            kept.push_back(json::Value(std::move(section)));
        }
    }

    // The header consists of "//" lines, which strict JSON does not allow; this is one reason the
    // existing text is parsed with the lenient options.
    std::string out(kUserFileHeader);
    json::write_pretty(json::Value(std::move(kept)), out);
    out += '\n';
    return out;
}

}  // namespace keymap
