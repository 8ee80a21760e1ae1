/*
 * Matches a failure text against known phrases and returns the fixed message of the first rule
 * that fits. Otherwise it shortens the text to its first two useful lines.
 */
#include "app/collection_git/git_errors.h"

#include <array>

#include "app/collection_git/git_text.h"

namespace app::collection_git {
namespace {

// Patterns must be lower case, since they are searched for in lowered text. A rule with fewer than
// four leaves the rest empty; the search skips those, as an empty pattern would match everything.
struct Rule {
    std::array<std::string_view, 4> patterns;
    std::string_view message;
};

// In order of priority.
constexpr std::array<Rule, 4> kRules{{
    {{"does not appear to be a git repository", "no configured push destination",
      "no remote repository specified", "no such remote"},
     kNoRemoteMessage},
    {{"authentication failed", "could not read username", "permission denied (publickey"},
     kAuthFailedMessage},
    {{"non-fast-forward", "fetch first"}, kRejectedPushMessage},
    {{"author identity unknown", "please tell me who you are", "empty ident name",
      "unable to auto-detect email address"},
     kNoIdentityMessage},
}};

}  // namespace

std::string classify_git_error(std::string_view failure) {
    std::string lowered = ascii_lower(failure);
    for (auto const& rule : kRules)
        for (auto p : rule.patterns)
            if (!p.empty() && lowered.find(p) != std::string::npos) return std::string(rule.message);

    // Removes the "git push failed: " kind of prefix the git runner adds; text without the
    // separator is kept whole.
    std::string_view rest = failure;
    constexpr std::string_view kSeparator = " failed: ";
    if (auto at = rest.find(kSeparator); at != std::string_view::npos)
        rest.remove_prefix(at + kSeparator.size());
    std::string result;
    int kept = 0;
    // For example, "git pull failed: fatal: x", "hint: y" and "error: z" on three lines give
    // "fatal: x error: z". When only blank and hint lines follow, the result is empty.
    for (auto line : split_lines(rest)) {
        auto t = trim_unicode(line);
        if (t.empty() || t.starts_with("hint:")) continue;
        if (kept++) result += ' ';
        result += t;
        if (kept == 2) break;
    }
    return result;
}

}  // namespace app::collection_git
