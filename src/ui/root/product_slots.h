// The product's `ViewSlots` (`ProductSlots`): the one place that puts each
// owner's view into the window chrome. What exists today goes in (the
// template and code fields, the sidebar, the request editor's tabs, panels,
// popups and scripts panel, the response panel and the environment
// panel); an owner still to come keeps the empty box of
// `EmptySlots`, sized as the slot asks and showing nothing. Adding an owner
// is one override here.
#pragma once

#include "ui/chrome/view_context.h"

namespace ui::root {

using chrome::AnyElement;
using chrome::ViewContext;

class ProductSlots : public chrome::EmptySlots {
public:
    AnyElement sidebar(ViewContext const& cx) const override;
    AnyElement env_panel(ViewContext const& cx) const override;
    AnyElement sync_panel(ViewContext const& cx) const override;
    AnyElement response_panel(ViewContext const& cx, float height) const override;
    AnyElement request_tabs(ViewContext const& cx) const override;
    AnyElement request_panels(ViewContext const& cx, float height) const override;
    AnyElement scripts_panel(ViewContext const& cx) const override;
    std::optional<AnyElement> completion_popup(ViewContext const& cx,
                                               app::model::InputField field) const override;
    AnyElement template_field(ViewContext const& cx, app::model::InputField field, std::string const& text,
                              std::string const& placeholder) const override;
    AnyElement code_field(ViewContext const& cx, app::model::InputField field,
                          std::string const& text) const override;
    AnyElement runner(ViewContext const& cx) const override;
    AnyElement project_diff(ViewContext const& cx) const override;
    AnyElement git_graph(ViewContext const& cx) const override;
    AnyElement onboarding(ViewContext const& cx) const override;
    bool onboarding_complete(app::VelmorApp const& app) const override;
    std::string runner_tab_label(app::VelmorApp const& app, std::string const& id) const override;
    chrome::GitPageTexts git_page_texts(app::VelmorApp const& app) const override;
    void close_page(app::VelmorApp& app, platform::ui::Context<app::VelmorApp>& cx,
                    app::model::ActivePage const& page) const override;
    void send_active_request(app::VelmorApp& app, platform::ui::Context<app::VelmorApp>& cx) const override;
    void import_collection(app::VelmorApp& app, platform::ui::Context<app::VelmorApp>& cx) const override;
    settings::ExtensionCardActions extension_actions(ViewContext const& cx) const override;
};

// The process's slots.
chrome::ViewSlots const& product_slots();

}  // namespace ui::root
