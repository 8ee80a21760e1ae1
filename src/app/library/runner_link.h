// How the sidebar's run buttons and the folder menu's Run reach the
// collection runner: the runner installs its opener at start-up; until one
// is installed a run press does nothing.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "app/velmor_app.h"

namespace app::library {

using RunnerOpener = std::function<void(VelmorApp&, std::string_view collection_id,
                                        std::optional<std::string_view> folder_id)>;

void set_runner_opener(RunnerOpener opener);
void open_runner_tab(VelmorApp& app, std::string_view collection_id,
                     std::optional<std::string_view> folder_id);

}  // namespace app::library
