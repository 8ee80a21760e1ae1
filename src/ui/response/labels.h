// The texts and colour classes the response panel shows: the size format
// (B, KB, MB), the status pill's text and kind, the test summary, the
// Visualizer's HTML preview text and the saved examples' status label.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "domain/response/parked.h"
#include "domain/templates/status_label.h"

namespace ui::response {

// "512 B", "1.5 KB", "2.0 MB".
std::string size_text(std::uint64_t bytes);
// The size as received, and for a body that came compressed and is shown
// decoded, which coding it was: "1.5 KB, gzip decoded".
std::string response_size_text(domain::response::ParkedResponse const& r);

enum class PillKind : std::uint8_t { Neutral, Success, Warning, Error };

// "Failed", else the code and status text, trimmed.
std::string status_pill_text(domain::response::ParkedResponse const& r);
PillKind status_pill_kind(domain::response::ParkedResponse const& r);

struct TestSummary {
    std::string text;
    bool failed = false;
};
// None without results.
std::optional<TestSummary> test_summary(std::span<domain::response::TestResult const> results);

// Tags dropped, each ">" a line feed.
std::string html_preview_text(std::string_view body);

// The number and text, the number alone, or the text alone for status 0.
using domain::templates::example_status_label;
PillKind example_status_kind(std::uint16_t status);

// The "via" breadcrumb of a test result: "A › B ›"; empty without one.
std::string via_breadcrumb(std::span<std::string const> via);

}  // namespace ui::response
