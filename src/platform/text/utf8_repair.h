// Text that arrived with bytes that are not UTF-8 (an export saved as
// Latin-1, a database column, a shell escape) made UTF-8 before it reaches a
// file format that must be UTF-8. Used by the importers, the curl paste and
// the session writer.
#pragma once

#include <string>
#include <string_view>

namespace platform::text {

// What one repair changed.
struct Utf8Repair {
    // Some byte was not part of a UTF-8 sequence.
    bool changed = false;
    // Some such byte codes no Latin-1 text and became U+FFFD.
    bool replaced = false;

    Utf8Repair& operator|=(Utf8Repair const& other) {
        changed = changed || other.changed;
        replaced = replaced || other.replaced;
        return *this;
    }
};

// Each byte that starts no valid UTF-8 sequence is read as the Latin-1
// character it codes (0xE9 is "é"), or becomes U+FFFD where Latin-1 codes a
// control character there (0x80 to 0x9F); valid sequences stay as they are.
Utf8Repair repair_utf8(std::string& text);

// The same on a copy.
std::string repaired_utf8(std::string_view text);

}  // namespace platform::text
