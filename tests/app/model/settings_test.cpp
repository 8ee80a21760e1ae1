#include "app/model/settings.h"

#include <gtest/gtest.h>

namespace app::model {
namespace {

// The script memory limit a user raised in settings.json reaches the script
// runs; 0 or a missing key keeps the default.
TEST(ModelSettings, ScriptMemoryLimitComesFromTheSettings) {
    struct Case {
        char const* name;
        std::optional<std::uint32_t> stored;
        std::size_t bytes;
    } const cases[] = {
        {"raised", 2048, std::size_t{2048} << 20},
        {"lowered", 64, std::size_t{64} << 20},
        {"zero", 0, std::size_t{512} << 20},
        {"absent", std::nullopt, std::size_t{512} << 20},
    };
    for (auto const& c : cases) {
        storage::ProfileSnapshot snapshot;
        snapshot.script_memory_limit_mb = c.stored;
        auto settings = settings_from_snapshot(snapshot);
        EXPECT_EQ(script_memory_bytes(settings), c.bytes) << c.name;
        storage::ProfileSnapshot back;
        settings_into_snapshot(settings, back);
        EXPECT_EQ(back.script_memory_limit_mb, c.stored.value_or(512)) << c.name;
    }
}

}  // namespace
}  // namespace app::model
