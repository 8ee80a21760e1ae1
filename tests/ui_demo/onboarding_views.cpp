/*
 * Builds a ready-to-draw root view of the first-run pages or the import dialog from made-up scan
 * results. onboarding_view checks the name, creates an app entity and has set_up fill it, then
 * returns a closure that draws from that entity. The name picks the sample data first and the page
 * layout later, so State keeps it beside the entity, and the closure shares ownership of both. The
 * name check has to come first, because set_up looks up the source without handling a miss.
 */
#include "onboarding_views.h"

#include <algorithm>
#include <memory>
#include <string>

#include "app/library/app_state.h"
#include "app/onboarding/onboarding.h"
#include "app/velmor_app.h"
#include "chrome_views.h"
#include "platform/ui/elements.h"
#include "ui/import_dialog/import_dialog.h"
#include "ui/onboarding/onboarding.h"
#include "ui/root/product_slots.h"

namespace demo {

namespace pui = platform::ui;
using app::model::ImportSource;
using namespace app::import;

namespace {

// Draws without scanning this machine.
struct NoScans : app::onboarding::ImportActions {
    // Both actions do nothing, so a click on scan or import in the drawn page leaves the sample
    // lists as they are.
    void scan(app::VelmorApp&, pui::Context<app::VelmorApp>&, ImportSource) const override {}
    void import_selected(app::VelmorApp&, pui::Context<app::VelmorApp>&, ImportSource) const override {}
};

// The position of a name here is cast to ImportSource in set_up, so the order must match that
// enum. No entry is a prefix of another, which the starts_with lookup there relies on.
constexpr std::string_view kSources[] = {"postman", "bruno", "yaak", "insomnia"};

PostmanItem postman(PostmanItemKind kind, std::string name, std::string summary, std::uint64_t count) {
    PostmanItem item;
    item.kind = kind;
    item.name = std::move(name);
    item.summary = std::move(summary);
    item.count = count;
    return item;
}

// The path is built from the name before the name is moved out; swapped, the path would end at
// "api/". file_count is the same 6 for each folder, and the detail text is not computed from it.
BrunoFolderEntry bruno(BrunoFolderKind kind, std::string name, std::string detail) {
    BrunoFolderEntry f;
    f.kind = kind;
    f.path = "/home/dana/api/" + name;
    f.name = std::move(name);
    f.detail = std::move(detail);
    f.file_count = 6;
    return f;
}

// What four scans of a well-used machine found.
void sample_findings(app::VelmorApp& v) {
    auto& s = app::library::library_state(v).imports;
    s.postman_items = {
        postman(PostmanItemKind::Collection, "Payments API", "24 requests", 24),
        postman(PostmanItemKind::Collection,
                "Internal Admin Tools and Reporting Endpoints (legacy export, 2023)", "9 requests", 9),
        postman(PostmanItemKind::Environment, "Staging", "12 variables", 12),
        postman(PostmanItemKind::History, "Request history", "120 requests", 120),
        postman(PostmanItemKind::BackupSnapshot, "backup-2024-03-01.json", "3 collections, 2 environments",
                5),
    };
    // Selections are positions in the lists above them: here the two Postman collections are
    // ticked, so reordering the items changes what is ticked.
    s.postman_selection = {0, 1};
    s.collapsed_postman_groups = {PostmanItemKind::BackupSnapshot};
    s.bruno_folders = {
        bruno(BrunoFolderKind::OpenCollection, "orders", "6 requests"),
        bruno(BrunoFolderKind::OpenCollection, "billing", "11 requests"),
        bruno(BrunoFolderKind::NativeBruno, "legacy-shop", "8 .bru files"),
        bruno(BrunoFolderKind::Missing, "old-project", "Folder not found"),
        bruno(BrunoFolderKind::Unrecognized, "notes", "No collection file"),
    };
    // Ticks "orders" and "legacy-shop" and leaves out "billing" at position 1, which is added to
    // the profile below.
    s.bruno_selection = {0, 2};
    // "billing" is open as a collection already.
    domain::collection::RequestCollection billing;
    billing.id = "billing";
    billing.name = "billing";
    // The collection is tied to the scanned folder by an equal path, here
    // "/home/dana/api/billing". Position 1 must stay the billing entry, or another folder would
    // match instead.
    billing.source_folder = s.bruno_folders[1].path;
    v.profile.collections_mut().push_back(billing);
    // As in the other helpers, the id is composed while the name still holds its text, and only
    // then is the name moved.
    auto yaak = [](std::string name, std::string summary, std::uint64_t n) {
        YaakWorkspaceEntry e;
        e.id = "wk_" + name;
        e.name = std::move(name);
        e.summary = std::move(summary);
        e.request_count = n;
        return e;
    };
    s.yaak_workspaces = {yaak("Storefront", "18 requests, 2 environments", 18),
                         yaak("Search service", "7 requests", 7), yaak("Sandbox", "No requests", 0)};
    s.yaak_selection = {0, 1};
    auto insomnia = [](std::string name, std::optional<std::string> project, std::string summary) {
        InsomniaWorkspaceEntry e;
        e.id = "wrk_" + name;
        e.name = std::move(name);
        e.project = std::move(project);
        e.summary = std::move(summary);
        e.request_count = 4;
        return e;
    };
    // One workspace belongs to a project and the other has none, so both forms of the row are
    // drawn.
    s.insomnia_workspaces = {insomnia("Auth flows", "Platform", "4 requests"),
                             insomnia("Webhooks", std::nullopt, "4 requests, 1 environment")};
    s.insomnia_selection = {0};
    s.insomnia_scanned = true;
    s.imported_sources = {app::import::ImportSource::Insomnia};
}

// Owned through a shared_ptr by the draw closure, so the entity and the name live as long as the
// view does. The name is a std::string because the caller's string_view may be gone by then.
struct State {
    std::string name;
    pui::Entity<app::VelmorApp> app;
};

// Expects a name that is_onboarding_view accepted. The two onboarding names return early, so the
// code after them can rely on the "import-" prefix.
void set_up(app::VelmorApp& v, std::string_view name) {
    v.themes = app::theme::ThemeRegistry::load({});
    auto& lib = app::library::library_state(v);
    // Put in place before the early returns, so the views that show no findings get the inert
    // actions too.
    lib.import_actions = std::make_shared<NoScans>();
    if (name == "onboarding-basics") return;
    if (name == "onboarding-import") {
        lib.onboarding.page = 1;
        sample_findings(v);
        // One source is still scanning while the lists of the others are filled, which shows both
        // conditions on one page.
        lib.imports.bruno_scanning = true;
        return;
    }
    sample_findings(v);
    auto const source = name.substr(std::string_view("import-").size());
    // A prefix match lets the "-scanning" ending stay on: "import-yaak-scanning" leaves
    // "yaak-scanning", which matches "yaak" at position 2, and 2 becomes the ImportSource. With no
    // match the result would be 4, one past the last source.
    auto const at = std::ranges::find_if(kSources, [&](auto s) { return source.starts_with(s); });
    v.settings_window.import_source = static_cast<ImportSource>(at - std::begin(kSources));
    if (source.ends_with("-scanning")) {
        auto& s = lib.imports;
        // The findings stay filled in, so the dialog is drawn with a scan running over earlier
        // results.
        s.postman_scanning = s.bruno_scanning = s.yaak_scanning = s.insomnia_scanning = true;
    }
}

}  // namespace

bool is_onboarding_view(std::string_view name) {
    if (name == "onboarding-basics" || name == "onboarding-import") return true;
    if (!name.starts_with("import-")) return false;
    auto source = name.substr(std::string_view("import-").size());
    // The ending is cut only when its hyphen is there. "import-bruno-scanning" becomes "bruno" and
    // is accepted, while "import-scanning" leaves "scanning", which is no source and is refused.
    if (source.ends_with("-scanning")) source.remove_suffix(std::string_view("-scanning").size());
    return std::ranges::find(kSources, source) != std::end(kSources);
}

std::optional<pui::RootView> onboarding_view(std::string_view name, pui::App& ui) {
    if (!is_onboarding_view(name)) return std::nullopt;
    auto state = std::make_shared<State>();
    state->name = name;
    state->app = ui.create<app::VelmorApp>([&](pui::Context<app::VelmorApp>&) {
        app::VelmorApp v(demo_environment());
        set_up(v, name);
        return v;
    });
    // Captures the shared state by value, since this closure runs after onboarding_view has
    // returned and its locals are gone.
    return [state](pui::Window& w, pui::App& a) -> pui::AnyElement {
        return ui::chrome::with_view_context(
            a.read(state->app), state->app.downgrade(), w, a, ui::root::product_slots(),
            [&](ui::chrome::ViewContext const& cx) {
                auto frame = pui::div().size_full().flex_col().text_color(cx.roles.text);
                if (state->name.starts_with("onboarding-"))
                    return std::move(frame).child(ui::onboarding::render_onboarding(cx)).into_any();
                // As the settings page hosts it: under the page's heading.
                auto page = pui::div()
                                .id("settings-page-body")
                                .flex_col()
                                .w_full()
                                .child(pui::div().pt(24).pb(16).px(32).child(
                                    pui::text("Import Data").size(20).color(cx.roles.text)));
                // The dialog adds its content to the page passed in, below the heading already
                // there. This must come before the page is moved into the frame.
                ui::import_dialog::render_import_dialog(cx, page);
                return std::move(frame)
                    .bg(cx.roles.panel_background)
                    .overflow_y_scroll()
                    .child(std::move(page))
                    .into_any();
            });
    };
}

}  // namespace demo
