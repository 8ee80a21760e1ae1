/*
 * Runs the rules one after another and returns the message of the first that fails, so their order
 * decides what the user reads when a name breaks several. Whole-name tests come first, then the
 * scan for characters, then the test of each part between slashes. The messages are views of
 * string literals, so a caller may keep one after the name is gone.
 */
#include "app/collection_git/branch_name.h"

#include <cstdint>

namespace app::collection_git {
namespace {

constexpr std::string_view kEmpty = "A branch name can't be empty";
constexpr std::string_view kAt = "A branch can't be called @";
constexpr std::string_view kDash = "A branch name can't start with a dash";
constexpr std::string_view kSlash = "A branch name can't start or end with a slash";
constexpr std::string_view kDot = "A branch name can't start or end with a dot";
constexpr std::string_view kDotDot = "A branch name can't contain \"..\"";
constexpr std::string_view kAtBrace = "A branch name can't contain \"@{\"";
constexpr std::string_view kCharacters = "A branch name can't contain ~ ^ : ? * [ \\";
constexpr std::string_view kPart = "A branch name can't have a part starting with a dot or ending in .lock";

// Also catches control characters and DEL, which share the message for the listed symbols. A plain
// space (0x20) passes, since the caller has already replaced it.
bool forbidden_character(std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7E || c == 0x7F) return true;
        if (c == '*' || c == ':' || c == '?' || c == '[' || c == '\\' || c == '^') return true;
        // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
        if (c == 0xC2 && i + 1 < name.size()) {
            auto n = static_cast<unsigned char>(name[i + 1]);
            if (n >= 0x80 && n <= 0x9F) return true;
        }
    }
    return false;
}

// Tests each part, not just the whole name: "a/.b" and "x.lock/y" both fail. Without a slash left,
// `substr` takes the rest and the loop ends after testing it.
bool bad_part(std::string_view name) {
    while (true) {
        auto slash = name.find('/');
        auto part = name.substr(0, slash);
        if (part.starts_with('.') || part.ends_with(".lock")) return true;
        if (slash == std::string_view::npos) return false;
        name.remove_prefix(slash + 1);
    }
}

}  // namespace

std::optional<std::string_view> validate_branch_name(std::string_view name) {
    // Must stay first: the `front` and `back` calls below need a name with at least one character.
    if (name.empty()) return kEmpty;
    if (name == "@") return kAt;
    if (name.front() == '-') return kDash;
    if (name.front() == '/' || name.back() == '/' || name.find("//") != std::string_view::npos) return kSlash;
    if (name.front() == '.' || name.back() == '.') return kDot;
    if (name.find("..") != std::string_view::npos) return kDotDot;
    if (name.find("@{") != std::string_view::npos) return kAtBrace;
    if (forbidden_character(name)) return kCharacters;
    if (bad_part(name)) return kPart;
    return std::nullopt;
}

}  // namespace app::collection_git
