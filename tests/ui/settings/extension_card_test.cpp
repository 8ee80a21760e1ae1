/*
 * Draws gallery cards in a test window and checks which buttons, texts and icons a row's data
 * brings up, and what a press on them does. Rows built by row() go into Cards, which renders them
 * in a column, so a test finds an element by its name paired with the row's position. Presses on
 * install, upgrade and remove come back as lines in the log, while the cursor and opened addresses
 * are read from the test platform. A test that changes the fixture's data after construction has
 * to refresh and draw again before it looks.
 */
#include "ui/settings/extension_card.h"

#include <gtest/gtest.h>

#include "platform/ui/div.h"
#include "platform/ui/harness.h"

namespace ui::settings {
namespace {

namespace pui = platform::ui;
using app::theme_gallery::GalleryRow;

// A null `installed` stands for a theme that is not installed. The count, authors and description
// get fixed values, so a test blanks the one it wants missing.
GalleryRow row(std::string id, std::optional<std::string> version, std::optional<std::string> installed,
               std::optional<std::string> repository = std::nullopt) {
    GalleryRow r;
    r.id = std::move(id);
    // Reads r.id because the parameter was moved from on the line above; row("old", ...) gets the
    // name "Name old".
    r.name = "Name " + r.id;
    r.version = std::move(version);
    r.installed_version = std::move(installed);
    r.repository = std::move(repository);
    r.download_count = 1000;
    r.authors = {"Ann", "Bo"};
    r.description = "A theme";
    return r;
}

// The cards of `rows` in a column, with the actions logged.
struct Cards {
    pui::TestApp t;
    std::vector<GalleryRow> rows;
    std::set<std::string> installing;
    std::vector<std::string> log;
    app::theme::Theme palette = app::theme::Theme::builtin_light();
    // Declared last because its initializer calls t.open_window with a callback that reads the
    // other members, so they must be constructed first.
    pui::TestWindow w;

    // The render callback captures `this` and reads the members again on each render, so a Cards
    // object must stay where it was built.
    explicit Cards(std::vector<GalleryRow> r)
        : rows(std::move(r)), w(t.open_window({900, 600}, [this](pui::Window&, pui::App&) {
              ExtensionCardActions actions{
                  [this](std::string const& id, pui::App&) { log.push_back("install " + id); },
                  [this](std::string const& id, pui::App&) { log.push_back("remove " + id); }};
              auto list = pui::div().id("cards").size_full().flex_col().gap(8).p(8);
              for (std::size_t i = 0; i < rows.size(); ++i)
                  list.child(render_extension_card(installing, i, rows[i], palette, actions));
              return std::move(list).into_any();
          })) {
        // Draws once here so that bounds can be looked up and elements pressed straight after
        // construction.
        w.draw();
    }
    bool has(char const* name, std::int64_t index) {
        return w.bounds(pui::ElementId(name, index)).has_value();
    }
};

TEST(gallery_cards, ButtonsFollowTheInstalledState) {
    Cards c({row("fresh", "1.0", std::nullopt), row("old", "1.1.0", "1.0.0"), row("same", "2.0", "2.0"),
             row("local", std::nullopt, "0.9")});
    // The rows cover not installed, installed at another version, installed at the same version,
    // and installed with no gallery version. The last offers removal alone, as there is nothing to
    // upgrade to.
    struct Case {
        std::int64_t index;
        bool install, upgrade, remove;
    };
    Case const cases[] = {
        {0, true, false, false}, {1, false, true, true}, {2, false, false, true}, {3, false, false, true}};
    for (auto const& k : cases) {
        EXPECT_TRUE(c.has("extension-card", k.index));
        EXPECT_EQ(c.has("extension-install", k.index), k.install) << k.index;
        EXPECT_EQ(c.has("extension-upgrade", k.index), k.upgrade) << k.index;
        EXPECT_EQ(c.has("extension-remove", k.index), k.remove) << k.index;
    }
    auto card = *c.w.bounds(pui::ElementId("extension-card", 0));
    EXPECT_EQ(card.size.height, 110);
    EXPECT_EQ(c.w.bounds(pui::ElementId("extension-install", 0))->size.height, 22);
    // The upgrade sits before the uninstall button.
    EXPECT_LT(c.w.bounds(pui::ElementId("extension-upgrade", 1))->origin.x,
              c.w.bounds(pui::ElementId("extension-remove", 1))->origin.x);

    EXPECT_TRUE(c.w.click_on(pui::ElementId("extension-install", 0)));
    // Upgrading goes through the install callback, so this press is logged as "install old".
    EXPECT_TRUE(c.w.click_on(pui::ElementId("extension-upgrade", 1)));
    EXPECT_TRUE(c.w.click_on(pui::ElementId("extension-remove", 2)));
    EXPECT_EQ(c.log, (std::vector<std::string>{"install fresh", "install old", "remove same"}));
}

TEST(gallery_cards, InstallingCardsTakeNoPresses) {
    Cards c({row("busy", "1.0", std::nullopt), row("idle", "1.0", std::nullopt)});
    c.installing = {"busy"};
    // The set is read while rendering, so the change shows after a refresh and a new draw.
    c.w.window().refresh();
    c.w.draw();
    auto centre = *c.w.center(pui::ElementId("extension-install", 0));
    c.w.mouse_move(centre);
    EXPECT_EQ(c.t.platform->cursor, pui::CursorStyle::NotAllowed);
    c.w.click_on(pui::ElementId("extension-install", 0));
    EXPECT_TRUE(c.log.empty());
    // The second row stays usable, which shows that the block goes by the row's id and not by the
    // whole list.
    c.w.mouse_move(*c.w.center(pui::ElementId("extension-install", 1)));
    EXPECT_EQ(c.t.platform->cursor, pui::CursorStyle::PointingHand);
    c.w.click_on(pui::ElementId("extension-install", 1));
    EXPECT_EQ(c.log, (std::vector<std::string>{"install idle"}));
}

TEST(gallery_cards, RepositoryOpensOnlyWebAddresses) {
    struct Case {
        char const* address;
        char const* opened;  // null when nothing opens
    };
    // Accepted addresses are opened in normalized form: the space becomes %20, scheme and host
    // turn to lower case, and a bare host gains a slash.
    Case const cases[] = {
        {"https://github.com/a/b", "open_url https://github.com/a/b"},
        {"http://example.org/x y", "open_url http://example.org/x%20y"},
        {"HTTPS://Example.org", "open_url https://example.org/"},
        {"javascript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"--help", nullptr},
        {"not a url", nullptr},
    };
    for (auto const& k : cases) {
        Cards c({row("r", "1.0", std::nullopt, std::string(k.address))});
        // The button is there and takes the press even for a refused address, so the refusal
        // happens on the press.
        ASSERT_TRUE(c.w.click_on(pui::ElementId("extension-repository", 0))) << k.address;
        auto const& calls = c.t.platform->calls;
        // Looks for the prefix alone, so a refused address also fails the test if it were opened
        // in a rewritten form.
        bool opened = std::find_if(calls.begin(), calls.end(), [](std::string const& s) {
                          return s.starts_with("open_url");
                      }) != calls.end();
        if (k.opened) {
            EXPECT_NE(std::find(calls.begin(), calls.end(), k.opened), calls.end()) << k.address;
        } else {
            EXPECT_FALSE(opened) << k.address;
        }
        EXPECT_TRUE(c.log.empty());
    }
    Cards none({row("n", "1.0", std::nullopt)});
    EXPECT_FALSE(none.has("extension-repository", 0));
}

// The repository button shows GitHub's mark when the address names its
// domain anywhere (case as written), else the plain link.
TEST(gallery_cards, RepositoryIconByAddress) {
    struct Case {
        char const* address;
        char const* icon;
    };
    Case const cases[] = {
        {"https://github.com/a/b", "icons/zed/github.svg"},
        {"https://mirror.example/github.com/a", "icons/zed/github.svg"},
        {"https://GITHUB.COM/a/b", "icons/zed/link.svg"},
        {"https://gitlab.com/a/b", "icons/zed/link.svg"},
    };
    for (auto const& k : cases) {
        Cards c({row("r", "1.0", std::nullopt, std::string(k.address))});
        auto b = c.w.bounds(pui::ElementId("extension-repository", 0));
        ASSERT_TRUE(b) << k.address;
        std::string drawn;
        // Takes the icon whose centre lies inside the button's box. If none does, `drawn` stays
        // empty and the comparison fails.
        for (auto const* s : c.w.scene().all<pui::SvgPrimitive>()) {
            auto const p = s->bounds.center();
            if (p.x >= b->origin.x && p.x < b->origin.x + b->size.width && p.y >= b->origin.y &&
                p.y < b->origin.y + b->size.height)
                drawn = s->path;
        }
        EXPECT_EQ(drawn, k.icon) << k.address;
    }
}

TEST(gallery_cards, TextsOfTheCard) {
    struct Case {
        std::uint64_t count;
        char const* text;
    };
    // The comma first appears at four digits: 999 has none, 1000 becomes 1,000.
    Case const cases[] = {{0, "Downloads: 0"},
                          {999, "Downloads: 999"},
                          {1000, "Downloads: 1,000"},
                          {1234567, "Downloads: 1,234,567"},
                          {100000, "Downloads: 100,000"}};
    for (auto const& k : cases) EXPECT_EQ(downloads_text(k.count), k.text);
    auto blank = row("b", "1.0", std::nullopt);
    // A description of nothing but spaces counts as missing, so its element is left out.
    blank.description = "   ";
    auto no_count = row("c", "1.0", std::nullopt);
    no_count.download_count = std::nullopt;
    Cards c({row("a", "1.0", std::nullopt), blank, no_count});
    EXPECT_TRUE(c.has("extension-description", 0));
    EXPECT_FALSE(c.has("extension-description", 1));
    EXPECT_TRUE(c.has("extension-downloads", 0));
    EXPECT_FALSE(c.has("extension-downloads", 2));
    EXPECT_TRUE(c.has("extension-authors", 0));
}

}  // namespace
}  // namespace ui::settings
