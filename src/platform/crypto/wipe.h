// Clearing secrets typed or read into ordinary strings (workspace keys and
// the like) before their memory is given back, so no copy lingers there.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::crypto {

// Zeroes the bytes in a way the compiler keeps, then empties the string.
void wipe(std::string& text);
void wipe(std::optional<std::string>& text);
void wipe(std::vector<std::string>& texts);

}  // namespace platform::crypto
