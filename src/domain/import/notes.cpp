/*
 * Two report helpers for importers. The first walks a finished item tree with an explicit stack,
 * feeds each request's texts to a collector of placeholder names, and folds what it found into a
 * single note. The second turns the script counts of one item into a summary and, when needed,
 * notes. Both only append to the `ImportResult` they are given and keep nothing between calls.
 */
#include "domain/import/notes.h"

#include <algorithm>
#include <set>

#include "domain/auth/text_fields.h"
#include "domain/import/tree.h"
#include "domain/templates/placeholder.h"
#include "platform/text/white_space.h"

namespace domain::import {

namespace {

using templates::PlaceholderKind;

// A sorted set, so a name used in many requests is reported once and the note lists names in a
// stable order.
struct UnresolvedNames {
    std::set<std::string> names;

    void scan(std::string_view text) {
        // Texts without an opening brace pair skip the placeholder search.
        if (text.find("{{") == std::string_view::npos) return;
        for (auto [start, end] : templates::find_placeholders(text)) {
            // The span covers both brace pairs, hence 2 off the front and 4 off the length: "{{ $x
            // }}" is 0 to 8, which leaves " $x " and, trimmed, "$x".
            auto name = platform::text::trim(text.substr(start + 2, end - start - 4));
            if (unresolved(name)) names.emplace(name);
        }
    }

    // Plain names such as "baseUrl" count as ordinary variables and are not reported, whether or
    // not they are defined anywhere.
    static bool unresolved(std::string_view name) {
        if (name.size() >= 12 && name.starts_with("process.env.")) return true;
        if (!name.starts_with("$")) return false;
        auto kind = templates::classify_placeholder(name).kind;
        return kind != PlaceholderKind::Dynamic && kind != PlaceholderKind::Now &&
               kind != PlaceholderKind::RelativeDate;
    }

    void scan_auth(auth::AuthState const& a) {
        auth::for_each_auth_text(a, [this](std::string const& text) { scan(text); });
    }

    void scan_request(request::RequestState const& r) {
        scan(r.url);
        scan(r.body);
        scan(r.graphql.query);
        scan(r.graphql.variables);
        scan(r.binary_file);
        for (auto const* rows : {&r.params, &r.path_params, &r.headers, &r.form_params})
            for (auto const& row : *rows) {
                scan(row.key);
                scan(row.value);
            }
        for (auto const& part : r.multipart_params) {
            scan(part.key);
            scan(part.value);
        }
        scan_auth(r.auth);
    }
};

}  // namespace

void note_dynamic_variables(std::vector<collection::CollectionItem> const& items, std::string_view location,
                            ImportResult& result) {
    UnresolvedNames found;
    // Holds pointers into `items`, which stay valid because the tree is not changed here. Children
    // come off in reverse, which is harmless since the names end up sorted.
    std::vector<collection::CollectionItem const*> stack;
    for (auto it = items.rbegin(); it != items.rend(); ++it) stack.push_back(&*it);
    while (!stack.empty()) {
        auto const* item = stack.back();
        stack.pop_back();
        if (auto const* request = item->request()) {
            found.scan_request(request->request);
        } else if (auto const* folder = item->folder()) {
            for (auto const& child : folder->children) stack.push_back(&child);
        }
    }
    if (found.names.empty()) return;
    std::string message = found.names.size() == 1 ? "1 dynamic variable" : "Dynamic variables";
    message += " not resolved by Velmor: ";
    bool first = true;
    for (auto const& name : found.names) {
        if (!first) message += ", ";
        first = false;
        message += name;
    }
    message +=
        " — these arrive verbatim and will be sent as written, so replace them with an environment variable "
        "if "
        "the value matters";
    result.add_note(std::string(location), std::move(message));
}

void note_scripts(std::span<std::string const> path, std::size_t scripts, std::size_t attention,
                  std::span<std::string const> warnings, ImportResult& result) {
    if (scripts == 0) return;
    auto location = join_path(path);
    // The summary is stored even when nothing needs attention. The larger count wins: attention 1
    // with three warnings is reported as 3.
    result.script_summaries.push_back({location, scripts, std::max(attention, warnings.size())});
    if (attention == 0 && warnings.empty()) return;
    auto const lines = std::max(attention, warnings.size());
    std::string message =
        std::to_string(scripts) + " script(s), " + std::to_string(lines) + " line(s) need attention";
    result.add_note(location, std::move(message));
    for (auto const& w : warnings) result.add_note(location, w);
}

}  // namespace domain::import
