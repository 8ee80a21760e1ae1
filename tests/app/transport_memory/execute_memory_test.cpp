#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "child_peak.h"

namespace app::transport {
namespace {

using testing::kMiB;

constexpr std::uint64_t kBodyBytes = 100 * kMiB;
// What a body may cost beyond its own size: one block of the reader and the
// small buffers of the exchange. Holding it twice would be 100 MiB more.
constexpr std::uint64_t kAllowedOverBody = 48 * kMiB;

TEST(ExecuteMemory, ABodyIsHeldOnceWithOrWithoutADeclaredLength) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps freed blocks resident, so peaks say nothing here";
#endif
    struct Case {
        char const* name;
        bool chunked;
    } const cases[] = {{"declared length", false}, {"chunked", true}};
    for (auto const& c : cases) {
        std::unique_ptr<testing::ScriptedPeer> peer;
        testing::ChildFigures const f = testing::measure_in_child([&] {
            peer = testing::large_body_peer(kBodyBytes, c.chunked);
            return peer->url("/big");
        });
        ASSERT_TRUE(f.ran) << c.name;
        EXPECT_FALSE(f.failed) << c.name;
        EXPECT_EQ(f.size, kBodyBytes) << c.name;
        EXPECT_TRUE(f.held_once) << c.name;
        EXPECT_LE(f.peak_growth, kBodyBytes + kAllowedOverBody)
            << c.name << ": peak grew by " << f.peak_growth / kMiB << " MiB";
        EXPECT_GE(f.peak_growth, kBodyBytes) << c.name << ": the measure sees the body";
    }
}

}  // namespace
}  // namespace app::transport
