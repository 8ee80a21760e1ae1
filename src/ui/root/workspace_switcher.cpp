#include "ui/root/workspace_switcher.h"

#include "platform/text/white_space.h"
#include "platform/ui/elements.h"
#include "ui/root/picker_shell.h"

namespace ui::root {

namespace pui = platform::ui;
using Entry = app::model::WorkspacePickerEntry;

namespace {

// Highlights the row, then runs what Enter runs on it.
chrome::AppOperation choose(std::size_t position) {
    return [position](app::VelmorApp& v, pui::Context<app::VelmorApp>& cx) {
        v.workspace_switcher.highlight = position;
        v.confirm_workspace_selection(cx);
    };
}

pui::AnyElement workspace_row(Entry const& e, std::size_t position, chrome::ViewContext const& cx) {
    auto const& app = cx.app;
    auto const& r = cx.roles;
    auto const& ws = app.profile.workspaces[e.index];
    bool const active = app.profile.active_workspace == ws.id;
    auto names = pui::div().flex_col().flex_grow().min_w(0.f).child(
        pui::div().text_size(12.5f).text_color(r.text).child(pui::text(ws.name).nowrap().ellipsis()));
    // Only the active workspace's contents are loaded.
    if (active)
        names.child(pui::div()
                        .text_size(11)
                        .text_color(r.text_placeholder)
                        .child(pui::text(
                            workspace_detail(app.profile.collection_list().size(), app.tabs.tabs.size()))));
    auto mark = pui::div().w(12).flex_none();
    if (active) mark.child(chrome::icon("icons/check.svg", 12, r.text));
    auto id = ws.id;
    auto name = ws.name;
    auto remove = switcher_delete_button(
        "workspace-delete-" + std::to_string(position), cx, [id, name](app::VelmorApp& v, auto&) {
            v.pending_delete.pending = app::model::PendingWorkspaceDelete{id, name};
            v.pending_delete.armed_at.reset();
        });
    return switcher_row("workspace-row-" + std::to_string(position),
                        app.workspace_switcher.highlight == position, cx, choose(position))
        .child(std::move(mark))
        .child(std::move(names))
        .child(std::move(remove))
        .into_any();
}

pui::AnyElement create_row(std::size_t position, chrome::ViewContext const& cx) {
    auto const& r = cx.roles;
    std::string const query(platform::text::trim(cx.app.boxes.workspace_search));
    auto row = switcher_row("workspace-create-row", cx.app.workspace_switcher.highlight == position, cx,
                            choose(position))
                   .child(chrome::icon("icons/plus.svg", 12, r.text));
    if (query.empty())
        row.child(
            pui::div().flex_grow().text_size(12.5f).text_color(r.text).child(pui::text("Create Workspace")));
    else
        row.child(pui::div().flex_grow().min_w(0.f).text_size(12.5f).text_color(r.text).child(
                      pui::text(query).nowrap().ellipsis()))
            .child(pui::div()
                       .text_size(11)
                       .text_color(r.text_placeholder)
                       .child(pui::text("Create New Workspace")));
    return std::move(row).into_any();
}

}  // namespace

std::string workspace_detail(std::size_t collections, std::size_t tabs) {
    return std::to_string(collections) + " collection" + (collections == 1 ? "" : "s") + " · " +
           std::to_string(tabs) + " tab" + (tabs == 1 ? "" : "s");
}

chrome::AnyElement render_workspace_switcher(chrome::ViewContext const& cx) {
    auto const& app = cx.app;
    bool const naming = app.workspace_switcher.naming;
    PickerShell shell;
    shell.prefix = "workspace-switcher";
    shell.width = 440;
    shell.search = app::model::InputField(app::model::InputFieldTag::WorkspaceSearch);
    shell.search_text = app.boxes.workspace_search;
    shell.placeholder =
        naming ? "Type to create workspace..." : "Switch workspace, or type a name to create one";
    shell.text_size = 12.5f;
    shell.search_icon = true;
    shell.dismiss = [](app::VelmorApp& v, auto&) { v.close_workspace_switcher(); };
    if (naming) return picker_shell(std::move(shell), cx, std::nullopt, std::nullopt);

    auto list =
        pui::div().id("workspace-switcher-list").flex_col().flex_grow().min_h(0.f).p(4).overflow_y_scroll();
    auto const entries = app.workspace_picker_entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto const& e = entries[i];
        if (e.kind == Entry::Kind::Create)
            list.child(create_row(i, cx));
        else if (e.index < app.profile.workspaces.size())
            list.child(workspace_row(e, i, cx));
    }
    auto footer = switcher_note("Each workspace has its own collections, environments, and tabs.", cx.roles);
    return picker_shell(std::move(shell), cx, std::move(list).into_any(), std::move(footer));
}

}  // namespace ui::root
