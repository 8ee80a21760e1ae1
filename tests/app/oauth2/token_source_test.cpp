// Which requests share one OAuth 2.0 token: those that take their auth from
// one folder or from the collection, as long as they still have that auth;
// and what else takes a token that replaces another.
#include "app/oauth2/token_source.h"

#include <gtest/gtest.h>

#include <map>

#include "domain/collection/tree.h"
#include "token_values.h"

namespace app::oauth2::sources {
namespace {

using app::oauth2::testing::token;
using domain::auth::AuthKind;
using domain::auth::AuthState;
using domain::auth::OAuth2Token;
using domain::collection::CollectionFolder;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;

AuthState oauth2(std::string client, OAuth2Token held = {}) {
    AuthState a;
    a.kind = AuthKind::oauth2;
    a.oauth2 = domain::auth::OAuth2State::defaults();
    a.oauth2->access_token_url = "https://provider.test/token";
    a.oauth2->client_id = std::move(client);
    a.oauth2->token = std::move(held);
    return a;
}

SavedRequest request(std::string id, AuthState auth) {
    auto r = SavedRequest::make(id, id, {}, 0);
    r.request.auth = std::move(auth);
    return r;
}

CollectionFolder folder(std::string id, std::optional<AuthState> auth, std::vector<CollectionItem> children) {
    CollectionFolder f;
    f.id = std::move(id);
    f.auth = std::move(auth);
    f.children = std::move(children);
    return f;
}

// The collection gives client "top". Folder "api" gives client "app":
// "one" and "two" take it, "mine" has its own client "own", "sibling-of-top"
// (below "api") happens to have the collection's. Folder "plain" gives
// nothing: "three" takes the collection's through it. Folder "basic" gives
// another scheme: "four" below it has the collection's settings as its own.
// "five" sits at the top with the collection's, "six" beside it with its own
// "top" client secret set, which is no part of the settings compared.
RequestCollection sample() {
    RequestCollection c;
    c.id = "c";
    c.auth = oauth2("top");
    AuthState basic;
    basic.kind = AuthKind::basic;
    auto six = oauth2("top");
    six.oauth2->client_secret = "s3cret";
    c.items.emplace_back(folder(
        "api", oauth2("app"),
        {request("one", oauth2("app", token("A0", "R0"))), request("two", oauth2("app")),
         request("mine", oauth2("own", token("A0", "R0"))), request("sibling-of-top", oauth2("top"))}));
    c.items.emplace_back(folder("plain", AuthState{}, {request("three", oauth2("top"))}));
    c.items.emplace_back(folder("basic", basic, {request("four", oauth2("top"))}));
    c.items.emplace_back(request("five", oauth2("top")));
    c.items.emplace_back(request("six", six));
    return c;
}

AuthState const& auth_of(RequestCollection const& c, std::string_view id) {
    return domain::collection::find_request(c.items, id)->request.auth;
}

TEST(TokenSource, ARequestSharesTheTokenOfTheLevelWhoseAuthItHas) {
    auto const c = sample();
    struct Case {
        char const* id;
        TokenSource source;
    } const cases[] = {
        {"one", {TokenLevel::folder, "api"}},
        {"two", {TokenLevel::folder, "api"}},
        {"mine", {TokenLevel::request, "mine"}},
        {"sibling-of-top", {TokenLevel::request, "sibling-of-top"}},
        {"three", {TokenLevel::collection, ""}},
        {"four", {TokenLevel::request, "four"}},
        {"five", {TokenLevel::collection, ""}},
        {"six", {TokenLevel::collection, ""}},
        {"missing", {TokenLevel::request, "missing"}},
    };
    for (auto const& k : cases) {
        SCOPED_TRACE(k.id);
        auto const* found = domain::collection::find_request(c.items, k.id);
        EXPECT_EQ(token_source(c, k.id, found ? found->request.auth : oauth2("app")), k.source);
    }
    // The auth a tab sends with counts, not the saved request's.
    EXPECT_EQ(token_source(c, "one", oauth2("edited")), (TokenSource{TokenLevel::request, "one"}));
}

TEST(TokenSource, ATokenGoesToTheRequestsOfItsLevelAndToHoldersOfTheOneItReplaced) {
    auto const c = sample();
    auto const t1 = token("A1", "R1");
    struct Case {
        char const* name;
        char const* obtained_for;
        OAuth2Token replaced;
        // Which of the collection's requests take it.
        std::vector<std::string> taking;
    } const cases[] = {
        {"a sign-in in a folder's request serves the others of the folder", "two", {}, {"one", "two"}},
        {"a refresh there serves them too, and whoever held the spent token",
         "one",
         token("A0", "R0"),
         {"one", "two", "mine"}},
        {"a first token of a request of its own goes to it alone", "sibling-of-top", {}, {"sibling-of-top"}},
        {"the collection's level reaches through a folder that gives none",
         "five",
         {},
         {"three", "five", "six"}},
    };
    for (auto const& k : cases) {
        SCOPED_TRACE(k.name);
        TokenTakers const takers(&c, std::string_view(k.obtained_for), auth_of(c, k.obtained_for), k.replaced,
                                 t1);
        std::vector<std::string> taking;
        for (auto const* r : domain::collection::collect_requests(c.items))
            if (takers.takes(r->request, "c", r->id)) taking.push_back(r->id);
        EXPECT_EQ(taking, k.taking);
        // Elsewhere only a holder of the very token replaced takes it.
        auto const elsewhere = request("one", oauth2("app", k.replaced));
        EXPECT_EQ(takers.takes(elsewhere.request, "other", "one"), k.replaced == token("A0", "R0"));
    }
}

TEST(TokenSource, HoldersThatTakeAToken) {
    auto const c = sample();
    auto const t1 = token("A1", "R1");
    TokenTakers const from_folder(&c, std::string_view("one"), auth_of(c, "one"), token("A0", "R0"), t1);
    TokenTakers const own_tab(nullptr, std::nullopt, oauth2("app"), token("A0", "R0"), t1);
    auto restored = oauth2("app", token("A0", "R0"));
    // A store that lost the scope or the expiry holds the same token.
    restored.oauth2->token.scope = "read";
    restored.oauth2->token.expires_at = 5;
    auto bearer = restored;
    bearer.kind = AuthKind::bearer;
    struct Case {
        char const* name;
        TokenTakers const* takers;
        AuthState held;
        std::optional<std::string_view> collection, saved;
        bool takes;
    } const cases[] = {
        {"a tab of a folder's request, edited but for its auth", &from_folder, oauth2("app"), "c", "two",
         true},
        {"a tab of it whose auth was changed", &from_folder, oauth2("edited"), "c", "two", false},
        {"a restored tab holding the replaced token", &own_tab, restored, std::nullopt, std::nullopt, true},
        {"the same token under another scheme", &own_tab, bearer, std::nullopt, std::nullopt, false},
        {"a holder of the obtained one already", &from_folder, oauth2("app", t1), "c", "two", false},
        {"a request of its own holding another token", &from_folder, oauth2("own", token("A9")), "c", "mine",
         false},
    };
    for (auto const& k : cases) {
        SCOPED_TRACE(k.name);
        domain::request::RequestState r;
        r.auth = k.held;
        EXPECT_EQ(k.takers->takes(r, k.collection, k.saved), k.takes);
        EXPECT_EQ(k.takers->give(r, k.collection, k.saved), k.takes);
        EXPECT_TRUE(!k.takes || std::as_const(r).auth.oauth2->token == t1);
    }
    // The level the token came from takes it for the requests it gives auth to.
    auto level = oauth2("app");
    EXPECT_TRUE(from_folder.give_level(level, "c", "api"));
    EXPECT_EQ(std::as_const(level).oauth2->token, t1);
    auto top = *c.auth;
    EXPECT_FALSE(from_folder.give_level(top, "c", std::nullopt));
}

TEST(TokenSource, ATokenIsItsTexts) {
    auto const a = token("A", "R");
    auto b = a;
    b.scope = "read";
    b.token_type = "bearer";
    b.expires_at = 10;
    EXPECT_TRUE(same_token(a, b));
    for (auto change : {&OAuth2Token::access_token, &OAuth2Token::refresh_token, &OAuth2Token::id_token}) {
        auto c = a;
        c.*change += "x";
        EXPECT_FALSE(same_token(a, c));
    }
}

}  // namespace
}  // namespace app::oauth2::sources
