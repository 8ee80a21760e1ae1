// The construction of `VelmorApp` from the start-up state (`build_app`), in
// the fixed order of its steps, and the steps that decide something of their
// own: the tab counter, the sample request, the workspace choice, the layout
// defaults and the restore of the stored environment keys.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/model/request_tab.h"
#include "app/startup/startup_state.h"
#include "app/velmor_app.h"
#include "domain/sync/env_key.h"

#include "platform/ui/app.h"

namespace app::startup {

inline constexpr std::string_view kDefaultWorkspaceName = "Default";

// One more than the largest n of the ids "request-tab-<n>" (an optional
// "+", decimal, no overflow); 1 when no id counts.
std::uint64_t request_tab_counter(std::span<model::RequestTab const> tabs);

// The local session's workspace when it is listed, else the stored one when
// it is listed, else the first.
std::optional<std::string> choose_active_workspace(std::span<storage::WorkspaceSummary const> workspaces,
                                                   std::optional<std::string> const& local_active,
                                                   std::optional<std::string> const& stored_active);

// The stored layout with defaults for what the documents lacked, lower bounds
// and rounding; the sidebar view falls back to the project view when the
// session names a project collection, else to history.
model::Layout layout_from_snapshot(storage::ProfileSnapshot const& snapshot);

// "local/sync-env-keys.json" under the data root.
std::filesystem::path env_keys_path(std::filesystem::path const& data_root);

// The stored keys of the file's text under this user's protection (see
// git_sync::restore_env_keys).
std::map<std::string, domain::sync::EnvKey> restore_env_keys(std::string_view text);

// Milliseconds since the Unix epoch, for the id of a workspace made here.
using UnixClock = std::uint64_t (*)();
std::uint64_t system_unix_ms();

// Also binds the window's keys and starts the keymap file's watch task.
VelmorApp build_app(StartupState state, AppEnvironment environment, platform::ui::Context<VelmorApp>& cx,
                    UnixClock now_ms = system_unix_ms);

}  // namespace app::startup
