/*
 * Passes the library's call for a runner tab on to the runner module unchanged.
 */
#include "app/library/runner_link.h"
#include "app/runner/runner_ops.h"

namespace app::library {

void open_runner_tab(VelmorApp& app, std::string_view collection_id,
                     std::optional<std::string_view> folder_id) {
    runner::open_runner_tab(app, collection_id, folder_id);
}

}  // namespace app::library
