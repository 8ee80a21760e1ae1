/*
 * Turns git's unified diff text into FileDiff records. split_diff_sections cuts the text at each
 * "diff --git " line and finds the path, then parse_file_diff walks one section, numbering lines
 * from the hunk headers and keeping no more than its budget, and finally marks the changed words.
 * A caller with several files asks LineBudget for each file's share before parsing and calls take
 * afterwards, so that earlier files use up what later ones may keep.
 */
#include "app/collection_git/diff_model.h"

#include <algorithm>

namespace app::collection_git {
namespace {

std::string_view without_break(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// Calls `f` with every piece of `text` cut at "\n" (the break not included).
template <class F>
void for_each_piece(std::string_view text, F&& f) {
    // A final "\n" yields no empty last piece, but empty lines in between are passed on:
    // "a\n\nb\n" gives "a", "" and "b".
    std::size_t pos = 0;
    while (pos <= text.size()) {
        auto nl = text.find('\n', pos);
        if (nl == std::string_view::npos) {
            if (pos < text.size()) f(text.substr(pos));
            return;
        }
        f(text.substr(pos, nl - pos));
        pos = nl + 1;
    }
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

// git ends a "---"/"+++" name holding a space with a tab, so that the name's
// end is plain; a real tab in a name would be quoted instead.
std::string_view header_name(std::string_view rest) {
    rest = without_break(rest);
    if (rest.ends_with('\t')) rest.remove_suffix(1);
    return rest;
}

std::optional<std::string> section_path(std::string_view section) {
    std::optional<std::string_view> plus, minus;
    std::string_view first;
    bool have_first = false;
    for_each_piece(section, [&](std::string_view line) {
        if (!have_first) {
            first = line;
            have_first = true;
        }
        // Only the first match of each counts, since the names stand before the hunks and a
        // changed line further down may look the same: an added "++ b/x" reads "+++ b/x".
        if (!plus && line.starts_with("+++ b/")) plus = header_name(line.substr(6));
        if (!minus && line.starts_with("--- a/")) minus = header_name(line.substr(6));
    });
    // The new name wins. A deleted file has "+++ /dev/null", which does not match above, so its
    // old name is used.
    if (plus) return std::string(*plus);
    if (minus) return std::string(*minus);
    first = without_break(first);
    // Sections without "---" and "+++" lines, such as binary files or pure mode changes, are named
    // from the first line: "diff --git a/x.png b/x.png" gives "x.png".
    if (first.size() > 12 && first.starts_with("diff --git a/")) {
        auto rest = first.substr(13);
        auto b = rest.find(" b/");
        if (b != std::string_view::npos) return std::string(rest.substr(b + 3));
    }
    return std::nullopt;
}

}  // namespace

void LineBudget::take(FileDiff const& file) {
    std::size_t kept = 0;
    for (auto const& h : file.hunks) kept += h.lines.size();
    // Stops at 0, as the unsigned subtraction would wrap around. Only kept lines are charged;
    // lines a file left out cost the later files nothing.
    left = kept >= left ? 0 : left - kept;
}

FileDiff skipped_file(std::string path) {
    FileDiff f;
    f.path = std::move(path);
    f.skipped = true;
    return f;
}

namespace git_repo {

std::optional<std::uint64_t> read_unsigned(std::string_view text) {
    // Just one sign is dropped, so "+" alone and "++1" both give nothing.
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests for overflow before multiplying. With 1844674407370955161 read so far, a next
        // digit 5 gives exactly the largest 64-bit value and passes, while a 6 is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::vector<std::string_view> hunk_header_words(std::string_view header) {
    // "@@ -1,3 +1,4 @@ main" gives "-1,3", "+1,4", "@@" and "main". The words are views into
    // `header`, which must outlive them.
    std::string_view rest = header.starts_with("@@ ") ? header.substr(3) : header;
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && is_space(rest[i])) ++i;
        std::size_t j = i;
        while (j < rest.size() && !is_space(rest[j])) ++j;
        if (j > i) words.push_back(rest.substr(i, j - i));
        i = j;
    }
    return words;
}

std::pair<std::uint64_t, std::uint64_t> hunk_starts(std::string_view header) {
    std::optional<std::uint64_t> old_start, new_start;
    bool old_seen = false, new_seen = false;
    for (auto word : hunk_header_words(header)) {
        // For "-12,5" the comma is at 3, so two characters, "12", are read. Without a comma the
        // count is huge and substr stops at the word's end, so "-12" works too.
        auto number = [&] { return read_unsigned(word.substr(1, word.find(',') - 1)); };
        if (!old_seen && word.front() == '-') {
            // Set even when the number cannot be read, so a later word from the text after the
            // closing "@@" is never taken in its place.
            old_seen = true;
            old_start = number();
        } else if (!new_seen && word.front() == '+') {
            new_seen = true;
            new_start = number();
        }
        if (old_seen && new_seen) break;
    }
    return {old_start.value_or(1), new_start.value_or(1)};
}

std::vector<std::pair<std::string, std::string>> split_diff_sections(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> out;
    std::optional<std::size_t> open;
    auto close = [&](std::size_t end) {
        // Text before the first "diff --git " line belongs to no section and is dropped.
        if (!open) return;
        auto section = text.substr(*open, end - *open);
        if (auto path = section_path(section)) out.emplace_back(std::move(*path), std::string(section));
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        // `pos` is at the start of a line each time, and lines within a hunk carry a prefix
        // character, so file content holding these words does not open a section.
        if (text.substr(pos).starts_with("diff --git ")) {
            close(pos);
            open = pos;
        }
        auto nl = text.find('\n', pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
    }
    close(text.size());
    return out;
}

FileDiff parse_file_diff(std::string path, std::string_view section, std::size_t budget) {
    FileDiff file;
    file.path = std::move(path);
    std::optional<DiffHunk> hunk;
    std::uint64_t old_no = 0, new_no = 0;
    std::size_t kept = 0;
    std::uint64_t seen = 0;
    bool last_kept = false;
    bool crlf = false;

    auto keep = [&](DiffLineKind kind, std::string_view text, std::optional<std::uint64_t> o,
                    std::optional<std::uint64_t> n) {
        // Counts lines beyond the budget as well, which gives omitted_lines at the end. The result
        // tells whether the line was stored; callers must have a hunk open.
        ++seen;
        if (kept >= budget) return false;
        ++kept;
        hunk->lines.push_back(DiffLine{o, n, std::string(text), kind, crlf});
        return true;
    };

    for_each_piece(section, [&](std::string_view line) {
        crlf = !line.empty() && line.back() == '\r';
        if (crlf) line.remove_suffix(1);
        bool now_kept = false;
        if ((line.size() > 12 && line.starts_with("Binary files ")) ||
            (line.size() > 15 && line.starts_with("GIT binary patch"))) {
            file.binary = true;
        } else if (line.size() >= 3 && line.starts_with("@@ ")) {
            if (hunk) file.hunks.push_back(std::move(*hunk));
            hunk = DiffHunk{std::string(line), {}};
            auto [o, n] = hunk_starts(line);
            // The counters are raised before each use, so they start one below the header's
            // number: after "@@ -10,2 +12,3 @@" a context line gets 10 and 12. A start of 0, as
            // for a new file, stays 0 because subtracting would wrap.
            old_no = o > 0 ? o - 1 : 0;
            new_no = n > 0 ? n - 1 : 0;
        } else if (hunk && !line.empty()) {
            // Reached only once a hunk is open, so the "--- a/" and "+++ b/" lines of the file
            // header are not counted as changes.
            auto text = line.substr(1);
            switch (line.front()) {
                case ' ':
                    ++old_no;
                    ++new_no;
                    now_kept = keep(DiffLineKind::Context, text, old_no, new_no);
                    break;
                case '+':
                    // The totals count every changed line, kept or not.
                    ++file.added;
                    ++new_no;
                    now_kept = keep(DiffLineKind::Added, text, std::nullopt, new_no);
                    break;
                case '-':
                    ++file.removed;
                    ++old_no;
                    now_kept = keep(DiffLineKind::Removed, text, old_no, std::nullopt);
                    break;
                case '\\':
                    // Git's note about a missing final newline refers to the line just before it.
                    // If the budget cut that line, the mark is dropped rather than put on an
                    // earlier one. The open hunk is not in file.hunks yet, so the size is its
                    // index.
                    if (last_kept && !hunk->lines.empty())
                        file.no_newline.insert({file.hunks.size(), hunk->lines.size() - 1});
                    break;
                default: break;
            }
        }
        last_kept = now_kept;
    });
    if (hunk) file.hunks.push_back(std::move(*hunk));

    // Only hunks cut by the budget can be empty, and those come last; a
    // malformed diff may have others, so the marks are renumbered.
    std::vector<std::size_t> new_index(file.hunks.size());
    std::vector<DiffHunk> hunks;
    for (std::size_t h = 0; h < file.hunks.size(); ++h) {
        // Hunks with 2, 0 and 3 lines get the new indexes 0, 1 and 1, so a mark in the third moves
        // to hunk 1.
        new_index[h] = hunks.size();
        if (!file.hunks[h].lines.empty()) hunks.push_back(std::move(file.hunks[h]));
    }
    if (hunks.size() != file.hunks.size()) {
        std::set<DiffLineRef> marks;
        for (auto [h, l] : file.no_newline) marks.insert({new_index[h], l});
        file.no_newline = std::move(marks);
    }
    file.hunks = std::move(hunks);
    file.omitted_lines = seen - kept;
    // Has to follow the renumbering, because the ranges are stored under the final hunk indexes.
    compute_word_ranges(file);
    return file;
}

void compute_word_ranges(FileDiff& file) {
    for (std::size_t h = 0; h < file.hunks.size(); ++h) {
        auto const& lines = file.hunks[h].lines;
        std::size_t i = 0;
        while (i < lines.size()) {
            if (lines[i].kind != DiffLineKind::Removed) {
                ++i;
                continue;
            }
            std::size_t removed_start = i;
            while (i < lines.size() && lines[i].kind == DiffLineKind::Removed) ++i;
            std::size_t added_start = i;
            while (i < lines.size() && lines[i].kind == DiffLineKind::Added) ++i;
            // Removed lines pair in order with the added lines right after them. Three removed and
            // two added give two pairs; the third removed line gets no word ranges.
            std::size_t pairs = std::min(added_start - removed_start, i - added_start);
            for (std::size_t k = 0; k < pairs; ++k) {
                auto r = removed_start + k, a = added_start + k;
                if (auto ranges = word_diff::word_ranges(lines[r].text, lines[a].text)) {
                    file.word_ranges[{h, r}] = std::move(ranges->first);
                    file.word_ranges[{h, a}] = std::move(ranges->second);
                }
            }
        }
    }
}

}  // namespace git_repo
}  // namespace app::collection_git
