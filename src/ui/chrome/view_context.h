// What every chrome view is drawn with (`ViewContext`): the model, its
// palette roles, a weak handle for the handlers, the window and the UI app,
// and `ViewSlots`, the one interface through which the chrome places the
// views that other parts of the application own (sidebar, request and
// response panels, environment and scripts panels, runner, git and sync
// views, first-run pages, template and code fields). `EmptySlots` stands in
// for every owner that has not landed: an empty box of the slot's size.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/input_field.h"
#include "app/velmor_app.h"
#include "platform/ui/element.h"
#include "platform/ui/entity.h"
#include "platform/ui/window.h"
#include "ui/chrome/roles.h"
#include "ui/settings/extension_card.h"

namespace ui::git {
struct CommitCardRequest;
}

namespace ui::chrome {

class ViewSlots;

// What the git panel knows of its two pages, for their tabs.
struct GitPageTexts {
    // The commit a project diff shows; none for the working tree.
    std::optional<std::string> diff_commit;
    std::optional<std::string> graph_path_filter;
    std::optional<std::string> repository_folder;
};

struct ViewContext {
    app::VelmorApp const& app;
    app::theme::Theme const& palette;
    Roles const& roles;
    platform::ui::WeakEntity<app::VelmorApp> entity;
    platform::ui::Window& window;
    platform::ui::App& ui;
    ViewSlots const& slots;
};

using platform::ui::AnyElement;

class ViewSlots {
public:
    virtual ~ViewSlots() = default;
    virtual AnyElement sidebar(ViewContext const& cx) const = 0;
    virtual AnyElement git_panel(ViewContext const& cx) const = 0;
    virtual AnyElement sync_panel(ViewContext const& cx) const = 0;
    virtual AnyElement scripts_panel(ViewContext const& cx) const = 0;
    // The variable editor below the environment panel's scope tabs.
    virtual AnyElement env_panel(ViewContext const& cx) const = 0;
    virtual AnyElement request_tabs(ViewContext const& cx) const = 0;
    // `height` is what the split leaves for the panel, in px.
    virtual AnyElement request_panels(ViewContext const& cx, float height) const = 0;
    virtual AnyElement response_panel(ViewContext const& cx, float height) const = 0;
    virtual AnyElement runner(ViewContext const& cx) const = 0;
    virtual AnyElement onboarding(ViewContext const& cx) const = 0;
    virtual AnyElement project_diff(ViewContext const& cx) const = 0;
    virtual AnyElement git_graph(ViewContext const& cx) const = 0;
    // The open context menu of a history row, if any.
    virtual std::optional<AnyElement> history_row_menu(ViewContext const& cx) const = 0;
    // The hover card of a commit row; none while no card can be drawn.
    virtual std::optional<AnyElement> commit_card(ViewContext const& cx,
                                                  git::CommitCardRequest const& request) const = 0;
    // The completion rows of `field`, when its popup is open.
    virtual std::optional<AnyElement> completion_popup(ViewContext const& cx,
                                                       app::model::InputField field) const = 0;
    // A single-line, template-aware field; the caller sizes it.
    virtual AnyElement template_field(ViewContext const& cx, app::model::InputField field,
                                      std::string const& text, std::string const& placeholder) const = 0;
    // The multi-line code field; it fills its parent.
    virtual AnyElement code_field(ViewContext const& cx, app::model::InputField field,
                                  std::string const& text) const = 0;
    // The method text in the code font at weight 700, coloured by method;
    // the caller sets its size.
    virtual AnyElement method_badge(Roles const& roles, std::string const& method) const = 0;
    // The shared text tooltip: the title, then each line.
    virtual AnyElement text_tooltip(Roles const& roles, std::string const& title,
                                    std::vector<std::string> const& lines) const = 0;

    // The git panel's place, and whether one of its menus, pickers or
    // dialogs is open.
    virtual bool git_panel_open(app::VelmorApp const& app) const = 0;
    virtual bool git_panel_docked_right(app::VelmorApp const& app) const = 0;
    virtual bool git_menu_open(app::VelmorApp const& app) const = 0;
    // Whether the first-run pages have been finished.
    virtual bool onboarding_complete(app::VelmorApp const& app) const = 0;

    // What the chrome's buttons start in other parts: sending the active
    // request (with the token step), cancelling its send, importing.
    virtual void send_active_request(app::VelmorApp& app,
                                     platform::ui::Context<app::VelmorApp>& cx) const = 0;
    virtual void cancel_request(app::VelmorApp& app, platform::ui::Context<app::VelmorApp>& cx) const = 0;
    virtual void import_collection(app::VelmorApp& app, platform::ui::Context<app::VelmorApp>& cx) const = 0;
    // The title bar's tabs: runner labels, the git pages' texts, and closing
    // the pages other parts own (runner tabs, Extensions, git graph).
    virtual std::string runner_tab_label(app::VelmorApp const& app, std::string const& id) const = 0;
    virtual GitPageTexts git_page_texts(app::VelmorApp const& app) const = 0;
    virtual void close_page(app::VelmorApp& app, platform::ui::Context<app::VelmorApp>& cx,
                            app::model::ActivePage const& page) const = 0;
    // Install and remove of the Extensions page's cards.
    virtual settings::ExtensionCardActions extension_actions(ViewContext const& cx) const = 0;
};

// The product's slots while their owners are still to come: boxes sized as
// the slot asks, with no content. The fields, badge and tooltip are drawn
// with what exists today.
class EmptySlots : public ViewSlots {
public:
    AnyElement sidebar(ViewContext const& cx) const override;
    AnyElement git_panel(ViewContext const& cx) const override;
    AnyElement sync_panel(ViewContext const& cx) const override;
    AnyElement scripts_panel(ViewContext const& cx) const override;
    AnyElement env_panel(ViewContext const& cx) const override;
    AnyElement request_tabs(ViewContext const& cx) const override;
    AnyElement request_panels(ViewContext const& cx, float height) const override;
    AnyElement response_panel(ViewContext const& cx, float height) const override;
    AnyElement runner(ViewContext const& cx) const override;
    AnyElement onboarding(ViewContext const& cx) const override;
    AnyElement project_diff(ViewContext const& cx) const override;
    AnyElement git_graph(ViewContext const& cx) const override;
    std::optional<AnyElement> history_row_menu(ViewContext const& cx) const override;
    std::optional<AnyElement> commit_card(ViewContext const& cx,
                                          git::CommitCardRequest const& request) const override;
    std::optional<AnyElement> completion_popup(ViewContext const& cx,
                                               app::model::InputField field) const override;
    AnyElement template_field(ViewContext const& cx, app::model::InputField field, std::string const& text,
                              std::string const& placeholder) const override;
    AnyElement code_field(ViewContext const& cx, app::model::InputField field,
                          std::string const& text) const override;
    AnyElement method_badge(Roles const& roles, std::string const& method) const override;
    AnyElement text_tooltip(Roles const& roles, std::string const& title,
                            std::vector<std::string> const& lines) const override;
    bool git_panel_open(app::VelmorApp const& app) const override;
    bool git_panel_docked_right(app::VelmorApp const& app) const override;
    bool git_menu_open(app::VelmorApp const& app) const override;
    bool onboarding_complete(app::VelmorApp const& app) const override;
    void send_active_request(app::VelmorApp& app, platform::ui::Context<app::VelmorApp>& cx) const override;
    void cancel_request(app::VelmorApp& app, platform::ui::Context<app::VelmorApp>& cx) const override;
    void import_collection(app::VelmorApp& app, platform::ui::Context<app::VelmorApp>& cx) const override;
    settings::ExtensionCardActions extension_actions(ViewContext const& cx) const override;
    std::string runner_tab_label(app::VelmorApp const& app, std::string const& id) const override;
    GitPageTexts git_page_texts(app::VelmorApp const& app) const override;
    void close_page(app::VelmorApp& app, platform::ui::Context<app::VelmorApp>& cx,
                    app::model::ActivePage const& page) const override;
};

// The process's slots.
ViewSlots const& product_slots();

// Builds the context for one frame (palette and roles of the active theme)
// and draws `view` with it.
template <class View>
AnyElement with_view_context(app::VelmorApp const& app, platform::ui::WeakEntity<app::VelmorApp> entity,
                             platform::ui::Window& window, platform::ui::App& ui, ViewSlots const& slots,
                             View&& view) {
    auto const palette = app.themes.active_palette();
    auto const roles = Roles::from(palette);
    return view(ViewContext{app, palette, roles, std::move(entity), window, ui, slots});
}

// Runs `fn(VelmorApp&, Context&)` in an update of the entity and notifies;
// nothing once the entity is gone.
template <class F>
void update_app(platform::ui::WeakEntity<app::VelmorApp> const& weak, platform::ui::App& ui, F&& fn) {
    (void)weak.update(ui, [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>& cx) {
        fn(v, cx);
        cx.notify();
    });
}

// A fraction 0..1 of the width or height of the containing box.
inline platform::ui::Length fraction(float f) { return platform::ui::relative(f); }

}  // namespace ui::chrome
