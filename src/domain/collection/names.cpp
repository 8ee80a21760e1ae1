/*
 * Works out what names mean: whether a request's name is the user's own, which request a reference
 * points to, and which label a path gets. Reference lookup tries an exact id first, then either a
 * bare name or a path resolved segment by segment against a base folder. The rest turns typed text
 * into rows, variable targets and lower-cased search text. Apart from the two `upsert_env_var`
 * overloads, which change the rows they are given, the functions only read their input and return
 * new values.
 */
#include "domain/collection/names.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "domain/opencollection/naming.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"
#include "platform/url/percent.h"

namespace domain::collection {

namespace {

using platform::ascii::equals_ignoring_case;
using platform::text::trim;

// Case counts here: "Sent" is a default name, "sent" is not.
bool is_default_name(std::string_view name) {
    return std::ranges::find(kDefaultRequestNames, name) != std::end(kDefaultRequestNames);
}

// The last "/" component without its final extension; none for "..".
std::optional<std::string_view> id_stem(std::string_view path) {
    while (path.ends_with('/')) path.remove_suffix(1);
    auto slash = path.rfind('/');
    auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "..") return std::nullopt;
    // "api/get-users.bru" gives "get-users". A dot in first place starts the name rather than an
    // extension, so ".env" stays whole.
    auto dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return name;
}

// The stem "get-users" accounts for the names "get-users" and "get users", in this exact case.
bool generated_from_stem(std::string_view name, std::string_view stem) {
    if (name == stem) return true;
    std::string spaced(stem);
    std::ranges::replace(spaced, '-', ' ');
    return name == spaced;
}

bool names_equal(std::span<std::string const> a, std::span<std::string const> b) {
    return std::ranges::equal(a, b, [](auto const& x, auto const& y) { return equals_ignoring_case(x, y); });
}

std::optional<std::size_t> find_by_path(std::span<RequestCandidate const> candidates,
                                        std::span<std::string const> path) {
    // `path` must not be empty: its last element is the request's name, the ones before it are the
    // folders. The first candidate that matches wins.
    auto name = path.back();
    auto folders = path.first(path.size() - 1);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        auto const& c = candidates[i];
        if (equals_ignoring_case(c.name, name) && names_equal(c.folder_names, folders)) return i;
    }
    return std::nullopt;
}

// Walks the segments from `base`; none when a ".." climbs above the top.
std::optional<std::vector<std::string>> resolve_path(std::span<std::string const> base,
                                                     std::span<std::string_view const> segments) {
    // From base a, b the segments "..", "x" give a, x.
    std::vector<std::string> out(base.begin(), base.end());
    for (auto segment : segments) {
        if (segment == "..") {
            if (out.empty()) return std::nullopt;
            out.pop_back();
        } else {
            out.emplace_back(segment);
        }
    }
    return out;
}

std::string_view without_request_extension(std::string_view ref) {
    for (std::string_view ext : {".bru", ".yml", ".yaml"}) {
        // The reference must be longer than the extension, so ".bru" alone stays a name. Only one
        // extension goes: "a.bru.yml" becomes "a.bru".
        if (ref.size() > ext.size() && equals_ignoring_case(ref.substr(ref.size() - ext.size()), ext))
            return ref.substr(0, ref.size() - ext.size());
    }
    return ref;
}

}  // namespace

// Rules out names in turn: blank, default, the automatic name for the request, and, for ids
// starting with "oc-", a name that merely repeats the file stem. With id "oc-api/get-users.yml"
// and method GET, "get users" yields none, while "List users" is returned, trimmed.
std::optional<std::string> SavedRequest::custom_name() const {
    auto trimmed = trim(name);
    if (trimmed.empty() || is_default_name(trimmed)) return std::nullopt;
    if (trimmed == opencollection::auto_request_name(request)) return std::nullopt;
    if (std::string_view(id).starts_with("oc-")) {
        if (auto stem = id_stem(std::string_view(id).substr(3))) {
            auto method_prefix = platform::ascii::lowered(request.method) + "-";
            bool looks_generated =
                stem->starts_with(method_prefix) || (stem->size() > 6 && stem->starts_with("request"));
            // Both tests are needed: a name equal to its stem still counts as the user's own when
            // the stem doesn't begin with the method or "request".
            if (looks_generated && generated_from_stem(trimmed, *stem)) return std::nullopt;
        }
    }
    return std::string(trimmed);
}

std::optional<std::size_t> resolve_request_reference(std::span<RequestCandidate const> candidates,
                                                     std::span<std::string const> caller_folders,
                                                     std::string_view reference) {
    auto ref = trim(reference);
    if (ref.empty()) return std::nullopt;
    // Ids are compared exactly and before the text is changed, so an id that contains slashes or
    // ends in an extension is still found.
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].id == ref) return i;

    // `text` and the segments are views into this string, so it has to outlive them.
    std::string normalised(ref);
    std::ranges::replace(normalised, '\\', '/');
    std::string_view text = without_request_extension(normalised);
    bool relative = text.starts_with("./") || text.starts_with("../");
    bool absolute = text.starts_with("/");
    std::vector<std::string_view> segments;
    for (std::size_t start = 0; start <= text.size();) {
        // When no slash is left, `min` turns npos into the text's length; the last segment is
        // taken and `start` then passes the end. Empty and "." segments are dropped, so "./a//b"
        // gives a, b.
        auto slash = std::min(text.find('/', start), text.size());
        auto segment = text.substr(start, slash - start);
        if (!segment.empty() && segment != ".") segments.push_back(segment);
        start = slash + 1;
    }

    // A bare name prefers a request directly in the caller's folder, then takes the first match
    // anywhere in the collection. The folder names must match exactly in the first pass, whereas
    // `find_by_path` ignores their case.
    if (segments.size() == 1 && !relative && !absolute) {
        auto name = segments.front();
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            auto const& c = candidates[i];
            if (equals_ignoring_case(c.name, name) && std::ranges::equal(c.folder_names, caller_folders))
                return i;
        }
        for (std::size_t i = 0; i < candidates.size(); ++i)
            if (equals_ignoring_case(candidates[i].name, name)) return i;
        return std::nullopt;
    }

    // The outer optional is empty when the path climbed above the top, the inner one when the path
    // was valid but no request matched. The caller needs the difference to decide whether to try
    // another base.
    auto against = [&](std::span<std::string const> base) -> std::optional<std::optional<std::size_t>> {
        auto path = resolve_path(base, segments);
        if (!path) return std::nullopt;  // climbed above the top: the reference names nothing
        // "a/.." resolves to no segments at all, and `find_by_path` needs at least one.
        if (path->empty()) return std::optional<std::size_t>{};
        return find_by_path(candidates, *path);
    };
    std::optional<std::optional<std::size_t>> found;
    if (relative) {
        found = against(caller_folders);
    } else if (absolute) {
        found = against({});
    } else {
        // A plain path is read from the top first. With the caller in Users, "Admin/List" tries
        // Admin/List and then Users/Admin/List. A climb above the top ends the search without the
        // second try.
        found = against({});
        if (found && !*found) found = against(caller_folders);
    }
    return found ? *found : std::nullopt;
}

void upsert_env_var(std::vector<EnvVar>& rows, std::string_view key, std::string_view value,
                    std::optional<request::EnvVarKind> kind) {
    for (auto& row : rows) {
        // Disabled rows match too and are switched on. The kind is replaced even by none, the
        // row's other fields stay, and later rows with the same key aren't touched.
        if (row.key == key) {
            row.value = value;
            row.kind = kind;
            row.enabled = true;
            return;
        }
    }
    rows.push_back(EnvVar{.key = std::string(key), .value = std::string(value), .kind = kind});
}

void upsert_env_var(variables::EnvRows& rows, std::string_view key, std::string_view value,
                    std::optional<request::EnvVarKind> kind) {
    rows.upsert(key, value, kind);
}

std::optional<request::VarTarget> variable_target_from_name(std::string_view name) {
    static constexpr std::pair<std::string_view, request::VarTarget> kTargets[] = {
        {"request", request::VarTarget::request},         {"folder", request::VarTarget::folder},
        {"environment", request::VarTarget::environment}, {"collection", request::VarTarget::collection},
        {"global", request::VarTarget::global},
    };
    // Spaces around the name and its case don't matter: " Global " gives the global target.
    auto trimmed = trim(name);
    for (auto const& [text, target] : kTargets)
        if (equals_ignoring_case(trimmed, text)) return target;
    return std::nullopt;
}

// "//Accept: text/html // preferred" becomes a disabled row with key "Accept", value "text/html"
// and description "preferred". Blank lines give no row, and a line without a colon becomes a key
// with no value.
std::vector<request::KeyValue> parse_key_value_lines(std::string_view text) {
    std::vector<request::KeyValue> rows;
    for (std::size_t start = 0; start <= text.size();) {
        auto end = std::min(text.find('\n', start), text.size());
        auto line = trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty()) continue;
        request::KeyValue row;
        if (line.starts_with("//")) {
            row.enabled = false;
            line.remove_prefix(2);
        }
        if (auto mark = line.find(" // "); mark != std::string_view::npos) {
            row.description = trim(line.substr(mark + 4));
            line = line.substr(0, mark);
        }
        if (auto colon = line.find(':'); colon != std::string_view::npos) {
            row.key = trim(line.substr(0, colon));
            row.value = trim(line.substr(colon + 1));
        } else {
            row.key = trim(line);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string unicode_lower(std::string_view text) {
    auto s = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The root locale keeps the result the same on every system; under Turkish rules "I" would
    // become a dotless "ı". Lower-casing can change the byte length, so positions in the result
    // don't carry over to the input.
    s.toLower(icu::Locale::getRoot());
    std::string out;
    s.toUTF8String(out);
    return out;
}

namespace detail {
// Must fold the query the same way `filter_workspaces_by_name` folds the names, or the search
// would miss matches.
std::string folded_query(std::string_view query) { return unicode_lower(trim(query)); }
}  // namespace detail

namespace {

// The components of a path without the empty one a trailing separator adds.
std::vector<std::filesystem::path> components_of(std::filesystem::path const& path) {
    std::vector<std::filesystem::path> parts;
    // Iterating "/a/b/" yields "/", "a", "b" and an empty part; without the last, "/a/b/" and
    // "/a/b" are treated alike.
    for (auto const& part : path)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

}  // namespace

// "/a/b/" gives "/a" and "/a" gives "/". There is none for an empty path, for a root, or for a
// single relative name such as "b", whose parent would be empty.
std::optional<std::string> path_parent_text(std::filesystem::path const& path) {
    auto parts = components_of(path);
    if (parts.empty() || !parts.back().has_filename() || parts.back() == path.root_path())
        return std::nullopt;
    std::filesystem::path parent;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) parent /= parts[i];
    if (parent.empty()) return std::nullopt;
    return platform::url::utf8_decode_lossy(parent.string());
}

std::string path_display_name(std::filesystem::path const& path) {
    auto parts = components_of(path);
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        // Looks from the end for the last component that is a real name, so "work/api/." shows
        // "api". A path with none, such as "/", is shown whole.
        if (*it == "." || *it == ".." || *it == path.root_name() || *it == path.root_directory()) continue;
        auto text = platform::url::utf8_decode_lossy(it->string());
        if (!text.empty()) return text;
        break;
    }
    return platform::url::utf8_decode_lossy(path.string());
}

}  // namespace domain::collection
