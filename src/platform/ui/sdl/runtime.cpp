#include "platform/ui/sdl/runtime.h"
#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/memory/idle_release.h"
#include "platform/process/process.h"

namespace platform::ui::sdl {

namespace {

constexpr float kWheelStep = 40;  // pixels per wheel notch
constexpr Duration kAnimationFrame = std::chrono::milliseconds(16);
// After this long without input the UI thread gives back the pages its work
// left free (the start-up's, a closed view's), once per quiet spell.
constexpr Duration kIdleRelease = std::chrono::seconds(1);
// Glyphs rasterised ahead in a quiet turn: a fraction of a millisecond,
// so that input arriving meanwhile hardly waits.
constexpr std::size_t kVariantsPerTurn = 16;

std::optional<MouseButton> button_from_sdl(std::uint8_t b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return MouseButton::Left;
        case SDL_BUTTON_RIGHT: return MouseButton::Right;
        case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
        case SDL_BUTTON_X1: return MouseButton::Back;
        case SDL_BUTTON_X2: return MouseButton::Forward;
    }
    return std::nullopt;
}

std::optional<MouseButton> pressed_from_state(std::uint32_t state) {
    if (state & SDL_BUTTON_LMASK) return MouseButton::Left;
    if (state & SDL_BUTTON_RMASK) return MouseButton::Right;
    if (state & SDL_BUTTON_MMASK) return MouseButton::Middle;
    return std::nullopt;
}

// Where the first `chars` code points of `text` end, in bytes and in UTF-16
// units.
struct Span16 {
    std::size_t bytes = 0, units = 0;
};
Span16 code_points(std::string_view text, int chars) {
    Span16 out;
    for (int n = 0; n < chars && out.bytes < text.size(); ++n) {
        auto c = static_cast<unsigned char>(text[out.bytes]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        out.units += len == 4 ? 2 : 1;
        out.bytes = std::min(text.size(), out.bytes + len);
    }
    return out;
}

}  // namespace

Result<std::unique_ptr<Runtime>> Runtime::create(std::shared_ptr<AssetSource> assets,
                                                 std::unique_ptr<DriverPreload> preload) {
    auto platform = SdlPlatform::create(std::move(preload));
    if (!platform) return fail(platform.error().message);
    std::unique_ptr<Runtime> r(new Runtime());
    r->platform_ = std::move(*platform);
    r->dispatcher_ = std::make_shared<SdlDispatcher>();
    r->platform_->set_dispatcher(r->dispatcher_);
    r->text_system_ = std::make_shared<fonts::FontTextSystem>();
    r->assets_ = assets ? std::move(assets) : std::make_shared<MemoryAssets>();
    r->drop_points_ = std::make_unique<DropPoints>();
    return r;
}

Runtime::~Runtime() {
    // GL objects go while the context still exists.
    platform_->make_context_current();
    renderer_.reset();
}

bool Runtime::ensure_renderer(SdlWindow* w) {
    if (w)
        SDL_GL_MakeCurrent(w->sdl(), platform_->gl_context());
    else
        platform_->make_context_current();
    if (renderer_) return true;
    auto r = gl::Renderer::create(*text_system_, *assets_);
    if (!r) {
        SDL_Log("velmor: the renderer could not start: %s", r.error().message.c_str());
        return false;
    }
    renderer_ = std::move(*r);
    // The start-up's work queued behind the first frame (the collections
    // shown) need not wait for programs that frame does not use.
    if (w) renderer_->warm_up_later();
    return true;
}

// Once a turn leaves nothing queued, the programs the first frames did not
// need are compiled (they draw nothing), then the glyphs shown are
// rasterised at their other subpixel offsets a few at a time, so that a
// resize's frame finds them. Whether a part was done and more is owed.
bool Runtime::warm_up_when_quiet(App& app) {
    if (!renderer_ || !(renderer_->warm_up_owed() || renderer_->variants_owed()) || animating_ ||
        SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
        return false;
    if (auto t = dispatcher_->next_timer_in(); t && *t <= Duration{0}) return false;
    for (Window* w : app.windows()) {
        auto* sw = dynamic_cast<SdlWindow*>(&w->platform_window());
        if (!sw || sw->closed()) continue;
        SDL_GL_MakeCurrent(sw->sdl(), platform_->gl_context());
        if (!renderer_->finish_warm_up(w->viewport_size(), sw->scale_factor()))
            renderer_->rasterize_owed_variants(kVariantsPerTurn);
        return renderer_->variants_owed();
    }
    return false;
}

namespace {

bool t_x_failed = false;
int note_x_error(::Display*, XErrorEvent*) {
    t_x_failed = true;
    return 0;
}

// Copies `r` (pixels, top row first) of the back buffer to the window;
// false when the display refused (the window changed size under it).
bool copy_to_window(::Display* display, GLXDrawable drawable, Bounds r, int height) {
    t_x_failed = false;
    auto* before = XSetErrorHandler(note_x_error);
    // GL counts rows from the bottom.
    glXCopySubBufferMESA(display, drawable, static_cast<int>(r.left()), height - static_cast<int>(r.bottom()),
                         static_cast<int>(r.size.width), static_cast<int>(r.size.height));
    XSync(display, False);
    XSetErrorHandler(before);
    return !t_x_failed;
}

}  // namespace

// Where the display lets a part of the back buffer be copied to the window
// (GLX_MESA_copy_sub_buffer), the back buffer is not swapped: it keeps the
// last frame, and a frame draws only what changed onto it and copies that
// part. Elsewhere, and on the first frame of a new window size, frames are
// drawn whole and swapped: until a swap the back buffer keeps its old size,
// so a part copied at the new size would land shifted and leave the rest
// stale.
void Runtime::put_on_screen(Window& w, SdlWindow& sw, bool uncovered) {
    ::Display* display = glXGetCurrentDisplay();
    GLXDrawable drawable = glXGetCurrentDrawable();
    if (!copy_sub_buffer_)
        copy_sub_buffer_ =
            display && epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer");
    auto& keep = kept_[&sw];
    if (!keep) keep = std::make_unique<gl::RetainedFrame>();
    int fw = 0, fh = 0;
    SDL_GL_GetDrawableSize(sw.sdl(), &fw, &fh);
    Size const size = w.viewport_size();
    float const scale = sw.scale_factor();
    bool const resized = std::exchange(shown_size_[&sw], std::pair{fw, fh}) != std::pair{fw, fh};
    // After copies, a frame of a new size would be drawn into the driver's
    // back buffer of the old one, shifted: it has the size taken anew first.
    auto& buffer = buffer_size_[&sw];
    auto t = FramePhases::Clock::now();
    // The time from `t` to now, added to `phase`.
    auto lap = [&t](FramePhases::Clock::duration& phase) {
        auto const now = FramePhases::Clock::now();
        phase += now - std::exchange(t, now);
    };
    if (buffer && *buffer != std::pair{fw, fh}) {
        retake_size(sw);
        lap(phases_.new_buffer);
    }
    buffer = std::pair{fw, fh};
    if (resized || !*copy_sub_buffer_ || !display || !drawable ||
        fw != static_cast<int>(std::lround(size.width * scale)) ||
        fh != static_cast<int>(std::lround(size.height * scale))) {
        renderer_->draw(w.scene(), size, scale, clear_color);
        lap(phases_.commands);
        if (wait_for_fill_) {
            glFinish();
            lap(phases_.fill);
        }
        SDL_GL_SwapWindow(sw.sdl());
        lap(phases_.show);
        phases_.whole = true;
        buffer.reset();
        keep->forget();
        return;
    }
    renderer_->draw(w.scene(), size, scale, clear_color, keep.get());
    lap(phases_.commands);
    if (wait_for_fill_) {
        glFinish();
        lap(phases_.fill);
    }
    Bounds r = renderer_->last_frame().redrawn;
    // Uncovered, the window shows the whole of the kept frame again.
    if (uncovered) r = bounds(0, 0, static_cast<float>(fw), static_cast<float>(fh));
    if (r.size.width <= 0 || r.size.height <= 0) return;
    if (!copy_to_window(display, drawable, r, fh)) {
        SDL_GL_SwapWindow(sw.sdl());
        phases_.whole = true;
        buffer.reset();
        keep->forget();
    }
    lap(phases_.show);
}

// A window of a new size gets a new back buffer from the driver, whose
// pages a software one first touches while drawing into it: touched now,
// while the view is built for the new size, that cost is paid by the
// driver's threads beside the build rather than in the frame. A whole
// clear would do it too, but its threads fight over the same pages for
// longer, and the first glyph or buffer upload of the frame waits for
// it. The frame after draws every pixel.
void Runtime::take_new_size(SdlWindow& sw) {
    if (!renderer_ || sw.closed() || !ensure_renderer(&sw)) return;
    auto const start = FramePhases::Clock::now();
    int fw = 0, fh = 0;
    SDL_GL_GetDrawableSize(sw.sdl(), &fw, &fh);
    if (fw <= 0 || fh <= 0) return;
    auto& buffer = buffer_size_[&sw];
    if (buffer == std::pair{fw, fh}) return;
    if (buffer) retake_size(sw);
    buffer = std::pair{fw, fh};
    renderer_->touch_pages(fw, fh, clear_color);
    glFlush();
    phases_.new_buffer += FramePhases::Clock::now() - start;
}

// The driver takes the window's size for its back buffer only when it looks
// at the window anew: after a swap, or once the context was current on
// another drawable. Until then it keeps the buffer of the old size. The
// context is made current on its own hidden window and back: a swap would
// also do it, but puts the whole old frame on the window again for that.
void Runtime::retake_size(SdlWindow& sw) {
    platform_->make_context_current();
    SDL_GL_MakeCurrent(sw.sdl(), platform_->gl_context());
}

bool Runtime::present(Window& w) {
    auto* sw = dynamic_cast<SdlWindow*>(&w.platform_window());
    if (!sw || sw->closed() || !ensure_renderer(sw)) return false;
    put_on_screen(w, *sw, false);
    presented();
    return true;
}

void Runtime::presented() {
    ++frames_;
    // Taken out first: the callback may ask for the next one.
    if (auto done = std::exchange(next_present_, nullptr)) done();
}

Window* Runtime::window_for(App& app, std::uint32_t sdl_id, SdlWindow** out) {
    for (Window* w : app.windows()) {
        auto* sw = dynamic_cast<SdlWindow*>(&w->platform_window());
        if (sw && sw->id() == sdl_id) {
            if (out) *out = sw;
            return w;
        }
    }
    return nullptr;
}

void Runtime::bind(Window& w, SdlWindow& sw) {
    if (std::find(bound_.begin(), bound_.end(), &sw) != bound_.end()) return;
    bound_.push_back(&sw);
    Window* win = &w;
    sw.set_hit_test([win](Point p) {
        auto area = win->window_control_area_at(p);
        return area == WindowControlArea::Drag ? HitArea::Drag : HitArea::Normal;
    });
}

// Text input stays on while the window has the keyboard, with or without a
// text element of the framework focused: a key then always carries the text
// the keyboard types for it (capitals and shifted signs included), also in
// fields that the app edits through its own key handling, and in the moment
// before a newly focused input is drawn.
void Runtime::update_text_input(Window& w, SdlWindow& sw) {
    if (SDL_GetKeyboardFocus() != sw.sdl()) return;
    if (!text_input_on_) {
        SDL_StartTextInput();
        text_input_on_ = true;
    }
    InputHandler* h = w.input_handler();
    if (!h) return;
    // The input method places its window by the caret.
    auto sel = h->selected_text_range(w, w.app());
    if (!sel) return;
    if (auto b = h->bounds_for_range(*sel, w, w.app())) {
        SDL_Rect r{static_cast<int>(b->left()), static_cast<int>(b->top()),
                   std::max(1, static_cast<int>(b->size.width)),
                   std::max(1, static_cast<int>(b->size.height))};
        SDL_SetTextInputRect(&r);
    }
}

void Runtime::draw_windows(App& app) {
    animating_ = false;
    for (Window* w : app.windows()) {
        auto* sw = dynamic_cast<SdlWindow*>(&w->platform_window());
        if (!sw || sw->closed()) continue;
        bind(*w, *sw);
        Size s = sw->content_size();
        if (s != w->viewport_size()) w->resize(s);
        bool present = sw->take_needs_present();
        if (!w->is_dirty() && !present) continue;
        auto const built = [&] {
            auto const start = FramePhases::Clock::now();
            w->draw();
            phases_.build += FramePhases::Clock::now() - start;
            ++phases_.builds;
        };
        if (w->is_dirty()) {
            built();
            // What the frame measured (a panel fitted to a new width) or its
            // upkeep changed asks for another one: built now, before anything
            // shows, so that one event puts up one frame. An animation's next
            // frame waits for its interval.
            if (w->is_dirty() && !w->animation_requested()) built();
        }
        if (w->is_dirty()) animating_ = true;
        if (auto hook = std::exchange(next_draw_, nullptr)) hook();
        if (ensure_renderer(sw)) {
            put_on_screen(*w, *sw, present);
            turn_presents_.push_back(std::chrono::steady_clock::now());
            turn_phases_.push_back(std::exchange(phases_, {}));
            presented();
        }
        update_text_input(*w, *sw);
    }
    // Windows gone since the last frame are forgotten.
    auto gone = [&](SdlWindow* p) {
        for (Window* w : app.windows())
            if (&w->platform_window() == p) return false;
        return true;
    };
    std::erase_if(bound_, gone);
    std::erase_if(kept_, [&](auto const& k) { return gone(k.first); });
    std::erase_if(shown_size_, [&](auto const& k) { return gone(k.first); });
    std::erase_if(buffer_size_, [&](auto const& k) { return gone(k.first); });
}

void Runtime::handle(SDL_Event const& e, App& app) {
    SdlWindow* sw = nullptr;
    switch (e.type) {
        case SDL_QUIT: app.quit(); return;
        case SDL_CLIPBOARDUPDATE:
            platform_->clipboard_changed();
            for (Window* w : app.windows()) w->refresh();
            return;
        case SDL_WINDOWEVENT: {
            Window* w = window_for(app, e.window.windowID, &sw);
            if (!w) return;
            // SDL reports a change of the window manager's state as one of
            // these events, not always as the right one.
            if (sw) sw->refresh_manager_state();
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: w->request_close(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    platform_->clipboard_changed();
                    if (sw) sw->recheck_transparency();
                    w->refresh();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    w->resize(sw->content_size());
                    take_new_size(*sw);
                    break;
                // Uncovered: the last frame is drawn again, the view is not rebuilt.
                case SDL_WINDOWEVENT_EXPOSED: sw->set_needs_present(); break;
                case SDL_WINDOWEVENT_SHOWN:
                    if (sw) sw->shown();
                    w->refresh();
                    break;
                // Moved: the place the next start opens at is noted by a frame.
                case SDL_WINDOWEVENT_MOVED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESTORED: w->refresh(); break;
                case SDL_WINDOWEVENT_LEAVE:
                    w->dispatch_mouse_move({{-1e6f, -1e6f}, std::nullopt, w->modifiers()});
                    break;
                default: break;
            }
            return;
        }
        case SDL_MOUSEMOTION: {
            Window* w = window_for(app, e.motion.windowID);
            if (!w) return;
            w->dispatch_mouse_move({{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)},
                                    pressed_from_state(e.motion.state),
                                    modifiers_from_sdl(SDL_GetModState())});
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            Window* w = window_for(app, e.button.windowID);
            auto b = button_from_sdl(e.button.button);
            if (!w || !b) return;
            Point p{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
            Modifiers m = modifiers_from_sdl(SDL_GetModState());
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                // How long ago it was pressed, on the dispatcher's clock.
                auto const ago =
                    std::max<std::int32_t>(0, static_cast<std::int32_t>(SDL_GetTicks() - e.button.timestamp));
                w->dispatch_mouse_down({*b, p, m, std::max<int>(1, e.button.clicks),
                                        app.dispatcher().now() - std::chrono::milliseconds(ago)});
            } else {
                w->dispatch_mouse_up({*b, p, m, std::max<int>(1, e.button.clicks)});
            }
            return;
        }
        case SDL_MOUSEWHEEL: {
            Window* w = window_for(app, e.wheel.windowID);
            if (!w) return;
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            Point delta{-e.wheel.preciseX * kWheelStep * flip, e.wheel.preciseY * kWheelStep * flip};
            w->dispatch_scroll_wheel({w->mouse_position(), delta, modifiers_from_sdl(SDL_GetModState())});
            return;
        }
        case SDL_KEYDOWN: {
            Window* w = window_for(app, e.key.windowID);
            if (!w) return;
            auto k = keystroke_from_sdl(e.key.keysym);
            if (!k) {
                w->dispatch_modifiers_changed(modifiers_from_sdl(SDL_GetModState()));
                return;
            }
            // The text this key types arrives as the next event; taken here so
            // that a key binding can swallow it. Only the very next one: a key
            // that types nothing (Ctrl+Q) must not take the text of a key
            // pressed after it and queued behind it.
            SDL_Event t;
            SDL_PumpEvents();
            // The window system's own events were read as they came (drops):
            // none stands between the key and its text.
            SDL_FlushEvent(SDL_SYSWMEVENT);
            InputHandler* h = w->input_handler();
            bool composing = h && h->marked_text_range(*w, app);
            k->key_char.reset();
            if (!composing && SDL_PeepEvents(&t, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
                t.type == SDL_TEXTINPUT &&
                SDL_PeepEvents(&t, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1)
                k->key_char = t.text.text;
            w->dispatch_keystroke(*k);
            return;
        }
        case SDL_KEYUP: {
            Window* w = window_for(app, e.key.windowID);
            if (w && !keystroke_from_sdl(e.key.keysym))
                w->dispatch_modifiers_changed(modifiers_from_sdl(SDL_GetModState()));
            return;
        }
        case SDL_TEXTINPUT: {
            // Text committed by the input method.
            Window* w = window_for(app, e.text.windowID);
            if (!w) return;
            InputHandler* h = w->input_handler();
            if (h && h->marked_text_range(*w, app)) {
                h->replace_text_in_range(std::nullopt, e.text.text, *w, app);
                h->unmark_text(*w, app);
                w->refresh();
            } else {
                w->dispatch_text_input(e.text.text);
            }
            return;
        }
        case SDL_TEXTEDITING: {
            Window* w = window_for(app, e.edit.windowID);
            if (!w) return;
            InputHandler* h = w->input_handler();
            if (!h) return;
            std::string_view text = e.edit.text;
            if (text.empty()) {
                if (h->marked_text_range(*w, app)) h->replace_text_in_range(std::nullopt, "", *w, app);
                h->unmark_text(*w, app);
            } else {
                // SDL counts the input method's cursor in code points.
                Span16 start = code_points(text, e.edit.start);
                std::size_t end = start.units + code_points(text.substr(start.bytes), e.edit.length).units;
                h->replace_and_mark_text_in_range(std::nullopt, text, Utf16Range{start.units, end}, *w, app);
            }
            w->refresh();
            return;
        }
        case SDL_DROPBEGIN: drops_.clear(); return;
        case SDL_DROPFILE: {
            if (e.drop.file) {
                drops_.emplace_back(e.drop.file);
                SDL_free(e.drop.file);
            }
            return;
        }
        case SDL_DROPCOMPLETE: {
            Window* w = window_for(app, e.drop.windowID, &sw);
            if (w && !drops_.empty()) {
                // Where the drag source last said the drag was; else where
                // the pointer is now.
                auto at = drop_points_ ? drop_points_->take(sw->sdl()) : std::nullopt;
                if (!at) {
                    int gx = 0, gy = 0, wx = 0, wy = 0;
                    SDL_GetGlobalMouseState(&gx, &gy);
                    SDL_GetWindowPosition(sw->sdl(), &wx, &wy);
                    at = Point{static_cast<float>(gx - wx), static_cast<float>(gy - wy)};
                }
                w->dispatch_file_drop(*at, std::move(drops_));
            }
            drops_.clear();
            return;
        }
        default: return;
    }
}

bool Runtime::pump(App& app, Duration timeout) {
    turn_presents_.clear();
    turn_phases_.clear();
    phases_ = {};
    dispatcher_->run_pending();
    draw_windows(app);
    if (platform_->quit_requested()) return false;
    bool const warming = warm_up_when_quiet(app);
    Duration wait = timeout;
    if (auto t = dispatcher_->next_timer_in()) wait = std::min(wait, *t);
    if (animating_) wait = std::min(wait, kAnimationFrame);
    // More to warm up: the next turn comes as soon as nothing else does.
    if (warming) wait = Duration{0};
    if (!idle_released_)
        wait = std::min(wait, std::max(Duration{0}, last_input_ + kIdleRelease - dispatcher_->now()));
    SDL_Event e;
    int got;
    if (wait == Duration::max()) {
        got = SDL_WaitEvent(&e);
    } else {
        auto ms = std::chrono::ceil<std::chrono::milliseconds>(std::max(wait, Duration{0})).count();
        got = SDL_WaitEventTimeout(&e, static_cast<int>(std::min<std::int64_t>(ms, 1 << 30)));
    }
    if (got) {
        phases_.events = FramePhases::Clock::now();
        // A posted job's wake-up is not the user's doing: background work
        // that reports now and then leaves the UI idle.
        bool input = false;
        do {
            // The window system's own events are watched for drops, not input.
            input = input || (e.type != dispatcher_->wake_event() && e.type != SDL_SYSWMEVENT);
            handle(e, app);
        } while (SDL_PollEvent(&e));
        if (input) {
            last_input_ = dispatcher_->now();
            idle_released_ = false;
        }
    }
    if (!idle_released_ && dispatcher_->now() - last_input_ >= kIdleRelease) {
        if (renderer_) renderer_->release_decoded_images();
        memory::release_idle_thread_memory();
        idle_released_ = true;
    }
    dispatcher_->run_pending();
    draw_windows(app);
    return !platform_->quit_requested();
}

bool Runtime::run_until(App& app, std::function<bool()> const& done, Duration limit) {
    Duration deadline = dispatcher_->now() + limit;
    // At least one turn, so that events already queued are handled even when
    // the limit has passed before the loop got the processor.
    bool turned = false;
    while (!done()) {
        Duration left = std::max(Duration{0}, deadline - dispatcher_->now());
        if (turned && left == Duration{0}) return done();
        turned = true;
        if (!pump(app, left)) return done();
    }
    return true;
}

void Runtime::run(App& app) {
    while (pump(app, Duration::max())) {}
    if (platform_->restart_requested()) {
        std::string binary;
        if (platform_->restart_binary())
            binary = *platform_->restart_binary();
        else if (auto self = process::current_executable())
            binary = *self;
        // The target (the update helper) replaces files of this program, so it
        // starts only once this process has ended.
        if (!binary.empty()) (void)process::start_after_exit(binary);
    }
}

gl::Renderer* Runtime::offscreen_renderer() {
    if (!ensure_renderer(nullptr)) return nullptr;
    return renderer_.get();
}

Result<image::RgbaImage> Runtime::screenshot(Window& w) {
    auto* sw = dynamic_cast<SdlWindow*>(&w.platform_window());
    if (!sw) return fail("not a real window");
    if (!ensure_renderer(sw)) return fail("the renderer is not available");
    // Drawing with the window's context current may have the driver take
    // its size now, as a frame would.
    if (auto& buffer = buffer_size_[sw]; !buffer) {
        int fw = 0, fh = 0;
        SDL_GL_GetDrawableSize(sw->sdl(), &fw, &fh);
        buffer = std::pair{fw, fh};
    }
    if (w.is_dirty()) w.draw();
    return renderer_->render_to_image(w.scene(), w.viewport_size(), sw->scale_factor(), clear_color);
}

}  // namespace platform::ui::sdl
