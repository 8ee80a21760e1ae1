// Reads arbitrary bytes as a request file on the text path, and the parsed
// value on the value path; a request that reads has its runtime converted.
// None of it may crash, hang or run out of memory.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "domain/opencollection/request_file.h"
#include "platform/yaml/parse.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view text(reinterpret_cast<char const*>(data), size);
    auto from_text = domain::opencollection::read_request_yaml(text);
    if (from_text) (void)domain::opencollection::runtime_from_file(from_text->runtime);

    auto parsed = platform::yaml::parse(text);
    if (!parsed) return 0;
    auto from_value = domain::opencollection::parse_request_value(*parsed);
    if (from_value) (void)domain::opencollection::runtime_from_file(from_value->runtime);
    return 0;
}
