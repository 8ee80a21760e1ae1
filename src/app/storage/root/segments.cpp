/*
 * Turns ids and free names into text that can stand as one file name. `validate_path_segment` is
 * the shared gate: where it refuses an id, `safe_path_segment` falls back to a digest and
 * `safe_document_name` passes the refusal on. Slugs lose information, so in a document name the id
 * is what keeps two items apart.
 */
#include "app/storage/root/segments.h"

#include "platform/crypto/digest.h"
#include "platform/text/white_space.h"

namespace app::storage::root {

namespace {

constexpr std::size_t kMaxSlugLength = 100;

bool is_ascii_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

PortablePathError invalid_component(std::string_view text) {
    return PortablePathError{PortablePathError::Kind::invalid_component, std::string(text)};
}

}  // namespace

std::string PortablePathError::message() const {
    switch (kind) {
        case Kind::invalid_component: return "invalid path component: " + text;
        case Kind::absolute_or_unsafe: return "absolute or unsafe path: " + text;
        case Kind::escapes_root: return "path escapes its root: " + text;
    }
    return text;
}

PathResult<> validate_path_segment(std::string_view text) {
    if (text.empty() || text == "." || text == ".." || text.size() > kLongestFileName)
        return platform::unexpected(invalid_component(text));
    for (char c : text) {
        if (c == '/' || c == '\\' || c == ':' || c == '\0')
            return platform::unexpected(invalid_component(text));
    }
    return {};
}

std::string safe_path_segment(std::string_view id) {
    // `r1` stays as it is, while `a/b` becomes a digest.
    if (validate_path_segment(id)) return std::string(id);
    return platform::crypto::sha256_hex(id);
}

// `Été 2024` gives `t-2024`: the leading É is dropped because nothing precedes it, and é and the
// space share one separator.
std::string file_slug(std::string_view name) {
    auto trimmed = platform::text::trim(name);
    std::string out;
    bool separated = false;
    for (char c : trimmed) {
        // Each byte adds at most one character, so the slug cannot pass the limit; a dash left at
        // the cut is trimmed below.
        if (out.size() >= kMaxSlugLength) break;
        if (is_ascii_alnum(c)) {
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            separated = false;
        } else if (!separated && !out.empty()) {
            // Every byte of a non-ASCII character lands here; the flag keeps
            // the whole sequence one separator.
            out += '-';
            separated = true;
        }
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    if (out.empty()) return "item";
    return out;
}

PathResult<std::string> safe_document_name(std::string_view name, std::string_view id,
                                           std::string_view extension) {
    if (auto ok = validate_path_segment(id); !ok) return platform::unexpected(ok.error());
    while (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
    if (extension.empty()) return platform::unexpected(invalid_component(""));
    for (char c : extension) {
        if (c == '/' || c == '\\' || c == '\0') return platform::unexpected(invalid_component(extension));
    }
    std::string out = file_slug(name);
    out += "--";
    out += id;
    out += '.';
    out += extension;
    // The slug takes at most 100 bytes, so with the extension `yml` an id of up to 149 bytes fits
    // whatever the name: 100 + 2 + 149 + 1 + 3 = 255.
    if (out.size() > kLongestFileName) return platform::unexpected(invalid_component(out));
    return out;
}

}  // namespace app::storage::root
