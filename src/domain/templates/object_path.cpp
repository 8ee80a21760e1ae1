/*
 * Cuts a name at ever earlier separators until its front part names a JSON variable, then walks
 * the rest of the name through the parsed value.
 */
#include "domain/templates/object_path.h"

#include <charconv>
#include <vector>

#include "platform/json/parse.h"
#include "platform/json/writer.h"

namespace domain::templates {

namespace {

using platform::json::Value;

// "a.b[0].c" as a, b, 0, c; none for an empty piece or an open bracket.
std::optional<std::vector<std::string_view>> path_pieces(std::string_view path) {
    // The pieces are views into `path` and hold only as long as its text does.
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < path.size()) {
        if (path[i] == '.') {
            ++i;
            auto end = path.find_first_of(".[", i);
            auto piece = path.substr(i, end == std::string_view::npos ? path.size() - i : end - i);
            if (piece.empty()) return std::nullopt;
            out.push_back(piece);
            i += piece.size();
        } else if (path[i] == '[') {
            auto close = path.find(']', i);
            if (close == std::string_view::npos || close == i + 1) return std::nullopt;
            out.push_back(path.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            // Each piece must begin with its separator, so "[0]x" is refused.
            return std::nullopt;
        }
    }
    return out;
}

// In an object the piece is a key, even "0". In an array all of it must be a decimal index below
// the size, so "0x" and "-1" lead nowhere.
Value const* step(Value const& value, std::string_view piece) {
    if (value.is_object()) return value.find(piece);
    if (!value.is_array()) return nullptr;
    std::size_t index = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), index);
    if (ec != std::errc() || end != piece.data() + piece.size() || index >= value.as_array().size())
        return nullptr;
    return &value.as_array()[index];
}

}  // namespace

std::optional<std::string> object_path_value(std::string_view name, JsonVariableLookup const& lookup) {
    // "a.b[0].c" tries "a.b[0]", "a.b" and "a". Stopping at cut 0 avoids an empty name and keeps
    // cut - 1 from wrapping around.
    for (auto cut = name.find_last_of(".["); cut != std::string_view::npos && cut > 0;
         cut = name.find_last_of(".[", cut - 1)) {
        auto text = lookup(name.substr(0, cut));
        if (!text) continue;
        auto pieces = path_pieces(name.substr(cut));
        auto parsed = platform::json::parse(*text);
        // The first variable found decides: when its rest cannot be walked, shorter names are not
        // tried.
        if (!pieces || !parsed) return std::nullopt;
        Value const* at = &*parsed;
        for (auto piece : *pieces)
            if (!(at = step(*at, piece))) return std::nullopt;
        if (at->is_string()) return at->as_string();
        if (at->is_null()) return std::string();
        return platform::json::write_compact(*at);
    }
    return std::nullopt;
}

}  // namespace domain::templates
