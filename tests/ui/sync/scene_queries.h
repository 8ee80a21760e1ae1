// What a headless frame drew inside one element: its texts and its icons,
// and the texts joined for a compact comparison.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/harness.h"

namespace ui::sync::testing {

namespace pui = platform::ui;

inline bool inside(pui::Bounds const& b, pui::Point p) {
    return p.x >= b.origin.x && p.y >= b.origin.y && p.x < b.origin.x + b.size.width &&
           p.y < b.origin.y + b.size.height;
}

// In drawing order; empty when the element is not in the frame.
inline std::vector<pui::TextPrimitive const*> texts_within(pui::TestWindow& w, pui::ElementId const& id) {
    std::vector<pui::TextPrimitive const*> out;
    auto b = w.bounds(id);
    if (!b) return out;
    for (auto const* t : w.scene().all<pui::TextPrimitive>())
        if (inside(*b, {t->origin.x + 1, t->origin.y + 1})) out.push_back(t);
    return out;
}

inline std::vector<pui::SvgPrimitive const*> icons_within(pui::TestWindow& w, pui::ElementId const& id) {
    std::vector<pui::SvgPrimitive const*> out;
    auto b = w.bounds(id);
    if (!b) return out;
    for (auto const* s : w.scene().all<pui::SvgPrimitive>())
        if (inside(*b, s->bounds.center())) out.push_back(s);
    return out;
}

// "first|second|"; "(absent)" when the element is not in the frame.
inline std::string joined_texts(pui::TestWindow& w, pui::ElementId const& id) {
    if (!w.bounds(id)) return "(absent)";
    std::string out;
    for (auto const* t : texts_within(w, id)) out += t->text + "|";
    return out;
}

}  // namespace ui::sync::testing
