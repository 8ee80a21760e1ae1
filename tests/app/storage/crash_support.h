// What the crash tests share: the two saves of a profile that renames,
// moves, edits secrets of and removes requests, folders, environments and a
// collection; saves run in child processes (one of them killed at a chosen
// file operation); and the views of a loaded profile that tell whether each
// record came whole from one of the two saves.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/storage/coordinator/loaded_files.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/atomic_write.h"
#include "app/storage/snapshot.h"
#include "write_support.h"

namespace app::storage::crash_testing {

using domain::collection::CollectionFolder;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;
using write_testing::saved;
using write_testing::var;

inline domain::request::RequestState request(std::string const& url, std::string const& token) {
    auto r = write_testing::request_with_secrets(token);
    r.url = url;
    return r;
}

inline CollectionFolder folder(std::string id, std::string name, std::string secret,
                               std::vector<CollectionItem> children, std::int64_t seq = 0) {
    CollectionFolder f;
    f.id = std::move(id);
    f.name = std::move(name);
    f.variables = {var("folder_key", std::move(secret), true)};
    f.children = std::move(children);
    f.seq = seq;
    return f;
}

inline ProfileSnapshot profile(std::vector<RequestCollection> collections) {
    ProfileSnapshot s;
    s.workspaces = {{"w1", "Work"}};
    s.active_workspace = "w1";
    s.collections = std::make_shared<std::vector<RequestCollection> const>(std::move(collections));
    return s;
}

// The profile of one of two saves. The first: two collections with
// folders, environments and secrets everywhere, workspace environments,
// globals, history and an open tab. The second renames "Shop API" (its whole
// folder moves) and edits one token there; in "Billing" it renames a request
// and gives it a new token, edits one in place, removes one, adds one, moves
// one into a folder, renames that folder with a new secret, renames an
// environment with a new secret and changes the collection's own secret;
// and it changes a workspace environment's secret, the globals, the tab's
// token, and adds a history entry.
inline ProfileSnapshot saved_profile(bool second) {
    auto v = [&](char const* first, char const* then) { return std::string(second ? then : first); };
    RequestCollection shop;
    shop.id = "c1";
    shop.name = v("Shop API", "Shop");
    shop.variables = {var("collection_key", "C1-a", true)};
    shop.items.emplace_back(saved("r1", "Get user", request("https://shop/u/1", "R1-a"), 0));
    shop.items.emplace_back(saved("r2", "List users", request("https://shop/u", v("R2-a", "R2-b")), 1));
    shop.items.emplace_back(
        folder("f1", "Users", "F1-a",
               {CollectionItem(saved("r3", "Create user", request("https://shop/u/new", "R3-a"))),
                CollectionItem(
                    folder("f2", "Admin", "F2-a",
                           {CollectionItem(saved("r4", "Promote", request("https://shop/admin", "R4-a")))}))},
               2));
    shop.environments = {{"c1e1", "Local", {var("env_key", "E1-a", true)}, 0}};

    RequestCollection billing;
    billing.id = "c2";
    billing.name = "Billing";
    billing.variables = {var("collection_key", v("C2-a", "C2-b"), true)};
    billing.items.emplace_back(
        saved("b1", v("Invoice", "Get invoice"), request("https://bill/inv", v("B1-a", "B1-b")), 0));
    billing.items.emplace_back(
        saved("b2", "Refund", request(v("https://bill/refund", "https://bill/refund/v2"), "B2-a"), 1));
    auto archive = saved("b6", "Archive", request("https://bill/archive", v("B6-a", "B6-b")), second ? 2 : 3);
    std::vector<CollectionItem> reports = {
        CollectionItem(saved("b4", "Daily", request("https://bill/daily", "B4-a"), 0)),
        CollectionItem(saved("b5", "Monthly", request("https://bill/monthly", "B5-a"), 1))};
    if (second) {
        billing.items.emplace_back(saved("b9", "Credit", request("https://bill/credit", "B9-b"), 2));
        reports.emplace_back(std::move(archive));
    } else {
        billing.items.emplace_back(saved("b3", "Void", request("https://bill/void", "B3-a"), 2));
        billing.items.emplace_back(std::move(archive));
    }
    billing.items.emplace_back(
        folder("g1", v("Reports", "Reporting"), v("G1-a", "G1-b"), std::move(reports), 4));
    billing.environments = {{"c2e1", v("Dev", "Development"), {var("env_key", v("D-a", "D-b"), true)}, 0},
                            {"c2e2", "QA", {var("env_key", "Q-a", true)}, 1}};

    auto s = profile({std::move(shop), std::move(billing)});
    s.globals.environments = {{"ge1", "Staging", {var("api", v("GE-a", "GE-b"), true)}, 0}};
    s.globals.globals = {"__globals__", "Globals", {var("g", v("GL-a", "GL-b"), true)}, 0};
    s.history = {saved("h1", "Sent", request("https://shop/u/1", "H1-a"))};
    if (second) s.history.push_back(saved("h2", "Sent again", request("https://bill/inv", "H2-b")));
    model::RequestTab tab;
    tab.id = "t1";
    tab.request = request("https://tab", v("T-a", "T-b"));
    s.tabs = {tab};
    return s;
}

inline ProfileSnapshot first_save() { return saved_profile(false); }
inline ProfileSnapshot second_save() { return saved_profile(true); }

// The names of this process's threads other than the calling one; a thread
// that ends while they are read is left out.
inline std::vector<std::string> other_thread_names() {
    std::vector<std::string> out;
    auto const self = std::to_string(::gettid());
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().filename() == self) continue;
        std::ifstream comm(it->path() / "comm");
        std::string line;
        if (std::getline(comm, line)) out.push_back(line);
    }
    return out;
}

// A child process running `work`; its wait status, or -1 when the fork
// could not be made safe. A lock that another thread held at the fork would
// stay held in the child for ever, so the fork waits until the only other
// thread is the process-wide writer, idle once it has finished what earlier
// tests posted. Any other thread counts, the one that packs what a load read
// above all, also before it has named itself (a new thread carries its
// creator's name until then): only this thread starts one, so none can start
// between the check and the fork.
inline int in_child(std::function<void()> const& work) {
    coordinator::flush_storage();
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (;;) {
        auto const others = other_thread_names();
        if (std::ranges::all_of(others, [](auto const& n) { return n == coordinator::kWriterThreadName; }))
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            std::string names;
            for (auto const& n : others) names += " " + n;
            ADD_FAILURE() << "threads still running beside the test:" << names;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    pid_t const pid = ::fork();
    if (pid == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

inline bool saved_cleanly(std::filesystem::path const& root, ProfileSnapshot const& s) {
    int const status = in_child([&] { ::_exit(coordinator::save_profile(root, s) ? 0 : 1); });
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// How many file operations the save of `s` over the root makes, counted in
// a child so that the root is left as it was.
inline int file_operations_of_save(std::filesystem::path const& root, ProfileSnapshot const& s) {
    int count[2];
    if (::pipe(count) != 0) return 0;
    in_child([&] {
        int operations = 0;
        root::set_file_operation_hook([&] { ++operations; });
        (void)coordinator::save_profile(root, s);
        (void)!::write(count[1], &operations, sizeof operations);
    });
    int operations = 0;
    if (::read(count[0], &operations, sizeof operations) != sizeof operations) operations = 0;
    ::close(count[0]);
    ::close(count[1]);
    return operations;
}

// The save of `s`, killed by SIGKILL right after its n-th file operation.
inline bool killed_at(std::filesystem::path const& root, ProfileSnapshot const& s, int n) {
    int const status = in_child([&] {
        int operations = 0;
        root::set_file_operation_hook([&] {
            if (++operations == n) ::raise(SIGKILL);
        });
        (void)coordinator::save_profile(root, s);
    });
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// One record as a load shows it: where it sits, its plain fields and its
// secrets, so two saves' versions compare whole.
struct View {
    std::string where;
    std::string fields;
    bool operator==(View const&) const = default;
    bool operator<(View const& o) const { return std::pair(where, fields) < std::pair(o.where, o.fields); }
};
inline void PrintTo(View const& v, std::ostream* os) { *os << v.where << " | " << v.fields; }
using Views = std::multimap<std::string, View>;

inline std::string secrets_of(std::vector<domain::request::EnvVar> const& vars) {
    std::string out;
    for (auto const& v : vars) out += v.key + "=" + v.value + ";";
    return out;
}

inline void add_items(Views& out, std::string const& collection, std::string const& parent,
                      std::vector<CollectionItem> const& items) {
    for (auto const& item : items) {
        if (auto const* f = item.folder()) {
            out.emplace("folder " + f->id,
                        View{collection + "/" + parent, f->name + " " + secrets_of(f->variables)});
            add_items(out, collection, f->id, f->children);
        } else {
            auto const* r = item.request();
            auto const& q = r->request;
            std::string headers;
            for (auto const& h : q.headers) headers += h.key + ":" + h.value + ";";
            out.emplace("request " + r->id, View{collection + "/" + parent,
                                                 r->name + " " + q.url + " " + q.auth.token + " " + headers});
        }
    }
}

// Every collection, folder, request, environment, history entry and tab.
inline Views views_of(ProfileSnapshot const& s) {
    Views out;
    for (auto const& c : *s.collections) {
        out.emplace("collection " + c.id, View{"", c.name + " " + secrets_of(c.variables.to_vector())});
        add_items(out, c.id, "", c.items);
        for (auto const& e : c.environments)
            out.emplace("environment " + e.id,
                        View{c.id, e.name + " " + secrets_of(e.variables.to_vector())});
    }
    for (auto const& e : s.globals.environments)
        out.emplace("environment " + e.id,
                    View{"workspace", e.name + " " + secrets_of(e.variables.to_vector())});
    out.emplace("globals", View{"", secrets_of(s.globals.globals.variables.to_vector())});
    for (auto const& h : s.history)
        out.emplace("history " + h.id, View{"", h.name + " " + h.request.auth.token});
    for (auto const& t : s.tabs)
        out.emplace("tab " + t.id, View{"", t.request.url + " " + t.request.auth.token});
    return out;
}

// What breaks "every record whole from one of the two saves, none twice,
// none lost": one line per fault.
inline std::vector<std::string> faults(Views const& loaded, Views const& before, Views const& after) {
    std::vector<std::string> out;
    std::set<std::string> keys;
    for (auto const* v : {&loaded, &before, &after})
        for (auto const& [key, view] : *v) keys.insert(key);
    auto only = [](Views const& v, std::string const& key) -> std::optional<View> {
        auto it = v.find(key);
        return it == v.end() ? std::nullopt : std::optional(it->second);
    };
    for (auto const& key : keys) {
        auto const count = loaded.count(key);
        auto const a = only(before, key), b = only(after, key);
        if (count > 1) out.push_back(key + " loaded " + std::to_string(count) + " times");
        if (count == 0) {
            if (a && b) out.push_back(key + " lost");
            continue;
        }
        auto const got = *only(loaded, key);
        if (!(a && got == *a) && !(b && got == *b))
            out.push_back(key + " mixed: " + got.where + " | " + got.fields);
    }
    return out;
}

}  // namespace app::storage::crash_testing
