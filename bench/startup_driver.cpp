// The GL driver's own start, with nothing of velmor's in it: SDL and the
// display start while a thread beside them loads the driver's libraries (as
// velmor's start does), then a GL 3.3 core context on a hidden window, a
// 1040 by 720 window shown and one clear of it swapped. It links only SDL,
// libepoxy and Xlib (and takes velmor's shader sources from their header). The start-up bench runs it beside
// build/velmor, under the same display and shader cache, so that its figures show the driver's share of
// velmor's first frame; its marks go where VELMOR_STARTUP_TRACE names, in the start-up trace's form, and it
// runs until SIGTERM. Run alone, it prints them and ends after the frame. With --programs the frame also
// links velmor's GL programs and draws each once, as velmor's first frame
// has the driver compile them.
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
#include <string_view>
#include <thread>
#include <vector>

#include "platform/ui/gl/shaders.h"
#include "platform/ui/sdl/gl_attributes.h"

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

namespace sh = platform::ui::gl::shaders;

unsigned program(char const* vs, char const* fs) {
    unsigned p = glCreateProgram();
    for (auto [type, src] : {std::pair{GL_VERTEX_SHADER, vs}, {GL_FRAGMENT_SHADER, fs}}) {
        unsigned s = glCreateShader(type);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        glAttachShader(p, s);
        glDeleteShader(s);
    }
    glLinkProgram(p);
    return p;
}

// Each of velmor's programs drawn once as its first frame draws them (one
// instance of four vertices, every input a float vector, blended onto the
// frame, the atlas of one or four channels bound), with nothing in the
// instance, so that the driver compiles what those draws need and covers no
// pixel. A software driver compiles on the first draw, not at the link.
void draw_programs_once(int width, int height) {
    struct Kind {
        char const *vs, *fs;
        int channels;  // of the atlas bound, 0 for none
    };
    Kind const kinds[] = {
        {sh::kSolidVertex, sh::kSolidFragment, 0},   {sh::kQuadVertex, sh::kQuadFragment, 0},
        {sh::kQuadVertex, sh::kRectFragment, 0},     {sh::kGlyphVertex, sh::kGlyphFragment, 1},
        {sh::kSpriteVertex, sh::kSpriteFragment, 1}, {sh::kSpriteVertex, sh::kSpriteFragment, 4}};
    std::vector<unsigned> programs;
    for (auto const& k : kinds) programs.push_back(program(k.vs, k.fs));
    // The renderer also links the path program before its first frame.
    programs.push_back(program(sh::kPathVertex, sh::kPathFragment));
    glFinish();
    mark("programs linked");
    unsigned vao = 0, vbo = 0, textures[2] = {0, 0};
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    std::vector<float> const zeros(64, 0.0f);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(zeros.size() * sizeof(float)), zeros.data(),
                 GL_STATIC_DRAW);
    glGenTextures(2, textures);
    for (int i = 0; i < 2; ++i) {
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, i == 0 ? GL_R8 : GL_RGBA8, 256, 256, 0, i == 0 ? GL_RED : GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        unsigned const p = programs[i];
        glUseProgram(p);
        glUniform2f(glGetUniformLocation(p, "u_viewport"), static_cast<float>(width),
                    static_cast<float>(height));
        if (kinds[i].channels) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, textures[kinds[i].channels == 1 ? 0 : 1]);
            glUniform1i(glGetUniformLocation(p, "u_texture"), 0);
            glUniform2f(glGetUniformLocation(p, "u_atlas"), 256, 256);
        }
        int inputs = 0;
        glGetProgramiv(p, GL_ACTIVE_ATTRIBUTES, &inputs);
        std::vector<int> used;
        for (int a = 0; a < inputs; ++a) {
            char name[64];
            GLint size = 0;
            GLenum type = 0;
            glGetActiveAttrib(p, static_cast<unsigned>(a), sizeof name, nullptr, &size, &type, name);
            int const at = glGetAttribLocation(p, name);
            if (at < 0) continue;
            int const n = type == GL_FLOAT ? 1 : type == GL_FLOAT_VEC2 ? 2 : type == GL_FLOAT_VEC3 ? 3 : 4;
            glEnableVertexAttribArray(static_cast<unsigned>(at));
            glVertexAttribPointer(static_cast<unsigned>(at), n, GL_FLOAT, GL_FALSE, 0, nullptr);
            glVertexAttribDivisor(static_cast<unsigned>(at), 1);
            used.push_back(at);
        }
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, 1);
        for (int at : used) glDisableVertexAttribArray(static_cast<unsigned>(at));
    }
    glFinish();
    mark("programs drawn");
}

}  // namespace

int main(int argc, char** argv) {
    bool const with_programs = argc > 1 && std::string_view(argv[1]) == "--programs";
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
    platform::ui::sdl::set_gl_attributes();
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
    if (with_programs) draw_programs_once(fw, fh);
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
