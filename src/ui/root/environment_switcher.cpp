/*
 * Fills in a picker shell for choosing an environment, in one of two modes set by the app's
 * `naming` flag. Both modes share the search box, its text and the dismiss action; only the
 * placeholder and what lies below the box differ. The rows come from the app, which also counts
 * them to keep the highlight in range.
 */
#include "ui/root/environment_switcher.h"

#include "app/root_handlers/root_handlers.h"
#include "platform/ui/elements.h"
#include "ui/dialogs/switcher_rows.h"
#include "ui/root/picker_shell.h"

namespace ui::root {

namespace pui = platform::ui;

chrome::AnyElement render_environment_switcher(chrome::ViewContext const& cx) {
    auto const& app = cx.app;
    bool const naming = app.environment_switcher.naming;
    PickerShell shell;
    shell.prefix = "env-switcher";
    shell.width = 440;
    shell.search = app::model::InputField(app::model::InputFieldTag::EnvironmentSearch);
    shell.search_text = app.boxes.environment_search;
    shell.placeholder =
        naming ? "Type to create environment..." : "Switch environment, or type a name to create one";
    shell.text_size = 12.5f;
    shell.search_icon = true;
    shell.dismiss = app::root_handlers::dismiss_environment_switcher;
    // While a name is being typed there is neither list nor note, so the rows are not worked out
    // at all.
    if (naming) return picker_shell(std::move(shell), cx, std::nullopt, std::nullopt);

    auto list = picker_list("env-switcher-list", app.environment_switcher.scroll, cx.window);
    auto const rows = app.environment_switcher_rows();
    for (auto& row : dialogs::render_environment_switcher_rows(cx, rows)) list.child(std::move(row));
    return picker_shell(
        std::move(shell), cx, std::move(list).into_any(),
        switcher_note("An environment applies to the collection and Global tiers together.", cx.roles));
}

}  // namespace ui::root
