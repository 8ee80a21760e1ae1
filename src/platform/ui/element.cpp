#include "platform/ui/element.h"

#include <algorithm>

#include "platform/ui/window.h"

namespace platform::ui {

std::uint64_t ElementId::hash() const {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    if (index) h = (h ^ static_cast<std::uint64_t>(*index) ^ 0x5bd1e995ull) * 1099511628211ull;
    return h;
}

FocusHandle FocusHandle::make() {
    static std::atomic<FocusId> next{1};
    FocusHandle h;
    h.id_ = next++;
    return h;
}

bool FocusHandle::is_focused(Window const& w) const { return w.is_focused(id_); }
bool FocusHandle::contains_focused(Window const& w) const { return w.contains_focused(id_); }
void FocusHandle::focus(Window& w) const { w.focus(*this); }

std::optional<Bounds> ScrollHandle::bounds_for_item(std::size_t i) const {
    if (i >= s_->children.size()) return std::nullopt;
    return s_->children[i].offset(s_->offset);
}

Size ScrollHandle::max_offset() const {
    return {std::max(0.f, s_->content.width - s_->bounds.size.width),
            std::max(0.f, s_->content.height - s_->bounds.size.height)};
}

}  // namespace platform::ui
