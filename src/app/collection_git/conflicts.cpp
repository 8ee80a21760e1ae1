/*
 * Reads conflict blocks out of a text with a small state machine over its lines and resolves one
 * by copying line ranges around the markers. Positions in a block are indexes into
 * split_lines_inclusive, so they fit only the text they were parsed from; resolving therefore
 * parses and splits the same text again. The file variant reads the bytes once, checks and
 * resolves that one copy, replaces the file and reports how many blocks the new text still holds.
 */
#include "app/collection_git/conflicts.h"

#include <fmt/format.h>

#include <filesystem>

#include "app/collection_git/file_replace.h"
#include "app/collection_git/git_text.h"
#include "app/collection_git/worktree_file.h"

namespace app::collection_git::git_repo {

namespace {

using platform::fail;
using platform::Result;

// Strips every trailing "\r" and "\n", so markers match in files with either line ending and a
// change of line ends alone does not make two blocks differ.
std::string_view bare(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

// Seven `c` alone, or seven `c`, a blank and a label; the label trimmed.
std::optional<std::string> marker(std::string_view line, char c) {
    // find_first_not_of gives npos for a line made only of `c`, which is not below 7 and so
    // passes. Eight "<" pass here too, but fail at the check of the eighth character, which must
    // be a blank.
    if (line.size() < 7 || line.find_first_not_of(c) < 7) return std::nullopt;
    if (line.size() == 7) return std::string();
    if (line[7] != ' ') return std::nullopt;
    return std::string(trim_unicode(line.substr(8)));
}

enum class State { Outside, Ours, Base, Theirs };

}  // namespace

// The pieces are views into `text`, which must outlive them, and joined in order they give `text`
// back byte for byte; resolve_conflict_text relies on that to leave the rest of a file unchanged.
// "a\nb" gives "a\n" and "b", an empty text gives no lines.
std::vector<std::string_view> split_lines_inclusive(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        auto nl = text.find('\n');
        std::size_t len = nl == std::string_view::npos ? text.size() : nl + 1;
        lines.push_back(text.substr(0, len));
        text.remove_prefix(len);
    }
    return lines;
}

std::vector<ConflictBlock> parse_conflicts(std::string_view text) {
    std::vector<ConflictBlock> blocks;
    State state = State::Outside;
    ConflictBlock open;
    auto lines = split_lines_inclusive(text);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        auto line = bare(lines[n]);
        // Tested before the state, so an opening marker inside an unfinished block drops what was
        // collected and starts over. A block whose closing marker never comes is not returned.
        if (auto label = marker(line, '<')) {
            open = ConflictBlock{};
            open.ours_label = std::move(*label);
            open.start = n;
            open.ours_start = n + 1;
            state = State::Ours;
            continue;
        }
        switch (state) {
            case State::Outside: break;
            case State::Ours:
                // With a base section our side ends at the "|" marker, so the common ancestor's
                // lines belong to neither side.
                if (marker(line, '|')) {
                    open.ours_end = n;
                    state = State::Base;
                } else if (line == "=======") {
                    open.ours_end = n;
                    open.theirs_start = n + 1;
                    state = State::Theirs;
                } else {
                    open.ours_lines.emplace_back(line);
                }
                break;
            case State::Base:
                // Base lines are passed over, and ours_end keeps the value set at the "|" marker.
                if (line == "=======") {
                    open.theirs_start = n + 1;
                    state = State::Theirs;
                }
                break;
            case State::Theirs:
                // Only the closing marker ends this state; another "=======" here is stored as one
                // of their lines.
                if (auto label = marker(line, '>')) {
                    open.theirs_label = std::move(*label);
                    open.theirs_end = n;
                    // `end` is the index of the closing marker itself, whereas ours_end and
                    // theirs_end are one past the last line of their side.
                    open.end = n;
                    blocks.push_back(std::move(open));
                    open = ConflictBlock{};
                    state = State::Outside;
                } else {
                    open.theirs_lines.emplace_back(line);
                }
                break;
        }
    }
    return blocks;
}

std::optional<std::string> resolve_conflict_text(std::string_view text, std::size_t block,
                                                 ConflictChoice choice) {
    auto blocks = parse_conflicts(text);
    if (block >= blocks.size()) return std::nullopt;
    auto const& b = blocks[block];
    auto lines = split_lines_inclusive(text);
    std::string out;
    auto append = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) out += lines[i];
    };
    // For the lines a, <<<<<<<, x, =======, y, >>>>>>>, b the block has start 1, ours 2 to 3,
    // theirs 4 to 5 and end 5. Ours gives a, x, b; Theirs gives a, y, b; Both gives a, x, y, b,
    // our side first.
    append(0, b.start);
    if (choice != ConflictChoice::Theirs) append(b.ours_start, b.ours_end);
    if (choice == ConflictChoice::Both && b.ours_end > b.ours_start && !lines[b.ours_end - 1].ends_with('\n'))
        out += '\n';
    if (choice != ConflictChoice::Ours) append(b.theirs_start, b.theirs_end);
    append(b.end + 1, lines.size());
    return out;
}

bool same_conflict(ConflictBlock const& a, ConflictBlock const& b) {
    return a.ours_label == b.ours_label && a.theirs_label == b.theirs_label && a.ours_lines == b.ours_lines &&
           a.theirs_lines == b.theirs_lines;
}

Result<std::size_t> resolve_conflict_in_file(std::string_view repo, std::string_view path, std::size_t block,
                                             ConflictChoice choice, ConflictBlock const* shown) {
    std::string full = (std::filesystem::path(repo) / std::filesystem::path(path)).string();
    auto read = read_worktree_bytes(full);
    if (!read) return fail(fmt::format("Could not read {}: {}", path, read.error().message));
    auto const& bytes = *read;
    if (!is_valid_utf8(bytes))
        return fail(fmt::format("{}, is not UTF-8 text; resolve it in an editor.", path));
    auto gone = [&] {
        return fail(fmt::format("{} changed on disk; that conflict is no longer there.", path));
    };
    // A block that moved (another one resolved or edited outside) is gone too:
    // the number alone would resolve a different conflict.
    if (shown) {
        // Compares against the very bytes that are resolved below, so the check and the rewrite
        // cannot see different contents. The index is tested first because blocks[block] needs it
        // in range.
        auto blocks = parse_conflicts(bytes);
        if (block >= blocks.size() || !same_conflict(blocks[block], *shown)) return gone();
    }
    auto resolved = resolve_conflict_text(bytes, block, choice);
    // Without `shown`, an index past the last block ends here, before anything is written.
    if (!resolved) return gone();
    if (auto written = replace_file(full, *resolved); !written)
        return fail(fmt::format("Could not write {}: {}", path, written.error().message));
    // Counted in the text just written, without reading the file again; 0 means no complete block
    // remains.
    return parse_conflicts(*resolved).size();
}

}  // namespace app::collection_git::git_repo
