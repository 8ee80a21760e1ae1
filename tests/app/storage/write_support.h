// Shared pieces of the writer tests: a temporary data root removed
// afterwards, small file helpers and records holding secrets.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/storage/root/atomic_write.h"
#include "app/storage/root/plan.h"
#include "app/storage/snapshot.h"
#include "domain/collection/model.h"
#include "domain/request/request_state.h"

namespace app::storage::write_testing {

namespace fs = std::filesystem;

class DataRoot {
public:
    // `in_memory`: below /dev/shm when there is one, for tests that save
    // many times (every save flushes each file it writes).
    explicit DataRoot(bool in_memory = false) {
        std::error_code ec;
        auto const base =
            in_memory && fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "velmor-write-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        path_ = made ? fs::path(made) : fs::path();
    }
    ~DataRoot() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    DataRoot(DataRoot const&) = delete;
    DataRoot& operator=(DataRoot const&) = delete;
    fs::path const& path() const { return path_; }

private:
    fs::path path_;
};

inline void put(fs::path const& path, std::string const& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string text_of(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every regular file below the folder with its bytes, keyed relative to it.
inline std::map<std::string, std::string> tree_of(fs::path const& folder) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    if (!fs::exists(folder, ec)) return out;
    for (auto const& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            out[e.path().lexically_relative(folder).generic_string()] = text_of(e.path());
    return out;
}

// Every regular file below the folder with its modification time in ns.
inline std::map<std::string, long long> mtimes_of(fs::path const& folder) {
    std::map<std::string, long long> out;
    for (auto const& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        struct stat st {};
        ::stat(e.path().c_str(), &st);
        out[e.path().lexically_relative(folder).generic_string()] =
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    }
    return out;
}

// The wall clock `seconds` ago, in nanoseconds.
inline long long seconds_ago_ns(int seconds) {
    auto const now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() - seconds * 1'000'000'000LL;
}

inline void set_modified_ns(fs::path const& path, long long ns) {
    timespec const times[2] = {{0, UTIME_OMIT},
                               {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Gives `path` a modification time one second after `other`'s, as a file
// written by a later save has.
inline void set_modified_later(fs::path const& path, fs::path const& other) {
    struct stat st {};
    ::stat(other.c_str(), &st);
    set_modified_ns(path,
                    (static_cast<long long>(st.st_mtim.tv_sec) + 1) * 1000000000LL + st.st_mtim.tv_nsec);
}

inline unsigned mode_of(fs::path const& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

inline void apply(root::TreeWritePlan const& plan) {
    auto applied = root::apply_tree_writes(plan);
    if (!applied) throw std::runtime_error(applied.error().message);
}

inline domain::request::RequestState request_with_secrets(std::string const& token) {
    domain::request::RequestState r;
    r.url = "https://api.example.com/users";
    r.headers = {{"Accept", "application/json", "", true}, {"Authorization", "Bearer " + token, "", true}};
    r.auth.kind = domain::auth::AuthKind::bearer;
    r.auth.token = token;
    return r;
}

inline domain::collection::SavedRequest saved(std::string id, std::string name,
                                              domain::request::RequestState r, std::int64_t seq = 0) {
    auto s =
        domain::collection::SavedRequest::make(std::move(id), std::move(name), std::move(r), 1700000000000);
    s.seq = seq;
    return s;
}

inline domain::request::EnvVar var(std::string key, std::string value, bool secret = false,
                                   bool local = false) {
    return domain::request::EnvVar{std::move(key), std::move(value), true, secret, local, std::nullopt};
}

inline std::shared_ptr<std::vector<domain::collection::RequestCollection> const> shared_collections(
    std::vector<domain::collection::RequestCollection> list) {
    return std::make_shared<std::vector<domain::collection::RequestCollection> const>(std::move(list));
}

// A profile of these workspaces, the first one active.
inline ProfileSnapshot workspaces_snapshot(std::vector<WorkspaceSummary> workspaces) {
    ProfileSnapshot s;
    s.workspaces = std::move(workspaces);
    if (!s.workspaces.empty()) s.active_workspace = s.workspaces.front().id;
    return s;
}

// The empty profile collection "My API"; with a request "Get user" (r1) in
// the workspace "Work" (w1) a save files that under `my_api_request_file`.
inline domain::collection::RequestCollection my_api() {
    domain::collection::RequestCollection c;
    c.id = "c1";
    c.name = "My API";
    return c;
}

inline fs::path my_api_request_file(fs::path const& root) {
    return root / "profile/workspaces/work--w1/collections/my-api--c1/.velmor/get-user--r1.yml";
}

// Gives the request secrets a value of a request no snapshot holds, as a
// hand edit would; the next save must keep it beside its own.
inline constexpr char kHandEditedSecret[] = "KEEP-ME";
inline fs::path put_hand_edited_secret(fs::path const& root) {
    auto const overlay = root / "local/secrets/requests.json";
    put(overlay,
        R"({"values":{"request/elsewhere.auth.token":")" + std::string(kHandEditedSecret) + R"("}})");
    return overlay;
}

// An empty collection linked to the folder.
inline domain::collection::RequestCollection linked(fs::path folder) {
    domain::collection::RequestCollection c;
    c.id = "l1";
    c.name = "Linked";
    c.source_folder = std::move(folder);
    return c;
}

// A profile of one workspace holding just this collection.
inline ProfileSnapshot linked_snapshot(domain::collection::RequestCollection c) {
    ProfileSnapshot s;
    s.workspaces = {{"w1", "Work"}};
    s.collections = shared_collections(std::vector{std::move(c)});
    return s;
}

}  // namespace app::storage::write_testing
