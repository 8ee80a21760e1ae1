/*
 * Splits URL text by cutting parts off a marked copy of it, and offers two smaller splitters for
 * host text and path segments. `protect_placeholders` builds the `Marked` copy, whose searches
 * pass over marked bytes, and `parse_url_text` shortens that copy after each part it takes. The
 * order of the cuts matters: hash, query, scheme, path, credentials and port go in turn, and what
 * remains is the host. A part whose delimiter is absent stays unset, which differs from a part
 * that is present but empty.
 */
#include "domain/script/postman/url_text.h"

#include <cstddef>

#include "platform/text/white_space.h"

namespace domain::script::postman {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// The working text with a mark per byte that lies inside a protected
// placeholder; delimiters are only sought among unmarked bytes.
struct Marked {
    // Both members have the same length, one mark per byte; `slice` cuts them together to keep
    // that true.
    std::string text;
    std::vector<bool> in_placeholder;

    // `to` is clamped to the end and an empty range gives an empty result, so a caller may slice
    // from just past a delimiter that ends the text.
    Marked slice(std::size_t from, std::size_t to = npos) const {
        to = std::min(to, text.size());
        if (from >= to) return {};
        Marked out;
        out.text = text.substr(from, to - from);
        out.in_placeholder.assign(in_placeholder.begin() + static_cast<std::ptrdiff_t>(from),
                                  in_placeholder.begin() + static_cast<std::ptrdiff_t>(to));
        return out;
    }
    bool free_at(std::size_t at, std::size_t length) const {
        for (std::size_t i = at; i < at + length; ++i)
            if (in_placeholder[i]) return false;
        return true;
    }
    // A match counts only when all its bytes are unmarked; otherwise the search resumes one byte
    // further on.
    std::size_t find(std::string_view needle) const {
        for (std::size_t at = text.find(needle); at != npos; at = text.find(needle, at + 1))
            if (free_at(at, needle.size())) return at;
        return npos;
    }
    std::size_t rfind(char c) const {
        for (std::size_t at = text.size(); at-- > 0;)
            if (text[at] == c && !in_placeholder[at]) return at;
        return npos;
    }
    // Starts with one empty piece, so the result is never empty: "" gives one empty piece and
    // "a//b" split at "/" gives "a", "" and "b".
    std::vector<std::string> split(char c) const {
        std::vector<std::string> out(1);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == c && !in_placeholder[i])
                out.emplace_back();
            else
                out.back().push_back(text[i]);
        }
        return out;
    }
};

Marked protect_placeholders(std::string_view text) {
    Marked out;
    out.text = std::string(text);
    out.in_placeholder.assign(text.size(), false);
    std::size_t i = 0;
    while ((i = text.find("{{", i)) != npos) {
        std::size_t close = text.find("}}", i + 2);
        // With no "}}" after this point no later "{{" can close either, so the rest stays unmarked
        // and its delimiters split as usual.
        if (close == npos) break;
        std::string_view inner = text.substr(i + 2, close - i - 2);
        // Only a pair with no brace inside is marked. In "{{{a}}" the first try holds "{a", so the
        // scan moves on by one and marks "{{a}}", leaving the first "{" free.
        if (inner.find_first_of("{}") != npos) {
            // Keep one "{" and look again from the next brace.
            i += 1;
            continue;
        }
        for (std::size_t k = i; k < close + 2; ++k) out.in_placeholder[k] = true;
        i = close + 2;
    }
    return out;
}

}  // namespace

ParsedUrl parse_url_text(std::string_view input) {
    ParsedUrl url;
    std::string_view trimmed = platform::text::trim_start(input);
    if (trimmed.empty()) return url;
    Marked t = protect_placeholders(trimmed);

    if (std::size_t hash = t.find("#"); hash != npos) {
        url.hash = t.text.substr(hash + 1);
        t = t.slice(0, hash);
    }
    if (std::size_t query = t.find("?"); query != npos) {
        url.query = t.slice(query + 1).split('&');
        t = t.slice(0, query);
    }
    // Runs after hash and query are cut off, so backslashes in those two are kept.
    for (std::size_t i = 0; i < t.text.size(); ++i)
        if (t.text[i] == '\\' && !t.in_placeholder[i]) t.text[i] = '/';
    if (std::size_t scheme = t.find("://"); scheme != npos) {
        std::string protocol = t.text.substr(0, scheme);
        bool file = protocol.size() == 4 && (protocol[0] | 0x20) == 'f' && (protocol[1] | 0x20) == 'i' &&
                    (protocol[2] | 0x20) == 'l' && (protocol[3] | 0x20) == 'e';
        url.protocol = file ? std::string("file") : protocol;
        t = t.slice(scheme + 3);
        std::size_t slashes = 0;
        while (slashes < t.text.size() && t.text[slashes] == '/' && !t.in_placeholder[slashes]) ++slashes;
        if (file && slashes > 0) --slashes;
        t = t.slice(slashes);
    }
    if (std::size_t slash = t.find("/"); slash != npos) {
        url.path = t.slice(slash + 1).split('/');
        t = t.slice(0, slash);
    }
    // The last "@" ends the credentials and the first ":" inside them ends the user, so "u:p@q@h"
    // gives "u", "p@q" and the host "h".
    if (std::size_t at = t.rfind('@'); at != npos) {
        Marked credentials = t.slice(0, at);
        if (std::size_t colon = credentials.find(":"); colon != npos)
            url.auth = std::vector<std::string>{credentials.text.substr(0, colon),
                                                credentials.text.substr(colon + 1)};
        else
            url.auth = std::vector<std::string>{credentials.text};
        t = t.slice(at + 1);
    }
    if (std::size_t colon = t.rfind(':'); colon != npos) {
        std::string port = t.text.substr(colon + 1);
        // A "]" after the last colon means the colon belongs to a bracketed IPv6 address: "[::1]"
        // has no port, while "[::1]:80" has port "80".
        if (port.find(']') == npos) {
            url.port = std::move(port);
            t = t.slice(0, colon);
        }
    }
    if (!t.text.empty()) url.host = t.split('.');
    return url;
}

// Counts nesting depth rather than using `Marked`, so "{{a.{{b}}}}.c" gives "{{a.{{b}}}}" and "c".
// A "{{" that is not closed keeps the rest of the text in one label.
std::vector<std::string> split_host_labels(std::string_view text) {
    std::vector<std::string> labels(1);
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 2) == "{{") {
            labels.back() += "{{";
            ++depth;
            ++i;
        } else if (depth > 0 && text.substr(i, 2) == "}}") {
            labels.back() += "}}";
            --depth;
            ++i;
        } else if (text[i] == '.' && depth == 0) {
            labels.emplace_back();
        } else {
            labels.back().push_back(text[i]);
        }
    }
    return labels;
}

std::optional<std::string> path_variable_name(std::string_view segment) {
    if (!segment.starts_with(':')) return std::nullopt;
    std::string_view name = segment.substr(1);
    name = name.substr(0, name.find('.'));
    if (name.empty()) return std::nullopt;
    return std::string(name);
}

}  // namespace domain::script::postman
