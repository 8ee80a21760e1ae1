/*
 * Pins the exact paths, names and pending-write plans that the storage root code yields for given
 * inputs. The cases go from the base folder chosen out of environment variables, through the rules
 * that turn ids and titles into file names, to the full layout below a root, and end with the plan
 * that collects writes and removals before they are applied. Expected values are mostly spelled
 * out as literals, so a change in layout or naming shows up here as a failed string. Each test
 * builds its own inputs and plans, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/storage/root/data_root.h"
#include "app/storage/root/paths.h"
#include "app/storage/root/plan.h"
#include "app/storage/root/segments.h"
#include "platform/crypto/digest.h"

namespace app::storage::root {
namespace {

// Expected name for an empty id: a 64-character digest stands in, so the id still gives a usable
// path component.
std::string const kDigestOfEmpty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// The lambda holds its own copy of the map, so the lookup stays valid after the parameter is gone.
// An unset name gives nullopt while a name set to "" gives an empty string; the "empty home
// skipped" case needs that difference.
EnvLookup env_of(std::map<std::string, std::string> vars) {
    return [vars](std::string_view name) -> std::optional<std::string> {
        auto it = vars.find(std::string(name));
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

TEST(DataRoot, BasesInOrderAndEmptyValuesSkipped) {
    struct Case {
        char const* name;
        std::map<std::string, std::string> vars;
        std::string want;
    };
    // XDG_DATA_HOME and LOCALAPPDATA take the application folder directly, while HOME first gets
    // .local/share and USERPROFILE gets AppData/Local. In the third case two empty values are
    // passed over and "/l" gives "/l/velmor".
    Case const cases[] = {
        {"xdg first", {{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}, {"LOCALAPPDATA", "/l"}}, "/x/velmor"},
        {"home", {{"HOME", "/h"}, {"LOCALAPPDATA", "/l"}}, "/h/.local/share/velmor"},
        {"empty home skipped", {{"XDG_DATA_HOME", ""}, {"HOME", ""}, {"LOCALAPPDATA", "/l"}}, "/l/velmor"},
        {"xdg wins over windows",
         {{"XDG_DATA_HOME", "/x"}, {"USERPROFILE", "/u"}, {"LOCALAPPDATA", "/l"}},
         "/x/velmor"},
        {"user profile", {{"USERPROFILE", "/u"}}, "/u/AppData/Local/velmor"},
        {"relative used as it stands", {{"XDG_DATA_HOME", "rel"}}, "rel/velmor"},
        {"temporary folder last", {}, "/tmpdir/velmor"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(resolve_data_root_from(env_of(c.vars), "/tmpdir"), std::filesystem::path(c.want)) << c.name;
    }
}

// The result depends on the machine's environment, so only its stability between calls can be
// compared, not a fixed path.
TEST(DataRoot, SameValueOnEveryCall) { EXPECT_EQ(data_root(), data_root()); }

TEST(Segments, SafePathSegment) {
    struct Case {
        char const* id;
        std::string want;
    };
    // Ids that already work as one component come back unchanged, non-ASCII letters included.
    // "..." is kept because only "." and ".." have a meaning to the file system.
    Case const cases[] = {
        {"default", "default"}, {"...", "..."},       {"with space.", "with space."},
        {"Ünï", "Ünï"},         {"", kDigestOfEmpty},
    };
    for (auto const& c : cases) EXPECT_EQ(safe_path_segment(c.id), c.want) << c.id;
    for (char const* unsafe : {"a/b", ".", "..", "C:x", "a\\b"}) {
        auto s = safe_path_segment(unsafe);
        EXPECT_EQ(s.size(), 64u) << unsafe;
        EXPECT_EQ(s.find_first_not_of("0123456789abcdef"), std::string::npos) << unsafe;
    }
    // Both ids need replacing, yet they must not end up with one name, or two different items
    // would share a file.
    EXPECT_NE(safe_path_segment("a/b"), safe_path_segment("a\\b"));
    // The explicit length keeps the embedded NUL; built from the literal alone, the string would
    // stop at "a" and the check would see a harmless id.
    EXPECT_FALSE(validate_path_segment(std::string("a\0b", 3)));
}

TEST(Segments, ValidateNamesTheWholeText) {
    auto e = validate_path_segment("x:y");
    ASSERT_FALSE(e);
    EXPECT_EQ(e.error().message(), "invalid path component: x:y");
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping
    // and would split the macro argument at the comma.
    EXPECT_EQ((PortablePathError{PortablePathError::Kind::absolute_or_unsafe, "/a"}.message()),
              "absolute or unsafe path: /a");
    EXPECT_EQ((PortablePathError{PortablePathError::Kind::escapes_root, "../a"}.message()),
              "path escapes its root: ../a");
}

TEST(Segments, FileSlug) {
    // The slug before cutting is 99 letters, a dash and "c", 101 characters. Cutting at 100 leaves
    // the dash last, and it must go too, hence 99 letters in the result.
    std::string ninety_nine_then_space = std::string(99, 'b') + " c";
    struct Case {
        std::string name;
        std::string want;
    };
    // A run of other characters becomes one dash, and dashes at the ends are dropped: in "Ünïcode"
    // the first letter vanishes and the third turns into the dash of "n-code". A name with nothing
    // left falls back to "item", so a slug is never empty here.
    Case const cases[] = {
        {"  My API -- v2!  ", "my-api-v2"},
        {"Ünïcode", "n-code"},
        {"***", "item"},
        {"   ", "item"},
        {std::string(300, 'X'), std::string(100, 'x')},
        {ninety_nine_then_space, std::string(99, 'b')},
        {"a1_B2", "a1-b2"},
    };
    for (auto const& c : cases) EXPECT_EQ(file_slug(c.name), c.want) << c.name;
}

TEST(Segments, SafeDocumentName) {
    EXPECT_EQ(safe_document_name("Get user", "r1", "yml").value(), "get-user--r1.yml");
    EXPECT_EQ(safe_document_name("Get user", "r1", "..yml").value(), "get-user--r1.yml");
    // Leading dots are stripped before the check, so "." is as empty as "" and both errors carry
    // the empty text.
    for (char const* ext : {".", ""}) {
        auto e = safe_document_name("Get user", "r1", ext);
        ASSERT_FALSE(e) << ext;
        EXPECT_EQ(e.error().text, "") << ext;
    }
    // A bad id is refused here, not replaced by a digest as safe_path_segment does.
    auto bad_id = safe_document_name("Get user", "a:b", "yml");
    ASSERT_FALSE(bad_id);
    EXPECT_EQ(bad_id.error().text, "a:b");
    auto bad_ext = safe_document_name("n", "r1", ".y/ml");
    ASSERT_FALSE(bad_ext);
    EXPECT_EQ(bad_ext.error().text, "y/ml");
}

TEST(Paths, Layout) {
    Path const r = "/data/velmor";
    struct Case {
        Path got;
        char const* want;
    };
    // Stored responses are spread over folders named by the first two characters of the id,
    // "abcdef" going to "ab"; an id too short for that, such as "a", goes to "00".
    Case const cases[] = {
        {manifest_file(r), "/data/velmor/profile/velmor.json"},
        {settings_file(r), "/data/velmor/profile/settings.json"},
        {workspace_dir(r, "w1"), "/data/velmor/profile/workspaces/work--w1"},
        {workspace_document_file(r, "w1"), "/data/velmor/profile/workspaces/work--w1/workspace.json"},
        {globals_file(r, "w1"), "/data/velmor/profile/workspaces/work--w1/globals.yml"},
        {session_file_path(r, "w1"), "/data/velmor/local/sessions/w1.json"},
        {request_secrets_file(r), "/data/velmor/local/secrets/requests.json"},
        {environment_secrets_file(r), "/data/velmor/local/secrets/environments.json"},
        {device_paths_file(r), "/data/velmor/local/secrets/paths.json"},
        {stored_response_path(r, "abcdef"), "/data/velmor/local/responses/ab/abcdef.json"},
        {stored_response_path(r, "a"), "/data/velmor/local/responses/00/a.json"},
        {response_refs_dir(r), "/data/velmor/local/responses/refs"},
        {response_refs_file(r, "w1"), "/data/velmor/local/responses/refs/w1.json"},
        {ui_file(r), "/data/velmor/local/ui.json"},
        {local_session_file(r), "/data/velmor/local/session.json"},
        {history_entry_file(r, "w1", "h1", 0),
         "/data/velmor/profile/workspaces/work--w1/history/1970/01/h1.yml"},
        // 2026-03-05T12:00:00Z
        {history_entry_file(r, "w1", "h1", 1772712000000ull),
         "/data/velmor/profile/workspaces/work--w1/history/2026/03/h1.yml"},
        {favorite_file(r, "w1", "f1"), "/data/velmor/profile/workspaces/work--w1/favorites/f1.yml"},
    };
    for (auto const& c : cases) EXPECT_EQ(c.got, Path(c.want)) << c.want;
    EXPECT_EQ(workspace_dir(r, "a/b"), r / "profile/workspaces" / ("work--" + safe_path_segment("a/b")));
    domain::response::BlobReference ref;
    ref.path = "blobs/sha256/ab/abc.deflate";
    EXPECT_EQ(blob_file_path(r, ref), Path("/data/velmor/local/blobs/sha256/ab/abc.deflate"));
}

// Response ids also come back from shared files (a favourite's stored
// response); one that is no plain file name never leaves its folder.
TEST(Paths, StoredResponseIdsStayInTheirFolder) {
    Path const r = "/data/velmor";
    std::string const hex(64, 'a');
    EXPECT_EQ(stored_response_path(r, hex), r / "local/responses/aa" / (hex + ".json"));
    // "..y" has no separator, but its first two characters taken as the folder would give
    // "responses/../..y.json", one level too high. Both the folder and the file name therefore
    // have to come from the digest.
    for (char const* hostile : {"../../../../etc/passwd", "..y", "./x", "a/b", "..", ".", "x\\y", "C:x"}) {
        auto const path = stored_response_path(r, hostile);
        auto const digest = platform::crypto::sha256_hex(hostile);
        EXPECT_EQ(path, r / "local/responses" / digest.substr(0, 2) / (digest + ".json")) << hostile;
    }
}

// Times are milliseconds since the epoch and months are counted in UTC, so the machine's time zone
// must not move an entry to another folder.
TEST(Paths, HistoryMonth) {
    EXPECT_EQ(history_month(0), "1970/01");
    EXPECT_EQ(history_month(999), "1970/01");
    EXPECT_EQ(history_month(1772712000000ull), "2026/03");
    // 1999-12-31T23:59:59.999Z and one millisecond later.
    EXPECT_EQ(history_month(946684799999ull), "1999/12");
    EXPECT_EQ(history_month(946684800000ull), "2000/01");
}

TEST(Plan, LastCallForAPathWins) {
    TreeWritePlan plan;
    plan.write(Path("/r/a.json"), "one");
    plan.remove("/r/a.json");
    plan.write(Path("/r/a.json"), "two");
    ASSERT_EQ(plan.writes.size(), 1u);
    EXPECT_EQ(plan.writes.begin()->second.bytes, "two");
    EXPECT_TRUE(plan.removals.empty());

    plan.remove("/r/a.json");
    // The doubled slash makes no other path, since paths compare by component, so this call adds
    // no second removal.
    plan.remove("/r//a.json");
    EXPECT_TRUE(plan.writes.empty());
    EXPECT_EQ(plan.removals, std::vector<Path>{"/r/a.json"});
}

// Removals keep the order they were planned in, once each, through writes
// that take some back and the list writes of many files.
TEST(Plan, RemovalsStayInOrderOnceEachThroughWrites) {
    TreeWritePlan plan;
    for (char const* name : {"/r/a", "/r/b", "/r/c", "/r/d"}) plan.remove(name);
    // Traced through: this write leaves a, c, d; the list write takes out d; removing b again puts
    // it at the end, not at its old place, and drops its write. "/r/./a" counts as a new path
    // because "." is a component, while "/r//c" is already listed.
    plan.write(Path("/r/b"), "b");
    plan.write_all({{"/r/d", "d"}, {"/r/e", "e"}});
    plan.remove("/r/b");
    plan.remove("/r/./a");
    plan.remove("/r//c");
    EXPECT_EQ(plan.removals, (std::vector<Path>{"/r/a", "/r/c", "/r/b", "/r/./a"}));
    EXPECT_EQ(plan.writes.size(), 2u);
}

// The quick check never takes a path as normal that the normal form
// changes, and takes the plain ones a save builds as they are.
TEST(Paths, LexicallyNormalAgreesWithTheNormalForm) {
    struct Case {
        char const* text;
        bool plain;
    };
    // Dots matter only when they are the whole component, so "/a/..b/c." is plain.
    for (auto const& c :
         {Case{"/", true}, Case{"/a", true}, Case{"/a/b.yml", true}, Case{"a/b", true}, Case{"a", true},
          Case{"/.hidden/x", true}, Case{"/a/..b/c.", true}, Case{".", false}, Case{"..", false},
          Case{"/a/", false}, Case{"//a", false}, Case{"/a//b", false}, Case{"/a/./b", false},
          Case{"/a/../b", false}, Case{"/a/.", false}, Case{"/a/..", false}, Case{"./a", false},
          Case{"../a", false}, Case{"", false}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(is_lexically_normal(c.text), c.plain);
        // The check is one-way: "..", "../a" and "/a/" are refused although normalising leaves
        // them as they are. A refusal costs nothing but the slower route, so only accepted texts
        // are compared.
        if (c.plain) {
            // Compared as text, because path equality would overlook a doubled slash.
            EXPECT_EQ(Path(c.text).lexically_normal().native(), c.text);
        }
    }
}

// Whatever the text alone tells of a path and a folder is what comparing
// them part by part tells: below or not, and the part past the folder.
TEST(Paths, PlainPartBelowAgreesWithTheRelativeForm) {
    // `told` is whether the text alone settles the question. No value means it does not, an empty
    // part means the path is not below the folder, and otherwise the part is what follows the
    // folder. "/r-old/a" shares the letters of "/r" but is told to be outside it.
    struct Case {
        char const* path;
        char const* folder;
        bool told;
    };
    for (auto const& c :
         {Case{"/r/a/b.yml", "/r", true}, Case{"/r/a/b.yml", "/r/a", true}, Case{"/r-old/a", "/r", true},
          Case{"/ra", "/r", true}, Case{"/r", "/r/a", true}, Case{"/s/a", "/r", true},
          Case{"/r/a", "/r/a", false}, Case{"/r/a", "/", false}, Case{"/r//a", "/r", false},
          Case{"/r/./a", "/r", false}, Case{"/r/a", "/r/", false}, Case{"/r/../s/a", "/r", false},
          Case{"r/a", "r", false}, Case{"/r/a", "r", false}}) {
        SCOPED_TRACE(std::string(c.path) + " in " + c.folder);
        auto const part = plain_part_below(c.path, c.folder);
        ASSERT_EQ(part.has_value(), c.told);
        if (!part) continue;
        auto const relative = Path(c.path).lexically_relative(c.folder);
        // lexically_relative gives "../s/a" for "/s/a" against "/r" and "." for equal paths, so
        // the first component decides.
        bool const below = !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
        EXPECT_EQ(!part->empty(), below);
        if (below) {
            EXPECT_EQ(*part, relative.native());
        }
    }
}

// Removing a list at once leaves the plan as removing each in turn does:
// writes of the same path (however it is written) taken back, the staged
// ones too, each path listed once in list order.
TEST(Plan, RemovingAListAtOnceIsRemovingEachInTurn) {
    // Builds a fresh plan on each call, so both ways of removing start from equal states.
    auto planned = [] {
        TreeWritePlan plan;
        plan.write(Path("/r/a"), "1");
        plan.write(Path("/r//b"), "2");
        plan.write(Path("/r/c/d"), "3");
        plan.write(Path("/r/./e"), "4");
        plan.write(Path("/r/z"), "5");
        plan.stage("/r/z", "staged");
        plan.after_staged.insert("/r/z");
        plan.after_staged.insert("/r//a");
        plan.after_staged.insert("/r/./e");
        plan.after_staged.insert("/r/kept");
        plan.remove("/r/old");
        return plan;
    };
    // "/r/x" comes twice and "/r/old" is already planned, so neither may be listed again. "/r/c-d"
    // sorts before "/r/c/d" as text but after it by component, which would upset a lookup that
    // mixed the two orders. "/r/c/d/e" lies below a written path without being that path.
    std::vector<Path> const list = {"/r/b",   "/r/x",   "/r/a", "/r/x", "/r/old",
                                    "/r/c-d", "/r/c/d", "/r/e", "/r/z", "/r/c/d/e"};
    auto one_by_one = planned();
    for (auto const& path : list) one_by_one.remove(path);
    auto at_once = planned();
    at_once.remove_all(list);
    EXPECT_EQ(at_once.removals, one_by_one.removals);
    EXPECT_EQ(at_once.removal_index, one_by_one.removal_index);
    EXPECT_EQ(at_once.writes, one_by_one.writes);
    EXPECT_EQ(at_once.staged, one_by_one.staged);
    EXPECT_EQ(at_once.after_staged, one_by_one.after_staged);
    // "/r/./e" is another path than "/r/e", part by part.
    EXPECT_TRUE(at_once.writes.contains("/r/./e"));
    EXPECT_TRUE(at_once.after_staged.contains("/r/./e"));
    EXPECT_FALSE(at_once.after_staged.contains("/r/a"));
}

TEST(Plan, KeysCompareByComponent) {
    TreeWritePlan plan;
    Path const borrowed = "/r/b";
    plan.write(borrowed, "1");
    // Same key as "/r/b", so the bytes and the access are both replaced and two writes remain, not
    // three.
    plan.write(Path("/r//b"), "2", FileAccess::owner_only);
    plan.write(Path("/r/a/z"), "3");
    ASSERT_EQ(plan.writes.size(), 2u);
    EXPECT_EQ(plan.writes.begin()->first, Path("/r/a/z"));
    EXPECT_EQ(plan.writes.at("/r/b"), (PlannedFile{"2", FileAccess::owner_only}));
}

}  // namespace
}  // namespace app::storage::root
