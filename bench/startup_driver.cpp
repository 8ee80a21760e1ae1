// The GL driver's own start, with nothing of velmor's in it: SDL and the
// display start while a thread beside them loads the driver's libraries (as
// velmor's start does), then a GL 3.3 core context on a hidden window, a
// 1040 by 720 window shown and one clear of it swapped. It links only SDL,
// libepoxy and Xlib. The start-up bench runs it beside build/velmor, under
// the same display and shader cache, so that its figures show the driver's
// share of velmor's first frame; its marks go where VELMOR_STARTUP_TRACE
// names, in the start-up trace's form, and it runs until SIGTERM. Run alone,
// it prints them and ends after the frame.
#include <fcntl.h>
#include <unistd.h>

#include <SDL.h>
#include <X11/Xlib.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point g_start;

void mark(char const* label) {
    double const ms = std::chrono::duration<double, std::milli>(Clock::now() - g_start).count();
    char line[96];
    int const n = std::snprintf(line, sizeof line, "[startup] %-24s %7.1f ms\n", label, ms);
    char const* target = std::getenv("VELMOR_STARTUP_TRACE");
    if (!target) {
        std::fputs(line, stdout);
        return;
    }
    int fd = ::open(target, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    (void)!::write(fd, line, static_cast<std::size_t>(n));
    ::close(fd);
}

// The driver's libraries loaded on a private connection; it stays open
// until the context holds them, or closing it would unload them.
class Preload {
public:
    Preload() {
        thread_ = std::thread([this] {
            ::Display* d = XOpenDisplay(nullptr);
            int count = 0;
            if (d)
                if (GLXFBConfig* configs = glXGetFBConfigs(d, DefaultScreen(d), &count)) XFree(configs);
            mark("driver loaded");
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [this] { return released_; });
            if (d) XCloseDisplay(d);
        });
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        cv_.notify_all();
    }
    ~Preload() {
        release();
        thread_.join();
    }

private:
    std::mutex mutex_;  // guards released_
    std::condition_variable cv_;
    bool released_ = false;
    std::thread thread_;
};

}  // namespace

int main(int, char**) {
    g_start = Clock::now();
    if (!std::getenv("DISPLAY")) {
        std::fputs("startup_driver: no DISPLAY; run it on a display (the start-up bench does)\n", stderr);
        return 1;
    }
    if (!XInitThreads()) return 1;
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    Preload preload;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "startup_driver: %s\n", SDL_GetError());
        return 1;
    }
    mark("sdl started");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_Window* hidden = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext gl = hidden ? SDL_GL_CreateContext(hidden) : nullptr;
    if (!gl) {
        std::fprintf(stderr, "startup_driver: %s\n", SDL_GetError());
        return 1;
    }
    preload.release();
    SDL_GL_SetSwapInterval(0);
    mark("context made");
    SDL_Window* w = SDL_CreateWindow("Velmor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1040, 720,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN |
                                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_BORDERLESS);
    if (!w || SDL_GL_MakeCurrent(w, gl) != 0) {
        std::fprintf(stderr, "startup_driver: %s\n", SDL_GetError());
        return 1;
    }
    SDL_ShowWindow(w);
    mark("window opened");
    int fw = 0, fh = 0;
    SDL_GL_GetDrawableSize(w, &fw, &fh);
    glViewport(0, 0, fw, fh);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(w);
    mark("first frame shown");
    // SDL turns SIGTERM into a quit event.
    bool const alone = !std::getenv("VELMOR_STARTUP_TRACE");
    SDL_Event e;
    while (!alone && SDL_WaitEvent(&e))
        if (e.type == SDL_QUIT) break;
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(w);
    SDL_DestroyWindow(hidden);
    SDL_Quit();
    return 0;
}
