#include "domain/auth/sigv4/aws_profile.h"

#include <cstdlib>
#include <filesystem>

#include "platform/ascii.h"
#include "platform/fs/read_file.h"
#include "platform/json/scan.h"
#include "platform/text/white_space.h"

namespace domain::auth::aws_profile {
namespace {

using platform::text::trim;

std::optional<std::string> read_utf8_file(std::string const& path) {
    auto text = platform::fs::read_file(path, {});
    if (!text || !platform::json::valid_utf8(*text)) return std::nullopt;
    return std::move(*text);
}

// The section name that selects, with the config file's "profile " prefix
// taken off.
std::string section_name(std::string_view inner, bool config) {
    std::string_view name = trim(inner);
    constexpr std::string_view kProfile = "profile";
    if (config && name.starts_with(kProfile) && name.size() > kProfile.size()) {
        std::string_view rest = name.substr(kProfile.size());
        if (auto ws = find_white_space(rest); ws && ws->pos == 0) return std::string(trim(rest));
    }
    return std::string(name);
}

}  // namespace

std::optional<std::string> process_env(char const* name) {
    char const* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> file_path(std::string_view variable, std::string_view file_name,
                                     EnvLookup const& env) {
    if (auto value = env(std::string(variable).c_str()); value && !value->empty()) return *value;
    auto home = env("HOME");
    if (!home) home = env("USERPROFILE");
    if (!home || home->empty()) return std::nullopt;
    return (std::filesystem::path(*home) / ".aws" / std::string(file_name)).string();
}

std::optional<AwsCredentials> parse_profile(std::string_view text, std::string_view profile, bool config) {
    AwsCredentials found;
    bool selected = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = trim(line);
        if (line.empty() || line.starts_with('#') || line.starts_with(';')) continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            selected = section_name(line.substr(1, line.size() - 2), config) == profile;
            continue;
        }
        if (!selected) continue;
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string key = platform::ascii::lowered(trim(line.substr(0, eq)));
        std::string value(trim(line.substr(eq + 1)));
        if (key == "aws_access_key_id")
            found.access_key = std::move(value);
        else if (key == "aws_secret_access_key")
            found.secret_key = std::move(value);
        else if (key == "aws_session_token" || key == "aws_security_token")
            found.session_token = std::move(value);
    }
    if (found.access_key.empty() || found.secret_key.empty()) return std::nullopt;
    return found;
}

platform::Result<AwsCredentials> load_credentials(std::string_view profile, EnvLookup const& env) {
    std::string_view name = trim(profile);
    auto credentials_path = file_path("AWS_SHARED_CREDENTIALS_FILE", "credentials", env);
    if (credentials_path) {
        if (auto text = read_utf8_file(*credentials_path)) {
            if (auto keys = parse_profile(*text, name, false)) return *keys;
        }
    }
    if (auto config_path = file_path("AWS_CONFIG_FILE", "config", env)) {
        if (auto text = read_utf8_file(*config_path)) {
            if (auto keys = parse_profile(*text, name, true)) return *keys;
        }
    }
    return platform::fail("AWS profile \"" + std::string(name) + "\" has no access keys in " +
                          credentials_path.value_or("~/.aws/credentials"));
}

}  // namespace domain::auth::aws_profile
