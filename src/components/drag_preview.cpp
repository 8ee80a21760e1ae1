/*
 * Builds one text element per label with the shared size and with the colour converted to HSLA
 * once before the loop; an empty span gives an empty vector.
 */
#include "components/drag_preview.h"

#include "platform/ui/elements.h"

namespace components {

std::vector<platform::ui::AnyElement> drag_preview_lines(std::span<std::string const> labels, float text_size,
                                                         platform::ui::Rgba color) {
    std::vector<platform::ui::AnyElement> out;
    auto const hsla = platform::ui::from_rgba(color);
    for (auto const& label : labels)
        out.push_back(platform::ui::into_any(platform::ui::text(label).size(text_size).color(hsla)));
    return out;
}

}  // namespace components
