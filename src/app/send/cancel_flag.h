// The cancel flag of one send (`CancelFlag`): a boolean shared between the UI
// thread, which sets it, and the tasks of the send, which read it. Made
// clear, only ever set, never reset.
#pragma once

#include <atomic>
#include <memory>

namespace app::send {

class CancelFlag {
public:
    CancelFlag() : flag_(std::make_shared<std::atomic<bool>>(false)) {}

    // Copies share the one boolean.
    void set() const { flag_->store(true, std::memory_order_release); }
    bool is_set() const { return flag_->load(std::memory_order_acquire); }
    // The boolean itself, for a transfer to stop on (an HTTP stop flag).
    std::shared_ptr<std::atomic<bool> const> shared() const { return flag_; }

private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

}  // namespace app::send
