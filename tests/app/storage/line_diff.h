// The lines one text loses and gains against another, as a line diff shows
// them: the longest run of lines both keep in order is left out.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace app::storage::testing {

struct LineDiff {
    std::vector<std::string> removed;
    std::vector<std::string> added;
};

inline std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> out;
    while (!text.empty()) {
        auto end = text.find('\n');
        out.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return out;
}

inline LineDiff diff_lines(std::string_view before, std::string_view after) {
    auto const a = lines_of(before);
    auto const b = lines_of(after);
    // kept[i][j]: the longest common run of a[i..] and b[j..].
    std::vector<std::vector<std::size_t>> kept(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
    for (std::size_t i = a.size(); i-- > 0;)
        for (std::size_t j = b.size(); j-- > 0;)
            kept[i][j] = a[i] == b[j] ? kept[i + 1][j + 1] + 1 : std::max(kept[i + 1][j], kept[i][j + 1]);
    LineDiff out;
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            ++i;
            ++j;
        } else if (j < b.size() && (i == a.size() || kept[i][j + 1] >= kept[i + 1][j])) {
            out.added.push_back(b[j++]);
        } else {
            out.removed.push_back(a[i++]);
        }
    }
    return out;
}

inline std::string describe(LineDiff const& d) {
    std::string out;
    for (auto const& l : d.removed) out += "-" + l + "\n";
    for (auto const& l : d.added) out += "+" + l + "\n";
    return out;
}

// Every file that one tree holds differently from another, with its lines
// lost and gained; empty when both hold the same files and bytes.
inline std::string changes_between(std::map<std::string, std::string> const& before,
                                   std::map<std::string, std::string> const& after) {
    std::string out;
    for (auto const& [name, bytes] : after) {
        auto it = before.find(name);
        if (it == before.end())
            out += "added " + name + "\n";
        else if (it->second != bytes)
            out += "changed " + name + ":\n" + describe(diff_lines(it->second, bytes));
    }
    for (auto const& [name, bytes] : before)
        if (!after.contains(name)) out += "removed " + name + "\n";
    return out;
}

}  // namespace app::storage::testing
