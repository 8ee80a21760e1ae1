// Row editing of the request editor's tables: adding, removing and switching
// query, header and assertion rows, the URL rewritten from the query rows,
// pasted dotenv lines as variable rows, and a pasted curl command as the
// active tab's request.
#include "app/velmor_app.h"
#include "domain/curl/request_from_curl.h"
#include "domain/request_url/path_params.h"
#include "domain/request_url/query.h"
#include "domain/request_url/split.h"
#include "domain/templates/relative_dates.h"
#include "platform/text/white_space.h"

namespace app {

using model::InputField;
using Tag = model::InputFieldTag;

// The table names that go into the row animation keys; adding, switching and removing must agree
// on them.
inline constexpr std::string_view kParamRows = "param";
inline constexpr std::string_view kHeaderRows = "header";
inline constexpr std::string_view kNewAssertionOperator = "eq";

void VelmorApp::add_param_row() {
    auto& rows = active_tab_mut().request.params;
    rows.push_back({});
    // The new row is the last one, so its index is also the field to focus once the URL is
    // rewritten.
    std::size_t const at = rows.size() - 1;
    mirror_params_into_url();
    focus_field(InputField(Tag::ParamKey, at));
    code_copied = false;
}

// Headers are not part of the URL, so unlike add_param_row nothing is mirrored.
void VelmorApp::add_header_row() {
    auto& rows = active_tab_mut().request.headers;
    rows.push_back({});
    focus_field(InputField(Tag::HeaderKey, rows.size() - 1));
    code_copied = false;
}

void VelmorApp::add_assertion_row() {
    auto& rows = active_tab_mut().request.runtime.assertions;
    domain::opencollection::RuntimeAssertion row;
    // A new assertion starts with an operator already set, while its other fields keep their
    // defaults.
    row.operator_ = std::string(kNewAssertionOperator);
    rows.push_back(std::move(row));
    focus_field(InputField(Tag::AssertExpression, rows.size() - 1));
    code_copied = false;
}

namespace {

template <class Rows>
bool erase_at(Rows& rows, std::size_t index) {
    // Callers return on false, so an index past the end changes neither URL, animations nor focus.
    if (index >= rows.size()) return false;
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

// Row indexes shift after a removal, so every switch animation of the table
// goes.
void drop_row_animations(VelmorApp& app, std::string_view kind) {
    std::string const prefix = app.row_animation_key(kind, 0);
    // Cuts the last character, the row number 0, off the key of row 0; what is left is the
    // beginning shared by the table's keys. This relies on the key ending in the row number.
    std::string_view const stem = std::string_view(prefix).substr(0, prefix.size() - 1);
    std::erase_if(app.animations.rows, [&](auto const& e) { return e.first.starts_with(stem); });
}

// From the old state toward the new one, restarting from where it is now.
void animate_switch(VelmorApp& app, std::string_view kind, std::size_t row, bool enabled,
                    platform::ui::Duration now) {
    // Enabling runs from 0 to 1, disabling from 1 to 0. A row without an animation gets one
    // resting at `was`, so the first switch moves visibly too.
    float const was = enabled ? 0.0f : 1.0f, target = enabled ? 1.0f : 0.0f;
    auto key = app.row_animation_key(kind, row);
    auto it = app.animations.rows.find(key);
    if (it == app.animations.rows.end())
        it = app.animations.rows.emplace(key, shell::QuickTween{{}, was, was}).first;
    // An animation already heading for the target is left to run on.
    if (it->second.to != target) it->second.restart_toward(target, now);
}

}  // namespace

// The row goes first, so that the URL is rebuilt without it. Focus then moves to the URL, since a
// focused row index could now name another row or none.
void VelmorApp::remove_param_row(std::size_t index) {
    auto& rows = active_tab_mut().request.params;
    if (!erase_at(rows, index)) return;
    mirror_params_into_url();
    drop_row_animations(*this, kParamRows);
    focus_field(Tag::Url);
    code_copied = false;
}

void VelmorApp::remove_header_row(std::size_t index) {
    if (!erase_at(active_tab_mut().request.headers, index)) return;
    drop_row_animations(*this, kHeaderRows);
    focus_field(Tag::Url);
    code_copied = false;
}

void VelmorApp::remove_assertion_row(std::size_t index) {
    if (!erase_at(active_tab_mut().request.runtime.assertions, index)) return;
    // A focus on this row or a later one would now name another assertion.
    if (auto const& f = focus.focused_field; f && f->row() >= index) {
        // The tag is checked as well, because a field of another table can have an equally high
        // row. After removing row 2, focus on assertion row 1 stays and focus on row 3 is cleared.
        auto const t = f->tag();
        if (t == Tag::AssertExpression || t == Tag::AssertOperator || t == Tag::AssertValue ||
            t == Tag::AssertDescription)
            clear_focus();
    }
    code_copied = false;
}

void VelmorApp::toggle_param_row(std::size_t index, platform::ui::Duration now) {
    auto& rows = active_tab_mut().request.params;
    if (index >= rows.size()) return;
    // Flips the stored state and keeps the new one, which gives the animation its direction.
    bool const enabled = rows[index].enabled = !rows[index].enabled;
    mirror_params_into_url();
    animate_switch(*this, kParamRows, index, enabled, now);
    code_copied = false;
}

void VelmorApp::toggle_header_row(std::size_t index, platform::ui::Duration now) {
    auto& rows = active_tab_mut().request.headers;
    if (index >= rows.size()) return;
    bool const enabled = rows[index].enabled = !rows[index].enabled;
    animate_switch(*this, kHeaderRows, index, enabled, now);
    code_copied = false;
}

// Adds up the scripts whose code is not blank and the assertions that are not disabled, so an
// empty script row does not raise the count.
std::size_t VelmorApp::active_script_count() const {
    auto const& runtime = active_tab().request.runtime;
    auto scripts = std::count_if(runtime.scripts.begin(), runtime.scripts.end(),
                                 [](auto const& s) { return !platform::text::is_blank(s.code); });
    auto assertions = std::count_if(runtime.assertions.begin(), runtime.assertions.end(),
                                    [](auto const& a) { return !a.disabled; });
    return static_cast<std::size_t>(scripts + assertions);
}

// Called after each change to the query rows here. It does nothing while the setting is off, and
// the URL then stays as typed.
void VelmorApp::mirror_params_into_url() {
    if (!settings.show_full_url_params) return;
    auto& r = active_tab_mut().request;
    // A row counts when it is enabled and its key is not blank. A freshly added empty row
    // therefore does not by itself put a query into the URL.
    bool any = std::any_of(r.params.begin(), r.params.end(),
                           [](auto const& row) { return row.enabled && !platform::text::is_blank(row.key); });
    if (any)
        r.url = domain::request_url::url_with_query(r.url, r.params, r.settings.encode_url);
    else
        r.url = domain::request_url::split_request_url(platform::text::trim(r.url)).base;
}

namespace {

// Plain ranges do not depend on the locale and, unlike std::isalpha, accept a negative char from a
// non-ASCII byte.
bool ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// Reads KEY=VALUE lines in order and passes over blank lines, "#" comments and lines that do not
// fit. Duplicate keys are kept as separate pairs.
std::vector<std::pair<std::string, std::string>> parse_env_lines(std::string_view text) {
    using platform::text::trim;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t from = 0; from <= text.size();) {
        // A last line without a newline ends at the text's size; `from` then becomes size + 1,
        // which ends the loop.
        std::size_t nl = std::min(text.find('\n', from), text.size());
        std::string_view line = trim(text.substr(from, nl - from));
        // Moves on before the checks below, as their `continue` would otherwise read the same line
        // forever.
        from = nl + 1;
        if (line.empty() || line.starts_with("#")) continue;
        if (line.size() >= 7 && line.starts_with("export ")) line = trim(line.substr(7));
        // Splits at the first "=", so "A=b=c" gives the key "A" and the value "b=c".
        auto eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        // A key starts with an ASCII letter or "_" and goes on with those or digits: "_A1" passes,
        // "1A" and "A-B" do not. The empty test must come first because key[0] is read.
        if (key.empty() || !(ascii_alpha(key[0]) || key[0] == '_')) continue;
        if (!std::all_of(key.begin(), key.end(),
                         [](char c) { return ascii_alpha(c) || (c >= '0' && c <= '9') || c == '_'; }))
            continue;
        // Takes off one pair of equal quotes, and leaves a value like "'a" alone. The size test
        // keeps a single quote character from counting as both ends.
        if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        pairs.emplace_back(std::string(key), std::string(value));
    }
    // A single line is pasted as the text it is.
    if (pairs.size() < 2) pairs.clear();
    return pairs;
}

namespace {

// Fills the focused empty row with the first pair and appends the rest;
// answers the index of the last row written.
std::size_t write_pairs(std::vector<domain::request::EnvVar>& rows, std::optional<InputField> const& focused,
                        Tag key_tag, Tag value_tag, std::vector<std::pair<std::string, std::string>> pairs) {
    // `pairs` must not be empty, since the first is read without a check; both callers return
    // earlier in that case. With rows 0 and 1, row 1 focused and empty, three pairs land in rows
    // 1, 2 and 3, and the answer is 3.
    std::size_t next = 0, last = 0;
    if (focused && (focused->tag() == key_tag || focused->tag() == value_tag) &&
        focused->row() < rows.size()) {
        auto& row = rows[focused->row()];
        // A row with a key or a value is never overwritten; all the pairs are then appended.
        if (row.key.empty() && row.value.empty()) {
            row.key = pairs[0].first;
            row.value = pairs[0].second;
            last = focused->row();
            next = 1;
        }
    }
    for (; next < pairs.size(); ++next) {
        domain::request::EnvVar row;
        row.key = std::move(pairs[next].first);
        row.value = std::move(pairs[next].second);
        rows.push_back(std::move(row));
        last = rows.size() - 1;
    }
    return last;
}

}  // namespace

bool VelmorApp::paste_variable_rows(std::string_view text) {
    auto pairs = parse_env_lines(text);
    // False means that nothing was written, so the caller can treat the text as an ordinary paste.
    if (pairs.empty() || !selected_variables()) return false;
    auto last = write_pairs(*selected_variables_mut(), focus.focused_field, Tag::EnvVarKey, Tag::EnvVarValue,
                            std::move(pairs));
    // Focus follows the writing, because the row it names may not have existed before.
    focus_field(InputField(Tag::EnvVarKey, last));
    save();
    return true;
}

bool VelmorApp::paste_request_rows(std::string_view text) {
    auto pairs = parse_env_lines(text);
    if (pairs.empty()) return false;
    auto last = write_pairs(active_tab_mut().request.vars.pre_request, focus.focused_field,
                            Tag::RequestVarKey, Tag::RequestVarValue, std::move(pairs));
    focus_field(InputField(Tag::RequestVarKey, last));
    // The request's own variables have changed, so the variables in use are refreshed before
    // saving.
    refresh_variables();
    save();
    return true;
}

namespace {

template <class Rows>
void relativize_rows(Rows& rows, domain::templates::DateTime const& now) {
    for (auto& row : rows) {
        row.key = domain::templates::relativize_dates(row.key, now);
        row.value = domain::templates::relativize_dates(row.value, now);
    }
}

}  // namespace

// Answers the error message, or nothing on success. A command that cannot be parsed returns before
// the tab is touched.
std::optional<std::string> VelmorApp::paste_curl_command(std::string_view text) {
    auto parsed = domain::curl::import_curl_command(text, domain::curl::local_files());
    if (!parsed) return parsed.error().message;
    auto request = std::move(parsed->request);
    if (settings.auto_date_parsing) {
        // One moment serves all the fields, so equal dates in the URL, rows and body are measured
        // from the same time. It runs before the URL is rebuilt, which then takes the rewritten
        // rows.
        auto now = local_now();
        request.url = domain::templates::relativize_dates(request.url, now);
        relativize_rows(request.params, now);
        relativize_rows(request.path_params, now);
        relativize_rows(request.headers, now);
        relativize_rows(request.form_params, now);
        request.body = domain::templates::relativize_dates(request.body, now);
    }
    if (settings.show_full_url_params)
        request.url = domain::request_url::substitute_path_params(
            domain::request_url::url_with_query(request.url, request.params, request.settings.encode_url),
            request.path_params);
    // The tab keeps its id, its response and its links to a saved request.
    active_tab_mut().request = std::move(request);
    auto const& response = active_tab().response;
    // The history entry is made after the tab has taken the request, together with the response
    // the tab still holds.
    sidebar_highlight = push_history_entry(std::string(kParsedHistoryName), response);
    // What the request could not take of the command is worth the status line.
    std::string status(kCurlParsed);
    for (auto const& note : parsed->notes) status += " · " + note;
    set_tab_status(std::move(status));
    focus_active_page();
    return std::nullopt;
}

void VelmorApp::sync_path_params() {
    // Values are remembered per tab, under the tab id and the key joined by a newline, so the same
    // key in two tabs stays apart.
    std::string t = tabs.active_id.value_or("");
    auto const& current = active_tab().request.path_params;
    for (auto const& row : current)
        if (!platform::text::is_blank(row.value)) path_param_memory[t + "\n" + row.key] = row.value;
    auto rows = domain::request_url::sync_path_params(active_tab().request.url, current);
    // Gives an empty row its remembered value: with 7 stored for "id", the 7 returns when editing
    // the URL removes "id" and later brings it back.
    for (auto& row : rows)
        if (row.value.empty())
            if (auto it = path_param_memory.find(t + "\n" + row.key); it != path_param_memory.end())
                row.value = it->second;
    // Nothing changed, so focus and the request stay untouched.
    if (rows == current) return;
    // With rows added or gone, the focused index could name another parameter, so focus in this
    // table is dropped.
    bool count_changes = rows.size() != current.size();
    if (count_changes && focus.focused_field &&
        (focus.focused_field->tag() == Tag::PathParamValue ||
         focus.focused_field->tag() == Tag::PathParamDesc)) {
        focus.focused_field.reset();
        focus.field_selection.reset();
    }
    // Comes last, since `current` refers to the list that is replaced here.
    active_tab_mut().request.path_params = std::move(rows);
    code_copied = false;
}

}  // namespace app
