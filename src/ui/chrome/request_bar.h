// The request bar over the request editor: the method selector with its
// menu of the five methods, the URL field with its completion popup, and
// one button that sends the active request or, while it is sent, cancels
// it.
#pragma once

#include <array>
#include <string_view>

#include "ui/chrome/view_context.h"

namespace ui::chrome {

inline constexpr std::array<std::string_view, 5> kMenuMethods = {"GET", "POST", "PUT", "PATCH", "DELETE"};
inline constexpr std::string_view kUrlPlaceholder =
    "https://api.example.com/v1/users/42 - or paste a curl command";

AnyElement render_request_bar(ViewContext const& cx);
AnyElement method_option_row(std::string_view method, std::size_t index, ViewContext const& cx);

}  // namespace ui::chrome
