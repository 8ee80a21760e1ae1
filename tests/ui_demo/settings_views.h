// Views of the settings window over a sample model (`settings-<page>`):
// every page, the encryption sub-pages and each encryption step in place
// and in the modal.
#pragma once

#include <string_view>
#include <vector>

#include "app/velmor_app.h"

namespace demo {

bool is_settings_view(std::string_view name);
std::vector<std::string_view> settings_view_names();
// Opens the settings window and sets the model up for the view.
void set_up_settings(app::VelmorApp& v, std::string_view name);

}  // namespace demo
