// Starting child processes without a shell: an argument vector, an explicit
// environment, a working folder and optional standard input; both output
// streams are collected whole, or the child is started detached. Used by the
// git runners, the trash fallback and the browser launcher.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/result.h"

namespace platform::process {

// The failure of a command whose program, arguments, folder or environment
// hold a NUL byte; such a command is never started.
inline constexpr std::string_view kNulInCommand = "a command line may not contain NUL bytes";

struct Command {
    // Searched in PATH when it holds no "/".
    std::string program;
    // Passed one each after the program name, never through a shell.
    std::vector<std::string> args;
    // The child's working folder; the parent's when absent.
    std::optional<std::string> cwd;
    // The complete environment as "NAME=value" entries (see `environment_with`).
    std::vector<std::string> env;
    // Bytes written to the child's standard input through a pipe; when absent
    // the child reads /dev/null.
    std::optional<std::string> stdin_data;
};

struct Output {
    // The exit code, or 128 + the signal number when a signal ended the child.
    int exit_code = 0;
    bool signaled = false;
    std::string out;
    std::string err;
};

// This process's environment with `overrides` set (added or replaced).
std::vector<std::string> environment_with(std::vector<std::pair<std::string, std::string>> const& overrides);

// Starts the command, feeds its input, reads both streams to their end and
// waits for the child. Fails with the system's error text when the child
// cannot be started (program not found, working folder missing) or waited for.
Result<Output> run(Command const& command);

// Starts the command in a session of its own with all three streams on
// /dev/null and returns at once; the child is reaped when it ends but not
// awaited. Fails with the system's error text when it cannot be started.
Result<void> spawn_detached(Command const& command);

// Starts `program` (no arguments, this environment) once this process has
// ended: a waiter process watches this one through a pidfd and then execs
// it. Used for the restart target, which must not run beside us.
Result<void> start_after_exit(std::string const& program);

// The absolute path of the running program's executable.
Result<std::string> current_executable();

}  // namespace platform::process
