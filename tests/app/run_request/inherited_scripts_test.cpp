// The inherited script chain of a request and the resolver that carries the
// chain of running requests to the run-request handler.
#include <gtest/gtest.h>

#include "app/run_request/inherited_scripts.h"
#include "app/run_request/resolver.h"

namespace app::run_request {
namespace {

using domain::collection::CollectionFolder;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;
using domain::opencollection::RequestRuntime;
using domain::opencollection::RuntimeScript;
using domain::opencollection::ScriptKind;

// Each level gets one script of each kind with the owner's name in its code, so
// runtime_with("outer") holds outer-pre, outer-post and outer-tests and a chain can be read back
// as text. The single assertion and single skip entry are there to be counted: a level that loses
// either on its way through the chain shows a size other than 1.
RequestRuntime runtime_with(std::string const& owner) {
    RequestRuntime r;
    r.scripts = {{ScriptKind::before_request, owner + "-pre"},
                 {ScriptKind::after_response, owner + "-post"},
                 {ScriptKind::tests, owner + "-tests"}};
    r.assertions = {{"res.status", "eq", "200", owner, false}};
    r.skip_inherited = {owner + "-own-skip"};
    return r;
}

// collection / outer / inner / request "r-deep", and "r-top" at the top level.
RequestCollection collection() {
    // Built from the innermost folder outwards, because each folder is moved into its parent. A
    // child has to be added before that move, as the moved-from folder is no longer the one in the
    // tree.
    RequestCollection c;
    c.id = "col";
    c.runtime = runtime_with("collection");
    CollectionFolder inner;
    inner.id = "inner";
    inner.runtime = runtime_with("inner");
    inner.children.push_back(CollectionItem(SavedRequest::make("r-deep", "Deep", {}, 0)));
    CollectionFolder outer;
    outer.id = "outer";
    outer.runtime = runtime_with("outer");
    outer.children.push_back(CollectionItem(std::move(inner)));
    c.items.push_back(CollectionItem(std::move(outer)));
    c.items.push_back(CollectionItem(SavedRequest::make("r-top", "Top", {}, 0)));
    return c;
}

// Each level as the code of its scripts, "|" between levels.
std::string chain_text(std::vector<RequestRuntime> const& chain) {
    // A space follows each script and " | " goes between levels, so a full level ends in a space
    // and the expected texts have two spaces before the bar, as in "collection-tests  |
    // outer-pre". The bar is added only once there is some text, so a leading level without
    // scripts would leave no mark.
    std::string out;
    for (auto const& level : chain) {
        if (!out.empty()) out += " | ";
        for (auto const& s : level.scripts) out += s.code + " ";
    }
    return out;
}

TEST(InheritedScripts, CollectsChainsWithSkips) {
    // A skip is written as level, bar, kind: the level is "collection" or a folder's id, the kind
    // is before-request, after-response or tests. With "outer|after-response" and
    // "outer|before-request" the outer level keeps outer-tests alone. The last row shows that the
    // match is exact: "test" is not "tests", and "Collection" with a capital names no level.
    struct Case {
        char const* name;
        std::string request_id;
        std::vector<std::string> skips;
        std::string chain;
    } const cases[] = {
        {"a request in two folders, outermost first",
         "r-deep",
         {},
         "collection-pre collection-post collection-tests  | outer-pre outer-post outer-tests  | inner-pre "
         "inner-post inner-tests "},
        {"a top-level request has the collection's level only",
         "r-top",
         {},
         "collection-pre collection-post collection-tests "},
        {"a request not in the tree has the collection's level only",
         "gone",
         {},
         "collection-pre collection-post collection-tests "},
        {"skipping the collection's pre-request keeps the folders' ones",
         "r-deep",
         {"collection|before-request"},
         "collection-post collection-tests  | outer-pre outer-post outer-tests  | inner-pre inner-post "
         "inner-tests "},
        {"a folder's level is named by its id",
         "r-deep",
         {"inner|tests", "outer|after-response", "outer|before-request"},
         "collection-pre collection-post collection-tests  | outer-tests  | inner-pre inner-post "},
        {"keys of other levels or kinds change nothing",
         "r-top",
         {"outer|tests", "collection|test", "Collection|tests"},
         "collection-pre collection-post collection-tests "},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        RequestRuntime request;
        request.skip_inherited = c.skips;
        // The request itself has no scripts here, only skips, so the text that comes back is
        // inherited from the levels above it.
        auto const chain = collect_inherited_scripts(collection(), c.request_id, request);
        EXPECT_EQ(chain_text(chain), c.chain);
        // Assertions and each level's own skip list come along unchanged.
        for (std::size_t i = 0; i < chain.size(); ++i) {
            // Holds for levels that lost scripts too: the outer level left with one script out of
            // three still has its assertion.
            EXPECT_EQ(chain[i].assertions.size(), 1u);
            EXPECT_EQ(chain[i].skip_inherited.size(), 1u);
        }
    }
}

TEST(InheritedScripts, ResolverCarriesChainToHandler) {
    // The context has a label and no collection. The label lets the handler check that it was
    // given this context, at both depths.
    auto context = std::make_shared<RunRequestContext>();
    context->environment_label = "Staging";
    auto resolver = new_run_request_resolver(context, "r-1");

    // Nothing installed: the real resolver runs, and a context without a
    // collection knows no target.
    install_run_request_handler({});
    auto refused = (*resolver)("Login", {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "runRequest target not found: Login");

    // A handler that runs one level deeper through the nested resolver, and
    // refuses a target already in the chain the way the real one does.
    std::vector<std::vector<std::string>> seen;
    // The handler captures `seen` by reference, so it may stay installed only while this test's
    // locals are alive.
    install_run_request_handler([&](ResolverState const& state, std::string_view target,
                                    std::vector<domain::variables::VariableChange> const&)
                                    -> platform::Result<domain::response::ResponseRecord> {
        // Recorded before the cycle check, so a refused call leaves its chain in `seen` as well.
        seen.push_back(state.chain);
        EXPECT_EQ(state.context->environment_label, "Staging");
        if (std::find(state.chain.begin(), state.chain.end(), target) != state.chain.end())
            return platform::fail("cycle at " + std::string(target));
        // The nested resolver adds "r-2" to the chain and asks for "r-1", which brings control
        // back into this handler with the chain r-1, r-2. "r-1" is found there, and the refusal
        // travels out through both calls.
        if (target == "r-2") return (*nested_resolver(state, "r-2"))("r-1", {});
        domain::response::ResponseRecord record;
        record.status = 204;
        return record;
    });
    auto cycle = (*resolver)("r-2", {});
    ASSERT_FALSE(cycle);
    EXPECT_EQ(cycle.error().message, "cycle at r-1");
    // One entry per handler call, outermost first. Compared before the "r-3" run below, which adds
    // an entry of its own.
    std::vector<std::vector<std::string>> const chains{{"r-1"}, {"r-1", "r-2"}};
    EXPECT_EQ(seen, chains);

    // "r-3" is neither in the chain nor the nested case, so it reaches the handler's own record,
    // known by its status 204.
    auto ran = (*resolver)("r-3", {});
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->status, 204);
    install_run_request_handler({});
}

}  // namespace
}  // namespace app::run_request
