// One text input in a headless window on the fixed-advance text system: 10 px
// text (5 px per character) on 16 px lines, in a box of a chosen size at the
// window's top-left corner, with the input's events recorded.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "input/actions.h"
#include "input/text_input.h"
#include "platform/ui/div.h"
#include "platform/ui/harness.h"

namespace input::testing {

using namespace platform::ui;

inline constexpr float kAdvance = 5;
inline constexpr float kLine = 16;

struct InputFixture {
    TestApp t;
    Entity<TextInput> input;
    std::optional<TestWindow> w;
    std::vector<TextInputEvent::Kind> events;
    std::vector<std::string> pasted;
    Subscription sub;
    Size box{200, 64};
    int outer_wheel = 0;  // wheel events that reached the enclosing view

    void open(TextInputMode mode, std::string text = {}, std::string placeholder = {}) {
        Entity<TextInput>* slot = &input;
        Size* size = &box;
        int* wheel = &outer_wheel;
        w.emplace(t.open_window({400, 300}, [slot, size, wheel](Window& win, App& app) {
            auto inner = div().id("box").w(size->width).flex_col();
            // A full input fills a box of fixed height; the others size themselves.
            if (*slot && slot->read(app).mode().kind == TextInputMode::Kind::Full) inner.h(size->height);
            if (*slot) inner.child(TextInput::render(*slot, win, app));
            return div()
                .size_full()
                .text_size(10)
                .line_height(1.6f)
                .on_scroll_wheel([wheel](ScrollWheelEvent const&, Window&, App&) { ++*wheel; })
                .child(std::move(inner))
                .into_any();
        }));
        TextInputOptions o;
        o.mode = mode;
        o.text = std::move(text);
        o.placeholder = std::move(placeholder);
        o.colors = {hsla(0, 0, 0.1f, 1), hsla(0.6f, 1, 0.5f, 1), hsla(0, 0, 0.5f, 1),
                    hsla(0.6f, 1, 0.5f, 0.3f)};
        input = TextInput::create(w->window(), *t.app, o);
        sub = t.app->subscribe<TextInputEvent, TextInput>(
            input, [this](Entity<TextInput> const&, TextInputEvent const& e, App&) {
                events.push_back(e.kind);
                if (e.kind == TextInputEvent::Kind::PasteRequested) pasted.push_back(e.text);
            });
        w->window().refresh();
        w->draw();
    }

    TextInput const& state() { return input.read(*t.app); }
    std::string text() { return state().text(); }
    SelectionState selection() { return state().selection(); }
    std::size_t caret() { return selection().head(); }

    template <class F>
    decltype(auto) with(F&& fn) {
        return input.update(*t.app, [&](TextInput& ti, TextInput::Cx& cx) { return fn(ti, cx); });
    }
    void focus() {
        state().focus_handle().focus(w->window());
        t.run_until_parked();
        w->draw();
    }
    // Runs an action as the keymap would: along the focus path.
    template <class A>
    bool act() {
        return w->dispatch(AnyAction::of(A{}));
    }
    void select(std::size_t start, std::size_t end, bool reversed = false) {
        with([&](TextInput& ti, TextInput::Cx& cx) {
            ti.set_selection_and_announce({std::nullopt, start, end, reversed}, cx);
        });
    }
    Bounds input_bounds() { return *w->bounds("text-input"); }
    // Window point of line `line`, `column` characters in, vertically centred.
    Point at(std::size_t column, std::size_t line = 0) {
        Bounds b = input_bounds();
        return {b.left() + static_cast<float>(column) * kAdvance + 0.1f,
                b.top() + static_cast<float>(line) * kLine + kLine / 2};
    }
    std::vector<QuadPrimitive const*> quads_of(Hsla color) {
        std::vector<QuadPrimitive const*> out;
        for (auto const* q : w->scene().all<QuadPrimitive>())
            if (q->background == color) out.push_back(q);
        return out;
    }
    std::vector<std::string> painted_text() {
        std::vector<std::string> out;
        for (auto const* p : w->scene().all<TextPrimitive>()) out.push_back(p->text);
        return out;
    }
};

}  // namespace input::testing
