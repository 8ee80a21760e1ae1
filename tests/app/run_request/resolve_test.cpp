// runRequest from a script: finding the target by id, name or folder path,
// the three refusals, the caller's changes as the target's request
// variables, the whole pipeline of the target, and the request list's
// inherited chains.
#include <gtest/gtest.h>

#include <atomic>

#include "app/run_request/resolve.h"
#include "platform/http/loopback_server.h"

namespace app::run_request {
namespace {

using domain::collection::CollectionFolder;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;
using domain::opencollection::ScriptKind;
using domain::variables::VariableChange;
using platform::http::testing::LoopbackServer;
using platform::http::testing::response;
using platform::http::testing::WireRequest;

// A loopback server that answers 200 to whatever it is asked and keeps the targets in order of
// arrival. Since the answers are alike, the tests tell by the path which request was sent, and by
// an empty list that none was.
struct Server {
    std::mutex seen_lock;  // guards seen
    std::vector<std::string> seen;
    // Declared after the lock and the list, so it is built last and destroyed first: its handler
    // uses both through `this`. For the same reason a Server has to stay where it was built, and
    // the helpers take it by reference.
    LoopbackServer server{[this](WireRequest const& req) {
        std::lock_guard lock(seen_lock);
        seen.push_back(req.target);
        return response(200, "ok", {{"Content-Type", "text/plain"}});
    }};
    // Returns a copy made under the lock, so a test can compare it without holding the lock.
    std::vector<std::string> targets() {
        std::lock_guard lock(seen_lock);
        return seen;
    }
};

SavedRequest request(std::string id, std::string name, std::string url) {
    domain::request::RequestState state;
    state.url = std::move(url);
    return SavedRequest::make(std::move(id), std::move(name), std::move(state), 0);
}

// top: "login", "One", "Two", "X" (id "r-x"), "r-x" (id "r-named-like-an-id"),
// chain "n1" .. "n9"; folder "auth": "Login", "Caller"; folder "shared": "token".
RequestCollection collection(Server& s) {
    RequestCollection c;
    c.id = "col";
    c.name = "Col";
    // The fallback for the {{userId}} in Two's URL: without a value from the caller, Two is sent
    // to /user/wide.
    c.variables = {{"userId", "wide", true}};
    // This script and the folder's "let b = 2;" do nothing that shows in a run. Their differing
    // texts tell the two levels apart in an inherited chain.
    c.runtime.scripts = {{ScriptKind::before_request, "let a = 1;"}};
    CollectionFolder auth;
    auth.id = "f-auth";
    auth.name = "auth";
    auth.runtime.scripts = {{ScriptKind::before_request, "let b = 2;"}};
    auto login = request("r-login-auth", "Login", s.server.url("/auth/login"));
    // With the server's answer of 200 this assertion passes, and the capture below sets "code"
    // from the same status.
    login.request.runtime.assertions = {{"res.status", "eq", "200", "", false}};
    login.request.vars.post_response = {{"code", "res.status"}};
    auth.children.emplace_back(std::move(login));
    auto caller = request("r-caller", "Caller", s.server.url("/auth/caller"));
    // Drops the collection's script for this request only; the auth folder's script still applies
    // to it, and Login beside it keeps both.
    caller.request.runtime.skip_inherited = {"collection|before-request"};
    auth.children.emplace_back(std::move(caller));
    CollectionFolder shared;
    shared.id = "f-shared";
    shared.name = "shared";
    shared.children.emplace_back(request("r-token", "token", s.server.url("/shared/token")));
    c.items.emplace_back(std::move(auth));
    c.items.emplace_back(std::move(shared));
    c.items.emplace_back(request("r-login-top", "login", s.server.url("/login")));
    c.items.emplace_back(request("r-one", "One", s.server.url("/one")));
    c.items.emplace_back(request("r-two", "Two", s.server.url("/user/{{userId}}")));
    c.items.emplace_back(request("r-x", "X", s.server.url("/x")));
    // Its name is the id of the request before it, so the target "r-x" fits both and the path sent
    // shows which one was chosen.
    c.items.emplace_back(request("r-named-like-an-id", "r-x", s.server.url("/named")));
    // Each of n1 .. n8 runs the next from its before-request script.
    for (int i = 1; i <= 9; ++i) {
        auto n = request("r-n" + std::to_string(i), "n" + std::to_string(i),
                         s.server.url("/n" + std::to_string(i)));
        // The script of n1 calls "n2", and so on up to n8, which calls "n9". n9 has no script, so
        // the chain of calls ends there.
        if (i < 9)
            n.request.runtime.scripts = {
                {ScriptKind::before_request, "run_request(\"n" + std::to_string(i + 1) + "\");"}};
        c.items.emplace_back(std::move(n));
    }
    return c;
}

// Only the collection is filled in; the rest of the context keeps its defaults.
std::shared_ptr<RunRequestContext const> context_for(RequestCollection c) {
    auto context = std::make_shared<RunRequestContext>();
    context->collection = std::make_shared<domain::collection::RequestCollection const>(std::move(c));
    return context;
}

// The chain holds request ids, not names, outermost first; the tests write it out to place a call
// at a chosen depth without running the callers.
ResolverState state(std::shared_ptr<RunRequestContext const> context, std::vector<std::string> chain) {
    return ResolverState{std::move(chain), std::move(context)};
}

TEST(RunRequest, RefusalsNameTheChain) {
    Server s;
    auto context = context_for(collection(s));
    struct Case {
        char const* name;
        std::vector<std::string> chain;
        std::string target;
        std::string error;
    };
    // A chain already at the limit: r-n1 to r-n8, so one more run would be the ninth.
    std::vector<std::string> eight;
    for (int i = 1; i <= 8; ++i) eight.push_back("r-n" + std::to_string(i));
    Case const cases[] = {
        {"itself", {"r-one"}, "One", "runRequest cycle: One \u2192 One"},
        {"one, two, one", {"r-one", "r-two"}, "One", "runRequest cycle: One \u2192 Two \u2192 One"},
        {"an id no entry has shows as itself",
         {"gone", "r-two"},
         "two",
         "runRequest cycle: gone \u2192 Two \u2192 Two"},
        {"nesting past eight", eight, "n9", "runRequest nested more than 8 deep at n9"},
        {"the cycle test comes first", eight, "n1",
         "runRequest cycle: n1 \u2192 n2 \u2192 n3 \u2192 n4 \u2192 n5 \u2192 n6 \u2192 n7 \u2192 n8 \u2192 "
         "n1"},
        {"unknown, as the script gave it", {"r-one"}, "nobody", "runRequest target not found: nobody"},
        {"too far up", {"r-caller"}, "../../x", "runRequest target not found: ../../x"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = resolve_run_request(state(context, c.chain), c.target, {});
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, c.error);
    }
    // The server is shared by the cases, so this covers them all: a refusal comes before any
    // exchange.
    EXPECT_TRUE(s.targets().empty());
}

TEST(RunRequest, FindsTargetsByIdNameAndPath) {
    Server s;
    auto context = context_for(collection(s));
    struct Case {
        char const* name;
        std::string caller;
        std::string target;
        std::string path;
    };
    // "login.bru" from Caller finds "Login", so the suffix and the case of letters don't count.
    // The same name asked from One finds the top-level request, although the auth folder stands
    // earlier in the collection. "shared\token.yml" is read as shared/token.
    Case const cases[] = {
        {"the caller's folder first", "r-caller", "login.bru", "/auth/login"},
        {"then anywhere", "r-one", "login", "/login"},
        {"up one folder", "r-caller", "../shared/token", "/shared/token"},
        {"an id wins over a name", "r-one", "r-x", "/x"},
        {"backslashes and a yml suffix", "r-one", "shared\\token.yml", "/shared/token"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The list grows from case to case, so each run is measured against the count before it.
        // Exactly one more target means that the caller named in the chain is not sent itself.
        auto before = s.targets().size();
        auto result = resolve_run_request(state(context, {c.caller}), c.target, {});
        ASSERT_TRUE(result) << result.error().message;
        EXPECT_EQ(result->status, 200);
        ASSERT_EQ(s.targets().size(), before + 1);
        EXPECT_EQ(s.targets().back(), c.path);
    }
}

TEST(RunRequest, CallerChangesActAsRequestVariables) {
    Server s;
    auto context = context_for(collection(s));
    // Both changes name userId. The second is a copy marked as failed by its value_tag, with a
    // text that would show up in the path if it were used.
    VariableChange set;
    set.name = "userId";
    set.value = "42";
    VariableChange failed = set;
    failed.value_tag = 1;
    failed.value = "broken";
    auto result = resolve_run_request(state(context, {"r-one"}), "Two", {set});
    ASSERT_TRUE(result);
    // A failed change is no value.
    auto wide = resolve_run_request(state(context, {"r-one"}), "Two", {failed});
    ASSERT_TRUE(wide);
    // The first run puts 42 in the path; the second falls back to the collection's "wide". It also
    // shows that 42 lasted for its own run only and did not stay in the shared context.
    EXPECT_EQ(s.targets(), (std::vector<std::string>{"/user/42", "/user/wide"}));
}

TEST(RunRequest, TargetResultsCarryItsNameAndCaptures) {
    Server s;
    auto context = context_for(collection(s));
    // Asked from Caller, "Login" is the one in the auth folder, which has the assertion and the
    // capture; the top-level "login" has neither.
    auto result = resolve_run_request(state(context, {"r-caller"}), "Login", {});
    ASSERT_TRUE(result);
    ASSERT_EQ(result->test_results.size(), 1u);
    EXPECT_TRUE(result->test_results[0].passed);
    // `via` holds the name of the request that was run, so its results can be told from the
    // caller's own.
    EXPECT_EQ(result->test_results[0].via, std::vector<std::string>{"Login"});
    ASSERT_FALSE(result->variable_changes.empty());
    // The capture is the last change in the list, and the numeric status arrives as the text
    // "200".
    EXPECT_EQ(result->variable_changes.back().name, "code");
    EXPECT_EQ(result->variable_changes.back().value, "200");
}

TEST(RunRequest, ScriptsNestSevenRunsBelowTheSend) {
    Server s;
    auto context = context_for(collection(s));
    // The send is n1; its script's call runs n2, whose script runs n3, and so
    // on: n2 .. n8 are the seven nested runs, and n8's call for n9 is refused.
    auto resolver = new_run_request_resolver(context, "r-n1");
    // The chain starts as r-n1 and grows by one with each run, so n8's call for n9 arrives with
    // eight ids and is refused. The call for n2 itself is accepted, which is why a record comes
    // back here, with the failure in its error field.
    auto result = (*resolver)("n2", {});
    ASSERT_TRUE(result) << result.error().message;
    // The refusal ends n8's script, and each failed run fails its caller's
    // script in turn, before any exchange.
    ASSERT_TRUE(result->error);
    // Searched for within the error, so the test does not depend on the text the callers' failures
    // may put around it.
    EXPECT_NE(result->error->find("runRequest nested more than 8 deep at n9"), std::string::npos)
        << *result->error;
    EXPECT_TRUE(s.targets().empty());
}

// A run a script starts holds its scripts to the send's memory limit.
TEST(RunRequest, TargetsKeepTheSendsScriptMemoryLimit) {
    Server s;
    RequestCollection c;
    c.id = "col";
    auto big = request("r-big", "Big", s.server.url("/big"));
    // Doubling one character 22 times gives 4 MiB, and the four longer copies in the array add
    // about 16 MiB more. That is over the 16 MB limit and far below 512 MB, so one script serves
    // for both rounds.
    big.request.runtime.scripts = {
        {ScriptKind::before_request,
         "let s = \"x\"; for i in 0..22 { s += s; } let a = [s + 1, s + 2, s + 3, s + 4];"}};
    c.items.emplace_back(std::move(big));
    for (std::size_t mb : {16, 512}) {
        auto context = std::make_shared<RunRequestContext>();
        // Copied rather than moved, because the next round needs `c` again.
        context->collection = std::make_shared<RequestCollection const>(c);
        // Megabytes to bytes: 16 becomes 16,777,216.
        context->script_memory_bytes = mb << 20;
        // An empty chain: the target has no caller, so neither a cycle nor the depth can refuse
        // it.
        auto result = resolve_run_request(state(context, {}), "Big", {});
        ASSERT_TRUE(result) << result.error().message;
        if (mb == 16) {
            ASSERT_TRUE(result->error);
            EXPECT_NE(result->error->find("Script used more than 16 MB of memory"), std::string::npos)
                << *result->error;
        } else {
            // The text after << is evaluated only when the expectation fails, so an absent error
            // is not dereferenced.
            EXPECT_FALSE(result->error) << *result->error;
        }
    }
    // One target for two rounds: the run over the limit stopped in its before-request script and
    // never reached the server.
    EXPECT_EQ(s.targets(), std::vector<std::string>{"/big"});
}

TEST(RunRequest, EntriesCarryInheritedChainsWithoutSkippedScripts) {
    Server s;
    auto context = context_for(collection(s));
    auto const& entries = run_entries(*context);
    EXPECT_EQ(&entries, &run_entries(*context));  // built once
    // Returns a copy of the entry. The id must be one from the collection, as the result of the
    // search is dereferenced directly.
    auto find = [&](std::string const& id) {
        return *std::find_if(entries.begin(), entries.end(),
                             [&](auto const& e) { return e.request.id == id; });
    };
    auto const caller = find("r-caller");
    EXPECT_EQ(caller.folder_names, std::vector<std::string>{"auth"});
    // The collection's level comes first, then the auth folder's. A level whose scripts were all
    // skipped stays in the list, empty, so the folder is still at index 1.
    ASSERT_EQ(caller.inherited.size(), 2u);
    EXPECT_TRUE(caller.inherited[0].scripts.empty());  // collection's before-request skipped
    ASSERT_EQ(caller.inherited[1].scripts.size(), 1u);
    EXPECT_EQ(caller.inherited[1].scripts[0].code, "let b = 2;");
    // Login sits in the same folder without a skip and keeps the collection's script, so a skip
    // affects just the request that has it.
    EXPECT_EQ(find("r-login-auth").inherited[0].scripts.size(), 1u);

    // A context without a collection gives an empty list rather than an error.
    auto empty = std::make_shared<RunRequestContext>();
    EXPECT_TRUE(run_entries(*empty).empty());
}

}  // namespace
}  // namespace app::run_request
