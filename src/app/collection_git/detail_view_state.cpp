#include "app/collection_git/detail_view_state.h"

#include <map>
#include <memory>

#include "app/velmor_app.h"

namespace app::collection_git {

namespace {

struct Entry {
    std::weak_ptr<ViewServices> owner;
    DetailViewState state;
};

}  // namespace

DetailViewState& detail_view_state(VelmorApp const& app) {
    // Keyed by the application's services, which live as long as it does.
    static std::map<ViewServices const*, Entry> entries;
    std::erase_if(entries, [](auto const& e) { return e.second.owner.expired(); });
    auto& entry = entries[app.services.get()];
    if (entry.owner.expired()) entry = Entry{app.services, {}};
    return entry.state;
}

}  // namespace app::collection_git
