/*
 * Keeps a table from action names to builders, filled by add and add_info, from which build makes
 * an action out of its name and JSON arguments.
 */
#include "platform/ui/action.h"

namespace platform::ui {

Result<Unbind> Unbind::from_json(json::Value const& args) {
    if (args.kind() != json::Kind::String) return fail("ui::Unbind needs the name of an action");
    return Unbind{std::string(args.as_string())};
}

ActionRegistry::ActionRegistry() {
    add<NoAction>();
    add<Unbind>();
}

ActionRegistry& ActionRegistry::global() {
    // Built on first use, so static objects in other source files can register in whatever order
    // they are initialized.
    static ActionRegistry registry;
    return registry;
}

void ActionRegistry::add_info(ActionInfo info) {
    std::string name = info.name;
    // A name registered twice keeps the later entry.
    by_name_.insert_or_assign(std::move(name), std::move(info));
}

ActionInfo const* ActionRegistry::find(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : &it->second;
}

ActionInfo const* ActionRegistry::find(std::type_index type) const {
    // Walks the whole table in name order, so a type registered under two names yields the
    // alphabetically first.
    for (auto const& [_, info] : by_name_)
        if (info.type == type) return &info;
    return nullptr;
}

Result<AnyAction> ActionRegistry::build(std::string_view name, json::Value const& args) const {
    auto const* info = find(name);
    if (!info) return fail(std::string(kUnknownAction) + std::string(name));
    return info->build(args);
}

std::vector<std::string> ActionRegistry::names() const {
    std::vector<std::string> out;
    for (auto const& [n, _] : by_name_) out.push_back(n);
    return out;
}

}  // namespace platform::ui
