// The first-run pages and the import dialog in the headless harness: a
// `VelmorApp` with the built-in themes, canned scan results set straight
// into its import state, and import actions that record what they were
// asked to start instead of scanning this machine.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/library/app_state.h"
#include "app/onboarding/onboarding.h"
#include "ui/chrome/chrome_support.h"

namespace ui::onboarding::testing {

namespace pui = platform::ui;
using app::model::ImportSource;

enum class Call { Scan, Import };

struct RecordingActions : app::onboarding::ImportActions {
    mutable std::vector<std::pair<Call, ImportSource>> calls;
    void scan(app::VelmorApp&, pui::Context<app::VelmorApp>&, ImportSource source) const override {
        calls.emplace_back(Call::Scan, source);
    }
    void import_selected(app::VelmorApp&, pui::Context<app::VelmorApp>&, ImportSource source) const override {
        calls.emplace_back(Call::Import, source);
    }
};

struct ViewFixture : chrome::testing::ChromeFixture {
    std::shared_ptr<RecordingActions> actions = std::make_shared<RecordingActions>();

    ViewFixture() {
        auto& m = model();
        m.themes = app::theme::ThemeRegistry::load({});
        app::library::library_state(m).import_actions = actions;
        m.self = app.downgrade();
        m.ui_app = t.app.get();
    }
    app::import::ImportState& imports() { return app::library::library_state(model()).imports; }
    pui::TestWindow show(std::function<chrome::AnyElement(chrome::ViewContext const&)> view,
                         pui::Size size = {1040, 720}) {
        auto w = open(size, std::move(view));
        w.draw();
        return w;
    }
    void redraw(pui::TestWindow& w) {
        t.app->notify(app.id());
        w.window().refresh();
        w.draw();
    }
    bool has(pui::TestWindow& w, pui::ElementId const& id) { return w.bounds(id).has_value(); }
    // The texts drawn inside the element, in paint order.
    std::vector<std::string> texts(pui::TestWindow& w, pui::ElementId const& id) {
        std::vector<std::string> out;
        auto b = w.bounds(id);
        if (!b) return out;
        for (auto const* t : w.scene().all<pui::TextPrimitive>())
            if (b->contains({t->origin.x + 0.5f, t->origin.y + 0.5f})) out.push_back(t->text);
        return out;
    }
    std::string joined(pui::TestWindow& w, pui::ElementId const& id) {
        std::string out;
        for (auto const& t : texts(w, id)) out += (out.empty() ? "" : "|") + t;
        return out;
    }
    // The colour of the first drawn text equal to `text` inside the element.
    std::optional<pui::Hsla> text_colour(pui::TestWindow& w, pui::ElementId const& id,
                                         std::string_view text) {
        auto b = w.bounds(id);
        for (auto const* t : w.scene().all<pui::TextPrimitive>())
            if (t->text == text && b && b->contains({t->origin.x + 0.5f, t->origin.y + 0.5f}) &&
                !t->runs.empty())
                return t->runs.front().color;
        return std::nullopt;
    }
    // The icons drawn inside the element, in paint order.
    std::vector<std::string> icons(pui::TestWindow& w, pui::ElementId const& id) {
        std::vector<std::string> out;
        auto b = w.bounds(id);
        if (!b) return out;
        for (auto const* s : w.scene().all<pui::SvgPrimitive>())
            if (b->contains({s->bounds.origin.x + 0.5f, s->bounds.origin.y + 0.5f})) out.push_back(s->path);
        return out;
    }
    // The topmost quad whose bounds equal the element's.
    std::optional<pui::QuadPrimitive> quad(pui::TestWindow& w, pui::ElementId const& id) {
        auto b = w.bounds(id);
        std::optional<pui::QuadPrimitive> out;
        if (!b) return out;
        for (auto const* q : w.scene().all<pui::QuadPrimitive>())
            if (q->bounds == *b) out = *q;
        return out;
    }
    // Presses and releases the left button over the element.
    bool press(pui::TestWindow& w, pui::ElementId const& id, pui::MouseButton b = pui::MouseButton::Left) {
        bool const ok = w.click_on(id, b);
        // Off the element again, so that no hover style shows.
        w.mouse_move({0, 0});
        w.draw();
        return ok;
    }
};

}  // namespace ui::onboarding::testing
