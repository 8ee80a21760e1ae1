// Reads arbitrary bytes as a request file and converts what reads into the
// request model, folds the same bytes as request defaults into an inherited
// auth, and takes the bytes once more as an untyped value the way stored
// requests arrive, through the value readers and every value reading. None of
// it may crash, hang or run out of memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "domain/opencollection/to_request.h"
#include "domain/opencollection/values.h"
#include "domain/request/request_state.h"
#include "platform/yaml/parse.h"

namespace oc = domain::opencollection;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string text(reinterpret_cast<char const*>(data), size);
    if (auto file = oc::read_request_yaml(text)) {
        auto inherited = oc::read_request_defaults({text, text});
        if (auto r = oc::request_state_from_file(std::move(*file), inherited))
            (void)domain::request::request_fingerprint(*r);
    }
    if (auto folder = oc::read_folder_yaml(text)) (void)oc::folder_runtime(*folder);
    if (auto value = platform::yaml::parse(text)) {
        (void)oc::value_text(&*value);
        (void)oc::value_yaml_text(&*value);
        (void)oc::value_display_text(&*value);
        (void)oc::content_text(&*value);
        (void)oc::value_truthy(&*value);
        if (auto file = oc::parse_request_value(*value)) (void)oc::request_from_file(std::move(*file));
        if (auto runtime = oc::parse_runtime_value(*value)) (void)oc::runtime_from_file(*runtime);
    }
    return 0;
}
