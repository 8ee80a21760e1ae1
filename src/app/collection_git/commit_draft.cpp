/*
 * Keeps an unfinished commit message as a small JSON file in the git directory and decides when
 * the editor should load or save it. draft_step compares the editor's text with DraftState and
 * touches no file itself; it returns the step for the caller to carry out. load_commit_draft and
 * read_merge_message supply the values that restore_draft puts into the editor. Both rule
 * functions share draft_saved_message, so text just restored from a draft does not count as an
 * edit.
 */
#include "app/collection_git/commit_draft.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/collection_git/file_replace.h"
#include "app/collection_git/git_runner.h"
#include "app/collection_git/git_text.h"
#include "app/collection_git/status.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"

namespace app::collection_git {
namespace {

using platform::Result;
namespace json = platform::json;

// Drafts and merge messages are a few lines; anything past this is not one.
constexpr std::uintmax_t kMaxMessageFileBytes = 4 * 1024 * 1024;

// Only a complete read counts: a missing or oversized file, or one that yields fewer bytes than
// its reported size, gives nothing. An empty file gives an empty string.
std::optional<std::string> read_file(std::string const& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxMessageFileBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    if (in.gcount() != static_cast<std::streamsize>(size)) return std::nullopt;
    return bytes;
}

Result<CommitDraft> decode(std::string_view bytes) {
    auto reader = json::Reader::over_bytes(bytes);
    TRY(reader.begin_object());
    std::optional<std::string> message;
    std::optional<bool> signoff;
    std::string scratch;
    std::vector<std::string> others;
    while (TRY(reader.next_member())) {
        std::string key(TRY(reader.read_key(scratch)));
        if (key == "message") {
            if (message) return platform::fail("duplicate field `message`");
            message = TRY(reader.read_string());
        } else if (key == "signoff") {
            if (signoff) return platform::fail("duplicate field `signoff`");
            signoff = TRY(reader.read_bool());
        } else {
            // Unknown members are skipped, yet their names are kept so that a repeated one fails
            // just as a repeated known one does.
            for (auto const& o : others)
                if (o == key) return platform::fail("duplicate field");
            others.push_back(key);
            TRY(reader.skip_value());
        }
    }
    TRY(reader.end_object());
    TRY(reader.finish());
    if (!message) return platform::fail("missing field `message`");
    return CommitDraft{*message, signoff.value_or(false)};
}

}  // namespace

std::string encode_commit_draft(CommitDraft const& draft) {
    std::string out = "{\"message\":";
    json::append_escaped(out, draft.message);
    out += ",\"signoff\":";
    out += draft.signoff ? "true" : "false";
    out += '}';
    return out;
}

std::optional<CommitDraft> decode_commit_draft(std::string_view bytes) {
    if (!is_valid_utf8(bytes)) return std::nullopt;
    auto d = decode(bytes);
    if (!d) return std::nullopt;
    return *d;
}

std::optional<std::string> clean_merge_message(std::string_view text) {
    std::string joined;
    bool first = true;
    for (auto line : split_lines(text)) {
        if (line.starts_with('#')) continue;
        if (!first) joined += '\n';
        joined += line;
        first = false;
    }
    // Trimming comes last because dropped comment lines leave blank ones behind: "Merge x", "", "#
    // Conflicts:" joins to "Merge x" plus a newline and comes out as "Merge x".
    auto t = trim_unicode(joined);
    if (t.empty()) return std::nullopt;
    return std::string(t);
}

namespace git_repo {

std::optional<std::string> git_path(std::string_view folder, std::string_view name) {
    auto out = run_git_trimmed(folder, {"rev-parse", "--git-path", std::string(name)});
    if (!out) return std::nullopt;
    std::filesystem::path p(*out);
    // Git may print a path relative to the folder it ran in, so ".git/MERGE_MSG" for /work/repo
    // becomes /work/repo/.git/MERGE_MSG instead of being resolved against this process's
    // directory.
    if (p.is_relative()) p = std::filesystem::path(std::string(folder)) / p;
    return p.string();
}

std::optional<CommitDraft> load_commit_draft(std::string_view folder) {
    auto path = git_path(folder, kDraftFileName);
    if (!path) return std::nullopt;
    auto bytes = read_file(*path);
    if (!bytes) return std::nullopt;
    return decode_commit_draft(*bytes);
}

Result<void> save_commit_draft(std::string_view folder, CommitDraft const& draft) {
    auto path = git_path(folder, kDraftFileName);
    if (!path) return platform::fail(std::string(kNoGitDirectory));
    // A blank message with sign-off on is still written. The result of unlink is not looked at, so
    // having no draft to remove counts as success.
    if (trim_unicode(draft.message).empty() && !draft.signoff) {
        ::unlink(path->c_str());
        return {};
    }
    return replace_file(*path, encode_commit_draft(draft));
}

std::optional<std::string> read_merge_message(std::string_view folder) {
    auto path = git_path(folder, "MERGE_MSG");
    if (!path) return std::nullopt;
    auto bytes = read_file(*path);
    if (!bytes || !is_valid_utf8(*bytes)) return std::nullopt;
    return clean_merge_message(*bytes);
}

}  // namespace git_repo

DraftStep draft_step(DraftState& state, std::string_view folder, bool has_unmerged, std::string_view message,
                     bool signoff, std::chrono::steady_clock::time_point now) {
    // Forgetting the conflicts once they are gone lets the next conflicted merge trigger a reload
    // again.
    if (!has_unmerged) state.draft_conflicts_seen = false;
    bool reload = false;
    DraftStepKind reload_kind = DraftStepKind::Reload;
    if (!state.draft_repo) {
        reload = true;
    } else if (!same_folder(*state.draft_repo, folder)) {
        reload = true;
        reload_kind = DraftStepKind::FlushThenReload;
    } else if (has_unmerged && !state.draft_conflicts_seen) {
        // A merge has just stopped on conflicts: offer its message.
        reload = true;
    }
    if (reload) {
        // Both fields are recorded before returning, otherwise the next refresh would ask for the
        // same reload again.
        state.draft_repo = std::string(folder);
        state.draft_conflicts_seen = has_unmerged;
        return DraftStep{reload_kind, {}};
    }
    if (message == state.draft_saved_message) return {};
    // The delay runs from the first step that sees unsaved text, and later typing does not restart
    // it: changed at 0 ms, still waiting at 400 ms, saved at 700 ms.
    if (!state.draft_dirty_since) state.draft_dirty_since = now;
    if (now - *state.draft_dirty_since < kDraftSaveDelay) return {};
    state.draft_saved_message = std::string(message);
    state.draft_dirty_since.reset();
    return DraftStep{DraftStepKind::Save, CommitDraft{std::string(message), signoff}};
}

bool restore_draft(DraftState& state, std::string_view loaded_for, std::optional<CommitDraft> const& draft,
                   std::optional<std::string> const& merge_message, std::string& message, bool& signoff) {
    // A load may finish after the panel moved to another repository; its result must not land in
    // that one's editor.
    if (!state.draft_repo || !same_folder(*state.draft_repo, loaded_for)) return false;
    if (!trim_unicode(message).empty()) return false;
    if (draft && !trim_unicode(draft->message).empty()) {
        if (draft->signoff) signoff = true;
        state.draft_saved_message = draft->message;
        message = draft->message;
    } else if (merge_message) {
        // draft_saved_message is left alone here, so a later draft_step can see the merge message
        // as unsaved text and store it as a draft.
        message = *merge_message;
    }
    return true;
}

}  // namespace app::collection_git
