// Shared pieces of the profile sync tests: a sandbox that gives git its own
// HOME, global configuration, locale and temporary folder (restored after
// the test), bare repositories by path as remotes, data roots for the
// machines of a test, a profile written by the real storage writer, and
// small file helpers.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/git_sync/crypto.h"
#include "app/git_sync/git_runners.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/atomic_write.h"
#include "app/storage/snapshot.h"
#include "app/storage/write_support.h"
#include "domain/collection/model.h"
#include "domain/sync/env_key.h"
#include "domain/sync/records.h"

namespace app::git_sync::testing {

namespace fs = std::filesystem;

using storage::write_testing::mode_of;
using storage::write_testing::put;
using storage::write_testing::text_of;

// Every regular file below the folder (".git" left out) with its bytes.
inline std::map<std::string, std::string> tree_of(fs::path const& folder) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    if (!fs::exists(folder, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path().filename() == ".git") {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file())
            out[it->path().lexically_relative(folder).generic_string()] = text_of(it->path());
    }
    return out;
}

// Names of the entries of a folder.
inline std::vector<std::string> names_in(fs::path const& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto const& e : fs::directory_iterator(folder, ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Sets variables for its lifetime and puts the old values back.
class ScopedEnv {
public:
    void set(std::string const& name, std::optional<std::string> const& value) {
        if (!saved_.contains(name)) {
            char const* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    ~ScopedEnv() {
        for (auto const& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// A temporary folder holding everything of one test: git's HOME, its global
// configuration (no user identity, so sync commits bring their own), the
// system temporary folder, remotes and the machines' data roots; and no
// session bus.
class Sandbox {
public:
    Sandbox() {
        std::string pattern = (fs::temp_directory_path() / "velmor-sync-test-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        root_ = made ? fs::path(made) : fs::path();
        fs::create_directories(root_ / "home");
        fs::create_directories(root_ / "tmp");
        put(root_ / "gitconfig", "[init]\n\tdefaultBranch = main\n[protocol \"file\"]\n\tallow = always\n");
        env_.set("HOME", (root_ / "home").string());
        env_.set("XDG_CONFIG_HOME", (root_ / "home/.config").string());
        env_.set("GIT_CONFIG_GLOBAL", (root_ / "gitconfig").string());
        env_.set("GIT_CONFIG_NOSYSTEM", "1");
        env_.set("LC_ALL", "C");
        env_.set("TMPDIR", (root_ / "tmp").string());
        env_.set("GIT_AUTHOR_NAME", std::nullopt);
        env_.set("GIT_AUTHOR_EMAIL", std::nullopt);
        env_.set("GIT_COMMITTER_NAME", std::nullopt);
        env_.set("GIT_COMMITTER_EMAIL", std::nullopt);
        env_.set("EMAIL", std::nullopt);
        // No session bus: the user data key goes to the key file under this
        // HOME, never to a keyring the machine may run (which would ask for
        // a password in a dialog nobody answers).
        env_.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (root_ / "no-bus").string());
    }
    ~Sandbox() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    Sandbox(Sandbox const&) = delete;
    Sandbox& operator=(Sandbox const&) = delete;

    fs::path const& path() const { return root_; }
    ScopedEnv& env() { return env_; }

    // An empty bare repository; its path serves as the remote URL.
    std::string bare_remote(std::string const& name = "remote.git") {
        auto path = root_ / name;
        auto made = run_sync_git(std::nullopt, {"init", "--bare", "-q", path.string()});
        EXPECT_TRUE(made) << (made ? "" : made.error().message);
        return path.string();
    }

    // A data root for one machine.
    fs::path machine(std::string const& name) {
        auto path = root_ / name;
        fs::create_directories(path);
        return path;
    }

private:
    fs::path root_;
    ScopedEnv env_;
};

inline std::string git_out(fs::path const& dir, std::vector<std::string> const& args) {
    auto out = run_sync_git(dir, args);
    EXPECT_TRUE(out) << (out ? "" : out.error().message);
    return out ? *out : std::string();
}

inline domain::request::EnvVar var(std::string key, std::string value, bool secret = false) {
    return domain::request::EnvVar{std::move(key), std::move(value), true, secret, false, std::nullopt};
}

inline domain::collection::SavedRequest saved(std::string id, std::string name, std::string url,
                                              std::uint64_t at = 1700000000000) {
    domain::request::RequestState r;
    r.url = std::move(url);
    return domain::collection::SavedRequest::make(std::move(id), std::move(name), std::move(r), at);
}

// One workspace "w1" with a collection (a request at the top, a folder with
// one inside), a workspace environment with a secret, globals, one history
// entry and one favourite.
inline storage::ProfileSnapshot sample_profile() {
    using domain::collection::CollectionFolder;
    using domain::collection::RequestCollection;
    storage::ProfileSnapshot s;
    s.workspaces = {{"w1", "Work"}};
    s.active_workspace = "w1";
    RequestCollection c;
    c.id = "c1";
    c.name = "api";
    c.variables = {var("base", "https://api.example.com")};
    CollectionFolder f;
    f.id = "f1";
    f.name = "users";
    f.children.emplace_back(saved("r2", "list", "https://api.example.com/users"));
    c.items.emplace_back(saved("r1", "get", "https://api.example.com/me"));
    c.items.emplace_back(std::move(f));
    c.environments = {
        {"c1/dev", "dev", {var("host", "dev.example.com"), var("cpass", "SECRET-CENV", true)}, 0}};
    s.collections = std::make_shared<std::vector<RequestCollection> const>(std::vector{std::move(c)});
    s.globals.environments = {{"e1", "Staging", {var("plain", "p"), var("api", "SECRET-ENV", true)}, 0}};
    s.globals.globals = {"__globals__", "Globals", {var("g", "SECRET-GLOBAL", true)}, 0};
    s.history = {saved("h1", "Sent", "https://api.example.com/sent", 1700000001000)};
    s.favorites = {saved("fav1", "Fav", "https://api.example.com/fav", 1700000002000)};
    return s;
}

inline domain::sync::DataKey key_of(std::uint8_t seed) {
    domain::sync::DataKey k{};
    for (std::size_t i = 0; i < k.size(); ++i) k[i] = static_cast<std::uint8_t>(seed * 13 + i);
    return k;
}

// A key file made for the key of `seed` under the password "pw".
inline domain::sync::EnvKey env_key(std::uint8_t seed, std::int64_t updated_at = 1700000000) {
    return domain::sync::EnvKey{create_env_key(key_of(seed), "pw", updated_at).value(), key_of(seed)};
}

// The settings part as it is by default.
inline domain::sync::SyncScope scope_of(bool history, bool favorites, bool collections, bool environments) {
    domain::sync::SyncScope s;
    s.history = history;
    s.favorites = favorites;
    s.collections = collections;
    s.environments = environments;
    return s;
}

inline void write_profile(fs::path const& data_root, storage::ProfileSnapshot const& snapshot) {
    auto saved = storage::coordinator::save_profile(data_root, snapshot);
    ASSERT_TRUE(saved) << (saved ? "" : saved.error().message);
}

// One machine "a" with the sample profile written, and an empty remote.
class SampleMachine : public ::testing::Test {
protected:
    void SetUp() override {
        url = box.bare_remote();
        root = box.machine("a");
        write_profile(root, sample_profile());
        profile = root / "profile";
        ws = profile / "workspaces/work--w1";
    }

    Sandbox box;
    std::string url;
    fs::path root, profile, ws;
};

}  // namespace app::git_sync::testing
