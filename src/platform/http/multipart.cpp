/*
 * Builds a multipart/form-data body as one string, its parts framed by a boundary drawn from 12
 * random bytes, which print as 24 hex digits. If the draw fails, or a part fails the head check,
 * an error comes back and no body.
 */
#include "platform/http/multipart.h"

#include <fmt/format.h>

#include "platform/random/random.h"

namespace platform::http {

namespace {

bool head_safe(std::string_view text) { return text.find_first_of("\r\n\"") == std::string_view::npos; }

}  // namespace

Result<MultipartBody> multipart_form(std::vector<FormPart> const& parts) {
    auto const raw = TRY(platform::random::random_bytes(12));
    std::string token;
    for (unsigned char c : raw) token += fmt::format("{:02x}", c);
    std::string const boundary = "------------------------" + token;
    MultipartBody out;
    out.content_type = "multipart/form-data; boundary=" + boundary;
    for (auto const& p : parts) {
        if (!head_safe(p.name) || !head_safe(p.file_name) || !head_safe(p.content_type))
            return fail(fmt::format("invalid form part name or type: {}", p.name));
        out.body += "--" + boundary + "\r\n";
        out.body += "Content-Disposition: form-data; name=\"" + p.name + "\"";
        if (!p.file_name.empty()) out.body += "; filename=\"" + p.file_name + "\"";
        out.body += "\r\n";
        if (!p.content_type.empty()) out.body += "Content-Type: " + p.content_type + "\r\n";
        out.body += "\r\n";
        // The value goes in byte for byte, line breaks and quotes included; it is not searched for
        // the boundary.
        out.body += p.value;
        out.body += "\r\n";
    }
    out.body += "--" + boundary + "--\r\n";
    return out;
}

}  // namespace platform::http
