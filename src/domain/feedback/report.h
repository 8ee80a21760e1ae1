// A feedback report and its formats: the checks on the form's e-mail and
// the attached files, the attachment and folder names, the Markdown text
// and the JSON body the feedback service receives. All pure.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace domain::feedback {

struct FeedbackReport {
    // As typed: each use trims them where it needs to.
    std::string title;
    std::string description;
    std::string email;
    std::vector<std::filesystem::path> screenshots;
    // "%Y%m%d-%H%M%S" and "%Y-%m-%d %H:%M:%S" of one local moment.
    std::string stamp;
    std::string submitted_at;
};

struct Attachment {
    std::string name;
    // Standard base64 with padding.
    std::string data;
};

// "Velmor <version> on <os> (<arch>)".
std::string environment_text(std::string_view version);

// Applied to the trimmed text: no white space, one "@", something before
// it, and after it at least 3 bytes holding a "." that is neither first nor
// last.
bool is_plausible_email(std::string_view text);

// png, jpg, gif, bmp, svg, jpeg, webp or avif, in any case; a name that is
// only a dot and an extension has none.
bool is_image_path(std::filesystem::path const& path);

// "<i + 1>-<file name made safe>", "screenshot" standing in for an empty one.
std::string screenshot_name(std::size_t index, std::filesystem::path const& path);

// "<stamp>-<slug of the title, at most 48 bytes cut at a dash>", or the
// stamp alone.
std::string report_folder_name(std::string_view title, std::string_view stamp);

std::string report_markdown(FeedbackReport const& report, std::string_view submitted_at,
                            std::string_view environment);

// One compact object: folder, title, email, submitted_at, environment,
// report, screenshots.
std::string payload_json(FeedbackReport const& report, std::string_view folder, std::string_view submitted_at,
                         std::string_view environment, std::vector<Attachment> const& attachments);

// The reference a 2xx answer gives: its "location", else its "id", when
// that member is a string; the endpoint in every other case.
std::string reference_from_answer(std::string_view body, std::string_view endpoint);
// What a refused answer says: "the feedback server answered <status>" and
// the server's error or the start of its body.
std::string refusal_message(int status, std::string_view body);

}  // namespace domain::feedback
