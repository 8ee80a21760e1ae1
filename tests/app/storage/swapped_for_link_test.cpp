// A file of a linked folder that another program replaced by a symbolic
// link, or a folder of it replaced so, while the user edits what the file
// holds: the load reads no request through a link, so a save never writes
// through one either. The edit is held back and told as for a file another
// program changed, the link stays, and whatever it leads to is untouched.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/storage/coordinator/seen_files.h"
#include "app/storage/root/file_hooks.h"
#include "linked_moves.h"

namespace app::storage {
namespace {

using namespace write_testing;

// The file's bytes moved to `to`, and a link to there left in its place.
void swap_for_link(fs::path const& file, fs::path const& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(file, to);
    fs::remove(file);
    fs::create_symlink(to, file);
}

void set_folder_variable(ProfileSnapshot& s, std::string const& value) {
    edit(s, [&](auto& c) {
        auto* folder = domain::collection::find_folder_mut(c.items, "oc-folder-items");
        ASSERT_TRUE(folder);
        folder->variables = {var("fv", value)};
    });
}

void set_environment_value(ProfileSnapshot& s, std::string const& value) {
    edit(s, [&](auto& c) {
        c.environments.at(0).variables.edit([&](auto& rows) { rows.at(0).value = value; });
    });
}

std::string on_disk(fs::path const& path) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) return "link to " + fs::read_symlink(path).string();
    return fs::exists(path, ec) ? text_of(path) : "(none)";
}

TEST(SwappedForLink, AnEditOfAFileAnotherProgramMadeALinkIsHeldBackAndTold) {
    struct Case {
        char const* what;
        // What the user edits; the file is the one the edit changes.
        char const* file;
        std::function<void(ProfileSnapshot&)> edit;
        // What the other program does, given the linked folder; returns the
        // file outside that the link leads to, if any.
        std::function<std::optional<fs::path>(fs::path const& folder)> swap;
    };
    auto const request_edit = [](char const* path) {
        return [path](ProfileSnapshot& s) { set_url(s, path, "https://x.test/mine"); };
    };
    auto const outside = [](char const* file) {
        return [file](fs::path const& folder) -> std::optional<fs::path> {
            auto const to = folder.parent_path() / "outside" / fs::path(file).filename();
            swap_for_link(folder / file, to);
            return to;
        };
    };
    std::vector<Case> const cases = {
        {"a request file, for a link to a copy outside with the same bytes", "b.yml", request_edit("b.yml"),
         outside("b.yml")},
        {"a request file, for a link to a copy inside the folder with the same bytes", "b.yml",
         request_edit("b.yml"),
         [](fs::path const& folder) -> std::optional<fs::path> {
             swap_for_link(folder / "b.yml", folder / "kept" / "b.txt");
             return folder / "kept" / "b.txt";
         }},
        {"a request file, for a link to another request", "b.yml", request_edit("b.yml"),
         [](fs::path const& folder) -> std::optional<fs::path> {
             fs::remove(folder / "b.yml");
             fs::create_symlink("a.yml", folder / "b.yml");
             return folder / "a.yml";
         }},
        {"a request file, for a link that leads nowhere", "b.yml", request_edit("b.yml"),
         [](fs::path const& folder) -> std::optional<fs::path> {
             fs::remove(folder / "b.yml");
             fs::create_symlink(folder.parent_path() / "nowhere.yml", folder / "b.yml");
             return folder.parent_path() / "nowhere.yml";
         }},
        {"a request's folder, for a link to a copy of it outside", "items/r1.yml",
         request_edit("items/r1.yml"),
         [](fs::path const& folder) -> std::optional<fs::path> {
             auto const away = folder.parent_path() / "outside-items";
             fs::rename(folder / "items", away);
             fs::create_directory_symlink(away, folder / "items");
             return away / "r1.yml";
         }},
        {"the collection file, for a link to a copy outside", "opencollection.yml",
         [](ProfileSnapshot& s) { edit(s, [](auto& c) { c.variables = {var("cv", "mine")}; }); },
         outside("opencollection.yml")},
        {"a folder file, for a link to a copy outside", "items/folder.yml",
         [](ProfileSnapshot& s) { set_folder_variable(s, "mine"); }, outside("items/folder.yml")},
        {"an environment file, for a link to a copy outside", "environments/dev.yml",
         [](ProfileSnapshot& s) { set_environment_value(s, "mine"); }, outside("environments/dev.yml")},
        {"the environments folder, for a link to a copy outside", "environments/dev.yml",
         [](ProfileSnapshot& s) { set_environment_value(s, "mine"); },
         [](fs::path const& folder) -> std::optional<fs::path> {
             auto const away = folder.parent_path() / "outside-environments";
             fs::rename(folder / "environments", away);
             fs::create_directory_symlink(away, folder / "environments");
             return away / "dev.yml";
         }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        MovesProfile p;
        put(p.folder() / "environments/dev.yml", "name: Dev\nvariables:\n  - name: ev\n    value: one\n");
        auto s = p.load();
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), s));
        (void)coordinator::take_held_back(p.root.path());
        (void)coordinator::take_held_back_changes(p.root.path());
        auto const file = p.folder() / c.file;
        auto const led_to = c.swap(p.folder());
        auto const link_before = on_disk(file);
        auto const outside_before = led_to ? on_disk(*led_to) : "";
        c.edit(s);
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), s));
        EXPECT_EQ(coordinator::take_held_back(p.root.path()), std::vector{file});
        EXPECT_EQ(coordinator::take_held_back_changes(p.root.path()), std::vector{file});
        EXPECT_EQ(on_disk(file), link_before);
        if (led_to) {
            EXPECT_EQ(on_disk(*led_to), outside_before);
        }
        // Nothing changed since: held back again, not told again, still untouched.
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), s));
        EXPECT_EQ(coordinator::take_held_back(p.root.path()), std::vector<fs::path>{});
        EXPECT_EQ(coordinator::take_held_back_changes(p.root.path()), std::vector{file});
        if (led_to) {
            EXPECT_EQ(on_disk(*led_to), outside_before);
        }
        EXPECT_EQ(p.leftovers(), std::vector<std::string>{});
    }
}

// Links the user made before the load, which it reads through: an edit is
// written where they lead while they lead there; once another program
// points one elsewhere, even at the same bytes, the edit is held back.
TEST(SwappedForLink, ALinkTheLoadReadIsWrittenThroughUntilItLeadsElsewhere) {
    struct Case {
        char const* what;
        char const* file;
        // The folder or file made a link before the load, to a copy of it.
        char const* linked;
        std::function<void(ProfileSnapshot&, std::string const&)> edit;
    };
    std::vector<Case> const cases = {
        {"the environments folder", "environments/dev.yml", "environments", set_environment_value},
        {"an environment file", "environments/dev.yml", "environments/dev.yml", set_environment_value},
        {"the collection file", "opencollection.yml", "opencollection.yml",
         [](ProfileSnapshot& s, std::string const& v) {
             edit(s, [&](auto& c) { c.variables = {var("cv", v)}; });
         }},
        {"a folder file", "items/folder.yml", "items/folder.yml", set_folder_variable},
        {"the items folder", ".velmor/v.yml", ".velmor",
         [](ProfileSnapshot& s, std::string const& v) { set_url(s, "v.yml", "https://x.test/" + v); }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        MovesProfile p;
        put(p.folder() / "environments/dev.yml", "name: Dev\nvariables:\n  - name: ev\n    value: one\n");
        if (std::string_view(c.linked) == ".velmor")
            put(p.folder() / ".velmor/v.yml", request_text("V", "https://x.test/v", 1));
        auto const link = p.folder() / c.linked;
        auto const shared = p.root.path() / "shared" / fs::path(c.linked).filename();
        fs::create_directories(shared.parent_path());
        fs::rename(link, shared);
        fs::create_symlink(shared, link);
        auto const written = std::string_view(c.file) == c.linked
                                 ? shared
                                 : shared / fs::path(c.file).lexically_relative(c.linked);
        auto s = p.load();
        c.edit(s, "first");
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), s));
        EXPECT_EQ(coordinator::take_held_back(p.root.path()), std::vector<fs::path>{});
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_NE(text_of(written).find("first"), std::string::npos);
        // Another program points the link at a copy elsewhere.
        auto const moved = p.root.path() / "moved" / fs::path(c.linked).filename();
        fs::create_directories(moved.parent_path());
        fs::copy(shared, moved, fs::copy_options::recursive);
        fs::remove(link);
        fs::create_symlink(moved, link);
        auto const before = tree_of(moved.parent_path());
        c.edit(s, "second");
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), s));
        EXPECT_EQ(coordinator::take_held_back(p.root.path()), std::vector{p.folder() / c.file});
        EXPECT_EQ(tree_of(moved.parent_path()), before);
        EXPECT_EQ(text_of(written).find("second"), std::string::npos);
    }
}

// A new request saved into a folder another program replaced by a link to
// one outside is not made there.
TEST(SwappedForLink, ANewRequestIsNotMadeInAFolderThatBecameALink) {
    MovesProfile p;
    auto s = p.load();
    ASSERT_TRUE(coordinator::save_profile(p.root.path(), s));
    (void)coordinator::take_held_back(p.root.path());
    auto const away = p.root.path() / "outside-items";
    fs::rename(p.folder() / "items", away);
    fs::create_directory_symlink(away, p.folder() / "items");
    auto const before = tree_of(away);
    edit(s, [](auto& c) {
        auto* folder = domain::collection::find_folder_mut(c.items, "oc-folder-items");
        ASSERT_TRUE(folder);
        domain::request::RequestState r;
        r.url = "https://x.test/new";
        folder->children.emplace_back(saved("oc-items/new.yml", "New", r));
    });
    ASSERT_TRUE(coordinator::save_profile(p.root.path(), s));
    EXPECT_EQ(tree_of(away), before);
    EXPECT_EQ(coordinator::take_held_back(p.root.path()), std::vector{p.folder() / "items/new.yml"});
}

// Takes the hook away again whatever the test does.
struct OperationHook {
    explicit OperationHook(std::function<void()> hook) { root::set_file_operation_hook(std::move(hook)); }
    ~OperationHook() { root::set_file_operation_hook({}); }
};

// The folder is moved out and a link left in its place once the save's new
// text waits beside the file, in the folder it had opened: the text does
// not go in there, and the edit is held back and told.
TEST(SwappedForLink, AFolderMovedOutForALinkWhileTheSaveWritesIsNotWrittenThrough) {
    MovesProfile p;
    auto s = p.load();
    set_url(s, "items/r1.yml", "https://x.test/mine");
    auto const file = p.folder() / "items/r1.yml";
    auto const away = p.root.path() / "outside-items";
    auto const before = text_of(file);
    bool moved = false;
    OperationHook hook([&] {
        if (moved) return;
        std::error_code ec;
        for (auto const& e : fs::directory_iterator(p.folder() / "items", ec))
            if (e.path().filename().native().starts_with(".r1.yml.tmp-")) moved = true;
        if (!moved) return;
        fs::rename(p.folder() / "items", away);
        fs::create_directory_symlink(away, p.folder() / "items");
    });
    (void)coordinator::take_held_back(p.root.path());
    (void)coordinator::save_profile(p.root.path(), s);
    ASSERT_TRUE(moved) << "the save never wrote the file";
    EXPECT_EQ(text_of(away / "r1.yml"), before);
    EXPECT_EQ(coordinator::take_held_back(p.root.path()), std::vector{file});
    for (auto const& e : fs::directory_iterator(away))
        EXPECT_EQ(e.path().filename().native().find(".tmp-"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace app::storage
