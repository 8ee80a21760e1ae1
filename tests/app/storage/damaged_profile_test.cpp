// Damaged copies of a profile loaded and saved back: what the user had must
// still be on disk afterwards, and the load errors must name the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/documents/manifest_guard.h"
#include "app/storage/root/atomic_write.h"
#include "app/storage/root/paths.h"
#include "app/storage/root/read_only_roots.h"
#include "app/storage/snapshot.h"
#include "app/storage/tree_read/collection_file.h"
#include "app/storage/tree_read/collection_tree.h"
#include "app/storage/tree_read/load_error.h"
#include "load_support.h"
#include "write_support.h"

namespace app::storage {
namespace {

using namespace write_testing;
using domain::collection::RequestCollection;
using load_testing::load_for_save;

// Gives one workspace, one collection with one request, and one global, so a test can look for the
// two secrets, TOKEN-1 and GLOBAL-SECRET, by their text. The names and ids matter: the tests below
// open the written files under w1, api--c1 and top--r1.yml, which are made up of them.
ProfileSnapshot profile_with_secrets() {
    ProfileSnapshot s;
    s.workspaces = {{"w1", "Work"}};
    s.active_workspace = "w1";
    RequestCollection c;
    c.id = "c1";
    c.name = "API";
    auto top = saved("r1", "Top", request_with_secrets("TOKEN-1"));
    top.timestamp = 0;
    c.items.emplace_back(std::move(top));
    // The list is shared and const, so a test that wants other collections replaces the whole
    // pointer instead of changing an element in place.
    s.collections = std::make_shared<std::vector<RequestCollection> const>(std::vector{std::move(c)});
    s.globals.globals = {"__globals__", "Globals", {var("g", "GLOBAL-SECRET", true)}, 0};
    return s;
}

// The load error recorded against the path, or none.
std::optional<std::string> error_at(tree_read::LoadErrors const& errors, fs::path const& path) {
    // The first entry with the path wins. fs::path compares the spelling and does not look at the
    // disk, so the path must be built the same way as the one the load records; another spelling
    // of the same file would find nothing.
    for (auto const& e : errors)
        if (e.path == path) return e.message;
    return std::nullopt;
}

// += extends the last name where / would start a new one: paths.json with .unreadable gives
// paths.json.unreadable, a sibling in the same folder. The path is taken by value, so the caller's
// copy stays as it was.
fs::path with_suffix(fs::path path, char const* suffix) {
    path += suffix;
    return path;
}

struct Damage {
    char const* name;
    // Takes the file's good bytes and returns the bad ones. A plain function pointer is enough
    // because the entries below capture nothing.
    std::string (*damage)(std::string const& good);
};

// The first entry needs at least one byte, since substr(1) throws on an empty string. On a JSON
// object it swaps the opening brace for a bracket that the closing brace no longer matches. The
// garbage has 12 characters, so the length 13 takes in the literal's closing zero byte as well.
Damage const kDamages[] = {
    {"one changed byte", [](std::string const& good) { return "[" + good.substr(1); }},
    {"truncated", [](std::string const& good) { return good.substr(0, good.size() / 2); }},
    {"garbage", [](std::string const&) { return std::string("\x01\xfe garbage \x7f", 13); }},
    {"empty", [](std::string const&) { return std::string(); }},
    {"a secret where a map belongs",
     [](std::string const& good) {
         // Well-formed JSON of the wrong shape: the secret stands as a plain string under the
         // member that should hold a map. A reader that quoted the offending value in its error
         // would give the secret away, which the overlay test checks. The text of the good file
         // decides which member is used.
         return std::string(good.find("paths") != std::string::npos ? R"({"paths": "TOKEN-1"})"
                                                                    : R"({"values": "GLOBAL-SECRET"})");
     }},
};

// Relative to the profile's root; the tests join them to it.
char const* const kOverlays[] = {"local/secrets/requests.json", "local/secrets/environments.json",
                                 "local/secrets/paths.json"};

// The file of a saved profile damaged and the profile loaded: the load must
// say where the damaged copy was kept.
struct DamagedLoad {
    ProfileSnapshot snapshot;
    tree_read::LoadErrors errors;
    // The name the copy is expected to have. load_damaged works it out from the file's name and
    // does not check that the copy exists, so callers do.
    fs::path aside;
    // The exact bytes put in the file, to compare with the kept copy.
    std::string damaged;
};

// The file must exist already, as the damage is made from its present bytes. The load may move the
// file, so a caller compares with the damaged member and does not read the original name again for
// those bytes.
DamagedLoad load_damaged(DataRoot const& root, fs::path const& file, Damage const& d) {
    DamagedLoad out;
    out.damaged = d.damage(text_of(file));
    put(file, out.damaged);
    out.snapshot = load_for_save(root.path(), out.errors);
    out.aside = with_suffix(file, ".unreadable");
    auto const message = error_at(out.errors, file);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns one. The function goes on after a miss, so the optional is
    // checked again before it is read.
    EXPECT_TRUE(message);
    if (message) {
        EXPECT_NE(message->find("kept as " + out.aside.string()), std::string::npos) << *message;
    }
    return out;
}

// Three overlays times five damages gives 15 profiles. Each pass has its own root, so the name
// ending in .unreadable is free when the first copy is made.
TEST(DamagedProfile, AnUnreadableOverlayIsKeptAsideAndNeverOverwritten) {
    for (auto const* overlay : kOverlays) {
        for (auto const& d : kDamages) {
            SCOPED_TRACE(std::string(overlay) + ", " + d.name);
            DataRoot root;
            ASSERT_TRUE(coordinator::save_profile(root.path(), profile_with_secrets()));
            auto const file = root.path() / overlay;
            // Not const, unlike in the settings test: errors is cleared and filled again by the
            // second load.
            auto [s, errors, aside, damaged] = load_damaged(root, file, d);
            auto const status = tree_read::load_errors_message(errors);
            ASSERT_TRUE(status);
            EXPECT_NE(status->find(file.string()), std::string::npos);
            // The status is made from the errors of the whole load, so neither secret may show up
            // in it, whichever overlay was damaged.
            EXPECT_EQ(status->find("TOKEN-1"), std::string::npos) << *status;
            EXPECT_EQ(status->find("GLOBAL-SECRET"), std::string::npos) << *status;

            // Saves what the damaged profile loaded as. This is the moment when the damaged bytes
            // would be lost if they were still under the original name.
            ASSERT_TRUE(coordinator::save_profile(root.path(), s));
            ASSERT_TRUE(fs::exists(aside));
            EXPECT_EQ(text_of(aside), damaged);
            // The save has put a new file at the old name, and it must again be readable and
            // writable by its owner alone.
            EXPECT_EQ(mode_of(file), 0600u);

            // A second damage and load keeps the first copy and adds another.
            put(file, "{");
            errors.clear();
            (void)load_for_save(root.path(), errors);
            EXPECT_EQ(text_of(aside), damaged);
            // The first copy has no number and the second is numbered 2. The test that blocks the
            // names of the copies counts the same way.
            EXPECT_EQ(text_of(with_suffix(file, ".unreadable-2")), "{");
        }
    }
}

// The settings, the layout and the choice of workspace are the only copy of
// what the user set, and users edit them by hand: one that does not read is
// kept aside before the save writes defaults, as a session is.
TEST(DamagedProfile, AnUnreadableSettingsOrLayoutDocumentIsKeptAside) {
    // Functions instead of paths, because each pass makes a new root and the path depends on it.
    fs::path (*const files[])(fs::path const&) = {root::settings_file, root::ui_file,
                                                  root::local_session_file};
    for (auto const file_of : files) {
        for (auto const& d : kDamages) {
            // That damage is fitted to the overlays: it is well-formed JSON with a paths or values
            // member. The entry is picked out by the start of its name, so renaming it would bring
            // it into this loop.
            if (std::string_view(d.name).starts_with("a secret")) continue;
            DataRoot root;
            ASSERT_TRUE(coordinator::save_profile(root.path(), profile_with_secrets()));
            auto const file = file_of(root.path());
            SCOPED_TRACE(file.filename().string() + ", " + d.name);
            // load_damaged reads the file first, so a save that stopped writing one of the three
            // fails here, with a clear cause.
            ASSERT_TRUE(fs::exists(file));
            auto const [s, errors, aside, damaged] = load_damaged(root, file, d);
            ASSERT_TRUE(coordinator::save_profile(root.path(), s));
            ASSERT_TRUE(fs::exists(aside)) << "the hand edit was written over";
            EXPECT_EQ(text_of(aside), damaged);
        }
    }
}

// A pipe in place of the secrets file is read by the session's reader and
// by the overlays' alike: the load message names it once, and no reader
// waits on the pipe.
TEST(DamagedProfile, APipeInPlaceOfTheSecretsFileIsNamedOnce) {
    // Opening a pipe for reading normally blocks until someone opens the other end, and nobody
    // does here. A reader that waited would hang the test instead of failing a check.
    DataRoot root;
    ASSERT_TRUE(coordinator::save_profile(root.path(), profile_with_secrets()));
    auto const file = root::request_secrets_file(root.path());
    // mkfifo fails with EEXIST when the name is taken, so the regular file has to go first.
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    tree_read::LoadErrors errors;
    (void)load_for_save(root.path(), errors);
    auto const message = tree_read::load_errors_message(errors);
    ASSERT_TRUE(message);
    auto const first = message->find(file.string());
    ASSERT_NE(first, std::string::npos) << *message;
    // Searching on from one character past the first hit finds a second mention if there is one.
    EXPECT_EQ(message->find(file.string(), first + 1), std::string::npos) << *message;
    // The load must leave the pipe in its place. exists looks up the name without opening the
    // pipe, so this check cannot block either.
    EXPECT_TRUE(fs::exists(file));
}

// No load comes between the damage and the second save, so the save itself has to notice that the
// old file does not read and move it away. The snapshot still has the secret, and the new file
// must hold it.
TEST(DamagedProfile, ASaveAloneSetsADamagedOverlayAside) {
    // Damaged after the load: the writer reads the old file to merge with it.
    DataRoot root;
    ASSERT_TRUE(coordinator::save_profile(root.path(), profile_with_secrets()));
    auto const file = root::request_secrets_file(root.path());
    auto const good = text_of(file);
    ASSERT_NE(good.find("TOKEN-1"), std::string::npos);
    // The cut takes off the end of the JSON object, so it is no longer closed.
    put(file, good.substr(0, good.size() - 5));
    ASSERT_TRUE(coordinator::save_profile(root.path(), profile_with_secrets()));
    EXPECT_EQ(text_of(with_suffix(file, ".unreadable")), good.substr(0, good.size() - 5));
    EXPECT_NE(text_of(file).find("TOKEN-1"), std::string::npos);
}

// With nowhere to move the damaged file, the save leaves that file alone and still reports
// success. The damaged bytes stay under the original name, and the secrets of the snapshot are not
// written over them.
TEST(DamagedProfile, AnOverlayThatCannotBeSetAsideIsNotWritten) {
    DataRoot root;
    ASSERT_TRUE(coordinator::save_profile(root.path(), profile_with_secrets()));
    auto const file = root::environment_secrets_file(root.path());
    put(file, "{broken");
    // The name a copy would take is a folder with its own copy inside, so
    // the rename cannot happen.
    for (int n = 1; n <= 1000; ++n) {
        // n = 1 gives .unreadable, n = 2 gives .unreadable-2, and so on up to .unreadable-1000.
        // The temporary string lives until the end of this full expression, by which time
        // with_suffix has copied its characters into the path.
        auto const taken =
            with_suffix(file, n == 1 ? ".unreadable" : (".unreadable-" + std::to_string(n)).c_str());
        fs::create_directories(taken);
    }
    auto s = profile_with_secrets();
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    EXPECT_EQ(text_of(file), "{broken");
}

// The tests use three versions: 1 is the one this build reads, 2 counts as newer and makes the
// profile read-only, and 0 counts as damage and gets the file kept aside.
std::string manifest_text(int version) {
    return R"({"kind": "velmor-profile", "schema_version": )" + std::to_string(version) +
           R"(, "profile_id": "0190a000-0000-7000-8000-000000000000"})";
}

TEST(DamagedProfile, ANewerProfileIsReadOnly) {
    DataRoot root;
    ASSERT_TRUE(coordinator::save_profile(root.path(), profile_with_secrets()));
    auto const manifest = root::manifest_file(root.path());
    put(manifest, manifest_text(2));
    // Taken after the manifest is changed and before the load, so the comparison at the end covers
    // both the load and the refused save.
    auto const before = tree_of(root.path());

    tree_read::LoadErrors errors;
    auto s = load_for_save(root.path(), errors);
    auto const message = error_at(errors, manifest);
    ASSERT_TRUE(message);
    EXPECT_NE(message->find(documents::kNewerProfile), std::string::npos) << *message;

    // Gives the save a real change to write, so an unchanged tree cannot come from there being
    // nothing to do.
    s.workspaces.push_back({"w2", "Another"});
    auto saved = coordinator::save_profile(root.path(), s);
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().message.find(manifest.string()), std::string::npos) << saved.error().message;
    EXPECT_EQ(tree_of(root.path()), before);
}

// The settings and the layout a newer Velmor wrote, with or without a
// newer manifest beside them: the load uses neither, leaves both where they
// are for that version to find, and says the profile is read-only; no save
// writes anything there.
TEST(DamagedProfile, SettingsAndLayoutANewerVersionWroteStayAsTheyAre) {
    struct Case {
        char const* name;
        // Version 1 shows that the newer settings and layout are enough to stop the save, even
        // when the manifest itself reads.
        int manifest_version;
    } const cases[] = {{"a current manifest", 1}, {"a newer manifest", 2}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        DataRoot root;
        ASSERT_TRUE(coordinator::save_profile(root.path(), profile_with_secrets()));
        put(root::manifest_file(root.path()), manifest_text(c.manifest_version));
        auto const settings = root::settings_file(root.path());
        auto const ui = root::ui_file(root.path());
        // Version 2 here and 3 for the layout, so the messages checked further down differ in
        // number as well as in kind.
        put(settings, R"({"kind": "velmor-settings", "schema_version": 2, "theme": "Newer Dark"})");
        put(ui, R"({"kind": "velmor-ui", "schema_version": 3, "sidebar_width": 612.0})");
        // What an earlier failed save kept of a linked collection stays too.
        put(root::unwritten_dir(root.path(), "w1") / "l1" / "opencollection.yml", "info:\n  name: Kept\n");
        auto const before = tree_of(root.path());

        tree_read::LoadErrors errors;
        auto s = load_for_save(root.path(), errors);
        // Both files hold a value for these members, so an empty optional shows that neither value
        // was used.
        EXPECT_FALSE(s.theme);
        EXPECT_FALSE(s.sidebar_width);
        for (auto const& [file, text] :
             {std::pair{settings, "unsupported schema version 2 for velmor-settings"},
              std::pair{ui, "unsupported schema version 3 for velmor-ui"}}) {
            auto const message = error_at(errors, file);
            ASSERT_TRUE(message) << file;
            EXPECT_TRUE(message->starts_with(text)) << *message;
            EXPECT_NE(message->find(root::kReadOnlyProfile), std::string::npos) << *message;
            // Nothing was moved, so the message must not speak of a kept copy.
            EXPECT_EQ(message->find("kept as"), std::string::npos) << *message;
        }
        EXPECT_EQ(tree_of(root.path()), before) << "the load moved a file";

        // With these two set, a save that went ahead would have new settings and a new layout to
        // write over the old ones.
        s.theme = "One Dark";
        s.sidebar_width = 280.0f;
        // Nor into a folder the profile links.
        DataRoot elsewhere;
        // Just a path so far: the folder is not on disk, so finding it at the end would mean that
        // the refused save had made it.
        auto const folder = elsewhere.path() / "linked";
        auto linked_collection = linked(folder);
        domain::request::RequestState plain;
        plain.url = "https://api.example.com/linked";
        linked_collection.items.emplace_back(saved("r2", "Linked request", plain));
        s.collections = shared_collections(std::vector{std::move(linked_collection)});
        EXPECT_FALSE(coordinator::save_profile(root.path(), s));
        EXPECT_EQ(tree_of(root.path()), before);
        EXPECT_FALSE(fs::exists(folder));
    }
}

// Posts seven files and one save in each of two rounds, 16 jobs together, and expects a single
// line of report for the lot.
TEST(DamagedProfile, NoFileIsWrittenIntoANewerProfileAndThatIsSaidOnce) {
    DataRoot root;
    ASSERT_TRUE(coordinator::save_profile(root.path(), profile_with_secrets()));
    auto const manifest = root::manifest_file(root.path());
    put(manifest, manifest_text(2));
    tree_read::LoadErrors errors;
    // Loaded with the newer manifest already in place. The pointer is shared, so the save jobs of
    // both rounds can carry the same snapshot.
    auto s = std::make_shared<ProfileSnapshot const>(load_for_save(root.path(), errors));
    auto const before = tree_of(root.path());

    // Declared before the writer, so the mutex and the lines are destroyed after it: the report
    // callback holds references to them. Both uses of lines take the lock, since the callback need
    // not run on this thread.
    std::mutex lines_mutex;
    std::vector<std::string> lines;
    // Starts from the profile's own actions and replaces just report and finish_save, so the
    // refusal comes from the code under test.
    auto actions = coordinator::profile_writer_actions();
    actions.report = [&](std::string_view line) {
        std::lock_guard lock(lines_mutex);
        lines.emplace_back(line);
    };
    actions.finish_save = [](fs::path const&) {};
    auto writer = coordinator::StorageWriter::start(std::move(actions), "velmor-test-ro");
    ASSERT_TRUE(writer);
    // Every writer of the profile besides the save: the cookie jar, the
    // keymap, the sync files, the session and settings documents.
    fs::path const side_files[] = {root::cookies_file(root.path()),
                                   root::keymap_file(root.path()),
                                   root::local_dir(root.path()) / "sync-remote.json",
                                   root::local_dir(root.path()) / "sync-env-keys.json",
                                   root::local_session_file(root.path()),
                                   root::settings_file(root.path()),
                                   root::ui_file(root.path())};
    for (int round = 0; round < 2; ++round) {
        for (auto const& file : side_files)
            ASSERT_TRUE((*writer)->post(coordinator::WriteFileJob{
                file, "{}\n", coordinator::next_generation(), root::FileAccess::owner_only}));
        // Posting succeeds even though nothing will be written: a refusal is told through report,
        // not through the result of post.
        ASSERT_TRUE(
            (*writer)->post(coordinator::SaveJob{root.path(), s, coordinator::next_generation(), {}}));
    }
    (*writer)->flush();
    // A writer that goes around the storage writer is refused too.
    EXPECT_FALSE(root::write_managed_file(root::local_dir(root.path()) / "sync-bases.json", "{}\n"));
    // Comes after the flush, so the posted jobs have been dealt with; before that, an unchanged
    // tree would prove nothing.
    EXPECT_EQ(tree_of(root.path()), before);
    {
        std::lock_guard lock(lines_mutex);
        // Fatal, because lines[0] below needs the line to be there.
        ASSERT_EQ(lines.size(), 1u) << fmt::format("{}", fmt::join(lines, "\n"));
        EXPECT_NE(lines[0].find(documents::kNewerProfile), std::string::npos) << lines[0];
    }

    // A manifest this build reads lets the files be written again.
    put(manifest, manifest_text(1));
    // The same process was refused a moment ago, so the verdict must follow the manifest as it is
    // on disk now and not one remembered from before.
    EXPECT_EQ(documents::check_manifest(root.path()).verdict, documents::ManifestVerdict::sound);
    EXPECT_TRUE(root::write_managed_file(root::cookies_file(root.path()), "{}\n"));
}

// A manifest that does not read is treated unlike a newer one: the load goes on, the file is moved
// away, and the next save writes a sound one in its place.
TEST(DamagedProfile, ADamagedManifestIsKeptAsideAndTheProfileStillLoads) {
    struct Case {
        char const* name;
        std::string bytes;
    };
    // The first 20 bytes of the manifest end inside the kind, at velmor-pro. In the last two cases
    // the JSON is well formed and it is the header that is refused.
    Case const cases[] = {
        {"garbage", "\x01garbage"},
        {"truncated", manifest_text(1).substr(0, 20)},
        {"another kind", R"({"kind": "velmor-session", "schema_version": 1, "profile_id": "x"})"},
        {"version 0", manifest_text(0)},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        DataRoot root;
        ASSERT_TRUE(coordinator::save_profile(root.path(), profile_with_secrets()));
        auto const manifest = root::manifest_file(root.path());
        put(manifest, c.bytes);

        tree_read::LoadErrors errors;
        auto s = load_for_save(root.path(), errors);
        auto const aside = with_suffix(manifest, ".unreadable");
        auto const message = error_at(errors, manifest);
        ASSERT_TRUE(message);
        EXPECT_NE(message->find("kept as " + aside.string()), std::string::npos) << *message;
        EXPECT_EQ(s.workspaces.size(), 1u);

        ASSERT_TRUE(coordinator::save_profile(root.path(), s));
        EXPECT_EQ(text_of(aside), c.bytes);
        EXPECT_EQ(documents::check_manifest(root.path()).verdict, documents::ManifestVerdict::sound);
    }
}

TEST(DamagedProfile, LostRequestFilesAndCollectionFilesAreReportedAndLeftOnDisk) {
    struct Case {
        char const* name;
        // Turns the written collection folder into the damaged one; gives the
        // path the error must name.
        fs::path (*damage)(fs::path const& collection);
        // The whole text of the expected error, not a part of it.
        std::string_view message;
    };
    Case const cases[] = {
        {"a folder in place of a request file",
         [](fs::path const& collection) {
             // The bytes are read before the removal because the same path then becomes a folder,
             // with the old text in a file inside it.
             auto const request = collection / ".velmor/top--r1.yml";
             auto const bytes = text_of(request);
             fs::remove(request);
             put(request / "kept.yml", bytes);
             return request;
         },
         tree_read::kFolderInPlaceOfRequest},
        {"a collection without its collection file",
         [](fs::path const& collection) {
             auto const file = collection / "opencollection.yml";
             fs::remove(file);
             return file;
         },
         tree_read::kCollectionFileMissing},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        DataRoot root;
        ASSERT_TRUE(coordinator::save_profile(root.path(), profile_with_secrets()));
        auto const collection = root::collections_dir(root.path(), "w1") / "api--c1";
        // Checks the layout the damage relies on, so a changed file name fails here and not inside
        // the callback.
        ASSERT_TRUE(fs::exists(collection / ".velmor/top--r1.yml"));
        auto const named = c.damage(collection);
        // Taken after the damage: what must survive the save is what was left on disk, not the
        // collection as first written.
        auto const before = tree_of(collection);

        tree_read::LoadErrors errors;
        auto s = load_for_save(root.path(), errors);
        auto const message = error_at(errors, named);
        ASSERT_TRUE(message) << tree_read::load_errors_message(errors).value_or("no errors");
        EXPECT_EQ(*message, c.message);

        ASSERT_TRUE(coordinator::save_profile(root.path(), s));
        auto const after = tree_of(collection);
        // Checks in one direction: each file from before must still be there with the same bytes,
        // while files the save adds are allowed.
        for (auto const& [path, bytes] : before) {
            auto it = after.find(path);
            ASSERT_NE(it, after.end()) << path << " is gone";
            EXPECT_EQ(it->second, bytes) << path;
        }
    }
}

// The same damage in a linked folder, where the request files lie directly in the folder and not
// under .velmor.
TEST(DamagedProfile, AFolderInPlaceOfARequestFileOfALinkedFolderIsReportedAndLeftOnDisk) {
    DataRoot root;
    auto const folder = root.path() / "user" / "api";
    auto c = linked(folder);
    c.items.emplace_back(saved("r1", "Top", request_with_secrets("TOKEN-1")));
    // A second request that stays whole, so the load still has one item to give when the first is
    // lost.
    c.items.emplace_back(saved("r2", "Other", request_with_secrets("TOKEN-2")));
    auto profile = linked_snapshot(std::move(c));
    profile.active_workspace = "w1";
    ASSERT_TRUE(coordinator::save_profile(root.path(), profile));
    auto const request = folder / "top--r1.yml";
    ASSERT_TRUE(fs::exists(request)) << fmt::format("{}", fmt::join(tree_of(folder), ", "));
    auto const bytes = text_of(request);
    fs::remove(request);
    put(request / "kept.yml", bytes);
    auto const before = tree_of(folder);

    tree_read::LoadErrors errors;
    auto s = load_for_save(root.path(), errors);
    auto const message = error_at(errors, request);
    ASSERT_TRUE(message) << tree_read::load_errors_message(errors).value_or("no errors");
    EXPECT_EQ(*message, tree_read::kFolderInPlaceOfRequest);
    ASSERT_EQ(s.collections->size(), 1u);
    // Of the two requests saved, the one replaced by a folder is missing from the snapshot. The
    // save below must not take its absence for a deletion and clear the folder away.
    EXPECT_EQ(s.collections->front().items.size(), 1u);

    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    auto const after = tree_of(folder);
    for (auto const& [path, text] : before) {
        auto it = after.find(path);
        ASSERT_NE(it, after.end()) << path << " is gone";
        EXPECT_EQ(it->second, text) << path;
    }
}

// An empty folder has no request to lose, so it is not reported, unlike the folder in the earlier
// test that lacked its collection file but still held a request.
TEST(DamagedProfile, AnEmptyFolderInTheCollectionsFolderIsNoError) {
    DataRoot root;
    ASSERT_TRUE(coordinator::save_profile(root.path(), profile_with_secrets()));
    fs::create_directories(root::collections_dir(root.path(), "w1") / "left-over");
    tree_read::LoadErrors errors;
    (void)load_for_save(root.path(), errors);
    EXPECT_EQ(errors, tree_read::LoadErrors{});
}

// Copies the requests at the first level of each collection. request() gives null for an item that
// is not one, and nothing below the first level is visited. The collections pointer must not be
// null.
std::vector<domain::collection::SavedRequest> top_requests(ProfileSnapshot const& s) {
    std::vector<domain::collection::SavedRequest> out;
    for (auto const& c : *s.collections)
        for (auto const& item : c.items)
            if (auto const* r = item.request()) out.push_back(*r);
    return out;
}

TEST(DamagedProfile, TwoRequestFilesOfOneIdAreBothKept) {
    DataRoot root;
    ASSERT_TRUE(coordinator::save_profile(root.path(), profile_with_secrets()));
    auto const items = root::collections_dir(root.path(), "w1") / "api--c1" / ".velmor";
    auto const original = items / "top--r1.yml";
    auto const copy = items / "top-copy.yml";
    auto bytes = text_of(original);
    auto const at = bytes.find("name: Top");
    ASSERT_NE(at, std::string::npos) << bytes;
    // The searched text has 9 characters, so exactly that much is swapped for the new name. The id
    // in the copy stays r1, which is what makes the two files clash.
    bytes.replace(at, 9, "name: Top edited");
    put(copy, bytes);
    // Fixes which file is the later one, as the two are written within moments of each other. The
    // notice is then expected on the copy, with the original named in it.
    set_modified_later(copy, original);

    tree_read::LoadErrors errors;
    auto s = load_for_save(root.path(), errors);
    auto requests = top_requests(s);
    ASSERT_EQ(requests.size(), 2u);
    auto const message = error_at(errors, copy);
    ASSERT_TRUE(message) << tree_read::load_errors_message(errors).value_or("no errors");
    EXPECT_TRUE(message->starts_with(std::string(tree_read::kSameIdNotice) + original.string())) << *message;
    std::set<std::string> names, ids;
    for (auto const& r : requests) {
        names.insert(r.name);
        ids.insert(r.id);
        // The request that gets a new id must have the token too, though the secret was saved
        // under r1.
        EXPECT_EQ(r.request.auth.token, "TOKEN-1") << r.name;
    }
    EXPECT_EQ(names, (std::set<std::string>{"Top", "Top edited"}));
    // Two different ids, one of them r1: one request keeps the old id and the other is given a new
    // one.
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_TRUE(ids.contains("r1"));

    // Saved and loaded again: both are there under their own ids, quietly.
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    errors.clear();
    auto again = load_for_save(root.path(), errors);
    EXPECT_EQ(errors, tree_read::LoadErrors{});
    requests = top_requests(again);
    ASSERT_EQ(requests.size(), 2u);
    for (auto const& r : requests) {
        // The new id has to come back from disk; a load that made up another one each time would
        // fail here.
        EXPECT_TRUE(ids.contains(r.id)) << r.id;
        EXPECT_EQ(r.request.auth.token, "TOKEN-1") << r.name;
    }
}

TEST(DamagedProfile, TheLeftoverOfACutShortSaveIsNoSecondRequest) {
    DataRoot root;
    ASSERT_TRUE(coordinator::save_profile(root.path(), profile_with_secrets()));
    auto const items = root::collections_dir(root.path(), "w1") / "api--c1" / ".velmor";
    auto const old_name = items / "before-rename--r1.yml";
    // A second file with the id r1, as in the test above, but this one must not become a request
    // of its own. The journal written next is what tells the two cases apart. Its entry is the
    // file's path ended by a zero byte, built as a string of one character because a zero in a C
    // string literal would add nothing.
    put(old_name, text_of(items / "top--r1.yml"));
    // The save that renamed it listed the old file before it was killed.
    put(root.path() / "local/removing.journal", old_name.string() + std::string(1, '\0'));

    tree_read::LoadErrors errors;
    auto s = load_for_save(root.path(), errors);
    EXPECT_EQ(errors, tree_read::LoadErrors{});
    EXPECT_EQ(top_requests(s).size(), 1u);
    // The save finishes the interrupted removal, and the journal goes as well.
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    EXPECT_FALSE(fs::exists(old_name));
    EXPECT_FALSE(fs::exists(root.path() / "local/removing.journal"));
}

TEST(DamagedProfile, OverlaysStayOwnerOnlyThroughEveryRewrite) {
    DataRoot root;
    auto s = profile_with_secrets();
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    for (auto const* overlay : kOverlays) EXPECT_EQ(mode_of(root.path() / overlay), 0600u) << overlay;
    EXPECT_EQ(mode_of(root::secrets_dir(root.path())), 0700u);

    // Loosened by hand, then rewritten with a new secret and with none.
    for (auto const* overlay : kOverlays) ::chmod((root.path() / overlay).c_str(), 0644);
    // Changes a value kept in the environments overlay; the snapshot has nothing new for the
    // requests and paths overlays.
    s.globals.globals.variables[0].value = "CHANGED";
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    EXPECT_EQ(mode_of(root::environment_secrets_file(root.path())), 0600u);
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    // By the second save, the overlays whose content did not change must have their mode back as
    // well.
    for (auto const* overlay : kOverlays) EXPECT_EQ(mode_of(root.path() / overlay), 0600u) << overlay;
}

}  // namespace
}  // namespace app::storage
