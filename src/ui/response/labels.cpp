/*
 * Turns sizes, statuses, test results and HTML into the short strings and PillKind values that
 * pills and rows show. The functions read their arguments and return new values, so they share no
 * state and can be called in any order. size_text feeds response_size_text; a response pill's text
 * and kind come from separate functions that both test r.error first, so they agree on a failed
 * send.
 */
#include "ui/response/labels.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/ascii.h"
#include "platform/compress/content_decoder.h"
#include "platform/text/white_space.h"

namespace ui::response {

// Units change at powers of 1024: 1023 gives "1023 B" and 1536 gives "1.5 KB".
std::string size_text(std::uint64_t bytes) {
    if (bytes < 1024) return fmt::format("{} B", bytes);
    if (bytes < 1048576) return fmt::format("{:.1f} KB", static_cast<double>(bytes) / 1024.0);
    return fmt::format("{:.1f} MB", static_cast<double>(bytes) / 1048576.0);
}

std::string response_size_text(domain::response::ParkedResponse const& r) {
    std::string text = size_text(r.size);
    // Without a received body nothing was decoded, so the headers are not looked at.
    if (r.error || r.size == 0) return text;
    // The client decodes a body of exactly one known coding, so its header
    // tells what was done.
    std::optional<std::string_view> coding;
    for (auto const& [name, value] : r.headers) {
        if (!platform::ascii::equals_ignoring_case(name, "content-encoding")) continue;
        if (coding) return text;
        coding = value;
    }
    if (!coding) return text;
    if (auto known = platform::compress::decodable_coding(*coding))
        text += fmt::format(", {} decoded", platform::compress::coding_name(*known));
    return text;
}

std::string status_pill_text(domain::response::ParkedResponse const& r) {
    if (r.error) return "Failed";
    // An empty status text leaves "200 ", which trim cuts to "200".
    return std::string(platform::text::trim(fmt::format("{} {}", r.status.value_or(0), r.status_text)));
}

PillKind status_pill_kind(domain::response::ParkedResponse const& r) {
    if (r.error) return PillKind::Error;
    if (!r.status) return PillKind::Neutral;
    if (*r.status >= 400) return PillKind::Error;
    if (*r.status >= 300) return PillKind::Warning;
    return PillKind::Success;
}

std::optional<TestSummary> test_summary(std::span<domain::response::TestResult const> results) {
    if (results.empty()) return std::nullopt;
    auto const failed = std::ranges::count_if(results, [](auto const& t) { return !t.passed; });
    // Failures win: 2 failed out of 5 reads "2 failed", and the passes are not mentioned.
    if (failed > 0) return TestSummary{fmt::format("{} failed", failed), true};
    return TestSummary{fmt::format("{} passed", results.size()), false};
}

std::string html_preview_text(std::string_view body) {
    std::string out;
    // Each input byte adds at most one output byte, so this one reservation is enough.
    out.reserve(body.size());
    bool in_tag = false;
    for (char c : body) {
        if (c == '<') {
            in_tag = true;
        } else if (c == '>') {
            in_tag = false;
            out.push_back('\n');
        } else if (!in_tag) {
            out.push_back(c);
        }
    }
    return out;
}

PillKind example_status_kind(std::uint16_t status) {
    // The type is not optional here, so 0 stands for having no status.
    if (status == 0) return PillKind::Neutral;
    if (status >= 400) return PillKind::Error;
    if (status >= 300) return PillKind::Warning;
    return PillKind::Success;
}

std::string via_breadcrumb(std::span<std::string const> via) {
    if (via.empty()) return {};
    std::string out;
    for (auto const& v : via) out += v + " \u203A ";
    // Removes the last separator's trailing space, which is one byte; the arrow before it takes
    // several bytes in UTF-8.
    out.pop_back();
    return out;
}

}  // namespace ui::response
