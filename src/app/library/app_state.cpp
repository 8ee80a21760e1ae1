#include "app/library/app_state.h"

#include <map>
#include <memory>
#include <mutex>

namespace app::library {

namespace {

struct Entry {
    std::weak_ptr<ViewServices> owner;
    std::unique_ptr<LibraryState> state;
};

struct Table {
    std::mutex table_mutex;  // "library states": guards `entries`
    std::map<ViewServices const*, Entry> entries;
};

Table& table() {
    static Table t;
    return t;
}

}  // namespace

LibraryState& library_state(VelmorApp const& app) {
    auto& t = table();
    std::lock_guard lock(t.table_mutex);
    // Entries of applications that are gone, whose address may come back.
    std::erase_if(t.entries, [](auto const& e) { return e.second.owner.expired(); });
    auto* key = app.services.get();
    auto& entry = t.entries[key];
    if (!entry.state) {
        entry.owner = app.services;
        entry.state = std::make_unique<LibraryState>();
    }
    return *entry.state;
}

}  // namespace app::library
