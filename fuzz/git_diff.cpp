// Feeds arbitrary bytes to the readers of git's diff, log and numstat output,
// to the conflict-block parser and resolver, and to what is built from their
// results (hunk patches, spans, word ranges, graph lanes, file rows). Diffs,
// logs and conflicted files carry text from anyone who pushed to the repo.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/collection_git/commit_log.h"
#include "app/collection_git/conflicts.h"
#include "app/collection_git/diff_model.h"
#include "app/collection_git/diff_read.h"
#include "app/collection_git/graph_lanes.h"
#include "app/collection_git/history.h"
#include "app/collection_git/hunk_patch.h"
#include "app/collection_git/word_diff.h"

namespace git = app::collection_git;
namespace repo = app::collection_git::git_repo;

namespace {

void check_file(git::FileDiff const& file, std::size_t budget) {
    std::size_t kept = 0;
    for (auto const& hunk : file.hunks) {
        if (hunk.lines.empty()) std::abort();
        kept += hunk.lines.size();
        (void)repo::hunk_spans(hunk);
    }
    if (kept > budget) std::abort();
    for (auto const& [at, ranges] : file.word_ranges) {
        if (at.first >= file.hunks.size() || at.second >= file.hunks[at.first].lines.size()) std::abort();
        auto const& text = file.hunks[at.first].lines[at.second].text;
        for (auto r : ranges)
            if (r.start >= r.end || r.end > text.size()) std::abort();
    }
    for (auto [h, l] : file.no_newline)
        if (h >= file.hunks.size() || l >= file.hunks[h].lines.size()) std::abort();
    for (std::size_t h = 0; h < file.hunks.size(); ++h) (void)repo::build_hunk_patch(file, h);
}

void diffs(std::string_view text) {
    // A small budget derived from the input, so that cuts are reached too.
    std::size_t budget = text.empty() ? 0 : static_cast<unsigned char>(text.front()) % 16;
    for (auto const& [path, section] : repo::split_diff_sections(text)) {
        if (section.size() > text.size()) std::abort();
        check_file(repo::parse_file_diff(path, section, budget), budget);
        check_file(repo::parse_file_diff(path, section, git::kUnlimitedLines), git::kUnlimitedLines);
    }
    for (auto const& file : repo::parse_diff_text(text)) check_file(file, git::kFileLineBudget);
    (void)repo::parse_numstat_z(text);
    (void)repo::hunk_starts(text);

    auto cut = text.find('\n');
    auto old_text = text.substr(0, cut);
    auto new_text = cut == std::string_view::npos ? std::string_view{} : text.substr(cut + 1);
    if (auto ranges = git::word_diff::word_ranges(old_text, new_text)) {
        for (auto r : ranges->first)
            if (r.end > old_text.size()) std::abort();
        for (auto r : ranges->second)
            if (r.end > new_text.size()) std::abort();
    }
}

void logs(std::string_view text) {
    auto commits = repo::parse_graph_log(text);
    auto rows = repo::layout_graph_lanes(commits);
    if (rows.size() != commits.size()) std::abort();
    repo::linearise_parents(commits);
    (void)repo::layout_graph_lanes(commits);

    (void)repo::parse_history_log(text);
    if (auto header = repo::parse_commit_header(text)) (void)repo::split_commit_message(header->message);
    auto files = repo::parse_name_status(text);
    auto file_rows = git::commit_file_rows(files, true);
    for (auto const& row : file_rows)
        if (row.kind == git::CommitFileRowKind::File && row.file_index >= files.size()) std::abort();
    (void)git::commit_file_rows(files, false);
    (void)repo::parse_numstat_totals(text);
    (void)repo::parse_log_authors(text, "me@example.com", 8);
    (void)git::parse_hosting_web_base(text);
    (void)git::split_summary_details(text);
}

void conflicts(std::string_view text) {
    auto blocks = repo::parse_conflicts(text);
    auto lines = repo::split_lines_inclusive(text);
    for (auto const& b : blocks)
        if (b.start >= b.end || b.end >= lines.size() || b.ours_end > b.theirs_start) std::abort();
    // Resolving a block leaves one block fewer, as long as the markers of
    // the others are untouched; only its length is checked here.
    for (std::size_t i = 0; i < blocks.size() && i < 4; ++i)
        for (auto choice :
             {git::ConflictChoice::Ours, git::ConflictChoice::Theirs, git::ConflictChoice::Both})
            if (auto out = repo::resolve_conflict_text(text, i, choice);
                !out || out->size() > text.size() + 1)
                std::abort();
    if (repo::resolve_conflict_text(text, blocks.size(), git::ConflictChoice::Ours)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view text(reinterpret_cast<char const*>(data), size);
    diffs(text);
    logs(text);
    conflicts(text);
    return 0;
}
