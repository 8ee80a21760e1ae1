// Files dragged onto a window from outside, as a file manager drags them:
// the XDND protocol (version 5) spoken from a window of this connection's
// own, with the paths offered as "text/uri-list". A drag is taken a step at
// a time, so that the test can turn the application's loop between steps
// on the same thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/geometry.h"

namespace real_input {

class XdndDrag {
public:
    // Starts the drag over `target` (an X window) with the pointer at `at`
    // in its coordinates; false when the target takes no drops.
    static std::unique_ptr<XdndDrag> start(unsigned long target, platform::ui::Point at,
                                           std::vector<std::string> paths);
    ~XdndDrag();
    XdndDrag(XdndDrag const&) = delete;
    XdndDrag& operator=(XdndDrag const&) = delete;

    // Answers what the target asked since the last step (its status, the
    // request for the data) and drops once the target accepted; true once
    // the target said it has finished with the drop.
    bool step();
    bool accepted() const { return accepted_; }

private:
    XdndDrag() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool accepted_ = false;
    bool dropped_ = false;
    bool finished_ = false;
};

}  // namespace real_input
