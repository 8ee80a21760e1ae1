/*
 * Builds the completion lists and drives the two popups that show them. On an update the text
 * before the caret decides whether a popup is open, and its field, start offset, prefix and
 * selection are kept in the focus state. The item list itself is not stored: drawing, moving and
 * accepting each rebuild it from the prefix and the current variables, so an index must be checked
 * against the new list. Previews are cached by item text until the template popup closes or starts
 * elsewhere.
 */
#include "app/template_input/completions.h"

#include <algorithm>

#include "app/editor/text.h"
#include "app/script_input/script_completions.h"
#include "app/script_translate/completions.h"
#include "app/velmor_app.h"
#include "domain/templates/dynamic/dynamic.h"
#include "domain/templates/interpolate.h"
#include "platform/ascii.h"

namespace app {

namespace template_input {

namespace {

using domain::variables::Environment;
using domain::variables::EnvVar;

struct Keyword {
    std::string_view text;
    std::string_view detail;
};

constexpr Keyword kDateKeywords[] = {
    {"{{$today}}", "Today's date"},
    {"{{$yesterday}}", "Yesterday's date"},
    {"{{$tomorrow}}", "Tomorrow's date"},
    {"{{$now}}", "Current date & time"},
    {"{{$7daysago}}", "N days before today"},
    {"{{$7daysafter}}", "N days after today"},
    {"{{$today:mm/dd/yy}}", "Formatted date"},
    {"{{$now:yyyy-mm-dd hh:MM:ss}}", "Formatted date & time"},
    {"{{$now:timestamp}}", "Unix seconds"},
    {"{{$now:timestamp_ms}}", "Unix milliseconds"},
    {"{{$utc.today}}", "UTC date"},
    {"{{$utc.today:iso}}", "UTC ISO 8601 date"},
    {"{{$utc.now}}", "UTC date & time"},
    {"{{$utc.now:iso}}", "UTC ISO 8601 date & time"},
    {"{{$utc.7daysago}}", "N days before today in UTC"},
    {"{{$utc.7daysafter}}", "N days after today in UTC"},
};

// An empty key would otherwise be offered as "{{env.}}".
bool offered(EnvVar const& v) { return v.enabled && !v.key.empty(); }

// A disabled variable does not shadow: if the collection environment has "host" switched off, the
// workspace's "host" is still offered.
bool defines(Environment const* env, std::string_view name) {
    return env && std::any_of(env->variables.begin(), env->variables.end(),
                              [&](EnvVar const& v) { return v.enabled && v.key == name; });
}

// `filter` must already be in lower case, as only the item's side is lowered here. The braces are
// stripped so that they cannot match, and the description counts too: "unix" finds both timestamp
// keywords.
bool matches(CompletionItem const& item, std::string const& filter) {
    if (filter.empty()) return true;
    std::string_view stripped(item.text);
    while (stripped.starts_with('{')) stripped.remove_prefix(1);
    while (stripped.ends_with('}')) stripped.remove_suffix(1);
    return platform::ascii::lowered(stripped).find(filter) != std::string::npos ||
           platform::ascii::lowered(item.detail).find(filter) != std::string::npos;
}

}  // namespace

bool takes_template_completions(model::InputField field) {
    using Tag = model::InputFieldTag;
    switch (field.tag()) {
        case Tag::Url:
        case Tag::ParamValue:
        case Tag::HeaderValue:
        case Tag::AuthUsername:
        case Tag::AuthPassword:
        case Tag::AuthToken:
        case Tag::AuthApiKeyValue:
        case Tag::Body: return true;
        // A field tag that is not listed above gets no popup, so a new field has to be added here
        // to take templates.
        default: return false;
    }
}

std::vector<CompletionItem> variable_completion_items(domain::variables::VariableContext const& context,
                                                      std::string_view collection_name,
                                                      std::string_view filter) {
    std::vector<CompletionItem> items;
    auto const* collection_env = context.active_collection_environment();
    auto const* workspace_env = context.active_workspace_environment();
    auto environment_items = [&](Environment const* env, Environment const* shadowing) {
        if (!env) return;
        for (auto const& v : env->variables)
            if (offered(v) && !defines(shadowing, v.key))
                items.push_back({"{{env." + v.key + "}}", env->name + " variable", v.secret});
    };
    environment_items(collection_env, nullptr);
    environment_items(workspace_env, collection_env);
    // A collection variable is hidden by an environment variable of the same key even though the
    // texts differ: with "host" in both, "{{env.host}}" is offered and "{{host}}" is not.
    for (auto const& v : context.collection.variables)
        if (offered(v) && !defines(collection_env, v.key) && !defines(workspace_env, v.key))
            items.push_back({"{{" + v.key + "}}", std::string(collection_name) + " variable", v.secret});
    for (auto const& k : kDateKeywords) items.push_back({std::string(k.text), std::string(k.detail), false});
    for (auto const& d : domain::templates::dynamic::DYNAMIC_VARIABLES)
        items.push_back({"{{" + std::string(d.name) + "}}", std::string(d.description), false});

    // Lowered once for all items, as `matches` expects; erasing keeps the offer order of the rest.
    auto const lowered = platform::ascii::lowered(filter);
    std::erase_if(items, [&](CompletionItem const& item) { return !matches(item, lowered); });
    return items;
}

}  // namespace template_input

namespace {

using template_input::OpenCompletion;

std::size_t clamped_caret(std::string_view text, std::uint64_t caret) {
    return editor::snap_offset(text, caret);
}

// The dot belongs to a word, so "resp.st" is completed as a whole. Bytes of non-ASCII characters
// end a word.
bool is_word_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

// The same popup keeps its selection, clamped; another one starts at 0.
std::size_t kept_selection(std::optional<OpenCompletion> const& old, OpenCompletion const& now,
                           std::size_t count) {
    // The popup is the same while the field and the start offset are unchanged, however much of
    // the prefix is typed.
    if (!old || !(old->field == now.field) || old->start != now.start) return 0;
    // `count` must be at least 1, or the subtraction wraps; both callers return early on an empty
    // list. A selection of 9 in a list cut to 4 items becomes 3.
    return std::min(old->selected, count - 1);
}

}  // namespace

std::vector<template_input::CompletionItem> VelmorApp::variable_completion_items(
    std::string_view filter) const {
    // The name appears only in the description of collection variables, so an empty one does not
    // change which items exist.
    auto const* collection = active_collection();
    return template_input::variable_completion_items(variables, collection ? collection->name : "", filter);
}

void VelmorApp::close_template_completion() {
    focus.completions.template_completion.reset();
    completions.preview_cache.clear();
}

void VelmorApp::update_template_completion() {
    auto const field = focus.focused_field;
    if (!field || !template_input::takes_template_completions(*field)) return close_template_completion();
    std::string const* text = field_text(*field);
    if (!text) return close_template_completion();
    std::size_t const caret = clamped_caret(*text, focus.field_caret);
    if (caret < 2) return close_template_completion();
    // Only text before the caret is searched, and the last "{{" wins. In "a{{ho" with the caret at
    // 5, `open` is 1 and the prefix is the two bytes "ho".
    auto const open = std::string_view(*text).substr(0, caret).rfind("{{");
    if (open == std::string_view::npos) return close_template_completion();
    auto const prefix = std::string_view(*text).substr(open + 2, caret - open - 2);
    // A "}}" before the caret means the expression is already complete, as in "{{a}}b". A line
    // break or "&" also ends the attempt.
    if (prefix.find("}}") != std::string_view::npos || prefix.find_first_of("\n&") != std::string_view::npos)
        return close_template_completion();
    auto const items = variable_completion_items(prefix);
    if (items.empty()) return close_template_completion();

    OpenCompletion next{std::string(prefix), *field, open, 0};
    auto const& old = focus.completions.template_completion;
    next.selected = kept_selection(old, next, items.size());
    // `old` refers to the state that the assignment below overwrites, so both the kept selection
    // and this comparison must come first.
    if (!old || !(old->field == next.field) || old->start != next.start) completions.preview_cache.clear();
    focus.completions.template_completion = std::move(next);
    // The popup holds one page: its row is the place within that page.
    completions.template_scroll.scroll_to_item(focus.completions.template_completion->selected %
                                               template_input::kTemplatePageSize);
}

void VelmorApp::update_script_completion() {
    auto const field = focus.focused_field;
    auto close = [this] { focus.completions.script_completion.reset(); };
    // The template popup takes precedence, which is why `update_template_completion` has to run
    // before this.
    if (focus.completions.template_completion || !field || !script_input::is_script_field(*field))
        return close();
    std::string const* text = field_text(*field);
    if (!text) return close();
    std::size_t const caret = clamped_caret(*text, focus.field_caret);
    std::size_t start = caret;
    while (start > 0 && is_word_byte((*text)[start - 1])) --start;
    // Closes when no word ends at the caret, and when the word directly follows a "{", as in
    // "{{hos".
    if (start == caret || (start > 0 && (*text)[start - 1] == '{')) return close();
    auto const prefix = std::string_view(*text).substr(start, caret - start);
    auto const entries = script_translate::completion_candidates(*this, *field, prefix);
    // A single candidate equal to the typed word would add nothing.
    if (entries.empty() || (entries.size() == 1 && entries[0].label() == prefix)) return close();

    OpenCompletion next{std::string(prefix), *field, start, 0};
    next.selected = kept_selection(focus.completions.script_completion, next, entries.size());
    focus.completions.script_completion = std::move(next);
    completions.script_scroll.scroll_to_item(focus.completions.script_completion->selected);
}

void VelmorApp::update_completions() {
    update_template_completion();
    update_script_completion();
}

std::vector<template_input::CompletionRow> VelmorApp::template_completion_rows() {
    std::vector<template_input::CompletionRow> rows;
    auto const& state = focus.completions.template_completion;
    if (!state) return rows;
    // The flag covers the span in which the cache is read and filled; entering again during that
    // span is treated as fatal.
    if (completions.preview_cache_in_use) platform::fatal("the completion preview cache is already in use");
    completions.preview_cache_in_use = true;
    auto const items = variable_completion_items(state->prefix);
    auto const now = local_now();
    // Integer division finds the start of the page: with 14 selected, 14 / 12 * 12 is 12, so items
    // 12 to 23 are shown.
    std::size_t const first =
        state->selected / template_input::kTemplatePageSize * template_input::kTemplatePageSize;
    for (std::size_t i = first; i < items.size() && i < first + template_input::kTemplatePageSize; ++i) {
        auto const& item = items[i];
        // Each text is interpolated once per popup, so a preview such as "{{$now}}" keeps the time
        // of its first drawing.
        auto cached = completions.preview_cache.find(item.text);
        if (cached == completions.preview_cache.end())
            cached = completions.preview_cache
                         .emplace(item.text, domain::templates::interpolate(item.text, now, variables))
                         .first;
        rows.push_back({item.text, item.detail, cached->second, i, item.secret, i == state->selected});
    }
    completions.preview_cache_in_use = false;
    return rows;
}

void VelmorApp::move_variable_completion(std::int64_t step) {
    auto& state = focus.completions.template_completion;
    if (!state) return;
    auto const n = static_cast<std::int64_t>(variable_completion_items(state->prefix).size());
    if (n == 0) return;
    // The remainder of a negative number is negative in C++, hence the second addition. From item
    // 0 of 5, a step of -1 gives (-1 + 5) % 5 = 4; from item 4, a step of 1 gives 0.
    auto const next = ((static_cast<std::int64_t>(state->selected) + step) % n + n) % n;
    state->selected = static_cast<std::size_t>(next);
    completions.template_scroll.scroll_to_item(state->selected % template_input::kTemplatePageSize);
}

bool VelmorApp::accept_variable_completion() {
    // A copy, so the start and field stay readable whatever the insertion does to the live popup.
    auto state = focus.completions.template_completion;
    if (!state) return false;
    auto const items = variable_completion_items(state->prefix);
    bool inserted = false;
    // The variables may have changed since the popup opened, leaving the selection past the end,
    // and the focus may have moved to another field. In either case nothing is inserted.
    if (state->selected < items.size() && focus.focused_field && *focus.focused_field == state->field) {
        // The selection runs from the opening braces to the caret because the item text brings its
        // own braces; the typed "{{ho" is to be replaced, not kept in front of it.
        focus.field_selection = std::pair<std::uint64_t, std::uint64_t>(state->start, focus.field_caret);
        inserted = insert_text(items[state->selected].text);
    }
    close_template_completion();
    return inserted;
}

}  // namespace app
