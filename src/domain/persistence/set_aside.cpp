/*
 * Renames a document that cannot be read to a free name beside it and folds the outcome into a
 * problem text. One function does the renaming, and two callers wrap it: one appends the new path
 * to the text, the other hands the path back separately. A failed rename becomes extra words in
 * the problem, so neither wrapper reports a failure of its own.
 */
#include "domain/persistence/set_aside.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/fs/read_file.h"

namespace domain::persistence {

namespace fs = std::filesystem;

namespace {
// Enough for years of failed edits; past it nothing is renamed.
constexpr int kMostCopies = 1000;
}  // namespace

platform::Result<std::optional<fs::path>> set_aside_unreadable(fs::path const& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return std::optional<fs::path>{};
    for (int n = 1; n <= kMostCopies; ++n) {
        auto target = file;
        target += n == 1 ? std::string(".unreadable") : fmt::format(".unreadable-{}", n);
        // A name whose existence cannot be determined is skipped like a taken one. With
        // ".unreadable" and ".unreadable-2" present, n reaches 3 and the suffix is
        // ".unreadable-3".
        if (fs::exists(target, ec) || ec) continue;
        fs::rename(file, target, ec);
        if (ec) return platform::fail(fmt::format("could not set {} aside: {}", file.string(), ec.message()));
        return std::optional<fs::path>(target);
    }
    return platform::fail(fmt::format("could not set {} aside: too many earlier copies", file.string()));
}

std::string set_aside_noting(fs::path const& file, std::string problem) {
    auto moved = set_aside_unreadable(file);
    if (!moved)
        problem += "; " + moved.error().message;
    else if (*moved)
        problem += "; kept as " + (*moved)->string();
    return problem;
}

std::string without_quoted_strings(std::string message) {
    constexpr std::string_view kString = "string \"";
    for (auto at = message.find(kString); at != std::string::npos; at = message.find(kString, at + 1)) {
        auto const open = at + kString.size() - 1;
        // A backslash advances two characters, so in string "a\"b" the escaped quote does not end
        // the scan.
        auto close = open + 1;
        while (close < message.size() && message[close] != '"') close += message[close] == '\\' ? 2 : 1;
        // Without a closing quote `close` has run past the end, and the clamp cuts through the
        // last character.
        message.replace(open, std::min(close, message.size() - 1) - open + 1, "\"...\"");
    }
    return message;
}

namespace set_aside_detail {

// A pipe or device at the path is refused rather than waited on, and a
// folder is a read failure, never a document to set aside.
platform::Result<std::string> read_file(fs::path const& file) { return platform::fs::read_file(file, {}); }

void give_up(fs::path const& file, std::string problem, std::optional<std::string>& out_problem,
             std::optional<fs::path>& out_path) {
    auto moved = set_aside_unreadable(file);
    if (moved) {
        // Stays empty when the file was already gone.
        out_path = *moved;
    } else {
        problem += "; " + moved.error().message;
    }
    out_problem = std::move(problem);
}

}  // namespace set_aside_detail

}  // namespace domain::persistence
