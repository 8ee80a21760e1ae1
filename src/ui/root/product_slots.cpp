/*
 * Connects the window's frame to the feature views: the frame calls the `ViewSlots` interface, and
 * `ProductSlots` passes each call on to the module that draws or handles it. That lets shared code
 * such as `picker_shell` place a field through `cx.slots` without including the field code. Two
 * methods handle runner tabs themselves and leave other cases to `EmptySlots`. The object holds no
 * state of its own; everything is read from the app or context passed in.
 */
#include "ui/root/product_slots.h"

#include "app/collection_git/panel/panel_ops.h"
#include "app/import/app_host.h"
#include "app/runner/runner_ops.h"
#include "app/theme_gallery/gallery.h"
#include "platform/ui/div.h"
#include "ui/editor/request_editor.h"
#include "ui/environment/env_panel.h"
#include "ui/fields/code_field.h"
#include "ui/fields/template_field.h"
#include "ui/git/graph_page/graph_page.h"
#include "ui/git/project_diff/page.h"
#include "ui/onboarding/onboarding.h"
#include "ui/request_panels/kit.h"
#include "ui/response/panel.h"
#include "ui/runner/runner_page.h"
#include "ui/sidebar/sidebar.h"
#include "ui/sync/sync_panel.h"

namespace ui::root {

namespace pui = platform::ui;
using request_panels::field_cx;

AnyElement ProductSlots::sidebar(ViewContext const& cx) const { return sidebar::render_sidebar(cx); }
AnyElement ProductSlots::sync_panel(ViewContext const& cx) const { return sync::render_sync_panel(cx); }

AnyElement ProductSlots::runner(ViewContext const& cx) const { return ui::runner::render_runner(cx); }
AnyElement ProductSlots::git_graph(ViewContext const& cx) const { return git::render_git_graph(cx); }

AnyElement ProductSlots::project_diff(ViewContext const& cx) const {
    return ui::git::project_diff::render_project_diff(cx);
}

AnyElement ProductSlots::onboarding(ViewContext const& cx) const {
    return ui::onboarding::render_onboarding(cx);
}

bool ProductSlots::onboarding_complete(app::VelmorApp const& app) const {
    return app.settings.onboarding_done;
}

void ProductSlots::send_active_request(app::VelmorApp& app, platform::ui::Context<app::VelmorApp>& cx) const {
    app.send_active_request(cx, false);
}

void ProductSlots::import_collection(app::VelmorApp& app, platform::ui::Context<app::VelmorApp>& cx) const {
    app::import::import_into_app(app, cx);
}

// Returns callbacks that a card runs later, after this frame's context is gone. They therefore
// hold a weak handle to the app instead of `cx` or a reference.
settings::ExtensionCardActions ProductSlots::extension_actions(ViewContext const& cx) const {
    // `run` turns a gallery operation into such a callback, so install and remove share one path:
    // update the app, run the operation on it as the `GalleryHost`, then notify so the cards
    // redraw.
    auto run = [weak = cx.entity](void (*op)(app::theme_gallery::GalleryHost&, std::string const&)) {
        return [weak, op](std::string const& id, platform::ui::App& ui) {
            (void)weak.update(ui, [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>& c) {
                // Runs inside the weak handle's update. If the app is already gone there is
                // nothing to change, which is why the result of the update is dropped.
                op(v, id);
                c.notify();
            });
        };
    };
    // Filled by position: install first, remove second. Both have the same type, so swapping them
    // would still compile.
    return {run(app::theme_gallery::install_theme_extension),
            run(app::theme_gallery::remove_theme_extension)};
}

// The title is worked out from the tab found by `id`. An id with no runner tab, such as one just
// closed, gets the base class's label.
std::string ProductSlots::runner_tab_label(app::VelmorApp const& app, std::string const& id) const {
    for (auto const& t : app.runners.tabs)
        if (t.id == id) return app::runner::runner_tab_title(app, t);
    return EmptySlots::runner_tab_label(app, id);
}

// Each text is filled independently and keeps its default when its source is absent: no project
// diff or no commit leaves `diff_commit`, and no repository for the current git target leaves
// `repository_folder`.
chrome::GitPageTexts ProductSlots::git_page_texts(app::VelmorApp const& app) const {
    chrome::GitPageTexts t;
    if (app.git.project_diff && app.git.project_diff->commit) t.diff_commit = *app.git.project_diff->commit;
    t.graph_path_filter = app.git.graph_path;
    if (auto const repo = app.git.repo_folder(app::collection_git::panel::current_git_target(app))) {
        // The tab names the repository by its folder's own name.
        std::string_view folder = *repo;
        while (folder.size() > 1 && folder.ends_with('/')) folder.remove_suffix(1);
        // Trailing slashes are already gone here, or the last part would be empty. "/home/me/api/"
        // has become "/home/me/api", its last slash is at 8, and the name is "api". A folder
        // without a slash is used whole.
        auto const slash = folder.rfind('/');
        // Copied into a string because `folder` is a view into `repo`, which ends with this block.
        t.repository_folder =
            std::string(slash == std::string_view::npos ? folder : folder.substr(slash + 1));
    }
    return t;
}

void ProductSlots::close_page(app::VelmorApp& app, platform::ui::Context<app::VelmorApp>& cx,
                              app::model::ActivePage const& page) const {
    // Runner tabs are closed by the runner module, with the dispatcher's clock as the current
    // time; other kinds of page go to the base class.
    if (page.kind == app::model::ActivePage::Kind::RunnerTab)
        app::runner::close_runner_tab(app, page.id, cx.app().dispatcher().now());
    else
        EmptySlots::close_page(app, cx, page);
}

AnyElement ProductSlots::env_panel(ViewContext const& cx) const { return environment::render_env_panel(cx); }

AnyElement ProductSlots::response_panel(ViewContext const& cx, float height) const {
    return response::render_response_panel(cx, height);
}

AnyElement ProductSlots::request_tabs(ViewContext const& cx) const { return editor::request_editor_tabs(cx); }

AnyElement ProductSlots::request_panels(ViewContext const& cx, float height) const {
    return editor::request_editor_panels(cx, height);
}

AnyElement ProductSlots::scripts_panel(ViewContext const& cx) const {
    return editor::request_editor_scripts_panel(cx);
}

std::optional<AnyElement> ProductSlots::completion_popup(ViewContext const& cx,
                                                         app::model::InputField field) const {
    return editor::request_editor_popup(cx, field);
}

AnyElement ProductSlots::template_field(ViewContext const& cx, app::model::InputField field,
                                        std::string const& text, std::string const& placeholder) const {
    // Workspace keys never show in the clear unless they are being typed.
    bool const secret = field.tag() == app::model::InputFieldTag::YaakWorkspaceKey;
    // The field fills the box it is put in, so the caller decides its size. `picker_shell`, for
    // example, gives it the rest of the search row.
    return fields::render_template_field(cx.app, field, text, placeholder, fields::FieldLayout::Standalone,
                                         secret, cx.palette, field_cx(cx))
        .size_full()
        .into_any();
}

// Long lines aren't wrapped in this mode. As with `template_field`, the caller's box sets the
// size.
AnyElement ProductSlots::code_field(ViewContext const& cx, app::model::InputField field,
                                    std::string const& text) const {
    return fields::render_code_field(cx.app, field, text, "", fields::CodeFieldMode::NoWrap, cx.palette,
                                     field_cx(cx))
        .size_full()
        .into_any();
}

// One instance serves all callers. It is created on the first call and lives until the program
// ends, so the reference can be kept in a frame's context; sharing it is possible because the
// methods are const and the object has no data of its own.
chrome::ViewSlots const& product_slots() {
    static ProductSlots const slots;
    return slots;
}

}  // namespace ui::root
