/*
 * Derives small texts and choices for the pickers: a key for each row, the label of a keyboard
 * shortcut and the branch a new one may start from. Row keys are built from what a row holds, so
 * the same row keeps its key when the list is rebuilt in another order. The functions share no
 * state and can be called in any order.
 */
#include "app/collection_git/picker_state.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <array>

namespace app::collection_git::picker_state {

namespace {

constexpr std::string_view kUnitSeparator = "\x1f";

// The prefix keeps the row kinds apart: a local and a remote branch both named "origin/x" give
// "L:origin/x" and "R:origin/x".
struct RowKey {
    std::string operator()(picker_row::Branch const& b) const {
        return (b.branch.is_remote ? "R:" : "L:") + b.branch.name;
    }
    std::string operator()(picker_row::CreateBranch const& c) const { return "N:" + c.name; }
    std::string operator()(picker_row::CreateRemote const& c) const { return "U:" + c.url; }
    std::string operator()(picker_row::AddRemote const& a) const {
        // Without the separator, name "a" with URL "bc" would give the same key as name "ab" with
        // URL "c".
        return "M:" + a.name + std::string(kUnitSeparator) + a.url;
    }
};

// The first character of `text` by its full upper-case mapping.
std::string upper_first(std::string_view text) {
    if (text.empty()) return {};
    auto const* s = reinterpret_cast<std::uint8_t const*>(text.data());
    auto const n = static_cast<std::int32_t>(text.size());
    std::int32_t i = 0;
    UChar32 c = 0;
    U8_NEXT(s, i, n, c);
    // Text that starts with malformed UTF-8 is returned unchanged.
    if (c < 0) return std::string(text);
    std::array<UChar, 2> src{};
    std::int32_t len = 0;
    [[maybe_unused]] UBool err = false;  // a code point always fits in two units
    U16_APPEND(src.data(), len, 2, c, err);
    std::array<UChar, 16> dst{};
    UErrorCode status = U_ZERO_ERROR;
    auto const m =
        u_strToUpper(dst.data(), static_cast<std::int32_t>(dst.size()), src.data(), len, "", &status);
    if (U_FAILURE(status) || m > static_cast<std::int32_t>(dst.size())) return std::string(text);
    std::string out;
    std::int32_t j = 0;
    // One character may map to several, as U+00DF does to "SS", so the whole mapping is written
    // back as UTF-8 before the rest of the text.
    while (j < m) {
        UChar32 cp = 0;
        U16_NEXT(dst.data(), j, m, cp);
        std::array<std::uint8_t, 4> buf{};
        std::int32_t k = 0;
        [[maybe_unused]] UBool e = false;  // nor in four bytes
        U8_APPEND(buf.data(), k, 4, cp, e);
        out.append(reinterpret_cast<char const*>(buf.data()), static_cast<std::size_t>(k));
    }
    out.append(text.substr(static_cast<std::size_t>(i)));
    return out;
}

}  // namespace

std::string branch_row_key(BranchPickerRow const& row) { return std::visit(RowKey{}, row); }

std::string stash_row_key(StashPickerRow const& row) { return git_repo::stash_row_key(row.stash); }

// Modifiers come in a fixed order, each followed by a dash: ctrl and shift with "pagedown" give
// "Ctrl-Shift-PageDown". The page keys are spelled out because upper_first would give "Pagedown".
std::string key_hint_label(bool ctrl, bool alt, bool shift, bool platform, std::string_view key) {
    std::string out;
    auto part = [&](std::string_view p) {
        out.append(p);
        out.push_back('-');
    };
    if (ctrl) part("Ctrl");
    if (platform) part("Super");
    if (alt) part("Alt");
    if (shift) part("Shift");
    if (key == "pagedown") return out + "PageDown";
    if (key == "pageup") return out + "PageUp";
    out.append(upper_first(key));
    return out;
}

std::optional<DefaultBranchChoice> preferred_default_branch(std::vector<GitBranchInfo> const& branches,
                                                            DefaultBranchHints const& hints) {
    // The order is the preference. Each name is tried as a local branch and then on the remotes
    // before the next name gets its turn, so a remote head found only as "origin/develop" wins
    // over a local "main".
    std::vector<std::string> candidates = hints.remote_heads;
    if (hints.init_default) candidates.push_back(*hints.init_default);
    candidates.emplace_back("main");
    candidates.emplace_back("master");
    for (auto const& c : candidates) {
        for (auto const& b : branches)
            if (!b.is_remote && b.name == c) return DefaultBranchChoice{c, c};
        // The slash makes the match begin at a path part: "origin/domain" ends in "main" but not
        // in "/main".
        std::string const suffix = "/" + c;
        for (auto const& b : branches)
            if (b.is_remote && b.name.ends_with(suffix)) return DefaultBranchChoice{c, b.name};
    }
    return std::nullopt;
}

}  // namespace app::collection_git::picker_state
