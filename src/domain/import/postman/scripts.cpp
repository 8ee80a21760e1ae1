/*
 * Pulls script texts out of Postman event arrays and turns them into runtime scripts.
 * `read_events` gives pairs of listen text and code in array order, and `import_postman_events`
 * takes them to fill the scripts, their count, the warnings and the attention total. The two steps
 * share nothing but those pairs.
 */
#include "domain/import/postman/scripts.h"

#include "domain/script/translate/translate.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::import::postman {

std::vector<std::pair<std::string, std::string>> event_script(JsonElements elements) {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto const& e : elements) {
        auto const* script = object_member(&e, "script");
        if (!script) continue;
        auto const* exec = member(*script, "exec");
        if (!exec) continue;
        std::string code;
        if (exec->is_string()) {
            if (!is_filled(exec->as_string())) continue;
            code = exec->as_string();
        } else if (exec->is_array()) {
            bool any = false;
            for (auto const& line : exec->as_array()) {
                if (!line.is_string()) continue;
                // Tests `any` rather than an empty `code`, so leading empty lines survive: ["",
                // "x"] gives "\nx" and line numbers still match.
                if (any) code += '\n';
                code += line.as_string();
                any = true;
            }
            if (!any) continue;
        } else {
            continue;
        }
        out.emplace_back(text_field(e, "listen"), std::move(code));
    }
    return out;
}

namespace {

// Lines of the translation where the lowering left a construct untranslated.
std::size_t untranslated_lines(std::string_view text) {
    // Counts a line once however many markers it holds.
    std::size_t count = 0;
    while (!text.empty()) {
        auto cut = text.find('\n');
        auto line = text.substr(0, cut);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.find("TODO (script)") != std::string_view::npos) ++count;
        if (cut == std::string_view::npos) break;
        text.remove_prefix(cut + 1);
    }
    return count;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> read_events(JsonValue const& item) {
    return event_script(array_field(item, "event"));
}

ImportedScripts import_postman_events(std::vector<std::pair<std::string, std::string>> const& events) {
    ImportedScripts out;
    for (auto const& [listen, code] : events) {
        // Also catches arrays of blank lines, which `event_script` lets through.
        if (!is_filled(code)) continue;
        auto when = platform::ascii::lowered(platform::text::trim(listen));
        opencollection::RuntimeScript script;
        script.kind = when == "prerequest" || when == "pre-request"
                          ? opencollection::ScriptKind::before_request
                          : opencollection::ScriptKind::tests;
        script.syntax = opencollection::ScriptSyntax::postman;
        script.code = code;
        // The translated text is only counted; the script stored is `code` itself.
        auto translated = script::translate::translate_script(opencollection::ScriptSyntax::postman, code);
        for (auto& warning : translated.warnings) out.warnings.push_back(std::move(warning.message));
        // The loop above moved the messages out but left the elements, so `size()` still holds.
        // One warning and two marked lines add 3.
        out.attention += translated.warnings.size() + untranslated_lines(translated.text);
        out.runtime.scripts.push_back(std::move(script));
        ++out.scripts;
    }
    return out;
}

}  // namespace domain::import::postman
