// Reading the URL texts users write, which often still hold {{name}}
// placeholders: `parse_url_text` splits one into protocol, credentials, host
// labels, port, path segments, raw query pieces and hash without cutting
// into a placeholder, and does no decoding or normalisation. Placeholders
// are protected by their positions, so any character of the text is kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace domain::script::postman {

struct ParsedUrl {
    std::optional<std::string> protocol;
    // The user, or the user and the password.
    std::optional<std::vector<std::string>> auth;
    std::optional<std::vector<std::string>> host;
    std::optional<std::string> port;
    std::optional<std::vector<std::string>> path;
    // The texts between "&", empty ones kept.
    std::optional<std::vector<std::string>> query;
    std::optional<std::string> hash;
    friend bool operator==(ParsedUrl const&, ParsedUrl const&) = default;
};

ParsedUrl parse_url_text(std::string_view text);

// Labels split at each "." outside placeholders; the last label always counts.
std::vector<std::string> split_host_labels(std::string_view text);

// "id" for ":id" and ":id.json"; none for ":", ":.x" and segments without ":".
std::optional<std::string> path_variable_name(std::string_view segment);

}  // namespace domain::script::postman
