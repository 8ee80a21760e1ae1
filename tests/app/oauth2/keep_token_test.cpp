// Where an obtained OAuth 2.0 token is kept: the holder's tab, its saved
// request, the requests of that collection and their tabs that held the very
// token it replaces, and the tabs' bases with them, so that the token alone
// never reads as an edit made on either side.
#include "app/oauth2/keep_token.h"

#include <gtest/gtest.h>

#include <map>

#include "app/model/tab_sync.h"
#include "app/send/app_fixture.h"
#include "domain/collection/tree.h"

namespace app::oauth2::keeping {
namespace {

using app::testing::AppFixture;
using domain::auth::AuthKind;
using domain::auth::OAuth2Token;
using domain::collection::SavedRequest;

OAuth2Token token(std::string access, std::string refresh = "") {
    return {std::move(access), "Bearer", std::move(refresh), std::nullopt, "", ""};
}

SavedRequest holding(std::string id, OAuth2Token held, AuthKind kind = AuthKind::oauth2) {
    auto r = SavedRequest::make(id, id, {}, 0);
    r.request.url = "https://api.test/" + id;
    r.request.auth.kind = kind;
    r.request.auth.oauth2->token = std::move(held);
    r.refresh_derived();
    return r;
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
                auto const* saved =
                    domain::collection::find_request(v.profile.collection_list()[0].items, id);
                model::RequestTab tab;
                tab.id = std::string("tab-") + id;
                tab.request = saved->request;
                tab.collection_id = "c1";
                tab.saved_request_id = id;
                tab.saved_base = saved->request;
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
          {"elsewhere", "T0"}},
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
          {"elsewhere", "T0"}},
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
          {"elsewhere", "T0"}},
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

}  // namespace
}  // namespace app::oauth2::keeping
