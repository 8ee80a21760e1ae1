#include "app/library/runner_link.h"

#include <mutex>

namespace app::library {

namespace {

struct OpenerCell {
    std::mutex opener_mutex;  // guards `opener`
    RunnerOpener opener;
};

OpenerCell& cell() {
    static OpenerCell c;
    return c;
}

}  // namespace

void set_runner_opener(RunnerOpener opener) {
    std::lock_guard lock(cell().opener_mutex);
    cell().opener = std::move(opener);
}

void open_runner_tab(VelmorApp& app, std::string_view collection_id,
                     std::optional<std::string_view> folder_id) {
    RunnerOpener opener;
    {
        std::lock_guard lock(cell().opener_mutex);
        opener = cell().opener;
    }
    if (opener) opener(app, collection_id, folder_id);
}

}  // namespace app::library
