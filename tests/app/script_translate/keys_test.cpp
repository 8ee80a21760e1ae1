// The script completion popup through the keyboard: arrows move its
// selection, Tab and Enter accept it.
#include <gtest/gtest.h>

#include "../keymap_runtime/key_support.h"

namespace app::keymap_runtime::testing {
namespace {

using model::InputField;

// The text is copied into the field, not moved, because its size is read afterwards for the caret.
// The update comes last so that it sees the focus, text and caret together.
void type(Keys& k, InputField field, std::string text) {
    k.with([&](VelmorApp& a) {
        a.focus_field(field);
        *a.field_text_mut(field) = text;
        a.focus.field_caret = text.size();
        a.update_completions();
    });
}

TEST(ScriptCompletionKeys, ArrowsMoveAndTabOrEnterAccept) {
    Keys k;
    type(k, Tag::ScriptPreRequest, "env_");
    ASSERT_TRUE(k.get().focus.completions.script_completion);
    k.press("up");
    EXPECT_EQ(k.get().focus.completions.script_completion->selected, 7u)
        << "eight rows; up from the first wraps";
    // From row 7 the first press wraps to 0 and the second reaches 1, which is get_env_var, the
    // label Tab inserts below.
    k.press("down down");
    EXPECT_EQ(k.get().focus.completions.script_completion->selected, 1u);
    k.press("tab");
    EXPECT_EQ(*k.get().field_text(Tag::ScriptPreRequest), "get_env_var()");
    EXPECT_FALSE(k.get().focus.completions.script_completion);

    // The longer prefix puts env_has in the first row, so Enter accepts it without any arrow key.
    type(k, Tag::ScriptPreRequest, "x = env_h");
    ASSERT_TRUE(k.get().focus.completions.script_completion);
    k.press("enter");
    EXPECT_EQ(*k.get().field_text(Tag::ScriptPreRequest), "x = env_has()");
    // The caret sits just after the opening parenthesis, at 12, ready for an argument.
    EXPECT_EQ(k.get().focus.field_caret, std::string("x = env_has(").size());
}

}  // namespace
}  // namespace app::keymap_runtime::testing
