/*
 * Opens the gallery window under different states of its environment variable, then drives it with
 * clicks and keys and reads the painted text back. The fixture sets the variable, opens the
 * gallery and clears the variable again, so no test sees what another one set. The second test is
 * one continuous session: its steps build on the focus, key bindings and status line left by the
 * steps before.
 */
#include "input/gallery.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "input/actions.h"
#include "keymap/load.h"
#include "platform/ui/harness.h"

namespace input {
namespace {

using namespace platform::ui;

// A null value means that the variable is absent. If no gallery opens, `window` is null and `w`
// stays empty, so check `window` before calling texts(), which uses `w` unchecked.
struct GalleryFixture {
    TestApp t;
    Window* window = nullptr;
    std::optional<TestWindow> w;

    explicit GalleryFixture(char const* value) {
        if (value)
            setenv("VELMOR_INPUT_GALLERY", value, 1);
        else
            unsetenv("VELMOR_INPUT_GALLERY");
        window = render_input_gallery(*t.app);
        unsetenv("VELMOR_INPUT_GALLERY");
        if (window) w.emplace(*window, *t.dispatcher);
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (auto const* p : w->scene().all<TextPrimitive>()) out.push_back(p->text);
        return out;
    }
};

TEST(TextInputGallery, OpensOnlyWhenTheVariableIsPresentWhateverItsValue) {
    EXPECT_EQ(GalleryFixture(nullptr).window, nullptr);
    for (char const* value : {"1", "", "no"}) {
        GalleryFixture f(value);
        ASSERT_NE(f.window, nullptr) << value;
        EXPECT_EQ(f.t.platform->windows.back()->title, "Velmor Input Gallery");
        EXPECT_EQ(f.window->viewport_size(), (Size{720, 640}));
        // Centred on the primary display (1920 by 1080 in the fake platform).
        EXPECT_EQ(f.t.platform->windows.back()->options.bounds, bounds(600, 220, 720, 640));
    }
}

TEST(TextInputGallery, ShowsEachKindOfInputAndTheLastMenuAction) {
    GalleryFixture f("1");
    f.w->draw();
    auto texts = f.texts();
    // Looks into `texts` by reference, so `texts` has to be read again after each action;
    // otherwise the check sees the old frame.
    auto has = [&](std::string const& s) { return std::find(texts.begin(), texts.end(), s) != texts.end(); };
    for (char const* label :
         {"Single line", "Auto height, wrapping URL", "Masked", "Read only", "Full (multi-line)"})
        EXPECT_TRUE(has(label)) << label;
    EXPECT_TRUE(has("Search\xE2\x80\xA6"));
    EXPECT_TRUE(has("************")) << "twelve asterisks for the masked sample";
    EXPECT_TRUE(has("Read-only: select and copy work"));
    EXPECT_TRUE(has("Last action from a single-line input: "));

    // Enter in the single-line input is no text-input action there: the root
    // binding's menu::Confirm bubbles up to the gallery.
    ASSERT_TRUE(keymap::bind_keymap(keymap::KeymapPreset::Velmor, std::nullopt, *f.t.app).empty());
    // The frames count from 0: 0 is the single-line input, 2 the masked one and 4 the full editor.
    auto frame = [&](int i) { return *f.w->center(ElementId("gallery-frame", i)); };
    f.w->click(frame(0));
    f.w->keys("h i enter");
    texts = f.texts();
    EXPECT_TRUE(has("hi"));
    EXPECT_TRUE(has("Last action from a single-line input: menu::Confirm"));
    f.w->keys("escape");
    texts = f.texts();
    EXPECT_TRUE(has("Last action from a single-line input: menu::Cancel"));

    // Copying from the masked row leaves the clipboard alone.
    f.t.platform->clipboard = "before";
    f.w->click(frame(2));
    // Selecting everything first rules out an empty selection as the reason why nothing was
    // copied.
    f.w->keys("ctrl-a ctrl-c");
    EXPECT_EQ(f.t.platform->clipboard, "before");

    // Enter in the full editor breaks the line and is no menu action.
    f.w->click(frame(4));
    f.w->keys("enter");
    texts = f.texts();
    // The status still shows the earlier escape; an enter that had reached the gallery would have
    // changed it to menu::Confirm.
    EXPECT_TRUE(has("Last action from a single-line input: menu::Cancel"));
}

}  // namespace
}  // namespace input
