/*
 * Checks how a text setting becomes a build stage and which parts of the window that stage lets
 * through.
 */
#include "ui/idle_stage.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(theme_idle_stage, ReadsADecimalByteOrBuildsEverything) {
    struct Case {
        std::optional<std::string_view> value;
        int stage;
    };
    // Only a whole decimal number from 0 to 255 counts, with an optional plus sign and leading
    // zeros; anything else gives 255, which is also the highest valid stage.
    Case const cases[] = {
        {std::nullopt, 255}, {"", 255},   {"abc", 255}, {"-1", 255},
        {"256", 255},        {" 3", 255}, {"3 ", 255},  {"+", 255},
        {"-", 255},          {"0", 0},    {"4", 4},     {"+3", 3},
        {"255", 255},        {"007", 7},  {"1e2", 255}, {"99999999999999999999", 255},
        {"\xff", 255},
    };
    for (auto const& c : cases)
        EXPECT_EQ(parse_idle_stage(c.value), c.stage) << (c.value ? std::string(*c.value) : "(unset)");
    EXPECT_FALSE(idle_stage_builds(IdleGate::TitleBar, 0));
    EXPECT_TRUE(idle_stage_builds(IdleGate::MainContent, 4));
    EXPECT_FALSE(idle_stage_builds(IdleGate::StatusBar, 4));
    EXPECT_TRUE(idle_stage_builds(IdleGate::StatusBar, 255));
    EXPECT_TRUE(idle_stage_builds(IdleGate::BodyLeft, parse_idle_stage("+3")));
}

}  // namespace
}  // namespace ui
