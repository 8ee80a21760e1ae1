// Generated programs are lines joined by single line feeds, with none at the end.
#pragma once

#include <string>
#include <vector>

namespace domain::snippets {

inline std::string join_lines(std::vector<std::string> const& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += lines[i];
    }
    return out;
}

}  // namespace domain::snippets
