/*
 * Turns git's name-status output into a commit message. `sync_commit_message` splits the text into
 * lines, `parse_name_status_line` makes a `SyncChange` of each usable one, and the list becomes a
 * subject and a body. One change is named in the subject, while several are counted by kind. The
 * body lists the paths grouped by change.
 */
#include "app/git_sync/commit_message.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include <fmt/format.h>

namespace app::git_sync {

namespace {

// Sets the order of the groups in both subject and body. A change kind left out of this list would
// appear in neither.
constexpr std::array<SyncChangeKind, 4> kChangeOrder = {SyncChangeKind::Added, SyncChangeKind::Updated,
                                                        SyncChangeKind::Renamed, SyncChangeKind::Removed};

std::string_view verb(SyncChangeKind c) {
    switch (c) {
        case SyncChangeKind::Added: return "add";
        case SyncChangeKind::Updated: return "update";
        case SyncChangeKind::Renamed: return "rename";
        case SyncChangeKind::Removed: return "remove";
    }
    return "";
}

std::string_view header(SyncChangeKind c) {
    switch (c) {
        case SyncChangeKind::Added: return "Added";
        case SyncChangeKind::Updated: return "Updated";
        case SyncChangeKind::Renamed: return "Renamed";
        case SyncChangeKind::Removed: return "Removed";
    }
    return "";
}

// "settings" has no singular form, so `plural` makes no difference there.
std::string_view noun(SyncPathKind kind, bool plural) {
    switch (kind) {
        case SyncPathKind::Requests: return plural ? "requests" : "request";
        case SyncPathKind::Collections: return plural ? "collections" : "collection";
        case SyncPathKind::Folders: return plural ? "folders" : "folder";
        case SyncPathKind::Environments: return plural ? "environments" : "environment";
        case SyncPathKind::Favorites: return plural ? "favorites" : "favorite";
        case SyncPathKind::History: return plural ? "history entries" : "history entry";
        case SyncPathKind::Settings: return "settings";
        case SyncPathKind::OtherFiles: return plural ? "files" : "file";
    }
    return "";
}

// Keeps empty fields and returns at least one element, even for empty text, which is why
// `parse_name_status_line` may read `fields[0]` unchecked. "a\n" split at the newline gives "a"
// and "".
std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    for (std::size_t start = 0;;) {
        auto at = text.find(sep, start);
        out.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

std::string single_subject(SyncChange const& c) {
    auto s = fmt::format("{} {}", verb(c.change), noun(c.kind, false));
    // Needs a name for both sides. If either is lacking, the subject falls back to the new name
    // alone, or to just the verb and noun.
    if (c.change == SyncChangeKind::Renamed && c.old_path && c.old_name && c.new_name)
        return fmt::format("{} \"{}\" \u2192 \"{}\"", s, *c.old_name, *c.new_name);
    if (c.new_name) return fmt::format("{} \"{}\"", s, *c.new_name);
    return s;
}

// Builds one part per change kind, joined by "; ". Two added requests and a removed folder give
// "add 2 requests; remove 1 folder"; the first letter is capitalised by `sync_commit_message`.
std::string counted_subject(std::vector<SyncChange> const& changes) {
    std::string subject;
    bool first = true;
    for (auto change : kChangeOrder) {
        // An ordered map, so the kinds within a part follow the enum's order whatever the order of
        // the input.
        std::map<SyncPathKind, std::size_t> counts;
        for (auto const& c : changes)
            if (c.change == change) ++counts[c.kind];
        if (counts.empty()) continue;
        std::string part(verb(change));
        part += ' ';
        bool first_kind = true;
        for (auto const& [kind, n] : counts) {
            if (!first_kind) part += ", ";
            first_kind = false;
            part += fmt::format("{} {}", n, noun(kind, n != 1));
        }
        if (!first) {
            // The first part is exempt, so the subject is never empty when there are changes. In
            // the example above, 14 and 15 bytes make 29 to compare with the limit. Once a part
            // does not fit, an ellipsis stands for it and all later ones.
            if (subject.size() + part.size() >= kMaxSubjectBytes) {
                subject += "; \u2026";
                break;
            }
            subject += "; ";
        }
        subject += part;
        first = false;
    }
    return subject;
}

std::string body(std::vector<SyncChange> const& changes) {
    std::string out;
    for (auto change : kChangeOrder) {
        std::vector<std::string> lines;
        for (auto const& c : changes) {
            if (c.change != change) continue;
            lines.push_back(c.change == SyncChangeKind::Renamed && c.old_path
                                ? fmt::format("{} \u2192 {}", *c.old_path, c.path)
                                : c.path);
        }
        if (lines.empty()) continue;
        // Sorted before the cut, so which paths get listed does not depend on git's output order.
        std::sort(lines.begin(), lines.end());
        out += header(change);
        out += ":\n";
        // The cap applies to each group separately; a group two paths over it ends with "… and 2
        // more".
        for (std::size_t i = 0; i < lines.size() && i < kMaxListedPaths; ++i) out += "  " + lines[i] + "\n";
        if (lines.size() > kMaxListedPaths)
            out += fmt::format("  \u2026 and {} more\n", lines.size() - kMaxListedPaths);
    }
    return out;
}

}  // namespace

// Reads one tab-separated line. "R100", an old path and a new path give a rename whose `path` is
// field 2 and `old_path` field 1. Just the first letter of the status counts, so the similarity
// score is ignored. Unknown statuses and missing or empty paths give `nullopt`.
std::optional<SyncChange> parse_name_status_line(std::string_view line) {
    auto fields = split(line, '\t');
    if (fields[0].empty()) return std::nullopt;
    SyncChange c;
    std::size_t path_field = 1;
    switch (fields[0][0]) {
        case 'A': c.change = SyncChangeKind::Added; break;
        case 'C':
            c.change = SyncChangeKind::Added;
            // A copy leaves its source in place, so it counts as an addition of the destination,
            // the second path.
            path_field = 2;
            break;
        case 'M':
        case 'T': c.change = SyncChangeKind::Updated; break;
        case 'D': c.change = SyncChangeKind::Removed; break;
        case 'R':
            c.change = SyncChangeKind::Renamed;
            path_field = 2;
            break;
        default: return std::nullopt;
    }
    if (fields.size() <= path_field || fields[path_field].empty()) return std::nullopt;
    c.path = std::string(fields[path_field]);
    // Kind and name come from the new path; for a rename the old path is classified below for its
    // name alone.
    auto cls = classify_sync_path(c.path);
    c.kind = cls.kind;
    c.new_name = std::move(cls.name);
    if (c.change == SyncChangeKind::Renamed) {
        c.old_path = std::string(fields[1]);
        c.old_name = classify_sync_path(*c.old_path).name;
    }
    return c;
}

std::string sync_commit_message(std::string_view name_status) {
    std::vector<SyncChange> changes;
    for (auto line : split(name_status, '\n')) {
        if (line.ends_with('\r')) line.remove_suffix(1);
        // The empty piece after a final newline is dropped here along with lines that cannot be
        // parsed.
        if (auto c = parse_name_status_line(line)) changes.push_back(std::move(*c));
    }
    if (changes.empty()) return std::string(kDefaultCommitMessage);
    std::string subject = changes.size() == 1 ? single_subject(changes.front()) : counted_subject(changes);
    // In ASCII a capital is 32 below its small letter: 'a' is 97 and 'A' is 65. The range check
    // leaves other bytes untouched.
    if (!subject.empty() && subject[0] >= 'a' && subject[0] <= 'z')
        subject[0] = static_cast<char>(subject[0] - 32);
    return subject + "\n\n" + body(changes);
}

}  // namespace app::git_sync
