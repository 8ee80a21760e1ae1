/*
 * Gives the collection git tests throwaway folders, a private git setup and small helpers that run
 * real git. A global test environment is registered while the program starts, so its variables are
 * in place before the first test and pass to each git started later. TempDir supplies the folder,
 * init_repo_with_commit fills it through git and write_file, and git builds on git_raw by turning
 * a non-zero exit into a test failure. The environment variables are shared by the whole process,
 * so ScopedEnv puts back what it changes.
 */
#include "git_fixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/process/process.h"

namespace app::collection_git::testing {
namespace {

namespace fs = std::filesystem;

// Points git at a config file of the test's own and away from any proxy, so
// the tests never read or change the user's settings and stay on loopback.
class IsolatedGit : public ::testing::Environment {
public:
    void SetUp() override {
        // A writable array is needed, because mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/velmor-git-home-XXXXXX";
        home_ = mkdtemp(tmpl);
        std::string config = home_ + "/gitconfig";
        write_file(config,
                   "[user]\n\tname = Test User\n\temail = test@example.com\n"
                   "[init]\n\tdefaultBranch = main\n"
                   "[protocol \"file\"]\n\tallow = always\n"
                   "[commit]\n\tgpgsign = false\n");
        setenv("GIT_CONFIG_GLOBAL", config.c_str(), 1);
        setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
        setenv("HOME", home_.c_str(), 1);
        // GIT_DIR, GIT_WORK_TREE and GIT_INDEX_FILE go too: they would point git at another
        // repository whatever folder a test starts it in.
        for (char const* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                              "ALL_PROXY", "GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE"})
            unsetenv(v);
        setenv("no_proxy", "*", 1);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(home_, ec);
    }

private:
    std::string home_;
};

// The variable exists for its initialiser, which runs before main; googletest owns and deletes the
// environment object.
[[maybe_unused]] auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new IsolatedGit);

}  // namespace

TempDir::TempDir() {
    char tmpl[] = "/tmp/velmor-git-test-XXXXXX";
    char* made = mkdtemp(tmpl);
    if (!made) ADD_FAILURE() << "mkdtemp failed";
    // Resolved, because git prints the real top folder.
    path = fs::canonical(made).string();
}

TempDir::~TempDir() {
    // The error_code overloads matter here, since an exception leaving a destructor ends the
    // program. Each folder gets its permissions before the increment that would enter it.
    std::error_code ec;
    // Tests may leave read-only folders behind; open them up first.
    for (auto it = fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, ec);
    fs::remove_all(path, ec);
}

ScopedEnv::ScopedEnv(char const* name, std::optional<std::string> value) : name_(name) {
    // Copied into a string, because the setenv below may invalidate the pointer getenv returned.
    // An unset variable stays nullopt, which is distinct from one set to empty text.
    if (char const* old = getenv(name)) old_ = old;
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (old_)
        setenv(name_, old_->c_str(), 1);
    else
        unsetenv(name_);
}

GitOutput git_raw(std::string const& dir, std::vector<std::string> const& args) {
    platform::process::Command cmd;
    cmd.program = "git";
    cmd.args = args;
    cmd.cwd = dir;
    cmd.env = platform::process::environment_with({{"LC_ALL", "C"}, {"GIT_TERMINAL_PROMPT", "0"}});
    auto out = platform::process::run(cmd);
    // The default GitOutput has code -1, so a git that never started also fails the exit check in
    // git().
    if (!out) {
        ADD_FAILURE() << "git could not start: " << out.error().message;
        return {};
    }
    return {out->exit_code, out->out, out->err};
}

std::string git(std::string const& dir, std::vector<std::string> const& args) {
    auto r = git_raw(dir, args);
    std::string joined;
    for (auto const& a : args) joined += " " + a;
    EXPECT_EQ(r.code, 0) << "git" << joined << " in " << dir << ": " << r.err;
    return r.out;
}

void write_file(std::string const& path, std::string const& content) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string read_file(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Uses lstat, so a symbolic link whose target is gone still counts as existing.
bool exists(std::string const& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

void init_repo_with_commit(std::string const& dir) {
    git(dir, {"init", "-q", "-b", "main"});
    write_file(dir + "/a.yml", "name: a\n");
    commit_all(dir, "First");
}

void commit_all(std::string const& dir, std::string const& message) {
    git(dir, {"add", "-A"});
    git(dir, {"commit", "-q", "-m", message});
}

}  // namespace app::collection_git::testing
