// The status line of the main window (`StatusLine`): its text and whether
// it reports an error.
#pragma once

#include <string>
#include <string_view>

namespace app::model {

inline constexpr std::string_view kDefaultStatusText = "Velmor v1.0";

struct StatusLine {
    std::string text = std::string(kDefaultStatusText);
    bool is_error = false;
};

}  // namespace app::model
