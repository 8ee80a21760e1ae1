// The status line of the main window (`StatusLine`): its text and whether
// it reports an error.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app::model {

inline constexpr std::string_view kDefaultStatusText = "Velmor v1.0";

struct StatusLine {
    std::string text = std::string(kDefaultStatusText);
    bool is_error = false;
    // The request or runner tab the message is about: showing another page
    // drops it.
    std::optional<std::string> tab_id;
    // The message is the last import's: its report chip stands beside it and
    // goes with it.
    bool import_report = false;
};

// A message about a tab other than the one shown (none: a page that is no
// request or runner tab) gives way to the default text.
inline void drop_other_tab_status(StatusLine& s, std::optional<std::string_view> shown) {
    if (s.tab_id && (!shown || *s.tab_id != *shown)) s = StatusLine{};
}

}  // namespace app::model
