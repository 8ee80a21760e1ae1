// What a run over a linked collection leaves on disk: the token its OAuth 2.0
// step obtains (client credentials or password) goes beside the secrets, and
// no request file, folder file or collection file changes for it; a Send
// after the run and after a restart goes out with that token. Request files
// that give their tags in another form still load and run.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "../startup/restart_support.h"
#include "../storage/write_support.h"
#include "app/import/app_host.h"
#include "app/import/merge.h"
#include "app/runner/runner_ops.h"
#include "domain/collection/tree.h"
#include "domain/import/postman/collection.h"
#include "oauth2_refresh_peer.h"
#include "platform/json/parse.h"
#include "run_files_support.h"

namespace app::runner::run_files {
namespace {

using startup::testing::Start;
using startup::testing::TempDir;
using storage::load_testing::put_file;
namespace fs = std::filesystem;

// /token hands out T<n> to a client-credentials or password grant of the
// known client; /api answers 200 to the tokens it handed out.
class GrantProvider : public oauth2_refresh_peer::ProviderServer {
public:
    // The handlers are registered before start(), so no request can arrive before its route
    // exists. They run on the server's threads, which is why both lock provider_mutex before they
    // touch the counter or the issued tokens.
    GrantProvider() {
        http.Post("/token", [this](httplib::Request const& req, httplib::Response& res) {
            std::lock_guard lock(provider_mutex);
            // The count goes up before the grant is looked at, so a refused request counts too and
            // uses up a number: after one refusal the first token is T2.
            ++token_requests;
            // The form body is searched as text, so the order of its fields does not matter. A
            // password grant must also carry the password that grant_block writes. A refresh grant
            // matches neither pattern and gets the 400.
            bool const known = req.body.find("grant_type=client_credentials") != std::string::npos ||
                               (req.body.find("grant_type=password") != std::string::npos &&
                                req.body.find("password=pw") != std::string::npos);
            if (!known) {
                res.status = 400;
                res.set_content(R"({"error": "invalid_grant"})", "application/json");
                return;
            }
            auto const access = "T" + std::to_string(token_requests);
            issued.insert(access);
            res.set_content(
                R"({"access_token": ")" + access + R"(", "token_type": "Bearer", "expires_in": 3600})",
                "application/json");
        });
        http.Get("/api", [this](httplib::Request const& req, httplib::Response& res) {
            std::lock_guard lock(provider_mutex);
            auto const header = req.get_header_value("Authorization");
            // "Bearer " has 7 characters, so substr(7) is the token itself. The prefix is tested
            // first, which keeps substr from starting past the end of a short or absent header. A
            // token that was not handed out gets 401, so a 200 shows that the request carried a
            // token from /token.
            res.status = header.starts_with("Bearer ") && issued.contains(header.substr(7)) ? 200 : 401;
            res.set_content("{}", "application/json");
        });
        start();
    }
    // The server has to stop here and not in the base class: `issued` is destroyed right after
    // this body, and a handler still running would use it.
    ~GrantProvider() { stop(); }

private:
    // Each token handed out so far. Read and written under provider_mutex.
    std::set<std::string> issued;
};

// Where the grant's settings are written: in both request files, or once in the collection file
// with both requests set to inherit.
enum class Lives { request, collection };

// Returns the YAML lines that go under an `auth:` key, each with the given indent and a line end.
// Both flows get the same fields, and only the `flow` line tells the cases apart. The indent has
// to be deeper than that of the `auth:` key that the caller writes.
std::string grant_block(GrantProvider const& provider, std::string const& flow, std::string const& indent) {
    std::string out;
    for (std::string const& line :
         std::vector<std::string>{"type: oauth2", "flow: " + flow, "clientId: velmor-app",
                                  "clientSecret: s3cret", "username: ann", "password: pw"})
        out += indent + line + "\n";
    return out + indent + "accessTokenUrl: " + provider.url("/token") + "\n";
}

// Writes the collection file and two requests to the same endpoint, then a profile that links to
// the folder. The folder is returned so that a test can compare its files before and after a run.
// It must be called before a Start on the same root, which reads what is written here.
fs::path put_collection(fs::path const& root, GrantProvider const& provider, std::string const& flow,
                        Lives lives) {
    auto const folder = root / "user" / "granted";
    std::string doc = "info:\n  name: Granted\n";
    if (lives == Lives::collection) doc += "request:\n  auth:\n" + grant_block(provider, flow, "    ");
    put_file(folder / "opencollection.yml", doc);
    // This text follows directly after `auth:`. A block therefore begins with a line break and
    // goes on as nested lines, while `inherit` stays on the same line after a space.
    std::string const auth =
        lives == Lives::request ? "\n" + grant_block(provider, flow, "    ") : " inherit\n";
    // A comment and a query row, which a rewrite would lose or move.
    put_file(folder / "one.yml",
             "# kept by hand\ninfo:\n  name: One\n  type: http\n  seq: 1\nhttp:\n  method: GET\n"
             "  url: " +
                 provider.url("/api") +
                 "?a=1\n  params:\n    - name: a\n      value: \"1\"\n"
                 "      type: query\n  auth:" +
                 auth);
    put_file(folder / "two.yml", "info:\n  name: Two\n  type: http\n  seq: 2\nhttp:\n  method: GET\n  url: " +
                                     provider.url("/api") + "\n  auth:" + auth);
    startup::testing::put_profile(root, true, R"({"id": "granted", "path": ")" + folder.string() + R"("})");
    return folder;
}

// Finds the collection by its name and gives null when the profile has none. The pointer leads
// into the application's own data, so the tests copy the id out before their next update.
domain::collection::RequestCollection const* granted(VelmorApp const& app) {
    for (auto const& c : app.profile.collection_list())
        if (c.name == "Granted") return &c;
    return nullptr;
}

// Runs the collection of the active runner tab to its end, so a tab must be open. A failed ASSERT
// leaves only this function: the calling test goes on with its own checks.
void run_once(Start& start) {
    start.app.update(*start.ui.app, [](VelmorApp& v, auto& cx) { runner::run_collection(v, cx); });
    start.ui.run_until_parked();
    auto const* tab = runner::active_runner_tab(start.get());
    // The run is driven by the parked UI loop, so once that is idle the run must have ended. A run
    // still in progress here would be waiting for something that never comes.
    ASSERT_TRUE(tab && tab->run && !tab->run->in_progress());
    ASSERT_EQ(tab->run->results.size(), 2u);
    for (auto const& result : tab->run->results) {
        // A result without an outcome is one for which nothing was sent, so this comes before the
        // status is read.
        ASSERT_TRUE(result.outcome) << result.request_name;
        EXPECT_EQ(result.outcome->status, 200) << result.request_name;
    }
}

// For both flows and both places of the grant, the folder is compared after two runs in one
// session and again after a restart. The provider's request count shows whether a token was reused
// or asked for again.
TEST(RunnerFiles, AGrantTheRunObtainsChangesNoFileOfTheCollection) {
    struct Case {
        char const* name;
        char const* flow;
        Lives lives;
    };
    Case const cases[] = {
        {"client credentials of the request", "client_credentials", Lives::request},
        {"password of the request", "resource_owner_password_credentials", Lives::request},
        {"client credentials of the collection, inherited", "client_credentials", Lives::collection},
        {"password of the collection, inherited", "resource_owner_password_credentials", Lives::collection},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        GrantProvider provider;
        // Declared before each Start below, so the folder outlives the applications that write
        // into it.
        TempDir root;
        auto const folder = put_collection(root.path(), provider, c.flow, c.lives);
        std::map<std::string, std::string> before;
        {
            // The block ends the first application before the second opens the same root, so the
            // second knows just what reached the disk.
            Start start(root.path());
            // Writes that are still queued after loading are finished before the files are
            // recorded. Otherwise a write caused by the start would look like one caused by the
            // run.
            start.writer->flush();
            before = storage::write_testing::tree_of(folder);
            auto const* collection = granted(start.get());
            ASSERT_TRUE(collection);
            std::string const id = collection->id;
            start.update([&](VelmorApp& v) { runner::open_runner_tab(v, id, std::nullopt); });
            run_once(start);
            // Only a lower bound is checked, so it stays open whether the two requests share one
            // token or each obtain their own. The exact count then serves as the mark for the
            // second run.
            int const obtained = provider.requests();
            EXPECT_GE(obtained, 1);
            run_once(start);
            // The tokens are valid for 3600 seconds, so the second run has to use the ones already
            // held and the count must not move.
            EXPECT_EQ(provider.requests(), obtained);
            start.writer->flush();
            // The flush before this makes the comparison mean something: without it a changed file
            // could still be waiting to be written.
            EXPECT_EQ(storage::write_testing::tree_of(folder), before);
        }
        Start again(root.path());
        again.writer->flush();
        // Loading the kept token again must not write it into the collection either.
        EXPECT_EQ(storage::write_testing::tree_of(folder), before);
        auto const* collection = granted(again.get());
        ASSERT_TRUE(collection);
        int const obtained = provider.requests();
        // Checked before anything runs in the new session, so a token found here was read from
        // disk and not obtained again. It holds for inheriting requests as well: each one carries
        // the token itself.
        for (auto const* r : domain::collection::collect_requests(collection->items))
            EXPECT_TRUE(r->request.auth.oauth2->token.access_token.starts_with("T")) << r->name;
        std::string const id = collection->id;
        again.update([&](VelmorApp& v) { runner::open_runner_tab(v, id, std::nullopt); });
        run_once(again);
        // The restarted run ended with two 200 answers and no new token request, so it went out
        // with the tokens that were kept.
        EXPECT_EQ(provider.requests(), obtained);
    }
}

// Request files whose `info.tags` is not a list of texts load as any other
// request file does, and run with the tags that they give.
TEST(RunnerFiles, RequestFilesWhoseTagsTakeOtherFormsLoadAndRun) {
    // `tags` is pasted as it stands into the request file, so it brings its own indent and line
    // end. `expected` is compared as text with JSON.stringify's result, so its spacing counts.
    struct Case {
        char const* name;
        char const* tags;      // lines under info
        char const* expected;  // JSON of the tags a script sees
    };
    // A lone text becomes a list of one, and of two `tags` keys the first counts. A mapping gives
    // no tags. Inside a list a mapping is dropped and the texts around it stay.
    Case const cases[] = {
        {"a lone text", "  tags: smoke\n", R"(["smoke"])"},
        {"given twice", "  tags: smoke\n  tags: [fast]\n", R"(["smoke"])"},
        {"a mapping", "  tags: {a: 1}\n", "[]"},
        {"a list holding a mapping", "  tags: [smoke, {a: 1}]\n", R"(["smoke"])"},
    };
    GrantProvider provider;
    TempDir root;
    auto const folder = root.path() / "user" / "tagged";
    put_file(folder / "opencollection.yml", "info:\n  name: Tagged\n");
    int seq = 0;
    for (auto const& c : cases) {
        // Raised before use, so the files are r1.yml to r4.yml and the sequence starts at 1. The
        // case's name becomes the request's name, by which its result is found later.
        ++seq;
        // The expected JSON sits between single quotes in the script, which works because it holds
        // only double quotes. The script stays on one line, so it needs no further indenting in
        // the block.
        put_file(folder / ("r" + std::to_string(seq) + ".yml"),
                 "info:\n  name: " + std::string(c.name) + "\n  type: http\n  seq: " + std::to_string(seq) +
                     "\n" + c.tags + "http:\n  method: GET\n  url: " + provider.url("/open") +
                     "\nruntime:\n  scripts:\n    - type: tests\n      syntax: bruno\n      code: |\n"
                     "        test(\"tags\", function () { expect(JSON.stringify(req.getTags())).to.equal('" +
                     c.expected + "'); });\n");
    }
    startup::testing::put_profile(root.path(), true,
                                  R"({"id": "tagged", "path": ")" + folder.string() + R"("})");
    Start start(root.path());
    std::string id;
    std::size_t loaded = 0;
    for (auto const& col : start.get().profile.collection_list()) {
        if (col.name != "Tagged") continue;
        id = col.id;
        loaded = domain::collection::collect_requests(col.items).size();
    }
    ASSERT_FALSE(id.empty());
    // Checked before the run, so a file that did not load is told apart from one that loaded but
    // was not run.
    EXPECT_EQ(loaded, std::size(cases));
    start.update([&](VelmorApp& v) { runner::open_runner_tab(v, id, std::nullopt); });
    start.app.update(*start.ui.app, [](VelmorApp& v, auto& cx) { runner::run_collection(v, cx); });
    start.ui.run_until_parked();
    auto const* tab = runner::active_runner_tab(start.get());
    ASSERT_TRUE(tab && tab->run && !tab->run->in_progress());
    ASSERT_EQ(tab->run->results.size(), std::size(cases));
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Looked up by request name, so the test does not depend on the order in which the run
        // took the files.
        auto const found =
            std::ranges::find(tab->run->results, std::string(c.name), &runner::RunResult::request_name);
        ASSERT_NE(found, tab->run->results.end());
        ASSERT_TRUE(found->outcome);
        EXPECT_EQ(found->outcome->status, 200);
        // Exactly one test result shows that the script ran. A script that never ran leaves no
        // failed test behind, so looking for failures alone would miss it.
        ASSERT_EQ(found->outcome->test_results.size(), 1u);
        EXPECT_TRUE(found->outcome->test_results[0].passed)
            << found->outcome->test_results[0].error.value_or("");
    }
}

// The same run over a collection imported from a Postman export, which the
// profile keeps under its own folder: the token leaves its files as they
// were too.
TEST(RunnerFiles, AGrantTheRunObtainsChangesNoFileOfAnImportedCollection) {
    // These are the grant names as Postman writes them. The importer has to turn them into flows
    // that the provider accepts, or the runs below would not end with 200.
    for (std::string const grant : {"client_credentials", "password_credentials"}) {
        SCOPED_TRACE(grant);
        GrantProvider provider;
        TempDir root;
        startup::testing::put_profile(root.path());
        // The grant stands on the collection and neither item has an auth of its own, so both
        // requests depend on inheriting it.
        auto const exported =
            R"({"info": {"name": "Granted", "schema":
              "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},
              "auth": {"type": "oauth2", "oauth2": [
                {"key": "grant_type", "value": ")" +
            grant + R"("}, {"key": "accessTokenUrl", "value": ")" + provider.url("/token") +
            R"("}, {"key": "clientId", "value": "velmor-app"}, {"key": "clientSecret", "value": "s3cret"},
                {"key": "username", "value": "ann"}, {"key": "password", "value": "pw"}]},
              "item": [{"name": "One", "request": {"method": "GET", "url": ")" +
            provider.url("/api?a=1") + R"("}},
                       {"name": "Two", "request": {"method": "GET", "url": ")" +
            provider.url("/api") + R"("}}]})";
        auto json = platform::json::parse(exported);
        ASSERT_TRUE(json);
        auto result = domain::import::postman::import_collection(*json);
        ASSERT_TRUE(result) << result.error().message;
        // The imported collection is kept in a folder that bears its name from the export.
        auto const folder = root.path() / app::import::kImportedCollectionsFolder / "Granted";
        std::map<std::string, std::string> before;
        {
            Start start(root.path());
            // The import result is moved into the application, so it can be applied once. It is
            // built anew for each grant.
            start.update([&](VelmorApp& v) {
                app::import::AppImportHost host(v);
                app::import::apply_import_result(host, std::move(*result));
            });
            start.writer->flush();
            before = storage::write_testing::tree_of(folder);
            // The collection file and the two request files make at least 3. Without this check a
            // wrong folder path could compare one empty tree with another and pass.
            ASSERT_GE(before.size(), 3u);
            auto const* collection = granted(start.get());
            ASSERT_TRUE(collection);
            std::string const id = collection->id;
            start.update([&](VelmorApp& v) { runner::open_runner_tab(v, id, std::nullopt); });
            run_once(start);
            EXPECT_GE(provider.requests(), 1);
            start.writer->flush();
            EXPECT_EQ(storage::write_testing::tree_of(folder), before);
        }
        Start again(root.path());
        again.writer->flush();
        EXPECT_EQ(storage::write_testing::tree_of(folder), before);
        // Taken before the restarted run, so an equal count afterwards means that the kept token
        // was used.
        int const obtained = provider.requests();
        auto const* collection = granted(again.get());
        ASSERT_TRUE(collection);
        std::string const id = collection->id;
        again.update([&](VelmorApp& v) { runner::open_runner_tab(v, id, std::nullopt); });
        run_once(again);
        EXPECT_EQ(provider.requests(), obtained);
    }
}

// A file's lines with their counts, so a test names the lines a run added
// and removed.
std::map<std::string, int> lines_of(std::string const& text) {
    // Text "a\nb\na" gives a twice and b once. A line end at the very end adds no empty line, and
    // an empty text gives an empty map. The order of the lines is lost, so a line that merely
    // moved is not noticed.
    std::map<std::string, int> out;
    std::size_t at = 0;
    while (at < text.size()) {
        auto const end = text.find('\n', at);
        // The last line may lack a line end. Then the rest of the text is taken, and the loop has
        // to break because there is no position to go on from.
        ++out[text.substr(at, end == std::string::npos ? std::string::npos : end - at)];
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

// Scripts that set a variable of each kind: the run changes the collection
// file by the line of the value it set there, and no other file.
TEST(RunnerFiles, ScriptsChangeOnlyTheLinesOfTheValuesTheySet) {
    // `removed` and `added` hold whole lines with their indent. A changed value is one line in
    // each. Where both are empty, the collection file has to keep the same lines.
    struct Case {
        char const* name;
        char const* syntax;
        char const* code;
        std::vector<std::string> removed;  // lines of opencollection.yml
        std::vector<std::string> added;
    };
    // `@host` takes the place of the provider's address, which is not known until the server has a
    // port. Clearing the values takes the `request:` and `variables:` lines with them, while the
    // comment above them is not listed and so has to stay. Runtime and local values leave no trace
    // in the file.
    Case const cases[] = {
        {"a collection value set",
         "postman",
         "pm.collectionVariables.set(\"count\", \"1\");",
         {"      value: \"0\""},
         {"      value: \"1\""}},
        {"a collection value removed",
         "postman",
         "pm.collectionVariables.unset(\"count\");",
         {"    - name: count", "      value: \"0\""},
         {}},
        // An emptied list leaves nothing to bring the old rows back.
        {"the collection's values cleared",
         "postman",
         "pm.collectionVariables.clear();",
         {"request:", "  variables:", "    - name: count", "      value: \"0\"", "    - name: host",
          "      value: @host"},
         {}},
        {"a runtime value set", "bruno", "bru.setVar(\"seen\", \"yes\");", {}, {}},
        {"a local value set", "postman", "pm.variables.set(\"seen\", \"yes\");", {}, {}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        GrantProvider provider;
        TempDir root;
        auto const folder = root.path() / "user" / "scripted";
        put_file(folder / "opencollection.yml",
                 "info:\n  name: Scripted\n# the counter\nrequest:\n  variables:\n    - name: count\n"
                 "      value: \"0\"\n    - name: host\n      value: " +
                     provider.url("") + "\n");
        // The code is placed as one line of a YAML block, so a case's script must not contain a
        // line break. The comment and the query row are here so that a rewrite of this file would
        // show.
        put_file(folder / "one.yml",
                 std::string("# kept by hand\ninfo:\n  name: One\n  type: http\n  seq: 1\n"
                             "http:\n  method: GET\n  url: \"{{host}}/open?a=1\"\n"
                             "  params:\n    - name: a\n      value: \"1\"\n      type: query\n"
                             "runtime:\n  scripts:\n    - type: after-response\n      syntax: ") +
                     c.syntax + "\n      code: |\n        " + c.code + "\n");
        put_file(
            folder / "two.yml",
            "info:\n  name: Two\n  type: http\n  seq: 2\nhttp:\n  method: GET\n  url: \"{{host}}/open\"\n");
        startup::testing::put_profile(root.path(), true,
                                      R"({"id": "scripted", "path": ")" + folder.string() + R"("})");
        Start start(root.path());
        start.writer->flush();
        auto const before = storage::write_testing::tree_of(folder);
        // The three files written above and nothing else: loading has added no file of its own to
        // the folder.
        ASSERT_EQ(before.size(), 3u);
        std::string id;
        for (auto const& col : start.get().profile.collection_list())
            if (col.name == "Scripted") id = col.id;
        ASSERT_FALSE(id.empty());
        start.update([&](VelmorApp& v) { runner::open_runner_tab(v, id, std::nullopt); });
        start.app.update(*start.ui.app, [](VelmorApp& v, auto& cx) { runner::run_collection(v, cx); });
        start.ui.run_until_parked();
        auto const* tab = runner::active_runner_tab(start.get());
        ASSERT_TRUE(tab && tab->run && !tab->run->in_progress());
        ASSERT_EQ(tab->run->results.size(), 2u);
        start.writer->flush();
        auto after = storage::write_testing::tree_of(folder);
        // The expected file is worked out from the one on disk before the run, so what loading may
        // have done to it does not disturb the comparison.
        auto expected_lines = lines_of(before.at("opencollection.yml"));
        // Replaces the 5 characters of "@host" by the provider's address and leaves other lines as
        // they are.
        auto const with_host = [&](std::string line) {
            if (auto const at = line.find("@host"); at != std::string::npos)
                line.replace(at, 5, provider.url(""));
            return line;
        };
        // A line that the file never had goes to -1 here. Only zero counts are dropped below, so
        // the -1 stays and the comparison fails: a wrong entry in the case table cannot pass
        // unnoticed.
        for (auto const& line : c.removed) --expected_lines[with_host(line)];
        for (auto const& line : c.added) ++expected_lines[line];
        // lines_of has no entry for an absent line, so the zero counts must go before the maps are
        // compared.
        std::erase_if(expected_lines, [](auto const& kv) { return kv.second == 0; });
        EXPECT_EQ(lines_of(after["opencollection.yml"]), expected_lines) << after["opencollection.yml"];
        // The collection file has been compared by lines. With it taken out of both trees, the
        // remaining files must match in full.
        after.erase("opencollection.yml");
        auto others = before;
        others.erase("opencollection.yml");
        EXPECT_EQ(after, others);
        // The next start reads the values the run left.
        auto const values = [&](Start& s) {
            // The collection's variables as "key=value" in their order, so a lost, changed or
            // reordered row shows when the two sessions are compared.
            std::vector<std::string> out;
            for (auto const& col : s.get().profile.collection_list())
                if (col.id == id)
                    for (auto const& var : col.variables) out.push_back(var.key + "=" + var.value);
            return out;
        };
        // Taken from the session that ran the script. The second start sees the same values
        // because the writer was flushed above, even though the first application is still open.
        auto const held = values(start);
        Start again(root.path());
        EXPECT_EQ(values(again), held);
    }
}

// A script's environment value, with the collection's environment picked:
// the run changes the value's line of the environment file, and no other
// file of the collection.
TEST(RunnerFiles, AnEnvironmentValueChangesItsLineOfTheEnvironmentFile) {
    // The same change is made through both script interfaces, so each case needs just its syntax
    // and its line of code.
    struct Case {
        char const* name;
        char const* syntax;
        char const* code;
    };
    Case const cases[] = {
        {"bruno", "bruno", "bru.setEnvVar(\"token\", \"new\");"},
        {"postman", "postman", "pm.environment.set(\"token\", \"new\");"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        GrantProvider provider;
        TempDir root;
        auto const folder = root.path() / "user" / "enved";
        // Returns the environment text as it was written, which is the yardstick for the file
        // after loading.
        auto const enved = run_files_support::put_enved(folder, provider.url(""), "open", c.syntax, c.code);
        startup::testing::put_profile(root.path(), true,
                                      R"({"id": "enved", "path": ")" + folder.string() + R"("})");
        Start start(root.path());
        std::string id;
        for (auto const& col : start.get().profile.collection_list())
            if (col.name == "Enved") id = col.id;
        ASSERT_FALSE(id.empty());
        // The script's value goes to the environment that is picked, so one has to be chosen
        // before the run. Each collection is matched by id and must hold an environment, since
        // front() needs one.
        start.update([&](VelmorApp& v) {
            for (auto const& col : v.profile.collection_list())
                if (col.id == id && !col.environments.empty())
                    v.set_collection_environment(id, col.environments.front().id);
            runner::open_runner_tab(v, id, std::nullopt);
        });
        start.writer->flush();
        auto before = storage::write_testing::tree_of(folder);
        // Loading and picking the environment must leave the file as written: its comment is kept
        // and the flags its rows leave out are not filled in.
        ASSERT_EQ(before.at("environments/dev.yml"), enved.environment);
        start.app.update(*start.ui.app, [](VelmorApp& v, auto& cx) { runner::run_collection(v, cx); });
        start.ui.run_until_parked();
        auto const* tab = runner::active_runner_tab(start.get());
        ASSERT_TRUE(tab && tab->run && !tab->run->in_progress());
        ASSERT_EQ(tab->run->results.size(), 1u);
        ASSERT_TRUE(tab->run->results[0].outcome);
        // The URL begins with {{host}}, which only the environment file defines. A 200 therefore
        // also shows that the environment was in use.
        EXPECT_EQ(tab->run->results[0].outcome->status, 200);
        start.writer->flush();
        auto const after = storage::write_testing::tree_of(folder);
        auto expected = before;
        auto& text = expected["environments/dev.yml"];
        // "value: old" has 10 characters, as many as are replaced. The token's row comes before
        // the host's, and find gives the first match. The rest of the file, and each other file,
        // must stay the same to the byte.
        text.replace(text.find("value: old"), 10, "value: new");
        EXPECT_EQ(after, expected);
    }
}

}  // namespace
}  // namespace app::runner::run_files
