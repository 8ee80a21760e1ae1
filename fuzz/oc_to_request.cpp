// Reads arbitrary bytes as a request file and converts what reads into the
// request model, and folds the same bytes as request defaults into an
// inherited auth. None of it may crash, hang or run out of memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "domain/opencollection/to_request.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string text(reinterpret_cast<char const*>(data), size);
    if (auto file = domain::opencollection::read_request_yaml(text)) {
        auto inherited = domain::opencollection::read_request_defaults({text, text});
        (void)domain::opencollection::request_state_from_file(std::move(*file), inherited);
    }
    if (auto folder = domain::opencollection::read_folder_yaml(text))
        (void)domain::opencollection::folder_runtime(*folder);
    return 0;
}
