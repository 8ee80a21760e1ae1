// One row of the pending sync changes preview (`PendingChange`) with the
// settings differences it may carry; computed by profile sync, kept by the
// application and drawn by the sync views.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace domain::sync {

enum class PendingChangeKind : std::uint8_t { added = 0, modified = 1, deleted = 2 };

struct SettingChange {
    std::string key;
    std::optional<std::string> remote;
    std::optional<std::string> local;

    bool operator==(SettingChange const&) const = default;
};

struct PendingChange {
    std::vector<SettingChange> settings;
    std::optional<std::string> id;
    std::optional<std::string> label;
    std::optional<std::string> collection;
    std::string_view category;
    PendingChangeKind kind = PendingChangeKind::added;

    bool operator==(PendingChange const&) const = default;
};

}  // namespace domain::sync
