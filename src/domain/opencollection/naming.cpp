/*
 * Turns free text and requests into names for a collection folder. For slugs, a URL is cut to its
 * last path segments, slugified and, for display, given spaces. For new entries, the wanted name
 * is made one path segment, then numbered until it clashes neither with the entries present nor
 * with reserved names. Nothing here reads the disk, so a result is only as current as the
 * `existing` list passed in.
 */
#include "domain/opencollection/naming.h"

#include <fmt/format.h>

#include <vector>

#include "domain/opencollection/read_collection.h"
#include "platform/ascii.h"
#include "platform/json/scan.h"
#include "platform/text/white_space.h"
#include "platform/url/percent.h"
#include "platform/url/url.h"

namespace domain::opencollection {

namespace {

// Spelled out because std::isalnum follows the locale and is undefined for negative char values,
// which UTF-8 bytes can be.
bool is_ascii_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The text of a path's last component; none when it is not valid UTF-8.
std::optional<std::string> last_component(std::filesystem::path const& path) {
    // A path that ends in a separator has an empty filename, so "a/b/" goes through its parent
    // "a/b" to give "b".
    auto name = path.has_filename() ? path.filename() : path.parent_path().filename();
    auto text = name.string();
    if (!platform::json::valid_utf8(text)) return std::nullopt;
    return text;
}

std::optional<std::string> stem_of(std::filesystem::path const& path) {
    auto name = last_component(path);
    if (!name) return std::nullopt;
    return std::filesystem::path(*name).stem().string();
}

enum class EntryKind { folder, request_file };

// `name_of` must give existing entries in the form a candidate has before its extension is added,
// or duplicates go unseen. With "login.yml" present, its stem "login" is taken and a wanted
// "login" becomes "login-1.yml".
template <class NameOf>
std::string unique_name(std::optional<std::string_view> parent, std::string_view wanted,
                        std::span<std::filesystem::path const> existing, std::string_view fallback,
                        std::string_view extension, EntryKind kind, NameOf name_of) {
    std::vector<std::string> taken;
    for (auto const& path : existing)
        if (auto name = name_of(path)) taken.push_back(std::move(*name));

    std::string base = platform::text::is_blank(wanted) ? std::string(fallback) : safe_segment(wanted);
    if (platform::text::is_blank(base)) base = fallback;
    // The reader never walks into such folders, so what went in would be
    // lost from view (and ".velmor" would hide the rest of the collection).
    if (kind == EntryKind::folder && base.starts_with('.')) base.front() = '-';
    auto is_taken = [&](std::string const& candidate) {
        // Reserved names are numbered as duplicates are: "node_modules" becomes "node_modules-1",
        // which the reader does walk into.
        if (kind == EntryKind::folder && is_skipped_folder_name(candidate)) return true;
        // These two file names are documents of their own, never requests.
        if (kind == EntryKind::request_file && (candidate + std::string(extension) == kFolderFileName ||
                                                candidate + std::string(extension) == kRootFileName))
            return true;
        for (auto const& name : taken)
            if (name == candidate) return true;
        return false;
    };
    std::string candidate = base;
    // The number goes on the base, not on the last candidate, so the tries run "x-1", "x-2" and
    // not "x-1-2".
    for (std::uint64_t counter = 1; is_taken(candidate); ++counter)
        candidate = fmt::format("{}-{}", base, counter);
    candidate += extension;

    if (!parent) return candidate;
    auto p = *parent;
    while (p.ends_with('/')) p.remove_suffix(1);
    return fmt::format("{}/{}", p, candidate);
}

}  // namespace

// Neighbouring characters that are replaced share one dash: in "Café 2" the "é" and the space
// together give "caf-2".
std::string slugify(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (is_ascii_alnum(c)) {
            out += platform::ascii::to_lower(c);
            continue;
        }
        // One dash for a whole UTF-8 sequence.
        if (static_cast<unsigned char>(c) >= 0xC0)
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) ++i;
        if (!out.ends_with('-')) out += '-';
    }
    std::string_view view(out);
    while (view.starts_with('-')) view.remove_prefix(1);
    while (view.ends_with('-')) view.remove_suffix(1);
    return std::string(view);
}

// A URL that does not parse is used as text up to its "?", so "{{base}}/users?x=1" taken that way
// leaves only "users" as a segment.
std::string request_url_slug(request::RequestState const& request) {
    auto url = platform::text::trim(request.url);
    std::string path;
    if (auto parsed = platform::url::parse(url))
        path = platform::url::pathname(*parsed);
    else
        path = std::string(url.substr(0, url.find('?')));

    std::vector<std::string_view> segments;
    std::string_view rest(path);
    while (true) {
        auto slash = rest.find('/');
        auto segment = rest.substr(0, slash);
        // The parser percent-encodes the braces of a template in the path.
        if (!segment.empty() && platform::url::percent_decode(segment).find("{{") == std::string::npos)
            segments.push_back(segment);
        // Must come before the step below: npos + 1 wraps to 0, which would remove nothing and
        // loop forever.
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    std::string joined;
    // With the path "/v1/users/42/orders" this starts at index 2, and a GET gives "get-42-orders".
    auto first = segments.size() > 2 ? segments.size() - 2 : 0;
    for (auto i = first; i < segments.size(); ++i) {
        if (i > first) joined += ' ';
        joined += segments[i];
    }
    auto slug = slugify(fmt::format("{} {}", request.method, joined));
    return slug.empty() ? "request" : slug;
}

std::string auto_request_name(request::RequestState const& request) {
    auto slug = request_url_slug(request);
    if (slug == "request") return "New Request";
    for (char& c : slug)
        if (c == '-') c = ' ';
    return slug;
}

// Bytes from 0x80 up pass unchanged, so UTF-8 text stays whole, and a single dot within a name is
// kept. "a/../b" gives "a---b": a dash for each slash and one for the run of dots. Empty input
// stays empty, and unique_name then puts in its fallback.
std::string safe_segment(std::string_view wanted) {
    std::string out;
    out.reserve(wanted.size());
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        auto c = static_cast<unsigned char>(wanted[i]);
        bool unsafe = c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7F;
        if (c == '.' && i + 1 < wanted.size() && wanted[i + 1] == '.') {
            while (i + 1 < wanted.size() && wanted[i + 1] == '.') ++i;
            unsafe = true;
        }
        out += unsafe ? '-' : static_cast<char>(c);
    }
    // A lone "." names the parent folder itself.
    if (out == ".") out = "-";
    return out;
}

std::string new_folder_name(std::optional<std::string_view> parent, std::string_view wanted,
                            std::span<std::filesystem::path const> existing) {
    // Folders are compared by whole name, since a dot in one starts no extension: "v1.2" is not
    // "v1".
    return unique_name(parent, wanted, existing, "folder", "", EntryKind::folder, last_component);
}

std::string new_request_file_name(std::optional<std::string_view> parent, std::string_view wanted,
                                  std::span<std::filesystem::path const> existing) {
    return unique_name(parent, wanted, existing, "request", ".yml", EntryKind::request_file, stem_of);
}

}  // namespace domain::opencollection
