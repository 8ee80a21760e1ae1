/*
 * Splits an error text at its first ": ", provided that the part before it looks like an error
 * name.
 */
#include "domain/script/js/error.h"

namespace domain::script::js {

namespace {

// Five bytes are the least, so plain "Error" passes.
bool is_error_name(std::string_view s) {
    if (s.size() <= 4 || !s.ends_with("Error")) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

}  // namespace

ErrorTextParts split_error_text(std::string_view text) {
    // Later separators stay in the message: "TypeError: a: b" gives "a: b".
    size_t colon = text.find(": ");
    if (colon != std::string_view::npos && is_error_name(text.substr(0, colon)))
        return {std::string(text.substr(0, colon)), std::string(text.substr(colon + 2))};
    if (is_error_name(text)) return {std::string(text), {}};
    return {std::nullopt, std::string(text)};
}

}  // namespace domain::script::js
