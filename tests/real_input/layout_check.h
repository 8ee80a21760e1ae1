// What the real-input journeys check of the texts of a frame, under the
// window's one rule for rows that do not fit (they fold into a menu or
// wrap; they never cut a text or draw one over another): the lines a
// person can see (scrolled into view, not under a later opaque surface),
// whether two of them overlap, whether one is cut at its clip or lies
// partly outside its strip, and whether a label is drawn whole or listed
// in its row's menu.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/real_input/real_window.h"

namespace real_input {

struct PaintedText {
    std::string text;
    Bounds line;  // the line box as laid out
    Bounds box;   // the painted part: the line box cut to its clip
    bool cut = false;
};

inline std::vector<PaintedText> painted_texts(platform::ui::Window& window) {
    namespace pui = platform::ui;
    auto const& all = window.scene().primitives;
    Bounds const viewport{{0, 0}, window.viewport_size()};
    std::vector<PaintedText> out;
    for (std::size_t i = 0; i < all.size(); ++i) {
        auto const* t = std::get_if<pui::TextPrimitive>(&all[i]);
        if (!t || t->text.find_first_not_of(" \t") == std::string::npos) continue;
        Bounds const line{t->origin, {t->line.width, t->line_height}};
        Bounds box = line.intersect(t->clip).intersect(viewport);
        // A surface drawn later (a modal, a menu) hides what lies under it;
        // one over an end of the line leaves the rest to be seen.
        for (std::size_t j = i + 1; j < all.size() && box.size.width > 0; ++j) {
            auto const* q = std::get_if<pui::QuadPrimitive>(&all[j]);
            if (!q || q->background.a <= 0.9f) continue;
            auto const cover = q->bounds.intersect(q->clip);
            if (cover.top() > box.top() || cover.bottom() < box.bottom()) continue;
            if (cover.left() <= box.left() && cover.right() >= box.right()) {
                box.size.width = 0;
            } else if (cover.left() > box.left() && cover.left() < box.right() &&
                       cover.right() >= box.right()) {
                box.size.width = cover.left() - box.left();
            } else if (cover.right() > box.left() && cover.right() < box.right() &&
                       cover.left() <= box.left()) {
                box.size.width = box.right() - cover.right();
                box.origin.x = cover.right();
            }
        }
        if (box.size.width <= 0 || box.size.height <= 0) continue;  // out of sight
        PaintedText p{t->text, line, box};
        p.cut = line.right() > std::min(t->clip.right(), viewport.right()) + 0.5f ||
                line.left() < std::max(t->clip.left(), viewport.left()) - 0.5f;
        out.push_back(std::move(p));
    }
    return out;
}

inline bool overlap(Bounds const& a, Bounds const& b) {
    // Glyph boxes of lines that merely touch share a pixel or two.
    float const w = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    float const h = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    return w > 1.5f && h > 3;
}

inline std::string where(PaintedText const& p) {
    return "\"" + p.text + "\" at " + std::to_string(static_cast<int>(p.line.left())) + "," +
           std::to_string(static_cast<int>(p.line.top()));
}

// No two texts of the frame overlap, and in each strip (element ids) every
// text lies whole: not cut at its clip, not reaching past the strip's ends.
inline ::testing::AssertionResult laid_out(RealWindow& w, std::vector<std::string> const& strips) {
    auto const texts = painted_texts(w.window());
    std::string faults;
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (overlap(texts[i].box, texts[j].box))
                faults += "\n  " + where(texts[i]) + " overlaps " + where(texts[j]);
    for (auto const& id : strips) {
        auto const strip = w.bounds(id);
        if (!strip) {
            faults += "\n  no strip " + id;
            continue;
        }
        for (auto const& t : texts) {
            if (!strip->contains(t.box.center())) continue;
            if (t.cut) faults += "\n  " + where(t) + " is cut in " + id;
            if (t.line.left() < strip->left() - 0.5f || t.line.right() > strip->right() + 0.5f)
                faults += "\n  " + where(t) + " reaches past the ends of " + id;
        }
    }
    if (faults.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults;
}

// The text drawn whole inside the element, if it is.
inline std::optional<PaintedText> whole_text_in(RealWindow& w, std::string const& id,
                                                std::string const& text) {
    auto const b = w.bounds(id);
    if (!b) return std::nullopt;
    for (auto const& t : painted_texts(w.window()))
        if (t.text == text && !t.cut && b->contains(t.box.center())) return t;
    return std::nullopt;
}

// Each label is drawn whole in the strip, or the strip's row has folded
// items behind its menu button ("<row>-more"), itself drawn whole there.
inline ::testing::AssertionResult reachable(RealWindow& w, std::string const& strip, std::string const& row,
                                            std::vector<std::string> const& labels) {
    std::string faults;
    auto const button = w.bounds(row + "-more");
    bool const menu = button.has_value();
    // The menu's button is drawn whole in the strip, or it is no way in.
    if (auto const b = w.bounds(strip);
        button && b && (button->left() < b->left() - 0.5f || button->right() > b->right() + 0.5f))
        faults += "\n  the menu button of " + row + " reaches past the ends of " + strip;
    for (auto const& label : labels)
        if (!whole_text_in(w, strip, label) && !menu)
            faults += "\n  \"" + label + "\" is neither drawn whole in " + strip + " nor in a menu";
    if (faults.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults;
}

}  // namespace real_input
