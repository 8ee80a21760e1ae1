/*
 * Checks the input field value and the default request tab through their public functions. Fields
 * are compared by tag together with row or script kind, then the tags are counted by number to pin
 * how many have rows and how many belong to a tab. The totals complement the index ranges in
 * field_names_test.cpp, so a new tag usually means changing both. The tests share no state and can
 * run in any order.
 */
#include <gtest/gtest.h>

#include "app/model/input_field.h"
#include "app/model/request_tab.h"

namespace app::model {
namespace {

using T = InputFieldTag;

TEST(InputFieldModel, EqualityComparesVariantAndRow) {
    struct Case {
        InputField a, b;
        bool equal;
    } const cases[] = {
        {T::Url, T::Url, true},
        {{T::HeaderValue, 2}, {T::HeaderValue, 2}, true},
        {{T::HeaderValue, 2}, {T::HeaderValue, 3}, false},
        {{T::HeaderValue, 2}, {T::HeaderKey, 2}, false},
        {InputField::scope_script(domain::opencollection::ScriptKind::tests),
         InputField::scope_script(domain::opencollection::ScriptKind::tests), true},
        {InputField::scope_script(domain::opencollection::ScriptKind::tests),
         InputField::scope_script(domain::opencollection::ScriptKind::before_request), false},
        {T::Url, T::SidebarSearch, false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(c.a == c.b, c.equal) << input_field_tag_name(c.a.tag()) << " " << c.a.row();
}

TEST(InputFieldModel, TagsNamesRowsAndTabScope) {
    // The first, a middle and the last number are pinned, so an insertion before any of them shows
    // up here.
    EXPECT_EQ(static_cast<int>(T::Url), 0);
    EXPECT_EQ(static_cast<int>(T::ScopeScript), 77);
    EXPECT_EQ(static_cast<int>(T::YaakWorkspaceKey), 114);
    EXPECT_EQ(input_field_tag_name(T::AuthOAuth1Version), "AuthOAuth1Version");
    int rows = 0, scoped = 0;
    for (std::size_t i = 0; i < kInputFieldCount; ++i) {
        auto tag = static_cast<T>(i);
        rows += is_row_field(tag) ? 1 : 0;
        scoped += InputField(tag).is_tab_scoped() ? 1 : 0;
    }
    EXPECT_EQ(rows, 27);
    // Url, 11-76, 78-85 and 93-96.
    EXPECT_EQ(scoped, 1 + 66 + 8 + 4);
    EXPECT_FALSE(InputField(T::ScopeScript).is_tab_scoped());
    EXPECT_FALSE(InputField(T::EnvVarValue, 1).is_tab_scoped());
    EXPECT_TRUE(InputField(T::RequestVarValue, 1).is_tab_scoped());
}

TEST(InputFieldModel, DefaultRequestTab) {
    auto const& tab = default_request_tab();
    // Comparing addresses shows that each call returns the same object, not an equal copy.
    EXPECT_EQ(&tab, &default_request_tab());
    EXPECT_TRUE(tab.id.empty());
    EXPECT_EQ(tab.request.method, "GET");
    EXPECT_TRUE(tab.request.url.empty());
    EXPECT_FALSE(tab.response);
    EXPECT_FALSE(tab.collection_id);
}

}  // namespace
}  // namespace app::model
