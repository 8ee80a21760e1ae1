// Reads arbitrary bytes as an Insomnia export, once as JSON and once as YAML
// turned into the same value form, and imports what reads. No document may
// crash, hang or run out of memory, and a refusal is one of the two texts.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "domain/import/insomnia/import.h"
#include "domain/import/insomnia/workspace.h"
#include "platform/json/parse.h"
#include "platform/yaml/parse.h"
#include "platform/yaml/to_json.h"

namespace {

// Larger inputs only slow the search down.
constexpr std::size_t kMaxInput = 64 * 1024;

void import(platform::json::Value const& document) {
    auto result = domain::import::insomnia::import_export(document);
    if (result) {
        (void)domain::import::display_name(*result);
        return;
    }
    auto const& message = result.error().message;
    if (message != domain::import::insomnia::kNoWorkspaces && !message.starts_with("Insomnia ")) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size > kMaxInput) return 0;
    std::string_view text(reinterpret_cast<char const*>(data), size);
    if (auto document = platform::json::parse(text)) import(*document);
    if (auto parsed = platform::yaml::parse(text))
        if (auto document = platform::yaml::to_json(*parsed)) import(*document);
    return 0;
}
