/*
 * Builds git command lines, runs them in a given folder and turns the outcome into text or an
 * error. The runners share `start`, which sets the environment and reports only a failure to run
 * git at all; each runner then checks the exit code itself. Output is decoded to valid UTF-8
 * before it is returned or put in an error.
 */
#include "app/collection_git/git_runner.h"

#include <fmt/format.h>

#include <utility>

#include "app/collection_git/git_text.h"
#include "platform/process/process.h"

namespace app::collection_git {
namespace {

namespace process = platform::process;
using platform::fail;

// Counted in characters, not bytes.
constexpr std::size_t kDetailChars = 300;

// The askpass variables are set only for a caller that has a session to answer prompts.
std::vector<std::pair<std::string, std::string>> base_env(AskpassSession const* askpass) {
    std::vector<std::pair<std::string, std::string>> env;
    if (askpass) {
        env.emplace_back("GIT_ASKPASS", askpass->exe);
        env.emplace_back("SSH_ASKPASS", askpass->exe);
        // Makes ssh use the askpass program even when it has a terminal or no display.
        env.emplace_back("SSH_ASKPASS_REQUIRE", "force");
        env.emplace_back("VELMOR_ASKPASS_SOCKET", askpass->socket_path);
    }
    // Git fails instead of waiting for a password on a terminal where nobody would answer.
    env.emplace_back("GIT_TERMINAL_PROMPT", "0");
    // The failure classification matches git's messages in this locale.
    env.emplace_back("LC_ALL", "C");
    return env;
}

// A non-zero exit is still a success here. `input`, when given, becomes the standard input of the
// process.
Result<process::Output> start(std::string_view folder, std::vector<std::string> args,
                              AskpassSession const* askpass,
                              std::optional<std::string> input = std::nullopt) {
    process::Command cmd;
    cmd.program = "git";
    cmd.args = std::move(args);
    cmd.cwd = std::string(folder);
    cmd.env = process::environment_with(base_env(askpass));
    cmd.stdin_data = std::move(input);
    auto out = process::run(cmd);
    if (!out) return fail("Could not run git: " + out.error().message);
    return out;
}

// Expects the caller's own arguments without the leading options, so that the message names the
// subcommand: "git restore failed: ...", not "git --no-optional-locks failed: ...".
std::string failed(std::vector<std::string> const& args, std::string_view err) {
    std::string_view first = args.empty() ? std::string_view() : std::string_view(args.front());
    return fmt::format("git {} failed: {}", first, failure_detail(err));
}

// A path is never read as a pattern or an option: "a[1].yml" names that
// file alone, not "a1.yml" too. `stash` takes no paths from the panel, and
// "stash push --include-untracked" clears the stashed files through a
// pattern of its own that literal pathspecs would break.
std::vector<std::string> local_options(std::vector<std::string> const& args) {
    if (!args.empty() && args.front() == "stash") return {"--no-optional-locks", "-c", "core.longpaths=true"};
    return {"--no-optional-locks", "--literal-pathspecs", "-c", "core.longpaths=true"};
}

// Global options must stand before the subcommand, hence the insertion at the end of `leading`.
std::vector<std::string> with_leading(std::vector<std::string> leading,
                                      std::vector<std::string> const& args) {
    leading.insert(leading.end(), args.begin(), args.end());
    return leading;
}

}  // namespace

std::string failure_detail(std::string_view stderr_bytes) {
    std::string decoded = decode_lossy(stderr_bytes);
    // Decoding comes first so that the cut counts whole characters and can't split one.
    std::string detail(first_chars(trim_unicode(decoded), kDetailChars));
    if (detail.empty()) return "unknown error";
    return detail;
}

std::string combine_remote_output(std::string_view out_bytes, std::string_view err_bytes) {
    std::string text = decode_lossy(out_bytes);
    std::string err = decode_lossy(err_bytes);
    // The separate line is needed when standard output lacks a final line feed: "a" and "b" give
    // "a\nb", not "ab".
    if (!trim_unicode(err).empty()) {
        if (!text.empty() && text.back() != '\n') text += '\n';
        text += err;
    }
    return std::string(trim_unicode(text));
}

Result<std::string> run_git(std::string_view folder, std::vector<std::string> const& args,
                            AskpassSession const* askpass) {
    auto out = TRY(start(folder, with_leading(local_options(args), args), askpass));
    if (out.exit_code != 0) return fail(failed(args, out.err));
    return decode_lossy(out.out);
}

Result<std::string> run_git_with_paths(std::string_view folder, std::vector<std::string> const& args,
                                       std::vector<std::string> const& paths) {
    // A NUL can't occur in a path, so names with spaces or line feeds need no quoting. The paths
    // "a" and "b" are sent as "a\0b\0".
    std::string input;
    for (auto const& p : paths) {
        input += p;
        input += '\0';
    }
    auto out = TRY(start(folder, with_leading(local_options(args), args), nullptr, std::move(input)));
    if (out.exit_code != 0) return fail(failed(args, out.err));
    return decode_lossy(out.out);
}

Result<void> run_git_with_input(std::string_view folder, std::vector<std::string> const& extra,
                                std::string_view patch, bool ignore_whitespace) {
    // Doesn't go through `local_options`, so the literal pathspec option is added here.
    // `--recount` makes git work out the hunk line counts itself instead of trusting the headers.
    std::vector<std::string> args{"--literal-pathspecs", "apply", "--recount"};
    if (ignore_whitespace) args.emplace_back("--ignore-whitespace");
    args.insert(args.end(), extra.begin(), extra.end());
    // Has to follow `extra`, whose options come before the file argument; "-" makes git read the
    // patch from standard input.
    args.emplace_back("-");
    auto out = TRY(start(folder, std::move(args), nullptr, std::string(patch)));
    if (out.exit_code != 0) return fail("git apply failed: " + failure_detail(out.err));
    return {};
}

namespace git_repo {

Result<std::string> run_git_trimmed(std::string_view folder, std::vector<std::string> const& args) {
    auto text = TRY(run_git(folder, args));
    return std::string(trim_unicode(text));
}

Result<std::string> run_git_remote(std::string_view folder, std::vector<std::string> const& args,
                                   AskpassSession const* askpass) {
    auto out =
        TRY(start(folder, with_leading({"--no-optional-locks", "--literal-pathspecs"}, args), askpass));
    // Only the exit code tells failure from success, as git also writes progress to standard error
    // when all went well.
    if (out.exit_code != 0) return fail(failed(args, out.err));
    return combine_remote_output(out.out, out.err);
}

Result<void> apply_patch(std::string_view folder, std::string_view patch,
                         std::vector<std::string> const& extra) {
    // By default `git apply` changes nothing when a hunk doesn't fit, so the second attempt starts
    // from the same state.
    auto first = run_git_with_input(folder, extra, patch, false);
    if (first) return {};
    if (run_git_with_input(folder, extra, patch, true)) return {};
    return first;
}

}  // namespace git_repo
}  // namespace app::collection_git
