// Where an obtained OAuth 2.0 token is kept: the holder's tab, its saved
// request, the requests that take their auth from the same level and that
// level, every request, tab, history entry and favourite that held the very
// token it replaces, and the tabs' bases with them, so that the token alone
// never reads as an edit made on either side.
#include "app/oauth2/keep_token.h"

#include <gtest/gtest.h>

#include <map>

#include "app/model/tab_sync.h"
#include "app/send/app_fixture.h"
#include "domain/collection/tree.h"
#include "token_values.h"

namespace app::oauth2::keeping {
namespace {

using app::oauth2::testing::token;
using app::testing::AppFixture;
using domain::auth::AuthKind;
using domain::auth::OAuth2Token;
using domain::collection::SavedRequest;

SavedRequest holding(std::string id, OAuth2Token held, AuthKind kind = AuthKind::oauth2) {
    auto r = SavedRequest::make(id, id, {}, 0);
    r.request.url = "https://api.test/" + id;
    r.request.auth.kind = kind;
    r.request.auth.oauth2->token = std::move(held);
    r.refresh_derived();
    return r;
}

// A tab "tab-<id>" showing the first collection's request as saved.
model::RequestTab tab_showing(VelmorApp const& v, std::string const& id) {
    auto const& c = v.profile.collection_list()[0];
    auto const* saved = domain::collection::find_request(c.items, id);
    model::RequestTab tab;
    tab.id = "tab-" + id;
    tab.request = saved->request;
    tab.collection_id = c.id;
    tab.saved_request_id = id;
    tab.saved_base = saved->request;
    return tab;
}

// "own", "sibling" and "bearer" hold T0 (the last under another scheme),
// "other" T9 and "blank" none, in collection c1; "elsewhere" holds T0 in c2.
// A tab shows each of c1's requests as saved, the sibling's with an edit.
struct Keeping : AppFixture {
    explicit Keeping(bool unreachable = false) {
        with([&](VelmorApp& v) {
            domain::collection::RequestCollection c1, c2;
            c1.id = "c1";
            c1.unreachable = unreachable;
            c1.items.emplace_back(holding("own", token("T0", "R0")));
            domain::collection::CollectionFolder folder;
            folder.id = "f";
            folder.children.emplace_back(holding("sibling", token("T0", "R0")));
            folder.children.emplace_back(holding("bearer", token("T0", "R0"), AuthKind::bearer));
            c1.items.emplace_back(std::move(folder));
            c1.items.emplace_back(holding("other", token("T9", "R9")));
            c1.items.emplace_back(holding("blank", {}));
            c2.id = "c2";
            c2.items.emplace_back(holding("elsewhere", token("T0", "R0")));
            v.profile.collections = std::make_shared<model::CollectionList const>(
                model::CollectionList{std::move(c1), std::move(c2)});
            v.tabs.tabs.clear();
            for (auto const* id : {"own", "sibling", "other", "blank"}) {
                auto tab = tab_showing(v, id);
                if (tab.id == "tab-sibling") tab.request.url += "?edited";
                v.tabs.tabs.push_back(std::move(tab));
            }
            v.tabs.active_id = "tab-own";
        });
    }
    std::string saved_access(std::string const& collection, std::string const& id) {
        for (auto const& c : get().profile.collection_list())
            if (c.id == collection)
                if (auto const* r = domain::collection::find_request(c.items, id))
                    return r->request.auth.oauth2->token.access_token;
        return "(none)";
    }
    model::RequestTab const& tab_of(std::string const& id) {
        for (auto const& t : get().tabs.tabs)
            if (t.id == "tab-" + id) return t;
        return get().tabs.tabs.front();
    }
};

TEST(KeepToken, TheRequestsThatHeldTheReplacedTokenTakeTheNewOne) {
    using Access = std::map<std::string, std::string>;
    struct Case {
        char const* name;
        TokenHolder holder;
        OAuth2Token replaced;
        bool unreachable;
        // The saved requests' access tokens afterwards, c1's and c2's.
        Access saved;
        // The tabs' access tokens afterwards.
        Access tabs;
    } const cases[] = {
        {"a refresh from the own request's tab",
         {"tab-own", std::nullopt, std::nullopt},
         token("T0", "R0"),
         false,
         {{"own", "T1"},
          {"sibling", "T1"},
          {"bearer", "T0"},
          {"other", "T9"},
          {"blank", ""},
          {"elsewhere", "T1"}},
         {{"own", "T1"}, {"sibling", "T1"}, {"other", "T9"}, {"blank", ""}}},
        {"a run step of the saved request, no tab",
         {std::nullopt, "c1", "sibling"},
         token("T0", "R0"),
         false,
         {{"own", "T1"},
          {"sibling", "T1"},
          {"bearer", "T0"},
          {"other", "T9"},
          {"blank", ""},
          {"elsewhere", "T1"}},
         {{"own", "T1"}, {"sibling", "T1"}, {"other", "T9"}, {"blank", ""}}},
        {"a first token shares nothing with requests that have none",
         {"tab-blank", std::nullopt, std::nullopt},
         {},
         false,
         {{"own", "T0"},
          {"sibling", "T0"},
          {"bearer", "T0"},
          {"other", "T9"},
          {"blank", "T1"},
          {"elsewhere", "T0"}},
         {{"own", "T0"}, {"sibling", "T0"}, {"other", "T9"}, {"blank", "T1"}}},
        {"a tab closed meanwhile still leaves it with its saved request",
         {"tab-gone", "c1", "other"},
         token("T9", "R9"),
         false,
         {{"own", "T0"},
          {"sibling", "T0"},
          {"bearer", "T0"},
          {"other", "T1"},
          {"blank", ""},
          {"elsewhere", "T0"}},
         {{"own", "T0"}, {"sibling", "T0"}, {"other", "T1"}, {"blank", ""}}},
        {"a folder that cannot be read keeps its requests, the tabs take it",
         {"tab-own", std::nullopt, std::nullopt},
         token("T0", "R0"),
         true,
         {{"own", "T0"},
          {"sibling", "T0"},
          {"bearer", "T0"},
          {"other", "T9"},
          {"blank", ""},
          {"elsewhere", "T1"}},
         {{"own", "T1"}, {"sibling", "T1"}, {"other", "T9"}, {"blank", ""}}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Keeping k(c.unreachable);
        auto const saves = k.get().saves.save_revision;
        k.with([&](VelmorApp& v) { keep_obtained_token(v, c.holder, c.replaced, token("T1", "R1")); });
        for (auto const& [id, access] : c.saved)
            EXPECT_EQ(k.saved_access(id == "elsewhere" ? "c2" : "c1", id), access) << id;
        for (auto const& [id, access] : c.tabs) {
            auto const& tab = k.tab_of(id);
            EXPECT_EQ(tab.request.auth.oauth2->token.access_token, access) << id;
            // The bases moved with the saved requests: no edit on either side
            // where there was none.
            if (!c.unreachable) {
                auto const* saved =
                    domain::collection::find_request(k.get().profile.collection_list()[0].items, id);
                EXPECT_EQ(model::tab_sync(tab, saved->request),
                          id == "sibling" ? model::TabSync::Edited : model::TabSync::InStep)
                    << id;
            }
        }
        EXPECT_GT(k.get().saves.save_revision, saves);
    }
}

// Folder "api" of collection "c" gives OAuth 2.0 auth that "one" and "two"
// take; "one" holds T0, "two" no token yet. A tab shows each, "two"'s is
// closed; a history entry and a favourite hold T0, another entry T9.
TEST(KeepToken, ALevelsRequestsAndEveryHolderOfTheReplacedTokenTakeTheNewOne) {
    AppFixture k;
    auto level_auth = [](OAuth2Token held) {
        domain::auth::AuthState a;
        a.kind = AuthKind::oauth2;
        a.oauth2->client_id = "app";
        a.oauth2->token = std::move(held);
        return a;
    };
    auto inheriting = [&](std::string id, OAuth2Token held) {
        auto r = holding(id, {});
        r.request.auth = level_auth(std::move(held));
        r.refresh_derived();
        return r;
    };
    k.with([&](VelmorApp& v) {
        domain::collection::RequestCollection c;
        c.id = "c";
        domain::collection::CollectionFolder api;
        api.id = "api";
        api.auth = level_auth({});
        api.children.emplace_back(inheriting("one", token("T0", "R0")));
        api.children.emplace_back(inheriting("two", {}));
        c.items.emplace_back(std::move(api));
        v.profile.collections =
            std::make_shared<model::CollectionList const>(model::CollectionList{std::move(c)});
        v.tabs.tabs.clear();
        for (auto const* id : {"one", "two"}) {
            auto tab = tab_showing(v, id);
            (tab.id == "tab-two" ? v.tabs.closed : v.tabs.tabs).push_back(std::move(tab));
        }
        v.tabs.active_id = "tab-one";
        v.profile.history.push_back(inheriting("sent", token("T0", "R0")));
        v.profile.history.push_back(inheriting("older", token("T9", "R9")));
        v.profile.favorites.push_back(inheriting("starred", token("T0", "R0")));
    });
    k.with([&](VelmorApp& v) {
        keep_obtained_token(v, {"tab-one", std::nullopt, std::nullopt}, token("T0", "R0"), token("T1", "R1"));
    });
    auto const& v = k.get();
    auto const& items = v.profile.collection_list()[0].items;
    auto access = [](domain::request::RequestState const& r) { return r.auth.oauth2->token.access_token; };
    EXPECT_EQ(std::as_const(*items[0].folder()->auth).oauth2->token.access_token, "T1");
    for (auto const* id : {"one", "two"})
        EXPECT_EQ(access(domain::collection::find_request(items, id)->request), "T1") << id;
    EXPECT_EQ(access(v.tabs.tabs[0].request), "T1");
    EXPECT_EQ(access(v.tabs.closed[0].request), "T1");
    EXPECT_EQ(model::tab_sync(v.tabs.closed[0], domain::collection::find_request(items, "two")->request),
              model::TabSync::InStep);
    EXPECT_EQ(access(v.profile.history[0].request), "T1");
    EXPECT_EQ(access(v.profile.history[1].request), "T9");
    EXPECT_EQ(access(v.profile.favorites[0].request), "T1");
}

}  // namespace
}  // namespace app::oauth2::keeping
