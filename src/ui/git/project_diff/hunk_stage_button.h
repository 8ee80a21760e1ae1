// The small "Stage"/"Unstage" button of one hunk (`render_hunk_stage_button`):
// its label with an optional icon before or after it; a left press stages
// or unstages the hunk it names, without moving on to the next hunk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/velmor_app.h"
#include "platform/ui/div.h"

namespace ui::git::project_diff {

struct HunkRef {
    std::uint32_t file = 0;
    std::uint32_t hunk = 0;
    // Set: stage; clear: unstage.
    bool stage = true;
};

enum class IconPlace { Before, After };

struct ButtonIcon {
    std::string path;
    IconPlace place = IconPlace::Before;
};

// The id number of a hunk's buttons: 64 bits, so that no two hunks share one.
inline std::int64_t hunk_id_number(std::uint64_t file, std::uint64_t hunk) {
    return static_cast<std::int64_t>((file << 32) + hunk);
}

platform::ui::Div hunk_stage_button(std::string id_name, std::int64_t id_number, std::string label,
                                    std::optional<ButtonIcon> icon, app::theme::Theme const& theme,
                                    platform::ui::WeakEntity<app::VelmorApp> entity, HunkRef hunk);

platform::ui::AnyElement render_hunk_stage_button(std::string id_name, std::int64_t id_number,
                                                  std::string label, std::optional<ButtonIcon> icon,
                                                  app::theme::Theme const& theme,
                                                  platform::ui::WeakEntity<app::VelmorApp> entity,
                                                  HunkRef hunk);

}  // namespace ui::git::project_diff
