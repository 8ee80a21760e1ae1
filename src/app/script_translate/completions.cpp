/*
 * Builds, moves through and accepts the script completion popup, given a field and the prefix
 * typed there. A field maps to one fixed vocabulary, which is filtered by the prefix; assertion
 * and capture expressions also get targets from the active tab's response. Drawing, moving and
 * accepting each rebuild the candidate list from the open popup's field and prefix, so the
 * selected index they share in `focus.completions.script_completion` names the same row only while
 * filter and order give the same result. Offered Postman and Bruno entries are also turned into
 * one-line samples to see whether they translate.
 */
#include "app/script_translate/completions.h"

#include <algorithm>

#include "app/velmor_app.h"
#include "domain/collection/names.h"
#include "domain/response/record.h"
#include "domain/script/assertions/assertions.h"
#include "domain/script/translate/translate.h"
#include "platform/text/white_space.h"

namespace app::script_translate {

using domain::opencollection::ScriptKind;
using domain::opencollection::ScriptSyntax;
using Tag = model::InputFieldTag;

namespace {

// Assertion and capture fields have no script kind and get nullopt; `completion_table` has already
// answered for them by tag before it asks here.
std::optional<ScriptKind> field_script_kind(model::InputField field) {
    switch (field.tag()) {
        case Tag::ScriptPreRequest: return ScriptKind::before_request;
        case Tag::ScriptAfterResponse: return ScriptKind::after_response;
        case Tag::ScriptTests: return ScriptKind::tests;
        case Tag::ScopeScript: return field.script_kind();
        default: return std::nullopt;
    }
}

// A field without an analysis counts as Rhai, so it gets the Rhai vocabulary.
ScriptSyntax field_syntax(VelmorApp const& app, model::InputField field) {
    auto analysis = app.script_field_analysis(field);
    return analysis ? analysis->syntax : ScriptSyntax::rhai;
}

// The argument list of a signature, cut before a chained ")." and split at
// top-level commas.
std::vector<std::string_view> signature_arguments(std::string_view signature) {
    // The first '(' and the last ')' bound the list, so inner parentheses stay inside:
    // `pm.sendRequest(req, (err, res) => …)` yields `req` and `(err, res) => …`. A signature
    // without such a pair yields no arguments.
    auto open = signature.find('(');
    auto close = signature.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close <= open) return {};
    auto inner = signature.substr(open + 1, close - open - 1);
    // In `f(a).g(b)` the last ')' belongs to g, which leaves `a).g(b`; the cut brings it back to
    // `a`.
    if (auto chained = inner.find(")."); chained != std::string_view::npos) inner = inner.substr(0, chained);
    std::vector<std::string_view> pieces;
    int depth = 0;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= inner.size(); ++i) {
        // One step past the end acts as a comma and flushes the last piece; for `()` that piece is
        // empty and is dropped.
        char c = i < inner.size() ? inner[i] : ',';
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == ']' || c == '}') --depth;
        if (c == ',' && depth <= 0) {
            auto piece = platform::text::trim(inner.substr(from, i - from));
            if (!piece.empty()) pieces.push_back(piece);
            from = i + 1;
        }
    }
    return pieces;
}

std::vector<CompletionCandidate> response_candidates(VelmorApp const& app,
                                                     std::vector<CompletionCandidate> const& offered,
                                                     std::string_view prefix) {
    auto const& parked = app.active_tab().response;
    if (!parked) return {};
    auto record = domain::response::record_from_parked(*parked);
    std::vector<CompletionCandidate> out;
    for (auto& s : domain::script::assertions::assertion_target_suggestions(record)) {
        // `offered` holds just the table rows that matched the prefix, so a target such as
        // `res.status` is listed once when both match, and still appears when only its preview
        // matches.
        bool taken =
            std::any_of(offered.begin(), offered.end(), [&](auto const& c) { return c.label() == s.target; });
        if (taken) continue;
        auto match = completion_match(s.target, s.preview, prefix);
        if (!match) continue;
        out.push_back({nullptr, std::move(s.target), std::move(s.preview), *match});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](auto const& a, auto const& b) { return a.suggestion_label < b.suggestion_label; });
    return out;
}

}  // namespace

bool is_script_editor_field(model::InputField field) {
    auto tag = field.tag();
    return tag == Tag::ScriptPreRequest || tag == Tag::ScriptAfterResponse || tag == Tag::ScriptTests ||
           tag == Tag::ScopeScript;
}

std::optional<std::span<CompletionEntry const>> completion_table(VelmorApp const& app,
                                                                 model::InputField field) {
    switch (field.tag()) {
        case Tag::AssertExpression:
        case Tag::EnvCaptureExpression: return vocabulary(Vocabulary::assertion_expressions);
        case Tag::AssertOperator: return vocabulary(Vocabulary::assertion_operators);
        default: break;
    }
    auto kind = field_script_kind(field);
    if (!kind) return std::nullopt;
    bool const before = *kind == ScriptKind::before_request;
    switch (field_syntax(app, field)) {
        case ScriptSyntax::postman:
            return vocabulary(before ? Vocabulary::postman_before_request
                                     : Vocabulary::postman_after_response);
        case ScriptSyntax::bruno:
            return vocabulary(before ? Vocabulary::bruno_before_request : Vocabulary::bruno_after_response);
        case ScriptSyntax::rhai: break;
    }
    return vocabulary(before ? Vocabulary::rhai_before_request : Vocabulary::rhai_after_response);
}

std::optional<CompletionMatch> completion_match(std::string_view label, std::string_view description,
                                                std::string_view prefix) {
    if (prefix.empty()) return CompletionMatch{};
    // Both sides are lower-cased, so `ENV` finds `pm.environment.get` at bytes 3 to 6, end
    // excluded. The label is tried before the description, because only a label hit has a range to
    // highlight.
    auto const needle = domain::collection::unicode_lower(prefix);
    auto const lowered = domain::collection::unicode_lower(label);
    if (auto at = lowered.find(needle); at != std::string::npos)
        return CompletionMatch{false, at, at + needle.size()};
    if (domain::collection::unicode_lower(description).find(needle) != std::string::npos)
        return CompletionMatch{};
    return std::nullopt;
}

std::vector<CompletionCandidate> completion_candidates(VelmorApp const& app, model::InputField field,
                                                       std::string_view prefix) {
    auto table = completion_table(app, field);
    if (!table) return {};
    std::vector<CompletionCandidate> out;
    // Candidates point into the table, which works because `vocabulary` returns spans over static
    // storage. Table order is kept; a label match is not ranked above a description match.
    for (auto const& entry : *table)
        if (auto match = completion_match(entry, prefix)) out.push_back({&entry, {}, {}, *match});
    if (field.tag() == Tag::AssertExpression || field.tag() == Tag::EnvCaptureExpression) {
        auto extra = response_candidates(app, out, prefix);
        out.insert(out.end(), std::make_move_iterator(extra.begin()), std::make_move_iterator(extra.end()));
    }
    return out;
}

std::string argument_placeholder(std::string_view argument) {
    if (argument.find("=>") != std::string_view::npos) return "() => {}";
    if (argument.starts_with('{')) return "{key: \"x\", value: \"x\"}";
    if (argument == "null") return "null";
    return "\"x\"";
}

// Works from the signature text: `pm.test(name, () => { … })` gives `pm.test("x", () => {});`, and
// the property `pm.info.iteration` gives `pm.info.iteration;`.
std::string completion_sample(CompletionEntry const& entry) {
    if (entry.kind != EntryKind::call) return std::string(entry.label) + ";";
    std::string out(entry.label);
    out += '(';
    bool first = true;
    for (auto piece : signature_arguments(entry.signature)) {
        if (!first) out += ", ";
        out += argument_placeholder(piece);
        first = false;
    }
    out += ')';
    // `pm.expect(value).to…` is only the start of an assertion, so its sample is completed to
    // `pm.expect("x").to.equal("x");`.
    if (entry.signature.find(").to") != std::string_view::npos) out += ".to.equal(\"x\")";
    return out + ";";
}

bool translates_cleanly(ScriptSyntax syntax, ScriptKind kind, CompletionEntry const& entry) {
    return domain::script::translate::translate_script_cached(syntax, kind, completion_sample(entry))
        ->warnings.empty();
}

std::string_view script_syntax_label(ScriptSyntax syntax) {
    switch (syntax) {
        case ScriptSyntax::postman: return "Postman";
        case ScriptSyntax::bruno: return "Bruno";
        case ScriptSyntax::rhai: break;
    }
    return "Velmor (Rhai)";
}

std::string script_syntax_status(ScriptSyntax syntax, std::size_t converted, std::size_t kept) {
    auto const label = std::string(script_syntax_label(syntax));
    std::string out = "Scripts: " + label;
    if (converted > 0) out += ", converted " + std::to_string(converted);
    if (kept > 0)
        out +=
            ", " + std::to_string(kept) + " kept as written (no " + label + " form known to behave the same)";
    return out;
}

}  // namespace app::script_translate

namespace app {

using script_translate::CompletionRow;

std::optional<ScriptFieldAnalysis> VelmorApp::script_field_analysis(model::InputField field) const {
    return services->script_field_analysis(*this, field);
}

std::vector<CompletionRow> VelmorApp::script_completion_items() const {
    std::vector<CompletionRow> rows;
    auto const& open = focus.completions.script_completion;
    if (!open) return rows;
    auto const candidates = script_translate::completion_candidates(*this, open->field, open->prefix);
    // Set only for Postman and Bruno editors; left empty, every row keeps `supported` true and no
    // sample is translated.
    std::optional<std::pair<domain::opencollection::ScriptSyntax, domain::opencollection::ScriptKind>>
        checked;
    if (script_translate::is_script_editor_field(open->field)) {
        auto syntax = script_field_analysis(open->field);
        if (syntax && syntax->syntax != domain::opencollection::ScriptSyntax::rhai) {
            auto kind = script_translate::field_script_kind(open->field);
            if (kind) checked.emplace(syntax->syntax, *kind);
        }
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        CompletionRow row{candidates[i], i == open->selected, true};
        if (checked && row.candidate.entry)
            row.supported =
                script_translate::translates_cleanly(checked->first, checked->second, *row.candidate.entry);
        rows.push_back(std::move(row));
    }
    return rows;
}

void VelmorApp::move_completion_selection(std::int64_t step) {
    auto& open = focus.completions.script_completion;
    if (!open) return;
    auto const n = static_cast<std::int64_t>(
        script_translate::completion_candidates(*this, open->field, open->prefix).size());
    if (n == 0) return;
    // Signed arithmetic with a second modulo wraps both ways: from row 0 of 5, step -1 gives (-1 %
    // 5 + 5) % 5 = 4. The return on an empty list above prevents a division by zero.
    auto const next = ((static_cast<std::int64_t>(open->selected) + step) % n + n) % n;
    open->selected = static_cast<std::size_t>(next);
    completions.script_scroll.scroll_to_item(open->selected);
}

bool VelmorApp::accept_completion() {
    // A copy, so field, start and selected index stay fixed even if inserting text changes the
    // popup state.
    auto const open = focus.completions.script_completion;
    if (!open) return false;
    auto close = [this] { focus.completions.script_completion.reset(); };
    auto const candidates = script_translate::completion_candidates(*this, open->field, open->prefix);
    // Focus may have left the field, or the index may lie past the rebuilt list; then the popup
    // closes and no text is inserted.
    if (open->selected >= candidates.size() || !focus.focused_field ||
        !(*focus.focused_field == open->field)) {
        close();
        return false;
    }
    auto const& chosen = candidates[open->selected];
    std::string text(chosen.label());
    bool const call = chosen.is_call() && script_translate::is_script_editor_field(open->field);
    if (call) text += "()";
    // Selecting from the start of the typed word to the caret, before inserting, makes the label
    // replace the prefix instead of following it.
    focus.field_selection = std::pair<std::uint64_t, std::uint64_t>(open->start, focus.field_caret);
    bool const inserted = insert_text(text);
    // Puts the caret between the parentheses; after a failed insertion there are none to step back
    // into.
    if (inserted && call) move_left();
    close();
    return inserted;
}

}  // namespace app
