// Opens a full-mode text input in a real window (Xvfb with Mesa's software
// renderer in CI) and measures keystroke to presented frame: 500 keystrokes
// typed in the middle of a 10,000-line body, beside the same for a 10-line
// body (median and p95; target median under 8 ms). Then sets a 50 MB body,
// scrolls to its end, types there and prints the longest UI-thread turn
// (target under 100 ms: the window never freezes).
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "input/actions.h"
#include "input/text_input.h"
#include "platform/ui/div.h"
#include "platform/ui/fonts/embedded_fonts.h"
#include "platform/ui/sdl/runtime.h"

using namespace platform::ui;
using Clock = std::chrono::steady_clock;

namespace {

constexpr Size kWindow{1040, 720};

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string body_of_lines(std::size_t lines) {
    std::string s;
    for (std::size_t i = 0; i < lines; ++i)
        s += fmt::format("  \"field_{}\": {{ \"id\": {}, \"name\": \"item number {}\", \"ok\": true }},\n", i,
                         i, i);
    return s;
}

struct Bench {
    // The input under test in its window.
    sdl::Runtime& runtime;
    App& app;
    Window* window = nullptr;
    Entity<input::TextInput> input;

    // Runs `step`, then turns the loop until a new frame is on screen.
    double turn(std::function<void()> const& step) {
        auto frames = runtime.frames_presented();
        auto t0 = Clock::now();
        step();
        while (runtime.frames_presented() == frames) runtime.pump(app, std::chrono::milliseconds(0));
        return ms(Clock::now() - t0);
    }
    void set_body(std::string const& body) {
        app.update(input, [&](input::TextInput& t, input::TextInput::Cx& cx) { t.set_text(body, cx); });
    }
    void act(AnyAction a) { window->dispatch_action(a); }
};

void print_figures(char const* label, char const* what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    double median = times[times.size() / 2];
    double p95 = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    fmt::print("{:<24} {:<34} median {:6.2f} ms  p95 {:6.2f} ms  ({} keystrokes)\n", label, what, median, p95,
               times.size());
}

struct Typing {
    std::vector<double> to_frame;  // keystroke to presented frame
    std::vector<double> scene;     // keystroke handled and the frame's scene built, before rendering
};

void print_typing(char const* label, Typing const& t) {
    print_figures(label, "keystroke to presented frame", t.to_frame);
    print_figures(label, "of which ours (before rendering)", t.scene);
}

// Types `keystrokes` characters, each timed to its presented frame; then as
// many again, each timed until the scene is built, to tell our work from the
// renderer's.
Typing type_keystrokes(struct Bench& b, int keystrokes);

Typing type_keystrokes(Bench& b, int keystrokes) {
    Typing out;
    for (int i = 0; i < keystrokes; ++i) {
        std::string c(1, static_cast<char>('a' + i % 26));
        out.to_frame.push_back(b.turn([&] { b.window->dispatch_text_input(c); }));
    }
    for (int i = 0; i < keystrokes; ++i) {
        std::string c(1, static_cast<char>('a' + i % 26));
        auto t0 = Clock::now();
        b.window->dispatch_text_input(c);
        b.window->draw();
        out.scene.push_back(ms(Clock::now() - t0));
        b.window->refresh();
        b.turn([] {});
    }
    return out;
}

Typing type_in_middle(Bench& b, std::size_t lines, int keystrokes) {
    std::string body = body_of_lines(lines);
    b.turn([&] { b.set_body(body); });
    b.app.update(b.input,
                 [&](input::TextInput& t, input::TextInput::Cx& cx) { t.move_to(body.size() / 2, cx); });
    b.turn([] {});
    return type_keystrokes(b, keystrokes);
}

}  // namespace

int main(int argc, char** argv) {
    // "small", "lines" or "huge" runs that case alone.
    std::string only = argc > 1 ? argv[1] : "";
    auto rt = sdl::Runtime::create();
    if (!rt) {
        fmt::print("text_input: {}\n", rt.error().message);
        return 1;
    }
    auto& runtime = **rt;
    auto fonts = fonts::embedded_fonts();
    if (!runtime.text_system().add_fonts(fonts)) return 1;
    App app(runtime.services());
    Bench b{runtime, app, nullptr, {}};
    WindowOptions o;
    o.title = "text_input bench";
    o.bounds = Bounds{{0, 0}, kWindow};
    auto w = app.try_open_window(o, [&b](Window& win, App& a) {
        auto root =
            div().size_full().bg(kWhite).p(8).font_family("JetBrains Mono").text_size(13).line_height(1.5f);
        if (b.input) root.child(input::TextInput::render(b.input, win, a));
        return root.into_any();
    });
    if (!w) {
        fmt::print("text_input: {}\n", w.error().message);
        return 1;
    }
    b.window = *w;
    input::TextInputOptions opts;
    opts.mode = input::TextInputMode::full();
    opts.colors = {rgb(0x1f2937), rgb(0x2563eb), rgb(0x9ca3af), rgba(0x2563eb44)};
    b.input = input::TextInput::create(**w, app, opts);
    app.read(b.input).focus_handle().focus(**w);
    runtime.run_until(
        app, [] { return false; }, std::chrono::milliseconds(100));

    if (only.empty() || only == "small") print_typing("10-line body", type_in_middle(b, 10, 500));
    if (only.empty() || only == "lines") print_typing("10,000-line body", type_in_middle(b, 10000, 500));
    if (!only.empty() && only != "huge") return 0;

    // 50 MB: set, scrolled to the end, typed at.
    std::string big;
    std::string line =
        "  \"field\": { \"id\": 123456, \"name\": \"a fifty megabyte body\", \"ok\": true },\n";
    big.reserve(50u * 1024 * 1024 + line.size());
    while (big.size() < 50u * 1024 * 1024) big += line;
    double longest = 0;
    auto taken_at = Clock::now();
    double taken_ms = 0;
    double set_ms = b.turn([&] {
        b.set_body(big);
        taken_ms = ms(Clock::now() - taken_at);
    });
    longest = std::max(longest, set_ms);
    double end_ms = b.turn([&] { b.act(AnyAction::of(input::text_input::MoveToEnd{})); });
    longest = std::max(longest, end_ms);
    Typing typing = type_keystrokes(b, 100);
    for (double t : typing.to_frame) longest = std::max(longest, t);
    double up_ms = b.turn([&] { b.act(AnyAction::of(input::text_input::MoveToBeginning{})); });
    longest = std::max(longest, up_ms);
    fmt::print(
        "50 MB body ({} lines): set {:.1f} ms (of which the text and its line index {:.1f} ms), to the end "
        "{:.1f} "
        "ms, back to the start {:.1f} ms\n",
        app.read(b.input).layout()->line_count(), set_ms, taken_ms, end_ms, up_ms);
    print_typing("50 MB body, at its end", typing);
    fmt::print("50 MB body: longest UI-thread turn {:.1f} ms (target under 100 ms)\n", longest);
    return 0;
}
