// What the window chrome keeps between frames (`ChromeState`): the measured
// height of the request/response split, the code viewer's scrollbar fade and
// drag, the Extensions page's list scroll, the resize edge the frame last
// showed a cursor for, the window height the menus size against, the room
// each folding row had, and the Extensions page's filtered rows. None of it
// is saved.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/theme_gallery/rows.h"
#include "components/scrollbars.h"
#include "components/tween.h"
#include "platform/ui/list.h"
#include "platform/ui/platform.h"

namespace app::model {

// The Extensions page's rows for the inputs they were filtered from: the
// listing is only ever replaced whole, so its buffer and size stand for it.
struct GalleryRowsMemo {
    theme_gallery::GalleryFilter filter = theme_gallery::GalleryFilter::All;
    std::string search;
    std::uint64_t generation = 0;
    void const* listing = nullptr;
    std::size_t listing_size = 0;
    std::vector<theme_gallery::InstalledExtension> installed;
    std::shared_ptr<std::vector<theme_gallery::GalleryRow> const> rows;
};

struct ChromeState {
    // The split area below the request tabs; 0 until measured.
    float main_split_height = 0;
    components::ScalarTween code_scrollbar_fade;
    components::ScrollbarDrag code_scrollbar_drag;
    platform::ui::UniformListScrollHandle gallery_scroll;
    // Never reset to none once an edge was shown.
    std::optional<platform::ui::ResizeEdge> last_resize_edge;
    // The window's height at the start of the frame; 0 until known.
    float window_height = 0;
    // The width each folding row (by its element id) was laid out with in
    // the last frame; a row not yet measured draws all its items.
    std::map<std::string, float, std::less<>> fold_room;
    // Where the title bar's tab strip was laid out in the last frame, so that
    // a new window width or the sidebar shown or hidden gives the strip its
    // room before the frame is built; the strip's own measure still corrects it.
    struct TitleStripPlace {
        float window_width = 0;
        bool sidebar_collapsed = false;
        float sidebar_width = 0;
        bool fullscreen = false;
        bool maximized = false;
        // What the window keeps right of the strip (the add button, the
        // caption buttons); unknown while the strip was at its widest.
        std::optional<float> right;
        // Where the bar's row starts, and where the crumbs end at their own
        // width (the sidebar hidden, or showing with room for them).
        std::optional<float> row_left;
        std::optional<float> crumbs_end;
        // The room worked out before this frame's build, drawn in place of
        // the stored one; only the very width measured keeps the frame.
        std::optional<float> given;
    } title_strip;
    // Filled while drawing, so 5,000 rows are not filtered on every frame.
    mutable GalleryRowsMemo gallery_rows;
};

}  // namespace app::model
