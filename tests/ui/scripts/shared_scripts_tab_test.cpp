// The Script panel's shared tab and the listing lines it previews scripts
// with: the empty text, cards and their ids, skip keys by level and kind,
// the six-line preview, and the line splitting of listings.
#include "ui/scripts/shared_scripts_tab.h"

#include <gtest/gtest.h>

#include "components/syntax/highlight.h"
#include "domain/collection/tree.h"
#include "ui/fields/fields_support.h"
#include "ui/scripts/script_listing.h"

namespace ui::testing {
namespace {

using domain::collection::CollectionFolder;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;
using domain::opencollection::ScriptKind;
using platform::ui::ElementId;

// "shop" with a before-request script; folder "inner" (two tests scripts)
// holding the request "req".
app::model::CollectionList collections() {
    // The folder is filled first and moved into the collection at the end; after that move it must
    // not be used again.
    CollectionFolder inner;
    inner.id = "inner";
    inner.name = "Inner";
    // Nine lines, more than a preview holds, so that the cut after the sixth can be seen. The
    // second script has Windows line ends and a final one, to show that neither leaves a trace in
    // the rows.
    inner.runtime.scripts = {{ScriptKind::tests, "a\nb\nc\nd\ne\nf\ng\nh\ni"},
                             {ScriptKind::tests, "x\r\ny\r\n"}};
    inner.children.emplace_back(SavedRequest::make("req", "Req", {}, 0));
    RequestCollection shop;
    shop.id = "shop";
    shop.name = "Shop";
    // Holds one real script and one of nothing but white space; the second must not get an item in
    // the tab.
    shop.runtime.scripts = {{ScriptKind::before_request, "let a = \"if\";\n\nlog(a);"},
                            {ScriptKind::tests, "   \n"}};
    shop.items.emplace_back(std::move(inner));
    return {shop};
}

// Draws the shared tab alone. Until link() is called the request belongs to no collection, which
// is the case of the empty text.
struct SharedHost : Host {
    SharedHost()
        : Host([](VelmorApp const& a, app::theme::Theme const& p, ViewCx const& cx) {
              return platform::ui::div()
                  .size_full()
                  .flex_col()
                  .p(12)
                  .child(scripts::render_shared_scripts_tab(a, p, cx))
                  .into_any();
          }) {}
    // Gives the profile a new list and points the first tab at "req" inside "shop". Both ids are
    // set, as the levels above a request follow from its place in the collection.
    void link() {
        with([](VelmorApp& v) {
            v.profile.collections = std::make_shared<app::model::CollectionList const>(collections());
            v.tabs.tabs.front().collection_id = "shop";
            v.tabs.tabs.front().saved_request_id = "req";
        });
    }
    // The keys of the scripts switched off for this request, each written as level|kind. This is
    // the model's own list, so it shows the state after the latest press.
    std::vector<std::string> const& skips() {
        return model().tabs.tabs.front().request.runtime.skip_inherited;
    }
};

TEST(SharedScriptsTab, UnsavedRequestShowsTheEmptyText) {
    SharedHost h;
    h.draw();
    EXPECT_TRUE(h.painted("Scripts the collection and its folders run for every request."));
    EXPECT_TRUE(h.painted("No collection or folder scripts apply to this request."));
    EXPECT_FALSE(h.bounds(ElementId("shared-scope", 0)));
}

TEST(SharedScriptsTab, CardsTicksAndPreviews) {
    SharedHost h;
    h.link();
    // A key that matches no level here. It must outlast every press below, as a press may add or
    // remove only its own key.
    h.with([](VelmorApp& v) { v.tabs.tabs.front().request.runtime.skip_inherited = {"stale|tests"}; });
    h.draw();
    EXPECT_FALSE(h.painted("No collection or folder scripts"));
    // Scope 0 is the collection and scope 1 the folder: the outer level comes first. Script items
    // are numbered through both cards, so item 0 is the collection's and items 1 and 2 are the
    // folder's.
    EXPECT_TRUE(h.bounds(ElementId("shared-scope", 0)));
    EXPECT_TRUE(h.bounds(ElementId("shared-scope", 1)));
    // The blank collection tests script has no item: three items in all.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(h.bounds(ElementId("shared-script-enabled", i))) << i;
    EXPECT_FALSE(h.bounds(ElementId("shared-script-enabled", 3)));
    EXPECT_TRUE(h.painted("Folder \u00b7 Inner"));
    EXPECT_FALSE(h.painted("Collection \u00b7 Shop"));
    EXPECT_TRUE(h.painted("Pre-request"));
    // Six of nine lines; no carriage returns and no empty third row.
    auto rows_reading = [&](std::string_view text) {
        int n = 0;
        for (auto const* t : h.texts()) n += t->text == text;
        return n;
    };
    // "f" is the sixth line and the last one shown; "g" would be the seventh.
    EXPECT_EQ(rows_reading("f"), 1);
    EXPECT_EQ(rows_reading("g"), 0);
    EXPECT_EQ(rows_reading("y"), 1);
    for (auto const* t : h.texts()) EXPECT_EQ(t->text.find('\r'), std::string::npos);

    // The collection's pre-request script, off and on again.
    h.press(ElementId("shared-script-enabled", 0));
    // The collection's key begins with the word "collection" rather than its id "shop"; a folder's
    // key begins with the folder's id, as in "inner|tests" below.
    EXPECT_EQ(h.skips(), (std::vector<std::string>{"stale|tests", "collection|before-request"}));
    EXPECT_TRUE(h.painted("Pre-request \u00b7 off for this request"));
    h.press(ElementId("shared-script-enabled", 0));
    // The second press takes out just the key that the first one added.
    EXPECT_EQ(h.skips(), std::vector<std::string>{"stale|tests"});

    // Either of the folder's tests scripts turns both off.
    h.press(ElementId("shared-script-enabled", 2));
    EXPECT_EQ(h.skips().back(), "inner|tests");
    // The key names a level and a kind but no single script, so both items change their caption.
    // For the same reason a press on item 1 can undo the press on item 2.
    EXPECT_EQ(rows_reading("Tests \u00b7 off for this request"), 2);
    h.press(ElementId("shared-script-enabled", 1));
    EXPECT_EQ(h.skips(), std::vector<std::string>{"stale|tests"});

    // The right button does nothing; the open button opens the panel on the level.
    h.win->mouse_down(*h.win->center(ElementId("shared-script-enabled", 1)),
                      platform::ui::MouseButton::Right);
    // Lets any work started by the press finish, so an unwanted change would show in the check
    // that follows.
    h.t.run_until_parked();
    EXPECT_EQ(h.skips(), std::vector<std::string>{"stale|tests"});
    h.press(ElementId("shared-script-open", 1));
    ASSERT_TRUE(h.model().boxes.scripts_scope);
    // The button's number is that of the card: 1 is the folder, so the panel opens on "inner", and
    // on the one kind of script it has.
    EXPECT_EQ(h.model().boxes.scripts_scope->folder_id, std::optional<std::string>("inner"));
    EXPECT_EQ(h.model().scripts_panel.kind, ScriptKind::tests);
}

TEST(SharedScriptsTab, ListingLinesAndPreview) {
    // Takes lines one at a time until none is left and copies each into a string.
    auto lines = [](std::string_view text) {
        std::vector<std::string> out;
        scripts::ScriptLines it(text);
        while (auto l = it.next()) out.emplace_back(*l);
        return out;
    };
    using V = std::vector<std::string>;
    // An empty text has no lines at all, not one empty line.
    EXPECT_EQ(lines(""), V{});
    // A final line break ends the last line and does not start another one. An empty line in the
    // middle is kept, as the next check shows.
    EXPECT_EQ(lines("a\nb\nc\n"), (V{"a", "b", "c"}));
    EXPECT_EQ(lines("a\r\n\nb"), (V{"a", "", "b"}));
    // A carriage return is dropped only in front of a line feed; alone at the end it is part of
    // the line.
    EXPECT_EQ(lines("a\r"), V{"a\r"});
    EXPECT_EQ(scripts::script_preview("1\n2\n3\n4\n5\n6\n7\n8\n9"), "1\n2\n3\n4\n5\n6");
    // The preview is joined with plain line feeds and has none at its end.
    EXPECT_EQ(scripts::script_preview("x\r\ny\r\n"), "x\ny");

    scripts::ListingColors colors;
    // Each class gets a hue of its own, k / 8 (class 2 has 0.25), so the colour of a run tells
    // which class it was given.
    for (std::size_t k = 0; k < colors.size(); ++k)
        colors[k] = platform::ui::Hsla{static_cast<float>(k) / 8, 1, 0.5f, 1};
    scripts::ScriptLines it("");
    EXPECT_FALSE(scripts::render_script_listing_line(it, colors));
    // An empty line still takes a 16 px row; a keyword in a string is string-coloured.
    SharedHost h;
    h.view = [colors](VelmorApp const&, app::theme::Theme const&, ViewCx const&) {
        // The line height is a multiple of the text size: 11.5 * (16 / 11.5) gives the row of 16
        // px checked below.
        auto column = platform::ui::div().flex_col().w(400).text_size(11.5f).line_height(16.f / 11.5f);
        // The lines are made inside the view because reading uses them up: every frame has to
        // start again at the first.
        scripts::ScriptLines lines("let s = \"if\";\n\nx");
        int n = 0;
        while (auto row = scripts::render_script_listing_line(lines, colors))
            column.child(platform::ui::div().id({"line", n++}).child(std::move(*row)));
        return std::move(column).into_any();
    };
    h.draw();
    // Rows are numbered from 0, so row 1 is the empty line. The text has three lines, hence no row
    // 3.
    auto empty = h.bounds(ElementId("line", 1));
    ASSERT_TRUE(empty);
    EXPECT_FLOAT_EQ(empty->size.height, 16);
    EXPECT_FALSE(h.bounds(ElementId("line", 3)));
    auto const* line = h.text_with("let s");
    ASSERT_TRUE(line);
    // In the line let s = "if"; the opening quote is at index 8, so index 10 is the f of "if". It
    // must have the string's colour although "if" alone would be a keyword; index 0 is the l of
    // let, a real keyword.
    auto in_string = run_at(*line, 10);
    ASSERT_TRUE(in_string);
    EXPECT_EQ(in_string->color, colors[static_cast<std::size_t>(components::syntax::SyntaxClass::String)]);
    EXPECT_EQ(run_at(*line, 0)->color,
              colors[static_cast<std::size_t>(components::syntax::SyntaxClass::Keyword)]);
}

}  // namespace
}  // namespace ui::testing
