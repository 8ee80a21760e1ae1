// The environment switcher (`EnvironmentSwitcher`: open, naming a new
// environment, the highlighted row and the list's scroll) and its rows
// (`EnvironmentRow`). Its query is the `EnvironmentSearch` field's text.
#pragma once

#include <cstddef>
#include <string>

#include "platform/ui/list.h"

namespace app::model {

struct EnvironmentRow {
    enum class Kind : std::uint8_t { NoEnvironment, Named, Create };
    Kind kind = Kind::NoEnvironment;
    // For Named.
    std::string name;

    static EnvironmentRow named(std::string name) { return {Kind::Named, std::move(name)}; }
    bool operator==(EnvironmentRow const&) const = default;
};

struct EnvironmentSwitcher {
    bool open = false;
    // Create was chosen with an empty query; the query is the new name.
    bool naming = false;
    std::size_t highlight = 0;
    platform::ui::UniformListScrollHandle scroll;
};

}  // namespace app::model
