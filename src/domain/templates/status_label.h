// The short status label of a saved response example ("200 OK", "404"), shown
// in the response panel's example list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace domain::templates {

// `status` 0 means no status was recorded.
std::string example_status_label(std::uint16_t status, std::string_view status_text);

}  // namespace domain::templates
