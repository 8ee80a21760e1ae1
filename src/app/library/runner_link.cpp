#include "app/library/runner_link.h"

namespace app::library {

void open_runner_tab(VelmorApp& app, std::string_view collection_id,
                     std::optional<std::string_view> folder_id) {
    app.open_runner_tab(collection_id, folder_id);
}

}  // namespace app::library
