// Reads arbitrary bytes as a `.bru` text: the block reader, and the request,
// folder, environment and auth readers over it. The readers are total, so
// none of it may crash, hang or grow beyond the input's size many times.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "domain/import/bru/auth.h"
#include "domain/import/bru/blocks.h"
#include "domain/import/bru/environment.h"
#include "domain/import/bru/folder_file.h"
#include "domain/import/bru/request_file.h"

namespace bru = domain::import::bru;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view text(reinterpret_cast<char const*>(data), size);
    auto blocks = bru::parse_blocks(text);
    for (auto mode :
         {"basic", "ntlm", "bearer", "apikey", "awsv4", "oauth1", "oauth2", "akamai-edgegrid", "none"})
        (void)bru::auth_object(blocks, mode);
    (void)bru::read_request_file("fuzz", text);
    (void)bru::folder_root(text);
    (void)bru::read_environment("fuzz", text);
    return 0;
}
