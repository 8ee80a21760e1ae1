// The first-run import page: the recommendation and its totals, the
// waiting line, the other sources' cards and their marks, and the cards'
// clicks.
#include <gtest/gtest.h>

#include "ui/onboarding/colours.h"
#include "ui/onboarding/import_page.h"
#include "ui/onboarding/onboarding_support.h"

namespace ui::onboarding {
namespace {

namespace pui = platform::ui;
using app::import::PostmanItem;
using app::import::PostmanItemKind;
using app::model::ImportSource;
using testing::Call;
using testing::ViewFixture;

// The count is the number of requests for a collection; for the other kinds it must not enter the
// total, as the third case below shows.
PostmanItem postman(PostmanItemKind kind, std::uint64_t count) {
    PostmanItem item;
    item.kind = kind;
    item.name = "item";
    item.count = count;
    return item;
}

app::import::YaakWorkspaceEntry yaak(std::uint64_t requests) {
    app::import::YaakWorkspaceEntry e;
    e.name = "ws";
    e.request_count = requests;
    return e;
}

pui::TestWindow show_page(ViewFixture& f) {
    return f.show([](chrome::ViewContext const& cx) { return render_onboarding_import_page(cx); });
}

// The recommended card is identified by its source's enum value. The other cards use fixed
// numbers: 0 Postman, 1 Bruno, 2 Yaak and 3 Insomnia.
pui::ElementId recommended(ImportSource s) {
    return {"onboarding-import-recommended", static_cast<std::int64_t>(s)};
}
pui::ElementId other(int n) { return {"onboarding-import", n}; }

TEST(OnboardingImportPage, RecommendationAndCountLine) {
    struct Case {
        char const* name;
        std::function<void(app::import::ImportState&)> set;
        // Empty when no source deserves a recommendation; the count line is then null and must not
        // be read.
        std::optional<ImportSource> best;
        char const* count_line;
    };
    // Each case fills the state through its own function, so sources it does not mention stay
    // empty. In the first case both sources total 5 and the tie goes to Postman.
    Case const cases[] = {
        {"Postman 5 ties Yaak 5",
         [](auto& s) {
             s.postman_items = {postman(PostmanItemKind::Collection, 5)};
             s.yaak_workspaces = {yaak(5)};
         },
         ImportSource::Postman, "5 requests found"},
        {"Yaak 6 beats Postman 5",
         [](auto& s) {
             s.postman_items = {postman(PostmanItemKind::Collection, 5)};
             // Workspaces are added up before sources are compared: 2 + 4 = 6 beats 5, though
             // neither workspace does so alone.
             s.yaak_workspaces = {yaak(2), yaak(4)};
         },
         ImportSource::Yaak, "6 requests found"},
        {"only Postman environments and history count 0",
         [](auto& s) {
             // There are 50 items here, but none of them is a collection, so the total is 0 and
             // nothing is recommended.
             s.postman_items = {postman(PostmanItemKind::Environment, 7),
                                postman(PostmanItemKind::History, 40),
                                postman(PostmanItemKind::BackupSnapshot, 3)};
         },
         std::nullopt, nullptr},
        {"one request",
         [](auto& s) {
             app::import::BrunoFolderEntry f;
             // Bruno entries contribute their file count as requests. A total of 1 also needs the
             // singular wording on the count line.
             f.file_count = 1;
             s.bruno_folders = {f};
         },
         ImportSource::Bruno, "1 request found"},
        {"twelve Insomnia requests",
         [](auto& s) {
             app::import::InsomniaWorkspaceEntry e;
             e.request_count = 12;
             s.insomnia_workspaces = {e};
         },
         ImportSource::Insomnia, "12 requests found"},
    };
    for (auto const& c : cases) {
        ViewFixture f;
        c.set(f.imports());
        auto rec = app::onboarding::recommended_source(f.imports());
        // The assertion on the presence of a value comes first, because the source is read from
        // the result further down.
        ASSERT_EQ(rec.has_value(), c.best.has_value()) << c.name;
        auto w = show_page(f);
        auto const page = f.texts(w, "import-page");
        // Without a recommendation all four cards are shown. The loop then moves on, since the
        // remaining checks read the expected source and the count line, which this case leaves
        // empty.
        if (!c.best) {
            EXPECT_EQ(std::ranges::count(page, "Detected on this machine"), 0) << c.name;
            for (int n = 0; n < 4; ++n) EXPECT_TRUE(f.has(w, other(n))) << c.name;
            continue;
        }
        EXPECT_EQ(rec->source, *c.best) << c.name;
        EXPECT_TRUE(f.has(w, recommended(*c.best))) << c.name;
        // The match is exact, so the card contains only its title; the count line is drawn on the
        // page outside it.
        EXPECT_EQ(f.joined(w, recommended(*c.best)),
                  "Import from " + std::string(app::onboarding::source_name(*c.best)));
        EXPECT_EQ(std::ranges::count(page, c.count_line), 1) << c.name;
        EXPECT_EQ(std::ranges::count(page, "Other options"), 1) << c.name;
    }
}

TEST(OnboardingImportPage, OtherCardsKeepTheirNumbers) {
    ViewFixture f;
    app::import::BrunoFolderEntry folder;
    // Three files make Bruno the recommended source, so its small card 1 disappears. The others
    // keep 0, 2 and 3 instead of closing the gap, and card 2 is still Yaak.
    folder.file_count = 3;
    f.imports().bruno_folders = {folder};
    auto w = show_page(f);
    EXPECT_TRUE(f.has(w, other(0)));
    EXPECT_FALSE(f.has(w, other(1)));
    EXPECT_TRUE(f.has(w, other(2)));
    EXPECT_TRUE(f.has(w, other(3)));
    EXPECT_EQ(f.joined(w, other(2)), "Yaak");
}

TEST(OnboardingImportPage, WaitingLineUntilSomethingIsFound) {
    ViewFixture f;
    f.imports().postman_scanning = f.imports().yaak_scanning = true;
    auto w = show_page(f);
    // The texts are read from the window at each call, so the same check works after each redraw.
    // A line drawn twice would fail it as well.
    auto has_line = [&] {
        return std::ranges::count(f.texts(w, "import-page"), "Looking for collections on this machine…") == 1;
    };
    EXPECT_TRUE(has_line());
    for (int n = 0; n < 4; ++n) EXPECT_TRUE(f.has(w, other(n)));
    // The heading separates the remaining cards from a recommendation, so it is absent while there
    // is none.
    EXPECT_EQ(std::ranges::count(f.texts(w, "import-page"), "Other options"), 0);
    // Both scanning flags are still set here; a first result is enough to replace the waiting line
    // with a recommendation.
    f.imports().yaak_workspaces = {yaak(3)};
    f.redraw(w);
    EXPECT_FALSE(has_line());
    EXPECT_TRUE(f.has(w, recommended(ImportSource::Yaak)));
    f.imports().yaak_workspaces.clear();
    // With no results and no scan running there is nothing to wait for, so the line must not come
    // back.
    f.imports().postman_scanning = f.imports().yaak_scanning = false;
    f.redraw(w);
    EXPECT_FALSE(has_line());
}

TEST(OnboardingImportPage, CheckMarksAfterAnImport) {
    ViewFixture f;
    app::import::InsomniaWorkspaceEntry e;
    e.request_count = 4;
    f.imports().insomnia_workspaces = {e};
    // Insomnia is recommended because of its 4 requests and shows the mark on the large card.
    // Bruno has no scan results at all, so the mark on its small card comes from the imported
    // sources alone.
    f.imports().imported_sources = {app::import::ImportSource::Insomnia, app::import::ImportSource::Bruno};
    auto w = show_page(f);
    auto const& p = f.read().themes.active_palette();
    EXPECT_EQ(f.icons(w, recommended(ImportSource::Insomnia)), std::vector<std::string>{"icons/check.svg"});
    EXPECT_EQ(f.icons(w, other(1)), std::vector<std::string>{"icons/check.svg"});
    // Postman was not imported and serves as the contrast: no mark, the plain editor background
    // and the normal text colour.
    EXPECT_TRUE(f.icons(w, other(0)).empty());
    EXPECT_EQ(f.quad(w, other(1))->background, highlight_fill(p));
    EXPECT_EQ(f.quad(w, other(1))->border_color, accent_border(p));
    EXPECT_EQ(f.text_colour(w, other(1), "Bruno"), colour(p.accent));
    EXPECT_EQ(f.quad(w, other(0))->background, colour(p.editor_background));
    EXPECT_EQ(f.text_colour(w, other(0), "Postman"), colour(p.text));
}

TEST(OnboardingImportPage, CardsOpenTheImportPageAndScanWhenNeeded) {
    ViewFixture f;
    f.imports().yaak_workspaces = {yaak(2)};
    auto w = show_page(f);
    f.press(w, recommended(ImportSource::Yaak));
    auto const& v = f.read();
    EXPECT_TRUE(v.settings_window.open);
    EXPECT_EQ(v.settings_window.category, app::model::kImportCategory);
    EXPECT_EQ(v.settings_window.import_source, ImportSource::Yaak);
    EXPECT_TRUE(f.actions->calls.empty()) << "Yaak results are there already";
    // Insomnia has neither results nor a finished scan, so its card starts one. The window was
    // already open and only switches its source.
    f.press(w, other(3));
    EXPECT_TRUE(f.read().settings_window.open);
    EXPECT_EQ(f.read().settings_window.import_source, ImportSource::Insomnia);
    std::vector<std::pair<Call, ImportSource>> const expected = {{Call::Scan, ImportSource::Insomnia}};
    EXPECT_EQ(f.actions->calls, expected);
    // A finished Insomnia scan counts as results, even an empty one.
    f.model().settings_window.open = false;
    f.imports().insomnia_scanned = true;
    f.redraw(w);
    f.press(w, other(3));
    // Still the one scan from the earlier press: the finished flag prevents a second, although no
    // workspace was found.
    EXPECT_EQ(f.actions->calls.size(), 1u);
    // A left press on this card would select Postman; the source staying Insomnia shows that the
    // right button is ignored.
    f.press(w, other(0), pui::MouseButton::Right);
    EXPECT_EQ(f.read().settings_window.import_source, ImportSource::Insomnia);
}

}  // namespace
}  // namespace ui::onboarding
