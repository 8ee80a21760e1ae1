/*
 * Builds collection folders on disk and checks what the importer makes of them: which root it
 * finds, which files and folders it walks, the document it assembles and the notes it leaves. Most
 * tests write files under a TempFolder, call read_folder_document or import_folder, and compare
 * compact JSON and the text from note_lines. The readers for folder files, environments and `.env`
 * text are also called directly. Files have to be in place before the read call, since the result
 * is built from what is on disk at that moment.
 */
#include "domain/import/bru/folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bru_text.h"
#include "domain/import/bru/environment.h"
#include "domain/import/bru/folder_file.h"
#include "domain/import/bruno/collection.h"
#include "domain/opencollection/temp_folder.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"
#include "support/reads_as_nobody.h"
#include "support/test_data.h"

namespace domain::import::bru {
namespace {

namespace fs = std::filesystem;
namespace json = platform::json;
using collection_test::TempFolder;
using collection_test::write_file;
using testing::at;

// The bytes 0xff and 0xfe never occur in well-formed UTF-8, so this text fails on its encoding
// although its block syntax is in order.
constexpr char kNotUtf8[] = "meta {\n  name: \xff\xfe\n}\n";

// Binary mode keeps line endings as stored. A file that can't be opened reads as an empty string.
std::string read_all(fs::path const& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives one line per note in the order they were added, so a single string comparison covers kind,
// location, wording and order. No notes give an empty string.
std::string note_lines(std::vector<ImportNote> const& notes) {
    std::string out;
    for (auto const& n : notes)
        out += (n.skipped ? "skipped " : "warning ") + n.location + " — " + n.message + "\n";
    return out;
}

// The shop fixture copied into a temporary folder, with what a repository
// cannot hold: folders that are always skipped and an unreadable file.
fs::path shop_copy(TempFolder const& temp) {
    auto root = temp.path() / "shop";
    // Without the recursive option the copy would leave out the subfolders, and `users` with them.
    // Working on a copy keeps the extra files below out of the source tree.
    fs::copy(fs::path(VELMOR_TEST_DATA) / "shop", root, fs::copy_options::recursive);
    write_file(root / ".git" / "y.bru", "get {\n  url: ignored\n}\n");
    write_file(root / "node_modules" / "pkg" / "x.bru", "get {\n  url: ignored\n}\n");
    write_file(root / ".velmor" / "z.bru", "get {\n  url: ignored\n}\n");
    write_file(root / "users" / "broken.bru", kNotUtf8);
    return root;
}

TEST(BruFolder, ShopExportMatchesTheGoldenDocument) {
    TempFolder temp;
    auto root = shop_copy(temp);
    auto read = read_folder_document(root);
    ASSERT_TRUE(read) << read.error().message;
    auto golden_path = fs::path(VELMOR_TEST_DATA) / "shop.export.json";
    // VELMOR_UPDATE_GOLDEN=1 rewrites the expected document after a deliberate change.
    if (std::getenv("VELMOR_UPDATE_GOLDEN"))
        std::ofstream(golden_path) << json::write_pretty(read->document) << "\n";
    auto golden = json::parse(read_all(golden_path));
    ASSERT_TRUE(golden) << golden.error().message;
    // Both sides go through write_pretty, so the layout of the golden file has no effect on the
    // result.
    EXPECT_EQ(json::write_pretty(read->document), json::write_pretty(*golden));
    EXPECT_EQ(
        note_lines(read->notes),
        "skipped Shop API / Users / broken.bru — Skipped: can't read file: stream did not contain valid "
        "UTF-8\n");

    // The folder imports as its export does, with the reading notes first.
    auto from_folder = import_folder(root);
    auto from_export = bruno::import_collection(*golden);
    ASSERT_TRUE(from_folder && from_export);
    EXPECT_EQ(from_folder->format, ImportFormat::bruno_collection_folder);
    EXPECT_EQ(from_folder->collections, from_export->collections);
    EXPECT_EQ(from_folder->request_count, 6u);
    // This has to stop the test when it fails: front() and begin() + 1 below are undefined on an
    // empty vector.
    ASSERT_FALSE(from_folder->notes.empty());
    EXPECT_EQ(from_folder->notes.front(), read->notes.front());
    // Skipping one note is right because reading the folder gives exactly one, the broken.bru line
    // checked above. A fixture with more reading notes would need a larger offset.
    EXPECT_EQ(std::vector(from_folder->notes.begin() + 1, from_folder->notes.end()), from_export->notes);
}

// The search climbs from the given path to a folder that holds bruno.json. The path need not
// exist: `missing.bru` resolves through its parent folders. The extension is matched by case, so
// `req.BRU` finds nothing, and neither does a bare `.bru`, which std::filesystem treats as a name
// without an extension. Of the two JSON files only bruno.json is accepted as a starting point. A
// root that also holds opencollection.yml is not reported.
TEST(BruFolder, RootDetection) {
    TempFolder temp;
    auto root = temp.path() / "api";
    write_file(root / "bruno.json", "{}");
    write_file(root / "a" / "b" / "req.bru", "");
    write_file(root / "a" / "b" / "req.BRU", "");
    write_file(root / "a" / "other.json", "{}");
    auto both = temp.path() / "both";
    write_file(both / "bruno.json", "{}");
    write_file(both / "opencollection.yml", "");
    write_file(both / "inner" / "x.bru", "");
    // Writing a file below it makes `bruno.json` a directory, which must not count as the
    // configuration file.
    write_file(temp.path() / "dir-config" / "bruno.json" / "x", "");

    struct Case {
        fs::path path;
        std::optional<fs::path> root;
    } const cases[] = {
        {root, root},
        {root / "a" / "b" / "req.bru", root},
        {root / "a" / "b", root},
        {root / "a" / "b" / "missing.bru", root},
        {root / "a" / "b" / "req.BRU", std::nullopt},
        {root / "a" / "other.json", std::nullopt},
        {root / "bruno.json", root},
        {root / "a" / ".bru", std::nullopt},
        {both, std::nullopt},
        {both / "inner" / "x.bru", std::nullopt},
        {temp.path() / "dir-config", std::nullopt},
        {temp.path() / "none.bru", std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(find_collection_root(c.path), c.root);
    }
    // Called directly, a folder with both files still imports as Bruno.
    auto result = import_folder(both);
    // The configuration is an empty object and gives no name, so the collection takes the name of
    // its folder.
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(result->collections.at(0).name, "both");
}

// These conditions stop the whole import instead of leaving a note. A bruno.json that is not valid
// UTF-8 is refused, whereas one that is valid text but broken JSON only gives a warning, as
// ConfigurationFallbacks shows.
TEST(BruFolder, RefusedFolders) {
    TempFolder temp;
    write_file(temp.path() / "plain" / "x.bru", "");
    write_file(temp.path() / "file.txt", "");
    write_file(temp.path() / "cfgdir" / "bruno.json" / "x", "");
    write_file(temp.path() / "badcfg" / "bruno.json", "{\"name\": \"\xff\"}");
    struct Case {
        fs::path path;
        char const* error;
    } const cases[] = {
        {temp.path() / "missing", "Path is not a folder"},
        {temp.path() / "file.txt", "Path is not a folder"},
        {temp.path() / "plain", "Not a Bruno collection folder (missing bruno.json)"},
        {temp.path() / "cfgdir", "Not a Bruno collection folder (missing bruno.json)"},
        {temp.path() / "badcfg", "can't read bruno.json: stream did not contain valid UTF-8"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path.string());
        auto r = import_folder(c.path);
        // error() may be read only from a failed result, so the test must stop here if the import
        // went through.
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message, c.error);
    }
}

// With no usable name in bruno.json, the name comes from the meta block of collection.bru and then
// from the folder. Names of only spaces count as missing in both files, which is why the second
// case ends at "coll". Broken JSON leaves a warning, while valid JSON that is not an object is
// passed over silently.
TEST(BruFolder, ConfigurationFallbacks) {
    struct Case {
        char const* name;
        char const* config;
        char const* collection_bru;
        char const* collection;
        char const* first_note;
    } const cases[] = {
        {"invalid json", "{nope", "meta {\n  name: From meta\n}", "From meta",
         "warning bruno.json — bruno.json is not valid JSON (key must be a string at line 1 column 2) — "
         "collection settings ignored\n"},
        {"blank name", R"({"name": "   "})", "meta {\n  name: '''  '''\n}", "coll", ""},
        {"not an object", "[1]", nullptr, "coll", ""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps the collection.bru of one case from reaching the next.
        TempFolder temp;
        auto root = temp.path() / "coll";
        write_file(root / "bruno.json", c.config);
        if (c.collection_bru) write_file(root / "collection.bru", c.collection_bru);
        auto read = read_folder_document(root);
        ASSERT_TRUE(read);
        // `at` returns JSON text, so the expected name is written as JSON too and gets the same
        // quotes.
        EXPECT_EQ(at(read->document, "name"), json::write_compact(json::Value(c.collection)));
        EXPECT_EQ(note_lines(read->notes), c.first_note);
        EXPECT_EQ(at(read->document, "items"), "[]");
        EXPECT_EQ(at(read->document, "environments"), "[]");
        // "root" must be present exactly when a collection.bru was written, even if nothing in
        // that file was usable.
        EXPECT_EQ(at(read->document, "root") != "<missing>", c.collection_bru != nullptr);
    }
}

// The names in "ignore" match at any depth and by case: "docs" removes both `docs` and `keep/docs`
// but leaves `Docs`. A plain string in place of an array has no effect. `node_modules`, `.git` and
// `.velmor` stay out even with an empty list. `environments` is left out only at the root; below
// `keep` it is an ordinary folder.
TEST(BruFolder, IgnoreLists) {
    TempFolder temp;
    auto root = temp.path() / "c";
    for (auto name : {"docs", "Docs", "node_modules", ".git", ".velmor", "environments", "keep"})
        write_file(root / name / "r.bru", "get {\n  url: u\n}");
    write_file(root / "keep" / "environments" / "r.bru", "");
    write_file(root / "keep" / "docs" / "r.bru", "");
    struct Case {
        char const* config;
        char const* folders;
    } const cases[] = {
        {R"({"ignore": []})", "Docs docs keep(docs environments)"},
        {R"({"ignore": ["docs"]})", "Docs keep(environments)"},
        {R"({"ignore": "docs"})", "Docs docs keep(docs environments)"},
        {"{}", "Docs docs keep(docs environments)"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.config);
        // The tree stays the same for all cases and only the configuration is overwritten, so a
        // difference in the outcome comes from the ignore list alone.
        write_file(root / "bruno.json", c.config);
        auto read = read_folder_document(root);
        ASSERT_TRUE(read);
        // The lambda calls itself through the captured name, which needs a std::function, as an
        // `auto` variable can't be used in its own initializer.
        std::function<std::string(json::Value const&)> folders = [&](json::Value const& items) {
            std::string out;
            for (auto const& item : items.as_array()) {
                // Request items sit in the same array and are passed over, so the text shows
                // folders only.
                if (*item.find("type") != json::Value("folder")) continue;
                if (!out.empty()) out += ' ';
                out += item.find("name")->as_string();
                auto inner = folders(*item.find("items"));
                // Parentheses appear only around actual subfolders, as in "keep(docs
                // environments)".
                if (!inner.empty()) out += "(" + inner + ")";
            }
            return out;
        };
        EXPECT_EQ(folders(*read->document.find("items")), c.folders);
    }
}

TEST(BruFolder, DeepChainStopsBelowThirtyTwoLevels) {
    TempFolder temp;
    auto root = temp.path() / "deep";
    write_file(root / "bruno.json", "{}");
    auto folder = root;
    // Builds f1/f2/.../f40 with one request at each level, well past the depth at which reading
    // stops.
    for (int i = 1; i <= 40; ++i) {
        folder /= "f" + std::to_string(i);
        write_file(folder / "r.bru", "get {\n  url: " + std::to_string(i) + "\n}");
    }
    auto read = read_folder_document(root);
    ASSERT_TRUE(read);
    // Cutting the tree off at the depth limit leaves no note.
    EXPECT_TRUE(read->notes.empty());
    int levels = 0;
    json::Value const* items = read->document.find("items");
    json::Value const* deepest = nullptr;
    // Follows the single folder item of each level until a level has none. The pointers refer into
    // read->document, which must stay unchanged while they are in use.
    for (;;) {
        json::Value const* next = nullptr;
        for (auto const& item : items->as_array())
            if (*item.find("type") == json::Value("folder")) next = &item;
        if (!next) break;
        ++levels;
        deepest = next;
        items = next->find("items");
    }
    // The folder at the limit is still listed, but its contents are not read. So f1 to f33 appear,
    // f33 is empty, and the requests of f1 to f32 make up the count of 32 below.
    EXPECT_EQ(levels, 33);
    EXPECT_EQ(at(*deepest, "name"), "\"f33\"");
    EXPECT_EQ(at(*deepest, "items"), "[]");
    auto result = import_folder(root);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->request_count, 32u);
}

// Covers links that lead back into the tree, which must not be walked again, and a link to a
// folder outside the root, which is walked like any other.
TEST(BruFolder, LinksAreWalkedOnceEach) {
    TempFolder temp;
    auto root = temp.path() / "loop";
    write_file(root / "bruno.json", "{}");
    write_file(root / "a" / "r.bru", "get {\n  url: a\n}");
    write_file(temp.path() / "shared" / "s.bru", "get {\n  url: s\n}");
    // Two links back up at every level would branch beyond any budget if
    // each were followed.
    fs::create_directory_symlink(root, root / "a" / "up1");
    fs::create_directory_symlink(root, root / "a" / "up2");
    fs::create_directory_symlink(root / "a", root / "a" / "self");
    fs::create_directory_symlink(temp.path() / "shared", root / "linked");
    auto read = read_folder_document(root);
    ASSERT_TRUE(read);
    EXPECT_EQ(at(read->document, "items.0.name"), "\"a\"");
    // Only the request is left in `a`: the three links back up add no items, not even empty
    // folders.
    EXPECT_EQ(
        at(read->document, "items.0.items"),
        R"([{"type":"http","name":"r","seq":1,"request":{"method":"GET","url":"a","params":[],"headers":[],)"
        R"("auth":{"mode":"none"},"body":{"mode":"none"},"script":{},"vars":{},"assertions":[],"tests":"",)"
        R"("docs":""}}])");
    EXPECT_EQ(at(read->document, "items.1.name"), "\"linked\"");
    EXPECT_EQ(at(read->document, "items.1.items.0.request.url"), "\"s\"");
    // The root has exactly two items, so index 2 is past the end.
    EXPECT_EQ(at(read->document, "items.2"), "<missing>");
}

TEST(BruFolder, UnreadableFolderIsNoted) {
    TempFolder temp;
    auto root = temp.path() / "c";
    write_file(root / "bruno.json", R"({"name": "My API"})");
    write_file(root / "users" / "folder.bru", "meta {\n  name: People\n}");
    write_file(root / "users" / "locked" / "r.bru", "");
    fs::permissions(root / "users" / "locked", fs::perms::none);
    // Read as a user whom the permissions bind, root included.
    test_support::ReadsAsNobody as_nobody(temp.path());
    // If the change of user failed, a root user could still list the folder and the expectations
    // below would mean nothing. The object is declared after `temp`, so it is destroyed first and
    // the temporary folder is cleaned up after it.
    ASSERT_EQ(as_nobody.failure(), "");
    auto read = read_folder_document(root);
    ASSERT_TRUE(read);
    // The location is made of display names: "My API" from bruno.json, "People" from folder.bru,
    // and the plain folder name for `locked`, whose contents can't be read.
    EXPECT_EQ(note_lines(read->notes),
              "skipped My API / People / locked — Skipped folder: can't read directory: Permission denied\n");
    // A folder that can't be listed still keeps its place in the document.
    EXPECT_EQ(at(read->document, "items.0.items.0.name"), "\"locked\"");
}

// The basic request keys are written even when empty, while "auth" needs an auth block with a mode
// and "meta" needs a meta block. A seq that is not a number is left out here, unlike in a request
// file, where it becomes 1. URL, body and settings blocks in such a file add nothing.
TEST(BruFolderFile, RootObjects) {
    struct Case {
        char const* name;
        char const* text;
        char const* root;
    } const cases[] = {
        {"meta only", "meta {\n  name: Users\n  seq: 2\n}",
         R"({"request":{"headers":[],"script":{},"vars":{},"tests":""},"docs":"","meta":{"name":"Users","seq":2}})"},
        {"bearer auth", "auth {\n  mode: bearer\n}\nauth:bearer {\n  token: t\n}",
         R"({"request":{"headers":[],"script":{},"vars":{},"tests":"","auth":{"mode":"bearer","bearer":{"token":"t"}}},)"
         R"("docs":""})"},
        {"mode none", "auth {\n  mode: none\n}",
         R"({"request":{"headers":[],"script":{},"vars":{},"tests":"",)"
         R"("auth":{"mode":"none"}},"docs":""})"},
        {"auth without mode", "auth {\n  x: y\n}",
         R"({"request":{"headers":[],"script":{},"vars":{},"tests":""},"docs":""})"},
        {"seq of letters, no name", "meta {\n  seq: ab\n}",
         R"({"request":{"headers":[],"script":{},"vars":{},"tests":""},"docs":"","meta":{}})"},
        {"request blocks have no effect",
         "post {\n  url: u\n  body: json\n}\nbody:json {\n  {}\n}\nsettings {\n  timeout: 1\n}",
         R"({"request":{"headers":[],"script":{},"vars":{},"tests":""},"docs":""})"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(json::write_compact(folder_root(c.text)), c.root);
    }
}

TEST(BruFolderFile, MissingAndUnreadableFiles) {
    TempFolder temp;
    std::vector<ImportNote> notes;
    // A missing file and a directory both count as no file: there is no value and no note. Only a
    // file that exists but can't be decoded gives a warning.
    EXPECT_FALSE(read_folder_file(temp.path() / "missing.bru", notes));
    EXPECT_FALSE(read_folder_file(temp.path(), notes));
    EXPECT_TRUE(notes.empty());
    // UTF-16 with a byte-order mark.
    write_file(temp.path() / "folder.bru", std::string("\xff\xfem\0e\0t\0a\0", 10));
    // The text written above needs its explicit length of 10, because every second byte after the
    // mark is zero and a plain C string would end at the first of them.
    EXPECT_FALSE(read_folder_file(temp.path() / "folder.bru", notes));
    EXPECT_EQ(note_lines(notes), "warning " + (temp.path() / "folder.bru").string() +
                                     " — Can't read file (stream did not contain valid UTF-8) — its headers, "
                                     "auth and scripts were skipped\n");
}

// Only the first `vars` block is read, so an empty one hides the entries of the next. In the
// secret list a lone `~` has no name and is dropped. External secrets are kept as a count of empty
// objects: two entries, one of them disabled, plus one more give three. The block spelled with a
// capital S and the list-bodied one add nothing.
TEST(BruEnvironment, FileContents) {
    struct Case {
        char const* name;
        char const* text;
        char const* object;
    } const cases[] = {
        {"first vars block only", "vars {\n}\nvars {\n  a: 1\n}", R"({"name":"e","variables":[]})"},
        {"secrets and disabled", "vars {\n  ~a: 1\n}\nvars:secret [\n  token, ~apiKey, ~\n]",
         R"({"name":"e","variables":[{"name":"a","value":"1","enabled":false,"secret":false},)"
         R"({"name":"token","value":"","enabled":true,"secret":true},)"
         R"({"name":"apiKey","value":"","enabled":false,"secret":true}]})"},
        {"secret dictionary ignored", "vars:secret {\n  a: 1\n}", R"({"name":"e","variables":[]})"},
        {"external secrets counted",
         "vars:externalsecrets:a {\n  x: 1\n  ~y: 2\n}\nvars:externalsecrets:b {\n  z: 3\n}\n"
         "vars:externalSecrets:c {\n  w: 4\n}\nvars:externalsecrets:d [\n v\n]",
         R"({"name":"e","variables":[],"externalSecrets":{"variables":[{},{},{}]}})"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(json::write_compact(read_environment("e", c.text)), c.object);
    }
}

TEST(BruEnvironment, FolderListingAndLocalFiles) {
    TempFolder temp;
    auto env = temp.path() / "environments";
    write_file(env / "Prod.bru", "vars {\n  a: 1\n}");
    write_file(env / "dev.bru", "vars {\n  a: 2\n}");
    write_file(env / "dev.local.bru", "vars {\n  a: 3\n  local: x\n}");
    write_file(env / "orphan.local.bru", "vars {\n  a: 4\n}");
    write_file(env / "local.bru", "");
    write_file(env / "bad.bru", kNotUtf8);
    write_file(env / "x.BRU", "");
    write_file(env / "sub.bru" / "y", "");
    std::vector<ImportNote> notes;
    // The variables of `dev.local.bru` are appended to those of `dev`, marked local, and a
    // repeated `a` does not replace the first. The local file without a partner is dropped without
    // a note, while `local.bru` is an ordinary environment named "local". The directory `sub.bru`
    // and the upper-case extension are passed over.
    auto list = read_environments(temp.path(), "C", notes);
    EXPECT_EQ(json::write_compact(list),
              R"([{"name":"Prod","variables":[{"name":"a","value":"1","enabled":true,"secret":false}]},)"
              R"({"name":"dev","variables":[{"name":"a","value":"2","enabled":true,"secret":false},)"
              R"({"name":"a","value":"3","enabled":true,"secret":false,"local":true},)"
              R"({"name":"local","value":"x","enabled":true,"secret":false,"local":true}]},)"
              R"({"name":"local","variables":[]}])");
    EXPECT_EQ(note_lines(notes),
              "skipped C / environments / bad.bru — Skipped: can't read file: stream did not contain valid "
              "UTF-8\n");
    // Without clearing, the note about bad.bru would make the last check fail. A missing
    // environments folder is not an error and gives an empty array.
    notes.clear();
    EXPECT_EQ(json::write_compact(read_environments(temp.path() / "none", "C", notes)), "[]");
    EXPECT_TRUE(notes.empty());
}

// Double quotes turn \n into a line break while single quotes keep the backslash. The first `=`
// splits the line, so "A==b" gives the value "=b". Lines without an equals sign or without a key
// are dropped, and a repeated key keeps one entry with the later value.
TEST(BruDotEnv, LinesAsDotenvReadsThem) {
    using Entries = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        char const* name;
        char const* text;
        Entries expected;
    } const cases[] = {
        {"plain", "A=1\nB = two words \n", {{"A", "1"}, {"B", "two words"}}},
        {"comments and blanks", "# note\n\n  \nA=1 # trailing\n", {{"A", "1"}}},
        {"export and quotes", "export A=\"x\\ny\"\nB='x\\ny'\n", {{"A", "x\ny"}, {"B", "x\\ny"}}},
        {"crlf", "A=1\r\nB=2\r\n", {{"A", "1"}, {"B", "2"}}},
        {"later key wins", "A=1\nA=2\n", {{"A", "2"}}},
        {"no equals or key", "JUSTTEXT\n=v\nA==b\n", {{"A", "=b"}}},
    };
    for (auto const& k : cases) EXPECT_EQ(read_dotenv(k.text), k.expected) << k.name;
}

TEST(BruDotEnv, TheFolderFileBecomesSecretProcessVariables) {
    TempFolder temp;
    write_file(temp.path() / "bruno.json", R"({"version": "1", "name": "C", "type": "collection"})");
    write_file(temp.path() / ".env", "TOKEN=abc\n");
    auto imported = import_folder(temp.path());
    ASSERT_TRUE(imported);
    // The index below needs one collection to exist, so a different count ends the test.
    ASSERT_EQ(imported->collections.size(), 1u);
    // A name from `.env` gets the prefix "process.env." and the variable is marked secret, so
    // TOKEN becomes process.env.TOKEN.
    request::EnvVar expected{"process.env.TOKEN", "abc"};
    expected.secret = true;
    EXPECT_EQ(imported->collections[0].variables, std::vector<request::EnvVar>{expected});
}

}  // namespace
}  // namespace domain::import::bru
