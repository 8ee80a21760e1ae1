// A collection whose folder is a link the user chose (the workspace names
// the link, not the folder it leads to): each change from the sidebar and
// the request page acts on the folder the link leads to, through the real
// writer, and a restart's load finds it so, under the same link; also after
// a read of the folder in between ("Reload from Disk"). A removal the disk
// refuses is said to have failed, never to be done.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/library/library_actions.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/startup/app_tasks.h"
#include "app/storage/fault_support.h"
#include "domain/collection/tree.h"
#include "restart_support.h"

namespace app::startup::through_link {
namespace {

using namespace testing;
using domain::collection::RequestCollection;
using storage::fault_testing::InjectedFault;

constexpr char kId[] = "small";

void put_request(fs::path const& file, std::string const& name, int seq) {
    put_file(file, "info:\n  name: " + name + "\n  type: http\n  seq: " + std::to_string(seq) +
                       "\nhttp:\n  method: GET\n  url: https://api.test/" + name + "\n");
}

std::string text_of(fs::path const& path) {
    std::ifstream in(path);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// "real/Small" with a folder "f" of two requests and a request "top" beside
// it, linked to the workspace through "Small.link".
struct LinkedThroughLink {
    TempDir root;
    fs::path real = root.path() / "real" / "Small";
    fs::path link = root.path() / "Small.link";
    LinkedThroughLink() {
        put_file(real / "opencollection.yml", "opencollection: \"1.0.0\"\ninfo:\n  name: Small\n");
        put_file(real / "f" / "folder.yml", "info:\n  name: f\n  type: folder\n  seq: 1\n");
        put_request(real / "f" / "a.yml", "a", 1);
        put_request(real / "f" / "b.yml", "b", 2);
        put_request(real / "top.yml", "top", 3);
        fs::create_directory_symlink(real, link);
        put_profile(
            root.path(), true,
            R"({"id": ")" + std::string(kId) + R"(", "path": ")" + link.string() + R"(", "order": 1})");
    }
    // The request files and folder files of the real folder, relative to it.
    std::set<std::string> files() const {
        std::set<std::string> out;
        for (auto const& e : fs::recursive_directory_iterator(real))
            if (e.is_regular_file() && e.path().extension() == ".yml")
                out.insert(e.path().lexically_relative(real).generic_string());
        return out;
    }
};

RequestCollection const* small(Start& s) {
    for (auto const& c : s.get().profile.collection_list())
        if (c.id == kId) return &c;
    return nullptr;
}

std::string folder_id(Start& s, std::string const& name) {
    if (auto const* c = small(s))
        for (auto const& item : c->items)
            if (auto const* f = item.folder(); f && f->name == name) return f->id;
    return "";
}

std::string request_id(Start& s, std::string const& name) {
    if (auto const* c = small(s))
        for (auto const* r : domain::collection::collect_requests(c->items))
            if (r->name == name) return r->id;
    return "";
}

// Folder names and request names of the collection, as "f/a" for a request
// in a folder.
std::set<std::string> names(RequestCollection const& c) {
    std::set<std::string> out;
    for (auto const& item : c.items) {
        if (auto const* f = item.folder()) {
            out.insert(f->name + "/");
            for (auto const* r : domain::collection::collect_requests(f->children))
                out.insert(f->name + "/" + r->name);
        } else {
            out.insert(item.request()->name);
        }
    }
    return out;
}

using Act = void (*)(Start&);

void rename_folder(Start& s) {
    auto const id = folder_id(s, "f");
    ASSERT_FALSE(id.empty());
    s.update([&](VelmorApp& v) {
        library::begin_rename_folder(v, kId, id);
        v.boxes.folder_rename = "Renamed";
        library::commit_folder_rename(v);
        EXPECT_EQ(v.status.text, "Renamed folder: Renamed");
    });
}

void delete_request(Start& s) {
    auto const id = request_id(s, "top");
    ASSERT_FALSE(id.empty());
    s.update([&](VelmorApp& v) { library::remove_request_from_collection(v, kId, id); });
}

void delete_folder(Start& s) {
    auto const id = folder_id(s, "f");
    ASSERT_FALSE(id.empty());
    s.update([&](VelmorApp& v) {
        library::delete_folder(v, kId, id);
        EXPECT_EQ(v.status.text, "Deleted folder");
    });
}

void rename_request(Start& s) {
    auto const id = request_id(s, "top");
    ASSERT_FALSE(id.empty());
    s.update([&](VelmorApp& v) {
        library::begin_rename_request(v, kId, id);
        v.boxes.request_rename = "Top Renamed";
        library::commit_request_rename(v);
        EXPECT_EQ(v.status.text, "Renamed request: Top Renamed");
    });
}

// As a person does: the request opened in a tab, its URL edited, Ctrl+S.
void edit_request(Start& s) {
    auto const id = request_id(s, "top");
    ASSERT_FALSE(id.empty());
    s.update([&](VelmorApp& v) {
        library::load_request_into_active_tab(v, kId, id);
        v.active_tab_mut().request.url = "https://api.test/edited";
        v.save_request_to_collection();
    });
}

TEST(startup_linked_through_link, EachChangeActsOnTheFolderTheLinkLeadsToAndARestartFindsIt) {
    struct Case {
        char const* name;
        Act act;
        std::set<std::string> files;
        std::set<std::string> names;
        // Of "top.yml" after the change, when it is there.
        char const* top_holds = "";
    };
    Case const cases[] = {
        {"rename folder",
         rename_folder,
         {"opencollection.yml", "renamed/folder.yml", "renamed/a.yml", "renamed/b.yml", "top.yml"},
         {"Renamed/", "Renamed/a", "Renamed/b", "top"}},
        {"delete request",
         delete_request,
         {"opencollection.yml", "f/folder.yml", "f/a.yml", "f/b.yml"},
         {"f/", "f/a", "f/b"}},
        {"delete folder", delete_folder, {"opencollection.yml", "top.yml"}, {"top"}},
        {"rename request",
         rename_request,
         {"opencollection.yml", "f/folder.yml", "f/a.yml", "f/b.yml", "top.yml"},
         {"f/", "f/a", "f/b", "Top Renamed"},
         "name: Top Renamed"},
        {"edit request",
         edit_request,
         {"opencollection.yml", "f/folder.yml", "f/a.yml", "f/b.yml", "top.yml"},
         {"f/", "f/a", "f/b", "top"},
         "https://api.test/edited"},
    };
    for (auto const& c : cases) {
        for (bool const read_first : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (read_first ? ", after Reload from Disk" : ""));
            LinkedThroughLink dir;
            {
                Start s(dir.root.path());
                ASSERT_NE(small(s), nullptr);
                ASSERT_EQ(names(*small(s)), (std::set<std::string>{"f/", "f/a", "f/b", "top"}));
                if (read_first)
                    s.update([](VelmorApp& v) { linked_watcher::reload_collection_from_disk(v, kId); });
                c.act(s);
                s.writer->flush();
                s.update([](VelmorApp& v) { (void)maintenance_step(v, platform::ui::Duration{}); });
                EXPECT_FALSE(s.get().status.is_error) << s.get().status.text;
                ASSERT_NE(small(s), nullptr);
                EXPECT_EQ(small(s)->source_folder, dir.link)
                    << "the collection took another spelling of its folder";
                EXPECT_EQ(dir.files(), c.files);
                if (*c.top_holds) {
                    EXPECT_NE(text_of(dir.real / "top.yml").find(c.top_holds), std::string::npos);
                }
            }
            Start again(dir.root.path());
            auto const* loaded = small(again);
            ASSERT_NE(loaded, nullptr);
            EXPECT_FALSE(loaded->unreachable);
            EXPECT_EQ(loaded->source_folder, dir.link);
            EXPECT_EQ(names(*loaded), c.names);
            EXPECT_EQ(dir.files(), c.files) << "the restart changed the folder";
        }
    }
}

// The disk refuses the removal: the window says the save failed, and the
// file stays.
TEST(startup_linked_through_link, ARemovalTheDiskRefusesIsNotSaidToBeDone) {
    LinkedThroughLink dir;
    Start s(dir.root.path());
    ASSERT_NE(small(s), nullptr);
    InjectedFault refusing(1, EACCES, true, "/Small.link/");
    delete_request(s);
    EXPECT_EQ(s.get().status.text, "Removed request from collection: Small");
    s.writer->flush();
    s.update([](VelmorApp& v) { (void)maintenance_step(v, platform::ui::Duration{}); });
    EXPECT_TRUE(s.get().status.is_error) << s.get().status.text;
    EXPECT_EQ(s.get().status.text.rfind("Could not save: ", 0), 0u) << s.get().status.text;
    EXPECT_TRUE(fs::exists(dir.real / "top.yml"));
}

}  // namespace
}  // namespace app::startup::through_link
