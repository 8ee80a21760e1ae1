/*
 * Drives the gallery's functions against a fake host and a loopback extension server. A fetch,
 * install or removal changes the host's state at once and queues a job; running the job does the
 * slow part and applies its completion to the same host. The tests can therefore choose when and
 * in which order answers arrive, and look at the state, the status text and the recorded host
 * calls between the steps. The last test swaps the hand-run queue for the executor of a test app,
 * where the job holds a weak handle to its host.
 */
#include "app/theme_gallery/gallery.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "gallery_fixture.h"
#include "platform/ui/harness.h"

namespace app::theme_gallery {
namespace {

namespace fs = std::filesystem;
using collection_test::write_file;
using gallery_test::ExtensionServerPeer;
using gallery_test::FakeHost;
using gallery_test::family_text;
using gallery_test::listing_json;
using gallery_test::make_archive;
using platform::http::testing::response;

// The request target without a search; a search text is appended as `&filter=`. The peer matches
// whole targets, so another parameter order would be answered with 404.
constexpr char kListing[] = "/extensions?max_schema_version=1&provides=themes";

TEST(gallery_flow, OnlyTheNewestListingCounts) {
    ExtensionServerPeer peer;
    peer.on_json(kListing, listing_json({{"first", "1"}}));
    peer.on_json(std::string(kListing) + "&filter=second", listing_json({{"second", "1"}, {"more", "2"}}));
    peer.on_json(std::string(kListing) + "&filter=broken", "not json");
    FakeHost host;
    host.server_config = peer.server();

    fetch_gallery_listing(host);
    // The text is trimmed before it goes into the address: ` second ` asks for `&filter=second`.
    // With the spaces kept, the peer would answer 404.
    host.search = " second ";
    fetch_gallery_listing(host);
    EXPECT_EQ(host.state.generation, 2u);
    EXPECT_EQ(host.state.listing_state.phase, ListingPhase::Loading);
    // Job 1 belongs to the second fetch. Its answer has two cards and the first fetch's answer has
    // one, so the size and the id below show which of them was kept.
    host.run_job(1);
    host.run_job(0);  // the older answer arrives last and is dropped
    EXPECT_EQ(host.state.listing_state.phase, ListingPhase::Loaded);
    ASSERT_EQ(host.state.listing.size(), 2u);
    EXPECT_EQ(host.state.listing[0].id, "second");

    host.search = "broken";
    fetch_gallery_listing(host);
    // Jobs 0 and 1 are null entries by now, so this runs the new one at index 2.
    host.run_all_jobs();
    EXPECT_EQ(host.state.listing_state.phase, ListingPhase::Failed);
    EXPECT_TRUE(
        host.state.listing_state.message.starts_with("unexpected answer from Zed's extension server: "));
    EXPECT_EQ(host.state.listing.size(), 2u);  // the old cards stay
    // A new request drops the failure message.
    fetch_gallery_listing(host);
    // The job is queued but has not run, so the failure text goes away when the request starts and
    // not when its answer arrives.
    EXPECT_EQ(host.state.listing_state, (ListingState{ListingPhase::Loading, ""}));
}

// Follows two overlapping installs from request to completion. The state is looked at between the
// steps, because `installing` is filled when the job is queued and emptied when its completion
// runs.
TEST(gallery_flow, InstallOnceThenMergeRescanAndOfferTheNewThemes) {
    ExtensionServerPeer peer;
    // One theme name is new and the other, `One Dark`, is already in the registry, so a single
    // install covers both adding and replacing.
    peer.on("/extensions/pretty/2.0/download",
            response(200, make_archive({{"themes/p.json",
                                         family_text("P", {"Pretty Dark", "One Dark"}, "#123456")}})));
    peer.on("/extensions/single/1.0/download",
            response(200, make_archive({{"themes/s.json", family_text("S", {"Solo"})}})));
    FakeHost host;
    host.server_config = peer.server();
    host.registry = theme::ThemeRegistry::load({});
    host.state.listing = {{"pretty", "Pretty", "2.0", {}, {}, {}, 7},
                          {"single", "Single", "1.0", {}, {}, {}, 1}};

    install_theme_extension(host, "pretty");
    // Neither this call nor the next queues a job: `pretty` is already in `installing`, and
    // `unlisted` has no card in the listing.
    install_theme_extension(host, "pretty");
    install_theme_extension(host, "unlisted");
    EXPECT_EQ(host.jobs.size(), 1u);
    EXPECT_EQ(host.status, "Installing Pretty\u2026");
    EXPECT_FALSE(host.status_error);
    EXPECT_EQ(host.state.installing, (std::set<std::string>{"pretty"}));
    // The guard is per extension, so a different one may start while the first is pending. Its job
    // gets index 1.
    install_theme_extension(host, "single");
    EXPECT_EQ(host.jobs.size(), 2u);

    // Completion takes out just its own id; `single` stays marked until its own job has run.
    host.run_job(0);
    EXPECT_EQ(host.status, "Installed Pretty (2 themes)");
    EXPECT_EQ(host.state.installing, (std::set<std::string>{"single"}));
    ASSERT_EQ(host.state.installed.size(), 1u);
    EXPECT_EQ(host.state.installed[0].id, "pretty");
    // "One Dark" came back with other colours in place; the active theme stays.
    EXPECT_EQ(host.registry.themes.size(), 12u);
    // Only `Pretty Dark` adds to the count. `One Dark` keeps its slot in the list, so the
    // selection still points at a theme of that name.
    EXPECT_EQ(host.registry.active_name(), "One Dark");
    // The archive's `#123456` has no alpha and is read as opaque, which gives `0x123456ff`.
    EXPECT_EQ(host.registry.themes[9].text, theme::rgba_from_hex(0x123456ff));
    // The selector is given the names from the installed extension, the replaced one included, in
    // the order of its theme file.
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "theme selector [Pretty Dark] [One Dark]"),
              host.calls.end());
    host.run_job(1);
    EXPECT_EQ(host.status, "Installed Single (1 theme)");
    EXPECT_TRUE(host.state.installing.empty());
}

// The peer knows no target here, so the download gets a 404. The failure must still clear
// `installing`, or the duplicate guard would refuse a second try. The status shows the card's name
// `Gone Theme`, not the id `gone`.
TEST(gallery_flow, InstallFailureNamesTheExtension) {
    ExtensionServerPeer peer;
    FakeHost host;
    host.server_config = peer.server();
    host.state.listing = {{"gone", "Gone Theme", "1.0", {}, {}, {}, 0}};
    install_theme_extension(host, "gone");
    host.run_all_jobs();
    EXPECT_EQ(host.status, "Gone Theme: Zed's extension server answered 404");
    EXPECT_TRUE(host.status_error);
    EXPECT_TRUE(host.state.installing.empty());
    EXPECT_TRUE(host.state.installed.empty());
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "theme selector"), 0);

    // Themes whose names the registry does not hold open no selector.
    FakeHost quiet;
    // Calling the completion directly needs no server and no archive. The status counts the names
    // in the result, whether or not the registry can resolve them.
    InstalledThemes none;
    none.theme_names = {"Not There"};
    finish_extension_install(quiet, "x", "X", std::move(none));
    EXPECT_EQ(quiet.status, "Installed X (1 theme)");
    for (auto const& c : quiet.calls) EXPECT_FALSE(c.starts_with("theme selector")) << c;
}

// Removal deletes the folder within the call and leaves the registry reload to a job. The active
// theme is checked after each reload, since it may have come from the removed folder.
TEST(gallery_flow, RemovalAndRegistryReload) {
    FakeHost host;
    auto const ext = host.root() / "zed-extensions";
    write_file(ext / "mine" / "extension.meta", "name=Mine\n");
    write_file(ext / "mine" / "m.json", family_text("M", {"Mine Dark"}));
    write_file(ext / "other" / "extension.meta", "name=Other\n");
    // The theme file has to be on disk before this load, or `Mine Dark` could not be selected on
    // the next line.
    host.registry = theme::ThemeRegistry::load(host.theme_folders());
    host.registry.select("Mine Dark");
    host.state.installed = list_installed_extensions(host.root());

    remove_theme_extension(host, "other");
    EXPECT_EQ(host.status, "Removed other");
    // No job has run yet, so the folder and its record are already gone before the reload.
    EXPECT_FALSE(fs::exists(ext / "other"));
    ASSERT_EQ(host.state.installed.size(), 1u);
    host.run_all_jobs();
    EXPECT_EQ(host.registry.active_name(), "Mine Dark");
    // The active theme belongs to `mine` and outlives the reload, so there is no changed choice to
    // save.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "save"), 0);

    remove_theme_extension(host, "mine");
    host.run_all_jobs();
    EXPECT_EQ(host.registry.active_name(), "One Dark");
    // This time the active theme went with its folder. The selection falls back to `One Dark`, and
    // that change is saved once.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "save"), 1);
    EXPECT_TRUE(host.state.installed.empty());

    // A folder that is already gone counts as removed and still reloads.
    remove_theme_extension(host, "mine");
    EXPECT_EQ(host.status, "Removed mine");
    EXPECT_FALSE(host.status_error);
    // Jobs that have run are null, so a last entry that is not null is a newly queued reload.
    EXPECT_EQ(host.jobs.back() != nullptr, true);

    // The id is checked before anything is deleted. As a path, `zed-extensions/..` would name the
    // themes root itself.
    remove_theme_extension(host, "..");
    EXPECT_EQ(host.status, "Couldn't remove ..: `..` is not a valid extension id");
    EXPECT_TRUE(host.status_error);
}

TEST(gallery_flow, ExtensionsTab) {
    ExtensionServerPeer peer;
    peer.on_json(kListing, listing_json({{"x", "1"}}));
    FakeHost host;
    host.server_config = peer.server();
    // A settings window, a theme selector, a focused field and a Git page are all present, and
    // opening the tab has to clear each of them away.
    host.settings_open = true;
    host.selector_open = true;
    host.field_focused = true;
    host.git_page = true;
    write_file(host.root() / "zed-extensions" / "x" / "extension.meta", "name=X\n");

    open_extensions_tab(host);
    // The whole sequence is compared, so an extra or reordered host call fails the test. In the
    // fake host, closing the settings window also clears the field focus, and no `blur` follows.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"close settings", "revert preview", "reset transient",
                                                    "scroll tab", "focus search"}));
    EXPECT_TRUE(host.state.tab_open && host.state.page_active);
    EXPECT_FALSE(host.git_page);
    // The fake's order counter starts at 0 and is raised before use, so the first tab gets 1. The
    // 3 below is the fixed request tab count of the fake.
    EXPECT_EQ(host.state.tab_order, 1u);
    EXPECT_EQ(host.state.tab_request_tabs, 3u);
    EXPECT_EQ(host.state.installed.size(), 1u);
    EXPECT_EQ(host.jobs.size(), 1u);
    host.run_all_jobs();

    // Reopening keeps its place and asks for no second listing.
    host.calls.clear();
    open_extensions_tab(host);
    EXPECT_EQ(host.state.tab_order, 1u);
    // Run jobs keep their entry, so a size still at 1 means that nothing new was queued.
    EXPECT_EQ(host.jobs.size(), 1u);

    host.calls.clear();
    close_extensions_tab(host);
    // Opening the tab put the focus in the search field, so closing it blurs the field first and
    // then hands the focus to the page that remains.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"blur", "focus page", "tab shown", "scroll tab"}));
    EXPECT_FALSE(host.state.tab_open || host.state.page_active);
    // The fetched cards belong to the state, not to the tab, and outlive its closing.
    EXPECT_EQ(host.state.listing.size(), 1u);
    host.calls.clear();
    // With no tab open, closing and activating do nothing and leave no call behind.
    close_extensions_tab(host);
    activate_extensions_tab(host);
    EXPECT_TRUE(host.calls.empty());

    open_extensions_tab(host);
    // Puts the tab in the background behind a Git page. Activating it brings the page back but,
    // unlike opening, does not focus the search field.
    host.git_page = true;
    host.state.page_active = false;
    host.calls.clear();
    activate_extensions_tab(host);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"blur", "reset transient", "scroll tab"}));
    EXPECT_FALSE(host.git_page);
    // Closed while another page shows: the focus is left alone.
    host.git_page = true;
    host.calls.clear();
    close_extensions_tab(host);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"scroll tab"}));
}

// An application entity that is its own gallery host, for the executor path.
struct HostEntity : FakeHost {
    // Both members are set after the entity has been created, and before the first fetch, which
    // reaches spawn_gallery_job() and uses them.
    platform::ui::App* app = nullptr;
    platform::ui::WeakEntity<HostEntity> self;
    // Bypasses the `jobs` queue of the base class, so run_job() has nothing to run for this host.
    void spawn_gallery_job(GalleryJob job) override {
        theme_gallery::spawn_gallery_job(*app, self, std::move(job));
    }
};

// Runs the same fetch twice on the app's executor: once with the entity kept, where the listing
// arrives, and once with the entity dropped before the answer is in.
TEST(gallery_flow, JobsRunInTheBackgroundAndCompleteWhileTheAppLives) {
    ExtensionServerPeer peer;
    peer.on_json(kListing, listing_json({{"x", "1"}}));
    platform::ui::TestApp t;
    auto make = [&] {
        auto e = t.app->create<HostEntity>([&](platform::ui::Context<HostEntity>&) { return HostEntity{}; });
        // The weak handle comes from the context of an existing entity, so the wiring and the
        // fetch happen in an update after creation.
        e.update(*t.app, [&](HostEntity& h, platform::ui::Context<HostEntity>& cx) {
            h.app = t.app.get();
            h.self = cx.weak_entity();
            h.server_config = peer.server();
            fetch_gallery_listing(h);
        });
        return e;
    };
    auto kept = make();
    t.run_until_parked();
    EXPECT_EQ(kept.read(*t.app).state.listing_state.phase, ListingPhase::Loaded);
    EXPECT_EQ(kept.read(*t.app).state.listing.size(), 1u);

    // The optional lets the test release its strong handle early. The pending job must not keep
    // the entity alive: after the executor has settled, the weak handle no longer upgrades.
    std::optional<platform::ui::Entity<HostEntity>> dropped = make();
    auto weak = dropped->downgrade();
    dropped.reset();
    t.run_until_parked();
    EXPECT_FALSE(weak.upgrade());
}

}  // namespace
}  // namespace app::theme_gallery
