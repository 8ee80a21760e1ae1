#include "domain/onboarding/files.h"

#include <system_error>

#include "platform/fs/read_file.h"
#include "platform/json/scan.h"
#include "platform/url/percent.h"
#include "platform/yaml/parse.h"
#include "platform/yaml/to_json.h"

namespace domain::onboarding {

namespace fs = std::filesystem;

std::string path_text(fs::path const& path) { return platform::url::utf8_decode_lossy(path.native()); }

bool is_folder(fs::path const& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool is_plain_file(fs::path const& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

bool is_file(fs::path const& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool path_exists(fs::path const& path) {
    std::error_code ec;
    auto st = fs::status(path, ec);
    return !ec && fs::exists(st);
}

std::string_view file_extension(std::string_view name) {
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

std::optional<platform::json::Value> parse_yaml_text(std::string_view text) {
    auto doc = platform::yaml::parse(text);
    if (!doc) return std::nullopt;
    auto value = platform::yaml::to_json(*doc);
    if (!value) return std::nullopt;
    return std::move(*value);
}

std::optional<platform::json::Value> read_object_file(fs::path const& path) {
    auto text = platform::fs::read_file(path, {});
    if (!text || !platform::json::valid_utf8(*text)) return std::nullopt;
    auto value = parse_yaml_text(*text);
    if (!value || !value->is_object()) return std::nullopt;
    return value;
}

}  // namespace domain::onboarding
