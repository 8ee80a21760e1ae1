// An application that saves a fixed state and nothing else: no linked
// folder events, no task after the save.
#pragma once

#include "app/storage/coordinator/save_app_state.h"

namespace app::storage::coordinator::save_testing {

class FixedSaveSource : public AppSaveSource {
public:
    SaveCounters counters;
    ProfileSnapshot state;
    SaveCounters& save_counters() override { return counters; }
    std::vector<std::string> linked_collection_ids() const override { return {}; }
    void suppress_linked_events(std::string_view) override {}
    std::move_only_function<void()> after_save_task() override { return {}; }
    ProfileSnapshot snapshot_for_save() const override { return state; }
};

}  // namespace app::storage::coordinator::save_testing
