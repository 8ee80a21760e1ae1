// Canned scan results for the import dialog's tests, and the dialog drawn
// into a harness window as the settings page would host it.
#pragma once

#include <string>

#include "ui/import_dialog/import_dialog.h"
#include "ui/onboarding/colours.h"
#include "ui/onboarding/onboarding_support.h"

namespace ui::import_dialog::testing {

using app::import::BrunoFolderEntry;
using app::import::BrunoFolderKind;
using app::import::PostmanItem;
using app::import::PostmanItemKind;
using onboarding::testing::ViewFixture;

// The count and the summary are set separately, so a change to one needs the same change in the
// other.
inline PostmanItem postman_item(PostmanItemKind kind, std::string name) {
    PostmanItem item;
    item.kind = kind;
    item.name = std::move(name);
    item.summary = "3 requests";
    item.count = 3;
    return item;
}

inline BrunoFolderEntry bruno_folder(BrunoFolderKind kind, std::string name) {
    BrunoFolderEntry f;
    f.kind = kind;
    f.name = name;
    // The path is derived from the name, so different names give different paths; "shop" becomes
    // "/home/me/bruno/shop". The name is copied above because it is still needed here.
    f.path = "/home/me/bruno/" + name;
    f.detail = "4 requests";
    f.file_count = 4;
    return f;
}

inline app::import::YaakWorkspaceEntry yaak_workspace(std::string name) {
    app::import::YaakWorkspaceEntry e;
    // The id has to be built before the name is moved from.
    e.id = "wk_" + name;
    e.name = std::move(name);
    e.summary = "2 requests";
    e.request_count = 2;
    return e;
}

// Without a project the field stays empty, and the row then shows "Workspace" as its badge.
inline app::import::InsomniaWorkspaceEntry insomnia_workspace(std::string name,
                                                              std::optional<std::string> project = {}) {
    app::import::InsomniaWorkspaceEntry e;
    e.id = "wrk_" + name;
    e.name = std::move(name);
    e.summary = "5 requests";
    e.project = std::move(project);
    e.request_count = 5;
    return e;
}

inline platform::ui::TestWindow show_dialog(ViewFixture& f, app::model::ImportSource source,
                                            platform::ui::Size size = {900, 700}) {
    // The source is set before the first draw, so the window opens on that tab. Fill the import
    // state before calling to have it in the first frame.
    f.model().settings_window.import_source = source;
    return f.show(
        [](chrome::ViewContext const& cx) {
            auto page = platform::ui::div().id("settings-page-body").size_full().flex_col();
            // The dialog adds its elements to the page, which must happen before the page is moved
            // into the returned element.
            render_import_dialog(cx, page);
            return std::move(page).into_any();
        },
        size);
}

}  // namespace ui::import_dialog::testing
