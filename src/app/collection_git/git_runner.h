// The four ways the git panel runs the git program in a repository folder:
// plain, trimmed, remote (both streams) and apply with a patch on standard
// input. Every git command of the collection git layer goes through these.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/collection_git/askpass.h"
#include "platform/result.h"

namespace app::collection_git {

using platform::Result;

// Standard output, decoded and untrimmed; or "git <first> failed: <detail>".
Result<std::string> run_git(std::string_view folder, std::vector<std::string> const& args,
                            AskpassSession const* askpass = nullptr);

// `run_git` with `paths` on standard input, each ended by a NUL byte, for
// commands that read them there (`--stdin -z`, `--pathspec-from-file=-
// --pathspec-file-nul`), so that no path reaches the command line.
Result<std::string> run_git_with_paths(std::string_view folder, std::vector<std::string> const& args,
                                       std::vector<std::string> const& paths);

// `git apply --recount [--ignore-whitespace] <extra...> -` with the patch on
// standard input; "git apply failed: <detail>" on a non-zero exit.
Result<void> run_git_with_input(std::string_view folder, std::vector<std::string> const& extra,
                                std::string_view patch, bool ignore_whitespace);

namespace git_repo {

// `run_git` without askpass, the output trimmed of white space.
Result<std::string> run_git_trimmed(std::string_view folder, std::vector<std::string> const& args);

// For commands that talk to a remote: standard output and standard error
// joined (remotes report on standard error), trimmed.
Result<std::string> run_git_remote(std::string_view folder, std::vector<std::string> const& args,
                                   AskpassSession const* askpass = nullptr);

// Applies the patch; when that fails, once more ignoring white space. The
// first attempt's failure is the one reported.
Result<void> apply_patch(std::string_view folder, std::string_view patch,
                         std::vector<std::string> const& extra);

}  // namespace git_repo

// "<detail>" of a failure text: standard error decoded, trimmed, cut to 300
// characters, "unknown error" when nothing is left.
std::string failure_detail(std::string_view stderr_bytes);

// The success text of a remote command from its two streams: standard
// output, then standard error on a line of its own when it holds anything
// but white space, trimmed at both ends.
std::string combine_remote_output(std::string_view out_bytes, std::string_view err_bytes);

}  // namespace app::collection_git
