/*
 * Runs imports against a fake host and checks what the user and the profile would see: phases,
 * status lines, library and report. Source files go into a temporary folder, `begin` or the path
 * picker starts a flow on one of them, and `drive` steps the dispatcher by hand while collecting
 * the phases shown in the host's `import_flow`. That state is set while an import runs and empty
 * once it has finished, failed or been cancelled. Its generation number ties the outcome of a read
 * to the flow that asked for it, so a late outcome can be told apart and dropped.
 */
#include "app/import/flow.h"

#include <gtest/gtest.h>

#include <functional>

#include "builders.h"
#include "domain/variables/variable_context.h"
#include "fake_host.h"

namespace app::import {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using collection_test::TempFolder;
using collection_test::write_file;

// The description mentions OpenAPI, and the flow is expected to show ParsingOpenApi for this file
// although it is imported as a Postman collection with one request. Tests that wait for that phase
// depend on this wording.
constexpr char kPostman[] =
    R"({"info": {"name": "PM", "description": "Mirrors the OpenAPI spec",
        "schema": "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},
        "item": [{"name": "one", "request": {"method": "GET", "url": "https://x.test/1"}}]})";
// Has no mention of OpenAPI, so its flow shows ParsingCollection. Its two requests make the status
// read "2 requests", which also tells its outcome from that of `kPostman`.
constexpr char kPlainPostman[] =
    R"({"info": {"name": "Plain", "schema": "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},
        "item": [{"name": "one", "request": "https://x.test/1"}, {"name": "two", "request": "https://x.test/2"}]})";

// Steps the dispatcher one job at a time (moving the clock when only timers
// are left) and records each phase the flow shows on the way.
std::vector<ImportPhase> drive(HostFixture& fx, std::optional<ImportPhase> stop_at = std::nullopt) {
    std::vector<ImportPhase> seen;
    // Adds the current phase only when it differs from the last one seen, so a phase that lasts
    // for many jobs is listed once. With no flow it adds nothing, and the result still says
    // whether the last phase seen is the one to stop at.
    auto note = [&] {
        auto const& flow = fx.host().state.import_flow;
        if (flow && (seen.empty() || seen.back() != flow->phase)) seen.push_back(flow->phase);
        return stop_at && !seen.empty() && seen.back() == *stop_at;
    };
    // Looks before the first job runs, since a flow already shows a phase when it starts. If that
    // is the phase to stop at, no job is run here at all.
    if (note()) return seen;
    // The bound ends the loop for a flow that keeps making work, so the test fails on its
    // expectations instead of hanging.
    for (int i = 0; i < 10000; ++i) {
        // A false tick means no job was ready. Pending timers can still bring one, so the clock
        // moves 16 ms and the loop goes on; with no timers either, nothing more can happen.
        if (!fx.ui.dispatcher->tick()) {
            if (!fx.ui.dispatcher->pending_timers()) break;
            fx.ui.advance_clock(std::chrono::milliseconds(16));
        }
        // Stops with the flow still alive in the wanted phase, so that the caller can cancel it or
        // drop the host there.
        if (note()) break;
    }
    return seen;
}

// Starts a flow on a known path without the picker. It does not drive the flow; the caller does
// that with `drive` or `finish`.
void begin(HostFixture& fx, fs::path const& path) {
    fx.run([&](FakeHost& h, ImportContext const& cx) { begin_import(h, cx, path); });
}

// Folders of each kind a picked path may belong to.
struct Sources {
    // Must stay the first member: the two paths below are initialised from it, and members are
    // initialised in the order they are declared.
    TempFolder temp;
    fs::path oc = temp.path() / "Shop";
    fs::path bru = temp.path() / "bru";
    Sources() {
        // The name in the file differs from the folder's name on purpose of the checks: the flow's
        // label is "Shop", while the final status says "Shop API".
        write_file(oc / "opencollection.yml", "info:\n  name: Shop API\n");
        write_file(oc / "a.yml", "http:\n  url: https://example.test/x\n");
        write_file(bru / "bruno.json", R"({"name": "Bru"})");
        // Lies two folders below bruno.json, so picking this file tests that the import climbs to
        // the collection's root and is labelled "bru".
        write_file(bru / "a" / "b" / "x.bru", "get {\n  url: https://x.test\n}\n");
        write_file(temp.path() / "pm.json", kPostman);
        write_file(temp.path() / "plain.json", kPlainPostman);
        // UTF-16 by its mark, cut off in the middle of a character.
        write_file(temp.path() / "bad.json", std::string_view("\xFF\xFE{\0\0", 5));
        // Valid JSON of no known format: it gets past the read and fails in the parsing phase,
        // unlike bad.json, which fails while being read.
        write_file(temp.path() / "odd.json", "[1, 2]");
        fs::create_directories(temp.path() / "empty");
    }
};

TEST(ImportFlow, PicksAreClassifiedLabelledAndImported) {
    Sources src;
    using P = ImportPhase;
    // One pick with the label, phases and final status it must give. `status.error` also decides
    // whether a collection and a report are expected.
    struct Case {
        fs::path pick;
        char const* label;
        std::vector<ImportPhase> phases;
        Status status;
    } const cases[] = {
        {src.oc / "opencollection.yml",
         "Shop",
         {P::ReadingProjectFiles, P::SynthesizingRequests},
         {"Imported \"Shop API\": 1 request", false}},
        {src.oc,
         "Shop",
         {P::ReadingProjectFiles, P::SynthesizingRequests},
         {"Imported \"Shop API\": 1 request", false}},
        {src.bru / "bruno.json",
         "bru",
         {P::ReadingBrunoFiles, P::SynthesizingRequests},
         {"Imported \"Bru\": 1 request", false}},
        {src.bru / "a" / "b" / "x.bru",
         "bru",
         {P::ReadingBrunoFiles, P::SynthesizingRequests},
         {"Imported \"Bru\": 1 request", false}},
        {src.temp.path() / "pm.json",
         "pm.json",
         {P::ReadingFile, P::ParsingOpenApi, P::SynthesizingRequests},
         {"Imported \"PM\": 1 request", false}},
        {src.temp.path() / "plain.json",
         "plain.json",
         {P::ReadingFile, P::ParsingCollection, P::SynthesizingRequests},
         {"Imported \"Plain\": 2 requests", false}},
        {src.temp.path() / "bad.json",
         "bad.json",
         {P::ReadingFile},
         {"Import failed: bad.json: can't read file: stream did not contain valid UTF-8", true}},
        {src.temp.path() / "odd.json",
         "odd.json",
         {P::ReadingFile, P::ParsingCollection},
         {"Import failed: odd.json: Unrecognized file: expected a Postman, Bruno, Insomnia, or Yaak export, "
          "or an "
          "OpenAPI specification",
          true}},
        {src.temp.path() / "empty",
         "empty",
         {P::ReadingProjectFiles},
         {"Import failed: empty: Not an OpenCollection folder (missing opencollection.yml)", true}},
        {src.temp.path() / "missing.json",
         "missing.json",
         {P::ReadingFile},
         {"Import failed: missing.json: can't read file: No such file or directory", true}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.pick.string());
        // A fresh host for each pick, so library size and report belong to this import alone.
        HostFixture fx;
        fx.run([&](FakeHost& h, ImportContext const& cx) { import_collection(h, cx); });
        fx.settle();
        // The picker is answered with two paths, and only the first may count; the second does not
        // show up in the label, path or status.
        ASSERT_TRUE(fx.ui.platform->answer_paths(std::vector<std::string>{c.pick.string(), "/ignored"}));
        // One job is enough to turn the answer into a flow. Running more here could end a short
        // import before its label and path are read.
        fx.ui.dispatcher->tick();
        ASSERT_TRUE(fx.host().state.import_flow);
        EXPECT_EQ(fx.host().state.import_flow->label, c.label);
        // The path stays the one picked, even where the label names the folder above it: picking
        // opencollection.yml gives the label "Shop" but keeps the file's path.
        EXPECT_EQ(fx.host().state.import_flow->path, c.pick);
        EXPECT_EQ(drive(fx), c.phases);
        EXPECT_FALSE(fx.host().state.import_flow);
        EXPECT_EQ(fx.host().status(), c.status);
        EXPECT_EQ(fx.host().library.size(), c.status.error ? 0u : 1u);
        // A failed import leaves neither a collection nor a report; its message is found in the
        // status only.
        EXPECT_EQ(fx.host().state.import_report.has_value(), !c.status.error);
    }
}

// Picked files keep what their source chose: a Postman environment's
// repeated key resolves to its enabled value, a Bruno export's active
// environment stays chosen, and an OpenAPI form body carries its examples.
TEST(ImportFlow, PickedFilesKeepWhatTheirSourceChose) {
    TempFolder temp;
    // The enabled entry comes first and the disabled one last, so a lookup that simply took the
    // last entry of a repeated key would give "disabled" and fail.
    write_file(temp.path() / "env.json", R"({"name": "Stage", "values": [
        {"key": "oneDisabled", "value": "enabled", "enabled": true},
        {"key": "oneDisabled", "value": "disabled", "enabled": false}]})");
    // The active environment is the second one. Were it the first, the merge's fallback to the
    // first environment would hide a lost choice.
    write_file(temp.path() / "shop-export.json", R"({"name": "Shop", "version": "1", "items": [],
        "activeEnvironmentUid": "u2",
        "environments": [{"uid": "u1", "name": "Local", "variables": []},
                         {"uid": "u2", "name": "Prod", "variables": []}]})");
    write_file(temp.path() / "api.json", R"({"openapi": "3.0.0", "info": {"title": "Pets", "version": "1"},
        "paths": {"/pets/{id}": {"patch": {"requestBody": {"content": {"application/x-www-form-urlencoded": {
            "schema": {"properties": {"name": {"type": "string", "example": "Rex"}, "tag": {"type": "string"}}}}}}}}}})");
    auto run = [](HostFixture& fx, fs::path const& path) {
        begin(fx, path);
        drive(fx);
        EXPECT_FALSE(fx.host().status().error) << fx.host().status().text;
    };

    HostFixture env;
    run(env, temp.path() / "env.json");
    ASSERT_EQ(env.host().environments.size(), 1u);
    EXPECT_EQ(domain::variables::find_in_list(env.host().environments[0].variables, "oneDisabled"),
              "enabled");

    HostFixture bruno;
    run(bruno, temp.path() / "shop-export.json");
    ASSERT_EQ(bruno.host().library.size(), 1u);
    auto const& shop = bruno.host().library[0];
    ASSERT_EQ(shop.environments.size(), 2u);
    // Compared with the imported environment's own id, not with "u2", because the merge gives
    // environments new ids and has to carry the choice over to them.
    EXPECT_EQ(shop.active_environment_id, shop.environments[1].id);

    HostFixture openapi;
    run(openapi, temp.path() / "api.json");
    ASSERT_EQ(openapi.host().library.size(), 1u);
    // Finds the first request depth first, going into folders, and gives null if there is none. It
    // is a std::function captured by reference because the lambda has to call itself by name.
    std::function<domain::collection::SavedRequest const*(std::vector<CollectionItem> const&)> first =
        [&](auto const& items) -> domain::collection::SavedRequest const* {
        for (auto const& item : items) {
            if (auto const* r = item.request()) return r;
            if (auto const* f = item.folder())
                if (auto const* r = first(f->children)) return r;
        }
        return nullptr;
    };
    auto const* patch = first(openapi.host().library[0].items);
    ASSERT_TRUE(patch);
    // The property with an example arrives as "Rex" with its flag true; the one without arrives
    // empty with its flag false.
    EXPECT_EQ(patch->request.form_params,
              (std::vector<domain::request::KeyValue>{{"name", "Rex", "", true}, {"tag", "", "", false}}));
}

// A Postman export saved as Latin-1: every folder and request arrives, its
// text read as Latin-1 (U+FFFD for a byte that codes no Latin-1 text), and
// the report names each item so read.
TEST(ImportFlow, AFileWithLatin1BytesArrivesWholeAndTheReportNamesEachItem) {
    TempFolder temp;
    // The bytes E9 and E8 are é and è in Latin-1. The bytes 93 and 94 fall in the range 80 to 9F,
    // which holds control codes there and no text, so those two must become U+FFFD.
    write_file(temp.path() / "latin1.json",
               "{\"info\": {\"name\": \"Shop\", \"schema\": "
               "\"https://schema.getpostman.com/json/collection/v2.1.0/collection.json\"},"
               " \"item\": [{\"name\": \"Caf\xE9\", \"item\": ["
               "{\"name\": \"Cr\xE8me\", \"request\": {\"method\": \"POST\", \"url\": "
               "\"https://x.test/caf\xE9\", \"body\": {\"mode\": \"raw\", \"raw\": \"\x93hi\x94\"}}},"
               "{\"name\": \"plain\", \"request\": \"https://x.test/plain\"}]}]}");
    HostFixture fx;
    begin(fx, temp.path() / "latin1.json");
    drive(fx);
    EXPECT_FALSE(fx.host().status().error) << fx.host().status().text;
    ASSERT_EQ(fx.host().library.size(), 1u);
    auto const& items = fx.host().library[0].items;
    ASSERT_EQ(items.size(), 1u);
    auto const* folder = items[0].folder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->name, "Caf\u00e9");
    ASSERT_EQ(folder->children.size(), 2u);
    auto const* creme = folder->children[0].request();
    ASSERT_TRUE(creme);
    EXPECT_EQ(creme->name, "Cr\u00e8me");
    EXPECT_EQ(creme->request.url, "https://x.test/caf\u00e9");
    EXPECT_EQ(creme->request.body, "\uFFFDhi\uFFFD");
    ASSERT_TRUE(fx.host().state.import_report);
    std::vector<std::pair<std::string, std::string>> notes;
    // Keeps just the notes on encoding, so a note on something else in the report would not
    // disturb the comparison.
    for (auto const& n : fx.host().state.import_report->notes)
        if (n.message.starts_with("Text that is not UTF-8")) notes.emplace_back(n.location, n.message);
    // The folder's note comes before its child's, and "plain" has none. A note lists the fields
    // concerned, and mentions U+FFFD only where a byte had to be replaced. Locations use the text
    // as already converted.
    EXPECT_EQ(notes, (std::vector<std::pair<std::string, std::string>>{
                         {"Shop / Caf\u00e9", "Text that is not UTF-8 in its name was read as Latin-1"},
                         {"Shop / Caf\u00e9 / Cr\u00e8me",
                          "Text that is not UTF-8 in its name, url, body was read as Latin-1, each byte that "
                          "codes no Latin-1 text as U+FFFD"}}));
}

// An OpenCollection folder with one request file too large to read: the
// rest arrives, and the report names the file left out.
TEST(ImportFlow, AFolderWithAFileTooLargeToReadArrivesWithoutItAndSaysSo) {
    TempFolder temp;
    auto const folder = temp.path() / "Shop";
    write_file(folder / "opencollection.yml", "info:\n  name: Shop API\n");
    write_file(folder / "a.yml", "http:\n  url: https://example.test/a\n");
    write_file(folder / "huge.yml", "");
    // Grows the empty file to 70 MiB, 73,400,320 bytes, which is above the limit of 64 MiB, or
    // 67,108,864, without the test building that content in memory.
    fs::resize_file(folder / "huge.yml", std::uintmax_t{70} << 20);
    HostFixture fx;
    begin(fx, folder);
    drive(fx);
    EXPECT_EQ(fx.host().status(), (Status{"Imported \"Shop API\": 1 request (1 skipped)", false}));
    ASSERT_EQ(fx.host().library.size(), 1u);
    EXPECT_EQ(fx.host().library[0].items.size(), 1u);
    ASSERT_TRUE(fx.host().state.import_report);
    auto const& notes = fx.host().state.import_report->notes;
    ASSERT_EQ(notes.size(), 1u);
    // The report gives the resolved path. The temporary folder may be reached through a symbolic
    // link, so the expected path is resolved as well.
    EXPECT_EQ(notes[0].location, (fs::canonical(folder) / "huge.yml").string());
    EXPECT_EQ(notes[0].message, "the file is larger than the 64 MiB limit");
    EXPECT_TRUE(notes[0].skipped);
}

TEST(ImportFlow, PickerOptionsAndDismissal) {
    // A dismissed picker may answer with no list or with an empty one, and both must leave the
    // host as it was.
    for (auto answer :
         {std::optional<std::vector<std::string>>(), std::optional(std::vector<std::string>{})}) {
        HostFixture fx;
        fx.run([](FakeHost& h, ImportContext const& cx) { import_collection(h, cx); });
        fx.settle();
        auto const& prompts = fx.ui.platform->path_prompts;
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_TRUE(prompts[0].first.files);
        EXPECT_FALSE(prompts[0].first.directories);
        EXPECT_FALSE(prompts[0].first.multiple);
        EXPECT_EQ(fx.host().resets, 1);
        fx.ui.platform->answer_paths(answer);
        fx.finish();
        EXPECT_FALSE(fx.host().state.import_flow);
        EXPECT_TRUE(fx.host().statuses.empty());
        // Opening the picker takes no generation number; one is taken when an import begins.
        EXPECT_EQ(fx.host().state.import_generation, 0u);
    }
}

// While one flow runs, both ways in are refused, the picker and a direct path, each with its own
// status. The running flow goes on and finishes as if nothing had been asked.
TEST(ImportFlow, OnlyOneFlowAtATime) {
    Sources src;
    HostFixture fx;
    begin(fx, src.temp.path() / "plain.json");
    fx.run([&](FakeHost& h, ImportContext const& cx) {
        import_collection(h, cx);
        begin_import(h, cx, src.temp.path() / "pm.json");
    });
    // The refusal comes before the picker opens and before the host is reset, so the counts stay
    // at zero.
    EXPECT_TRUE(fx.ui.platform->path_prompts.empty());
    EXPECT_EQ(fx.host().resets, 0);
    EXPECT_EQ(fx.host().statuses, (std::vector<Status>{{"An import is already in progress", false},
                                                       {"An import is already in progress", false}}));
    fx.finish();
    EXPECT_EQ(fx.host().status(), (Status{"Imported \"Plain\": 2 requests", false}));
    EXPECT_EQ(fx.host().library.size(), 1u);
    // The refused attempts took no number: the one import that ran is generation 1.
    EXPECT_EQ(fx.host().state.import_generation, 1u);
}

TEST(ImportFlow, CancellingKeepsEverythingOutOfTheProfile) {
    Sources src;
    struct Case {
        char const* name;
        fs::path path;
        // Without a phase, the cancel comes right after the start, before `drive` has run a job.
        std::optional<ImportPhase> cancel_at;
        // Jobs run after that phase shows, before the cancel.
        int ticks = 0;
    } const cases[] = {
        {"before the read starts", src.oc, std::nullopt},
        {"while parsing", src.temp.path() / "plain.json", ImportPhase::ParsingCollection},
        {"while synthesizing", src.temp.path() / "plain.json", ImportPhase::SynthesizingRequests},
        {"while reading a Bruno folder", src.bru, ImportPhase::ReadingBrunoFiles, 1},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        HostFixture fx;
        // Plants a report from an earlier import, to show that a cancelled one does not replace or
        // clear it.
        fx.edit([](FakeHost& h) { h.state.import_report = ImportReport{"Earlier"}; });
        begin(fx, c.path);
        if (c.cancel_at) {
            // `drive` also returns when the flow ends early, so the last phase is checked before
            // anything relies on having stopped there.
            ASSERT_EQ(drive(fx, c.cancel_at).back(), *c.cancel_at);
        }
        for (int i = 0; i < c.ticks; ++i) {
            // The same step as in `drive`, but without watching phases, to get part of the way
            // into a read.
            if (!fx.ui.dispatcher->tick()) fx.ui.advance_clock(std::chrono::milliseconds(16));
        }
        ASSERT_TRUE(fx.host().state.import_flow);
        fx.edit([](FakeHost& h) { cancel_import(h); });
        EXPECT_EQ(fx.host().status(), (Status{"Import cancelled", false}));
        EXPECT_FALSE(fx.host().state.import_flow);
        // Lets the work already queued run out after the cancel. The checks below come after it,
        // since an outcome arriving late is what could still change the profile.
        fx.finish();
        EXPECT_TRUE(fx.host().library.empty());
        EXPECT_EQ(fx.host().saves, 0);
        EXPECT_EQ(fx.host().statuses, (std::vector<Status>{{"Import cancelled", false}}));
        EXPECT_EQ(fx.host().state.import_report->title, "Earlier");
        // With no flow left, a second cancel does nothing and adds no second status.
        fx.edit([](FakeHost& h) { cancel_import(h); });
        EXPECT_EQ(fx.host().statuses.size(), 1u);
    }
}

TEST(ImportFlow, CancelThenANewImportKeepsTheFirstOutOfTheSecond) {
    Sources src;
    HostFixture fx;
    begin(fx, src.temp.path() / "pm.json");
    drive(fx, ImportPhase::ParsingOpenApi);
    // Cancel and new start happen in one run, so the first import's remaining work and the second
    // import share the dispatcher.
    fx.run([&](FakeHost& h, ImportContext const& cx) {
        cancel_import(h);
        begin_import(h, cx, src.temp.path() / "plain.json");
    });
    // The cancelled import took generation 1, so its outcome no longer matches the current flow.
    EXPECT_EQ(fx.host().state.import_flow->generation, 2u);
    fx.finish();
    ASSERT_EQ(fx.host().library.size(), 1u);
    EXPECT_EQ(fx.host().library[0].name, "Plain");
    EXPECT_EQ(fx.host().statuses,
              (std::vector<Status>{{"Import cancelled", false}, {"Imported \"Plain\": 2 requests", false}}));
    // A late outcome of an older generation changes nothing.
    fx.run([](FakeHost& h, ImportContext const& cx) {
        // Hands in a failure for generation 1 directly. Had it been accepted, "late" would have
        // added a third status.
        finish_import_read(h, cx, 1, "pm.json", platform::fail("late"));
    });
    EXPECT_EQ(fx.host().statuses.size(), 2u);
}

TEST(ImportFlow, AnotherApplicationsStore) {
    Sources src;
    HostFixture fx;
    auto store = src.temp.path() / "empty";
    // The readers are told that this folder is a Yaak store, so the flow asks them for the result
    // instead of reading the folder.
    fx.readers().stores[store] = NativeStore{NativeStore::Kind::YaakDatabase, store / "db.sqlite"};
    fx.readers().store_result = collection_result("Yaak space", 2);
    // The same empty folder counts as an OpenCollection root when no store is known for it; a
    // recognised store takes precedence.
    EXPECT_FALSE(opencollection_root(store, fx.readers()));
    begin(fx, store);
    EXPECT_EQ(drive(fx),
              (std::vector<ImportPhase>{ImportPhase::ReadingFile, ImportPhase::SynthesizingRequests}));
    EXPECT_EQ(fx.host().status(), (Status{"Imported \"Yaak space\": 2 requests", false}));
}

TEST(ImportFlow, OpenCollectionRoots) {
    Sources src;
    ImportReaders none;
    // Writing a file below it makes opencollection.yml a directory. The folder around it must
    // still be taken as the root.
    write_file(src.temp.path() / "linked" / "opencollection.yml" / "x", "");
    struct Case {
        // A path and the root expected for it. A file counts by its exact name, whether or not it
        // exists: the one in "nowhere" gives its parent, while "Opencollection.yml" with a capital
        // gives nothing. A folder holding bruno.json is no root, but an empty one is.
        fs::path path;
        std::optional<fs::path> root;
    } const cases[] = {
        {src.oc, src.oc},
        {src.oc / "opencollection.yml", src.oc},
        {"opencollection.yml", "."},
        {src.temp.path() / "nowhere" / "opencollection.yml", src.temp.path() / "nowhere"},
        {src.bru, std::nullopt},
        {src.temp.path() / "empty", src.temp.path() / "empty"},
        {src.temp.path() / "linked", src.temp.path() / "linked"},
        {src.temp.path() / "pm.json", std::nullopt},
        {src.temp.path() / "Opencollection.yml", std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(opencollection_root(c.path, none), c.root);
    }
    // A bare file name has an empty parent path, so both the root and the label fall back to ".".
    EXPECT_EQ(import_label("opencollection.yml"), ".");
}

TEST(ImportFlow, PhaseLabels) {
    using P = ImportPhase;
    std::pair<P, char const*> const cases[] = {
        {P::ReadingFile, "Reading file"},
        {P::ParsingCollection, "Parsing collection"},
        {P::ParsingOpenApi, "Parsing OpenAPI specification"},
        {P::ReadingProjectFiles, "Reading project files"},
        {P::ReadingBrunoFiles, "Reading Bruno collection files"},
        {P::SynthesizingRequests, "Synthesizing requests"},
    };
    for (auto const& [phase, label] : cases) EXPECT_EQ(phase_label(phase), label);
}

TEST(ImportFlow, AGoneHostEndsTheTasksQuietly) {
    Sources src;
    HostFixture fx;
    begin(fx, src.temp.path() / "plain.json");
    drive(fx, ImportPhase::ParsingCollection);
    // Takes the host away in the middle of parsing, with work still queued that was to report back
    // to it.
    fx.drop_host();
    fx.finish();
    // No status can be read any more, so the check is that nothing stays waiting: the tasks must
    // end by themselves.
    EXPECT_FALSE(fx.ui.dispatcher->has_pending_work());
}

}  // namespace
}  // namespace app::import
