// The completion popup of script and assertion fields: which vocabulary a
// field offers (`completion_table`), the candidates matching a typed prefix
// with the part of the label to highlight (`completion_candidates`), values
// from the last response for assertion expressions, and for Postman and
// Bruno scripts whether each offered call translates to Rhai cleanly. The
// popup's rows, selection and acceptance are `VelmorApp`'s
// (`script_completion_items`, `move_completion_selection`,
// `accept_completion`); all of it runs on the UI thread on every key press,
// from static tables and the shared translation cache.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/input_field.h"
#include "app/script_translate/vocabulary.h"
#include "domain/opencollection/runtime.h"

namespace app {
class VelmorApp;
}

namespace app::script_translate {

// Which part of the label matched: the whole entry (an empty prefix, or a
// match in the description) or a byte range of the lower-cased label.
struct CompletionMatch {
    bool whole = true;
    std::size_t start = 0;
    std::size_t end = 0;

    bool operator==(CompletionMatch const&) const = default;
};

struct CompletionCandidate {
    // A table entry; null for a response suggestion, which owns its texts.
    CompletionEntry const* entry = nullptr;
    std::string suggestion_label;
    std::string suggestion_detail;
    CompletionMatch match;

    std::string_view label() const { return entry ? entry->label : std::string_view(suggestion_label); }
    std::string_view signature() const {
        return entry ? entry->signature : std::string_view(suggestion_label);
    }
    std::string_view description() const {
        return entry ? entry->description : std::string_view(suggestion_detail);
    }
    bool is_call() const { return entry && entry->kind == EntryKind::call; }
};

struct CompletionRow {
    CompletionCandidate candidate;
    bool selected = false;
    // Translates to Rhai without a warning (always true outside Postman and
    // Bruno scripts).
    bool supported = true;
};

// The request's three script fields and the scripts panel's field.
bool is_script_editor_field(model::InputField field);

std::optional<std::span<CompletionEntry const>> completion_table(VelmorApp const& app,
                                                                 model::InputField field);

std::optional<CompletionMatch> completion_match(std::string_view label, std::string_view description,
                                                std::string_view prefix);
inline std::optional<CompletionMatch> completion_match(CompletionEntry const& entry,
                                                       std::string_view prefix) {
    return completion_match(entry.label, entry.description, prefix);
}

std::vector<CompletionCandidate> completion_candidates(VelmorApp const& app, model::InputField field,
                                                       std::string_view prefix);

// What an argument of a signature becomes in a sample call.
std::string argument_placeholder(std::string_view argument);
// The one-line script that checks whether an entry translates.
std::string completion_sample(CompletionEntry const& entry);
// Whether the entry's sample translates without a warning in that syntax
// and kind (through the translation cache).
bool translates_cleanly(domain::opencollection::ScriptSyntax syntax, domain::opencollection::ScriptKind kind,
                        CompletionEntry const& entry);

// "Velmor (Rhai)", "Postman" or "Bruno".
std::string_view script_syntax_label(domain::opencollection::ScriptSyntax syntax);

// "Scripts: <label>", then ", converted <n>" and ", <n> kept as written (no
// <label> equivalent)" when those counts are not zero.
std::string script_syntax_status(domain::opencollection::ScriptSyntax syntax, std::size_t converted,
                                 std::size_t kept);

}  // namespace app::script_translate
