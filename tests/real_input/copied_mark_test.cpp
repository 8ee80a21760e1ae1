// The code panel's "Copied" under a real pointer: it holds a moment after a
// copy, and a press in a field puts "Copy" back at once.
#include "send_steps.h"

namespace real_input {
namespace {

using app::model::InputField;
using Tag = app::model::InputFieldTag;

// Just right of the method button: the URL field.
std::optional<Point> url_field(RealWindow& w) {
    auto method = w.bounds("method-selector");
    if (!method) return std::nullopt;
    return Point{method->origin.x + method->size.width + 40, method->origin.y + method->size.height / 2};
}

TEST_F(RealInput, APressInAFieldPutsCopyBack) {
    auto& w = *this->w;
    ASSERT_TRUE(click_list_orders(w));
    w.tap("ctrl+alt+b");
    ASSERT_TRUE(
        w.wait_for([&] { return w.model().layout.code_panel_open && w.centre("copy-code-button"); }, 5s));
    struct Press {
        char const* name;
        InputField field;
    } const presses[] = {
        {"the URL", InputField(Tag::Url)},
        {"the code as generated", InputField(Tag::CodeEditor)},
        {"the code in its own editor", InputField(Tag::CodeEditor)},
    };
    for (auto const& p : presses) {
        SCOPED_TRACE(p.name);
        ASSERT_TRUE(w.click("copy-code-button"));
        ASSERT_TRUE(w.wait_for([&] { return w.model().code_copied; }, 5s));
        if (p.field == InputField(Tag::Url)) {
            auto at = url_field(w);
            ASSERT_TRUE(at);
            w.click_at(*at);
        } else {
            ASSERT_TRUE(w.click("code-lines"));
        }
        ASSERT_TRUE(w.wait_for([&] { return w.model().focus.focused_field == p.field; }, 5s));
        EXPECT_FALSE(w.model().code_copied);
    }
    EXPECT_NE(w.model().hosted_input(InputField(Tag::CodeEditor)), nullptr);
    EXPECT_TRUE(on_screen(w, "real-input-copy-back"));
}

}  // namespace
}  // namespace real_input
