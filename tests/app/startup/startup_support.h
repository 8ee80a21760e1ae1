// Shared pieces of the start-up tests: temporary data roots filled with
// hand-written profile documents and collections, a storage writer that
// records or really writes, and `VelmorApp` built over them in a test app.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/startup/build_app.h"
#include "app/startup/loader.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/load_support.h"
#include "app/storage/root/paths.h"
#include "app/velmor_app.h"
#include "platform/ui/harness.h"

namespace app::startup::testing {

namespace fs = std::filesystem;
using storage::load_testing::put_file;
using storage::load_testing::TempDir;

// "<workspace folder>/collections/<folder>/opencollection.yml" of a profile
// collection with its id, order and name line.
inline void put_profile_collection(fs::path const& root, std::string const& workspace_id,
                                   std::string const& folder, std::string const& id, long order,
                                   std::string const& info = "info:\n  name: Name\n") {
    put_file(storage::root::collections_dir(root, workspace_id) / folder / "opencollection.yml",
             info + "extensions:\n  velmor:\n    id: " + id + "\n    order: " + std::to_string(order) + "\n");
}

// A profile with one workspace "w1" named "W" and, when `local`, a local
// session that names it.
inline void put_profile(fs::path const& root, bool local = true, std::string const& linked = "") {
    storage::load_testing::put_manifest(root);
    storage::load_testing::put_workspace(root, "work--w1", "w1", 1000, 1, linked);
    if (local) storage::load_testing::put_local_session(root, "w1");
}

// A writer that really writes the profile under the root.
inline std::unique_ptr<storage::coordinator::StorageWriter> real_writer() {
    return std::move(*storage::coordinator::StorageWriter::start(
        storage::coordinator::profile_writer_actions(), "velmor-test-w"));
}

// A writer that only counts the saves it is given.
struct CountingWriter {
    std::mutex count_mutex;
    int saves = 0;
    std::unique_ptr<storage::coordinator::StorageWriter> writer;

    CountingWriter() {
        storage::coordinator::WriterActions a;
        a.save = [this](fs::path const&, storage::ProfileSnapshot const&) -> platform::Result<void> {
            std::lock_guard lock(count_mutex);
            ++saves;
            return {};
        };
        a.write_file = [](fs::path const&, std::string_view,
                          storage::root::FileAccess) -> platform::Result<void> { return {}; };
        writer = std::move(*storage::coordinator::StorageWriter::start(std::move(a), "velmor-test-c"));
    }
    int count() {
        writer->flush();
        std::lock_guard lock(count_mutex);
        return saves;
    }
};

inline AppEnvironment environment(fs::path const& root, storage::coordinator::StorageWriter& writer) {
    AppEnvironment env;
    env.data_root = root;
    env.writer = &writer;
    // The test dispatcher runs on one thread; changes are sent by hand.
    env.watch_files = false;
    return env;
}

// The loader over the root, with no theme folders.
inline StartupState load_state(fs::path const& root) {
    LoaderOptions o;
    o.data_root = root;
    return run_startup_loader(o);
}

inline std::uint64_t fixed_unix_ms() { return 1700000000123; }

// `VelmorApp` as an entity of the test app.
inline platform::ui::Entity<VelmorApp> make_app(platform::ui::TestApp& t, StartupState state,
                                                AppEnvironment env) {
    return t.app->create<VelmorApp>([&](platform::ui::Context<VelmorApp>& cx) {
        return build_app(std::move(state), std::move(env), cx, fixed_unix_ms);
    });
}

}  // namespace app::startup::testing
