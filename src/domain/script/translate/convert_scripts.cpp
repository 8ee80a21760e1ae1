/*
 * Brings stored scripts to one target syntax in place and tallies the results. convert_items walks
 * an item tree and hands the scripts of each folder or request to convert_all, which picks out
 * those that apply, calls convert on them and books the result. convert looks the new code up in a
 * cache kept per converter; on a miss, outcome works it out, with the exactness check ahead of any
 * rewriting. Counts add up over calls until take_counts resets them, while the cache stays.
 */
#include "domain/script/translate/convert_scripts.h"

#include "domain/script/translate/bruno_to_postman.h"
#include "domain/script/translate/exact_conversions.h"
#include "domain/script/translate/pm_paths.h"
#include "domain/script/translate/postman_to_bruno.h"
#include "domain/script/translate/translate.h"
#include "platform/text/white_space.h"

namespace domain::script::translate {

namespace {

// An empty location adds no separator: "" with "Auth" gives "Auth", and "Auth" with "Login" gives
// "Auth / Login".
std::string joined(std::string_view location, std::string_view name) {
    if (location.empty()) return std::string(name);
    std::string out(location);
    out += " / ";
    out += name;
    return out;
}

}  // namespace

std::string_view syntax_name(ScriptSyntax syntax) {
    switch (syntax) {
        case ScriptSyntax::rhai: return "Rhai";
        case ScriptSyntax::postman: return "Postman";
        case ScriptSyntax::bruno: return "Bruno";
    }
    return "";
}

ConversionCounts& ConversionCounts::operator+=(ConversionCounts const& other) {
    // A sum that has counted nothing yet takes over the other's target, so a default-made value
    // can start a sum for a target other than Rhai. Once anything is counted, the target stays.
    if (converted + kept + unchanged == 0) target = other.target;
    converted += other.converted;
    kept += other.kept;
    unchanged += other.unchanged;
    refused.insert(refused.end(), other.refused.begin(), other.refused.end());
    return *this;
}

std::optional<std::string> ScriptConverter::convert(RuntimeScript& script) {
    auto const from = script.syntax;
    if (target_ == from || from == ScriptSyntax::rhai) return std::string();
    // Collections repeat the same script across many requests.
    std::string key;
    // Syntax and kind take one character each, so the code starts at the third and equal code of
    // another kind gets its own entry. The target is left out because it is fixed per converter.
    key += static_cast<char>('0' + static_cast<int>(from));
    key += static_cast<char>('0' + static_cast<int>(script.kind));
    key += script.code;
    auto known = outcomes_.find(key);
    if (known == outcomes_.end()) known = outcomes_.emplace(std::move(key), outcome(script)).first;
    auto const& outcome = known->second;
    // Refusals are cached as well, and the script is still untouched at this point. The test is on
    // the optional, so empty new code would still count as a conversion.
    if (!outcome.code) return outcome.refusal;
    script.code = *outcome.code;
    script.syntax = target_;
    return std::nullopt;
}

ScriptConverter::Outcome ScriptConverter::outcome(RuntimeScript const& script) {
    auto const from = script.syntax;
    // Only what is known to run as it does in its dialect converts; the rest
    // stays there, where it keeps working.
    if (auto inexact = inexact_part(from, target_, script.kind, script.code)) return {std::nullopt, *inexact};
    if (from == ScriptSyntax::postman && target_ == ScriptSyntax::bruno)
        return {rewrite_postman_to_bruno(script.code), {}};
    if (from == ScriptSyntax::bruno && target_ == ScriptSyntax::postman) {
        auto converted = convert_bruno_to_postman(script.code);
        if (!converted) return {std::nullopt, "it uses Bruno objects that have no Postman form"};
        return {std::move(*converted), {}};
    }
    auto translated = translate_script_cached(from, script.kind, script.code);
    std::optional<std::string> refusal;
    // Any pm path left in the translated text means a part found no Rhai form. Only the first one
    // is named, and the run check below is then skipped.
    if (from == ScriptSyntax::postman) {
        auto paths = collect_pm_paths(translated->text);
        if (!paths.empty()) refusal = "it uses " + paths.front() + ", which has no Rhai form";
    }
    if (!refusal)
        refusal = check_.gap(script.kind, translated->text).transform([](std::string gap) {
            return "its Rhai form " + gap;
        });
    if (refusal) return {std::nullopt, std::move(*refusal)};
    return {translated->text, {}};
}

void ScriptConverter::convert_all(std::vector<RuntimeScript>& scripts, std::string_view location) {
    for (auto& script : scripts) {
        if (script.syntax == target_ && script.syntax != ScriptSyntax::rhai &&
            !platform::text::is_blank(script.code))
            ++counts_.unchanged;
        // This filter rules out the cases where convert answers with an empty string, so a refusal
        // booked below carries a real reason.
        if (!wants_conversion(script, target_)) continue;
        auto const syntax = script.syntax;
        auto refusal = convert(script);
        if (!refusal) {
            ++counts_.converted;
            continue;
        }
        ++counts_.kept;
        counts_.refused.push_back({std::string(location), script.kind, syntax, std::move(*refusal)});
    }
}

// Without recursion: an imported tree may nest deeply.
void ScriptConverter::convert_items(std::vector<collection::CollectionItem>& items,
                                    std::string_view location) {
    struct Level {
        std::vector<collection::CollectionItem>* items;
        std::string location;
    };
    std::vector<Level> pending{{&items, std::string(location)}};
    while (!pending.empty()) {
        // The level is moved out before the pop because the pushes below may reallocate the stack.
        auto level = std::move(pending.back());
        pending.pop_back();
        for (auto& item : *level.items) {
            if (auto* folder = item.folder()) {
                auto here = joined(level.location, folder->name);
                convert_all(folder->runtime.scripts, here);
                pending.push_back({&folder->children, std::move(here)});
            } else if (auto* request = item.request()) {
                convert_all(request->request.runtime.scripts, joined(level.location, request->name));
            }
        }
    }
}

bool wants_conversion(RuntimeScript const& script, ScriptSyntax target) {
    return script.syntax != ScriptSyntax::rhai && script.syntax != target &&
           !platform::text::is_blank(script.code);
}

}  // namespace domain::script::translate
