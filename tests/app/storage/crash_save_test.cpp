#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/storage/tree_write/overlays.h"
#include "crash_support.h"
#include "domain/persistence/overlay.h"
#include "load_support.h"
#include "platform/records/read.h"

namespace app::storage {
namespace {

using namespace crash_testing;
using write_testing::DataRoot;
using write_testing::tree_of;

// The files a save leaves, without the manifest (its profile id is new in
// every fresh root). A request's secrets stay in the overlay after the
// request is gone, as they always have (another workspace's collection may
// hold it): of those, only the ones of requests that were loaded count.
std::map<std::string, std::string> profile_files(std::filesystem::path const& root, Views const& loaded) {
    auto files = tree_of(root);
    files.erase("profile/velmor.json");
    for (auto const* name : {"local/secrets/requests.json", "local/secrets/paths.json"}) {
        auto it = files.find(name);
        if (it == files.end()) continue;
        EXPECT_EQ(it->second.find("\"pending\""), std::string::npos) << name;
        bool const paths = std::string_view(name).ends_with("paths.json");
        std::optional<std::map<std::string, std::string>> values;
        if (paths) {
            if (auto d = platform::records::read_json<domain::persistence::DevicePathOverlay>(it->second))
                values = d->paths;
        } else if (auto d = platform::records::read_json<domain::persistence::SecretOverlay>(it->second)) {
            values = d->values;
        }
        if (!values) continue;
        std::erase_if(*values, [&](auto const& entry) {
            std::string_view key = entry.first;
            if (!key.starts_with("request/")) return false;
            key.remove_prefix(8);
            return !loaded.contains("request " + std::string(key.substr(0, key.find('.'))));
        });
        it->second =
            paths ? tree_write::device_path_overlay_text(*values) : tree_write::secret_overlay_text(*values);
    }
    return files;
}

// A save killed after each of its file operations in turn, as power lost at
// that moment would: the next load has every record whole from one of the two
// saves, none twice and none lost, without a word; and the next save leaves
// the profile exactly as a clean save of what was loaded would.
TEST(CrashSave, AKillAfterAnyFileOperationLeavesOneWholeSaveOfEveryRecord) {
    auto const before = first_save();
    auto const after = second_save();
    auto const before_views = views_of(before);
    auto const after_views = views_of(after);

    DataRoot probe(true);
    ASSERT_TRUE(saved_cleanly(probe.path(), before));
    int const operations = file_operations_of_save(probe.path(), after);
    ASSERT_GT(operations, 20) << "the second save renames, moves and removes files";

    // One more than the operations: the save that ran to its end.
    for (int n = 1; n <= operations + 1; ++n) {
        DataRoot root(true);
        ASSERT_TRUE(saved_cleanly(root.path(), before)) << n;
        if (n <= operations)
            ASSERT_TRUE(killed_at(root.path(), after, n)) << n;
        else
            ASSERT_TRUE(saved_cleanly(root.path(), after));

        tree_read::LoadErrors errors;
        auto const loaded = load_testing::load_for_save(root.path(), errors);
        EXPECT_TRUE(errors.empty()) << "kill after operation " << n << ": " << errors.front().message;
        for (auto const& fault : faults(views_of(loaded), before_views, after_views))
            ADD_FAILURE() << "kill after operation " << n << ": " << fault;
        if (n > operations) {
            EXPECT_EQ(views_of(loaded), after_views);
        }

        ASSERT_TRUE(saved_cleanly(root.path(), loaded)) << n;
        DataRoot clean(true);
        ASSERT_TRUE(saved_cleanly(clean.path(), loaded)) << n;
        auto const loaded_views = views_of(loaded);
        EXPECT_EQ(profile_files(root.path(), loaded_views), profile_files(clean.path(), loaded_views))
            << "next save after kill " << n;
        if (HasFailure()) break;
    }
}

}  // namespace
}  // namespace app::storage
