/*
 * Checks the list of action names against the global action registry and the command table. A
 * helper builds an action from a name and JSON arguments, and the tests compare the results by
 * name, by same_action and by the ordinal that app_action_of gives back.
 */
#include "keymap/actions/catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/json/parse.h"

namespace keymap::actions {
namespace {

namespace json = platform::json;
namespace ui = platform::ui;

ui::AnyAction build(std::string_view name, std::string_view args_json = "null") {
    auto args = json::parse(args_json);
    EXPECT_TRUE(args);
    auto a = ui::ActionRegistry::global().build(name, *args);
    EXPECT_TRUE(a) << name << ": " << (a ? "" : a.error().message);
    // A failed build has already been reported above, so the empty action only lets the caller
    // carry on.
    return a ? *a : ui::AnyAction();
}

TEST(keymap_actions, EveryCatalogueNameIsRegisteredBeforeMain) {
    ensure_catalogue_registered();
    auto names = catalogue_names();
    // The size must hold before the loop further down indexes names by command id.
    ASSERT_EQ(names.size(), 85u);
    std::set<std::string_view> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), 85u);
    std::size_t velmor = 0, text_input = 0, menu = 0;
    for (auto n : names) {
        auto const* info = ui::ActionRegistry::global().find(n);
        ASSERT_NE(info, nullptr) << n;
        EXPECT_EQ(info->name, n);
        if (n.starts_with("velmor::")) ++velmor;
        if (n.starts_with("text_input::")) ++text_input;
        if (n.starts_with("menu::")) ++menu;
    }
    // 34 + 44 + 7 = 85, so no listed name has a prefix outside these three.
    EXPECT_EQ(velmor, 34u);
    EXPECT_EQ(text_input, 44u);
    EXPECT_EQ(menu, 7u);
    // The "velmor" names come in ordinal order and agree with the command table.
    for (auto c : keymap::all_commands()) {
        EXPECT_EQ(names[keymap::command_id(c)], keymap::action_name(c));
        EXPECT_EQ(command_action(c).name(), keymap::action_name(c));
        // The round trip from command to action and back must end at the same command.
        EXPECT_EQ(app_action_of(command_action(c)), c);
    }
}

TEST(keymap_actions, BuildingIgnoresArgumentsAndEqualityIsByType) {
    struct Case {
        char const* name;
        char const* args;
    };
    Case const cases[] = {
        {"velmor::SendRequest", "null"},
        {"velmor::SendRequest", R"({"new_tab": true})"},
        {"velmor::SendRequest", "[1, 2, 3]"},
        {"text_input::Copy", R"("anything")"},
        {"menu::Confirm", "42"},
    };
    for (auto const& c : cases) {
        auto a = build(c.name, c.args);
        auto bare = build(c.name);
        EXPECT_EQ(a.name(), c.name);
        // The bare action was built with null, so equality here shows that the arguments left no
        // trace in the action.
        EXPECT_TRUE(same_action(a, bare)) << c.name << " " << c.args;
    }
    EXPECT_FALSE(same_action(build("velmor::Save"), build("velmor::SaveAllTabs")));
    EXPECT_TRUE(build("velmor::Save").is<velmor::Save>());
    EXPECT_EQ(velmor::Save{}, velmor::Save{});
}

TEST(keymap_actions, AppActionLookupGivesOrdinalsOnlyForApplicationActions) {
    struct Case {
        char const* name;
        std::optional<AppAction> expected;
    };
    Case const cases[] = {
        {"velmor::CloseTab", AppAction::CloseTab},
        {"velmor::SwitchToTabGroup", AppAction::SwitchToTabGroup},
        {"velmor::SendRequest", AppAction::SendRequest},
        {"velmor::CloseApp", AppAction::CloseApp},
        {"text_input::Copy", std::nullopt},
        {"menu::Confirm", std::nullopt},
        {"ui::NoAction", std::nullopt},
    };
    for (auto const& c : cases) EXPECT_EQ(app_action_of(build(c.name)), c.expected) << c.name;
    // Pins both ends of the ordinals: 0 to 33 is 34 values, one for each "velmor" name.
    EXPECT_EQ(static_cast<int>(*app_action_of(build("velmor::CloseTab"))), 0);
    EXPECT_EQ(static_cast<int>(*app_action_of(build("velmor::CloseApp"))), 33);
}

}  // namespace
}  // namespace keymap::actions
