// Loads the GL driver on a thread of its own while SDL starts. The first GLX
// call on a display loads the driver's libraries, which for a software one
// (and the compiler it brings) takes longer than all of SDL's own set-up;
// done meanwhile on a private display connection, the UI thread's own GLX
// set-up then finds the libraries in memory.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::ui::sdl {

class DriverPreload {
public:
    // Starts the thread; none when there is no thread to be had. Call before
    // any other use of Xlib in the process.
    static std::unique_ptr<DriverPreload> start();
    // Lets the thread close its connection, which unloads nothing once the
    // UI thread's context holds the driver.
    void release();
    // Joins the thread (released first if it was not).
    ~DriverPreload();

    DriverPreload(DriverPreload const&) = delete;
    DriverPreload& operator=(DriverPreload const&) = delete;

private:
    DriverPreload() = default;
    void run();

    std::mutex release_mutex_;  // guards released_
    std::condition_variable release_cv_;
    bool released_ = false;
    std::thread thread_;
};

}  // namespace platform::ui::sdl
