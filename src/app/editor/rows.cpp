// Row editing that field edits and pastes lead to: the URL rewritten from the
// query rows, pasted dotenv lines as variable rows, and a pasted curl
// command as the active tab's request.
#include <ctime>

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

inline constexpr std::string_view kCurlParsed = "curl command parsed";

void VelmorApp::mirror_params_into_url() {
    if (!settings.show_full_url_params) return;
    auto& r = active_tab_mut().request;
    bool any = std::any_of(r.params.begin(), r.params.end(),
                           [](auto const& row) { return row.enabled && !platform::text::is_blank(row.key); });
    if (any)
        r.url = domain::request_url::url_with_query(r.url, r.params, r.settings.encode_url);
    else
        r.url = domain::request_url::split_request_url(platform::text::trim(r.url)).base;
}

namespace {

bool ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::vector<std::pair<std::string, std::string>> parse_env_lines(std::string_view text) {
    using platform::text::trim;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t from = 0; from <= text.size();) {
        std::size_t nl = std::min(text.find('\n', from), text.size());
        std::string_view line = trim(text.substr(from, nl - from));
        from = nl + 1;
        if (line.empty() || line.starts_with("#")) continue;
        if (line.size() >= 7 && line.starts_with("export ")) line = trim(line.substr(7));
        auto eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        if (key.empty() || !(ascii_alpha(key[0]) || key[0] == '_')) continue;
        if (!std::all_of(key.begin(), key.end(),
                         [](char c) { return ascii_alpha(c) || (c >= '0' && c <= '9') || c == '_'; }))
            continue;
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
    std::size_t next = 0, last = 0;
    if (focused && (focused->tag() == key_tag || focused->tag() == value_tag) &&
        focused->row() < rows.size()) {
        auto& row = rows[focused->row()];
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
    if (pairs.empty() || !selected_variables()) return false;
    auto last = write_pairs(*selected_variables_mut(), focus.focused_field, Tag::EnvVarKey, Tag::EnvVarValue,
                            std::move(pairs));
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

std::optional<std::string> VelmorApp::paste_curl_command(std::string_view text) {
    auto parsed = domain::curl::request_from_curl(text);
    if (!parsed) return parsed.error().message;
    auto request = std::move(*parsed);
    if (settings.auto_date_parsing) {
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
    active_tab_mut().request = std::move(request);
    set_status(std::string(kCurlParsed), false);
    // To the URL field, the caret at its start.
    focus_field(InputField(Tag::Url));
    focus.field_caret = 0;
    return std::nullopt;
}

void VelmorApp::sync_path_params() {
    std::string t = tabs.active_id.value_or("");
    auto const& current = active_tab().request.path_params;
    for (auto const& row : current)
        if (!platform::text::is_blank(row.value)) path_param_memory[t + "\n" + row.key] = row.value;
    auto rows = domain::request_url::sync_path_params(active_tab().request.url, current);
    for (auto& row : rows)
        if (row.value.empty())
            if (auto it = path_param_memory.find(t + "\n" + row.key); it != path_param_memory.end())
                row.value = it->second;
    if (rows == current) return;
    bool count_changes = rows.size() != current.size();
    if (count_changes && focus.focused_field &&
        (focus.focused_field->tag() == Tag::PathParamValue ||
         focus.focused_field->tag() == Tag::PathParamDesc)) {
        focus.focused_field.reset();
        focus.field_selection.reset();
    }
    active_tab_mut().request.path_params = std::move(rows);
    code_copied = false;
}

}  // namespace app
