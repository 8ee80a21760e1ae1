// A window manager of the test's own that is slow to answer, as one still
// starting or too busy is: it takes the map requests of the screen's windows
// and holds each back until let go, then maps windows as they ask and grants
// every move, resize and restack asked of them. It notes which windows asked
// to become the active one. Works on a connection and a thread of its own.
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace real_input {

class HeldMapManager {
public:
    // On the display DISPLAY names; none, with the reason, without a server
    // or with another window manager on it. A window held for `limit` is
    // mapped all the same, so that a program waiting on the map cannot hang
    // the test, and that is noted.
    static std::unique_ptr<HeldMapManager> start(std::chrono::milliseconds limit, std::string& why);
    ~HeldMapManager();
    HeldMapManager(HeldMapManager const&) = delete;
    HeldMapManager& operator=(HeldMapManager const&) = delete;

    // Windows whose map is held now.
    std::size_t held() const;
    // Whether a window was mapped only because it had been held for the limit.
    bool waited_out() const;
    // Maps the held windows, and from now on each window as it asks.
    void let_go();
    // Whether the window asked to become the active one (_NET_ACTIVE_WINDOW).
    bool asked_to_activate(unsigned long window) const;

private:
    HeldMapManager() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace real_input
