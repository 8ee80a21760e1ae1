// The settings page's switches (`SettingsSwitchRow`): one static row per
// switch with its element id, label, description, reader and toggle, in
// tables by settings section; and the git preference step that every git
// panel switch but four ends with.
#pragma once

#include <span>
#include <string_view>

namespace app {
class VelmorApp;
}

namespace app::shell {

struct SettingsSwitchRow {
    std::string_view id;
    std::string_view label;
    std::string_view description;
    bool (*is_on)(VelmorApp const&);
    void (*toggle)(VelmorApp&);
};

// The sections' tables, in page order.
std::span<SettingsSwitchRow const> appearance_switches();
std::span<SettingsSwitchRow const> params_and_headers_switches();
std::span<SettingsSwitchRow const> request_switches();
std::span<SettingsSwitchRow const> response_switches();
std::span<SettingsSwitchRow const> git_switches();
std::span<SettingsSwitchRow const> telemetry_switches();
std::span<SettingsSwitchRow const> sync_panel_switches();
std::span<SettingsSwitchRow const> sync_schedule_switches();
std::span<SettingsSwitchRow const> sync_close_switches();

}  // namespace app::shell
