// The feedback form's operations on the application.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/velmor_app.h"

namespace app::feedback {

void open_feedback(VelmorApp& app);
void close_feedback(VelmorApp& app);
// Checks the form and starts a send (at most one at a time).
void submit_feedback(VelmorApp& app, platform::ui::Context<VelmorApp>& cx);
// Asks the file picker for screenshots.
void add_feedback_screenshots(VelmorApp& app, platform::ui::Context<VelmorApp>& cx);
void attach_feedback_screenshots(VelmorApp& app, std::vector<std::filesystem::path> const& chosen);
void remove_feedback_screenshot(VelmorApp& app, std::size_t index);

}  // namespace app::feedback
