// The jobs of the storage writer thread: a single-file write, a whole-profile
// save (with a task to run after it), a task run in order with the writes,
// and a flush that answers once every earlier job is done.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "app/storage/root/plan.h"
#include "platform/thread/channel.h"

namespace app::storage {
struct ProfileSnapshot;
}

namespace app::storage::coordinator {

struct WriteFileJob {
    std::filesystem::path path;
    std::string bytes;
    std::uint64_t generation = 0;
    // Owner-only for files that hold secrets (the cookie jar, stored keys).
    root::FileAccess access = root::FileAccess::shared;
};

struct SaveJob {
    std::filesystem::path root;
    // Read-only once posted; the writer drops it when done.
    std::shared_ptr<ProfileSnapshot const> snapshot;
    std::uint64_t generation = 0;
    // Runs on the writer once the save is written or skipped, while it still
    // counts as pending; a save merged into a newer one drops its own, as
    // the newer one's does the same work after the newer state.
    std::move_only_function<void()> after;
};

struct RunJob {
    std::move_only_function<void()> task;
};

struct Ack {};

struct FlushJob {
    platform::thread::Sender<Ack> ack;
};

using StorageJob = std::variant<WriteFileJob, SaveJob, RunJob, FlushJob>;

}  // namespace app::storage::coordinator
