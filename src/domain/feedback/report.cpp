/*
 * Turns a filled-in feedback form into the texts that are stored and sent, and reads what the
 * server answers. report_markdown writes the readable report, and payload_json embeds that same
 * text in the request body next to the separate fields, so both carry the same time and
 * environment. The Markdown gets its file names from screenshot_name by position in the screenshot
 * list, while the payload takes attachment names as given. The two therefore agree only if the
 * caller names attachments with the same function, in the same order. The last two functions turn
 * the answer into a reference or an error text.
 */
#include "domain/feedback/report.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <optional>

#include "domain/opencollection/naming.h"
#include "platform/ascii.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"
#include "platform/text/white_space.h"
#include "platform/url/percent.h"

namespace domain::feedback {

namespace {

// This limit counts bytes of the slug, while kRefusalChars counts UTF-8 characters.
constexpr std::size_t kSlugLimit = 48;
constexpr std::size_t kRefusalChars = 200;

#if defined(__x86_64__)
constexpr std::string_view kArch = "x86_64";
#elif defined(__aarch64__)
constexpr std::string_view kArch = "aarch64";
#else
constexpr std::string_view kArch = "unknown";
#endif

// The final name of a path; none for "", "." and "..".
std::optional<std::string> file_name(std::filesystem::path const& path) {
    // A path that ends in a slash has an empty last part, so "shots/" has no file name.
    auto name = path.filename().native();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return name;
}

bool is_ascii_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A Linux path is a string of bytes that need not be UTF-8, so it is decoded before it goes into
// the report.
std::string path_text(std::filesystem::path const& path) {
    return platform::url::utf8_decode_lossy(path.native());
}

// The first `n` characters of UTF-8 text.
std::string_view first_chars(std::string_view text, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes have the form 10xxxxxx and are not counted. The cut therefore falls
        // where a character starts: for "né!" and n = 2 it is at byte 3, after both bytes of "é".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (count++ == n) return text.substr(0, i);
    }
    return text;
}

}  // namespace

std::string environment_text(std::string_view version) {
    return fmt::format("Velmor {} on linux ({})", version, kArch);
}

bool is_plausible_email(std::string_view text) {
    auto const t = platform::text::trim(text);
    if (platform::text::contains_white_space(t)) return false;
    // With exactly one "@" the find below can't fail, so both halves are well defined.
    if (std::count(t.begin(), t.end(), '@') != 1) return false;
    auto const at = t.find('@');
    auto const local = t.substr(0, at);
    auto const domain = t.substr(at + 1);
    return !local.empty() && domain.size() >= 3 && domain.find('.') != std::string_view::npos &&
           !domain.starts_with('.') && !domain.ends_with('.');
}

bool is_image_path(std::filesystem::path const& path) {
    auto const name = file_name(path);
    if (!name) return false;
    auto const dot = name->rfind('.');
    // ".png" has its only dot in front and "shot." has nothing after it; neither counts as having
    // an extension.
    if (dot == std::string::npos || dot == 0 || dot + 1 == name->size()) return false;
    // Only the part after the last dot decides, so "a.png.txt" is no image while "a.b.PNG" is one.
    std::string ext = name->substr(dot + 1);
    for (auto& c : ext) c = platform::ascii::to_lower(c);
    static constexpr std::array<std::string_view, 8> kImages = {"png", "jpg",  "gif",  "bmp",
                                                                "svg", "jpeg", "webp", "avif"};
    return std::find(kImages.begin(), kImages.end(), ext) != kImages.end();
}

std::string screenshot_name(std::size_t index, std::filesystem::path const& path) {
    // Index 0 with "My  shot (1).png" gives "1-My-shot-1-.png": the two spaces share one dash, and
    // so do the space and the "(".
    std::string safe;
    if (auto const name = file_name(path)) {
        // Every other character, a whole invalid sequence included, is one
        // dash, and dashes never repeat: going byte by byte gives the same.
        for (char c : platform::url::utf8_decode_lossy(*name)) {
            if (is_ascii_alnum(c) || c == '-' || c == '.' || c == '_')
                safe += c;
            else if (!safe.ends_with('-'))
                safe += '-';
        }
    }
    // The view points into `safe`, which must stay unchanged from here on. Dots go as well as
    // dashes, so a name that became "-.png" is left as "png".
    std::string_view view(safe);
    while (!view.empty() && (view.front() == '-' || view.front() == '.')) view.remove_prefix(1);
    while (!view.empty() && (view.back() == '-' || view.back() == '.')) view.remove_suffix(1);
    // The number in front keeps two screenshots apart even when their file names are the same.
    return fmt::format("{}-{}", index + 1, view.empty() ? std::string_view("screenshot") : view);
}

std::string report_folder_name(std::string_view title, std::string_view stamp) {
    auto slug = opencollection::slugify(title);
    if (slug.size() > kSlugLimit) {
        // The cut may fall inside a word, so the slug goes back to its last dash. A slug without a
        // dash keeps its first 48 bytes.
        slug.resize(kSlugLimit);
        if (auto const dash = slug.rfind('-'); dash != std::string::npos) slug.resize(dash);
        while (slug.ends_with('-')) slug.pop_back();
    }
    if (slug.empty()) return std::string(stamp);
    return fmt::format("{}-{}", stamp, slug);
}

std::string report_markdown(FeedbackReport const& report, std::string_view submitted_at,
                            std::string_view environment) {
    using platform::text::trim;
    std::string out;
    auto line = [&](std::string_view text) {
        out += text;
        out += '\n';
    };
    line(fmt::format("# {}", trim(report.title)));
    line("");
    line(trim(report.description));
    line("");
    line("## Contact");
    line("");
    auto const email = trim(report.email);
    line(email.empty() ? std::string_view("No email given \u2014 this report can't be replied to.") : email);
    // With no screenshots the whole section is left out. The list number and the number in the
    // file name are both i + 1, so they match.
    if (!report.screenshots.empty()) {
        line("");
        line("## Screenshots");
        line("");
        for (std::size_t i = 0; i < report.screenshots.size(); ++i)
            line(fmt::format("{}. `screenshots/{}` \u2014 picked from `{}`", i + 1,
                             screenshot_name(i, report.screenshots[i]), path_text(report.screenshots[i])));
    }
    line("");
    line("## Environment");
    line("");
    line(fmt::format("- {}", environment));
    line(fmt::format("- Submitted {}", submitted_at));
    return out;
}

std::string payload_json(FeedbackReport const& report, std::string_view folder, std::string_view submitted_at,
                         std::string_view environment, std::vector<Attachment> const& attachments) {
    using platform::json::append_escaped;
    // The keys are fixed text, and the string values go through append_escaped, which has to bring
    // the surrounding quotes too, as none are written here.
    std::string out = "{\"folder\":";
    append_escaped(out, folder);
    out += ",\"title\":";
    append_escaped(out, platform::text::trim(report.title));
    out += ",\"email\":";
    append_escaped(out, platform::text::trim(report.email));
    out += ",\"submitted_at\":";
    append_escaped(out, submitted_at);
    out += ",\"environment\":";
    append_escaped(out, environment);
    out += ",\"report\":";
    append_escaped(out, report_markdown(report, submitted_at, environment));
    out += ",\"screenshots\":[";
    for (std::size_t i = 0; i < attachments.size(); ++i) {
        // The comma goes before each object but the first, so no attachments give "[]".
        if (i) out += ',';
        out += "{\"name\":";
        append_escaped(out, attachments[i].name);
        out += ",\"data\":";
        append_escaped(out, attachments[i].data);
        out += '}';
    }
    out += "]}";
    return out;
}

std::string reference_from_answer(std::string_view body, std::string_view endpoint) {
    if (auto doc = platform::json::parse(body)) {
        auto const* value = doc->find("location");
        // "id" is looked at only when "location" is absent. A "location" that is there but is no
        // string leads to the endpoint, even beside a usable "id".
        if (!value) value = doc->find("id");
        if (value && value->is_string()) return value->as_string();
    }
    return std::string(endpoint);
}

std::string refusal_message(int status, std::string_view body) {
    std::string detail;
    // The body may be anything, such as an HTML error page. If it doesn't parse or has no "error"
    // string, its own start is quoted instead.
    if (auto doc = platform::json::parse(body); doc && doc->find("error") && doc->find("error")->is_string())
        detail = doc->find("error")->as_string();
    else
        detail = std::string(first_chars(platform::text::trim(body), kRefusalChars));
    // Reached with an empty or blank body, and also with an "error" that is an empty string.
    // Otherwise status 413 and {"error":"too large"} end in "413: too large".
    if (detail.empty()) return fmt::format("the feedback server answered {}", status);
    return fmt::format("the feedback server answered {}: {}", status, detail);
}

}  // namespace domain::feedback
