/*
 * Checks how history and favorite snapshot files are read, one file at a time, as a folder read
 * that collects errors, and as a strict folder read that gives up at the first failure. Tests on
 * the Snapshots fixture compose YAML text by hand, so they can hold broken and unusual files.
 * SavedProfile and the tests with awkward texts and ids go through the writer instead: they save a
 * whole profile, read the files back and compare the entries with what was saved. Secrets are not
 * in the snapshot files, so those reads need the overlay maps passed in next to the folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/paths.h"
#include "app/storage/snapshot.h"
#include "app/storage/tree_read/overlay_files.h"
#include "app/storage/tree_read/snapshots.h"
#include "domain/request/request_state.h"
#include "write_support.h"

namespace app::storage::tree_read {
namespace {

using namespace write_testing;
using domain::collection::SavedRequest;

// Fixed rather than taken from the clock, because the path of a history file depends on the sent
// time: history_file() below finds the written file again from this same value.
constexpr std::uint64_t kSentAt = 1700000000000ull;

// A hand-written snapshot file: the request part, then the metadata lines
// under extensions.velmor (each indented by the helper).
std::string snapshot_text(std::string const& velmor_lines, std::string const& name = "Get users",
                          std::string const& url = "https://api.example.com/users") {
    std::string text;
    text += "info:\n";
    // The name is pasted in unquoted, so a caller that wants blanks kept must pass the YAML quotes
    // along, as in "'  Spaced  '".
    if (!name.empty()) text += "  name: " + name + "\n";
    text += "  type: http\nhttp:\n  method: GET\n  url: " + url + "\n";
    // Stops before the extensions key is written, so a caller can append an extensions block of
    // its own without the key occurring twice.
    if (velmor_lines.empty()) return text;
    text += "extensions:\n  velmor:\n";
    std::string line;
    for (char c : velmor_lines) {
        if (c == '\n') {
            text += "    " + line + "\n";
            line.clear();
        } else {
            line += c;
        }
    }
    // The metadata helpers end without a line break by default, so the last line is still pending
    // after the loop. Without this flush the timestamp would be missing from the file.
    if (!line.empty()) text += "    " + line + "\n";
    return text;
}

// The extra text replaces the default timestamp line instead of adding to it: history_meta("h1",
// "saved_at_ms: 5") has no sent_at_ms at all. A caller that wants further keys must repeat the
// timestamp in it.
std::string history_meta(std::string const& id = "h1", std::string const& extra = "sent_at_ms: 2000") {
    return "kind: history\nschema_version: 1\nid: " + id + "\n" + extra;
}

// A favorite is timed by saved_at_ms where a history entry is timed by sent_at_ms. The missing
// timestamp cases rely on this by giving each kind only the other's key.
std::string favorite_meta(std::string const& id = "f1", std::string const& extra = "saved_at_ms: 3000") {
    return "kind: favorite\nschema_version: 1\nid: " + id + "\n" + extra;
}

class Snapshots : public ::testing::Test {
protected:
    // Returns the full path under the data root, since the readers put that path into their error
    // messages and the tests compare against it.
    fs::path file(std::string const& relative, std::string const& text) {
        auto path = data.path() / relative;
        put(path, text);
        return path;
    }
    DataRoot data;
};

struct RefusalCase {
    char const* name;
    SnapshotKind expected;
    std::string text;
    std::string message;  // after "<path>: "
};

// Compares the full message, so both the wording and the precedence of the checks are fixed here.
// For example, favorite_meta() read as history also lacks sent_at_ms, but the expected answer is
// about the kind, so the kind has to be checked before the timestamp.
TEST_F(Snapshots, RefusedFilesNameTheirFault) {
    RefusalCase const cases[] = {
        {"favorite read as history", SnapshotKind::history, snapshot_text(favorite_meta()),
         "contains favorite metadata, expected history"},
        {"history read as favorite", SnapshotKind::favorite, snapshot_text(history_meta()),
         "contains history metadata, expected favorite"},
        {"schema version 2", SnapshotKind::history,
         snapshot_text("kind: history\nschema_version: 2\nid: h1\nsent_at_ms: 1"),
         " uses unsupported schema version 2"},
        {"schema version 0", SnapshotKind::favorite,
         snapshot_text("kind: favorite\nschema_version: 0\nid: f1\nsaved_at_ms: 1"),
         " uses unsupported schema version 0"},
        {"no extensions", SnapshotKind::history, snapshot_text(""), "has no Velmor metadata"},
        {"extensions without velmor", SnapshotKind::history, snapshot_text("") + "extensions:\n  other: 1\n",
         "has no Velmor metadata"},
        {"extensions not a mapping", SnapshotKind::history, snapshot_text("") + "extensions: [1]\n",
         "has no Velmor metadata"},
        {"top level a sequence", SnapshotKind::history, "- a\n- b\n", "has no Velmor metadata"},
        {"history needs sent_at_ms", SnapshotKind::history,
         snapshot_text(history_meta("h1", "saved_at_ms: 5")), "has no timestamp"},
        {"favorite needs saved_at_ms", SnapshotKind::favorite,
         snapshot_text(favorite_meta("f1", "sent_at_ms: 5")), "has no timestamp"},
        {"not an http request", SnapshotKind::history,
         "info:\n  name: q\n  type: graphql\nextensions:\n  velmor:\n    kind: history\n    schema_version: "
         "1\n"
         "    id: h1\n    sent_at_ms: 1\n",
         "is not an HTTP request"},
        {"response id not a digest", SnapshotKind::favorite,
         snapshot_text(favorite_meta("f1", "saved_at_ms: 1\nresponse_id: ../../secrets/requests")),
         "has an invalid response id"},
    };
    for (auto const& c : cases) {
        auto path = file(std::string("case/") + c.name + ".yml", c.text);
        auto read = read_snapshot_file(path, c.expected);
        ASSERT_FALSE(read) << c.name;
        EXPECT_EQ(read.error().kind, root::IoErrorKind::invalid_data) << c.name;
        EXPECT_EQ(read.error().message, path.string() + ": " + c.message) << c.name;
    }
}

// Unlike the cases above, these fix only the error kind and the start of the message, which leaves
// the wording after the path free to change.
TEST_F(Snapshots, ReaderFailuresCarryThePath) {
    struct Case {
        char const* name;
        std::string text;
    } const cases[] = {
        {"syntax error", "info: [unclosed\n"},
        {"null metadata lacks kind", snapshot_text("") + "extensions:\n  velmor:\n"},
        {"metadata of the wrong type", snapshot_text("") + "extensions:\n  velmor: 5\n"},
        {"version not a number", snapshot_text("kind: history\nschema_version: x\nid: h\nsent_at_ms: 1")},
    };
    for (auto const& c : cases) {
        auto path = file(std::string("bad/") + c.name + ".yml", c.text);
        auto read = read_snapshot_file(path, SnapshotKind::history);
        ASSERT_FALSE(read) << c.name;
        EXPECT_EQ(read.error().kind, root::IoErrorKind::invalid_data) << c.name;
        // Searching backwards from position 0 can only match at the very start, so a result of 0
        // means the message begins with the path.
        EXPECT_EQ(read.error().message.rfind(path.string() + ": ", 0), 0u) << read.error().message;
    }
    // An absent file is told apart from a damaged one by its error kind.
    auto missing = read_snapshot_file(data.path() / "nope.yml", SnapshotKind::history);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, root::IoErrorKind::not_found);
}

TEST_F(Snapshots, ReadsTheEntry) {
    // 64 hex digits have the shape of a digest, which is enough for the reader; this test stores
    // no response under the id, and the read still succeeds.
    std::string const response_id(64, 'a');
    // Both timestamps are present to show which one counts: the favorite takes 3000 from
    // saved_at_ms and passes over the 9. The unknown key must not make the file fail.
    auto path =
        file("f.yml", snapshot_text(favorite_meta("f1", "saved_at_ms: 3000\nsent_at_ms: 9\nresponse_id: " +
                                                            response_id + "\nunknown_key: kept out")));
    auto read = read_snapshot_file(path, SnapshotKind::favorite);
    // The streamed text is evaluated only when the assertion fails, so error() is not called on a
    // successful result.
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->id, "f1");
    EXPECT_EQ(read->name, "Get users");
    EXPECT_EQ(read->timestamp, 3000u);
    EXPECT_EQ(read->response_id, response_id);
    EXPECT_EQ(read->request.url, "https://api.example.com/users");
    EXPECT_EQ(read->seq, 0);
    // Derived texts are the folder reader's business.
    EXPECT_TRUE(read->signature.empty());
}

// A name in the info part wins and is kept as it is, outer blanks included. Only a missing or
// all-blank name falls back to the file name, so '   ' in blank-info--x.yml gives "blank info".
TEST_F(Snapshots, NamesComeFromInfoElseFromTheFileName) {
    struct Case {
        char const* file_name;
        std::string info_name;
        char const* name;
    } const cases[] = {
        {"get-users--a1b2.yml", "", "get users"},
        {"a--b--c.yml", "", "a  b"},
        {"plain.yml", "", "Request"},
        {"blank-info--x.yml", "'   '", "blank info"},
        {"kept--x.yml", "'  Spaced  '", "  Spaced  "},
    };
    for (auto const& c : cases) {
        auto path = file(std::string("names/") + c.file_name, snapshot_text(history_meta(), c.info_name));
        auto read = read_snapshot_file(path, SnapshotKind::history);
        ASSERT_TRUE(read) << c.file_name << ": " << read.error().message;
        EXPECT_EQ(read->name, c.name) << c.file_name;
    }
}

// The name is what stands before the last "--" of the file name without its extension, with each
// dash turned into a space. So a--b--c.yml is cut to "a--b" and becomes "a  b" with two spaces.
// With no "--", nothing but blanks before it, or bytes that are not valid UTF-8, the result is
// "Request".
TEST(SnapshotNameFromFile, DerivesTheName) {
    struct Case {
        fs::path path;
        char const* name;
    } const cases[] = {
        {"dir/get-users--a1b2.yml", "get users"},
        {"a--b--c.yml", "a  b"},
        {"plain.yml", "Request"},
        {"--x.yml", "Request"},
        {"---x.yml", "Request"},
        {"a.b--c.d.yml", "a.b"},
        {".hidden--x", ".hidden"},
        {"no-extension--id", "no extension"},
        {"", "Request"},
        {"dir/..", "Request"},
        {"bad-\xff-bytes--x.yml", "Request"},
    };
    for (auto const& c : cases) EXPECT_EQ(snapshot_name_from_file(c.path), c.name) << c.path;
}

// A shortened, a lengthened and an empty fingerprint must all count as different, so a comparison
// of prefixes or of a common length would not do. The last check changes the request instead and
// keeps the old fingerprint.
TEST(FingerprintDiffers, ComparesTheWholeText) {
    domain::request::RequestState request;
    request.url = "https://x";
    auto const print = domain::request::request_fingerprint(request);
    EXPECT_FALSE(fingerprint_differs(request, print));
    EXPECT_TRUE(fingerprint_differs(request, print.substr(0, print.size() - 1)));
    EXPECT_TRUE(fingerprint_differs(request, print + "0"));
    EXPECT_TRUE(fingerprint_differs(request, ""));
    request.url = "https://y";
    EXPECT_TRUE(fingerprint_differs(request, print));
}

// A profile saved by the writer with one history entry and one favourite,
// both carrying secrets that go to the overlays.
class SavedProfile : public ::testing::Test {
protected:
    // The entries are kept in the fixture as well as in the profile, because the tests compare
    // them whole with what is read. The overlays are loaded only after the save, as the save is
    // what writes them.
    void SetUp() override {
        ProfileSnapshot s;
        s.workspaces = {{"w1", "Work"}};
        s.active_workspace = "w1";
        auto entry = SavedRequest::make("h1", "Sent", request_with_secrets("SECRET-HIST"), kSentAt);
        history = {entry};
        auto fav = SavedRequest::make("fav1", "Fav", request_with_secrets("SECRET-FAV"), kSentAt + 5);
        fav.response_id = std::string(64, 'b');
        favorites = {fav};
        s.history = history;
        s.favorites = favorites;
        ASSERT_TRUE(coordinator::save_profile(data.path(), s));
        secrets = read_secret_overlay(root::request_secrets_file(data.path()), errors).value_or(OverlayMap{});
        paths = read_device_path_overlay(root::device_paths_file(data.path()), errors).value_or(OverlayMap{});
        // A failed overlay load has been replaced by an empty map above, so this check is what
        // stops the test from going on without its secrets. It also means each test starts with an
        // empty error list and can count its own errors.
        ASSERT_TRUE(errors.empty());
    }
    fs::path history_dir() const { return root::history_dir(data.path(), "w1"); }
    fs::path history_file() const { return root::history_entry_file(data.path(), "w1", "h1", kSentAt); }

    DataRoot data;
    std::vector<SavedRequest> history;
    std::vector<SavedRequest> favorites;
    OverlayMap secrets;
    OverlayMap paths;
    LoadErrors errors;
};

// Equality covers the whole entry, so the secrets must have been put back from the overlays and
// the derived texts computed again. The same error list serves both reads, as the folder reader
// adds to it.
TEST_F(SavedProfile, WrittenEntriesReadBackEqualWithSecrets) {
    auto read = read_snapshot_folder(history_dir(), SnapshotKind::history, "w1", secrets, paths, errors);
    EXPECT_TRUE(errors.empty()) << errors.front().message;
    EXPECT_EQ(read, history);
    auto favs = read_snapshot_folder(root::favorites_dir(data.path(), "w1"), SnapshotKind::favorite, "w1",
                                     secrets, paths, errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(favs, favorites);
    // The shared file itself holds no secret.
    EXPECT_EQ(text_of(history_file()).find("SECRET"), std::string::npos);
}

// Values the YAML writer has to quote or set as block text: a history file
// written from each reads back as the entry, and its fingerprint (taken
// when the file is written) still matches what the file reads as.
TEST(SavedHistory, EntriesWithAwkwardTextReadBackEqualAndKeepTheirFingerprint) {
    struct Case {
        char const* url;
        char const* header_value;
        char const* body;
    };
    // Unquoted, values such as 007, yes, null, ~ and 1.0 could be read as numbers, booleans or
    // nulls, and "- dash" as a list item. The bodies vary what block text can lose: carriage
    // returns, leading and trailing blanks, tabs, and the number of line breaks at the end.
    Case const cases[] = {
        {"https://x/007", "007", "line one\nline two\n"},
        {"https://x/?q=yes", "yes", "crlf\r\nlines\r\n"},
        {"https://x/#frag", "null", "  leading spaces\ntrailing spaces  \n"},
        {"https://x/a: b", "~", "\ttab first\n\n\nblank lines kept\n\n"},
        {"https://x/\xc3\xa9t\xc3\xa9", "- dash", "no final break"},
        {"https://x/1e3", "1.0", "{\"json\": [1, 2, \"three\"]}"},
    };
    DataRoot data;
    ProfileSnapshot s;
    s.workspaces = {{"w1", "Work"}};
    s.active_workspace = "w1";
    std::vector<SavedRequest> history;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        domain::request::RequestState r;
        r.method = "POST";
        r.url = cases[i].url;
        r.headers = {{"X-Value", cases[i].header_value, "", true}};
        r.body = cases[i].body;
        // Each entry is sent one millisecond after the one before, so the folder reader hands them
        // back in reverse, h5 first.
        history.push_back(SavedRequest::make("h" + std::to_string(i), "Sent", r, kSentAt + i));
    }
    s.history = history;
    ASSERT_TRUE(coordinator::save_profile(data.path(), s));

    LoadErrors errors;
    // No overlays are passed because these requests are made without secrets or device paths.
    auto read = read_snapshot_folder(root::history_dir(data.path(), "w1"), SnapshotKind::history, "w1", {},
                                     {}, errors);
    for (auto const& e : errors) ADD_FAILURE() << e.path << ": " << e.message;
    // Brings the entries back into the order of the cases so they can be compared by index. This
    // works while the ids have a single digit; as text, "h10" would sort before "h2".
    std::sort(read.begin(), read.end(), [](auto const& a, auto const& b) { return a.id < b.id; });
    ASSERT_EQ(read.size(), history.size());
    for (std::size_t i = 0; i < history.size(); ++i) EXPECT_EQ(read[i], history[i]) << cases[i].url;
}

// Snapshot ids have no fixed shape; the writer names the files by a safe
// form of the id, so entries whose ids hold "/" or ".." come back as saved
// and nothing lands outside the workspace's folders.
TEST(SnapshotIds, IdsWithSlashesAndDotsReadBackWithoutLeavingTheFolders) {
    DataRoot data;
    ProfileSnapshot s;
    s.workspaces = {{"w1", "Work"}};
    s.active_workspace = "w1";
    std::vector<SavedRequest> history;
    std::vector<SavedRequest> favorites;
    for (auto const* id : {"../../escape", "a/b", ".."}) {
        history.push_back(
            SavedRequest::make(std::string("h") + id, "Sent", request_with_secrets("H"), kSentAt));
        favorites.push_back(SavedRequest::make(id, "Fav", request_with_secrets("F"), kSentAt));
    }
    // All entries share one time, so the reader orders them by id alone, and the expected lists
    // must be sorted the same way to compare equal.
    std::sort(history.begin(), history.end(), [](auto const& a, auto const& b) { return a.id < b.id; });
    std::sort(favorites.begin(), favorites.end(), [](auto const& a, auto const& b) { return a.id < b.id; });
    s.history = history;
    s.favorites = favorites;
    ASSERT_TRUE(coordinator::save_profile(data.path(), s));

    auto const history_dir = root::history_dir(data.path(), "w1");
    auto const favorites_dir = root::favorites_dir(data.path(), "w1");
    std::size_t snapshot_files = 0;
    for (auto const& e : fs::recursive_directory_iterator(data.path())) {
        // Leaves only the snapshots to be counted, since the save also writes files of other kinds
        // under the data root.
        if (!e.is_regular_file() || e.path().extension() != ".yml" || e.path().filename() == "globals.yml")
            continue;
        ++snapshot_files;
        // The added slash makes this a test for the folder itself; without it a sibling whose name
        // merely starts with the same text would pass as inside.
        bool const inside = e.path().string().starts_with(history_dir.string() + "/") ||
                            e.path().string().starts_with(favorites_dir.string() + "/");
        EXPECT_TRUE(inside) << e.path();
    }
    // Three ids, each saved once as history and once as a favorite. The walk sees only the data
    // root, so a file written outside it, or two ids sharing one file name, would show up as a
    // lower count.
    EXPECT_EQ(snapshot_files, 6u);

    LoadErrors errors;
    auto const secrets =
        read_secret_overlay(root::request_secrets_file(data.path()), errors).value_or(OverlayMap{});
    EXPECT_EQ(read_snapshot_folder(history_dir, SnapshotKind::history, "w1", secrets, {}, errors), history);
    EXPECT_EQ(read_snapshot_folder(favorites_dir, SnapshotKind::favorite, "w1", secrets, {}, errors),
              favorites);
    for (auto const& e : errors) ADD_FAILURE() << e.path << ": " << e.message;
    auto strict = read_snapshot_folder_strict(favorites_dir, SnapshotKind::favorite);
    ASSERT_TRUE(strict) << strict.error().message;
    EXPECT_EQ(strict->size(), 3u);
}

// The fingerprint stored in the file still belongs to the old url, so the changed request no
// longer matches it. The entry is then left out and reported, not loaded with a warning.
TEST_F(SavedProfile, AnEntryEditedOutsideIsRefusedByItsFingerprint) {
    auto text = text_of(history_file());
    ASSERT_NE(text.find("request_fingerprint"), std::string::npos);
    auto at = text.find("/users");
    ASSERT_NE(at, std::string::npos);
    // Both texts have six characters, and only the first occurrence is replaced.
    put(history_file(), text.replace(at, 6, "/admin"));
    auto read = read_snapshot_folder(history_dir(), SnapshotKind::history, "w1", secrets, paths, errors);
    EXPECT_TRUE(read.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, history_file());
    EXPECT_EQ(errors[0].message, history_file().string() + ": has an invalid request fingerprint");
}

TEST_F(SavedProfile, OverlayEntriesNamingNoFieldLeaveTheEntryOut) {
    // The key consists of the workspace, the kind, the entry id and then the field after a dot. It
    // matches entry h1 but names a field that does not exist, which costs the whole entry and not
    // just the stray value.
    secrets["workspace/w1/history/h1.no_such_field"] = "stray";
    auto read = read_snapshot_folder(history_dir(), SnapshotKind::history, "w1", secrets, paths, errors);
    EXPECT_TRUE(read.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, history_file());
    // This message leaves the path to the error's path field, whereas the fingerprint message
    // above repeats it in the text.
    EXPECT_EQ(errors[0].message.find(history_file().string()), std::string::npos) << "the text alone";
    EXPECT_NE(errors[0].message.find("no_such_field"), std::string::npos) << errors[0].message;
}

TEST_F(Snapshots, FolderComesNewestFirstWithTiesById) {
    // Files in path order: a (1000), b (2000), c (2000, id "b"), d (2000, id "a"),
    // e (2000, id "ab"), f (2000, id "a": a tie in both, stays after d).
    file("h/2024/01/a.yml", snapshot_text(history_meta("old", "sent_at_ms: 1000")));
    file("h/2024/01/b.yml", snapshot_text(history_meta("new", "sent_at_ms: 2000")));
    file("h/2024/02/c.yml", snapshot_text(history_meta("b", "sent_at_ms: 2000")));
    file("h/2024/02/d.yml", snapshot_text(history_meta("a", "sent_at_ms: 2000"), "first a"));
    file("h/2024/02/e.yml", snapshot_text(history_meta("ab", "sent_at_ms: 2000")));
    file("h/2024/02/f.yml", snapshot_text(history_meta("a", "sent_at_ms: 2000"), "second a"));
    file("h/2024/02/g.yml", snapshot_text(favorite_meta()));
    file("h/notes.txt", "not a snapshot");
    LoadErrors errors;
    auto read = read_snapshot_folder(data.path() / "h", SnapshotKind::history, "w", {}, {}, errors);
    std::vector<std::string> order;
    for (auto const& r : read) order.push_back(r.id + "/" + r.name);
    // With time 2000 the ids sort as a, a, ab, b, new, and "old" with time 1000 comes last. The
    // two entries named a keep their path order, d.yml before f.yml, so the sort has to be stable.
    EXPECT_EQ(order, (std::vector<std::string>{"a/first a", "a/second a", "ab/Get users", "b/Get users",
                                               "new/Get users", "old/Get users"}));
    // Only the favorite among the history files is reported; notes.txt is passed over in silence,
    // and so is the missing folder below.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, data.path() / "h/2024/02/g.yml");
    EXPECT_FALSE(read.front().signature.empty()) << "derived texts computed";
    EXPECT_TRUE(
        read_snapshot_folder(data.path() / "missing", SnapshotKind::history, "w", {}, {}, errors).empty());
    EXPECT_EQ(errors.size(), 1u);
}

// A folder large enough to be parsed on worker threads: every good entry,
// newest first, with its overlay and derived texts, and the broken files
// named in path order, as a read one by one gives.
TEST_F(Snapshots, ALargeFolderReadsAsOneByOne) {
    constexpr int kFiles = 300;
    // The broken files include two neighbours and the very last one, so errors have to be put in
    // order wherever they occur.
    std::set<int> const broken = {7, 130, 131, 299};
    std::vector<fs::path> broken_paths;
    for (int i = 0; i < kFiles; ++i) {
        char name[32];
        // The padding to three digits makes path order the same as number order, which lets
        // broken_paths, filled in loop order, serve as the expected error order. Without it 10.yml
        // would come before 2.yml.
        std::snprintf(name, sizeof name, "h/%03d.yml", i);
        auto const id = "h" + std::to_string(i);
        auto path =
            file(name, broken.contains(i)
                           ? std::string("info: [")
                           : snapshot_text(history_meta(id, "sent_at_ms: " + std::to_string(1000 + i))));
        if (broken.contains(i)) broken_paths.push_back(path);
    }
    domain::persistence::secret_overlay::FieldMap secrets;
    // The workspace part must equal the "w" passed to the reader. The file of h42 itself has no
    // token, so the value found below can only come from this map.
    secrets["workspace/w/history/h42.auth.token"] = "SECRET-42";
    LoadErrors errors;
    auto read = read_snapshot_folder(data.path() / "h", SnapshotKind::history, "w", secrets, {}, errors);
    ASSERT_EQ(read.size(), static_cast<std::size_t>(kFiles) - broken.size());
    // The times are 1000 + i and thus all different, so the order must fall strictly. File 299 is
    // broken, which makes h298 with time 1298 the newest.
    for (std::size_t i = 1; i < read.size(); ++i) EXPECT_GT(read[i - 1].timestamp, read[i].timestamp);
    EXPECT_EQ(read.front().id, "h298");
    EXPECT_EQ(read.back().id, "h0");
    for (auto const& r : read) EXPECT_FALSE(r.signature.empty()) << r.id;
    auto h42 = std::find_if(read.begin(), read.end(), [](auto const& r) { return r.id == "h42"; });
    ASSERT_NE(h42, read.end());
    EXPECT_EQ(h42->request.auth.token, "SECRET-42");
    ASSERT_EQ(errors.size(), broken_paths.size());
    for (std::size_t i = 0; i < errors.size(); ++i) EXPECT_EQ(errors[i].path, broken_paths[i]) << i;
}

// The fingerprint is checked only for history, and only when the file has one: a missing one
// passes, a wrong one in a favorite passes, and the same wrong one in a history file is refused.
TEST_F(Snapshots, HistoryWithoutFingerprintAndFavoriteWithAWrongOneAreAccepted) {
    auto h = file("h.yml", snapshot_text(history_meta()));
    EXPECT_TRUE(read_snapshot_file(h, SnapshotKind::history));
    auto f =
        file("f.yml", snapshot_text(favorite_meta("f1", "saved_at_ms: 1\nrequest_fingerprint: nonsense")));
    EXPECT_TRUE(read_snapshot_file(f, SnapshotKind::favorite));
    auto bad =
        file("bad.yml", snapshot_text(history_meta("h1", "sent_at_ms: 1\nrequest_fingerprint: nonsense")));
    auto read = read_snapshot_file(bad, SnapshotKind::history);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, bad.string() + ": has an invalid request fingerprint");
}

TEST_F(Snapshots, StrictReaderKeepsPathOrderAndStopsAtTheFirstFailure) {
    // A folder that does not exist counts as an empty one even for the strict reader.
    auto missing = read_snapshot_folder_strict(data.path() / "missing", SnapshotKind::favorite);
    ASSERT_TRUE(missing) << missing.error().message;
    EXPECT_TRUE(missing->empty());

    // Ids and times are chosen so that sorting would show: both newest first and by id would put y
    // before z, while path order gives z, then y.
    file("s/a.yml", snapshot_text(favorite_meta("z", "saved_at_ms: 1")));
    file("s/b.yml", snapshot_text(favorite_meta("y", "saved_at_ms: 9")));
    auto good = read_snapshot_folder_strict(data.path() / "s", SnapshotKind::favorite);
    ASSERT_TRUE(good) << good.error().message;
    ASSERT_EQ(good->size(), 2u);
    EXPECT_EQ((*good)[0].id, "z");
    EXPECT_EQ((*good)[1].id, "y");
    EXPECT_TRUE((*good)[0].signature.empty());

    // Both new files are bad, each for a different reason, so the message tells which one ended
    // the read. The two good files before them are not returned either.
    auto first_bad = file("s/c.yml", snapshot_text(""));
    file("s/d.yml", snapshot_text(history_meta()));
    auto bad = read_snapshot_folder_strict(data.path() / "s", SnapshotKind::favorite);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message, first_bad.string() + ": has no Velmor metadata");
}

}  // namespace
}  // namespace app::storage::tree_read
