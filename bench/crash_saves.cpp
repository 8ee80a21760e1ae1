// Saves killed at random points: every save of a profile of 2,000 requests
// renames every request and folder (some names come back every other or
// every third save) and gives each a new URL and token; each runs in a
// child that SIGKILL stops after a random file operation (about one in ten
// runs to its end), over whatever the saves before left, without loading
// first. After each, a load counts the requests lost (missing, or older
// than a save that ran to its end), loaded twice (or under a new id) and
// mixed (fields of one save with the token or folder secret of another).
//
//   crash_saves [kills=300] [requests=2000] [seed=1]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/atomic_write.h"
#include "app/storage/snapshot.h"
#include "app/storage/tree_read/profile_loader.h"
#include "app/storage/tree_read/workspace_collections.h"
#include "app/storage/tree_read/workspace_loader.h"

namespace fs = std::filesystem;
using app::storage::ProfileSnapshot;
using domain::collection::CollectionFolder;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;

namespace {

// profile_at splits the requests by this number and check derives the folder count from it, so
// both must use the same value.
constexpr int kPerFolder = 100;

// Depends on nothing but the index and the save number, so walk can work out the name a loaded
// request should have. Request 3 is "even" in saves 2 and 4, request 4 is "turn 1" in saves 1 and
// 4, and request 5 gets a new name each time.
std::string request_name(int i, int save) {
    // Names that come back make a save write over a file an earlier one left.
    if (i % 3 == 0) return "Request " + std::to_string(i) + (save % 2 ? " odd" : " even");
    if (i % 3 == 1) return "Request " + std::to_string(i) + " turn " + std::to_string(save % 3);
    return "Request " + std::to_string(i) + " save " + std::to_string(save);
}

std::string folder_name(int f, int save) {
    return "Folder " + std::to_string(f) + " v" + std::to_string(save % 3);
}

// Builds the whole profile for one save number. Ids and order stay the same from save to save,
// while names, URLs, tokens and folder variables carry the number, which lets a loaded record be
// traced to the save that wrote it.
ProfileSnapshot profile_at(int requests, int save) {
    ProfileSnapshot s;
    s.workspaces = {{"w1", "Work"}};
    s.active_workspace = "w1";
    RequestCollection c;
    c.id = "c1";
    c.name = "Big API";
    auto const at = std::to_string(save);
    // Rounds up: 250 requests make folders 0, 1 and 2, and the inner loop's std::min leaves the
    // last one with 50.
    for (int f = 0; f * kPerFolder < requests; ++f) {
        CollectionFolder folder;
        folder.id = "f" + std::to_string(f);
        folder.name = folder_name(f, save);
        folder.seq = f;
        // The save number stands after the last "-", where walk looks for it: folder 3 in save 12
        // holds "F3-12".
        folder.variables = {{"key", "F" + std::to_string(f) + "-" + at, true, true, false, std::nullopt}};
        for (int i = f * kPerFolder; i < std::min(requests, (f + 1) * kPerFolder); ++i) {
            domain::request::RequestState r;
            r.url = "https://api.example.com/items/" + std::to_string(i) + "?save=" + at;
            r.auth.kind = domain::auth::AuthKind::bearer;
            r.auth.token = "T" + std::to_string(i) + "-" + at;
            auto saved = SavedRequest::make("r" + std::to_string(i), request_name(i, save), std::move(r),
                                            1700000000000);
            saved.seq = i;
            folder.children.emplace_back(std::move(saved));
        }
        c.items.emplace_back(std::move(folder));
    }
    s.collections = std::make_shared<std::vector<RequestCollection> const>(std::vector{std::move(c)});
    return s;
}

// The save's exit: 0 when it ran to its end, -1 when killed; `operations`
// the file operations it made.
int save_in_child(fs::path const& root, ProfileSnapshot const& s, long kill_after, long& operations) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return 1;
    pid_t const pid = ::fork();
    if (pid == 0) {
        long count = 0;
        // Set in the child only, so the parent's own loads are never counted or killed. The count
        // is raised before the comparison and starts at 1, so a kill_after of 0 never matches and
        // the save runs to its end.
        app::storage::root::set_file_operation_hook([&] {
            // SIGKILL cannot be caught, so no destructor or cleanup code gets to tidy the
            // half-written tree.
            if (++count == kill_after) ::raise(SIGKILL);
        });
        bool const ok = static_cast<bool>(app::storage::coordinator::save_profile(root, s));
        (void)!::write(pipe_fds[1], &count, sizeof count);
        ::_exit(ok ? 0 : 1);
    }
    ::close(pipe_fds[1]);
    long count = 0;
    // A killed child gives a short read and so 0 operations.
    operations = ::read(pipe_fds[0], &count, sizeof count) == sizeof count ? count : 0;
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// The number after the last `mark` in `text`, or -1.
int save_in(std::string const& text, std::string const& mark) {
    // Searches from the end, so an earlier "-" in the text does no harm: "T15-42" with "-" gives
    // 42.
    auto at = text.rfind(mark);
    if (at == std::string::npos) return -1;
    return std::atoi(text.c_str() + at + mark.size());
}

struct Faults {
    int lost = 0, duplicated = 0, mixed = 0;
};

struct Found {
    int count = 0;
    // Below every real save number, which start at 0, so a record without a readable number can
    // never pass as whole.
    int save = -1;
    bool whole = false;
};

// Records for each id how often it was loaded, which save it came from and whether its fields
// agree. When an id turns up twice, the count grows and the last copy seen decides the other two.
void walk(std::vector<CollectionItem> const& items, int folder_save, std::map<std::string, Found>& found,
          int& extra) {
    for (auto const& item : items) {
        if (auto const* f = item.folder()) {
            int const s = save_in(f->variables.empty() ? "" : f->variables.front().value, "-");
            int const f_index = std::atoi(f->id.c_str() + 1);
            auto& entry = found[f->id];
            ++entry.count;
            entry.save = s;
            // The number in the variable says which name the folder must have: with save 7, folder
            // 2 must be "Folder 2 v1". A name from another save in the cycle of three shows up as
            // a mix.
            entry.whole = s >= 0 && f->name == folder_name(f_index, s);
            walk(f->children, s, found, extra);
            continue;
        }
        auto const* r = item.request();
        // Ids from profile_at are "r" and digits. Anything else is a copy loaded under a new id,
        // which check adds to the duplicates.
        if (r->id.empty() || r->id[0] != 'r' || r->id.find('-') != std::string::npos) {
            ++extra;
            continue;
        }
        // Skips the leading "r" to get the index.
        int const i = std::atoi(r->id.c_str() + 1);
        int const s = save_in(r->request.url, "?save=");
        auto& entry = found[r->id];
        ++entry.count;
        entry.save = s;
        // The URL's save number is the reference: both the name and the token must be those of
        // that same save.
        entry.whole = s >= 0 && r->name == request_name(i, s) &&
                      r->request.auth.token == "T" + std::to_string(i) + "-" + std::to_string(s);
        (void)folder_save;
    }
}

Faults check(fs::path const& root, int requests, int newest_whole_save) {
    Faults out;
    auto loaded = app::storage::tree_read::load_profile(root);
    auto workspace = app::storage::tree_read::load_workspace(root, "w1");
    std::map<std::string, Found> found;
    int extra = 0;
    for (auto const& c : workspace.collections) walk(c.items, -1, found, extra);
    out.duplicated += extra;
    int const folders = (requests + kPerFolder - 1) / kPerFolder;
    // Looks up each expected id, so a record that was never loaded is noticed too. One id can
    // count as both duplicated and mixed.
    auto judge = [&](std::string const& id) {
        auto it = found.find(id);
        if (it == found.end() || it->second.count == 0) {
            ++out.lost;
            return;
        }
        if (it->second.count > 1) ++out.duplicated;
        if (!it->second.whole)
            ++out.mixed;
        else if (it->second.save < newest_whole_save)
            ++out.lost;
    };
    for (int i = 0; i < requests; ++i) judge("r" + std::to_string(i));
    for (int f = 0; f < folders; ++f) judge("f" + std::to_string(f));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    int const kills = argc > 1 ? std::atoi(argv[1]) : 300;
    int const requests = argc > 2 ? std::atoi(argv[2]) : 2000;
    unsigned const seed = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1u;
    std::error_code ec;
    // Prefers the memory-backed folder, which spares the disk many thousands of writes. Files
    // there outlive the killed process just as they would on disk.
    fs::path const base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "velmor-crash-saves-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so the path is taken from the pattern
    // only afterwards.
    if (!::mkdtemp(pattern.data())) return 1;
    fs::path const root = pattern;

    long operations = 0;
    // Save 0 runs unkilled. It gives every id a first complete version and measures how many file
    // operations a save takes.
    if (save_in_child(root, profile_at(requests, 0), 0, operations) != 0) {
        std::fprintf(stderr, "the first save failed\n");
        return 1;
    }
    std::mt19937 random(seed);
    int newest_whole = 0, killed = 0, whole = 0, runs_with_faults = 0;
    long most_operations = operations;
    Faults total;
    auto const start = std::chrono::steady_clock::now();
    // Only kills count towards the end of the loop. The tree is never reset, so each save meets
    // what all the earlier ones left.
    for (int save = 1; killed < kills; ++save) {
        // About one save in ten runs to its end.
        long const limit = most_operations + most_operations / 9 + 1;
        long const kill_after = std::uniform_int_distribution<long>(1, limit)(random);
        long made = 0;
        int const exit = save_in_child(root, profile_at(requests, save), kill_after, made);
        if (exit == 0) {
            ++whole;
            newest_whole = save;
            // Follows saves that grow, so that the kill points keep covering the whole save.
            most_operations = std::max(most_operations, made);
        } else if (exit < 0) {
            ++killed;
        } else {
            std::fprintf(stderr, "save %d failed\n", save);
            return 1;
        }
        // Runs after every save, with newest_whole already moved on if this one finished, so a
        // complete save must show up in full.
        auto const faults = check(root, requests, newest_whole);
        if (faults.lost + faults.duplicated + faults.mixed > 0) {
            ++runs_with_faults;
            std::printf("save %d (%s after operation %ld): %d lost, %d duplicated, %d mixed\n", save,
                        exit < 0 ? "killed" : "whole", kill_after, faults.lost, faults.duplicated,
                        faults.mixed);
        }
        // Sums over loads, not distinct records: one that stays lost through three loads adds
        // three.
        total.lost += faults.lost;
        total.duplicated += faults.duplicated;
        total.mixed += faults.mixed;
    }
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "%d requests, %d kills and %d saves run to their end in %.1f s (up to %ld file operations a "
        "save)\n",
        requests, killed, whole, seconds, most_operations);
    std::printf("loads with faults: %d; records lost: %d, duplicated: %d, mixed: %d\n", runs_with_faults,
                total.lost, total.duplicated, total.mixed);
    fs::remove_all(root, ec);
    // The exit status reports faults, so a script can use the run as a test.
    return runs_with_faults == 0 ? 0 : 1;
}
