// Real git repositories made quickly for the bench programs and the window
// shots: git run with a fixed identity and no user or system config, a
// temporary folder removed with its content, and generators (a branchy
// history of thousands of commits and a large changed tree, both through
// git fast-import; a small repository in every state the git panel shows).
// Header only, with no test framework, so bench/ and tests/ share it.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/process/process.h"

namespace git_fixture {

namespace fs = std::filesystem;

inline constexpr char const* kAuthor = "Bench Author";
inline constexpr char const* kEmail = "bench@example.com";

// This process's environment with git kept away from the user's settings.
inline std::vector<std::string> git_environment() {
    return platform::process::environment_with({{"GIT_CONFIG_NOSYSTEM", "1"},
                                                {"GIT_CONFIG_GLOBAL", "/dev/null"},
                                                {"GIT_AUTHOR_NAME", kAuthor},
                                                {"GIT_AUTHOR_EMAIL", kEmail},
                                                {"GIT_COMMITTER_NAME", kAuthor},
                                                {"GIT_COMMITTER_EMAIL", kEmail},
                                                {"GIT_TERMINAL_PROMPT", "0"},
                                                {"LC_ALL", "C"}});
}

// Runs git in `dir`; its standard output, none (with the reason on stderr)
// when it fails.
inline std::optional<std::string> git_output(std::string const& dir, std::vector<std::string> args,
                                             std::optional<std::string> input = std::nullopt) {
    platform::process::Command cmd;
    cmd.program = "git";
    cmd.args = std::move(args);
    cmd.cwd = dir;
    cmd.env = git_environment();
    cmd.stdin_data = std::move(input);
    auto out = platform::process::run(cmd);
    if (!out || out->exit_code != 0) {
        std::fprintf(stderr, "git %s failed in %s: %s\n", cmd.args.front().c_str(), dir.c_str(),
                     out ? out->err.c_str() : out.error().message.c_str());
        return std::nullopt;
    }
    return std::move(out->out);
}

inline bool git(std::string const& dir, std::vector<std::string> args,
                std::optional<std::string> input = std::nullopt) {
    return git_output(dir, std::move(args), std::move(input)).has_value();
}

inline void put(std::string const& dir, std::string const& path, std::string const& text) {
    fs::path full = fs::path(dir) / path;
    fs::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary | std::ios::trunc) << text;
}

inline std::string nul_list(std::vector<std::string> const& paths) {
    std::string s;
    for (auto const& p : paths) s += p + '\0';
    return s;
}

// A fresh folder under /tmp (resolved, as git prints it), removed with its
// content; empty `path` when it could not be made.
struct TempFolder {
    std::string path;
    explicit TempFolder(std::string const& prefix) {
        std::string tmpl = "/tmp/" + prefix + "-XXXXXX";
        if (char* made = ::mkdtemp(tmpl.data())) path = fs::canonical(made).string();
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    TempFolder(TempFolder const&) = delete;
    TempFolder& operator=(TempFolder const&) = delete;
    std::string operator/(std::string const& name) const { return path + "/" + name; }
};

// One fast-import "data" block.
inline std::string import_data(std::string const& text) {
    return "data " + std::to_string(text.size()) + "\n" + text + "\n";
}

// A fast-import stream of `commits` commits: every commit lands on one of
// `branches` branches ("main", "b1", ...), each branch now and then merges
// another one, and every 997th commit is an octopus merge of three branches.
inline std::string branchy_history_stream(int commits, int branches) {
    std::mt19937 rng(7);
    std::string s;
    s.reserve(static_cast<std::size_t>(commits) * 160);
    std::vector<int> head(static_cast<std::size_t>(branches), 1);
    long long when = 1600000000;
    auto commit = [&](int branch, int mark, std::vector<int> const& merges) {
        when += 60 + static_cast<long long>(rng() % 600);
        std::string msg = "Change " + std::to_string(mark) + " on b" + std::to_string(branch);
        s += "commit refs/heads/" + (branch == 0 ? std::string("main") : "b" + std::to_string(branch)) + "\n";
        s += "mark :" + std::to_string(mark) + "\n";
        s += std::string("committer ") + kAuthor + " <" + kEmail + "> " + std::to_string(when) + " +0000\n";
        s += import_data(msg);
        if (mark > 1) s += "from :" + std::to_string(head[static_cast<std::size_t>(branch)]) + "\n";
        for (int m : merges) s += "merge :" + std::to_string(m) + "\n";
        s += "M 644 inline f" + std::to_string(branch) + ".txt\n" + import_data(msg) + "\n";
        head[static_cast<std::size_t>(branch)] = mark;
    };
    commit(0, 1, {});
    for (int mark = 2; mark <= commits; ++mark) {
        int branch = static_cast<int>(rng() % static_cast<unsigned>(branches));
        auto at = [&](int b) { return head[static_cast<std::size_t>(b % branches)]; };
        std::vector<int> merges;
        if (mark % 997 == 0) {
            merges = {at(branch + 1), at(branch + 2)};
        } else if (rng() % 12 == 0) {
            int other = static_cast<int>(rng() % static_cast<unsigned>(branches));
            if (other != branch && at(other) != at(branch)) merges = {at(other)};
        }
        std::sort(merges.begin(), merges.end());
        merges.erase(std::unique(merges.begin(), merges.end()), merges.end());
        std::erase(merges, at(branch));
        commit(branch, mark, merges);
    }
    return s;
}

// A repository on "main" holding `branchy_history_stream`'s history.
inline bool make_branchy_repo(std::string const& dir, int commits, int branches) {
    return git(dir, {"init", "-q", "-b", "main"}) &&
           git(dir, {"fast-import", "--quiet"}, branchy_history_stream(commits, branches)) &&
           git(dir, {"checkout", "-q", "main"});
}

// The shape of a repository with a large working tree change.
struct ChangedTree {
    int folders = 500;
    // Committed files per folder, each changed in the working tree: half of
    // them staged (every fourth staged and changed again), half not.
    int committed_per_folder = 16;
    // New, untracked files per folder.
    int untracked_per_folder = 4;
    // Commits on main: the first adds every file, each later one edits one.
    int commits = 5000;

    int changed_files() const { return folders * (committed_per_folder + untracked_per_folder); }
};

inline std::string changed_tree_path(int folder, int file, bool untracked) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "requests/area-%02d/folder-%03d/%s-%02d.yml", folder % 25, folder,
                  untracked ? "draft" : "request", file);
    return buf;
}

inline bool make_changed_repo(std::string const& dir, ChangedTree const& shape) {
    if (!git(dir, {"init", "-q", "-b", "main"})) return false;
    std::vector<std::string> committed;
    for (int f = 0; f < shape.folders; ++f)
        for (int i = 0; i < shape.committed_per_folder; ++i)
            committed.push_back(changed_tree_path(f, i, false));
    std::string s;
    s.reserve(committed.size() * 120 + static_cast<std::size_t>(shape.commits) * 200);
    long long when = 1700000000;
    for (int mark = 1; mark <= shape.commits; ++mark) {
        when += 90;
        std::string msg = mark == 1 ? std::string("Add the requests")
                                    : "Edit request " + std::to_string(mark % committed.size());
        s += "commit refs/heads/main\nmark :" + std::to_string(mark) + "\n";
        s += std::string("committer ") + kAuthor + " <" + kEmail + "> " + std::to_string(when) + " +0000\n";
        s += import_data(msg);
        if (mark > 1) s += "from :" + std::to_string(mark - 1) + "\n";
        if (mark == 1) {
            for (std::size_t i = 0; i < committed.size(); ++i)
                s += "M 644 inline " + committed[i] + "\n" +
                     import_data("name: request " + std::to_string(i) + "\nmethod: GET\n");
        } else {
            auto i = static_cast<std::size_t>(mark) % committed.size();
            s += "M 644 inline " + committed[i] + "\n" +
                 import_data("name: request " + std::to_string(i) +
                             "\nmethod: GET\nrev: " + std::to_string(mark) + "\n");
        }
        s += "\n";
    }
    if (!git(dir, {"fast-import", "--quiet"}, s) || !git(dir, {"checkout", "-q", "-f", "main"})) return false;
    std::vector<std::string> staged;
    for (std::size_t i = 0; i < committed.size(); ++i) {
        put(dir, committed[i], "name: changed " + std::to_string(i) + "\nmethod: POST\n");
        if (i % 2) staged.push_back(committed[i]);
    }
    if (!git(dir, {"add", "--pathspec-from-file=-", "--pathspec-file-nul"}, nul_list(staged))) return false;
    for (std::size_t i = 3; i < committed.size(); i += 4)
        put(dir, committed[i], "name: changed again " + std::to_string(i) + "\n");
    for (int f = 0; f < shape.folders; ++f)
        for (int i = 0; i < shape.untracked_per_folder; ++i)
            put(dir, changed_tree_path(f, i, true), "name: draft\n");
    return true;
}

// A request file of a collection folder.
inline std::string request_file(std::string const& name, std::string const& method, std::string const& url) {
    return "info:\n  name: " + name + "\n  type: http\nhttp:\n  method: " + method + "\n  url: " + url + "\n";
}

// A collection folder "Orders API" that is a repository in every state the
// git panel shows, cloned from the bare `remote`: tagged commits; "main"
// tracking "origin/main", two commits ahead of it and one behind (pushed
// from `other_clone`); a merge of "topic" stopped on a conflict in
// README.md; staged, unstaged and untracked requests beside it.
inline bool make_panel_states_repo(std::string const& dir, std::string const& remote,
                                   std::string const& other_clone) {
    std::string const api = "https://api.example.com";
    auto commit = [&](std::string const& where, std::string const& path, std::string const& text,
                      std::string const& message) {
        put(where, path, text);
        return git(where, {"add", "--", path}) && git(where, {"commit", "-q", "-m", message});
    };
    fs::create_directories(dir);
    fs::create_directories(remote);
    if (!git(remote, {"init", "-q", "--bare", "-b", "main"}) || !git(dir, {"init", "-q", "-b", "main"}))
        return false;
    bool ok =
        commit(dir, "opencollection.yml", "info:\n  name: Orders API\n", "Start the Orders API collection") &&
        commit(dir, "orders/list.yml", request_file("List orders", "GET", api + "/orders"),
               "Add the orders list") &&
        git(dir, {"tag", "v1.0"}) &&
        commit(dir, "orders/create.yml", request_file("Create order", "POST", api + "/orders"),
               "Add order creation") &&
        commit(dir, "README.md", "# Orders API\n", "Describe the collection") &&
        git(dir, {"tag", "-a", "v1.1", "-m", "Release 1.1"}) &&
        commit(dir, "users/get.yml", request_file("Get user", "GET", api + "/users/1"),
               "Add the users folder") &&
        git(dir, {"tag", "beta"}) && git(dir, {"tag", "nightly"}) && git(dir, {"tag", "rc-2"}) &&
        git(dir, {"tag", "rc-3"}) && git(dir, {"remote", "add", "origin", remote}) &&
        git(dir, {"push", "-q", "-u", "origin", "main", "--tags"});
    if (!ok) return false;
    // Someone else pushes; this clone fetches it later.
    ok = git(fs::path(other_clone).parent_path().string(), {"clone", "-q", remote, other_clone}) &&
         commit(other_clone, "auth/login.yml", request_file("Log in", "POST", api + "/login"),
                "Add the login request") &&
         git(other_clone, {"push", "-q", "origin", "main"});
    if (!ok) return false;
    ok = git(dir, {"checkout", "-q", "-b", "topic"}) &&
         commit(dir, "README.md", "# Orders API\n\nFrom the topic branch.\n", "Explain the topic") &&
         git(dir, {"checkout", "-q", "main"}) &&
         commit(dir, "README.md", "# Orders API\n\nFrom main.\n", "Explain the collection on main") &&
         commit(dir, "orders/delete.yml", request_file("Delete order", "DELETE", api + "/orders/1"),
                "Add order deletion") &&
         git(dir, {"fetch", "-q", "origin"});
    if (!ok) return false;
    // The merge stops on the conflict and exits non-zero; that is the state.
    platform::process::Command merge;
    merge.program = "git";
    merge.args = {"merge", "--no-edit", "topic"};
    merge.cwd = dir;
    merge.env = git_environment();
    (void)platform::process::run(merge);
    put(dir, "orders/list.yml", request_file("List orders", "GET", api + "/orders?page=1"));
    put(dir, "orders/create.yml", request_file("Create order", "POST", api + "/v2/orders"));
    put(dir, "users/get.yml", request_file("Get user", "GET", api + "/users/2"));
    put(dir, "users/invite.yml", request_file("Invite user", "POST", api + "/users/invite"));
    put(dir, "notes/todo.yml", request_file("Try later", "GET", api + "/later"));
    return git(dir, {"add", "--", "orders/create.yml", "users/get.yml"});
}

}  // namespace git_fixture
