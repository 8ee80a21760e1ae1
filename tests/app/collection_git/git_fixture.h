// Temporary folders and real git repositories for the collection git tests.
// Every test program here runs git with a global config of its own (name,
// e-mail, default branch), never the user's.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app::collection_git::testing {

// A fresh folder under the system temporary folder, removed with its content.
struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
    TempDir(TempDir const&) = delete;
    TempDir& operator=(TempDir const&) = delete;
    std::string operator/(std::string const& name) const { return path + "/" + name; }
};

// Sets an environment variable (or unsets it, with no value) for one test
// and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(char const* name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(ScopedEnv const&) = delete;
    ScopedEnv& operator=(ScopedEnv const&) = delete;

private:
    char const* name_;
    std::optional<std::string> old_;
};

struct GitOutput {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs git in `dir` as a test step; `git` fails the test on a non-zero exit.
GitOutput git_raw(std::string const& dir, std::vector<std::string> const& args);
std::string git(std::string const& dir, std::vector<std::string> const& args);

void write_file(std::string const& path, std::string const& content);
std::string read_file(std::string const& path);
bool exists(std::string const& path);

// A repository with one commit of "a.yml" on main.
void init_repo_with_commit(std::string const& dir);
// Commits every change with `message`.
void commit_all(std::string const& dir, std::string const& message);

}  // namespace app::collection_git::testing
