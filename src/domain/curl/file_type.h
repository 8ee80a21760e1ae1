// The Content-Type curl gives an uploaded file part by its name's extension.
// The curl import and the curl command generator compare it with the type
// a request sends.
#pragma once

#include <string_view>

namespace domain::curl {

// Empty when curl knows no type for the name (it then sends
// application/octet-stream).
std::string_view curl_file_type(std::string_view name);

}  // namespace domain::curl
