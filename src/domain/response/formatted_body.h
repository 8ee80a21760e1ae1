// A large JSON body printed again with a two-space indent together with its
// row index, the index taken from the lines the printer reports as it writes
// them rather than from a second search of the printed text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/response/line_index.h"

namespace domain::response {

struct FormattedText {
    std::string text;
    LineIndex index;
};

// parse_body_json's text with its row index.
std::optional<FormattedText> format_body_json(std::string_view text);
// The same printed from the parsed tree alone, for a body the one-pass
// printer did not take.
std::optional<FormattedText> format_body_json_from_tree(std::string_view text);

// What parse_body_json prints of a body: leading U+FEFF marks and white space
// around skipped.
std::string_view body_json_text(std::string_view text);

// build_line_index(text) for text whose lines the JSON pretty printer
// reported (where each starts, and its indent in levels of two spaces);
// reports that do not fit the text are not trusted.
LineIndex build_pretty_line_index(std::string_view text, std::vector<std::uint32_t> line_starts,
                                  std::span<std::uint8_t const> depths);

}  // namespace domain::response
