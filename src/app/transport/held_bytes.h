// The bytes of a streamed transfer that someone still holds (`HeldBytes`):
// each read sent carries its share of one shared count until whoever has it
// lets go. The transfer waits while the count is at its bound, so the bytes
// in flight are bounded once, whether they wait in the channel or beside the
// text shown.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>

namespace app::transport {

using HeldCount = std::shared_ptr<std::atomic<std::size_t>>;

class HeldBytes {
public:
    HeldBytes() = default;
    HeldBytes(HeldCount count, std::size_t n) : count_(std::move(count)), n_(n) {
        if (count_) count_->fetch_add(n_, std::memory_order_relaxed);
    }
    HeldBytes(HeldBytes&& o) noexcept : count_(std::move(o.count_)), n_(std::exchange(o.n_, 0)) {}
    HeldBytes& operator=(HeldBytes&& o) noexcept {
        if (this != &o) {
            release();
            count_ = std::move(o.count_);
            n_ = std::exchange(o.n_, 0);
        }
        return *this;
    }
    HeldBytes(HeldBytes const&) = delete;
    HeldBytes& operator=(HeldBytes const&) = delete;
    ~HeldBytes() { release(); }

private:
    void release() {
        if (count_) count_->fetch_sub(n_, std::memory_order_release);
        count_.reset();
        n_ = 0;
    }

    HeldCount count_;
    std::size_t n_ = 0;
};

}  // namespace app::transport
