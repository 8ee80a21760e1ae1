// Reading a date text by walking a moment format string (moment(input,
// format)): one field of the text for each token, lenient and never failing
// loudly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domain/script/moment/time_value.h"
#include "platform/rhai/value.h"

namespace domain::script::moment {

// A non-text input ignores the format and reads as `to_millis` does.
// A strict parse needs every literal and the tokens' own widths, and the
// whole text.
TimeValue from_format(platform::rhai::Value const& input, std::string_view format, bool strict = false);
// The format may be an array of formats: the best fit wins, as moment picks.
TimeValue from_format(platform::rhai::Value const& input, platform::rhai::Value const& format, bool strict);
TimeValue from_formats(std::string_view text, std::vector<std::string> const& formats, bool strict);

// The format text that stands for moment.ISO_8601.
inline constexpr std::string_view kIsoFormatText = "\x01ISO_8601";
TimeValue from_format_text(std::string_view text, std::string_view format, bool strict = false);

}  // namespace domain::script::moment
