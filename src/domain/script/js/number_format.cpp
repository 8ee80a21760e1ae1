/*
 * Turns a double into text in two layouts, both built on std::to_chars, which gives the shortest
 * digits that read back as the same value. The JavaScript form takes digits and exponent apart and
 * places the point itself; the plain form leaves the positional layout to the library.
 */
#include "domain/script/js/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace domain::script::js {

std::string js_number_to_string(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Catches -0 too, since it compares equal to 0, so no sign is written.
    if (value == 0) return "0";
    // Shortest scientific form of the magnitude: "d[.ddd]e[+-]x".
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    std::string_view sci(buf, static_cast<size_t>(r.ptr - buf));
    size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits += c;
    int k = std::atoi(std::string(sci.substr(e + 1)).c_str());
    int len = static_cast<int>(digits.size());
    // n is how many digits stand before the point: 1234.5 gives digits "12345", k = 3 and n = 4.
    int n = k + 1;
    std::string out = value < 0 ? "-" : "";
    if (n >= len && n < 22) {
        out += digits;
        out.append(static_cast<size_t>(n - len), '0');
    } else if (k >= 0 && k <= 20) {
        out += digits.substr(0, static_cast<size_t>(n));
        out += '.';
        out += digits.substr(static_cast<size_t>(n));
    } else if (k >= -6 && k <= -1) {
        out += "0.";
        // 0.00015 has k = -4, so three zeros come before "15".
        out.append(static_cast<size_t>(-k - 1), '0');
        out += digits;
    } else {
        out += digits[0];
        if (len > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += k >= 0 ? '+' : '-';
        out += std::to_string(std::abs(k));
    }
    return out;
}

std::string plain_number_text(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // Room for the longest fixed form (5e-324 has 324 fraction digits).
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

}  // namespace domain::script::js
