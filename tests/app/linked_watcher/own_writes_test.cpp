// The window's own writes to a linked folder, reported by the watcher in
// every order against the storage writer's steps (while it writes, between
// its baseline and its count of the save done, long after the save, after a
// later save of the same file), never reload the collection; another
// program's change reported the same way does. The writer is the real one,
// held at a chosen step by the test; the clock is virtual, and the reports
// are sent by hand as the watcher thread sends them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>

#include "app/library/app_state.h"
#include "app/library/library_actions.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/linked_watcher/linked_messages.h"
#include "app/storage/coordinator/pending_saves.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/atomic_write.h"
#include "app/velmor_app.h"
#include "domain/collection/tree.h"
#include "domain/opencollection/temp_folder.h"

namespace app::linked_watcher::own_writes_testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using library::linked_state;

// While held, the writer stops at this step of each save until let go.
class Step {
public:
    void hold() {
        std::lock_guard lock(step_mutex_);
        held_ = true;
        reached_ = false;
    }
    void let_go() {
        std::lock_guard lock(step_mutex_);
        held_ = false;
        changed_.notify_all();
    }
    // The writer's side.
    void pass() {
        std::unique_lock lock(step_mutex_);
        reached_ = true;
        changed_.notify_all();
        // A hang-stopper only: the test lets it go.
        changed_.wait_for(lock, 120s, [&] { return !held_; });
    }
    bool wait_reached() {
        std::unique_lock lock(step_mutex_);
        return changed_.wait_for(lock, 120s, [&] { return reached_; });
    }

private:
    std::mutex step_mutex_;  // guards held_ and reached_
    std::condition_variable changed_;
    bool held_ = false;
    bool reached_ = false;
};

constexpr char kUsers[] =
    "info:\n  name: Users\n  type: http\n  seq: 1\nhttp:\n  method: GET\n  url: https://api.test/users\n";

struct OwnWrites {
    collection_test::TempFolder temp;
    // Where the files are, as the watcher names them.
    fs::path real = fs::canonical(temp.path()) / "api";
    // The collection's folder as it names it: the folder itself, or a link
    // the user chose that leads there.
    fs::path folder;
    // After a save's writes, before its baseline is read; after the
    // baseline, before the save counts as done.
    Step written, baselined;
    std::unique_ptr<storage::coordinator::StorageWriter> writer = [this] {
        auto actions = storage::coordinator::profile_writer_actions();
        actions.save = [this, save = actions.save](fs::path const& root, storage::ProfileSnapshot const& s) {
            auto saved = save(root, s);
            written.pass();
            return saved;
        };
        actions.finish_save = [this](fs::path const& root) {
            baselined.pass();
            storage::coordinator::finish_pending_save(root);
        };
        return std::move(*storage::coordinator::StorageWriter::start(std::move(actions), "velmor-test-o"));
    }();
    VelmorApp app{[this] {
        AppEnvironment env;
        env.data_root = temp.path() / "data";
        env.writer = writer.get();
        env.watch_files = false;
        return env;
    }()};
    platform::ui::Duration now{};
    platform::thread::Sender<LinkedReport> reports;

    explicit OwnWrites(bool through_link) : folder(through_link ? temp.path() / "api.link" : real) {
        collection_test::write_file(real / "opencollection.yml",
                                    "opencollection: \"1.0.0\"\ninfo:\n  name: Api\n");
        collection_test::write_file(real / "users.yml", kUsers);
        if (through_link) fs::create_directory_symlink(real, folder);
        auto& state = linked_state(app);
        state.clock = [this] { return now; };
        auto [tx, rx] = platform::thread::make_channel<LinkedReport>();
        reports = std::move(tx);
        state.change_rx = std::move(rx);
        domain::collection::RequestCollection c;
        c.id = "api";
        c.name = "Api";
        c.source_folder = folder;
        app.profile.collections_mut().push_back(std::move(c));
        // Read as a start reads it: the saves know what the folder holds.
        EXPECT_TRUE(reload_linked_collection(app, "api"));
        EXPECT_EQ(app.profile.collection_list()[0].items.size(), 1u);
    }
    ~OwnWrites() {
        written.let_go();
        baselined.let_go();
        writer->flush();
    }
    void at(std::chrono::milliseconds t) { now = t; }
    void report(fs::path const& path) { (void)reports.send(LinkedReport{"api", path}); }
    void poll() { (void)poll_linked_changes(app); }
    std::set<std::string> request_names() {
        std::set<std::string> out;
        for (auto const* r : domain::collection::collect_requests(app.profile.collection_list()[0].items))
            out.insert(r->name);
        return out;
    }
    // The request renamed in the sidebar, which saves.
    void rename(std::string const& name) {
        ASSERT_TRUE(library::rename_request(app, std::string_view("api"), "oc-users.yml", name));
    }
};

enum class Reaches {
    // The report is taken while the writer is still writing, or has read
    // its baseline but not yet counted the save done.
    while_writing,
    before_counted,
    // Long after the save, its writes no longer hidden by time.
    long_after,
    // Long after a later save wrote the same file again.
    after_a_later_save,
};

enum class Reported { written_file, gone_temporary_file, made_folder };

enum class Other { none, rewrote_the_file, added_a_file, removed_a_known_file };

TEST(LinkedOwnWrites, ReportsOfTheWindowsOwnWritesNeverReloadInAnyOrder) {
    struct Case {
        char const* name;
        Reaches reaches;
        Reported reported;
        Other other;
        // The collection's requests at the end.
        std::set<std::string> requests;
    };
    Case const cases[] = {
        {"taken while the writer writes",
         Reaches::while_writing,
         Reported::written_file,
         Other::none,
         {"Renamed"}},
        {"taken between the baseline and the count",
         Reaches::before_counted,
         Reported::written_file,
         Other::none,
         {"Renamed"}},
        {"taken long after the save", Reaches::long_after, Reported::written_file, Other::none, {"Renamed"}},
        {"the writer's temporary file, gone since",
         Reaches::long_after,
         Reported::gone_temporary_file,
         Other::none,
         {"Renamed"}},
        {"a folder the save made", Reaches::long_after, Reported::made_folder, Other::none, {"Users"}},
        {"taken after a later save wrote the file again",
         Reaches::after_a_later_save,
         Reported::written_file,
         Other::none,
         {"Again"}},
        {"another program rewrote the file",
         Reaches::long_after,
         Reported::written_file,
         Other::rewrote_the_file,
         {"Users"}},
        {"another program added a file beside it",
         Reaches::long_after,
         Reported::written_file,
         Other::added_a_file,
         {"Renamed", "Users"}},
        {"another program removed a file the window knew",
         Reaches::long_after,
         Reported::written_file,
         Other::removed_a_known_file,
         {}},
    };
    for (auto const& c : cases) {
        for (bool const through_link : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (through_link ? ", the folder a link the user chose" : ""));
            OwnWrites o(through_link);
            Step* held = c.reaches == Reaches::while_writing    ? &o.written
                         : c.reaches == Reaches::before_counted ? &o.baselined
                                                                : nullptr;
            std::vector<fs::path> paths;
            switch (c.reported) {
                case Reported::written_file: paths.push_back(o.real / "users.yml"); break;
                case Reported::gone_temporary_file:
                    paths.push_back(
                        o.real / storage::root::temporary_file_name(o.real / "users.yml", ::getpid(), 1, 1));
                    paths.push_back(o.real / "users.yml");
                    break;
                case Reported::made_folder: paths.push_back(o.real / "made"); break;
            }
            o.at(1000ms);
            if (held) held->hold();
            if (c.reported == Reported::made_folder) {
                library::new_folder(o.app, "api", std::nullopt, "New Folder");
                o.app.boxes.folder_rename = "Made";
                library::commit_folder_rename(o.app);
            } else {
                o.rename("Renamed");
            }
            std::string const said = o.app.status.text;
            if (held) {
                ASSERT_TRUE(held->wait_reached());
                for (auto const& p : paths) o.report(p);
                o.poll();
                // Still queued: put off.
                o.at(1300ms);
                o.poll();
                EXPECT_FALSE(linked_state(o.app).pending.empty());
                held->let_go();
            }
            o.writer->flush();
            ASSERT_TRUE(fs::exists(c.reported == Reported::made_folder ? o.real / "made/folder.yml"
                                                                       : o.real / "users.yml"));
            // The save's baseline taken.
            o.at(5000ms);
            o.poll();
            if (c.reaches == Reaches::after_a_later_save) {
                o.rename("Again");
                o.writer->flush();
                o.at(9000ms);
                o.poll();
            }
            switch (c.other) {
                case Other::none: break;
                case Other::rewrote_the_file:
                    collection_test::write_file(o.real / "users.yml", std::string(kUsers) + "docs: theirs\n");
                    break;
                case Other::added_a_file:
                    collection_test::write_file(o.real / "theirs.yml", kUsers);
                    paths.push_back(o.real / "theirs.yml");
                    break;
                case Other::removed_a_known_file: fs::remove(o.real / "users.yml"); break;
            }
            if (!held) {
                o.at(10000ms);
                for (auto const& p : paths) o.report(p);
                o.poll();
            }
            o.at(11000ms);
            o.poll();
            EXPECT_TRUE(linked_state(o.app).pending.empty());
            if (c.other == Other::none) {
                EXPECT_NE(o.app.status.text, kCollectionUpdated) << "the window reloaded its own write";
                EXPECT_EQ(o.app.status.text,
                          c.reaches == Reaches::after_a_later_save ? "Renamed request: Again" : said);
            } else {
                EXPECT_EQ(o.app.status.text, kCollectionUpdated)
                    << "another program's change was taken for its own";
            }
            EXPECT_EQ(o.request_names(), c.requests);
        }
    }
}

}  // namespace
}  // namespace app::linked_watcher::own_writes_testing
