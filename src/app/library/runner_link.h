// How the sidebar's run buttons and the folder menu's Run open a runner
// tab for a collection or one of its folders.
#pragma once

#include <optional>
#include <string_view>

#include "app/velmor_app.h"

namespace app::library {

void open_runner_tab(VelmorApp& app, std::string_view collection_id,
                     std::optional<std::string_view> folder_id);

}  // namespace app::library
