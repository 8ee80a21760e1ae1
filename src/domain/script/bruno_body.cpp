/*
 * Rewrites a raw request body in place before it is sent. Comments go first, because the JSON
 * parse that follows decides between trimming the body and quoting it whole, and a comment could
 * tip that choice.
 */
#include "domain/script/bruno_body.h"

#include <algorithm>

#include "domain/script/js/json_stringify.h"
#include "platform/ascii.h"
#include "platform/json/parse.h"
#include "platform/text/white_space.h"

namespace domain::script {

namespace {

bool json_content_type(request::RequestState const& request) {
    // The first enabled row decides, even when its value is empty; disabled rows are passed over.
    // The raw format counts only when there is no such row.
    auto row = std::find_if(request.headers.begin(), request.headers.end(), [](request::KeyValue const& h) {
        return h.enabled && platform::ascii::equals_ignoring_case(h.key, "content-type");
    });
    if (row == request.headers.end()) return request.raw_format == request::RawFormat::json;
    return platform::ascii::lowered(row->value).find("application/json") != std::string::npos;
}

// '\r' counts as blank so that lines ending in CRLF are recognised. '\n' is left out, as the
// callers pass parts of a single line.
bool blank(std::string_view text) { return text.find_first_not_of(" \t\r") == std::string_view::npos; }

}  // namespace

std::string strip_json_comments(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool in_string = false;
    for (std::size_t i = 0; i < text.size();) {
        char const c = text[i];
        if (in_string) {
            out += c;
            // Copying the escaped character together with its backslash keeps \" from ending the
            // string.
            if (c == '\\' && i + 1 < text.size()) out += text[++i];
            if (c == '"') in_string = false;
            ++i;
            continue;
        }
        bool const line = text.substr(i).starts_with("//"), block = text.substr(i).starts_with("/*");
        if (!line && !block) {
            in_string = c == '"';
            out += c;
            ++i;
            continue;
        }
        std::size_t end = line ? text.find('\n', i) : text.find("*/", i + 2);
        end = end == std::string_view::npos ? text.size() : end + (line ? 0 : 2);
        // A comment alone on its lines takes the lines with it.
        auto const line_start = out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1;
        auto const rest_end = std::min(text.find('\n', end), text.size());
        // For "[\n  // a\n  1]" the output so far is "[\n  ". Its last line is blank and so is the
        // rest after the comment, so the output shrinks to "[\n" and reading goes on at "  1]". In
        // "1, // a" the line is not blank, and its newline stays.
        if (blank(std::string_view(out).substr(line_start)) && blank(text.substr(end, rest_end - end))) {
            out.erase(line_start);
            i = rest_end < text.size() ? rest_end + 1 : rest_end;
        } else {
            i = end;
        }
    }
    return out;
}

void bruno_json_body(request::RequestState& request) {
    if (request.body_mode != request::BodyMode::raw || platform::text::is_blank(request.body)) return;
    // The CLI takes the comments out of a JSON body, whatever type it goes as.
    if (request.raw_format == request::RawFormat::json &&
        (request.body.find("//") != std::string::npos || request.body.find("/*") != std::string::npos))
        request.body = strip_json_comments(request.body);
    if (!json_content_type(request)) return;
    if (platform::json::parse(request.body)) {
        request.body = std::string(platform::text::trim(request.body));
        return;
    }
    std::string quoted;
    // The text hi goes out as "hi" with its quotes. If the text cannot be written as JSON, the
    // body stays as it is.
    if (js::json_stringify_into(platform::rhai::Value::string(request.body), "", "", quoted))
        request.body = std::move(quoted);
}

}  // namespace domain::script
