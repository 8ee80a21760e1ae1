// Saves whose disk refuses one file operation (no right, read-only, full):
// for every operation of the save in turn, the next load has every request
// whole from one of the two saves and none twice, a save that says it
// succeeded wrote all of the new one, and saving the new state again once
// the disk takes it again leaves exactly that.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/import/merge.h"
#include "app/startup/collection_load.h"
#include "app/storage/coordinator/save_notices.h"
#include "app/storage/coordinator/storage_writer.h"
#include "crash_support.h"
#include "fault_support.h"
#include "load_support.h"
#include "write_support.h"

namespace app::storage {
namespace {

using namespace write_testing;
using domain::collection::CollectionFolder;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using fault_testing::InjectedFault;

// One record as a load shows it: where it sits and what it holds. Ids change
// when a collection moves into a folder of its own and names when a request
// is renamed, so a folder is known by its name and a request by its token.
using Records = std::map<std::string, std::string>;

std::string secrets_of(std::vector<domain::request::EnvVar> const& vars) {
    std::string out;
    for (auto const& v : vars) out += v.key + "=" + v.value + ";";
    return out;
}

void add_items(Records& out, std::string const& parent, std::vector<CollectionItem> const& items) {
    for (auto const& item : items) {
        if (auto const* f = item.folder()) {
            out["folder " + f->name] = parent + " | " + secrets_of(f->variables);
            add_items(out, f->name, f->children);
        } else {
            auto const& r = item.request()->request;
            out["request " + r.auth.token] = parent + " | " + item.request()->name + " " + r.url;
        }
    }
}

// The records of collection c1, and how many collections have that id.
struct Loaded {
    Records records;
    int copies = 0;
    std::string errors;
};

Records records_of(RequestCollection const& c) {
    Records out;
    out["collection"] = c.name + " | " + secrets_of(c.variables.to_vector());
    add_items(out, "", c.items);
    return out;
}

Loaded load(fs::path const& root) {
    tree_read::LoadErrors errors;
    auto s = load_testing::load_for_save(root, errors);
    Loaded out;
    out.errors = tree_read::load_errors_message(errors).value_or("");
    for (auto const& c : *s.collections) {
        if (c.id != "c1") continue;
        ++out.copies;
        out.records = records_of(c);
    }
    return out;
}

// What breaks "each record whole from one of the two saves, none lost".
std::vector<std::string> faults(Records const& loaded, Records const& before, Records const& after) {
    std::vector<std::string> out;
    std::set<std::string> keys;
    for (auto const* r : {&loaded, &before, &after})
        for (auto const& [key, value] : *r) keys.insert(key);
    for (auto const& key : keys) {
        auto const got = loaded.find(key);
        auto const a = before.find(key), b = after.find(key);
        if (got == loaded.end()) {
            if (a != before.end() && b != after.end()) out.push_back(key + " lost");
            continue;
        }
        bool const old_one = a != before.end() && a->second == got->second;
        bool const new_one = b != after.end() && b->second == got->second;
        if (!old_one && !new_one) out.push_back(key + " mixed: " + got->second);
    }
    return out;
}

domain::request::RequestState request(std::string const& url, std::string const& token) {
    auto r = request_with_secrets(token);
    r.url = url;
    return r;
}

// "Small" kept in the profile: requests at its root and in a folder, with
// secrets on the collection, the folder and each request.
RequestCollection small_collection(int requests) {
    RequestCollection c;
    c.id = "c1";
    c.name = "Small";
    c.variables = {var("collection_key", "C-a", true)};
    CollectionFolder users;
    users.id = "f1";
    users.name = "Users";
    users.variables = {var("folder_key", "F-a", true)};
    users.seq = requests;
    for (int i = 0; i < requests; ++i) {
        auto const n = std::to_string(i);
        auto r = saved("r" + n, "Request " + n, request("https://small.test/" + n, "T" + n), i);
        if (i % 2)
            users.children.emplace_back(std::move(r));
        else
            c.items.emplace_back(std::move(r));
    }
    c.items.emplace_back(std::move(users));
    return c;
}

ProfileSnapshot snapshot_of(RequestCollection c) {
    ProfileSnapshot s;
    s.workspaces = {{"w1", "Work"}};
    s.active_workspace = "w1";
    s.collections = shared_collections(std::vector{std::move(c)});
    return s;
}

// As a start-up's move does: path ids, a folder of its own.
RequestCollection moved(RequestCollection c, fs::path const& root) {
    import::build_item_tree(c.items, "");
    c.set_identity(c.id, root / "linked-collections" / "Small");
    return c;
}

void edit_url(std::vector<CollectionItem>& items, std::string const& name, std::string const& url) {
    for (auto& item : items) {
        if (auto* f = item.folder())
            edit_url(f->children, name, url);
        else if (item.request()->name == name)
            item.request()->request.url = url;
    }
}

void rename(std::vector<CollectionItem>& items, int every) {
    int n = 0;
    for (auto& item : items) {
        if (auto* f = item.folder())
            rename(f->children, every);
        else if (n++ % every == 0)
            item.request()->name += " renamed";
    }
}

// The profile files of the collection's profile copy still on disk.
std::vector<std::string> profile_copy_files(fs::path const& root) {
    std::vector<std::string> out;
    for (auto const& [path, bytes] : tree_of(root::collections_dir(root, "w1")))
        if (path.ends_with(".yml")) out.push_back(path);
    return out;
}

struct Scenario {
    char const* what;
    ProfileSnapshot (*first)(fs::path const& root);
    ProfileSnapshot (*second)(fs::path const& root);
    // The second save keeps nothing of the profile copy.
    bool moves;
};

ProfileSnapshot kept_in_profile(fs::path const&) { return snapshot_of(small_collection(6)); }

RequestCollection moved_and_edited_collection(fs::path const& root) {
    auto c = moved(small_collection(6), root);
    edit_url(c.items, "Request 2", "https://small.test/2/v2");
    return c;
}

ProfileSnapshot moved_and_edited(fs::path const& root) {
    return snapshot_of(moved_and_edited_collection(root));
}

ProfileSnapshot renamed_and_edited(fs::path const&) {
    auto c = small_collection(12);
    rename(c.items, 3);
    edit_url(c.items, "Request 4", "https://small.test/4/v2");
    return snapshot_of(std::move(c));
}

ProfileSnapshot twelve_in_profile(fs::path const&) { return snapshot_of(small_collection(12)); }

constexpr Scenario kScenarios[] = {
    {"first save moves the collection to linked-collections", kept_in_profile, moved_and_edited, true},
    {"save renames every third request", twelve_in_profile, renamed_and_edited, false},
};

TEST(FaultSave, AFailedOperationAtAnyStepLosesNoRequestAndTheNextSaveHeals) {
    for (auto const& scenario : kScenarios) {
        int operations = 0;
        {
            DataRoot root(true);
            ASSERT_TRUE(coordinator::save_profile(root.path(), scenario.first(root.path())));
            InjectedFault counting(0, 0);
            ASSERT_TRUE(coordinator::save_profile(root.path(), scenario.second(root.path())));
            operations = counting.operations();
        }
        ASSERT_GT(operations, 10) << scenario.what;
        for (auto const& kind : fault_testing::kFaultKinds) {
            for (int n = 1; n <= operations; ++n) {
                SCOPED_TRACE(std::string(scenario.what) + ", " + kind.name + " at operation " +
                             std::to_string(n));
                DataRoot root(true);
                auto const first = scenario.first(root.path());
                auto const second = scenario.second(root.path());
                auto const before = records_of(first.collections->front());
                auto const after = records_of(second.collections->front());
                ASSERT_TRUE(coordinator::save_profile(root.path(), first));
                bool saved = false;
                std::string failed;
                {
                    InjectedFault fault(n, kind.error);
                    saved = coordinator::save_profile(root.path(), second).has_value();
                    failed = fault.failed();
                }
                SCOPED_TRACE("failed: " + failed);
                auto const loaded = load(root.path());
                EXPECT_EQ(loaded.copies, 1);
                EXPECT_EQ(faults(loaded.records, before, after), std::vector<std::string>{});
                if (saved) {
                    EXPECT_EQ(loaded.records, after);
                    if (scenario.moves) {
                        EXPECT_EQ(profile_copy_files(root.path()), std::vector<std::string>{});
                    }
                }
                // The window's writer saves its state again; the disk now takes it.
                ASSERT_TRUE(coordinator::save_profile(root.path(), second));
                auto const healed = load(root.path());
                EXPECT_EQ(healed.copies, 1);
                EXPECT_EQ(healed.records, after);
                EXPECT_EQ(healed.errors, "");
                if (scenario.moves) {
                    EXPECT_EQ(profile_copy_files(root.path()), std::vector<std::string>{});
                }
            }
        }
    }
}

// Power lost after any operation of the move: one copy of the collection
// loads, whole, and the next save finishes the move.
TEST(FaultSave, AMoveKilledAtAnyStepLoadsOneWholeCopy) {
    int operations = 0;
    {
        DataRoot root(true);
        ASSERT_TRUE(coordinator::save_profile(root.path(), kept_in_profile(root.path())));
        operations = crash_testing::file_operations_of_save(root.path(), moved_and_edited(root.path()));
    }
    ASSERT_GT(operations, 10);
    for (int n = 1; n <= operations; ++n) {
        SCOPED_TRACE("killed after operation " + std::to_string(n));
        DataRoot root(true);
        auto const first = kept_in_profile(root.path());
        auto const second = moved_and_edited(root.path());
        ASSERT_TRUE(coordinator::save_profile(root.path(), first));
        ASSERT_TRUE(crash_testing::killed_at(root.path(), second, n));
        auto const loaded = load(root.path());
        EXPECT_EQ(loaded.copies, 1);
        EXPECT_EQ(faults(loaded.records, records_of(first.collections->front()),
                         records_of(second.collections->front())),
                  std::vector<std::string>{});
        ASSERT_TRUE(coordinator::save_profile(root.path(), second));
        auto const healed = load(root.path());
        EXPECT_EQ(healed.copies, 1);
        EXPECT_EQ(healed.records, records_of(second.collections->front()));
        EXPECT_EQ(profile_copy_files(root.path()), std::vector<std::string>{});
    }
}

// "linked-collections" that takes no file (no right, read-only) or fills up
// after a few: the save says so, the profile keeps its copy and the
// workspace document does not name the folder, and no half folder is left
// to push the next start's move to another name. (A blank name reads back
// as the file's and moves: see the blank-name start tests.)
TEST(FaultSave, AMoveIntoAFolderThatTakesNothingKeepsTheProfileCopy) {
    struct Case {
        char const* what;
        int error;
        int from;
    };
    for (auto const& c : {Case{"no right", EACCES, 1}, Case{"read-only", EROFS, 1},
                          Case{"full after a few files", ENOSPC, 6}}) {
        SCOPED_TRACE(c.what);
        DataRoot root(true);
        auto const first = kept_in_profile(root.path());
        ASSERT_TRUE(coordinator::save_profile(root.path(), first));
        auto const copy = profile_copy_files(root.path());
        platform::Result<void> saved;
        {
            InjectedFault fault(c.from, c.error, true, "/linked-collections/");
            saved = coordinator::save_profile(root.path(), moved_and_edited(root.path()));
        }
        ASSERT_FALSE(saved);
        EXPECT_NE(saved.error().message.find("linked-collections"), std::string::npos)
            << saved.error().message;
        EXPECT_EQ(profile_copy_files(root.path()), copy);
        EXPECT_EQ(text_of(root::workspace_document_file(root.path(), "w1")).find("linked-collections"),
                  std::string::npos);
        EXPECT_EQ(tree_of(root.path() / "linked-collections"), (std::map<std::string, std::string>{}));
        // The next start loads the profile copy, which moves again.
        auto const loaded = load(root.path());
        EXPECT_EQ(loaded.copies, 1);
        EXPECT_EQ(loaded.records, records_of(first.collections->front()));
        EXPECT_EQ(loaded.errors, "");
    }
}

// The window learns of a save the disk refused, and of the first that goes
// through after it, once each; a quit asks for as long as the refusal
// stands, shown or not.
TEST(FaultSave, TheWindowIsToldOfAFailedSaveAndOfTheOneThatHeals) {
    DataRoot root(true);
    ASSERT_TRUE(coordinator::save_profile(root.path(), kept_in_profile(root.path())));
    EXPECT_EQ(coordinator::take_save_notice(root.path()), std::nullopt);
    EXPECT_FALSE(coordinator::last_save_failed(root.path()));
    {
        InjectedFault fault(1, EACCES, true, "/linked-collections/");
        ASSERT_FALSE(coordinator::save_profile(root.path(), moved_and_edited(root.path())));
    }
    auto const failed = coordinator::take_save_notice(root.path());
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->failed);
    EXPECT_TRUE(failed->text.starts_with(coordinator::kSaveFailedNotice)) << failed->text;
    EXPECT_NE(failed->text.find((root.path() / "linked-collections").string()), std::string::npos)
        << failed->text;
    EXPECT_NE(failed->text.find("Permission denied"), std::string::npos) << failed->text;
    EXPECT_EQ(coordinator::take_save_notice(root.path()), std::nullopt);
    EXPECT_TRUE(coordinator::last_save_failed(root.path()));

    ASSERT_TRUE(coordinator::save_profile(root.path(), moved_and_edited(root.path())));
    auto const healed = coordinator::take_save_notice(root.path());
    ASSERT_TRUE(healed);
    EXPECT_FALSE(healed->failed);
    EXPECT_EQ(healed->text, coordinator::kSavedAgainNotice);
    EXPECT_FALSE(coordinator::last_save_failed(root.path()));
    ASSERT_TRUE(coordinator::save_profile(root.path(), moved_and_edited(root.path())));
    EXPECT_EQ(coordinator::take_save_notice(root.path()), std::nullopt);
}

// A workspace document that names the collection's folder while its profile
// copy is still there (a move cut short, or a document an older build wrote
// before the folder): the start shows the collection once, from the folder
// while it opens, else whole from the profile copy; the next save settles it.
TEST(FaultSave, AStartShowsACollectionOnceBesideItsProfileCopy) {
    for (bool const folder_there : {false, true}) {
        SCOPED_TRACE(folder_there ? "the folder opens" : "the folder is missing");
        DataRoot root(true);
        auto const first = kept_in_profile(root.path());
        ASSERT_TRUE(coordinator::save_profile(root.path(), first));
        auto const folder = root.path() / "linked-collections" / "Small";
        load_testing::put_workspace(root.path(), "work--w1", "w1", 1000, 1,
                                    R"({"id": "c1", "path": ")" + folder.string() + R"(", "order": 1000})");
        if (folder_there) {
            put(folder / "opencollection.yml", "opencollection: 1.0.0\ninfo:\n  name: Small\n");
            put(folder / "only.yml", "info:\n  name: Only\n  type: http\nhttp:\n  method: GET\n  url: x\n");
        }
        auto const headers = startup::load_collection_headers(root.path(), "w1");
        EXPECT_EQ(std::count_if(headers.collections.begin(), headers.collections.end(),
                                [](auto const& c) { return c.id == "c1"; }),
                  1);
        tree_read::LoadErrors errors;
        auto loaded = load_testing::load_for_save(root.path(), errors);
        auto const shown = load(root.path());
        EXPECT_EQ(shown.copies, 1);
        if (!folder_there) {
            EXPECT_EQ(shown.records, records_of(first.collections->front()));
            continue;
        }
        EXPECT_EQ(shown.records.count("request T0"), 0u);
        ASSERT_TRUE(coordinator::save_profile(root.path(), loaded));
        EXPECT_EQ(profile_copy_files(root.path()), std::vector<std::string>{});
        EXPECT_EQ(load(root.path()).copies, 1);
    }
}

// A collection whose folder the save makes (a new one, an import): the
// workspace document names the folder only once the collection is in it.
TEST(FaultSave, AFolderTheSaveMakesIsNamedOnlyOnceItHoldsTheCollection) {
    for (bool const refused : {true, false}) {
        SCOPED_TRACE(refused ? "the folder takes nothing" : "the folder takes it");
        DataRoot root(true);
        auto const snapshot = moved_and_edited(root.path());
        platform::Result<void> saved;
        {
            InjectedFault fault(refused ? 1 : 0, ENOSPC, true, "/linked-collections/");
            saved = coordinator::save_profile(root.path(), snapshot);
        }
        EXPECT_EQ(saved.has_value(), !refused);
        auto const named =
            text_of(root::workspace_document_file(root.path(), "w1")).find("linked-collections");
        EXPECT_EQ(named != std::string::npos, !refused);
        auto const shown = load(root.path());
        EXPECT_EQ(shown.errors, "");
        EXPECT_EQ(shown.copies, refused ? 0 : 1);
    }
}

// An import the disk cuts short at any step, saved again while the disk
// stays full (the next change, the quit): a start finds it whole or not at
// all, never a part that looks complete, and the save once the disk takes
// it again writes all of it.
TEST(FaultSave, AnImportCutShortNeverLoadsAsPartOfItself) {
    struct Case {
        char const* name;
        // Where the import goes: a folder of its own, or the profile when
        // that folder could not be made.
        bool own_folder;
        char const* disk;
    };
    for (auto const& c : {Case{"in a folder of its own", true, "/imported-collections/"},
                          Case{"kept in the profile", false, "/collections/"}}) {
        SCOPED_TRACE(c.name);
        auto const imported = [&](fs::path const& root) {
            auto collection = small_collection(140);
            if (c.own_folder) {
                import::build_item_tree(collection.items, "");
                collection.set_identity(collection.id, root / "imported-collections" / "Small");
            }
            return snapshot_of(std::move(collection));
        };
        int operations = 0;
        {
            DataRoot root(true);
            InjectedFault counting(0, 0, false, c.disk);
            ASSERT_TRUE(coordinator::save_profile(root.path(), imported(root.path())));
            operations = counting.operations();
        }
        ASSERT_GT(operations, 140);
        auto const whole = records_of(imported("/").collections->front()).size();
        for (int n = 1; n <= operations; n += 7) {
            SCOPED_TRACE("disk full from operation " + std::to_string(n));
            DataRoot root(true);
            auto const snapshot = imported(root.path());
            {
                InjectedFault fault(n, ENOSPC, true, c.disk);
                for (int save = 0; save < 2; ++save) (void)coordinator::save_profile(root.path(), snapshot);
            }
            auto const shown = load(root.path());
            if (shown.copies != 0) {
                EXPECT_EQ(shown.copies, 1);
                EXPECT_EQ(shown.records.size(), whole) << shown.errors;
            }
            ASSERT_TRUE(coordinator::save_profile(root.path(), snapshot));
            auto const healed = load(root.path());
            EXPECT_EQ(healed.copies, 1);
            EXPECT_EQ(healed.records.size(), whole);
        }
    }
}

}  // namespace
}  // namespace app::storage
