// An import of a large collection cut short by a kill: a real import in a
// window of a child process, killed while the storage writer puts the
// collection's folder on disk, and the window of the next start.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "app/storage/root/file_faults.h"
#include "real_steps.h"
#include "support/real_input/xdnd_drag.h"

namespace real_input {
namespace {

constexpr char kRootVariable[] = "VELMOR_KILLED_IMPORT_ROOT";

std::string big_export(int folders, int per_folder) {
    std::string items;
    for (int f = 0; f < folders; ++f) {
        std::string children;
        for (int i = 0; i < per_folder; ++i) {
            if (i) children += ", ";
            children += R"({"name": "Request )" + std::to_string(i) +
                        R"(", "request": {"method": "GET", "url": "http://127.0.0.1:9/big/)" +
                        std::to_string(f) + "/" + std::to_string(i) + R"("}})";
        }
        if (f) items += ", ";
        items += R"({"name": "Folder )" + std::to_string(f) + R"(", "item": [)" + children + "]}";
    }
    return R"({"info": {"name": "Big", "schema": )"
           R"("https://schema.getpostman.com/json/collection/v2.1.0/collection.json"}, "item": [)" +
           items + "]}";
}

std::size_t yml_files(fs::path const& folder) {
    std::size_t n = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".yml") ++n;
    return n;
}

class RealInputKilledImport : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
        if (char const* given = std::getenv(kRootVariable)) {
            base = given;
            return;
        }
        made.emplace();
        base = made->path();
        ::setenv(kRootVariable, base.c_str(), 1);
        put_orders_collection(root());
        put_file(exported(), big_export(40, 250));
    }
    void TearDown() override {
        if (made) ::unsetenv(kRootVariable);
    }
    fs::path root() const { return base / "profile-root"; }
    fs::path exported() const { return base / "exports" / "big.postman_collection.json"; }
    std::optional<TempDir> made;
    fs::path base;
};

// The window takes the dropped export; the process is killed as the
// storage writer is about to put the `files`-th file of the import's folder
// in place, every file before it in place (the rest still temporary, the
// workspace not naming it). The writer renames on several threads: a rename
// counted on one may not have happened yet when another counts the
// `files`-th, so the others are held at their next rename and the kill waits
// until each counted rename is on the disk.
[[noreturn]] void import_until_killed(fs::path const& root, fs::path const& exported, std::size_t files) {
    std::mutex counting;
    std::vector<fs::path> counted;
    bool killing = false;
    app::storage::root::set_file_fault([&](app::storage::root::FileStep step, fs::path const& path) {
        if (step != app::storage::root::FileStep::rename ||
            path.native().find("/imported-collections/") == std::string::npos)
            return 0;
        std::unique_lock lock(counting);
        if (killing) {
            // This rename never happens: the process is about to die.
            lock.unlock();
            for (;;) ::pause();
        }
        if (counted.size() + 1 < files) {
            counted.push_back(path);
            return 0;
        }
        killing = true;
        lock.unlock();
        auto const deadline = std::chrono::steady_clock::now() + 60s;
        auto const all_there = [&] {
            return std::ranges::all_of(counted, [](fs::path const& p) { return fs::exists(p); });
        };
        while (!all_there() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
        ::raise(SIGKILL);
        return 0;
    });
    RealWindow w(root);
    if (!w.loaded()) std::_Exit(2);
    Point const at{400, 300};
    w.hover(at);
    auto drag = XdndDrag::start(w.x->window(), at, {exported.string()});
    if (!drag || !w.wait_for([&] { return drag->step(); })) std::_Exit(3);
    w.wait_for([] { return false; }, 120s);
    std::_Exit(4);
}

// Killed while it writes the folder of a ten-thousand-request import: the
// next start takes away what it left, says so once, and keeps the user's
// own collection; the start after it says nothing more.
TEST_F(RealInputKilledImport, TheNextStartTakesAwayWhatTheKilledImportLeftAndSaysSoOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto const folder = root() / "imported-collections" / "Big";
    EXPECT_EXIT(import_until_killed(root(), exported(), 4000), ::testing::KilledBySignal(SIGKILL), "");
    auto const left = yml_files(folder);
    EXPECT_GE(left, 3999u) << "the kill came before the import wrote its folder";
    EXPECT_LT(left, 10041u) << "the import was written whole before the kill";
    EXPECT_EQ(journeys::file_text(root() / "profile/workspaces/work--w1/workspace.json").find("Big"),
              std::string::npos)
        << "the workspace names the half-written folder";

    {
        RealWindow w(root());
        ASSERT_TRUE(w.loaded()) << w.error;
        auto const said = std::string("Removed the import \"Big\" that was cut short");
        EXPECT_TRUE(w.wait_for([&] { return w.model().status.text.starts_with(said); }, 60s))
            << "status: " << w.model().status.text;
        EXPECT_FALSE(w.model().status.is_error);
        EXPECT_FALSE(fs::exists(folder)) << yml_files(folder) << " files are still there";
        EXPECT_TRUE(find_request(w.app, "List orders")) << "the user's own collection is gone";
        EXPECT_TRUE(fs::exists(root() / "user" / "orders-api" / "list-orders.yml"));
        if (auto img = w.read_back()) RealWindow::save_png("real-input-killed-import-removed", *img);
    }
    RealWindow again(root());
    ASSERT_TRUE(again.loaded()) << again.error;
    again.settle();
    EXPECT_EQ(again.model().status.text.find("Removed the import"), std::string::npos)
        << "said again: " << again.model().status.text;
    EXPECT_TRUE(find_request(again.app, "List orders"));
}

}  // namespace
}  // namespace real_input
