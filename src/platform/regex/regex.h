// Regular expressions for scripts, assertions and translation: a Perl-like,
// leftmost-first dialect matched in linear time (RE2 underneath), with inline
// (?ims) flag groups, named groups (?P<name>...) and (?<name>...), Unicode
// \d \w \s, and no backreferences or look-around (such patterns do not
// compile). A compiled program is held to kMaxCompiledBytes and a pattern to
// kMaxNesting levels. Offers search, captures, iteration with empty-match
// stepping, the $1 / ${1} / $name / $$ replacement expander, and built-in
// patterns that compile once per process.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace platform::regex {

inline constexpr std::size_t kMaxCompiledBytes = 10'485'760;
inline constexpr std::size_t kMaxNesting = 250;

struct Options {
    bool case_insensitive = false;
    // ^ and $ also match at the start and end of every line.
    bool multi_line = false;
    // . also matches a line break.
    bool dot_matches_new_line = false;
};

// Byte offsets into the searched text, end exclusive.
struct Span {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t size() const { return end - start; }
    bool empty() const { return start == end; }
    friend bool operator==(Span, Span) = default;
};

class Regex;

// One match: group 0 is the whole match; a group that took no part is absent.
// Views into the searched text, which must outlive it.
class Captures {
public:
    std::size_t size() const { return groups_.size(); }
    Span whole() const { return *groups_[0]; }
    std::optional<Span> span(std::size_t group) const;
    std::optional<std::string_view> text(std::size_t group) const;
    std::optional<std::string_view> named(std::string_view name) const;
    std::string_view haystack() const { return haystack_; }

private:
    friend struct CapturesBuilder;
    std::string_view haystack_;
    std::vector<std::optional<Span>> groups_;
    std::shared_ptr<struct Program const> program_;
};

class Regex {
public:
    // Fails with the engine's description of the problem (without any prefix).
    static Result<Regex> compile(std::string_view pattern, Options options = {});

    std::string const& pattern() const;
    // Capture groups, not counting group 0.
    std::size_t group_count() const;
    // The group number of a name.
    std::optional<std::size_t> group_index(std::string_view name) const;
    // The name of each group by number (index 0 is the whole match: none).
    std::vector<std::optional<std::string>> const& group_names() const;

    bool is_match(std::string_view text) const;
    // Whether the whole text matches.
    bool full_match(std::string_view text) const;
    // The leftmost match starting at or after byte `from`; anchors and word
    // boundaries still see the text before it.
    std::optional<Span> find(std::string_view text, std::size_t from = 0) const;
    std::optional<Captures> captures(std::string_view text, std::size_t from = 0) const;
    // Every match left to right. An empty match right where the previous
    // match ended is skipped, and the search then steps one character on.
    std::vector<Span> find_all(std::string_view text) const;
    std::vector<Captures> captures_all(std::string_view text) const;

    // Replaces the first `limit` matches (0: all) by the expanded replacement.
    std::string replace(std::string_view text, std::string_view replacement, std::size_t limit = 0) const;
    std::string replace_all(std::string_view text, std::string_view replacement) const {
        return replace(text, replacement, 0);
    }
    std::string replace_first(std::string_view text, std::string_view replacement) const {
        return replace(text, replacement, 1);
    }

private:
    std::shared_ptr<Program const> program_;
};

// Appends `replacement` with its references filled from `captures`: $1 or
// ${1} a group by number, $name or ${name} by name (a name is the longest run
// of letters, digits and "_"), $$ a dollar sign. A group that is absent or
// did not take part gives nothing; a $ that starts no reference stays.
void expand(Captures const& captures, std::string_view replacement, std::string& out);

// A pattern built into the program; one that does not compile ends the
// program with `fatal_message`. Keep the result in a function-local static,
// which compiles it once per process, on first use and thread-safe:
//   static Regex const pattern = compile_builtin("...", {}, "valid regex");
Regex compile_builtin(std::string_view pattern, Options options, std::string_view fatal_message);

}  // namespace platform::regex
