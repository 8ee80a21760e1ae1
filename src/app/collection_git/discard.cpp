/*
 * Undoes the changes behind status entries and writes ignore rules. Discarding sorts entries into
 * three path lists, lets git handle the tracked ones first, and only then moves new files to the
 * trash, so a git failure stops the run before any file is trashed. The ignore functions turn a
 * path into an escaped pattern and share one append step, which reads the whole file, looks for
 * the rule and rewrites the file through `replace_file`.
 */
#include "app/collection_git/discard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/collection_git/file_replace.h"
#include "app/collection_git/git_runner.h"
#include "app/collection_git/trash.h"

namespace app::collection_git::git_repo {
namespace {

namespace fs = std::filesystem;
using platform::fail;
using platform::Result;

// An ignore file this large is not one a user keeps by hand.
constexpr std::size_t kMaxIgnoreFileBytes = 16 * 1024 * 1024;

// Drops git's output and keeps its error, so that `TRY` can be used on commands run only for their
// effect.
Result<void> done(Result<std::string> r) {
    if (!r) return platform::unexpected(std::move(r).error());
    return {};
}

// The file's bytes, empty when it does not exist; any other failure is an
// error so that an unreadable file is never rewritten.
Result<std::string> read_existing(std::string const& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only a missing file counts as empty. A permission error, for example, must not, since
        // the caller would then write a file holding just the new rule.
        if (errno == ENOENT) return std::string();
        return fail(std::strerror(errno));
    }
    std::string bytes;
    char buf[65536];
    for (;;) {
        ssize_t r = ::read(fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            // `close` may overwrite errno, so it is saved first.
            int e = errno;
            ::close(fd);
            return fail(std::strerror(e));
        }
        if (r == 0) break;
        // Checked before appending, so `bytes` never grows past the limit; a file of exactly 16
        // MiB still passes.
        if (bytes.size() + static_cast<std::size_t>(r) > kMaxIgnoreFileBytes) {
            ::close(fd);
            return fail("the file is too large");
        }
        bytes.append(buf, static_cast<std::size_t>(r));
    }
    ::close(fd);
    return bytes;
}

// An ignore file holds one rule per line, so a path with a break in it would turn into two
// unrelated rules.
Result<void> refuse_line_breaks(std::string_view text) {
    if (text.find_first_of("\r\n") != std::string_view::npos)
        return fail("A path with a line break can't be an ignore rule");
    return {};
}

}  // namespace

// Entries are handled in list order within each group, but the groups run as untrack, restore,
// trash. The first failure returns at once and leaves the steps already done in place.
Result<void> discard_entries(std::string_view folder, std::vector<GitStatusEntry> const& entries) {
    // HEAD doesn't resolve in a repository without commits. There is nothing to restore from then,
    // so tracked entries are treated like added ones.
    bool has_commit = run_git_trimmed(folder, {"rev-parse", "--verify", "-q", "HEAD"}).has_value();
    std::vector<std::string> recycle, restore, untrack;
    for (auto const& e : entries) {
        if (e.index_status == '?' && e.worktree_status == '?') {
            recycle.push_back(e.path);
        } else if (e.index_status != 'A' && has_commit) {
            // For a rename both names go to git: the new one is absent from HEAD and is removed,
            // the old one comes back.
            restore.push_back(e.path);
            if (e.orig_path) restore.push_back(*e.orig_path);
        } else {
            // A file added to the index has no version in HEAD. It leaves the index but stays on
            // disk because of `--cached`, and the trash step below then takes it, so its content
            // can be recovered.
            untrack.push_back(e.path);
            recycle.push_back(e.path);
        }
    }
    // With an empty list git would get no pathspec at all, so each command runs only when it has
    // paths.
    if (!untrack.empty())
        TRY(done(run_git_with_paths(
            folder, {"rm", "--cached", "-f", "-q", "--pathspec-from-file=-", "--pathspec-file-nul"},
            untrack)));
    if (!restore.empty())
        TRY(done(run_git_with_paths(folder,
                                    {"restore", "--source=HEAD", "--staged", "--worktree",
                                     "--pathspec-from-file=-", "--pathspec-file-nul"},
                                    restore)));
    for (auto const& p : recycle) {
        fs::path full = fs::path(std::string(folder)) / p;
        struct stat st {};
        // `lstat` looks at the link itself, so a symlink whose target is missing still counts as
        // present.
        if (::lstat(full.c_str(), &st) != 0) continue;  // already gone
        TRY(move_to_recycle_bin(full.string()));
    }
    return {};
}

Result<void> move_to_recycle_bin(std::string_view path) {
    auto moved = move_to_trash(path);
    if (moved) return {};
    std::string name = fs::path(std::string(path)).filename().string();
    // A path ending in a slash, such as "build/", has an empty filename, so the message shows the
    // whole path instead.
    if (name.empty()) name = std::string(path);
    return fail("Failed to trash " + name + ": " + moved.error().message);
}

// Works on the bytes of the path. For example, "#a*.txt" becomes "/\#a\*.txt", and "out/" becomes
// "/out/" even when `is_folder` is false.
std::string ignore_pattern(std::string_view path, bool is_folder) {
    // Read before the slashes are stripped, since it decides whether one is put back at the end.
    bool slash_end = path.ends_with('/');
    while (path.ends_with('/')) path.remove_suffix(1);
    std::string rule = "/";
    for (std::size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        // The glob characters and the backslash are escaped wherever they stand, "#" and "!" only
        // as the first character of the path.
        if (c == '*' || c == '?' || c == '[' || c == '\\' || (i == 0 && (c == '#' || c == '!'))) rule += '\\';
        rule += c;
    }
    if (rule.ends_with(' ')) {
        rule.pop_back();
        rule += "\\ ";
    }
    if (is_folder || slash_end) rule += '/';
    return rule;
}

// The rule is compared as exact text, so an equivalent pattern spelled differently is still added.
// A missing file is created.
Result<IgnoreOutcome> append_ignore_line(std::string_view file, std::string_view rule) {
    TRY(refuse_line_breaks(rule));
    std::string path(file);
    auto old = read_existing(path);
    if (!old) return fail("Could not read " + path + ": " + old.error().message);
    // `rest` and `line` are views into `*old`, so the string is moved out only after this loop has
    // finished.
    std::string_view rest = *old;
    while (!rest.empty()) {
        auto nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        while (line.ends_with('\r')) line.remove_suffix(1);
        if (line == rule) return IgnoreOutcome::AlreadyPresent;
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    std::string text = std::move(*old);
    // Without this a last line lacking its line feed would merge with the new rule: "*.log" and
    // "/a" would become "*.log/a".
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += rule;
    text += '\n';
    if (auto w = replace_file(path, text); !w)
        return fail("Could not write " + path + ": " + w.error().message);
    return IgnoreOutcome::Added;
}

Result<IgnoreOutcome> add_to_gitignore(std::string_view folder, std::string_view path, bool is_folder) {
    TRY(refuse_line_breaks(path));
    return append_ignore_line((fs::path(std::string(folder)) / ".gitignore").string(),
                              ignore_pattern(path, is_folder));
}

Result<IgnoreOutcome> add_to_info_exclude(std::string_view folder, std::string_view path, bool is_folder) {
    // Checked here as well as in `append_ignore_line`, so that a refused path neither runs git nor
    // creates a directory.
    TRY(refuse_line_breaks(path));
    // Git is asked for the location because a linked worktree shares the exclude file of its main
    // repository.
    auto out = TRY(run_git_trimmed(folder, {"rev-parse", "--git-path", "info/exclude"}));
    fs::path file(out);
    // Git ran in `folder` and may answer relative to it, while this process can have another
    // working directory.
    if (file.is_relative()) file = fs::path(std::string(folder)) / file;
    std::error_code ec;
    // An existing directory is not an error here.
    fs::create_directories(file.parent_path(), ec);
    if (ec) return fail("Could not create " + file.parent_path().string() + ": " + ec.message());
    return append_ignore_line(file.string(), ignore_pattern(path, is_folder));
}

}  // namespace app::collection_git::git_repo
