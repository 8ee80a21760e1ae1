// The response menu's Copy Visible: the visible lines with folded regions
// in short, the clipboard, the status line and the closed menu.
#include <gtest/gtest.h>

#include "app/response/search_copy.h"
#include "ui/response/response_support.h"
#include "ui/root_texts.h"

namespace ui::response {
namespace {

namespace ar = app::response;
using testing::ResponseFixture;

TEST(CopyVisible, FoldedRegionsInShort) {
    struct Case {
        char const* body;
        std::vector<std::size_t> folded;
        char const* copied;
    } const cases[] = {
        {R"({"a":{"b":[1,2]},"c":3})", {1}, "{\n  \"a\": { \u2026 },\n  \"c\": 3\n}"},
        // The fold on the last visible line ends the copy.
        {R"({"a":{"b":[1,2]},"c":3})", {0}, "{ \u2026 }"},
        // Two in a row, each with its own suffix; their insides are left out.
        {R"({"a":[1],"b":[2]})", {1, 4}, "{\n  \"a\": [ \u2026 ],\n  \"b\": [ \u2026 ]\n}"},
        {R"({"a":[1]})", {}, "{\n  \"a\": [\n    1\n  ]\n}"},
    };
    for (auto const& c : cases) {
        ResponseFixture f;
        f.respond(c.body, {{"Content-Type", "application/json"}});
        for (auto line : c.folded) ar::toggle_response_fold(f.model(), line);
        EXPECT_EQ(ar::visible_response_text(f.read()), c.copied) << c.body;
    }
}

TEST(CopyVisible, PlainTextLinesAndEmptyBodies) {
    ResponseFixture f;
    // Leading empty lines go, later ones stay; a carriage return stays.
    f.respond("\n\nfirst\r\n\nlast", {{"Content-Type", "text/plain"}});
    EXPECT_EQ(ar::visible_response_text(f.read()), "first\r\n\nlast");

    // Nothing to copy: the clipboard and status are left, the menu closes.
    f.respond("", {{"Content-Type", "text/plain"}});
    f.t.platform->clipboard = "kept";
    f.model().set_status("Ready");
    f.model().transient.response_body_menu = platform::ui::Point{10, 10};
    ar::copy_visible_response(f.model(), *f.t.app);
    EXPECT_EQ(f.t.platform->clipboard, "kept");
    EXPECT_FALSE(f.read().transient.response_body_menu);
}

TEST(CopyVisible, TheRowCopiesAndSaysSo) {
    ResponseFixture f;
    f.respond(R"({"a":{"b":1}})", {{"Content-Type", "application/json"}});
    ar::toggle_response_fold(f.model(), 1);
    f.model().transient.response_body_menu = platform::ui::Point{10, 10};
    auto w = f.open({400, 200}, [](chrome::ViewContext const& cx) { return render_response_copy_menu(cx); });
    w.draw();
    EXPECT_TRUE(w.click_on("response-menu-copy-visible"));
    EXPECT_EQ(f.t.platform->clipboard, "{\n  \"a\": { \u2026 }\n}");
    EXPECT_EQ(f.read().status.text, "Copied visible response rows");
    EXPECT_FALSE(f.read().status.is_error);
    EXPECT_FALSE(f.read().transient.response_body_menu);
}

}  // namespace
}  // namespace ui::response
