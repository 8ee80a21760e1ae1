#include "domain/script/translate/pm_paths.h"

#include <algorithm>

namespace domain::script::translate {

namespace {

bool is_path_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

void scan_line(std::string_view line, std::vector<std::string>& out) {
    auto comment = line.find("//");
    if (comment != std::string_view::npos) line = line.substr(0, comment);
    // Most lines name no path at all.
    if (line.find("pm.") == std::string_view::npos && line.find("postman.") == std::string_view::npos) return;
    char quote = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (quote) {
            if (c == '\\')
                i += 2;
            else {
                if (c == quote) quote = 0;
                ++i;
            }
            continue;
        }
        if (c == '"' || c == '\'' || c == '`') {
            quote = c;
            ++i;
            continue;
        }
        // Both prefixes start with "p"; no other character needs the prefix test.
        bool boundary = c == 'p' && (i == 0 || !is_path_char(line[i - 1]));
        auto rest = line.substr(i);
        if (boundary && (rest.starts_with("pm.") || rest.starts_with("postman."))) {
            std::size_t end = i;
            while (end < line.size() && is_path_char(line[end])) ++end;
            auto path = line.substr(i, end - i);
            while (path.ends_with('.')) path.remove_suffix(1);
            if (std::find(out.begin(), out.end(), path) == out.end()) out.emplace_back(path);
            i = end;
            continue;
        }
        // Whole UTF-8 characters, so a lead byte never looks like a boundary.
        auto lead = static_cast<unsigned char>(c);
        std::size_t step = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        i += step;
    }
}

}  // namespace

std::vector<std::string> collect_pm_paths(std::string_view text) {
    std::vector<std::string> out;
    // Only the lines that hold a prefix somewhere are scanned: the prefixes
    // are searched for over the whole text, not line by line.
    constexpr auto none = std::string_view::npos;
    std::size_t pm = text.find("pm.");
    std::size_t postman = text.find("postman.");
    for (;;) {
        auto hit = std::min(pm, postman);
        if (hit == none) break;
        auto start = text.rfind('\n', hit);
        start = start == none ? 0 : start + 1;
        auto end = text.find('\n', hit);
        scan_line(text.substr(start, end == none ? none : end - start), out);
        if (end == none) break;
        if (pm <= end) pm = text.find("pm.", end + 1);
        if (postman <= end) postman = text.find("postman.", end + 1);
    }
    return out;
}

}  // namespace domain::script::translate
