// The permissions of a linked collection's request file through a save of an
// edit to it: a private file stays private, a group-writable or executable
// one (as git may keep it) stays so, and a read-only one is not written
// over; the save says so, naming the file, and nothing of the edit is lost
// for the next save. Files a folder rename moves keep their modes and texts
// at their new place. A linked file that is a symbolic link stays one. An
// edited file keeps the way its lines end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/storage/coordinator/save_notices.h"
#include "app/storage/coordinator/seen_files.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/atomic_write.h"
#include "domain/collection/tree.h"
#include "linked_moves.h"
#include "support/text_edits.h"

namespace app::storage {
namespace {

using namespace write_testing;
using domain::collection::RequestCollection;

std::string request_text(std::string const& name, std::string const& url) {
    return "info:\n  name: " + name + "\n  type: http\n  seq: 1\nhttp:\n  method: GET\n  url: " + url + "\n";
}

mode_t mode_of(fs::path const& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

void set_url(ProfileSnapshot& s, std::string const& url) {
    auto list = *s.collections;
    for (auto& item : list.front().items)
        if (auto* r = item.request(); r && r->name == "A") r->request.url = url;
    s.collections = shared_collections(std::move(list));
}

TEST(SavedFileModes, AnEditedRequestFileKeepsItsModeAndAReadOnlyOneIsRefused) {
    struct Case {
        mode_t mode;
        bool written;
    } const cases[] = {{0600, true}, {0664, true}, {0755, true}, {0444, false}};
    for (auto const& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::oct << c.mode);
        LinkedFolderProfile p;
        auto const file = p.folder() / "a.yml";
        put(p.folder() / "opencollection.yml", "opencollection: 1.0.0\ninfo:\n  name: Orders\n");
        put(file, request_text("A", "https://x.test/a"));
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        auto loaded = p.load();
        ASSERT_EQ(loaded.collections->size(), 1u);
        set_url(loaded, "https://x.test/a-edited");
        (void)coordinator::take_save_notice(p.root.path());
        auto const saved = coordinator::save_profile(p.root.path(), loaded);
        EXPECT_EQ(saved.has_value(), c.written);
        EXPECT_EQ(mode_of(file), c.mode);
        EXPECT_EQ(text_of(file).find("a-edited") != std::string::npos, c.written) << text_of(file);
        auto const notice = coordinator::take_save_notice(p.root.path());
        if (c.written) {
            EXPECT_FALSE(notice) << notice->text;
            continue;
        }
        ASSERT_TRUE(notice);
        EXPECT_TRUE(notice->failed);
        EXPECT_NE(notice->text.find(file.string() + ": " + std::string(root::kReadOnlyFile)),
                  std::string::npos)
            << notice->text;
        // Made writable again, the next save of the same edit writes it, and
        // the file keeps the mode it has then.
        ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));
        EXPECT_NE(text_of(file).find("a-edited"), std::string::npos) << text_of(file);
        EXPECT_EQ(mode_of(file), 0644u);
    }
}

// A collection, folder or environment file that is a symbolic link to a file elsewhere (kept in
// one place for several collections): an edit is written where the link
// leads and the link stays a link, through a second edit too, and a save
// with nothing changed leaves the file alone.
TEST(SavedFileModes, AFileThatIsALinkIsWrittenWhereItLeads) {
    struct Case {
        char const* file;
        std::function<void(RequestCollection&, std::string const&)> edit;
    };
    std::vector<Case> const cases = {
        {"environments/dev.yml",
         [](RequestCollection& c, std::string const& v) {
             c.environments.at(0).variables.edit([&](auto& rows) { rows.at(0).value = v; });
         }},
        {"opencollection.yml",
         [](RequestCollection& c, std::string const& v) {
             c.variables.edit([&](auto& rows) { rows.at(0).value = v; });
         }},
        {"admin/folder.yml", [](RequestCollection& c,
                                std::string const& v) { c.items.at(1).folder()->variables.at(0).value = v; }},
    };
    for (auto const& k : cases) {
        SCOPED_TRACE(k.file);
        LinkedFolderProfile p;
        put(p.folder() / "opencollection.yml",
            "opencollection: 1.0.0\ninfo:\n  name: Orders\nvariables:\n  - name: cv\n    value: one\n");
        put(p.folder() / "a.yml", request_text("A", "https://x.test/a"));
        put(p.folder() / "environments/dev.yml", "name: Dev\nvariables:\n  - name: ev\n    value: one\n");
        put(p.folder() / "admin/folder.yml",
            "info:\n  name: Admin\n  type: folder\n  seq: 2\nvariables:\n  - name: fv\n    value: one\n");
        put(p.folder() / "admin/b.yml", request_text("B", "https://x.test/b"));
        auto const link = p.folder() / k.file;
        auto const shared = p.root.path() / "shared" / "kept.yml";
        put(shared, text_of(link));
        fs::remove(link);
        fs::create_symlink(shared, link);

        auto loaded = p.load();
        ASSERT_EQ(loaded.collections->size(), 1u);
        for (std::string const value : {"first-edit", "second-edit"}) {
            auto list = *loaded.collections;
            k.edit(list.front(), value);
            loaded.collections = shared_collections(std::move(list));
            ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));
            EXPECT_TRUE(fs::is_symlink(link)) << value;
            EXPECT_NE(text_of(shared).find(value), std::string::npos) << text_of(shared);
            EXPECT_EQ(coordinator::take_held_back(p.root.path()), std::vector<fs::path>{});
        }
        auto const written = fs::last_write_time(shared);
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));
        EXPECT_EQ(fs::last_write_time(shared), written);
        EXPECT_TRUE(fs::is_symlink(link));
    }
}

TEST(SavedLineEnds, AnEditedRequestFileKeepsItsLineEnds) {
    // Hand-written, with a comment, so a rewrite from scratch would show.
    std::string const before =
        "# kept by hand\ninfo:\n  name: A\n  type: http\n  seq: 1\nhttp:\n  method: GET\n  url: "
        "https://x.test/a\n";
    std::string const after =
        "# kept by hand\ninfo:\n  name: A\n  type: http\n  seq: 1\nhttp:\n  method: GET\n  url: "
        "https://x.test/a-edited\n";
    struct Case {
        char const* what;
        std::string_view end;
        bool last_end;
    } const cases[] = {
        {"LF", "\n", true},
        {"CR LF", "\r\n", true},
        {"LF, no line end after the last line", "\n", false},
        {"CR LF, no line end after the last line", "\r\n", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        LinkedFolderProfile p;
        auto const file = p.folder() / "a.yml";
        put(p.folder() / "opencollection.yml", "opencollection: 1.0.0\ninfo:\n  name: Orders\n");
        put(file, test_support::with_line_ends(before, c.end, c.last_end));
        auto loaded = p.load();
        ASSERT_EQ(loaded.collections->size(), 1u);
        set_url(loaded, "https://x.test/a-edited");
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));
        EXPECT_EQ(text_of(file), test_support::with_line_ends(after, c.end, c.last_end));
    }
}

TEST(SavedFileModes, FilesAFolderRenameMovesKeepTheirModesAndTexts) {
    struct Rename {
        std::string from, to, name;
        // Saved before the next rename.
        bool saved;
    };
    struct Case {
        char const* name;
        std::vector<Rename> renames;
        // Where the files of "users" end up, below the collection folder.
        std::string lands;
    };
    Case const cases[] = {
        {"one rename", {{"users", "people", "People", true}}, "people"},
        {"two renames in one save",
         {{"users", "people", "People", false}, {"people", "staff", "Staff", true}},
         "staff"},
        {"two renames, each saved",
         {{"users", "people", "People", true}, {"people", "staff", "Staff", true}},
         "staff"},
        {"the folder above renamed", {{"team", "crew", "Crew", true}}, "crew/users"},
    };
    struct File {
        char const* name;
        mode_t mode;
    };
    File const files[] = {{"a.yml", 0755}, {"b.yml", 0600}, {"folder.yml", 0640}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        LinkedFolderProfile p;
        bool const nested = c.renames.front().from == "team";
        auto const users = nested ? p.folder() / "team" / "users" : p.folder() / "users";
        put(p.folder() / "opencollection.yml", "opencollection: 1.0.0\ninfo:\n  name: Orders\n");
        if (nested) put(p.folder() / "team" / "folder.yml", "info:\n  name: Team\n");
        // Hand-written: a save that wrote them afresh would lay them out otherwise.
        put(users / "folder.yml", "info:\n  name: Users # the team\n");
        put(users / "a.yml", "# kept by hand\n" + request_text("A", "https://x.test/a"));
        put(users / "b.yml", request_text("B", "https://x.test/b") + "docs: private\n");
        std::map<std::string, std::string> before;
        for (auto const& f : files) {
            ASSERT_EQ(::chmod((users / f.name).c_str(), f.mode), 0) << f.name;
            before[f.name] = text_of(users / f.name);
        }
        auto loaded = p.load();
        ASSERT_EQ(loaded.collections->size(), 1u);
        for (auto const& r : c.renames) {
            rename_folder(loaded, r.from, r.to, r.name);
            if (r.saved) {
                ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));
            }
        }
        auto const lands = p.folder() / c.lands;
        for (auto const& f : files) {
            SCOPED_TRACE(f.name);
            EXPECT_FALSE(fs::exists(users / f.name));
            EXPECT_EQ(mode_of(lands / f.name), f.mode);
            // The renamed folder's own file changes by its name alone.
            auto const renamed = std::string_view(f.name) == "folder.yml" && !nested;
            auto const expected =
                renamed ? "info:\n  name: " + c.renames.back().name + " # the team\n" : before[f.name];
            EXPECT_EQ(text_of(lands / f.name), expected);
        }
    }
}

}  // namespace
}  // namespace app::storage
