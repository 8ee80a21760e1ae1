#include "platform/thread/release_apart.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

namespace platform::thread {
namespace {

// Says on which thread it was destroyed, once (moved-from copies say nothing).
struct Probe {
    std::promise<std::thread::id>* told = nullptr;
    std::vector<std::string> payload;
    Probe(std::promise<std::thread::id>* t, std::vector<std::string> p) : told(t), payload(std::move(p)) {}
    Probe(Probe&& o) noexcept : told(std::exchange(o.told, nullptr)), payload(std::move(o.payload)) {}
    ~Probe() {
        if (told) told->set_value(std::this_thread::get_id());
    }
};

// What is let go of apart is destroyed on another thread, once.
TEST(ReleaseApart, TheObjectGoesOnAThreadOfItsOwn) {
    std::promise<std::thread::id> told;
    auto where = told.get_future();
    release_apart(Probe(&told, std::vector<std::string>(4, std::string(1 << 20, 'x'))));
    auto const id = where.get();
    EXPECT_NE(id, std::this_thread::get_id());
}

}  // namespace
}  // namespace platform::thread
