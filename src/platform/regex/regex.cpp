/*
 * Compiles patterns of a Perl-like dialect with RE2 and runs matching, capturing and replacing on
 * them. compile rewrites the pattern through translate, refuses it when it nests too deeply, puts
 * the option flags in front, and keeps the RE2 object with its group names in a Program that Regex
 * and Captures share. Matching hands RE2 the whole text, and the pieces that come back are turned
 * into byte offsets from its start. for_each_match holds the stepping rule for find_all,
 * captures_all and replace; replace fills in each replacement through expand.
 */
#include "platform/regex/regex.h"

#include <re2/re2.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <span>

namespace platform::regex {

// Filled by compile and then held through shared pointers to const, so a Captures can still look
// up names after its Regex is gone.
struct Program {
    std::string pattern;
    std::unique_ptr<RE2> re;
    // Indexed by group number with entry 0 unset, so the size is one more than the number of
    // groups; group_count relies on that.
    std::vector<std::optional<std::string>> names;
    // std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, int, std::less<>> by_name;
};

namespace {

// RE2's \d \w \s are ASCII; these are the Unicode sets the dialect means.
constexpr std::string_view kDigit = "\\p{Nd}";
constexpr std::string_view kNotDigit = "\\P{Nd}";
// Items without brackets, so that they can join others inside a class; outside one, translate adds
// the brackets. kDigit and kNotDigit work in both places as they are. The underscore comes in
// through \p{Pc}.
constexpr std::string_view kWordItems = "\\p{L}\\p{M}\\p{Nd}\\p{Nl}\\p{Pc}\\x{200C}\\x{200D}";
constexpr std::string_view kSpaceItems =
    "\\t\\n\\x{0B}\\f\\r \\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}"
    "\\x{3000}";

struct Translation {
    std::string text;
    std::size_t max_depth = 0;
};

// Appends the text of one escape that is not a Perl class, starting at the
// backslash; returns the index after it.
std::size_t copy_escape(std::string_view p, std::size_t i, std::string& out) {
    std::size_t start = i;
    ++i;  // the backslash
    if (i >= p.size()) {
        out += p.substr(start);
        return p.size();
    }
    char c = p[i++];
    // Taking the braces along with the escape keeps translate from counting the { of \x{41} as a
    // repetition.
    if ((c == 'p' || c == 'P' || c == 'x') && i < p.size() && p[i] == '{') {
        auto close = p.find('}', i);
        i = close == std::string_view::npos ? p.size() : close + 1;
    } else if ((c == 'p' || c == 'P') && i < p.size()) {
        ++i;
    } else if (c == 'Q') {
        // Literal text up to \E (or the end), passed through whole.
        auto close = p.find("\\E", i);
        // Passing the quoted run as one unit keeps the text in \Q(\d\E from adding a level or
        // having its \d rewritten.
        i = close == std::string_view::npos ? p.size() : close + 2;
    }
    out += p.substr(start, i - start);
    return i;
}

// One bracketed class from its "[" on: returns the index after its "]", or
// none when it does not close (RE2 then reports it).
std::optional<std::size_t> translate_class(std::string_view p, std::size_t i, std::string& out) {
    std::size_t open = i++;
    bool negated = i < p.size() && p[i] == '^';
    if (negated) ++i;
    std::string items;
    // Set when \W or \S stands in a class that is not negated. Their Unicode complements cannot be
    // written as items, so they become separate alternatives after the loop.
    bool not_word = false;
    bool not_space = false;
    bool first = true;
    while (i < p.size()) {
        char c = p[i];
        // A ] directly after [ or [^ is a literal member: []a] holds ] and a.
        if (c == ']' && !first) break;
        first = false;
        if (c == '[' && i + 1 < p.size() && p[i + 1] == ':') {
            auto close = p.find(":]", i + 2);
            if (close == std::string_view::npos) return std::nullopt;
            // A POSIX name such as [:alpha:] is copied whole, because the ] at its end does not
            // close the class.
            items += p.substr(i, close + 2 - i);
            i = close + 2;
            continue;
        }
        if (c != '\\' || i + 1 >= p.size()) {
            items += c;
            ++i;
            continue;
        }
        switch (p[i + 1]) {
            case 'd': items += kDigit; break;
            case 'D': items += kNotDigit; break;
            case 'w': items += kWordItems; break;
            case 's': items += kSpaceItems; break;
            case 'W':
                // A negated class cannot hold the complement of a set, so
                // there RE2's own (ASCII) form stays.
                if (negated)
                    items += "\\W";
                else
                    not_word = true;
                break;
            case 'S':
                if (negated)
                    items += "\\S";
                else
                    not_space = true;
                break;
            // copy_escape has already moved i past the escape, so continue skips the i += 2 below.
            // It takes \] as a pair, which keeps that ] from closing the class.
            default: i = copy_escape(p, i, items); continue;
        }
        i += 2;
    }
    if (i >= p.size()) {
        // The source text goes out instead of the half-built items, so an error from RE2 shows the
        // class as it was written.
        out += p.substr(open);
        return std::nullopt;
    }
    if (!not_word && !not_space) {
        out += negated ? "[^" : "[";
        out += items;
        out += ']';
        return i + 1;
    }
    // [a\S] is "a, or anything but white space".
    std::vector<std::string> alternatives;
    // There are no items when the class held nothing but \W or \S, and a bracket pair without
    // items is not a valid class.
    if (!items.empty()) alternatives.push_back("[" + items + "]");
    if (not_word) alternatives.push_back("[^" + std::string(kWordItems) + "]");
    if (not_space) alternatives.push_back("[^" + std::string(kSpaceItems) + "]");
    // The group makes one unit of the alternatives, so the + in [a\W]+ repeats them all. Being
    // non-capturing, it leaves the numbers of the pattern's own groups unchanged.
    out += "(?:";
    for (std::size_t k = 0; k < alternatives.size(); ++k) {
        if (k) out += '|';
        out += alternatives[k];
    }
    out += ')';
    return i + 1;
}

// The pattern in RE2's syntax, and how deeply it nests (groups, classes and
// repetitions each add a level).
Translation translate(std::string_view p) {
    Translation t;
    t.text.reserve(p.size() + 16);
    std::size_t depth = 0;
    // For (a[b]*) the parenthesis notes 1, the class 2 and the star 2, so max_depth ends at 2.
    auto note = [&](std::size_t d) { t.max_depth = std::max(t.max_depth, d); };
    std::size_t i = 0;
    while (i < p.size()) {
        char c = p[i];
        if (c == '\\' && i + 1 < p.size()) {
            switch (p[i + 1]) {
                case 'd': t.text += kDigit; break;
                case 'D': t.text += kNotDigit; break;
                case 'w':
                    t.text += "[";
                    t.text += kWordItems;
                    t.text += "]";
                    break;
                case 'W':
                    t.text += "[^";
                    t.text += kWordItems;
                    t.text += "]";
                    break;
                case 's':
                    t.text += "[";
                    t.text += kSpaceItems;
                    t.text += "]";
                    break;
                case 'S':
                    t.text += "[^";
                    t.text += kSpaceItems;
                    t.text += "]";
                    break;
                default: i = copy_escape(p, i, t.text); continue;
            }
            i += 2;
            continue;
        }
        switch (c) {
            case '[': {
                note(depth + 1);
                auto end = translate_class(p, i, t.text);
                if (!end) return t;
                i = *end;
                continue;
            }
            case '(':
                ++depth;
                note(depth);
                // (?<name>...) is RE2's (?P<name>...); (?<= and (?<! stay
                // look-behinds, which RE2 refuses.
                if (p.substr(i).starts_with("(?<") && i + 3 < p.size() && p[i + 3] != '=' &&
                    p[i + 3] != '!') {
                    // Only the opener is replaced; the loop then copies the name and its >
                    // unchanged.
                    t.text += "(?P<";
                    i += 3;
                    continue;
                }
                break;
            case ')':
                // A stray ) must not wrap the unsigned depth around, which would turn RE2's syntax
                // error into a nesting error.
                if (depth > 0) --depth;
                break;
            case '*':
            case '+':
            case '?':
            case '{': note(depth + 1); break;
            default: break;
        }
        t.text += c;
        ++i;
    }
    return t;
}

// RE2 spends a quarter of its forward program's budget, itself two thirds of
// the whole, on instructions; this budget lets the program reach the limit.
constexpr std::int64_t kMemoryBudget = static_cast<std::int64_t>(kMaxCompiledBytes) * 6;

bool search(Program const& program, std::string_view text, std::size_t from, re2::StringPiece* groups,
            int count) {
    // A start equal to the size is allowed, since an empty match can sit at the very end.
    if (from > text.size()) return false;
    // A suffix cut off at from would let ^ match there and shift the offsets. groups may be null
    // when count is 0.
    return program.re->Match(re2::StringPiece(text.data(), text.size()), from, text.size(), RE2::UNANCHORED,
                             groups, count);
}

// A view with no storage (a default string_view) as an empty text with an
// address, so that an empty match can be told from a group that took no part.
std::string_view anchored(std::string_view text) { return text.data() ? text : std::string_view("", 0); }

std::size_t next_char(std::string_view text, std::size_t at) {
    // Steps over UTF-8 continuation bytes (10xxxxxx), so a search does not resume inside a
    // character: from the first byte of a two-byte character it moves on by 2. The caller makes
    // sure that at lies inside the text.
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    return at;
}

// The piece must point into text, because the offset is a pointer difference; a group that took no
// part has to be sorted out before this call.
Span span_of(std::string_view text, re2::StringPiece piece) {
    auto start = static_cast<std::size_t>(piece.data() - text.data());
    return {start, start + piece.size()};
}

// Walks the matches of the iteration rule; `visit` gets the groups of each.
template <class Visit>
void for_each_match(Program const& program, std::string_view text, int count, Visit&& visit) {
    // One buffer serves all matches, so a visitor must copy what it wants to keep. count must be
    // at least 1, as group 0 is read below.
    std::vector<re2::StringPiece> groups(static_cast<std::size_t>(count));
    std::size_t from = 0;
    std::optional<std::size_t> last_end;
    while (from <= text.size() && search(program, text, from, groups.data(), count)) {
        Span whole = span_of(text, groups[0]);
        // With a* on "baac", [0,0) is visited, then found again and skipped; [1,3) follows, the
        // empty match at 3 is skipped because it touches that end, and [4,4) comes last. last_end
        // starts unset so that an empty match at 0 counts the first time.
        if (whole.empty() && last_end == whole.start) {
            if (whole.start >= text.size()) break;
            from = next_char(text, whole.start);
            continue;
        }
        if (!visit(groups)) return;
        last_end = whole.end;
        from = whole.end;
    }
}

}  // namespace

std::optional<Span> Captures::span(std::size_t group) const {
    // A number out of range and a group that took no part look the same to the caller.
    if (group >= groups_.size()) return std::nullopt;
    return groups_[group];
}

std::optional<std::string_view> Captures::text(std::size_t group) const {
    auto s = span(group);
    if (!s) return std::nullopt;
    return haystack_.substr(s->start, s->size());
}

std::optional<std::string_view> Captures::named(std::string_view name) const {
    // A default-constructed Captures has no program.
    if (!program_) return std::nullopt;
    auto it = program_->by_name.find(name);
    if (it == program_->by_name.end()) return std::nullopt;
    return text(static_cast<std::size_t>(it->second));
}

// Fills the private fields of Captures as its friend. It stays outside the unnamed namespaces
// because the friend declaration names a type of platform::regex itself.
struct CapturesBuilder {
    static Captures make(std::shared_ptr<Program const> const& program, std::string_view text,
                         std::span<re2::StringPiece const> groups) {
        Captures c;
        c.haystack_ = text;
        c.program_ = program;
        c.groups_.reserve(groups.size());
        for (auto const& g : groups)
            c.groups_.push_back(g.data() ? std::optional<Span>(span_of(text, g)) : std::nullopt);
        return c;
    }
};

namespace {

Captures make_captures(std::shared_ptr<Program const> const& program, std::string_view text,
                       std::span<re2::StringPiece const> groups) {
    return CapturesBuilder::make(program, text, groups);
}

}  // namespace

Result<Regex> Regex::compile(std::string_view pattern, Options options) {
    Translation t = translate(pattern);
    // Checked before RE2 sees the pattern, so an over-deep one costs only the translation.
    if (t.max_depth > kMaxNesting)
        return fail("pattern nests more than " + std::to_string(kMaxNesting) + " levels deep");
    std::string text;
    // The flags go in front as a group, such as (?is), and hold for the whole pattern unless an
    // inline group further on changes them.
    if (options.case_insensitive || options.multi_line || options.dot_matches_new_line) {
        text = "(?";
        if (options.case_insensitive) text += 'i';
        if (options.multi_line) text += 'm';
        if (options.dot_matches_new_line) text += 's';
        text += ')';
    }
    text += t.text;
    RE2::Options re_options;
    // RE2 would otherwise log a bad pattern itself; here the error travels back in the result.
    re_options.set_log_errors(false);
    re_options.set_max_mem(kMemoryBudget);
    auto program = std::make_shared<Program>();
    program->pattern = std::string(pattern);
    program->re = std::make_unique<RE2>(text, re_options);
    // The RE2 constructor reports failure only through ok(), so this check has to come before the
    // group queries and any match.
    if (!program->re->ok()) {
        std::string message = program->re->error();
        if (program->re->error_code() == RE2::ErrorPatternTooLarge)
            message =
                "compiled program exceeds the size limit of " + std::to_string(kMaxCompiledBytes) + " bytes";
        return fail(std::move(message));
    }
    int count = program->re->NumberOfCapturingGroups();
    // For (a)(?<y>b) the count is 2, names becomes {none, none, "y"} and by_name maps "y" to 2.
    program->names.assign(static_cast<std::size_t>(count) + 1, std::nullopt);
    for (auto const& [index, name] : program->re->CapturingGroupNames())
        program->names[static_cast<std::size_t>(index)] = name;
    for (auto const& [name, index] : program->re->NamedCapturingGroups())
        program->by_name.emplace(name, index);
    Regex r;
    r.program_ = std::move(program);
    return r;
}

// Returns the pattern as the caller gave it, without the flags or the translation. Like the other
// members it needs a Regex that came from compile, since program_ is not checked.
std::string const& Regex::pattern() const { return program_->pattern; }

std::size_t Regex::group_count() const { return program_->names.size() - 1; }

std::optional<std::size_t> Regex::group_index(std::string_view name) const {
    auto it = program_->by_name.find(name);
    if (it == program_->by_name.end()) return std::nullopt;
    return static_cast<std::size_t>(it->second);
}

std::vector<std::optional<std::string>> const& Regex::group_names() const { return program_->names; }

bool Regex::is_match(std::string_view text) const {
    text = anchored(text);
    // Asking for no groups spares RE2 the work of locating the match.
    return search(*program_, text, 0, nullptr, 0);
}

bool Regex::full_match(std::string_view text) const {
    text = anchored(text);
    // Anchoring both ends is more than comparing the result of find with the text: a|ab finds only
    // "a" in "ab", yet matches it fully.
    return program_->re->Match(re2::StringPiece(text.data(), text.size()), 0, text.size(), RE2::ANCHOR_BOTH,
                               nullptr, 0);
}

std::optional<Span> Regex::find(std::string_view text, std::size_t from) const {
    text = anchored(text);
    re2::StringPiece whole;
    if (!search(*program_, text, from, &whole, 1)) return std::nullopt;
    return span_of(text, whole);
}

std::optional<Captures> Regex::captures(std::string_view text, std::size_t from) const {
    // Without an address, an empty match could be stored as an absent group 0, which whole()
    // dereferences. The other searches call anchored for the same text handling before they match.
    text = anchored(text);
    std::vector<re2::StringPiece> groups(group_count() + 1);
    if (!search(*program_, text, from, groups.data(), static_cast<int>(groups.size()))) return std::nullopt;
    return make_captures(program_, text, groups);
}

std::vector<Span> Regex::find_all(std::string_view text) const {
    text = anchored(text);
    std::vector<Span> out;
    for_each_match(*program_, text, 1, [&](std::vector<re2::StringPiece> const& groups) {
        out.push_back(span_of(text, groups[0]));
        return true;
    });
    return out;
}

std::vector<Captures> Regex::captures_all(std::string_view text) const {
    text = anchored(text);
    std::vector<Captures> out;
    for_each_match(*program_, text, static_cast<int>(group_count() + 1),
                   [&](std::vector<re2::StringPiece> const& groups) {
                       out.push_back(make_captures(program_, text, groups));
                       return true;
                   });
    return out;
}

std::string Regex::replace(std::string_view text, std::string_view replacement, std::size_t limit) const {
    text = anchored(text);
    std::string out;
    // End of the last replaced match; the text from here on has not been written to out yet.
    std::size_t copied = 0;
    std::size_t done = 0;
    for_each_match(*program_, text, static_cast<int>(group_count() + 1),
                   [&](std::vector<re2::StringPiece> const& groups) {
                       Captures c = make_captures(program_, text, groups);
                       out += text.substr(copied, c.whole().start - copied);
                       expand(c, replacement, out);
                       copied = c.whole().end;
                       // With limit 1, replacing b by x in "abcb" stops after the first match, and
                       // the tail "cb" completes "axcb".
                       return limit == 0 || ++done < limit;
                   });
    out += text.substr(copied);
    return out;
}

// Works from left to right and appends to out, so a $ inside inserted group text is not expanded
// again.
void expand(Captures const& captures, std::string_view replacement, std::string& out) {
    auto name_char = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    auto append_group = [&](std::string_view name) {
        std::uint32_t number = 0;
        auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
        std::optional<std::string_view> text;
        // The whole name must parse as a number: $1a asks for a group named "1a", while ${1}a
        // gives group 1 followed by an a. A number too large for 32 bits is looked up as a name
        // too.
        if (!name.empty() && ec == std::errc() && end == name.data() + name.size())
            text = captures.text(number);
        else
            text = captures.named(name);
        if (text) out += *text;
    };
    std::string_view rest = replacement;
    while (!rest.empty()) {
        auto dollar = rest.find('$');
        if (dollar == std::string_view::npos) break;
        out += rest.substr(0, dollar);
        rest.remove_prefix(dollar);
        if (rest.starts_with("$$")) {
            out += '$';
            rest.remove_prefix(2);
            continue;
        }
        if (rest.size() > 1 && rest[1] == '{') {
            auto close = rest.find('}', 2);
            if (close != std::string_view::npos) {
                append_group(rest.substr(2, close - 2));
                rest.remove_prefix(close + 1);
                continue;
            }
        } else {
            std::size_t end = 1;
            while (end < rest.size() && name_char(rest[end])) ++end;
            if (end > 1) {
                append_group(rest.substr(1, end - 1));
                rest.remove_prefix(end);
                continue;
            }
        }
        // Reached for a lone $ and for ${ without a closing brace; only the $ is consumed, and
        // what follows is read as ordinary text.
        out += '$';
        rest.remove_prefix(1);
    }
    out += rest;
}

Regex compile_builtin(std::string_view pattern, Options options, std::string_view fatal_message) {
    auto compiled = Regex::compile(pattern, options);
    // fatal does not return, so the dereference below has a value. The compile error is dropped
    // and the location passed on is this line, which leaves fatal_message to tell which pattern
    // failed.
    if (!compiled) fatal(fatal_message);
    return std::move(*compiled);
}

}  // namespace platform::regex
