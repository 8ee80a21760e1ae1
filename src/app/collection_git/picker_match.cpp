/*
 * Turns branch and stash lists plus a typed query into the rows a picker shows. The query is split
 * into words once; each word must occur in a text as a subsequence, and the summed word scores
 * rank the rows while the matched byte offsets travel with them. Branches pass through one shared
 * ordering, then the filter and the matcher, and a non-blank query can add a closing row that
 * offers to create something from it. Section headers are computed afterwards from the finished
 * rows, so they depend on local branches standing before remote ones.
 */
#include "app/collection_git/picker_match.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>

#include "app/collection_git/branch_name.h"
#include "platform/text/white_space.h"
#include "platform/url/url.h"

namespace app::collection_git {

namespace {

// One decoded character with its place in the text, so that a match on characters can be reported
// as byte offsets.
struct Char {
    std::size_t offset = 0;
    std::size_t length = 1;
    char32_t cp = 0;
};

// Bytes that are not valid UTF-8 stand for themselves (as lone surrogates,
// which no valid character decodes to).
void decode_into(std::string_view text, std::vector<Char>& out) {
    out.clear();
    out.reserve(text.size());
    auto const* s = reinterpret_cast<std::uint8_t const*>(text.data());
    auto const n = static_cast<std::int32_t>(text.size());
    std::int32_t i = 0;
    while (i < n) {
        std::int32_t const start = i;
        UChar32 c = 0;
        U8_NEXT(s, i, n, c);
        if (c < 0) {
            // A malformed sequence can make U8_NEXT skip several bytes, so the index returns to
            // one past the start and each bad byte becomes its own character. Byte 0xFF, for
            // example, becomes 0xDCFF.
            i = start + 1;
            c = 0xDC00 + s[start];
        }
        out.push_back(
            {static_cast<std::size_t>(start), static_cast<std::size_t>(i - start), static_cast<char32_t>(c)});
    }
}

std::vector<Char> decode_chars(std::string_view text) {
    std::vector<Char> out;
    decode_into(text, out);
    return out;
}

// The full lower-case mapping of one character (at most a few characters).
struct Lower {
    std::array<char32_t, 4> cps{};
    std::uint8_t size = 0;
    friend bool operator==(Lower const& a, Lower const& b) {
        return a.size == b.size && std::equal(a.cps.begin(), a.cps.begin() + a.size, b.cps.begin());
    }
};

// ASCII and lone surrogates are settled without ICU. Everything else goes through UTF-16 and ICU's
// string mapping, since one character may become several: U+0130 gives 'i' plus U+0307, so size is
// 2.
Lower lower_of(char32_t c) {
    Lower out;
    if (c < 0x80) {
        out.cps[0] = (c >= 'A' && c <= 'Z') ? c + 32 : c;
        out.size = 1;
        return out;
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
        out.cps[0] = c;
        out.size = 1;
        return out;
    }
    std::array<UChar, 2> src{};
    std::int32_t len = 0;
    [[maybe_unused]] UBool err = false;  // a code point always fits in two units
    U16_APPEND(src.data(), len, 2, static_cast<UChar32>(c), err);
    std::array<UChar, 16> dst{};
    UErrorCode status = U_ZERO_ERROR;
    auto const n =
        u_strToLower(dst.data(), static_cast<std::int32_t>(dst.size()), src.data(), len, "", &status);
    if (U_FAILURE(status) || n > static_cast<std::int32_t>(dst.size())) {
        out.cps[0] = c;
        out.size = 1;
        return out;
    }
    std::int32_t i = 0;
    while (i < n && out.size < out.cps.size()) {
        UChar32 cp = 0;
        U16_NEXT(dst.data(), i, n, cp);
        out.cps[out.size++] = static_cast<char32_t>(cp);
    }
    return out;
}

bool chars_match(char32_t a, char32_t b, bool case_sensitive) {
    if (a == b) return true;
    if (case_sensitive) return false;
    // Two ASCII characters need no mapping tables. A mixed pair must go on to the full mapping:
    // the Kelvin sign U+212A lower-cases to 'k' and so matches a typed k.
    if (a < 0x80 && b < 0x80) {
        auto low = [](char32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
        return low(a) == low(b);
    }
    return lower_of(a) == lower_of(b);
}

// Words keep their typed order and are never empty, which word_score needs because it reads the
// first position unchecked.
std::vector<std::vector<char32_t>> split_words(std::string_view query) {
    std::vector<std::vector<char32_t>> words;
    std::vector<char32_t> word;
    for (auto const& c : decode_chars(query)) {
        if (platform::text::is_white_space(c.cp)) {
            if (!word.empty()) words.push_back(std::exchange(word, {}));
        } else {
            word.push_back(c.cp);
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

bool is_boundary_char(char c) {
    return c == ' ' || c == '#' || c == '-' || c == '.' || c == '/' || c == ':' || c == '_';
}

// A match at the start of the text or right after a separator earns 28, elsewhere 16. `p` is a
// byte offset; testing one byte is enough because the separators are ASCII and never occur inside
// a longer UTF-8 character.
std::int64_t boundary(std::string_view text, std::size_t p) {
    return (p == 0 || is_boundary_char(text[p - 1])) ? 28 : 16;
}

// The word's positions in `chars`, tightened by the backward pass; none when
// the word does not occur as a subsequence.
std::optional<std::vector<std::size_t>> match_word(std::vector<char32_t> const& word,
                                                   std::vector<Char> const& chars, bool case_sensitive) {
    // The forward pass takes the earliest match of each character, which fixes the earliest place
    // where the word can end.
    std::size_t w = 0;
    std::size_t end = 0;  // one past the char that matched the last of the word
    for (std::size_t i = 0; i < chars.size() && w < word.size(); ++i)
        if (chars_match(chars[i].cp, word[w], case_sensitive)) {
            ++w;
            end = i + 1;
        }
    if (w < word.size()) return std::nullopt;
    std::vector<std::size_t> positions;
    positions.reserve(word.size());
    std::size_t k = word.size();
    // Walking back from that end takes the latest match of each character, which closes gaps. For
    // "ab" in "aab" the forward pass uses offsets 0 and 2, this one 1 and 2. It cannot run short,
    // because the whole word was already found before `end`.
    for (std::size_t i = end; i > 0 && k > 0; --i)
        if (chars_match(chars[i - 1].cp, word[k - 1], case_sensitive)) {
            positions.push_back(chars[i - 1].offset);
            --k;
        }
    std::reverse(positions.begin(), positions.end());
    return positions;
}

// Each character earns its boundary value; one directly after the previous match adds 20, any
// other loses the distance in bytes. "fb" in "foo-bar" matches at 0 and 4 and scores 28 + 28 - 4 =
// 52.
std::int64_t word_score(std::string_view text, std::vector<std::size_t> const& p) {
    std::int64_t score = boundary(text, p[0]);
    for (std::size_t j = 1; j < p.size(); ++j) {
        score += boundary(text, p[j]);
        if (p[j] == p[j - 1] + 1)
            score += 20;
        else
            score -= static_cast<std::int64_t>(p[j] - p[j - 1]);
    }
    return score;
}

bool has_uppercase(std::vector<char32_t> const& word) {
    return std::any_of(word.begin(), word.end(), [](char32_t c) {
        return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE);
    });
}

// The trimmed query with its spaces as dashes.
std::string dashed(std::string_view query) {
    std::string out(platform::text::trim(query));
    // Only the space character is replaced: " my new branch " becomes "my-new-branch", while a tab
    // inside the query stays.
    std::replace(out.begin(), out.end(), ' ', '-');
    return out;
}

// A query split once for matching against many texts.
struct PreparedQuery {
    std::vector<std::vector<char32_t>> words;
    // Parallel to `words`. Smart case is decided word by word: in "Fix api" only "Fix" has to
    // match by case.
    std::vector<bool> case_sensitive;
    PreparedQuery(std::string_view query, bool smart_case) : words(split_words(query)) {
        for (auto const& w : words) case_sensitive.push_back(smart_case && has_uppercase(w));
    }
};

// Every word must match, but each is searched over the whole text on its own, so the order of the
// words in the query does not matter.
std::optional<FuzzyMatch> match_prepared(PreparedQuery const& q, std::string_view text) {
    // Tested before the empty text, so a query without words matches any text with score 0 and no
    // positions.
    if (q.words.empty()) return FuzzyMatch{};
    if (text.empty()) return std::nullopt;
    // Kept between calls so that its capacity is reused over a long list; decode_into clears the
    // old contents.
    thread_local std::vector<Char> chars;
    decode_into(text, chars);
    std::int64_t total = 0;
    std::vector<std::size_t> all;
    for (std::size_t i = 0; i < q.words.size(); ++i) {
        auto positions = match_word(q.words[i], chars, q.case_sensitive[i]);
        if (!positions) return std::nullopt;
        total += word_score(text, *positions);
        all.insert(all.end(), positions->begin(), positions->end());
    }
    // Words may match out of order and share characters, while FuzzyMatch promises ascending
    // offsets, so the joined list is sorted and duplicates are dropped.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    // One point of word score weighs as much as 64 characters of length, so length mainly decides
    // between equal scores, the shorter text first. "fb" in "foo-bar" gives 52 * 64 - 7 = 3321.
    return FuzzyMatch{total * 64 - static_cast<std::int64_t>(chars.size()), std::move(all)};
}

}  // namespace

namespace picker_match {

std::optional<FuzzyMatch> fuzzy_match(std::string_view query, std::string_view text, bool smart_case) {
    return match_prepared(PreparedQuery(query, smart_case), text);
}

}  // namespace picker_match

namespace {

// The listed entries' indices in listing order: tracked remotes left out;
// current first, then undated, then newest first.
std::vector<std::size_t> visible_order(std::vector<GitBranchInfo> const& entries) {
    // Views into `entries`, sorted because the binary search below relies on it. A remote branch
    // counts as tracked when some local branch has exactly its name as upstream.
    std::vector<std::string_view> tracked;
    for (auto const& e : entries)
        if (!e.is_remote && !e.upstream.empty()) tracked.push_back(e.upstream);
    std::sort(tracked.begin(), tracked.end());
    std::vector<std::size_t> out;
    out.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto const& e = entries[i];
        if (!e.is_remote || !std::binary_search(tracked.begin(), tracked.end(), std::string_view(e.name)))
            out.push_back(i);
    }
    auto rank = [](GitBranchInfo const& b) { return b.is_current ? 0 : b.committed_at <= 0 ? 1 : 2; };
    std::stable_sort(out.begin(), out.end(), [&](std::size_t x, std::size_t y) {
        auto const &a = entries[x], &b = entries[y];
        int const ra = rank(a), rb = rank(b);
        if (ra != rb) return ra < rb;
        // Only dated branches compare by date. For the other ranks this is false both ways, so the
        // stable sort keeps their listing order.
        return ra == 2 && a.committed_at > b.committed_at;
    });
    return out;
}

}  // namespace

namespace picker_match {

std::vector<GitBranchInfo> visible_branches(std::vector<GitBranchInfo> const& entries) {
    std::vector<GitBranchInfo> out;
    for (auto i : visible_order(entries)) out.push_back(entries[i]);
    return out;
}

// Without a query the rows are the filtered branches in visible order, with no positions. With one
// they are ranked by score, and a create row follows unless the name is already taken.
std::vector<BranchPickerRow> branch_rows(std::vector<GitBranchInfo> const& entries, BranchFilter filter,
                                         std::string_view query) {
    auto const order = visible_order(entries);
    auto passes = [filter](GitBranchInfo const& b) {
        return filter == BranchFilter::All || (filter == BranchFilter::Local && !b.is_remote) ||
               (filter == BranchFilter::Remote && b.is_remote);
    };
    bool const blank = platform::text::trim(query).empty();
    std::vector<picker_row::Branch> branches;
    if (blank) {
        for (auto i : order)
            if (passes(entries[i])) branches.push_back({entries[i], {}});
    } else {
        std::vector<std::pair<std::int64_t, picker_row::Branch>> scored;
        PreparedQuery const prepared(query, true);
        for (auto i : order) {
            auto const& b = entries[i];
            if (!passes(b)) continue;
            if (auto m = match_prepared(prepared, b.name))
                scored.push_back({m->score, picker_row::Branch{b, std::move(m->positions)}});
        }
        // Stable, so branches with equal scores keep the visible order.
        std::stable_sort(scored.begin(), scored.end(),
                         [](auto const& a, auto const& b) { return a.first > b.first; });
        branches.reserve(scored.size());
        for (auto& s : scored) branches.push_back(std::move(s.second));
    }
    // Local branches go first even where a remote one scored higher, because branch_display_rows
    // starts a new header at each change of section. The order within each group is kept.
    std::stable_partition(branches.begin(), branches.end(),
                          [](auto const& r) { return !r.branch.is_remote; });

    std::vector<BranchPickerRow> rows;
    rows.reserve(branches.size() + 1);
    for (auto& b : branches) rows.emplace_back(std::move(b));
    if (blank) return rows;
    std::string candidate = dashed(query);
    // All entries are searched, including those left out by the filter or by visible_order, so a
    // typed "origin/main" that is hidden behind its local branch is not offered as new.
    bool const exists = std::any_of(entries.begin(), entries.end(),
                                    [&](GitBranchInfo const& e) { return e.name == candidate; });
    if (exists) return rows;
    if (looks_like_remote_url(candidate)) {
        rows.emplace_back(picker_row::CreateRemote{std::move(candidate)});
    } else {
        // Has to run before the name is moved into the row. A name that fails validation still
        // gets its row, which carries the error.
        auto error = validate_branch_name(candidate);
        rows.emplace_back(picker_row::CreateBranch{std::move(candidate), error});
    }
    return rows;
}

// The query supplies the remote's name and the caller its URL; a blank query gives no row.
std::vector<BranchPickerRow> add_remote_rows(std::string_view url, std::string_view query) {
    std::string name = dashed(query);
    if (name.empty()) return {};
    return {picker_row::AddRemote{std::move(name), std::string(url)}};
}

// Match positions are offsets into this text, so its format and the shown label must agree. '#'
// and the space count as boundaries: in "#0: fix" both the 0 and the f earn 28.
std::string stash_label(GitStashInfo const& stash) {
    return "#" + std::to_string(stash.index) + ": " + stash.message;
}

std::vector<StashPickerRow> filter_stashes(std::vector<GitStashInfo> const& stashes, std::string_view query) {
    std::vector<StashPickerRow> rows;
    if (platform::text::trim(query).empty()) {
        rows.reserve(stashes.size());
        for (auto const& s : stashes) rows.push_back({s, {}});
        return rows;
    }
    std::vector<std::pair<std::int64_t, StashPickerRow>> scored;
    // Smart case is off, so capitals in the query never narrow the result, unlike in branch_rows.
    PreparedQuery const prepared(query, false);
    for (auto const& s : stashes)
        if (auto m = match_prepared(prepared, stash_label(s)))
            scored.push_back({m->score, StashPickerRow{s, std::move(m->positions)}});
    std::stable_sort(scored.begin(), scored.end(),
                     [](auto const& a, auto const& b) { return a.first > b.first; });
    rows.reserve(scored.size());
    for (auto& s : scored) rows.push_back(std::move(s.second));
    return rows;
}

// With `flat` the result is entries only. Otherwise a header precedes each branch whose section
// differs from the row before: two local rows and a remote one give header, entry 0, entry 1,
// header, entry 2. Rows that are not branches get no header.
std::vector<BranchDisplayItem> branch_display_rows(std::vector<BranchPickerRow> const& rows, bool flat) {
    using Kind = BranchDisplayItem::Kind;
    std::vector<BranchDisplayItem> out;
    out.reserve(rows.size() + 2);
    auto branch_of = [&](std::size_t i) { return std::get_if<picker_row::Branch>(&rows[i]); };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!flat) {
            auto const* b = branch_of(i);
            if (i == 0 && b) {
                out.push_back({Kind::Header, b->branch.is_remote, false, 0});
            } else if (i > 0 && b) {
                auto const* prev = branch_of(i - 1);
                // A remote header below other rows asks for a gap; a header above the first row
                // never does.
                if (!prev || prev->branch.is_remote != b->branch.is_remote)
                    out.push_back({Kind::Header, b->branch.is_remote, b->branch.is_remote, 0});
            }
        }
        out.push_back({Kind::Entry, false, false, i});
    }
    return out;
}

// Leading "git@" prefixes are stripped, then the URL parser decides. A bare "git@" leaves nothing
// and is no URL.
bool looks_like_remote_url(std::string_view text) {
    while (text.starts_with("git@")) text.remove_prefix(4);
    if (text.empty()) return false;
    return platform::url::parse(text).has_value();
}

}  // namespace picker_match
}  // namespace app::collection_git
