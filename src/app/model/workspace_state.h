// What `VelmorApp` keeps about workspace switching (`WorkspaceSwitch`: the
// loading flag, the switch generation, the target's name for the overlay,
// the sync panel's workspace choice), the workspace switcher
// (`WorkspaceSwitcher`, its rows `WorkspacePickerEntry`), and the deletion
// waiting for confirmation (`PendingDelete`) with the instant Enter armed it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "platform/ui/dispatcher.h"
#include "platform/ui/list.h"

namespace app::model {

struct WorkspaceSwitch {
    // An asynchronous switch is reading the other workspace.
    bool loading = false;
    std::uint64_t generation = 0;
    // The root view shows "Switching to <name>" while it is set.
    std::optional<std::string> switching_name;
    // The workspace chosen in the sync panel's selector.
    std::optional<std::string> sync_workspace;
};

struct WorkspacePickerEntry {
    enum class Kind : std::uint8_t { Existing, Create };
    Kind kind = Kind::Create;
    // An index into the workspace list, for Existing.
    std::size_t index = 0;

    static WorkspacePickerEntry existing(std::size_t i) { return {Kind::Existing, i}; }
    static WorkspacePickerEntry create() { return {Kind::Create, 0}; }
    bool operator==(WorkspacePickerEntry const&) const = default;
};

struct WorkspaceSwitcher {
    bool open = false;
    // The switcher asks for the name of a new workspace.
    bool naming = false;
    std::size_t highlight = 0;
    platform::ui::UniformListScrollHandle scroll;
};

struct PendingWorkspaceDelete {
    std::string id;
    std::string name;
    bool operator==(PendingWorkspaceDelete const&) const = default;
};

struct PendingEnvironmentDelete {
    std::string name;
    bool operator==(PendingEnvironmentDelete const&) const = default;
};

// None, a workspace or an environment.
using PendingDelete = std::variant<std::monostate, PendingWorkspaceDelete, PendingEnvironmentDelete>;

struct DeleteConfirmation {
    PendingDelete pending;
    // When Enter armed the press-again confirmation, on the dispatcher's clock.
    std::optional<platform::ui::Duration> armed_at;

    bool present() const { return !std::holds_alternative<std::monostate>(pending); }
};

}  // namespace app::model
