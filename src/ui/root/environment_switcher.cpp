#include "ui/root/environment_switcher.h"

#include "platform/ascii.h"
#include "platform/text/white_space.h"
#include "platform/ui/elements.h"
#include "ui/root/picker_shell.h"

namespace ui::root {

namespace pui = platform::ui;
using Row = app::model::EnvironmentRow;

namespace {

bool holds(std::vector<domain::variables::Environment> const& list, std::string_view name) {
    for (auto const& e : list)
        if (platform::ascii::equals_ignoring_case(e.name, name)) return true;
    return false;
}

void close_switcher(app::VelmorApp& v) {
    v.environment_switcher.open = false;
    v.environment_switcher.naming = false;
    v.boxes.environment_search.clear();
    v.clear_focus_in({app::model::InputFieldTag::EnvironmentSearch});
}

chrome::AppOperation choose(std::size_t position) {
    return [position](app::VelmorApp& v, auto&) {
        v.environment_switcher.highlight = position;
        v.confirm_environment_switcher();
    };
}

pui::AnyElement label_column(std::string label, std::string detail, chrome::Roles const& r) {
    auto col = pui::div().flex_col().flex_grow().min_w(0.f).child(
        pui::div().text_size(12.5f).text_color(r.text).child(
            pui::text(std::move(label)).nowrap().ellipsis()));
    if (!detail.empty())
        col.child(
            pui::div().text_size(11).text_color(r.text_placeholder).child(pui::text(std::move(detail))));
    return std::move(col).into_any();
}

pui::AnyElement env_row(Row const& row, std::size_t position, chrome::ViewContext const& cx) {
    auto const& app = cx.app;
    auto const& r = cx.roles;
    auto const active = app.active_environment_name();
    std::string const query(platform::text::trim(app.boxes.environment_search));
    bool const is_active =
        (row.kind == Row::Kind::NoEnvironment && !active) ||
        (row.kind == Row::Kind::Named && active && platform::ascii::equals_ignoring_case(*active, row.name));
    auto mark = pui::div().w(12).flex_none();
    if (is_active) mark.child(chrome::icon("icons/check.svg", 12, r.text));
    if (row.kind == Row::Kind::Create) mark.child(chrome::icon("icons/plus.svg", 12, r.text));
    auto box = switcher_row("env-switcher-row-" + std::to_string(position),
                            app.environment_switcher.highlight == position, cx, choose(position))
                   .child(std::move(mark));
    switch (row.kind) {
        case Row::Kind::NoEnvironment: box.child(label_column("No Environment", "", r)); break;
        case Row::Kind::Named:
            box.child(label_column(row.name, environment_tiers(app, row.name), r))
                .child(switcher_delete_button("env-switcher-delete-" + std::to_string(position), cx,
                                              [name = row.name](app::VelmorApp& v, auto&) {
                                                  v.pending_delete.pending =
                                                      app::model::PendingEnvironmentDelete{name};
                                                  v.pending_delete.armed_at.reset();
                                              }));
            break;
        case Row::Kind::Create:
            box.child(label_column(query.empty() ? "Create Environment" : query, "", r));
            if (!query.empty())
                box.child(pui::div()
                              .text_size(11)
                              .text_color(r.text_placeholder)
                              .child(pui::text("Create New Environment")));
            break;
    }
    return std::move(box).into_any();
}

}  // namespace

std::string environment_tiers(app::VelmorApp const& app, std::string_view name) {
    auto const* collection = app.active_collection();
    bool const in_collection = collection && holds(collection->environments, name);
    bool const in_global = holds(app.profile.environments.environments, name);
    if (in_collection && in_global) return "Collection · Global";
    if (in_collection) return "Collection";
    if (in_global) return "Global";
    return "";
}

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
    shell.dismiss = [](app::VelmorApp& v, auto&) { close_switcher(v); };
    if (naming) return picker_shell(std::move(shell), cx, std::nullopt, std::nullopt);

    auto list = pui::div().id("env-switcher-list").flex_col().flex_grow().min_h(0.f).p(4).overflow_y_scroll();
    auto const rows = app.environment_switcher_rows();
    for (std::size_t i = 0; i < rows.size(); ++i) list.child(env_row(rows[i], i, cx));
    return picker_shell(
        std::move(shell), cx, std::move(list).into_any(),
        switcher_note("An environment applies to the collection and Global tiers together.", cx.roles));
}

}  // namespace ui::root
