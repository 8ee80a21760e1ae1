/*
 * Merges hand-built import results into a fake host and checks the ids, folders, environment
 * choice, globals, scripts and report that come out. A test puts together an `ImportResult`, moves
 * it into `apply_import_result` inside an edit of the host, and then compares the host's state
 * with the returned report. A result is used up by the merge, so a second import needs a new one.
 * Smaller tests call the naming, id and prefix helpers directly. Notes are also printed to stderr,
 * which some tests capture to compare or to keep the output quiet.
 */
#include "app/import/merge.h"

#include <gtest/gtest.h>

#include <regex>

#include "app/import/report.h"
#include "app/storage/fault_support.h"
#include "builders.h"
#include "domain/import/openapi/import.h"
#include "fake_host.h"
#include "platform/json/parse.h"

namespace app::import {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// Checks the written form of a version 7 UUID in lower case: the third group starts with 7, and
// the fourth with 8, 9, a or b, which is the standard variant. It says nothing about uniqueness;
// tests compare ids for that.
bool is_v7(std::string const& id) {
    static std::regex const pattern("^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    return std::regex_match(id, pattern);
}

// Lists ids depth first, a folder before its children, with two more spaces for each level. One
// flat list can so check ids, order and nesting together.
std::vector<std::string> ids_of(std::vector<CollectionItem> const& items, std::string const& indent = "") {
    std::vector<std::string> out;
    for (auto const& item : items) {
        out.push_back(indent + item.id());
        if (auto const* f = item.folder())
            for (auto& child : ids_of(f->children, indent + "  ")) out.push_back(child);
    }
    return out;
}

TEST(ImportMerge, CollectionsGetFreshIdsAndFoldersOfTheirOwn) {
    HostFixture fx;
    auto base = fx.data_root.path() / "imported-collections";
    std::vector<ImportReport> reports;
    for (auto name : {"Orders", "Orders", "Orders", "a/b: c?", "..."}) {
        // Before the third "Orders", a folder "Orders 2" appears on disk that no collection in the
        // library owns. The merge has to look at the disk too, and goes on to "Orders 3".
        if (reports.size() == 2) fs::create_directories(base / "Orders 2");
        fx.edit([&](FakeHost& h) { reports.push_back(apply_import_result(h, collection_result(name, 1))); });
    }
    auto const& lib = fx.host().library;
    ASSERT_EQ(lib.size(), 5u);
    std::vector<fs::path> folders;
    for (auto const& c : lib) folders.push_back(*c.source_folder);
    // The name "..." has nothing left once it is made fit for a file name, so the folder is called
    // "collection".
    EXPECT_EQ(folders, (std::vector<fs::path>{base / "Orders", base / "Orders 1", base / "Orders 3",
                                              base / "a-b- c-", base / "collection"}));
    for (auto const& c : lib) EXPECT_TRUE(is_v7(c.id)) << c.id;
    // Collections of the same name are still separate entries with ids of their own.
    EXPECT_NE(lib[0].id, lib[1].id);
    // Each new collection is opened in the sidebar, in the order of import.
    EXPECT_EQ(fx.host().expanded,
              (std::vector<std::string>{lib[0].id, lib[1].id, lib[2].id, lib[3].id, lib[4].id}));
    EXPECT_TRUE(fx.host().sidebar_on_collections);
    // One save for each of the five imports.
    EXPECT_EQ(fx.host().saves, 5);
    EXPECT_EQ(reports[0].message, "Imported \"Orders\": 1 request");
    EXPECT_EQ(reports[0].title, "Orders");
}

// An import whose folder no save could make (no right, a read-only mount)
// is kept in the profile rather than in memory only, and the report says
// where and why.
TEST(ImportMerge, AFolderThatCannotBeMadeKeepsTheImportInTheProfile) {
    HostFixture fx;
    auto const base = fx.data_root.path() / "imported-collections";
    ImportReport report;
    {
        // The fault lasts until the end of this block, so the later import in this test can make
        // the folder again.
        storage::fault_testing::InjectedFault fault(1, EACCES, true, "/imported-collections");
        fx.edit([&](FakeHost& h) { report = apply_import_result(h, collection_result("Orders", 2)); });
    }
    auto const& lib = fx.host().library;
    ASSERT_EQ(lib.size(), 1u);
    // Having no source folder marks the collection as kept in the profile. Its two requests must
    // be there all the same, and it must have been saved.
    EXPECT_FALSE(lib[0].source_folder);
    EXPECT_EQ(lib[0].items.size(), 2u);
    EXPECT_EQ(fx.host().saves, 1);
    ASSERT_EQ(report.notes.size(), 1u);
    EXPECT_EQ(report.notes[0].location, "Orders");
    EXPECT_EQ(report.notes[0].message, "Its folder could not be made (" + base.string() +
                                           ": Permission denied); it is kept in Velmor's profile, where "
                                           "its changes are saved, until a later start can move it");
    // Nothing of the import was left out, so the note is a warning and does not add to the skipped
    // count.
    EXPECT_FALSE(report.notes[0].skipped);
    EXPECT_FALSE(fs::exists(base));

    // Once the folder can be made, the next import gets one.
    fx.edit([&](FakeHost& h) { report = apply_import_result(h, collection_result("Orders", 1)); });
    // The first "Orders" never got a folder on disk, so the plain name is still free and no number
    // is added.
    EXPECT_EQ(fx.host().library.back().source_folder, base / "Orders");
    EXPECT_TRUE(report.notes.empty());
}

TEST(ImportMerge, ItemIdsFollowSafeUniqueNames) {
    HostFixture fx;
    ImportResult r(ImportFormat::bruno_collection);
    // Names are chosen to collide: twins, a pair differing only in case, an empty name, a folder
    // named like a request, and names such as "folder", "opencollection" and "environments" that
    // the merge keeps free.
    r.collections.push_back(
        collection("Shop", {folder("Users", {request("Get user"), request("Get user"), request("get USER"),
                                             request("folder"), request(""), folder("Get user", {})}),
                            folder(".well-known", {request("opencollection")}), folder("environments", {}),
                            folder("Users", {}), request("opencollection")}));
    r.collections[0].environments = {environment("import-env-2", "Dev"), environment("import-env-3", "Prod")};
    fx.edit([&](FakeHost& h) { apply_import_result(h, std::move(r)); });
    auto const& c = fx.host().library.at(0);
    // Siblings are compared without regard to case, so "Get user", "Get user" and "get USER" end
    // in no number, 1 and 2. An empty name becomes "request". The folder "Get user" needs no
    // number, since requests carry the .yml ending and folders do not. "folder", "opencollection"
    // and "environments" get 1 although no sibling has the name.
    EXPECT_EQ(ids_of(c.items), (std::vector<std::string>{
                                   "oc-folder-Users",
                                   "  oc-Users/Get user.yml",
                                   "  oc-Users/Get user 1.yml",
                                   "  oc-Users/get USER 2.yml",
                                   "  oc-Users/folder 1.yml",
                                   "  oc-Users/request.yml",
                                   "  oc-folder-Users/Get user",
                                   "oc-folder--well-known",
                                   "  oc--well-known/opencollection 1.yml",
                                   "oc-folder-environments 1",
                                   "oc-folder-Users 1",
                                   "oc-opencollection 1.yml",
                               }));
    ASSERT_EQ(c.environments.size(), 2u);
    // An environment inside a collection is identified by the collection's id, a slash and a fresh
    // UUID, so the part after the slash is checked by itself.
    EXPECT_TRUE(c.environments[0].id.starts_with(c.id + "/"));
    EXPECT_TRUE(is_v7(c.environments[0].id.substr(c.id.size() + 1)));
    EXPECT_EQ(c.active_environment_id, c.environments[0].id);
    // Only ids take the adapted names; the item keeps its display name.
    EXPECT_EQ(c.items[0].name(), "Users");
}

// The environment the source had chosen stays chosen through the new ids;
// without one, or naming none of them, the first is.
TEST(ImportMerge, TheSourcesChosenEnvironmentStaysChosen) {
    // Covers a choice that matches an environment, one that matches none, and none at all.
    for (auto const* chosen : {"import-env-3", "import-env-9", ""}) {
        SCOPED_TRACE(chosen);
        HostFixture fx;
        ImportResult r = collection_result("C");
        r.collections[0].environments = {environment("import-env-2", "Dev"),
                                         environment("import-env-3", "Prod")};
        // The empty string means that the source made no choice, so the field is left unset rather
        // than set to an empty id.
        if (*chosen) r.collections[0].active_environment_id = chosen;
        fx.edit([&](FakeHost& h) { apply_import_result(h, std::move(r)); });
        auto const& c = fx.host().library.at(0);
        ASSERT_EQ(c.environments.size(), 2u);
        // Making a string of one side compares text, not pointers. The matching case expects the
        // second environment, the other two the first.
        EXPECT_EQ(c.active_environment_id, c.environments[chosen == std::string("import-env-3") ? 1 : 0].id);
    }
}

TEST(ImportMerge, EnvironmentHintOnlyWhenAnotherIsActive) {
    // `active` is the environment in use before the import, and `notes` the number of notes
    // expected after it, 1 or 0.
    struct Case {
        char const* name;
        std::optional<std::string> active;
        char const* message;
        std::size_t notes;
    } const cases[] = {
        {"another active", std::string("old"),
         "Imported \"Staging\": 1 environment — select environment \"Staging\" to use it", 1},
        {"none active", std::nullopt, "Imported \"Staging\": 1 environment", 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        HostFixture fx;
        ImportResult r(ImportFormat::postman_environment);
        r.environments.push_back(environment("import-env-1", "Staging"));
        ImportReport report;
        ::testing::internal::CaptureStderr();
        fx.edit([&](FakeHost& h) {
            if (c.active) h.environments.push_back(environment(*c.active, "Old"));
            h.active_environment = c.active;
            report = apply_import_result(h, std::move(r));
        });
        // Capturing must end in each round, because GoogleTest allows only one stderr capture at a
        // time.
        auto err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(report.message, c.message);
        ASSERT_EQ(report.notes.size(), c.notes);
        auto const& host = fx.host();
        auto const& staging = host.environments.back();
        EXPECT_TRUE(is_v7(staging.id));
        // With another environment active, the imported one is added but not switched to, and the
        // same hint goes to the report and to stderr.
        if (c.notes) {
            EXPECT_EQ(report.notes[0].location, "Staging");
            EXPECT_EQ(
                report.notes[0].message,
                "Imported environment \"Staging\" is not the active one — an import never re-points existing "
                "requests, so select it to resolve the variables this collection uses");
            EXPECT_EQ(err, "import: Staging — " + report.notes[0].message + "\n");
            EXPECT_EQ(host.active_environment, "old");
        } else {
            EXPECT_EQ(err, "");
            // With none active, the imported environment becomes both the active and the selected
            // one, so there is nothing to hint at.
            EXPECT_EQ(host.active_environment, staging.id);
            EXPECT_EQ(host.selected_environment, staging.id);
        }
        // No collection came in, so the sidebar is not turned to the collections.
        EXPECT_FALSE(host.sidebar_on_collections);
    }
}

// A document's further servers are choices: its requests go to the first
// server, the collection's baseUrl, until the user picks one.
TEST(ImportMerge, ServersOfADocumentAreChoicesNoneActive) {
    struct Case {
        char const* name;
        bool earlier;  // the workspace had the environment "old" before
        std::optional<std::string> active;
        std::optional<std::string> active_after;
    } const cases[] = {
        {"a fresh profile", false, std::nullopt, std::nullopt},
        {"another active", true, std::string("old"), std::string("old")},
        {"an earlier one inactive", true, std::nullopt, std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The first server becomes the collection's base URL and the second an environment named
        // after its description, so the message counts one environment for two servers.
        auto imported = domain::import::openapi::import_spec(platform::json::parse(R"({"openapi": "3.0.3",
            "info": {"title": "Tickets"},
            "servers": [{"url": "https://api.tickets.example.com/v2", "description": "Production"},
                        {"url": "https://sandbox.tickets.example.com/v2", "description": "Sandbox"}],
            "paths": {"/tickets": {"get": {"summary": "List tickets"}}}})")
                                                                 .value());
        // Checked before the result is moved out below, which would be undefined for a failed
        // import.
        ASSERT_TRUE(imported) << imported.error().message;
        HostFixture fx;
        ImportReport report;
        fx.edit([&](FakeHost& h) {
            if (c.earlier) h.environments.push_back(environment("old", "Old"));
            h.active_environment = c.active;
            report = apply_import_result(h, std::move(*imported));
        });
        auto const& host = fx.host();
        ASSERT_EQ(host.environments.back().name, "Sandbox");
        // Unlike an imported environment file, a server is not made active even when nothing else
        // is.
        EXPECT_EQ(host.active_environment, c.active_after);
        // The setup does not fill `selected_environment`, so it is compared only where no
        // environment was active.
        if (!c.active) {
            EXPECT_EQ(host.selected_environment, c.active_after);
        }
        EXPECT_EQ(report.message, "Imported \"Tickets\": 1 request, 1 environment");
        // No hint to select the environment appears either, even when another one is active.
        EXPECT_TRUE(report.notes.empty());
        EXPECT_EQ(host.library.at(0).variables.at(0).value, "https://api.tickets.example.com/v2");
    }
}

// What sends use is the environment picked: an import changes the pick
// only to one it brought, and only when none was picked.
TEST(ImportMerge, TheWorkspacePickChangesOnlyToAnEnvironmentTheImportBrought) {
    // The name in `picked_after` is a label: "dev" is also the real id, while "staging" stands for
    // an id that is known only after the merge.
    struct Case {
        char const* name;
        bool dev_before;  // the workspace had "Dev" before
        std::optional<std::string> picked;
        bool brings_staging;
        // "dev", "staging" or none
        std::optional<std::string> picked_after;
    } const cases[] = {
        {"a collection, \"No Environment\" picked", true, std::nullopt, false, std::nullopt},
        {"a collection, Dev picked", true, std::string("dev"), false, std::string("dev")},
        {"a collection into a workspace without environments", false, std::nullopt, false, std::nullopt},
        {"an environment, none picked", true, std::nullopt, true, std::string("staging")},
        {"an environment, Dev picked", true, std::string("dev"), true, std::string("dev")},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        HostFixture fx;
        ImportResult r = collection_result("Orders", 1);
        if (c.brings_staging) r.environments.push_back(environment("import-env-1", "Staging"));
        ::testing::internal::CaptureStderr();
        fx.edit([&](FakeHost& h) {
            if (c.dev_before) h.environments.push_back(environment("dev", "Dev"));
            // The active and the selected environment start out equal, as the checks below expect
            // them to move together or not at all.
            h.active_environment = c.picked;
            h.selected_environment = c.picked;
            apply_import_result(h, std::move(r));
        });
        (void)::testing::internal::GetCapturedStderr();
        auto const& host = fx.host();
        std::optional<std::string> after;
        if (c.picked_after == std::string("dev")) after = "dev";
        // The merge adds new environments at the end, so the last one is the imported one with its
        // fresh id. When `picked_after` is empty, neither comparison matches and `after` stays
        // empty.
        if (c.picked_after == std::string("staging")) after = host.environments.back().id;
        EXPECT_EQ(host.active_environment, after);
        EXPECT_EQ(host.selected_environment, after);
    }
}

TEST(ImportMerge, GlobalsKeepExistingKeysAndCountsShapeTheMessage) {
    HostFixture fx;
    ImportResult globals(ImportFormat::postman_environment);
    globals.globals = environment("g", "Globals");
    // "token" already exists and keeps its old value, "other" comes twice and its first value
    // wins, and "Token" is a key of its own because case counts. The result is token=old, other=1,
    // Token=x.
    globals.globals->variables = {{"token", "new"}, {"other", "1"}, {"other", "2"}, {"Token", "x"}};
    ImportResult skipped = collection_result("Skips");
    // Three notes marked as skipped and one plain warning: the message must say "3 skipped", not
    // 4.
    for (int i = 0; i < 3; ++i) skipped.add_note("Skips", "left out", true);
    skipped.add_note("Skips", "a warning");
    ImportReport g, s;
    ::testing::internal::CaptureStderr();
    fx.edit([&](FakeHost& h) {
        h.globals = {{"token", "old"}};
        g = apply_import_result(h, std::move(globals));
        s = apply_import_result(h, std::move(skipped));
    });
    (void)::testing::internal::GetCapturedStderr();
    std::vector<std::string> kv;
    for (auto const& v : fx.host().globals) kv.push_back(v.key + "=" + v.value);
    EXPECT_EQ(kv, (std::vector<std::string>{"token=old", "other=1", "Token=x"}));
    // Globals are neither requests nor counted as an environment, so the message falls back to "0
    // requests".
    EXPECT_EQ(g.message, "Imported \"Globals\": 0 requests");
    EXPECT_EQ(s.message, "Imported \"Skips\": 0 requests (3 skipped)");
    // Globals apply without being picked, and must not become the active environment.
    EXPECT_EQ(fx.host().active_environment, std::nullopt);
    EXPECT_EQ(fx.host().selected_environment, std::nullopt);
}

TEST(ImportMerge, ReassignedIdsAvoidTheSetAndKeepTheGlobals) {
    ImportResult r = collection_result("C");
    // A folder that came with the result must be dropped, or the collection would be tied to a
    // place the merge did not choose.
    r.collections[0].source_folder = "/elsewhere";
    r.collections[0].environments = {environment("e", "E")};
    r.environments = {environment("s", "S")};
    r.globals = environment("g", "G");
    IdSet in_use{"x"};
    auto out = reassign_ids(std::move(r), in_use);
    EXPECT_TRUE(is_v7(out.collections[0].id));
    EXPECT_FALSE(out.collections[0].source_folder);
    EXPECT_TRUE(is_v7(out.collections[0].environments[0].id));
    EXPECT_TRUE(is_v7(out.environments[0].id));
    // The globals are merged by key into the host's own, and their id is left as it was.
    EXPECT_EQ(out.globals->id, "g");
    // A set drops duplicates, so a size of 3 shows that the new ids differ from one another.
    IdSet all{out.collections[0].id, out.collections[0].environments[0].id, out.environments[0].id};
    EXPECT_EQ(all.size(), 3u);

    HostFixture fx;
    fx.edit([](FakeHost& h) {
        h.library.push_back(collection("L", {folder("F", {request("R")})}));
        h.library[0].id = "lib";
    });
    // Ids are gathered from the collection, its folder and the request nested in it; leaving out a
    // level would let a new id clash there.
    EXPECT_EQ(ids_in_use(fx.host()), (IdSet{"lib", "import-folder-F", "import-request-R"}));
}

// Characters not fit for a file name become dashes, one for each character: U+0085 is two bytes
// but gives one dash. Leading spaces and dashes and trailing spaces and dots are then cut, which
// can leave nothing. The limit is 200 bytes and never splits a character: 199 letters and a
// two-byte é would make 201, so the é is dropped, while 198 letters and the é fit exactly. An
// empty result is left to the caller to replace.
TEST(ImportMerge, SafeFileNames) {
    struct Case {
        std::string name;
        std::string safe;
    } const cases[] = {
        {"a/b: c?", "a-b- c-"},
        {"  - -lead", "lead"},
        {"trail . . ", "trail"},
        {"...", ""},
        {"   ", ""},
        {"x\x01y\x7f\u0085z", "x-y--z"},
        {"<>|*\"\\", ""},
        {"naïve", "naïve"},
        {std::string(199, 'a') + "é", std::string(199, 'a')},
        {std::string(198, 'a') + "é", std::string(198, 'a') + "é"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(safe_file_name(c.name), c.safe);
    }
}

TEST(ImportMerge, PrefixingNotesAndScripts) {
    std::vector<ImportNote> notes;
    // An empty location becomes "Shop" and "Users" becomes "Shop / Users". "Shop / x" has the
    // prefix already and is not given it twice, and "Shopping", which begins with the same
    // letters, stays as it is too.
    std::vector<ImportNote> incoming = {{"", "a"}, {"Users", "b"}, {"Shop / x", "c"}, {"Shopping", "d"}};
    append_notes_prefixed(notes, "Shop", incoming);
    std::vector<std::string> subjects;
    for (auto const& n : notes) subjects.push_back(n.location);
    EXPECT_EQ(subjects, (std::vector<std::string>{"Shop", "Shop / Users", "Shop / x", "Shopping"}));
    std::vector<ScriptSummary> lines;
    // Script lines follow the same rule: the line for "Shop" itself is not changed to "Shop /
    // Shop". The counts are carried over untouched.
    std::vector<ScriptSummary> in = {{"Users", 1, 0}, {"Shop", 2, 1}};
    append_scripts_prefixed(lines, "Shop", in);
    EXPECT_EQ(lines, (std::vector<ScriptSummary>{{"Shop / Users", 1, 0}, {"Shop", 2, 1}}));
}

TEST(ImportMerge, ScriptsToConvertAreTheForeignNonBlankOnes) {
    using domain::opencollection::RuntimeScript;
    using domain::opencollection::ScriptKind;
    auto req = request("R");
    // One script of each sort: a Postman one to convert, a blank one, one already in Rhai, and one
    // in the dialect that the setting asks for.
    req.request()->request.runtime.scripts = {
        {ScriptKind::tests, "pm.environment.set('a', 1)", ScriptSyntax::postman},
        {ScriptKind::tests, "  \n", ScriptSyntax::postman},
        {ScriptKind::tests, "x", ScriptSyntax::rhai},
        {ScriptKind::tests, "bru.x()", ScriptSyntax::bruno},
    };
    // The folder takes a copy of `req`, and the collection later a copy of `f`. Both can so serve
    // as the expected state after the result has been moved away.
    auto f = folder("F", {req});
    f.folder()->runtime.scripts = {{ScriptKind::before_request, "bru.y()", ScriptSyntax::bruno}};
    ImportResult r(ImportFormat::postman_collection);
    r.collections.push_back(collection("Shop", {f}));
    // The result is put together by hand, so the count has to be set to match its one request.
    r.request_count = 1;
    auto const before = req.request()->request.runtime.scripts;

    HostFixture fx;
    ImportReport report;
    fx.edit([&](FakeHost& h) {
        // The target dialect is read from the host during the merge, so it must be set before the
        // call.
        h.syntax = ScriptSyntax::bruno;
        report = apply_import_result(h, std::move(r));
    });
    // Only the non-blank Postman script takes part; Rhai and blank ones stay,
    // and so do the Bruno ones, already in the setting's dialect.
    EXPECT_EQ(report.conversion.converted, 1u);
    EXPECT_EQ(report.conversion.kept, 0u);
    // The two unchanged ones are the Bruno script of the request and that of the folder. The blank
    // one and the Rhai one are in none of the three counts.
    EXPECT_EQ(report.conversion.unchanged, 2u);
    auto const& items = fx.host().library.back().items;
    EXPECT_EQ(items[0].folder()->runtime.scripts, f.folder()->runtime.scripts);
    auto const& scripts = items[0].folder()->children[0].request()->request.runtime.scripts;
    ASSERT_EQ(scripts.size(), 4u);
    // The call is rewritten from `pm.environment.set` to `bru.setEnvVar`, and the script keeps its
    // place in the list, so the others can be compared by index.
    EXPECT_EQ(scripts[0], (RuntimeScript{ScriptKind::tests, "bru.setEnvVar('a', 1)", ScriptSyntax::bruno}));
    EXPECT_EQ(scripts[1], before[1]);
    EXPECT_EQ(scripts[2], before[2]);
    EXPECT_EQ(scripts[3], before[3]);
}

TEST(ImportMerge, OnlyScriptsKnownToBehaveTheSameConvertAndTheRestSayWhy) {
    using domain::opencollection::RuntimeScript;
    using domain::opencollection::ScriptKind;
    // These three are a Postman script and a Bruno test that have no equal in another dialect, and
    // a Bruno call that does.
    RuntimeScript const legacy{ScriptKind::tests, R"(tests["ok"] = responseCode.code === 200;)",
                               ScriptSyntax::postman};
    RuntimeScript const bruno{ScriptKind::tests,
                              R"(test("s", function () { expect(res.status).to.equal(200); });)",
                              ScriptSyntax::bruno};
    RuntimeScript const exact{ScriptKind::tests, R"(bru.setVar("who", "Ada");)", ScriptSyntax::bruno};
    // Builds a new result for each import, since the merge consumes the one it is given.
    auto make = [&] {
        auto req = request("Get user");
        req.request()->request.runtime.scripts = {
            legacy, bruno, exact, {ScriptKind::tests, "x", ScriptSyntax::rhai}};
        ImportResult r(ImportFormat::postman_collection);
        r.collections.push_back(collection("Shop", {folder("Users", {req})}));
        r.request_count = 1;
        return r;
    };
    // Returns a copy of the scripts from the last collection, so after the second import it reads
    // the new one and not the first.
    auto scripts_of = [](FakeHost const& h) {
        return h.library.back().items[0].folder()->children[0].request()->request.runtime.scripts;
    };

    HostFixture fx;
    ImportReport report;
    // No dialect is set here, and the host's default leads to Rhai.
    fx.edit([&](FakeHost& h) { report = apply_import_result(h, make()); });
    auto scripts = scripts_of(fx.host());
    EXPECT_EQ(scripts[0], legacy);
    EXPECT_EQ(scripts[1], bruno);
    EXPECT_EQ(scripts[2],
              (RuntimeScript{ScriptKind::tests, "bru_set_var(\"who\", \"Ada\");\n", ScriptSyntax::rhai}));
    EXPECT_EQ(scripts[3].code, "x");
    EXPECT_EQ(report.conversion.converted, 1u);
    // Both scripts without an equal are kept. The Rhai script is already in the target dialect
    // but, unlike one in another target dialect, is not counted as unchanged.
    EXPECT_EQ(report.conversion.kept, 2u);
    EXPECT_EQ(report.conversion.unchanged, 0u);
    ASSERT_EQ(report.conversion.refused.size(), 2u);
    // The location names collection, folder and request, so the user can find the script from the
    // report alone.
    EXPECT_EQ(report.conversion.refused[0].location, "Shop / Users / Get user");
    // The reason gives the line number and quotes the line as written, so it changes with the text
    // of `legacy`.
    auto const reason =
        "line 1, \"tests[\"ok\"] = responseCode.code === 200;\", has no "
        "conversion known to behave the same";
    EXPECT_EQ(report.conversion.refused[0].reason, reason);
    // A kept script goes on working: it is no issue of the import.
    EXPECT_TRUE(report.notes.empty());
    auto const text = report_text(report);
    // The first line adds up all that took part, 1 converted and 2 kept. Just the Postman part of
    // the list is compared here.
    EXPECT_NE(text.find("3 scripts: 1 converted to Rhai, 2 kept in their dialect\n"
                        "Shop / Users / Get user — 1 script kept in Postman, where it runs as written "
                        "(Tests script: " +
                        std::string(reason) + ")\n"),
              std::string::npos)
        << text;

    // Under the Postman setting the Postman script is already in it, the
    // listed Bruno call converts and the test stays.
    fx.edit([&](FakeHost& h) {
        h.syntax = ScriptSyntax::postman;
        report = apply_import_result(h, make());
    });
    scripts = scripts_of(fx.host());
    EXPECT_EQ(scripts[0], legacy);
    EXPECT_EQ(scripts[1], bruno);
    EXPECT_EQ(scripts[2], (RuntimeScript{ScriptKind::tests, R"(pm.variables.set("who", "Ada");)",
                                         ScriptSyntax::postman}));
    EXPECT_EQ(report.conversion.converted, 1u);
    EXPECT_EQ(report.conversion.unchanged, 1u);
    EXPECT_EQ(report.conversion.kept, 1u);
    ASSERT_EQ(report.conversion.refused.size(), 1u);
    EXPECT_TRUE(report.conversion.refused[0].reason.starts_with("line 1, "));
    // The summary counts the unchanged script and the kept one together: 1 and 1 make "2 kept in
    // their dialect", though the report stores them apart.
    EXPECT_EQ(script_summary(report), "3 scripts: 1 converted to Postman, 2 kept in their dialect");
}

}  // namespace
}  // namespace app::import
