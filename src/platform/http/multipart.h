// multipart/form-data bodies (RFC 7578): text fields and file parts in
// order, under a random boundary. Used by the crash upload and feedback.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace platform::http {

struct FormPart {
    std::string name;
    std::string value;
    // A file part when set.
    std::string file_name;
    std::string content_type;
};

struct MultipartBody {
    std::string content_type;  // with its boundary
    std::string body;
};

// Fails when a name, file name or content type holds a line break or a
// double quote, which would break the part's head.
Result<MultipartBody> multipart_form(std::vector<FormPart> const& parts);

}  // namespace platform::http
