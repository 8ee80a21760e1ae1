/*
 * Joins the status number and its trimmed text with a space, leaving out what is missing, so
 * status 0 with blank text gives an empty label.
 */
#include "domain/templates/status_label.h"

#include "domain/templates/white_space.h"

namespace domain::templates {

std::string example_status_label(std::uint16_t status, std::string_view status_text) {
    std::string_view const text = trim_white_space(status_text);
    if (status == 0) return std::string(text);
    if (text.empty()) return std::to_string(status);
    return std::to_string(status) + " " + std::string(text);
}

}  // namespace domain::templates
