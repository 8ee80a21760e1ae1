// Saves that a real disk refuses, made to fail the way a person's disk
// does (a file over the size limit, a file or folder made immutable, a
// file system that is full): the window says what failed and names the
// file, the edit stays the tab's and the save button does not call it
// saved, the file keeps its old bytes whole, no temporary file stays, and
// once the cause is gone the next save writes the edit. A request file whose
// name is near the longest the disk takes saves like any other.
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "app/startup/app_tasks.h"
#include "restart_support.h"
#include "support/refusing_disk.h"

namespace app::startup {
namespace {

using namespace testing;
using namespace std::chrono_literals;

constexpr char kEdited[] = "https://edited.test/kept-through-a-refusal";

std::string bytes_of(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::optional<fs::path> request_file_holding(fs::path const& folder, std::string const& text) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".yml" &&
            it->path().filename() != "opencollection.yml" &&
            bytes_of(it->path()).find(text) != std::string::npos)
            return it->path();
    return std::nullopt;
}

std::vector<std::string> temporary_files(fs::path const& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it); it.increment(ec))
        if (it->path().filename().native().find(".tmp-") != std::string::npos) out.push_back(it->path());
    return out;
}

// A cause of refusal, put in place and taken away again.
struct Refusal {
    char const* name;
    // Text the status line shows for it.
    char const* reason;
    // The profile lives on a small file system of its own.
    bool small_disk;
    // Empty once the cause is in place; else why this machine cannot make it.
    std::function<std::string(fs::path const& file)> make;
    std::function<void(fs::path const& file)> undo;
};

void tick(Start& s) {
    s.writer->flush();
    s.update([](VelmorApp& v) { (void)maintenance_step(v, platform::ui::Duration{}); });
}

TEST(startup_disk_refusals, ARefusedSaveKeepsTheEditAndTheFileAndWritesOnceTheCauseIsGone) {
    using test_support::set_immutable;
    std::optional<test_support::FileSizeLimit> limit;
    test_support::SmallFileSystem* disk = nullptr;
    Refusal const cases[] = {
        {"over the file size limit", "File too large", false,
         [&](fs::path const&) {
             limit.emplace(64);
             return limit->failure();
         },
         [&](fs::path const&) { limit.reset(); }},
        {"immutable file", "Operation not permitted", false,
         [](fs::path const& file) {
             return set_immutable(file, true) ? "" : "the file system has no immutable flag";
         },
         [](fs::path const& file) { set_immutable(file, false); }},
        {"immutable folder", "Operation not permitted", false,
         [](fs::path const& file) {
             return set_immutable(file.parent_path(), true) ? "" : "the file system has no immutable flag";
         },
         [](fs::path const& file) { set_immutable(file.parent_path(), false); }},
        {"full disk", "No space left on device", true,
         [&](fs::path const&) {
             disk->fill();
             return std::string();
         },
         [&](fs::path const&) { disk->make_room(); }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir base;
        fs::path root = base.path() / "data";
        std::optional<test_support::SmallFileSystem> small;
        if (c.small_disk) {
            small.emplace(base.path() / "disk", 8 << 20);
            if (auto const why = small->failure(); !why.empty()) {
                std::cout << "[  SKIPPED ] " << c.name << ": " << why << "\n";
                continue;
            }
            disk = &*small;
            root = small->path() / "data";
        }
        { Start fresh(root); }
        fs::path folder;
        {
            Start moving(root);
            ASSERT_TRUE(moving.playground().source_folder);
            folder = *moving.playground().source_folder;
        }
        Start s(root);
        auto const file = request_file_holding(folder, s.first_url());
        ASSERT_TRUE(file);
        auto const before = bytes_of(*file);
        if (auto const why = c.make(*file); !why.empty()) {
            std::cout << "[  SKIPPED ] " << c.name << ": " << why << "\n";
            continue;
        }
        s.edit_first_url(kEdited);
        tick(s);
        auto const status = s.get().status.text;
        bool const unsaved = s.get().active_request_unsaved();
        auto const url = s.get().active_tab().request.url;
        c.undo(*file);
        EXPECT_TRUE(s.get().status.is_error) << status;
        EXPECT_TRUE(status.starts_with("Could not save: ")) << status;
        EXPECT_NE(status.find(c.reason), std::string::npos) << status;
        EXPECT_NE(status.find(file->filename().string()), std::string::npos) << status;
        EXPECT_EQ(url, kEdited);
        // The save button does not say "Saved" for what the disk refused.
        EXPECT_TRUE(unsaved);
        EXPECT_EQ(bytes_of(*file), before);
        EXPECT_TRUE(temporary_files(folder).empty());
        s.update([](VelmorApp& v) { v.save_request_to_collection(); });
        tick(s);
        EXPECT_FALSE(s.get().status.is_error) << s.get().status.text;
        EXPECT_NE(bytes_of(*file).find(kEdited), std::string::npos) << bytes_of(*file);
        EXPECT_FALSE(s.get().active_request_unsaved());
        EXPECT_TRUE(temporary_files(folder).empty());
    }
}

// A request file whose name is near the longest the file system takes (a
// teammate's, or one named by hand) is saved like any other.
TEST(startup_disk_refusals, ARequestFileWithALongNameIsSaved) {
    for (std::size_t length : {200u, 230u, 255u}) {
        SCOPED_TRACE(length);
        TempDir root;
        { Start fresh(root.path()); }
        fs::path folder;
        std::string url;
        {
            Start moving(root.path());
            ASSERT_TRUE(moving.playground().source_folder);
            folder = *moving.playground().source_folder;
            url = moving.first_url();
        }
        auto const file = request_file_holding(folder, url);
        ASSERT_TRUE(file);
        auto const renamed = file->parent_path() / (std::string(length - 4, 'r') + ".yml");
        fs::rename(*file, renamed);
        Start s(root.path());
        s.edit_first_url(kEdited);
        tick(s);
        EXPECT_FALSE(s.get().status.is_error) << s.get().status.text;
        EXPECT_NE(bytes_of(renamed).find(kEdited), std::string::npos) << bytes_of(renamed);
        EXPECT_FALSE(s.get().active_request_unsaved());
        EXPECT_TRUE(temporary_files(folder).empty());
    }
}

}  // namespace
}  // namespace app::startup
