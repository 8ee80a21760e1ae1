// The two filters that keep user data out of crash reports: the cut made
// when a fatal error is captured (text quoted by string-slicing errors) and
// the masking applied to every text that leaves the machine (secrets, URLs,
// e-mail addresses, user names in home paths, long tokens; 1024 characters).
#pragma once

#include <string>
#include <string_view>

namespace app::crash_reports {

inline constexpr std::string_view kRedacted = "<redacted>";
inline constexpr std::size_t kRedactedMaxChars = 1024;

std::string sanitize_fatal_message(std::string_view message);
std::string redact_crash_text(std::string_view text);

}  // namespace app::crash_reports
