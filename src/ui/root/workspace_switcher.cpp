/*
 * Fills one `PickerShell` for both modes of the switcher; only the placeholder and what goes below
 * the search field depend on `naming`.
 */
#include "ui/root/workspace_switcher.h"

#include "app/root_handlers/root_handlers.h"
#include "app/workspaces/workspace_ops.h"
#include "platform/ui/elements.h"
#include "ui/dialogs/switcher_rows.h"
#include "ui/root/picker_shell.h"

namespace ui::root {

namespace pui = platform::ui;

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
    shell.dismiss = app::root_handlers::dismiss_workspace_switcher;
    // Create mode passes neither list nor footer and returns before the workspace entries are
    // gathered. `shell` is moved from here, which is fine only because this path ends with the
    // call.
    if (naming) return picker_shell(std::move(shell), cx, std::nullopt, std::nullopt);

    auto list = picker_list("workspace-switcher-list", app.workspace_switcher.scroll, cx.window);
    auto const entries = app::workspaces::workspace_picker_entries(app);
    // The rows go into the list in the order of `entries`, and each element is moved out of the
    // temporary range.
    for (auto& row : dialogs::render_workspace_switcher_rows(cx, entries)) list.child(std::move(row));
    auto footer = switcher_note("Each workspace has its own collections, environments, and tabs.", cx.roles);
    return picker_shell(std::move(shell), cx, std::move(list).into_any(), std::move(footer));
}

}  // namespace ui::root
