/*
 * Checks how a name is resolved to a command and how the commands are split into titled groups.
 * Lookup takes several spellings for one command but compares each exactly, and the groups have to
 * cover the command ids as consecutive ranges.
 */
#include "keymap/command.h"

#include <gtest/gtest.h>

namespace keymap {
namespace {

TEST(keymap_commands, NamesResolveByActionNameCommandIdOrOtherName) {
    struct Case {
        char const* name;
        // No value means that the name must not resolve to any command.
        std::optional<KeymapCommand> expected;
    };
    Case const cases[] = {
        {"velmor::CloseApp", KeymapCommand::CloseApp},
        {"closeApp", KeymapCommand::CloseApp},
        {"closeBruno", KeymapCommand::CloseApp},
        {"app::Close", KeymapCommand::CloseApp},
        {"switchToTabAtPosition", KeymapCommand::SwitchToTabGroup},
        {"switchToTabGroup", KeymapCommand::SwitchToTabGroup},
        {"tabs::SwitchToTabGroup", KeymapCommand::SwitchToTabGroup},
        {"sendRequest", KeymapCommand::SendRequest},
        {"request::Send", KeymapCommand::SendRequest},
        {"velmor::ReopenLastClosedTab", KeymapCommand::ReopenLastClosedTab},
        {"save", KeymapCommand::Save},
        {"git::StageAndNext", KeymapCommand::GitStageEntry},
        // Exact spelling only.
        {"SendRequest", std::nullopt},
        {"sendrequest", std::nullopt},
        {"velmor::sendRequest", std::nullopt},
        {" save", std::nullopt},
        {"sav", std::nullopt},
        {"", std::nullopt},
        {"velmor::ReopenLastClosedTabs", std::nullopt},
    };
    for (auto const& c : cases) EXPECT_EQ(command_from_name(c.name), c.expected) << c.name;
}

TEST(keymap_commands, GroupsCoverEveryCommandOnceInOrder) {
    std::vector<std::string_view> titles;
    std::size_t next = 0;
    for (auto const& g : keymap_command_groups()) {
        titles.push_back(g.title);
        // Each group must begin where the one before it ended. Both ends of a range are included,
        // so a group with ids 0 to 10 makes the next one start at 11; a gap, an overlap or a
        // swapped pair of groups breaks the chain.
        EXPECT_EQ(command_id(g.first), next) << g.title;
        EXPECT_LE(command_id(g.first), command_id(g.last));
        next = command_id(g.last) + 1;
    }
    // Ending at the count shows that no command is left over after the last group.
    EXPECT_EQ(next, kCommandCount);
    EXPECT_EQ(titles,
              (std::vector<std::string_view>{"Tabs", "Sidebar", "Requests", "Collections & Environment",
                                             "Search", "View", "Developer Tool", "Git", "Others"}));
    // The shown id differs from the enumerator's name, and it is one of the spellings that resolve
    // to this command in the test above.
    EXPECT_EQ(command_info(KeymapCommand::CloseApp).shown_id, "closeBruno");
    EXPECT_EQ(command_info(KeymapCommand::ChangeLayout).title, "Change Orientation");
}

}  // namespace
}  // namespace keymap
